#pragma once
// The power-down trace over every catalogued part: whatever way an
// operation ends — run to its end, a chip failure, an over-current, a link
// failure — the chip is left with no socket pin driving it while its
// supplies are off and no clock running (the model's at-rest check), and
// its violation log (pins driven into the unpowered chip, a clock on it,
// the model's own rules) holds nothing the known-deviations list does not.
// The programmer's trace is read at every instant: no pin of the chip is
// high once the supply switches have opened (until one closes again), and
// the programmer logged no supply switched onto a pin its driver holds low.
//
// A family test folder instantiates it beside the conformance suite:
//   INSTANTIATE_TEST_SUITE_P(Memory, PowerDownTrace,
//       ::testing::ValuesIn(testsupport::PowerDownCases({sim::ChipFamily::Eprom, ...})),
//       testsupport::CaseName);
#include "support/Conformance.h"

namespace testsupport {

// Every listing of the families' catalogued parts (those the conformance
// suite cannot lay out in the buffer too: the trace needs no pattern).
std::vector<ConformanceCase> PowerDownCases(std::initializer_list<sim::ChipFamily> families);

// The chip's socket pins the trace shows high while no supply switch is on
// (Vcc, Vpp or the second Vpp path, at a level above 0), from the moment
// one opens: "socket pin N high at T ms with the supplies off", the first
// few.
std::vector<std::string> PinsHighAfterSuppliesOff(const sim::Trace& trace, const sim::ChipModel& chip,
                                                  sim::Model model);

class PowerDownTrace : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  PowerDownTrace() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

}  // namespace testsupport
