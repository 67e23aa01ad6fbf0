#pragma once
// ATmega-class AVR microcontrollers (ATmega8, ATmega16, ATmega32, ATmega64,
// ATmega128) in their high-voltage parallel programming mode with page
// writes, as the public datasheets describe it:
//
// - Entry: Vcc on, RESET low while XTAL1 toggles at least six times, then
//   PAGEL, XA1, XA0 and BS1 low when 11.5-12.5 V reach RESET. RESET low or
//   Vcc off leaves the mode (and empties the page buffers).
// - XTAL1 rising edge loads the byte on the data pins as XA1/XA0 choose
//   (10 command, 00 address, 01 data, 11 nothing); BS1 picks the low (0) or
//   high (1) byte of the address and of the data.
// - PAGEL rising edge latches: under command 10h the data word into the
//   flash page buffer at the word address's offset in the page; under 11h
//   the data low byte into the EEPROM page buffer.
// - WR falling edge starts a self-timed cycle, RDY/BSY low until it ends:
//     10h programs the flash page that holds the loaded address with the
//         page buffer (programming only clears bits) and empties the buffer;
//     11h writes the latched bytes of the EEPROM page (self-erasing);
//     40h writes the fuse byte BS2/BS1 select: 00 low, 01 high, 10 extended;
//     20h programs lock bits (bits 0..5; only an erase clears them);
//     80h chip erase: flash, lock bits and (unless EESAVE, high fuse bit 3,
//         is programmed) the EEPROM to the erased state; fuses are kept.
//   The cycle's result counts when it has run its time (tWLRH 4.5 ms,
//   tWLRH_CE 9 ms); Vcc switched off before then is a violation and, in
//   strict mode, loses the write.
// - OE low makes the chip drive the data pins with what the loaded command
//   reads: 02h flash (BS1 picks the byte), 03h EEPROM, 08h signature byte
//   (BS1 0) or calibration byte (BS1 1) at the loaded address, 04h by
//   BS2/BS1: 00 fuse low, 01 lock, 11 fuse high, 10 extended fuse.
// - Lock bits: LB1 programmed stops flash and EEPROM programming and the
//   fuse writes; LB1 and LB2 programmed also stop the read-out (reads give
//   00h). Signature, calibration, fuse and lock reads always work.
//
// Violations of the datasheet's rules are logged with the time. In strict
// mode a violating action has no effect, as on a chip that misses it.
//
// The socket side (AvrPageSocketChip) ties the signals to socket pins
// through an AvrSeat of sim/AvrParallelChip.h, and the image maps of the
// page-mode parts' images join the AVR image model of sim/AvrImage.h.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AvrImage.h"
#include "sim/AvrParallelChip.h"

namespace sim {

enum class AvrPagePackage { Dip28, Dip40, Tqfp64 };

// Datasheet parameters of one part.
struct AvrPagePart {
  const char* name;                   // "ATmega16"
  std::array<uint8_t, 3> signature;
  std::array<uint8_t, 4> calibration; // the RC oscillator bytes (1, 2, 4, 8 MHz)
  int calibrationCount;
  int flashBytes;
  int eepromBytes;
  int flashPageBytes;
  int eepromPageBytes;
  int fuseBytes;                      // 2, or 3 with an extended fuse byte
  uint8_t fuseLowDefault, fuseHighDefault, fuseExtDefault;
  uint8_t fuseExtMask;                // bits the extended byte has (others read 1)
  AvrPagePackage package;
  uint64_t busyNs;                    // WR low to RDY/BSY high (page, fuse, lock)
  uint64_t eraseBusyNs;               // the same for a chip erase
};

const std::vector<AvrPagePart>& AvrPageParts();
// Case ignored; nullptr for an unknown name.
const AvrPagePart* FindAvrPagePart(std::string_view name);

class AvrPageChip {
 public:
  enum Signal { XA0, XA1, BS1, BS2, XTAL1, WR, OE, PAGEL, kSignalCount };
  using ResetLevel = AvrParallelChip::ResetLevel;

  explicit AvrPageChip(const AvrPagePart& part);

  const AvrPagePart& part() const { return part_; }
  void setStrict(bool on) { strict_ = on; }

  // Inputs (nowNs: the programmer's virtual time).
  void setPower(bool vccOn, uint64_t nowNs);
  void setReset(ResetLevel level, uint64_t nowNs);
  void setSignal(Signal s, bool high, uint64_t nowNs);
  void setDataIn(uint8_t byte) { dataIn_ = byte; }

  // Outputs.
  bool inProgrammingMode() const { return progMode_; }
  bool drivesData() const { return progMode_ && !sig_[OE]; }
  uint8_t dataOut() const;
  bool ready(uint64_t nowNs) const { return nowNs >= busyUntil_; }

  // Contents. A fresh chip is erased with its factory fuses.
  std::vector<uint8_t>& flash() { return flash_; }
  std::vector<uint8_t>& eeprom() { return eeprom_; }
  uint8_t fuseLow() const { return fuse_[0]; }
  uint8_t fuseHigh() const { return fuse_[1]; }
  uint8_t fuseExt() const { return fuse_[2]; }
  uint8_t lock() const { return lock_; }
  void setFuses(uint8_t low, uint8_t high, uint8_t ext = 0xFF);
  void setLock(uint8_t v) { lock_ = uint8_t(v | 0xC0); }

  // Finishes a cycle whose time has run (the socket calls it on every event).
  void settle(uint64_t nowNs);

  const std::vector<std::string>& violations() const { return violations_; }
  void clearViolations() { violations_.clear(); }
  int pageWrites() const { return pageWrites_; }
  int eepromPageWrites() const { return eepromPageWrites_; }
  int erases() const { return erases_; }
  int fuseWrites() const { return fuseWrites_; }
  int lockWrites() const { return lockWrites_; }

 private:
  enum class Cycle { None, FlashPage, EepromPage, Fuse, Lock, Erase };
  void violation(uint64_t nowNs, const std::string& text);
  void load(uint64_t nowNs);
  void latch(uint64_t nowNs);
  void writeLow(uint64_t nowNs);
  void finish();  // carries out the pending cycle
  void clearPageBuffers();
  bool writeProtected() const { return !(lock_ & 0x01); }
  bool readProtected() const { return !(lock_ & 0x01) && !(lock_ & 0x02); }
  uint32_t wordAddress() const { return address_ % uint32_t(part_.flashBytes / 2); }

  const AvrPagePart& part_;
  bool strict_ = false;
  bool vcc_ = false;
  ResetLevel reset_ = ResetLevel::Low;
  bool progMode_ = false;
  int xtalToggles_ = 0;  // with RESET low since power-up
  std::array<bool, kSignalCount> sig_{};
  uint8_t dataIn_ = 0;
  uint8_t command_ = 0;
  uint32_t address_ = 0;
  uint8_t dataLow_ = 0xFF, dataHigh_ = 0xFF;
  std::vector<uint16_t> pageBuffer_;
  std::vector<int> eepromBuffer_;  // -1: not latched
  Cycle pending_ = Cycle::None;
  uint32_t pendingAddress_ = 0;
  uint8_t pendingByte_ = 0;
  int pendingFuse_ = 0;
  std::vector<uint16_t> pendingPage_;
  std::vector<int> pendingEeprom_;
  uint64_t wrFellNs_ = 0;
  uint64_t busyUntil_ = 0;
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> eeprom_;
  std::array<uint8_t, 3> fuse_{};
  uint8_t lock_ = 0xFF;
  std::vector<std::string> violations_;
  int pageWrites_ = 0, eepromPageWrites_ = 0, erases_ = 0, fuseWrites_ = 0, lockWrites_ = 0;
};

// The chip pins of the parallel-mode signals by package (datasheet pinout).
struct AvrPagePinout {
  int reset, rdy, xtal1, oe, wr, bs1, bs2, xa0, xa1, pagel;
  std::array<int, 8> data;
  std::vector<int> vcc, gnd;
};
const AvrPagePinout& PinoutOf(AvrPagePackage package);

// How the parts sit on the programmer: the ATmega8 (DIP 28) with pin 1 in
// socket pin 7; the 40-pin parts turned by 180 degrees (chip pin 9, RESET,
// in socket pin 29); the ATmega64/128 (TQFP 64) on their adapter, which
// puts each parallel-mode signal where the turned 40-pin part has it.
AvrSeat AvrPageSeat(AvrPagePackage package);

class AvrPageSocketChip : public SocketDevice {
 public:
  AvrPageSocketChip(const AvrPagePart& part, AvrSeat seat);
  explicit AvrPageSocketChip(const AvrPagePart& part) : AvrPageSocketChip(part, AvrPageSeat(part.package)) {}

  AvrPageChip& chip() { return chip_; }
  const AvrSeat& seat() const { return seat_; }
  void setStrict(bool on) { chip_.setStrict(on); }
  // The chip's violations and the socket side's, in order.
  const std::vector<std::string>& violations() const { return violations_; }

  void pinDriven(Programmer& p, int pin, int level) override;
  void suppliesChanged(Programmer& p) override;
  int pinLevel(Programmer& p, int pin) override;

 private:
  void update(Programmer& p);
  int connected(int chipPin) const;  // its socket pin, 0 when not in contact
  void note(Programmer& p);

  AvrSeat seat_;
  const AvrPagePinout& pinout_;
  AvrPageChip chip_;
  std::vector<std::string> violations_;
  size_t chipViolationsSeen_ = 0;
  std::string lastVppViolation_;
};

// The page-mode parts' images: "at90s8535dip40.bit" (the turned 40-pin
// seat) and "atmega8dip28.bit" (the 28-pin seat). Line numbers as in
// sim/AvrImage.h, lines 9 (PAGEL) and 10 (BS2) included.
const AvrImageMap* FindAvrPageImageMap(const std::string& fileName);
void RegisterAvrPageImages();

}  // namespace sim
