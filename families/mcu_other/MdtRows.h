#pragma once
// The variant rows of the four MDT windows, as data.
//
// Parallel (TMdt20xx "MDT2000", TMdt2051x "MDT2051"): a row holds the name
// text (the window's caption), the last buffer index (2 x words - 1; word n
// at buffer bytes 2n and 2n + 1), the socket pins of Vpp, Vcc and ground
// and of the image lines (program strobe, half select, read strobe, clock,
// reset), and the contact mask (bit i-1 = socket pin i). The 18-pin rows
// are checked on no pin on the Werl, Xafo and Quib. The port and the sample
// group follow from the Vcc pin: 25 port 0 and OpSample1, 8 port 1 and
// OpSample2.
//
// In-circuit (TMdtIspx "MDT10P7X", TMdtIsp8pin1 "MDT10P8PIN"): name text,
// the image, Vpp, Vcc and ground pins, last index, contact mask, and the
// placement drawing (first socket row, pins, pin-one end; no pins: none).
// The device list's "cfg=" picks the caption set of the option boxes and
// "len=" the memory size in words (bounded by the buffer); both are taken
// into the row when the window captures it.
//
// Row 0 of every table is "Exit", with no chip: the windows refuse it.
// Plain C++.
#include <cstdint>
#include <span>

#include "families/common/Job.h"
#include "families/common/KeySchema.h"
#include "link/Models.h"

namespace mcu_other {

enum class MdtKind { P20xx, P2051, Ispx, Isp8pin };

struct MdtParallelRow {
  const char* Name = "";
  int32_t LastIndex = 0;
  int8_t VppPin = 0, VccPin = 0, GndPin = 0;
  int8_t StrobePin = 0, HalfPin = 0, ReadPin = 0, ClockPin = 0, ResetPin = 0;
  uint64_t ContactMask = 0;
  bool NoCheckOnOldModels = false;  // no contact check on the Werl, Xafo and Quib

  int32_t Words() const { return (LastIndex + 1) / 2; }
  bool Usable() const { return VppPin != 0 && VccPin != 0 && GndPin != 0; }
  // The 28-pin rows (Vcc on socket pin 8) use port 1 and OpSample2.
  int Port() const { return VccPin == 8 ? 1 : 0; }
  // Auto repeats in mass production only on the rows grounded on pin 10
  // (the 28-pin MDT2015 and MDT2020).
  bool MassProduction() const { return GndPin == 10; }
};

// The contact mask on a programmer model (0: no check).
uint64_t ContactMaskOn(const MdtParallelRow& row, ProgrammerModel model);

struct MdtIspRow {
  const char* Name = "";
  const char* Image = "mdt10p73.bit";
  int8_t VppPin = 0, VccPin = 0, GndPin = 0;
  int32_t LastIndex = 0;
  uint64_t ContactMask = 0;
  int8_t PlaceRow = 0, PlacePins = 0, PlacePinOne = 0;  // PlacePins 0: no drawing
  int CaptionSet = 0;  // taken from "cfg=" at capture

  int32_t Words() const { return (LastIndex + 1) / 2; }
  bool Usable() const { return VppPin != 0 && VccPin != 0 && GndPin != 0; }
};

std::span<const MdtParallelRow> MdtParallelRows(MdtKind kind);
std::span<const MdtIspRow> MdtIspRows(MdtKind kind);

// The row of a window for the device's selection: std::out_of_range outside
// the table; the in-system rows with "cfg=" and "len=" applied.
MdtParallelRow CaptureParallelRow(MdtKind kind, const family::Selection& selection);
// The keys of the ISP windows, as their profiles declare them.
family::KeySchema MdtIspKeys();
MdtIspRow CaptureIspRow(MdtKind kind, const family::Selection& selection);

// The last index "len=" n gives (n words): the row's own for n <= 0, and
// never more than the buffer's whole 64-byte blocks hold.
int32_t LastIndexForLength(int32_t rowLastIndex, int64_t words);

// The caption sets of the option boxes: the oscillator group ("v" shown,
// "-" hidden), then CheckBox1 to CheckBox5 ("-" disabled).
struct MdtCaptionSet {
  const char* captions[6];
};
// The set a "cfg=" value picks (outside the window's table: set 0).
const MdtCaptionSet& CaptionSetOf(MdtKind kind, int cfg);

}  // namespace mcu_other
