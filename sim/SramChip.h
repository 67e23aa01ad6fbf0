#pragma once
// Byte-wide static RAMs and non-volatile SRAM modules in the simulated
// socket, written from their public datasheets (JEDEC byte-wide pinouts):
//   DS1220AB  2K x 8, 24 pins      DS1225AB  8K x 8, 28 pins
//   W24129A  16K x 8, 28 pins      DS1230Y  32K x 8, 28 pins
//   62512    64K x 8, 32 pins (CE2 on pin 30)
//   DS1245Y 128K x 8, DS1249Y 256K x 8, DS1250Y 512K x 8, 32 pins.
//
// Read: CE# and OE# low, WE# high: the addressed byte on DQ0..DQ7.
// Write: CE# and WE# low (OE# either way); the byte on the data pins is
// taken at the rising edge of WE#. The datasheet rules checked and logged:
// - the WE# low pulse shorter than the part's tWP;
// - an address line changing while WE# and CE# are low (tAS/tWR);
// - Vcc rising while the chip is selected with WE# low (an open write cycle).
// WE# low turns the outputs off, as the truth tables give it.
// The Dallas modules keep their data with Vcc off (lithium cell); the 62512
// and W24129A lose it (the array reads back garbage after power returns).
//
// Knobs: a stuck bit (ChipModel::stickBits) and a missing address line
// (the line reads as 0: the upper half of that line aliases the lower).
// Plain C++, no Qt.
#include <cstdint>
#include <string>

#include "sim/ByteWideChip.h"

namespace sim {

struct SramPart {
  const char* name;
  int pins;          // 24, 28 or 32
  uint32_t size;
  bool nonVolatile;
  int writePulseNs;  // tWP min of the datasheet's slowest grade listed
  int ce2Pin = 0;    // chip pin of an active-high second chip enable (0: none)
  int vccAbsMaxMv = 0;  // the supply's absolute maximum
};

class SramChip : public ByteWideChip {
 public:
  explicit SramChip(const SramPart& part);

  const SramPart& part() const { return part_; }
  // Address line `line` never reaches the array (it reads as 0).
  void setMissingAddressLine(int line) { missingLine_ = line; }
  // Writes the chip took since it was seated.
  uint64_t writes() const { return writes_; }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;

 private:
  uint32_t Cell(const Programmer& p) const;
  bool Selected(const Programmer& p) const;

  SramPart part_;
  int cePin_, oePin_, wePin_;
  int missingLine_ = -1;
  bool writing_ = false;       // WE# low with the chip selected
  uint64_t weFallNs_ = 0;
  uint64_t writes_ = 0;
};

}  // namespace sim
