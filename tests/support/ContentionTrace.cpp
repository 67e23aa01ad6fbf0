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

}  // namespace

TEST_P(ContentionTrace, NoPinFightsTheChipAndNoneGoesAboveItsRatingInTwoSessionsOfEachOperation) {
  const Listing listing = ParseListing(GetParam().listing);
  const bool adapter =
      listing.model.find("*P44") != std::string::npos || listing.model.find("*Q44") != std::string::npos;
  if (!Seat(GetParam().part, {.adapter = adapter})) return;
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr) << "no profiled window for " << GetParam().listing;
  const std::string cls = w->profile().windowClass;
  if (const KnownDeviation* known = KnownFailure(cls, GetParam().part))
    GTEST_SKIP() << "known deviation (" << known->issue << "): " << known->what;
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);

  // The selection dialog's code read of the chosen memory, then each
  // operation twice: the second session meets the pins as the first left
  // them.
  if (listing.category == "EPR" || listing.category == "EEP") TypeDlg->MFRClick();
  const auto& controls = w->profile().controls;
  const auto has = [&](family::OpId id) {
    return std::any_of(controls.begin(), controls.end(), [id](const family::Control& c) {
      return c.kind == family::ControlKind::Button && c.op == id;
    });
  };
  for (int session = 1; session <= 2; ++session) {
    w->RunAutoChain();
    for (family::OpId id : {op::Read, op::Identify})
      if (has(id)) w->Run(id);
  }
  EXPECT_EQ(UnlistedContentions(cls, GetParam().part, p().contentions()), std::vector<std::string>{});
  EXPECT_EQ(UnlistedOverRatings(cls, GetParam().part, *chip), std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentionTrace);

}  // namespace testsupport
