#pragma once
// The 8-pin AVR parts in their high-voltage serial programming mode, as
// their public datasheets describe it (ATtiny11/12, ATtiny15, ATtiny13,
// AT90S2323/2343):
//
// - Pins: RESET 1 (12 V in the mode), SCI 2 (PB3 / XTAL1, the serial
//   clock), GND 4, SDI 5 (PB0), SII 6 (PB1), SDO 7 (PB2), VCC 8.
// - Entry: Vcc on, SDI, SII and SDO (the Prog_enable pins) low when 12 V
//   reaches RESET. The ATtiny11/12/15 and AT90S2323/2343 want SCI toggled
//   at least four times with RESET at 0 V between Vcc and the 12 V (their
//   power-up sequence: "Set PB5 and PB0 to 0 ... toggle PB3 at least four
//   times"). The ATtiny13 wants what both revisions of its datasheet ask,
//   so that one entry suits either: RESET at 0 V from before Vcc until the
//   12 V, at least six SCI toggles meanwhile (2535E, 10/04), the 12 V 20 to
//   60 us after Vcc and the Prog_enable pins kept for 10 us after it
//   (2535J and the ATtiny13A's 8126F). 12 V reaches RESET only while the
//   programmer's driver does not hold the pin low. The first instruction
//   may come 8 us after the 12 V (the ATtiny13: 300 us). An entry missing a
//   condition is logged and the chip stays out of the mode.
// - A frame is 11 SCI clocks: SDI and SII are taken at each rising edge, a
//   0 start bit, eight bits most significant first, two 0 bits; the
//   instruction runs after the eleventh rising edge. SDO shifts out a byte
//   in the eight data positions (each bit set at the falling edge before
//   the rising edge that would take that position): the output latch, which
//   a read instruction (SII 68h, 78h, 7Ah) fills from the memory its
//   command selects. Between frames SDO shows RDY/BSY (1 ready).
// - SII instructions: 4Ch load command (SDI: 80h erase, 10h write flash,
//   02h read flash, 11h write EEPROM, 03h read EEPROM, 40h write fuse, 20h
//   write lock, 04h read fuse and lock, 08h read signature and calibration),
//   0Ch address low, 1Ch address high, 2Ch data low, 3Ch data high; 64h then
//   6Ch starts the low-byte write (erase, flash low byte or the ATtiny13's
//   page, EEPROM byte or page, fuse low, lock); 74h then 7Ch the high-byte
//   write (flash high byte, the ATtiny13's fuse high); 68h reads the low
//   byte (flash low, EEPROM, fuse low, signature byte n), 78h the high byte
//   (flash high, lock bits, calibration byte n), 7Ah the ATtiny13's fuse
//   high; the ATtiny13 latches its page buffers with 7Dh then 7Ch (flash
//   word) and 6Dh then 6Ch (EEPROM byte).
// - Every write is self-timed (busy times from the datasheets and
//   avrdude.conf); a frame during it is a violation and, strict, not taken;
//   a write that Vcc or the 12 V off cuts short is lost (strict) and logged.
// - Lock bits: the ATtiny11/12/15 and AT90S2323/2343 keep LB1 in bit 1 and
//   LB2 in bit 2 of the lock byte, the ATtiny13 LB1 in bit 0 and LB2 in bit
//   1. The AT90S2323/2343 read them with their fuse bits (04h, 78h): LB1 bit
//   7, LB2 bit 6, SPIEN bit 5, FSTRT/RCEN bit 0 (1004, Table 16, "Read Fuse
//   and Lock Bits"); they have no 68h fuse read. Fuse and lock reads give
//   the bits the part has as stored, the others as its row of the
//   configuration table says. LB1 programmed stops further flash, EEPROM and fuse writes; LB1 and
//   LB2 stop the reads too (they read 00h). The erase clears the lock bits.
// - Its pins (the contention watch, sim/ChipModel.h): in the mode SDO is the
//   chip's output (RDY/BSY, the read data). The entry holds it low with
//   the other Prog_enable pins as the 12 V comes. The ATtiny13 latches its
//   Prog_enable signature within the 10 us the pins are kept and takes SDO
//   from then: its datasheet's next step lets go of SDO "to avoid drive
//   contention" (2535J step 5, before the 300 us wait for the first
//   instruction). The others, whose Prog_enable pin is SDI alone, drive it
//   by the time they take their first instruction (8 us). A driver still
//   on SDO after that is a contention from then on. Powered outside the
//   mode with RESET not held low (its pull-up) the chip runs its program.
// Plain C++.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct AvrHvspPart {
  const char* name;        // the catalogue's part name
  const char* device;      // the part as the device list names it
  std::array<uint8_t, 3> signature;
  int flashBytes, eepromBytes;
  int flashPageBytes, eepromPageBytes;  // 0: written a byte at a time
  bool lockLow;            // LB1 bit 0, LB2 bit 1 (else bits 1 and 2)
  int sciToggles;          // SCI toggles with RESET at 0 V the entry wants before the 12 V
  uint64_t firstFrameNs;   // after the 12 V
  uint8_t fuseLowMask, fuseHighMask;  // the fuse bits the part has (others read 1)
  uint8_t fuseLowDefault, fuseHighDefault;
  std::array<uint8_t, 2> calibration;  // FFh where the part has none
  uint64_t flashNs, eepromNs, eraseNs, fuseNs, lockNs;
  // The ATtiny13's further conditions: RESET at 0 V from the Vcc rise, the
  // 12 V within this window after Vcc (0: none), the Prog_enable pins held
  // this long after it.
  bool resetLowFromVcc = false;
  uint64_t highVoltageFromNs = 0, highVoltageToNs = 0;
  uint64_t progEnableHoldNs = 0;
  // One read (04h, 78h) gives fuse and lock bits together, LB1 in bit 7,
  // LB2 in bit 6 (the AT90S2323/2343); 04h with 68h reads nothing.
  bool fuseAndLockTogether = false;
  // Absolute maximum ratings, "Maximum Operating Voltage".
  int vccAbsMaxMv = 6600;
};
const std::vector<AvrHvspPart>& AvrHvspParts();
const AvrHvspPart* FindAvrHvspPart(std::string_view name);

struct AvrHvspPins {
  int reset = 1, sci = 2, gnd = 4, sdi = 5, sii = 6, sdo = 7, vcc = 8;
};

// The high-voltage serial windows' seat: pin 1 (RESET) in socket pin 11,
// VCC in 30, GND in 14 (SDI 27, SII 28, SDO 29, SCI 12).
Seat AvrHvspSeat();

class AvrHvspChip : public ChipModel {
 public:
  explicit AvrHvspChip(const AvrHvspPart& part, Seat seat = AvrHvspSeat());

  const AvrHvspPart& part() const { return part_; }
  static constexpr AvrHvspPins pins() { return {}; }
  std::vector<Memory> memories() override;
  std::optional<Memory> protection() override {
    return Memory{"lock", 1, 8, [this](uint32_t) { return uint32_t(lock_); },
                  [this](uint32_t, uint32_t v) { lock_ = uint8_t(v); }};
  }
  std::vector<uint8_t>& flash() { return flash_; }
  // The fuse bytes (the bits the part has none of kept 1): the one fuse
  // byte; on the ATtiny13 the low byte (SPIEN, EESAVE, the clock), then the
  // high byte (RSTDISBL, BODLEVEL, DWEN, SELFPRGEN). A read gives them as
  // the part's row says (readLocation).
  std::optional<Memory> configuration() override {
    const bool high = part_.fuseHighMask != 0;
    return Memory{"config", high ? 2u : 1u, 8,
                  [this](uint32_t k) { return uint32_t(k == 1 ? fuseHigh_ : fuseLow_); },
                  [this](uint32_t k, uint32_t v) {
                    if (k == 1) fuseHigh_ = uint8_t(v | ~part_.fuseHighMask);
                    else fuseLow_ = uint8_t(v | ~part_.fuseLowMask);
                  }};
  }
  std::vector<uint8_t>& eeprom() { return eeprom_; }
  uint8_t fuseLow() const { return fuseLow_; }
  uint8_t fuseHigh() const { return fuseHigh_; }
  uint8_t lockByte() const { return lock_; }
  // LB1 bit 0, LB2 bit 1 (0 programmed), whatever the part's positions.
  uint8_t lockBits() const;
  bool inMode() const { return mode_; }
  int frames() const { return frames_; }
  // The shortest time from the end of one frame to the start of the next.
  uint64_t shortestFrameGapNs() const { return shortestGap_; }

 private:
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;
  int ratedMillivolts(const Programmer& p, int chipPin) const override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

  void update(Programmer& p);
  // The driver that held SDO low through the entry: once it lets go (or the
  // mode ends), the time it held SDO after the chip took the pin.
  void closeEntryHold(Programmer& p);
  // When the chip takes SDO after the 12 V (see above).
  uint64_t sdoFromNs() const {
    return modeFromNs_ + (part_.progEnableHoldNs != 0 ? part_.progEnableHoldNs : part_.firstFrameNs);
  }
  void settle(uint64_t nowNs);
  void lose(Programmer& p, const char* why);
  void frame(Programmer& p);
  void start(uint64_t nowNs, uint64_t ns, std::function<void()> write);
  bool writable(Programmer& p, const char* what);
  bool locked() const;
  uint8_t readLow() const;
  uint8_t readHigh() const;
  void writeLow(Programmer& p);
  void writeHigh(Programmer& p);

  const AvrHvspPart& part_;
  std::vector<uint8_t> flash_, eeprom_;
  uint8_t fuseLow_, fuseHigh_, lock_ = 0xFF;
  // Supplies and the mode.
  bool powered_ = false, high_ = false, mode_ = false;
  int sciToggles_ = 0;           // with RESET at 0 V since Vcc
  bool resetLowSinceVcc_ = false; // RESET at 0 V all the time since Vcc rose
  uint64_t resetFloatFromNs_ = 0; // RESET released from 0 V (no driver, no supply) since; 0 = not
  bool heldAgainstHigh_ = false;  // 12 V selected on RESET while a driver holds it low (logged)
  uint64_t vccFromNs_ = 0;
  uint64_t modeFromNs_ = 0;
  bool sdoHeldFromEntry_ = false;  // the entry's low driver still on SDO
  // The frame in progress.
  bool sci_ = false;
  int bit_ = 0;
  uint16_t sdi_ = 0, sii_ = 0;
  uint8_t out_ = 0xFF;  // the output latch
  int sdoLevel_ = 1;
  bool inFrame_ = false;
  uint64_t frameStartNs_ = 0, frameEndNs_ = 0, shortestGap_ = UINT64_MAX;
  int frames_ = 0;
  // The instruction state.
  uint8_t command_ = 0, addrLow_ = 0, addrHigh_ = 0, dataLow_ = 0xFF, dataHigh_ = 0xFF;
  uint8_t lastSii_ = 0;
  std::vector<uint16_t> flashPage_;
  std::vector<int> eepromPage_;  // -1: not latched
  // The self-timed write.
  std::function<void()> pending_;
  uint64_t busyFrom_ = 0, busyUntil_ = 0;
};

}  // namespace sim
