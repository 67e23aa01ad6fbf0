#pragma once
// AT90S-class AVR microcontrollers (AT90S1200, AT90S2313, AT90S4414,
// AT90S8515) in their high-voltage parallel programming mode, as the public
// datasheets describe it:
//
// - Entry: Vcc on, RESET and BS low, then 11.5-12.5 V on RESET. A BS high
//   when RESET rises to 12 V keeps the chip out of the mode. RESET low or
//   Vcc off leaves it.
// - XTAL1 positive pulse (latched on the rising edge) loads the byte on the
//   data pins as chosen by XA1/XA0 (10 command, 00 address, 01 data, 11
//   nothing) and BS (address: 0 low byte, 1 high byte).
// - WR negative pulse starts the cycle of the loaded command:
//     10h flash: programs the byte BS selects (0 low, 1 high) of the word at
//         the loaded address with the loaded data; a programmed bit stays 0
//         until a chip erase. RDY/BSY low for the busy time from WR low.
//     11h EEPROM: writes the byte (self-erasing). Busy as above.
//     20h lock bits: data bit 1 = LB1, bit 2 = LB2, 0 programs; a lock bit
//         is erased only by a chip erase. Busy as above.
//     40h fuse bits: data bit 0 (FSTRT/RCEN) and bit 5 (SPIEN), 0 programs,
//         1 erases; needs WR low for at least the fuse pulse width; no
//         RDY/BSY activity.
//     80h chip erase: flash, EEPROM and lock bits to the erased state (all
//         ones), fuses kept; needs WR low for at least the erase pulse
//         width; no RDY/BSY activity.
// - OE low makes the chip drive the data pins with the byte the loaded
//   command reads: 02h flash (BS picks the byte of the word), 03h EEPROM,
//   08h signature byte at the address (BS 1: calibration byte, FFh on these
//   parts), 04h fuse and lock bits with BS 1 (bit 7 LB1, bit 6 LB2, bit 5
//   SPIEN, bit 0 FSTRT/RCEN, 0 = programmed, other bits 1).
// - Lock mode 2 (LB1 programmed) stops further flash and EEPROM writes;
//   mode 3 (both) also stops their read-out (the model then reads 00h, so a
//   locked chip never passes a blank check or a verify by accident).
//   Signature and fuse/lock reads work in every mode.
//
// Violations of the datasheet's rules (a load or WR while RDY/BSY is low, a
// WR pulse narrower than the cycle needs, 12 V while Vcc is off, a write in
// a lock mode that forbids it) are logged with the time. In strict mode a
// violating action has no effect, as on a chip that misses it; otherwise it
// is logged and carried out.
//
// This file holds the chip as a plain class driven by signal levels and the
// socket side (AvrSocketChip) that ties the signals to the socket pins of a
// package and to the programmer's supplies. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Programmer.h"

namespace sim {

// Datasheet parameters of one part.
struct AvrParallelPart {
  const char* name;                 // "AT90S8515"
  std::array<uint8_t, 3> signature; // read with command 08h
  int flashBytes;
  int eepromBytes;
  int pins;                         // DIP package: 20 or 40
  uint64_t busyNs;                  // WR low to RDY/BSY high, longest (flash, EEPROM, lock)
  uint64_t eraseWrLowNs;            // chip erase: shortest WR low pulse
  uint64_t fuseWrLowNs;             // fuse programming: shortest WR low pulse
  const char* fuseBit0Name;         // "FSTRT" or "RCEN"
};

// The four parts of the family; nullptr for an unknown name (case ignored).
const AvrParallelPart* FindAvrParallelPart(std::string_view name);
const std::vector<AvrParallelPart>& AvrParallelParts();

class AvrParallelChip {
 public:
  enum Signal { XA0, XA1, BS1, XTAL1, WR, OE, kSignalCount };
  enum class ResetLevel { Low, Logic, HighVoltage };

  explicit AvrParallelChip(const AvrParallelPart& part);

  const AvrParallelPart& part() const { return part_; }
  void setStrict(bool on) { strict_ = on; }

  // Inputs (nowNs: the programmer's virtual time).
  void setPower(bool vccOn, uint64_t nowNs);
  void setReset(ResetLevel level, uint64_t nowNs);
  void setSignal(Signal s, bool high, uint64_t nowNs);
  void setDataIn(uint8_t byte) { dataIn_ = byte; }

  // Outputs.
  bool inProgrammingMode() const { return progMode_; }
  bool drivesData() const;              // OE low in the mode
  uint8_t dataOut() const;              // the byte on the data pins while drivesData()
  bool ready(uint64_t nowNs) const;     // RDY/BSY level

  // Contents (a fresh chip is erased: flash and EEPROM FFh, no lock, fuses
  // unprogrammed).
  std::vector<uint8_t>& flash() { return flash_; }
  std::vector<uint8_t>& eeprom() { return eeprom_; }
  uint8_t fuses() const { return fuses_; }   // bits 0 and 5, others 1
  uint8_t locks() const { return locks_; }   // bits 1 (LB1) and 2 (LB2), others 1
  void setFuses(uint8_t v) { fuses_ = uint8_t(v | ~kFuseMask); }
  void setLocks(uint8_t v) { locks_ = uint8_t(v | ~kLockMask); }
  int lockMode() const;                      // 1 none, 2 write protected, 3 read and write protected

  const std::vector<std::string>& violations() const { return violations_; }
  void clearViolations() { violations_.clear(); }
  int cyclesStarted() const { return cycles_; }
  int erases() const { return erases_; }

  static constexpr uint8_t kFuseMask = 0x21;
  static constexpr uint8_t kLockMask = 0x06;

 private:
  void violation(uint64_t nowNs, const std::string& text);
  bool busy(uint64_t nowNs) const { return nowNs < busyUntil_; }
  void load(uint64_t nowNs);
  void writeLow(uint64_t nowNs);   // WR falling edge
  void writeHigh(uint64_t nowNs);  // WR rising edge
  uint32_t wordAddress() const { return uint32_t(address_) % uint32_t(part_.flashBytes / 2); }
  uint32_t eepromAddress() const { return uint32_t(address_) % uint32_t(part_.eepromBytes); }

  const AvrParallelPart& part_;
  bool strict_ = false;
  bool vcc_ = false;
  ResetLevel reset_ = ResetLevel::Low;
  bool progMode_ = false;
  std::array<bool, kSignalCount> sig_{};
  uint8_t dataIn_ = 0;
  uint8_t command_ = 0;
  uint16_t address_ = 0;
  uint8_t data_ = 0xFF;
  uint64_t wrFellNs_ = 0;
  uint64_t busyUntil_ = 0;
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> eeprom_;
  uint8_t fuses_ = 0xFF;
  uint8_t locks_ = 0xFF;
  std::vector<std::string> violations_;
  int cycles_ = 0;
  int erases_ = 0;
};

// How the chip sits in the socket: the socket pin of every chip pin.
struct AvrSeat {
  std::vector<int> socketOfChipPin;  // index = chip pin (0 unused); 0 = not connected
  std::vector<int> bent;             // socket pins whose chip pin misses the contact
  int socketPin(int chipPin) const;
};

// DIP package of n pins with pin 1 in socket pin `firstPin` (rows as in
// sim::Dip); `reversed` turns it by 180 degrees.
AvrSeat DipSeat(int pins, int firstPin, bool reversed = false);
// The 40-pin part in its 44-pin PLCC package on the 44-pin adapter: PLCC pin
// p lies in socket pin p - 2 (PLCC pin 2 in socket pin 48, pin 1 in 47); the
// DIP pin d is PLCC pin d + 1 + (d - 1) / 10.
AvrSeat Plcc44AdapterSeat();

// The chip in the socket: chip pins by the part's pinout (AT90S1200/2313:
// RESET 1, PD1 RDY/BSY 3, XTAL1 5, PD2..PD5 = OE, WR, BS, XA0 6..9, GND 10,
// PD6 XA1 11, PB0..PB7 12..19, VCC 20; AT90S4414/8515: PB0..PB7 1..8,
// RESET 9, PD1..PD6 = RDY/BSY, OE, WR, BS, XA0, XA1 11..16, XTAL1 19,
// GND 20, VCC 40). Supplies: Vcc of 4.5 V or more on VCC with GND grounded
// powers it; the Vpp supply on RESET gives 12 V unless the programmer pulls
// the pin low. Vpp above 6 V on any other chip pin is a violation. Powered
// the wrong way round (ground on VCC, supply on GND) the chip clamps every
// pin low.
class AvrSocketChip : public SocketDevice {
 public:
  AvrSocketChip(const AvrParallelPart& part, AvrSeat seat);

  AvrParallelChip& chip() { return chip_; }
  const AvrSeat& seat() const { return seat_; }
  // Violations of the chip and of the socket side, in order.
  const std::vector<std::string>& violations() const { return violations_; }
  void setStrict(bool on) { chip_.setStrict(on); }

  void pinDriven(Programmer& p, int pin, int level) override;
  void suppliesChanged(Programmer& p) override;
  int pinLevel(Programmer& p, int pin) override;

  // Chip pins of the signals (by the pinout above).
  struct Pinout {
    int reset, rdy, xtal1, oe, wr, bs1, xa0, xa1, gnd, vcc;
    std::array<int, 8> data;
  };
  const Pinout& pinout() const { return pinout_; }
  bool reversePowered(Programmer& p);

 private:
  void update(Programmer& p);
  int level(Programmer& p, int chipPin);  // the level the chip sees on its pin
  void note(Programmer& p);

  AvrSeat seat_;
  Pinout pinout_;
  AvrParallelChip chip_;
  std::vector<std::string> violations_;
  size_t chipViolationsSeen_ = 0;
  std::string lastVppViolation_;
  int lastResetOverMv_ = 0;
};

}  // namespace sim
