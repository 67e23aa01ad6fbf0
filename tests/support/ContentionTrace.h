#pragma once
// The contention trace over every catalogued part: a user's two sessions
// of each operation — Auto, Read and ID, the whole set twice in a row
// (the second session starts from where the first left every pin) —
// with the selection dialog's code read first for the memories. At no
// instant may a pin fight the chip (no contention: a supply on a low
// driver, a driver against an output the chip enables, a supply pin held
// against its net, the chip running outside its programming mode) and no
// pin go above its rating; both logs hold nothing the known-deviations
// list does not.
//
// A family test folder instantiates it beside the power-down trace:
//   INSTANTIATE_TEST_SUITE_P(Memory, ContentionTrace,
//       ::testing::ValuesIn(testsupport::PowerDownCases({sim::ChipFamily::Eprom, ...})),
//       testsupport::CaseName);
#include "support/PowerDownTrace.h"

namespace testsupport {

class ContentionTrace : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  ContentionTrace() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

}  // namespace testsupport
