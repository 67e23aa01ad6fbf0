#pragma once
// ATmega-class AVR microcontrollers (ATmega8, ATmega16, ATmega32, ATmega64,
// ATmega128, ATmega48/88/168, ATmega161/162/163) and the ATtiny26 and
// ATtiny2313 in their high-voltage parallel programming mode with page
// writes, as the public datasheets describe it:
//
// - Entry: Vcc at 4.5-5.5 V, RESET low while XTAL1 toggles at least six
//   times (the ATmega161/163: no toggles), then the part's Prog_enable
//   inputs low when 11.5-12.5 V reach RESET (PAGEL, XA1, XA0, BS1; the
//   ATtiny2313: XA1, XA0, BS1, WR; the ATmega161/163: BS1). RESET low or
//   Vcc off leaves the mode (and empties the page buffers). The ATmega48/
//   88/168 follow the entry of their automotive datasheet (7530K, XTAL1
//   toggles): the commercial one's 20-60 us from Vcc to 12 V cannot be met
//   with one USB transfer per supply switch.
// - Loads and reads as the AVR high-voltage core has them (sim/AvrHvCore.h).
// - PAGEL rising edge latches: under command 10h the data word into the
//   flash page buffer at the word address's offset in the page; under 11h
//   the data low byte into the EEPROM page buffer.
// - WR falling edge starts a self-timed cycle, RDY/BSY low until it ends:
//     10h programs the flash page that holds the loaded address with the
//         page buffer (programming only clears bits) and empties the buffer;
//     11h writes the latched bytes of the EEPROM page (self-erasing); on
//         the ATmega161/163, whose EEPROM has no pages, the loaded byte;
//     40h writes the fuse byte BS2/BS1 select: 00 low, 01 high, 10 extended;
//     20h programs lock bits (bits 0..5; only an erase clears them);
//     80h chip erase: flash, lock bits and (unless EESAVE, high fuse bit 3,
//         is programmed) the EEPROM to the erased state; fuses are kept.
//   The cycle's result counts when it has run its time (tWLRH 4.5 ms,
//   tWLRH_CE 9 ms; the ATmega161/163 1.9 ms, 15 ms for a flash page, 30 ms
//   for the erase); Vcc switched off before then is a violation and, in
//   strict mode, loses the write. A fuse or lock byte that programs a bit
//   the part does not have is a violation (the datasheets: write it 1).
// - 04h reads by BS2/BS1: 00 fuse low, 01 lock, 11 fuse high, 10 extended
//   fuse; 08h with BS1 1 the calibration bytes.
// - Lock bits: LB1 programmed stops flash and EEPROM programming and the
//   fuse writes; LB1 and LB2 programmed also stop the read-out (reads give
//   00h). Signature, calibration, fuse and lock reads always work.
// - The ATtiny26 (DIP 20) has fewer pins: BS1 shares PB3 with PAGEL and BS2
//   shares PB2 with XA1; its data bus is port A, which AVCC supplies. The
//   ATtiny2313 likewise (BS1/PAGEL PD4, XA1/BS2 PD6): the rising edge of
//   the shared pin latches, and under other commands it is BS1 alone.
//
// Violations of the datasheet's rules are logged with the time. In strict
// mode a violating action has no effect, as on a chip that misses it.
//
// The socket side (AvrPageSocketChip) ties the signals to the socket pins
// of the part's seat. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AvrHvCore.h"
#include "sim/Seat.h"

namespace sim {

enum class AvrPagePackage {
  Dip28,          // ATmega8, ATmega48/88/168
  Dip40,          // ATmega16/32/163 (supplies 10, 11)
  Tqfp64,         // ATmega64/128
  Dip20,          // ATtiny26
  Dip40Straight,  // ATmega161/162: the AT90S8515 pinout (supplies 40, 20)
  Dip20Tiny2313,  // ATtiny2313
};

// The inputs that must be low when 12 V reaches RESET.
enum class AvrProgEnable { PagelXa1Xa0Bs1, Xa1Xa0Bs1Wr, Bs1 };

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
  uint8_t eesaveMask;                 // EESAVE in the fuse high byte
  AvrPagePackage package;
  uint64_t busyNs;                    // WR low to RDY/BSY high (page, fuse, lock)
  uint64_t eraseBusyNs;               // the same for a chip erase
  int minOperatingMv;                 // the lowest supply the part runs from
  AvrProgEnable progEnable = AvrProgEnable::PagelXa1Xa0Bs1;
  bool xtalToggles = true;            // XTAL1 toggled six times with RESET low before 12 V
  bool eepromPaged = true;            // false: WR programs the loaded EEPROM byte
  uint64_t flashBusyNs = 0;           // a flash page's cycle (0: busyNs)
  uint8_t fuseLowMask = 0xFF, fuseHighMask = 0xFF;  // bits the fuse bytes have
  uint8_t lockMask = 0x3F;            // lock bits the part has
  bool sharedPagel = false;           // PAGEL on BS1's pin, BS2 on XA1's
  bool checksReserved = false;        // a programmed reserved fuse or lock bit is a violation
  // Absolute maximum ratings, "Maximum Operating Voltage": 6.0 V on the
  // ATmega and ATtiny26/2313 datasheets, 6.6 V on the ATmega161/163.
  int vccAbsMaxMv = 6000;
};

const std::vector<AvrPagePart>& AvrPageParts();
// Case ignored; nullptr for an unknown name.
const AvrPagePart* FindAvrPagePart(std::string_view name);

class AvrPageChip : public AvrHvCore {
 public:
  explicit AvrPageChip(const AvrPagePart& part, ViolationLog* log = nullptr);

  const AvrPagePart& part() const { return part_; }

  // Fuses and lock (a fresh chip has its factory fuses).
  uint8_t fuseLow() const { return fuse_[0]; }
  uint8_t fuseHigh() const { return fuse_[1]; }
  uint8_t fuseExt() const { return fuse_[2]; }
  uint8_t lock() const { return lock_; }
  void setFuses(uint8_t low, uint8_t high, uint8_t ext = 0xFF);
  void setLock(uint8_t v) { lock_ = uint8_t(v | 0xC0); }
  uint8_t lockByte() const override { return lock_; }
  void setLockByte(uint8_t v) override { setLock(v); }
  int fuseByteCount() const override { return part_.fuseBytes; }
  uint8_t fuseByte(int k) const override { return fuse_[size_t(k)]; }
  void setFuseByte(int k, uint8_t v) override;

  void settle(uint64_t nowNs) override;

  int pageWrites() const { return pageWrites_; }
  int eepromPageWrites() const { return eepromPageWrites_; }
  int eepromByteWrites() const { return eepromByteWrites_; }
  int erases() const { return erases_; }
  int fuseWrites() const { return fuseWrites_; }
  int lockWrites() const { return lockWrites_; }

 private:
  enum class Cycle { None, FlashPage, EepromPage, EepromByte, Fuse, Lock, Erase };
  bool reservedKept(uint64_t nowNs, const char* what, uint8_t byte, uint8_t mask);
  bool entryAllowed(ResetLevel before, uint64_t nowNs) override;
  void entered() override { clearPageBuffers(); }
  void leaving(uint64_t nowNs) override;
  void powerLost(uint64_t nowNs) override;
  void writeFell(uint64_t nowNs) override;
  void cutShort() override { finish(); }
  void pageLatch(uint64_t nowNs) override;
  uint8_t fuseLockByte(bool bs2, bool bs1) const override;
  bool readProtected() const override { return !(lock_ & 0x01) && !(lock_ & 0x02); }
  void finish();  // carries out the pending cycle
  void clearPageBuffers();
  bool writeProtected() const { return !(lock_ & 0x01); }
  static Layout LayoutOf(const AvrPagePart& part);

  const AvrPagePart& part_;
  std::vector<uint16_t> pageBuffer_;
  std::vector<int> eepromBuffer_;  // -1: not latched
  Cycle pending_ = Cycle::None;
  uint32_t pendingAddress_ = 0;
  uint8_t pendingByte_ = 0;
  int pendingFuse_ = 0;
  std::vector<uint16_t> pendingPage_;
  std::vector<int> pendingEeprom_;
  uint64_t cycleStartNs_ = 0;
  uint64_t cycleEndNs_ = 0;
  std::array<uint8_t, 3> fuse_{};
  uint8_t lock_ = 0xFF;
  int pageWrites_ = 0, eepromPageWrites_ = 0, eepromByteWrites_ = 0, erases_ = 0, fuseWrites_ = 0, lockWrites_ = 0;
};

// The chip pins of the parallel-mode signals by package (datasheet pinout).
using AvrPagePinout = AvrHvPins;
const AvrHvPins& PinoutOf(AvrPagePackage package);

// How the parts sit on the programmer: the 28-pin parts with pin 1 in
// socket pin 7; the ATmega16/32/163 turned by 180 degrees (chip pin 9,
// RESET, in socket pin 29); the ATmega161/162 filling the socket as the
// AT90S8515 does; the ATmega64/128 (TQFP 64) on their adapter, which puts
// each parallel-mode signal where the turned 40-pin part has it; the
// ATtiny26 (DIP 20) with pin 1 in socket pin 10, the ATtiny2313 in 11.
Seat AvrPageSeat(AvrPagePackage package);

class AvrPageSocketChip : public AvrHvSocket {
 public:
  AvrPageSocketChip(const AvrPagePart& part, Seat seat);
  explicit AvrPageSocketChip(const AvrPagePart& part) : AvrPageSocketChip(part, AvrPageSeat(part.package)) {}

  AvrPageChip& chip() { return chip_; }

 private:
  AvrHvCore& core() override { return chip_; }

  AvrPageChip chip_;
};

}  // namespace sim
