#pragma once
// The power-down trace over every catalogued part: whatever way an
// operation ends — run to its end, a chip failure, an over-current, a link
// failure — the chip is left with no socket pin driving it while its
// supplies are off and no clock running (the model's at-rest check), and
// its violation log (pins driven into the unpowered chip, a clock on it,
// the model's own rules) holds nothing the known-deviations list does not.
// Every instant counts, not only the ends: no pin of the chip is high once
// the supply switches have opened (until one closes again), and the
// programmer logged no contention (a supply switched onto a pin its driver
// holds low, a pin that fights the chip) the known-deviations list does not
// hold.
//
// A family test folder instantiates it beside the conformance suite:
//   INSTANTIATE_TEST_SUITE_P(Memory, PowerDownTrace,
//       ::testing::ValuesIn(testsupport::PowerDownCases({sim::ChipFamily::Eprom, ...})),
//       testsupport::CaseName);
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support/Conformance.h"

namespace testsupport {

struct KnownDeviation;

// True where the listing's part sits on the 44-pin adapter ("*P44", "*Q44").
bool OnAdapter(const std::string& listing);

// Every listing of the families' catalogued parts (those the conformance
// suite cannot lay out in the buffer too: the trace needs no pattern).
std::vector<ConformanceCase> PowerDownCases(std::initializer_list<sim::ChipFamily> families);

// Hears the socket's pin and supply events and notes every pin of the
// chip driven high while no supply is on (Vcc, Vpp or the second Vpp
// path, at a level above 0), from the moment a supply switch opens until
// one closes again: "socket pin N high at T ms with the supplies off", the
// first few.
class UnpoweredPinWatch : public sim::SocketDevice {
 public:
  explicit UnpoweredPinWatch(const sim::ChipModel& chip);
  void pinDriven(sim::Programmer& p, int pin, int level) override;
  void suppliesChanged(sim::Programmer& p) override;
  const std::vector<std::string>& found() const { return found_; }

 private:
  void note(sim::Programmer& p, int pin);
  std::array<bool, sim::kMaxPins + 1> chipSocket_{};  // by socket pin
  bool on_ = false, down_ = false;
  std::vector<std::string> found_;
};

class PowerDownTrace : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  PowerDownTrace() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

// The power-down after a failure at each supply rise: one row per window
// class of `rows` and kind of part it powers (the smallest part of each
// model family, package and seat, by its first listing of that class; a
// window's power-down order is its class's, the pins its row gives).
// Each step of the window's Auto (as its boxes stand) runs as a chain of
// its own, so that no run repeats the steps before it: a good run on a
// fresh chip counts the step's transfers (of either pipe) and its rises of
// Vpp and Vcc; then, each on a fresh chip from the supplies off, a link
// failure at every transfer of the step (placed by its index in the good
// run: a write is not executed, a read times out; one run for each socket
// — the supplies, their pins, the clock and which pins are driven — a
// failure leaves, the first transfer that leaves it), at every rise (the
// first read after it times out; rises no read separates fail the same
// read, one stands for the others; a read the walk of the transfers lost
// already is not run again) and an over-current tripped at every rise of
// either supply (one for the trips the same status reply would report).
// At each rise and at three transfers inside the step — the first once
// every supply the step raises is up, the last before its power-down
// begins and the one midway — the link failure comes twice as well: a
// second one loses the first transfer of the failure's own power-down,
// which must be sent again before the message.
// Each run must end with ErrorFlag 1, no pass counted and the supplies
// off, no message shown before they were, and the chip at rest; no pin may
// be high once the supplies are off, and each run's violations and
// contentions hold nothing the known deviations do not (their steps: "link
// failure", "link failure twice", "over-current"; the good runs' "Auto").
// A window whose chip none of the programmer's supplies feeds (its profile
// says so) runs its Auto once and must raise none. The test output gives
// the rises and the runs.
std::vector<ConformanceCase> PowerOrderCases(const std::vector<ConformanceCase>& rows);

class PowerOrderTrace : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  PowerOrderTrace() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}
};

// What the case found on one row: each finding names the step and the
// fault it came with ("Program: a link failure at transfer 9 of 20
// (midway): ..."); none on a good row.
struct PowerOrderRun {
  std::vector<std::string> findings;
  TProfiledWindow* window = nullptr;
  const KnownDeviation* skipped = nullptr;  // a row whose procedure fails outright: not run
  int linkRuns = 0, noRead = 0, insideRuns = 0, tripRuns = 0;
  int twiceRuns = 0;  // a second failure inside the failure's power-down
  int walkRuns = 0;    // a link failure at each transfer of the good runs
  int linkWalked = 0;  // link failures at rises whose read the walk lost (no run of their own)
  int walkSame = 0;    // transfers whose failure leaves a socket a walked one left (not run)
};

// The case on row `c` of bench `b` (which lists the row). `opened` runs
// once the window has opened, before the first run.
void RunPowerOrder(ProgramBench& b, const ConformanceCase& c, PowerOrderRun& run,
                   const std::function<void()>& opened = {});

}  // namespace testsupport
