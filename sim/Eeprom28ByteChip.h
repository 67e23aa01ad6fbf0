#pragma once
// Byte-write parallel EEPROMs of the 2816 family, from the public
// datasheets of their parts:
//
//   2816A   SEEQ 2816A (2K x 8, 24 pins with pin 1 in socket pin 9): WE#
//           on pin 21, OE# 20, CE# 18; the on-chip timer times the byte
//           write out: 10 ms; no chip clear;
//   28C64   Atmel AT28C64 (8K x 8, 28 pins at socket pin 7): WE# on pin
//           27, OE# 22, CE# 20 (pin 1 its RDY/BUSY# output, not modelled);
//           byte write 1 ms;
//   28C256  Atmel AT28C256 (32K x 8, 28 pins at 7): A14 on pin 1, A13 on
//           26; byte write 10 ms (its page load is the page-write models').
// - write: the address is latched at the falling edge of WE# or CE#,
//   whichever comes last, the data at the first rising edge; the byte is
//   written by the chip itself (self-timed). While it writes, a read gives
//   the complement of bit 7 of the byte being written (DATA polling) and a
//   write is ignored (and logged); Vcc removed then is logged too. A chip
//   that never finishes: setNeverFinishes.
// - chip clear (AT28C64, AT28C256): CE# low, OE# at 12 V, a low pulse of at
//   least 10 ms on WE# sets every byte to FFh.
// Ratings: OE# and A9 13.5 V on the Atmel parts; 7 V on every other pin
// (every pin of the 2816A).
#include <cstdint>

#include "sim/ByteWideChip.h"

namespace sim {

enum class Eeprom28Kind { E2816A, C64, C256 };

class Eeprom28ByteChip : public ByteWideChip {
 public:
  explicit Eeprom28ByteChip(Eeprom28Kind kind);

  Eeprom28Kind kind() const { return kind_; }
  bool hasChipClear() const { return kind_ != Eeprom28Kind::E2816A; }
  static constexpr uint64_t kChipClearPulseMinNs = 10000000;

  uint64_t writeNs;  // the part's byte write time
  int writes() const { return writes_; }
  int chipClears() const { return chipClears_; }
  bool busy() const { return rules().busy(); }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  void advance(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  bool oeAtHighVoltage(const Programmer& p) const { return millivolts(p, oe_) > 7000; }
  void startWrite(Programmer& p);

  Eeprom28Kind kind_;
  int ce_, oe_, we_;
  uint32_t latched_ = 0;
  uint8_t data_ = 0xFF;
  bool clearing_ = false;  // a chip clear pulse is on WE#
  uint64_t clearStartNs_ = 0;
  int writes_ = 0, chipClears_ = 0;
};

}  // namespace sim
