// The power-order case's own test: it must report a window whose power-down
// is right after every supply rise but wrong in the middle of a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/Link.h"
#include "link/Queue.h"
#include "link/Session.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"
#include "support/PowerDownTrace.h"

namespace testsupport {

namespace {

// The 2716's row: Vpp at 25 V while its program loop runs, and a model
// that logs Vcc taken away under it.
ConformanceCase EpromRow() {
  const sim::ChipEntry* e = sim::ChipCatalog::find("2716");
  return e ? ConformanceCase{e->part, e->listings.front(), e->programmer} : ConformanceCase{};
}

uint64_t Reads(const sim::Programmer& p) { return p.counters().readTransfers + p.counters().failedReads; }

// The reads made by the latest supply rise.
class ReadsAtRise : public sim::SocketDevice {
 public:
  void suppliesChanged(sim::Programmer& p) override {
    const int on = int(p.effectiveLevel(sim::Supply::Vcc) > 0) + int(p.effectiveLevel(sim::Supply::Vpp) > 0);
    if (on > on_) at = Reads(p);
    on_ = on;
  }
  uint64_t at = 0;

 private:
  int on_ = 0;
};

class PowerOrderTraceCase : public ProgramBench {
 protected:
  PowerOrderTraceCase() : ProgramBench(EpromRow().listing + "\n", ProgrammerFor(EpromRow().part)) {}
};

TEST_F(PowerOrderTraceCase, ReportsAPowerDownWrongOnlyInsideAStep) {
  ASSERT_FALSE(EpromRow().part.empty());
  // A stand-in for a window whose loop forgets its order: a link failure
  // once a read of the step has come back (not the first read after a
  // rise, which the case has always failed; a failed write) takes Vcc off
  // before Vpp.
  auto rises = std::make_shared<ReadsAtRise>();
  lnk::Session& s = lnk::ProgramSession();
  std::function<void()> own = s.failureHook;
  int wrong = 0;
  uint64_t failedWrites = 0;
  PowerOrderRun run;
  RunPowerOrder(*this, EpromRow(), run, [&] {
    p().addDevice(rises);
    s.failureHook = [&, own] {
      const bool write = p().counters().failedWrites > failedWrites;
      failedWrites = p().counters().failedWrites;
      try {
        if ((write || Reads(p()) - rises->at >= 2) && p().effectiveLevel(sim::Supply::Vpp) > 0) {
          ++wrong;
          lnk::ProgramLink().SetVccMillivolts(0);
        }
        own();
      } catch (...) {
        // A write of the power-down lost (the trace's second failure) is
        // not the step's.
        failedWrites = p().counters().failedWrites;
        throw;
      }
    };
  });
  s.failureHook = own;
  p().removeDevice(rises.get());

  ASSERT_GT(wrong, 0) << "no link failure came inside a step" << ::testing::PrintToString(run.findings);
  ASSERT_FALSE(run.findings.empty()) << "the wrong order went unreported";
  // Every finding comes from a failure inside a step (or is a pin the
  // stand-in left high once Vpp too was off), and the part saw its supply
  // go first.
  const auto inside = [](const std::string& f) {
    return f.find("a link failure at transfer") != std::string::npos ||
           (f.starts_with("socket pin ") && f.ends_with(" with the supplies off"));
  };
  const auto vccFirst = [](const std::string& f) { return f.find("Vcc removed before Vpp") != std::string::npos; };
  EXPECT_TRUE(std::all_of(run.findings.begin(), run.findings.end(), inside)) << ::testing::PrintToString(run.findings);
  EXPECT_TRUE(std::any_of(run.findings.begin(), run.findings.end(), vccFirst)) << ::testing::PrintToString(run.findings);
  // A failure in the operation's own power-down (the last point of a
  // step) still ends it: no pass, ErrorFlag 1, the supplies off.
  const auto unended = [](const std::string& f) {
    return f.find("ErrorFlag") != std::string::npos || f.find("passes counted") != std::string::npos ||
           f.find("a supply still on") != std::string::npos;
  };
  EXPECT_TRUE(std::none_of(run.findings.begin(), run.findings.end(), unended)) << ::testing::PrintToString(run.findings);
}

}  // namespace

}  // namespace testsupport
