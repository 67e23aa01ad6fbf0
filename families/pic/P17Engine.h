#pragma once
// The PIC17C4x engine: one-time-programmable parts with 16-bit program
// words, programmed over a 16-bit bus through the PIC17 images: ports 0/1
// the bus (high, low byte), OpSample2/OpSample1 its low/high byte, line 2
// the programming pulse, line 3 the cycle clock, line 4 the bus drive,
// line 5 set around Vpp; E1h on port 0 at entry selects the chip's
// program/verify routine. Each word takes three clock pulses; a word is
// programmed in its cycle with a 1 ms pulse. Configuration bit b is
// programmed to 0 by a pulse at FE00h + b.
//
// Options: "config" (bit i: box CheckBox(i + 1) ticked, a ticked box
// programs its bit to 0); the set-up leaves "disabledBoxes" (bit i: box
// CheckBox(i + 1) is of a bit the part lacks, PM2 on the PIC17C42), and the
// configuration write programs no bit of a disabled box.
#include <cstdint>

#include "families/common/Engine.h"
#include "families/common/KeySchema.h"
#include "families/pic/Pic18Rows.h"

namespace pic {

// The record of the shared row layout, with lastCode := 2 x "fla=" - 1
// (fla= counts 16-bit words; the buffer holds two bytes a word) and the
// mask from "pm=", and what the PIC17 window adds.
struct P17Row : DeviceRow {
  int pkg = 0;
  const char* image = "";
  const char* picture = "";
  bool showImage = false;        // Image1: the DIP40 picture
  int vccMv = 5000;

  bool hasChip() const { return lastCode > 0 && *image; }
};

inline constexpr int kP17RowCount = kDeviceRowCount;

// The row of a selection's keys (std::out_of_range outside the 20 records).
// The keys the window reads, as its profile declares them.
family::KeySchema P17KeySchema();
P17Row CaptureP17Row(const family::Selection& s);
// The socket pins the contact check takes for "pm=".
uint64_t P17ContactMask(int pm);

// The configuration location of box i (0 .. 7), -1 for the box without one.
int P17ConfigLocation(int box);
inline constexpr const char* kP17DisabledBoxes = "disabledBoxes";
// The boxes of FE00h bits the selection's part lacks (its configuration
// table row's unimplemented bits; none known without a row).
int64_t P17DisabledBoxes(const family::Selection& selection);

class P17Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
};

}  // namespace pic
