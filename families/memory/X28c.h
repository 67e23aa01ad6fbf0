#pragma once
// The Xicor parallel EEPROM window (TX28cx1): X28C256 .. X28C040A and
// X28C64B, over the page-write engine (families/memory/PageWrite.h). Its
// rows as the window gives them (page masks, forced address bits, Vcc and
// WE pins), each made the engine's row: the 28-pin parts on the 28C256
// wiring (A14 on pin 1, WE# on pin 27), the 32-pin ones on the JEDEC
// wiring. Read, blank check, write, verify, data protection on and off
// (the Xicor software data protection: AA 55 A0 / AA 55 80 AA 55 20) as
// the engine does them; Erase, as the parts have no chip erase ("no erase
// before write"), lifts the data protection and writes FFh over the whole
// chip; the checksum sums the chip read back. The ID button is refused:
// the parts have no product ID and their pins are rated 7 V, below the
// code read's 12 V on A9. Plain C++.
#include <array>
#include <cstdint>

#include "families/common/Engine.h"
#include "families/common/Profile.h"
#include "families/memory/PageWrite.h"
#include "families/memory/PageWriteRows.h"

namespace memory {

struct X28Row {
  const char* Name = "";
  int32_t LastAddress = 0;
  int32_t PageMask = 0;     // page size - 1
  uint32_t ForcedBits = 0;  // address bits above the chip's size, all set
  int8_t VccPin = 0;        // 34: the 28-pin parts, 36: the 32-pin parts
  int8_t WePin = 0;
};

inline constexpr int kX28RowCount = 9;
const std::array<X28Row, kX28RowCount>& X28RowTable();

namespace x28op {
inline constexpr family::OpId Checksum = family::op::kFamilyOps + 1;  // "检查和"
}

// The page-write engine's row of a window row.
PageRow X28PageRow(const X28Row& row);

// The window's profile (TX28cx1).
const family::WindowProfile& X28cProfile();

class X28cEngine : public PageWriteEngine {
 public:
  X28cEngine();
  family::Result Run(family::OpId op, family::Job& job) override;
};

}  // namespace memory
