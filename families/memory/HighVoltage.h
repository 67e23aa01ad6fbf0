#pragma once
// The 12 V procedures of the 5 V flash windows (chip unprotect, boot-block
// protect and unprotect, sector protect) as pin sequences in row data, and
// the one routine that runs them.
//
// A procedure is a list of steps on the parallel bus: address and data
// port, pin levels, supply levels and pins, waits, and the over-current
// check. Before anything is switched, the routine walks the steps for the
// pins the Vpp driver reaches: a pin the part is not rated for, or two pins
// at once on a programmer without a second Vpp pin (bit 7 of the Vpp pin
// register reaches it from the Sarn on), refuse the whole procedure with our
// text naming the pin. Every procedure checks the supply current before its
// first 12 V step (the row tables' self-check holds them to it).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "families/common/Job.h"
#include "link/Link.h"

namespace memory {

enum class Hv : uint8_t {
  Address,       // SetAddress(a) with the row's OR-mask
  Port2,         // data port := a
  PinHigh,       // pin a high
  PinLow,        // pin a low
  DriveAll,      // every socket pin to level a
  VppLevel,      // Vpp level := a millivolts
  VccOn,         // the row's Vcc pin on
  VccOff,        // Vcc pin off
  VppPin,        // the Vpp driver on pin a alone
  VppBeside,     // pin a as the second Vpp pin, beside the one on (bit 7)
  VppOff,        // Vpp pin off
  CheckCurrent,  // the over-current check: a fault ends the procedure
  WaitUs,        // a queued wait of a microseconds
  Flush,         // the queue leaves now
};

struct HvStep {
  Hv op;
  int32_t a = 0;
};

struct HvProcedure {
  const char* name = "";              // for the row tables' self-check
  std::span<const HvStep> steps = {};
};

// The socket pins a procedure puts the Vpp driver on, in order, and whether
// it needs two of them at once.
struct HvPins {
  std::vector<int> pins;
  bool together = false;
};
HvPins HighVoltagePinsOf(const HvProcedure& procedure);

// The refusal text when the procedure may not run on this programmer for a
// part rated for 12 V on `rated` pins; nothing when it may.
std::optional<std::string> RefuseProcedure(const HvProcedure& procedure, const std::function<bool(int)>& rated,
                                           bool secondVppPath);

// Runs steps [from, to) on the link. `vccPin` is the row's, `orMask` its
// address OR-mask. Vcc and every 12 V onto a pin rise through
// family::RaiseVcc / RaiseVpp, the current checked through `services` as
// each rises, and the check step checks it again: an over-current ends the
// run with family::OverCurrentFailed (told, the supplies off).
void RunHvSteps(lnk::Link& link, family::Services& services, std::span<const HvStep> steps, int vccPin,
                int32_t orMask);

}  // namespace memory
