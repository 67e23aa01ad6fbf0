#pragma once
// Page-write flash memories and parallel EEPROMs with software data
// protection in the simulated socket, from the public datasheets of their
// parts (figures in PageWriteChip.cpp beside each part):
//
//   flash   AT29C256 (28 pins, WE# on pin 1, 64-byte sectors),
//           AT29C010A (128), AT29C040A (256, two 16 KB boot blocks with
//           lockout), SST29EE010 (128), W29C020 (128, two 8 KB boot
//           blocks with lockout);
//   EEPROM  AT28C256, AT28C64B (64-byte pages), AT28C010 (128),
//           HN58C65 (32, no software data protection), X28C256 (64),
//           X28C010 (256).
//
// - read: powered, CE# and OE# low, WE# high -> the array byte; with A9 at
//   11.5 V to 12.5 V on the parts that have the hardware product ID, or in
//   the software ID mode, address bit 0 chooses the manufacturer (0) or the
//   device code (1);
// - byte load: a rising edge of CE# or WE# while the other is low and OE#
//   is high (below 11.5 V) latches the address and data pins. The first byte
//   opens a load; each next byte must follow within the part's byte-load
//   cycle time (tBLC) of the one before; once that time has passed with no
//   byte, the load closes and the program cycle (tWC) starts. Every data
//   byte of a load must lie in one page;
// - command loads (address bits the part decodes, 5555h / 2AAAh): AA 55 A0
//   = protected write, data protection on at the end of the cycle;
//   AA 55 80 AA 55 20 = data protection off at the end of the cycle, the
//   data after either are written; AA 55 80 AA 55 10 = software chip erase
//   (flash); AA 55 90 / AA 55 F0 = software ID mode in / out. The command
//   bytes themselves are not written;
// - with data protection on, a load without the AA 55 A0 lead is not
//   written: the flash ignores it, the EEPROM runs its write timer (reads
//   poll) and writes nothing;
// - the program cycle: the flash reprograms the whole sector from the bytes
//   loaded (a sector byte not loaded is lost, read as FFh afterwards); the
//   EEPROM writes the bytes loaded only;
// - while busy, reads poll: DQ7 the complement of the last byte loaded (0
//   while erasing), DQ6 toggling;
// - chip clear (AT28C256, AT28C64B, AT28C010): CE# low and OE# at 12 V
//   (11.5 V to 12.5 V) at least 5 ms (tS), a WE# low pulse of at least
//   10 ms (tW), OE# kept at 12 V at least 10 ms after it (tH): every byte
//   FFh;
// - the data protection state and the contents outlive power; the ID mode
//   does not. Writes are inhibited for 5 ms after Vcc comes up;
// - boot-block lockouts (AT29C040A, W29C020): a block locked out takes no
//   program (a load into it is ignored) and keeps its bytes through the
//   chip erase (the W29C020 takes no chip erase at all then); the software
//   ID mode shows each at its address (00002h for the low block, the top
//   address - 0Dh for the high one): FFh locked, FEh open. The lockout is
//   for good; the command that sets it is not modelled (no window sends
//   it; tests set it through "protect").
//
// Strict (logged; in strict mode the action has no effect): a byte loaded
// after the load closed, a write during a program or erase cycle, a data
// byte outside the page of the load, a sector reprogrammed with bytes not
// loaded (they are lost), a write within 5 ms of power-up, Vcc removed
// during a load or a cycle, a chip clear off its timing or voltage. Pins
// above their rating: the chip-model base's scan.
// Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/ByteWideChip.h"

namespace sim {

enum class PageKind { Flash, Eeprom };

// One part as its datasheet gives it (chip pin numbers).
// A boot block with a programming lockout.
struct BootLock {
  uint32_t read = 0;             // its address in the software ID mode
  uint32_t first = 0, last = 0;  // the block
};

struct PagePart {
  const char* name = "";
  PageKind kind = PageKind::Flash;
  int pins = 32;                 // 28: pin 1 in socket pin 7; 32: in socket pin 5
  uint32_t size = 0;
  uint32_t page = 0;             // bytes per page (sector)
  std::vector<int> address;      // chip pins of A0, A1, ...
  int ce = 0, oe = 0, we = 0, a9 = 0;
  uint64_t byteLoadNs = 0;       // tBLC, the most between two byte loads
  uint64_t writeCycleNs = 0;     // tWC, the program cycle
  uint64_t chipEraseNs = 0;      // software chip erase (0: the part has none)
  bool sdp = true;               // software data protection
  bool sdpShippedOn = false;     // its state as the chip comes
  uint8_t manufacturer = 0, device = 0;  // product ID (0: none)
  bool hardwareId = false;       // 12 V on A9 shows the ID
  bool softwareId = false;       // AA 55 90 shows it
  bool chipClear = false;        // 12 V on OE# with a WE# pulse clears the chip
  int a9RatingMv = 0, oeRatingMv = 0;  // absolute maxima of A9 and OE# (0: as every other input)
  int otherRatingMv = 6250;            // every other input
  int vccRatingMv = 6250;              // the supply's absolute maximum
  std::vector<BootLock> bootLocks = {};  // boot blocks with a lockout
  bool lockoutStopsChipErase = false;    // a lockout disables the chip erase (else it spares the block)
  // Why the part keeps no protection (parts without boot-block lockouts).
  const char* noProtection = "";
};

class PageWriteChip : public ByteWideChip {
 public:
  explicit PageWriteChip(PagePart part);

  const PagePart& part() const { return part_; }
  bool protectedState() const { return sdp_; }
  void setProtectedState(bool on) { sdp_ = on; }
  bool busy() const { return rules().busy(); }

  // What the chip took: page program cycles started, chip erases and
  // chip clears done, loads it ignored under data protection.
  int programs() const { return programs_; }
  int chipErases() const { return chipErases_; }
  int chipClears() const { return chipClears_; }
  int protectedLoadsRefused() const { return refusedLoads_; }

  // The delays this chip takes (the datasheet maxima at first).
  uint64_t writeCycleNs, chipEraseNs;

  // The array, and on a part with boot-block lockouts "protect": one bit a
  // block, as its software ID mode shows it.
  std::vector<Memory> memories() override;
  std::vector<bool> lockedOut;  // by boot lock

  // The byte loads the chip saw (address and data), kept while recordLoads is set.
  bool recordLoads = false;
  std::vector<std::pair<uint32_t, uint8_t>> loads;

  static constexpr uint64_t kPowerUpWriteDelayNs = 5000000;  // 5 ms
  static constexpr uint64_t kClearSetupNs = 5000000;         // tS
  static constexpr uint64_t kClearPulseNs = 10000000;        // tW, tH
  static constexpr int kHighVoltageMinMv = 11500, kHighVoltageMaxMv = 12500;

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  std::optional<bool> showingProtection(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  int ratingMillivolts(int chipPin) const override;
  void advance(Programmer& p) override;

 private:
  enum class Command { None, ProtectedWrite, Unprotect };
  enum class Work { None, Program, Erase, Timer };
  struct Load {
    bool open = false;
    uint64_t lastNs = 0;
    std::vector<std::pair<uint32_t, uint8_t>> prefix;  // command bytes so far
    Command command = Command::None;
    bool dataSeen = false;
    uint32_t pageBase = 0;
    std::vector<int16_t> bytes;  // by page offset, -1 not loaded
  };

  void byteLoad(Programmer& p, uint32_t address, uint8_t data);
  void dataByte(Programmer& p, uint32_t address, uint8_t data);
  void replayPrefix(Programmer& p);
  void closeLoad(uint64_t atNs);
  void startWork(uint64_t atNs, Work work, uint64_t ns, const char* what);
  void finishWork();
  uint32_t commandAddress(uint32_t address) const;
  bool oeHighVoltage(const Programmer& p) const;
  void clearEdge(Programmer& p, int chipPin, bool level);
  // The boot lock that keeps `address` locked out (nullptr: none).
  const BootLock* lockOver(uint32_t address) const;

  PagePart part_;
  bool sdp_;
  bool idMode_ = false;
  Load load_;
  Work work_ = Work::None;
  uint32_t workPage_ = 0;
  std::vector<int16_t> workBytes_;
  bool workSdpAfter_ = false, workSetsSdp_ = false;
  uint8_t lastByte_ = 0xFF;
  bool toggle_ = false;
  uint64_t poweredSinceNs_ = 0;
  // Chip clear timing.
  uint64_t oeHighSinceNs_ = 0, ceLowSinceNs_ = 0, weLowSinceNs_ = 0, clearPulseEndNs_ = 0;
  bool clearArmed_ = false, clearPulse_ = false;
  int programs_ = 0, chipErases_ = 0, chipClears_ = 0, refusedLoads_ = 0;
};

}  // namespace sim
