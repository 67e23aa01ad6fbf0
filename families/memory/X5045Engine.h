#pragma once
// The X5045 / X5043 supervisor EEPROM window (TX5045x): 512 bytes and the
// status register (block lock BL0/BL1, watchdog WD0/WD1) through the
// bit-banged transport on the package image's lines (line 1 clock, line 2
// data to the chip, line 3 CS#; OpSample1 bit 0 the chip's data output).
// Reads batch eight bytes into one reply; writes go byte by byte, each with
// its write enable and the part's longest write time (10 ms); the status
// write, its wait, then the status read back (block lock and watchdog bits
// as written, or the protection did not take). Options:
// "protect" (RadioGroup1, bits 2-3 of the status) and "watchdog"
// (RadioGroup2, bits 4-5). Plain C++.
#include <array>
#include <cstdint>

#include "families/common/Engine.h"

namespace memory {

struct X5045Row {
  const char* Name = "";
  const char* ImageName = "";
  int32_t LastAddress = 0;
  int8_t VccPin = 0;
  int8_t GndPin = 0;
  uint32_t ContactMaskLow = 0;
  uint32_t ContactMaskHigh = 0;
  int8_t SoPin = 0;  // the socket pin of the chip's data output (SO)
};

inline constexpr int kX5045RowCount = 3;
const std::array<X5045Row, kX5045RowCount>& X5045RowTable();

namespace x5045op {
inline constexpr family::OpId ReadStatus = family::op::kFamilyOps + 1;
inline constexpr family::OpId WriteStatus = family::op::kFamilyOps + 2;
}  // namespace x5045op

class X5045Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
};

}  // namespace memory
