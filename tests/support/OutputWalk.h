#pragma once
// The model-outputs walk of the catalogue case (tests/sim/ModelOutputsTest):
// a model put through its states by its socket pins alone (unpowered,
// powered with its inputs set and reset at random, bytes and commands
// clocked in on pairs of pins, Vpp and the clock on its pins), and after
// each step the pins it gives a level on compared with the outputs it
// declares. The walk is that case's hot loop (every model, thousands of
// steps, every pin looked at after each): it is built here like the rest
// of the support library, not with the test bodies' quick flags.
#include <cstdint>
#include <string>

#include "sim/ChipModel.h"
#include "sim/Programmer.h"

namespace testsupport {

// The first pin a walk of `steps` steps from `seed` found given a level
// beyond the declared outputs (or a look at the levels that changed the
// chip), "" when none.
std::string WalkModelOutputs(sim::Programmer& p, sim::ChipModel& chip, uint32_t seed, int steps);

}  // namespace testsupport
