// The contention trace over every catalogued part.
#include "support/ContentionTrace.h"

#include <QCheckBox>
#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/Seltype.h"
#include "families/common/ui/ProfiledWindow.h"
#include "sim/ChipModel.h"
#include "support/KnownDeviations.h"

namespace testsupport {

namespace {

namespace op = family::op;

// The user's sessions: each operation twice, the second meeting the pins
// as the first left them.
void UserSessions(ProgramBench& bench, TProfiledWindow& w) {
  const auto& controls = w.profile().controls;
  const auto has = [&](family::OpId id) {
    return std::any_of(controls.begin(), controls.end(), [id](const family::Control& c) {
      return c.kind == family::ControlKind::Button && c.op == id;
    });
  };
  for (int session = 1; session <= 2; ++session) {
    bench.p().markStep("Auto");
    w.RunAutoChain();
    for (family::OpId id : {op::Read, op::Identify}) {
      if (!has(id)) continue;
      bench.p().markStep(id == op::Read ? "Read" : "ID");
      w.Run(id);
    }
  }
}

}  // namespace

TraceFindings TraceRow(ProgramBench& bench, const ConformanceCase& row, const TraceSessions& sessions) {
  TraceFindings found;
  const Listing listing = ParseListing(row.listing);
  const bool adapter =
      listing.model.find("*P44") != std::string::npos || listing.model.find("*Q44") != std::string::npos;
  // Seat fails the test when the part cannot be seated: no row leaves the
  // trace unseen.
  if (!bench.Seat(row.part, {.adapter = adapter})) return found;
  bench.p().markStep("set-up");
  auto* w = dynamic_cast<TProfiledWindow*>(bench.Choose(row.listing));
  if (w == nullptr) {
    ADD_FAILURE() << "no profiled window for " << row.listing;
    return found;
  }
  found.window = w->profile().windowClass;
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);
  // The selection dialog's code read of the chosen memory first.
  if (listing.category == "EPR" || listing.category == "EEP") {
    bench.p().markStep("code read");
    TypeDlg->MFRClick();
  }
  if (sessions) {
    bench.p().markStep("job");
    sessions(bench, *w);
  } else {
    UserSessions(bench, *w);
  }
  found.contentions = UnlistedContentions(found.window, row.part, *bench.chip, bench.p());
  found.overRatings = UnlistedOverRatings(found.window, row.part, *bench.chip, bench.p());
  EXPECT_EQ(found.contentions, std::vector<std::string>{}) << found.window << " " << row.part;
  EXPECT_EQ(found.overRatings, std::vector<std::string>{}) << found.window << " " << row.part;
  return found;
}

TEST_P(ContentionTrace, NoPinFightsTheChipAndNoneGoesAboveItsRatingInTwoSessionsOfEachOperation) {
  TraceRow(*this, GetParam());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentionTrace);

}  // namespace testsupport
