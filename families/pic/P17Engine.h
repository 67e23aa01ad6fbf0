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
// programs its bit to 0).
#include <cstdint>

#include "families/common/Engine.h"

namespace pic {

struct P17Row {
  int variant = 0;
  int pkg = 0;
  const char* image = "";
  const char* picture = "";
  bool showImage = false;        // Image1: the DIP40 picture
  uint8_t vppPin = 0, vccPin = 0, gndPin = 0;
  uint64_t contactMask = 0;
  int32_t programLast = -1;      // 2 x "fla=" - 1 (fla= in 16-bit words)
  int vccMv = 5000;

  constexpr bool hasChip() const { return programLast > 0 && *image; }
  constexpr int words() const { return (programLast + 1) / 2; }
};

inline constexpr int kP17RowCount = 20;

// The row of a selection's keys (std::out_of_range outside the 20 records).
P17Row CaptureP17Row(int variant, int fla, int pkg, int pm, int vcc);
// The socket pins the contact check takes for "pm=".
uint64_t P17ContactMask(int pm);

// The configuration location of box i (0 .. 7), -1 for the box without one.
int P17ConfigLocation(int box);

class P17Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
};

}  // namespace pic
