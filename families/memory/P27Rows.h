#pragma once
// Variant rows of the UV / OTP EPROM window TP27x, as data: one row per chip
// and programming voltage (row 0 the placeholder "???").
#include <array>
#include <cstdint>

namespace memory {

struct P27Row {
  const char* Name;          // row label ("2764    21v")
  int32_t LastAddress;       // chip size minus 1
  int32_t AddressOrMask;     // address bits above the chip's size, all set
  int8_t VccPin;             // socket pin of Vcc
  int8_t VppPin;             // socket pin of Vpp while programming
  int8_t ProgramPin;         // socket pin pulsed low per byte (PGM# or CE#)
  int8_t PulseCode;          // < 10: pulse of OpWait10us steps; >= 10: OpWait1ms steps
  int32_t VppLevel;          // programming voltage (mV)
  uint32_t ContactMaskLow;   // socket pins 1..32 (bit i-1 = pin i)
  uint32_t ContactMaskHigh;  // socket pins 33..48 (bit i-33 = pin i)
};

inline constexpr int kP27RowCount = 22;

// The rows in table order (FillDeviceRows copies them).
const std::array<P27Row, kP27RowCount>& P27RowTable();

}  // namespace memory
