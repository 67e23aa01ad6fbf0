#pragma once
// The variant rows of the Holtek OTP window (THoltekOTP1) and the CR80P
// window (TCr80px00x), as data. Row 0 of each is "Exit" with no chip; a
// row without supply pins is refused.
//
// Holtek rows: the image, the Vpp and Vcc socket pins and the contact
// mask; the ground pin, the ROM size in words and the Vcc level come from
// the device parameters "gnd=", "fla=" and "vcc=" (HoltekSetup). CR80P
// rows: the pins, the image lines of A-E and the clock, the data port and
// its sample group, the last buffer address. Plain C++.
#include <cstdint>
#include <span>

#include "families/common/Job.h"
#include "families/common/KeySchema.h"

namespace mcu_other {

struct HoltekRow {
  const char* Name = "";
  const char* Image = "";
  int8_t VppPin = 0;
  int8_t VccPin = 0;
  uint64_t ContactMask = 0;

  bool Usable() const { return VppPin != 0 && VccPin != 0; }
};
std::span<const HoltekRow> HoltekRows();

// What the Holtek window captures at set-up. `refusal` names the missing or
// bad device parameter (nullptr: none); every operation refuses with it.
struct HoltekSetup {
  HoltekRow row;
  int romWords = 0;  // "fla="
  int gndPin = 0;    // "gnd="
  int vccMv = 5000;  // "vcc=", 5000 when absent
  const char* refusal = nullptr;

  int32_t romBytes() const { return 2 * romWords; }
  // ROM addresses go out as five nibbles above 16K words.
  bool fiveNibbles() const { return romBytes() > 0x8000; }
};
// std::out_of_range for a variant outside the table.
// The keys of the Holtek window, as its profile declares them: the ROM size
// (its .OTP image inside a buffer of `bufferBytes`), the ground pin, Vcc.
family::KeySchema HoltekKeys(size_t bufferBytes);
HoltekSetup CaptureHoltek(const family::Selection& selection, size_t bufferBytes);

// The chips of the CR80P window.
enum class Cr80Chip { None, P100, P200, P110 };

struct Cr80Row {
  const char* Name = "";
  Cr80Chip Chip = Cr80Chip::None;
  int8_t VppPin = 0;
  int8_t VccPin = 0;
  int8_t GndPin = 0;
  int8_t LineA = 0, LineB = 0, LineC = 0, LineD = 0, LineE = 0;
  int8_t Port = 0;    // the data port (7 bits)
  uint8_t Sample = 0; // its sample command
  int32_t LastIndex = 0;
  int8_t ClockLine = 0;
  uint64_t ContactMask = 0;
  // The contact mask is 0 on the Werl, Xafo and Quib programmers.
  bool NoContactOnOldModels = false;

  bool Usable() const { return VppPin != 0 && VccPin != 0 && GndPin != 0; }
};
std::span<const Cr80Row> Cr80Rows();

}  // namespace mcu_other
