#pragma once
// Over-current at every supply rise of one operation of a chosen window: a
// good run on a fresh chip counts the rises of Vpp and Vcc, then each rise
// trips in turn (on a fresh chip each time). Every trip must end the
// operation refused — the outcome after which no Auto step goes on; a chip
// failure may let Auto go on into the step that covers it and power the
// chip again — with ErrorFlag 1, the supplies off and the over-current
// message shown once, and no supply step after the trip (reported or not).
// Trips the same status reply would report first run
// the operation the same way: one of them stands for the others.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/Programmer.h"

namespace testsupport {

inline constexpr const char* kOverCurrentText = "超过了限制的电流";

// `op` of `w`, each run on a chip `seat` puts in fresh (the run without a
// fault must pass). The bench gives p(), dialogs and SuppliesOff().
template <class Bench>
void ExpectEveryTripRefuses(Bench& b, TProfiledWindow& w, family::OpId op, const std::function<void()>& seat) {
  SCOPED_TRACE("operation " + std::to_string(int(op)));
  seat();
  b.p().resetSupplyRises();
  ErrorFlag = 0;
  const family::Result good = w.Run(op);
  ASSERT_TRUE(good.ok()) << "the run without a fault: " << w.StatusText();
  const int rises[2] = {b.p().supplyRises(sim::Supply::Vpp), b.p().supplyRises(sim::Supply::Vcc)};
  // Which reply reports each rise, from the good run (the trip runs that
  // follow record their own, shorter runs).
  std::vector<int> reportedBy[2];
  for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc})
    for (int n = 1; n <= rises[int(side)]; ++n) reportedBy[int(side)].push_back(b.p().riseReportedBy(side, n));
  std::set<int> tried;
  int runs = 0;
  for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc}) {
    for (int n = 1; n <= rises[int(side)]; ++n) {
      const int reply = reportedBy[int(side)][size_t(n - 1)];
      if (reply > 0 && !tried.insert(reply).second) continue;
      seat();
      b.p().resetSupplyRises();
      b.p().tripAtRise(side, n);
      b.dialogs.clear();
      ErrorFlag = 0;
      const family::Result r = w.Run(op);
      b.p().tripAtRise(side, 0);
      ++runs;
      const std::string at = std::string(side == sim::Supply::Vpp ? "Vpp" : "Vcc") + " rise " + std::to_string(n) +
                             " of " + std::to_string(rises[int(side)]);
      EXPECT_TRUE(r.outcome == family::Outcome::Refused)
          << at << ": outcome " << int(r.outcome) << " (2: a chip failure, after which Auto may go on; status "
          << w.StatusText() << ")";
      EXPECT_EQ(ErrorFlag, 1) << at;
      EXPECT_TRUE(b.SuppliesOff()) << at;
      int told = 0;
      for (const std::string& t : b.dialogs.texts()) told += t.find(kOverCurrentText) != std::string::npos;
      EXPECT_EQ(told, 1) << at << ": the over-current message once";
      EXPECT_EQ(b.p().supplyStepsAfterTrip(), 0) << at << ": a supply step after the trip";
    }
  }
  EXPECT_GT(runs, 0) << "no supply rose";
}

}  // namespace testsupport
