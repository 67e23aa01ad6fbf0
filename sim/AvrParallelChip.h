#pragma once
// The word-wise AVR microcontrollers (AT90S1200, AT90S2313, AT90S2333,
// AT90S4433, AT90S4414, AT90S8515, AT90S4434, AT90S8535, ATtiny28) in their
// high-voltage parallel programming mode, as the public datasheets describe
// it (the mode itself: sim/AvrHvCore.h):
//
// - Entry: Vcc on, RESET and BS low, then 11.5-12.5 V on RESET. A BS high
//   when RESET rises to 12 V keeps the chip out of the mode.
// - Byte-wise write cycles: the data register holds the byte loaded last;
//   a WR negative pulse starts the cycle of the loaded command:
//     10h flash: programs the byte BS selects (0 low, 1 high) of the word at
//         the loaded address; a programmed bit stays 0 until a chip erase.
//         RDY/BSY low for the busy time from WR low.
//     11h EEPROM: writes the byte (self-erasing). Busy as above. Parts
//         without EEPROM (ATtiny28) ignore it.
//     20h lock bits: data bit 1 = LB1, bit 2 = LB2, 0 programs; a lock bit
//         is erased only by a chip erase. Busy as above.
//     40h fuse bits: the part's fuse bits (AT90S1200/2313/4414/8515/4434/
//         8535: bit 0 FSTRT/RCEN and bit 5 SPIEN; AT90S2333/4433: bits 0-2
//         CKSEL, 3 BODEN, 4 BODLEVEL, 5 SPIEN; ATtiny28: bits 0-3 CKSEL,
//         4 INTCAP), 0 programs, 1 erases; needs WR low for at least the
//         fuse pulse width; no RDY/BSY activity.
//     80h chip erase: flash, EEPROM and lock bits to the erased state (all
//         ones), fuses kept; needs WR low for at least the erase pulse
//         width; no RDY/BSY activity.
//   The bits a part has no fuse or lock bit in are reserved: the datasheets
//   ask for them to be written 1 (left unprogrammed).
// - 04h reads fuse and lock bits: the AT90S1200/2313/4414/8515/4434/8535
//   with BS 1 in one byte (bit 7 LB1, bit 6 LB2, the fuse bits in their
//   places, other bits 1); the AT90S2333/4433 and ATtiny28 the fuse byte
//   with BS 0 and the lock bits with BS 1 (bit 1 LB1, bit 2 LB2).
// - 08h with BS 1 reads the calibration byte (ATtiny28: one).
// - Lock mode 2 (LB1 programmed) stops further flash and EEPROM writes;
//   mode 3 (both) also stops their read-out (reads give 00h).
//
// Violations (a load or WR while RDY/BSY is low, a WR pulse narrower than
// the cycle needs, 12 V while Vcc is off, a write in a lock mode that
// forbids it, a reserved bit programmed, a write cycle outside the
// programming supply) are logged with the time; in strict mode a violating
// action has no effect. AvrSocketChip seats the chip in the socket. Plain
// C++.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AvrHvCore.h"

namespace sim {

// The DIP pinouts of the parallel-mode signals.
enum class AvrParallelPinout {
  Dip20,     // AT90S1200, AT90S2313
  Dip40,     // AT90S4414, AT90S8515 (supplies 40, 20)
  Dip40Adc,  // AT90S4434, AT90S8535 (supplies 10, 11; AVCC 30)
  Dip28,     // AT90S2333, AT90S4433, ATtiny28 (supplies 7, 8)
};

// Where command 04h puts the fuse and lock bits.
enum class AvrFuseLockRead {
  OneByte,  // BS 1: LB1 bit 7, LB2 bit 6 and the fuse bits; BS 0: FFh
  ByBs,     // BS 0: the fuse byte; BS 1: the lock bits (LB1 bit 1, LB2 bit 2)
};

// Datasheet parameters of one part.
struct AvrParallelPart {
  const char* name;                 // "AT90S8515"
  std::array<uint8_t, 3> signature; // read with command 08h
  int flashBytes;
  int eepromBytes;                  // 0: none
  int pins;                         // DIP package: 20, 28 or 40
  AvrParallelPinout pinout;
  uint64_t busyNs;                  // WR low to RDY/BSY high, longest (flash, EEPROM, lock)
  uint64_t eraseWrLowNs;            // chip erase: shortest WR low pulse
  uint64_t fuseWrLowNs;             // fuse programming: shortest WR low pulse
  uint8_t fuseMask;                 // the part's fuse bits; the others are reserved
  std::array<const char*, 8> fuseNames;  // by bit ("SPIEN"), nullptr where reserved
  AvrFuseLockRead fuseLockRead;
  std::array<uint8_t, 4> calibration;    // read with command 08h, BS 1
  int calibrationCount;
  int minOperatingMv;               // the lowest supply the part runs from
};

// The four parts of the family; nullptr for an unknown name (case ignored).
const AvrParallelPart* FindAvrParallelPart(std::string_view name);
const std::vector<AvrParallelPart>& AvrParallelParts();

class AvrParallelChip : public AvrHvCore {
 public:
  explicit AvrParallelChip(const AvrParallelPart& part, ViolationLog* log = nullptr);

  const AvrParallelPart& part() const { return part_; }

  // Fuse and lock bits (the core alone: unprogrammed; in the socket a fresh
  // chip has the fuses its part's row of the configuration table ships).
  uint8_t fuses() const { return fuses_; }   // the part's fuse bits, others 1
  uint8_t locks() const { return locks_; }   // bits 1 (LB1) and 2 (LB2), others 1
  void setFuses(uint8_t v) { fuses_ = uint8_t(v | ~part_.fuseMask); }
  void setLocks(uint8_t v) { locks_ = uint8_t(v | ~kLockMask); }
  int lockMode() const;                      // 1 none, 2 write protected, 3 read and write protected
  uint8_t lockByte() const override { return locks_; }
  void setLockByte(uint8_t v) override { setLocks(v); }
  int fuseByteCount() const override { return 1; }
  uint8_t fuseByte(int) const override { return fuses_; }
  void setFuseByte(int, uint8_t v) override { setFuses(v); }

  int cyclesStarted() const { return cycles_; }
  int erases() const { return erases_; }

  static constexpr uint8_t kLockMask = 0x06;

 private:
  bool entryAllowed(ResetLevel before, uint64_t nowNs) override;
  void writeFell(uint64_t nowNs) override;
  void writeRose(uint64_t nowNs, uint64_t lowNs) override;
  // A fuse or lock byte programs none of the reserved bits (logged when it does).
  bool reservedKept(uint64_t nowNs, const char* what, uint8_t byte, uint8_t mask);
  uint8_t fuseLockByte(bool bs2, bool bs1) const override;
  bool readProtected() const override { return lockMode() == 3; }
  static Layout LayoutOf(const AvrParallelPart& part);

  const AvrParallelPart& part_;
  uint8_t fuses_ = 0xFF;
  uint8_t locks_ = 0xFF;
  int cycles_ = 0;
  int erases_ = 0;
};

// The one seat type (sim/Seat.h) under the names the AVR code uses.
using AvrSeat = Seat;
// DIP package of n pins with pin 1 in socket pin `firstPin`; `reversed`
// turns it by 180 degrees. The ground and supply contacts are GND pin n/2,
// VCC pin n (the AT90S1200/2313/4414/8515).
inline Seat DipSeat(int pins, int firstPin, bool reversed = false) { return Dip(pins, firstPin, reversed); }
// The 40-pin AT90S4414/8515 in its 44-pin PLCC package on the 44-pin
// adapter: PLCC pin p lies in socket pin p - 2 (PLCC pin 2 in socket pin 48,
// pin 1 in 47); the DIP pin d is PLCC pin d + 1 + (d - 1) / 10.
Seat Plcc44AdapterSeat();
// The AT90S4434/8535 in its PLCC 44 on the same adapter: DIP pins 1 to 21
// are PLCC pins 2 to 22, DIP pins 22 to 40 PLCC pins 25 to 43; the adapter
// ties the supply pins together onto PLCC 44 (VCC and AVCC) and PLCC 12
// (GND and AGND): no socket pin of its own reaches AVCC or AGND.
Seat Plcc44AdcAdapterSeat();
// The part's usual seat: the 20-pin parts with pin 1 in socket pin 11, the
// 28-pin ones in 7, the AT90S4414/8515 filling the socket, the
// AT90S4434/8535 turned by 180 degrees (RESET in socket pin 29).
Seat AvrParallelSeat(const AvrParallelPart& part);

// An AT90S4434/8535 off the socket, wired to it as the Wux window's
// AT90S4414/8515 row wants its pins: socket pins 1..9 to chip pins 1..9,
// socket 40 to chip 10 (VCC), 20 to 11 (GND), 11..16 to 15..20 (PD1..PD6),
// 19 to 13 (XTAL1); no other chip pin is connected.
Seat WuxWiredAdcSeat();

// The chip pins of the parallel-mode signals by pinout (datasheets):
// AT90S1200/2313: RESET 1, PD1 RDY/BSY 3, XTAL1 5, PD2..PD5 = OE, WR, BS,
// XA0 6..9, GND 10, PD6 XA1 11, PB0..PB7 12..19, VCC 20; AT90S4414/8515:
// PB0..PB7 1..8, RESET 9, PD1..PD6 = RDY/BSY, OE, WR, BS, XA0, XA1 11..16,
// XTAL1 19, GND 20, VCC 40; AT90S4434/8535: PB0..PB7 1..8, RESET 9, VCC 10,
// GND 11, XTAL1 13, PD1..PD6 15..20; AT90S2333/4433, ATtiny28: RESET 1,
// PD1..PD4 = RDY/BSY, OE, WR, BS 3..6, VCC 7, GND 8, XTAL1 9, PD5 XA0 11,
// PD6 XA1 12, data bits 0..5 on 14..19 and 6, 7 on 23, 24.
const AvrHvPins& PinoutOf(AvrParallelPinout pinout);

// The chip in the socket: chip pins by the part's pinout. Supplies,
// ratings and the reversed chip: AvrHvSocket.
class AvrSocketChip : public AvrHvSocket {
 public:
  using Pinout = AvrHvPins;

  AvrSocketChip(const AvrParallelPart& part, Seat seat);
  explicit AvrSocketChip(const AvrParallelPart& part) : AvrSocketChip(part, AvrParallelSeat(part)) {}

  AvrParallelChip& chip() { return chip_; }

 private:
  AvrHvCore& core() override { return chip_; }

  AvrParallelChip chip_;
};

}  // namespace sim
