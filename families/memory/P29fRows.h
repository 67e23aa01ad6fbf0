#pragma once
// Variant rows of the 5 V JEDEC flash window TP29fxxx, as data: 20 records,
// rows 0..11 filled (row 0 the placeholder "???").
#include <array>
#include <cstdint>

namespace memory {

struct P29fRow {
  const char* Name;          // chip name
  int32_t LastAddress;       // device size minus 1
  int32_t AddressOrMask;     // ORed into every address (bits above the size set)
  int8_t VccPin;             // socket pin of Vcc (36)
  int8_t VppPin;             // socket pin that erase puts on the Vpp driver (0 = none)
  uint32_t ContactMaskLow;   // socket pins 1..32
  uint32_t ContactMaskHigh;  // socket pins 33..48
};

inline constexpr int kP29fRowCount = 20;
inline constexpr int kP29fFilledRows = 12;

const std::array<P29fRow, kP29fRowCount>& P29fRowTable();

}  // namespace memory
