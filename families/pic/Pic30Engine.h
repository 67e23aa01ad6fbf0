#pragma once
// The dsPIC30F engine: code, data EEPROM, the seven configuration
// registers, the device ID and the programming-executive test, each a
// program of the serial layer (families/pic/Pic30Serial.h).
//
// Rows come from the device-list line ("fla=" program addresses, "ee="
// EEPROM bytes, "pkg=", "cfg="); the code image sits at buffer 0 .. 2 x
// fla - 1 (four bytes an instruction), the EEPROM image from EeBase =
// 2 x last code address + 2.
//
// Options: "speed" (1: blank check and verify read one block in eight),
// "config0" .. "config6" (the configuration registers: what a read left,
// what a write programs), "hasData" (set at set-up: the row has EEPROM),
// text "devid" (the last device ID read).
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "families/common/Engine.h"
#include "families/common/KeySchema.h"
#include "families/pic/Pic18Rows.h"

namespace pic {

// The record of the shared row layout (lastCode: "fla=" - 1 in program
// addresses, two per instruction) and what the dsPIC window adds.
struct Pic30Row : DeviceRow {
  int pkg = 0;                   // "pkg=" (0: none)
  const char* image = "";        // "" for a package the window does not know
  const char* picture = "";      // placement picture shown at set-up
  int ee = 0;                    // "ee=" bytes of data EEPROM (stored unchanged)
  int cfg = 0;                   // name set of the configuration grid (0 .. 9)
  int vccMv = 5000;
  int dataPin = 0;               // PGD's socket pin (the images' data line), 0 where the window does not know it

  bool hasChip() const { return lastCode > 0 && *image; }
  int32_t eeBase() const { return 2 * lastCode + 2; }
  // The hex window's end: two bytes past the last EEPROM byte.
  int32_t jobEnd() const { return eeBase() + ee + 1; }
};

inline constexpr int kPic30RowCount = kDeviceRowCount;

// The packages ("pkg=").
std::span<const DevicePackage> Pic30Packages();

// The row of a selection from its device-list keys (std::out_of_range
// outside the 20 records).
// The keys the window reads, as its profile declares them: a code size in
// whole rows, an EEPROM in whole rows, a package, the images inside the
// buffer.
family::KeySchema Pic30KeySchema();
Pic30Row CapturePic30Row(const family::Selection& s);

namespace pic30op {
inline constexpr family::OpId Isp = family::op::kFamilyOps;        // programming-executive test
inline constexpr family::OpId Shift = family::op::kFamilyOps + 1;  // the frame test
}  // namespace pic30op

namespace pic30opt {
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kHasData = "hasData";
inline constexpr const char* kDevId = "devid";
inline constexpr const char* kEeRange = "eeRange";  // text of Label3
std::string ConfigOption(int index);  // "config0" .. "config6"
}  // namespace pic30opt

class Pic30Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;
};

// The device-ID rule of the PIC18 windows on DEVID (low byte, high byte):
// no check for an expected first byte of 0 or 1; else the low byte's bits
// 5-7 and the high byte must match.
bool Pic30IdMatches(uint8_t low, uint8_t high, const std::array<uint8_t, 4>& expected);

}  // namespace pic
