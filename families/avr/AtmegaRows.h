#pragma once
// Variant rows, package table and check-box captions of the ATmega window
// (page-mode parallel programming on the AVR package images), as data.
// Row 0 is the "Exit" placeholder with zero values; the device list's
// variant number indexes the table (the dispatcher refuses a number outside
// it). Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>

namespace avr {

struct AtmegaRow {
  const char* name;
  int vppMv;
  int resetPin;  // RESET/Vpp socket pin
  int vccPin;
  int gndPin;
  int flashLast;
  int eepromLast;
  int eepromPage;  // bytes
  int flashPage;   // bytes
  uint32_t maskLow, maskHigh;  // bit i-1 = socket pin i; high word: pins 33 to 48; 0, 0: no contact check
};
const std::array<AtmegaRow, 8>& AtmegaRows();

// The package by the device list's "pkg=" value. `image` null: no image is
// requested. `overridesPins`: the row's RESET/Vpp, Vcc, GND and mask are
// replaced by the package's.
struct AtmegaPackage {
  int pkg;
  const char* image;
  bool imageTwice;      // the request is sent twice
  bool overridesPins;
  int resetPin, vccPin, gndPin;
  uint32_t maskLow, maskHigh;
  bool showsPlacement;  // the drawn 40-pin socket, pin 1 marked at the far end
};
const AtmegaPackage& AtmegaPackageFor(int pkg);

// Captions of the 24 fuse and lock boxes for a row: fuse low bits 0..7,
// fuse high bits 0..7, lock bits 0..7. Fuse-high bits 6 and 7 are named
// after what the row's chip has there.
std::array<std::string, 24> AtmegaBoxCaptions(int row);

inline constexpr const char* kAtmegaFuseGroupCaption = "配置Fuse(打勾编程为0)";
inline constexpr const char* kAtmegaLockGroupCaption = "加密Lock(打勾编程为0)";

// Fuse bytes from the 24 boxes (ticked = programmed = 0), and the lock byte
// (bits 6 and 7 written 0).
struct AtmegaFuseBytes {
  uint8_t low, high;
};
AtmegaFuseBytes FuseBytesFromBoxes(const std::array<bool, 24>& ticked);
uint8_t LockByteFromBoxes(const std::array<bool, 24>& ticked);
// The boxes for bytes read back: ticked where the bit is 0.
std::array<bool, 24> BoxesFromBytes(uint8_t low, uint8_t high, uint8_t lock);

}  // namespace avr
