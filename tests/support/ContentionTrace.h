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
// The case's body is TraceRow, which a test may also run with sessions of
// its own (a job known to fight the chip must fail it).
#include <functional>
#include <string>
#include <vector>

#include "support/PowerDownTrace.h"

class TProfiledWindow;

namespace testsupport {

// What a row's trace found that the known deviations do not list.
struct TraceFindings {
  std::string window;   // the window class the row chose
  std::vector<std::string> contentions, overRatings;
  bool clean() const { return contentions.empty() && overRatings.empty(); }
};

// The sessions a trace runs on the chosen window (empty: the user's two
// sessions of Auto, Read and ID).
using TraceSessions = std::function<void(ProgramBench& bench, TProfiledWindow& window)>;

// Seats the row's part, chooses its line (the selection dialog's code read
// first for the memories), runs the sessions, each step marked on the
// programmer, and fails the calling test with what the programmer's
// contention log and the model's over-ratings hold that the known
// deviations do not (returned too). A part that cannot be seated or chosen
// fails the calling test; no row is skipped.
TraceFindings TraceRow(ProgramBench& bench, const ConformanceCase& row, const TraceSessions& sessions = {});

class ContentionTrace : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  ContentionTrace() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

}  // namespace testsupport
