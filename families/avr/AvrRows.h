#pragma once
// Variant rows of the word-wise parallel AVR windows, as data: the AT90S
// window on the parallel bus image (chip signals on socket pins) and the
// AT90S4414/8515 window on the AVR package images, with its package table.
// Row 0 of each table is the "Exit" placeholder with zero values; the
// device list's variant number indexes the table (the dispatcher refuses a
// number outside it). Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace avr {

// TAT90sx: GND is socket pin 20 for every row; the eight pins are the
// chip's RESET, RDY/BSY, OE, WR, BS1, XA0, XA1, XTAL1 in the socket.
struct At90sRow {
  const char* name;
  int vppMv;
  int resetPin;  // RESET/Vpp socket pin
  int vccPin;
  int flashLast;
  int eepromLast;
  std::array<uint8_t, 8> pins;  // RESET, RDY, OE, WR, BS1, XA0, XA1, XTAL1
};
inline constexpr int kAt90sGndPin = 20;
inline constexpr uint64_t kAt90sContactMask = 0x3FFFFC00u;  // socket pins 11 to 30
const std::array<At90sRow, 5>& At90sRows();

// TAt90s8515x: pins and mask come from the package table at set-up.
struct At90s8515Row {
  const char* name;
  int vppMv;
  int resetPin;
  int vccPin;
  int gndPin;
  int flashLast;
  int eepromLast;
  uint32_t maskLow, maskHigh;  // bit i-1 = socket pin i; high word: pins 33 to 48
};
const std::array<At90s8515Row, 3>& At90s8515Rows();

struct AvrPackage {
  const char* image;
  int resetPin, vccPin, gndPin;
  uint32_t maskLow, maskHigh;
};
// The package of the selected device: the 44-pin adapter when the device
// name holds "*P44" or "*Q44", else DIP 40.
const AvrPackage& At90s8515PackageFor(std::string_view deviceName);
const AvrPackage& At90s8515Dip40();
const AvrPackage& At90s8515Plcc44();

inline uint64_t ContactMask(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

}  // namespace avr
