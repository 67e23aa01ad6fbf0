// The power-down trace over every catalogued part.
#include "support/PowerDownTrace.h"

#include <QCheckBox>
#include <algorithm>
#include <set>

#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "support/KnownDeviations.h"

namespace testsupport {

namespace {

namespace op = family::op;

// The operations a window's buttons run, each once, in the order shown.
std::vector<family::OpId> ButtonOps(const family::WindowProfile& profile) {
  std::vector<family::OpId> ops;
  std::set<family::OpId> seen;
  for (const family::Control& c : profile.controls)
    if (c.kind == family::ControlKind::Button && c.op != 0 && seen.insert(c.op).second) ops.push_back(c.op);
  return ops;
}

}  // namespace

std::vector<ConformanceCase> PowerDownCases(std::initializer_list<sim::ChipFamily> families) {
  std::vector<ConformanceCase> cases;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (std::find(families.begin(), families.end(), e->family) == families.end()) continue;
    for (const std::string& line : e->listings) cases.push_back({e->part, line, e->programmer});
  }
  return cases;
}

TEST_P(PowerDownTrace, NoPinDrivesTheUnpoweredChipAndNoClockRunsAfterAnyOperationEnds) {
  const Listing listing = ParseListing(GetParam().listing);
  Setting1->CheckBox4->setChecked(true);  // the contact check before operations
  const bool adapter =
      listing.model.find("*P44") != std::string::npos || listing.model.find("*Q44") != std::string::npos;
  if (!Seat(GetParam().part, {.adapter = adapter})) return;
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr) << "no profiled window for " << GetParam().listing;
  const std::string cls = w->profile().windowClass;
  if (const KnownDeviation* known = KnownFailure(cls, GetParam().part))
    GTEST_SKIP() << "known deviation (" << known->issue << "): " << known->what;
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);

  // After each end the chip is at rest; the at-rest findings also stay in
  // its log for the check at the end.
  const auto atRest = [&](const std::string& after) {
    const size_t before = chip->violations().size();
    if (chip->checkAtRest(p()) == 0) return;
    for (size_t i = before; i < chip->violations().size(); ++i) ADD_FAILURE() << after << ": " << chip->violations()[i];
  };
  atRest("set-up");
  for (family::OpId id : ButtonOps(w->profile())) {
    w->Run(id);
    atRest("operation " + std::to_string(id));
  }
  // A chip failure: the buffer differs from the chip everywhere.
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  w->Run(op::Verify);
  atRest("a failed verify");
  w->RunAutoChain();
  atRest("Auto");
  p().setOverCurrent(true);
  w->RunAutoChain();
  p().setOverCurrent(false);
  atRest("Auto with an over-current");
  p().faults().failNextReads = 1;
  w->RunAutoChain();
  p().faults().failNextReads = 0;
  atRest("Auto with a link failure");
  EXPECT_EQ(UnlistedViolations(cls, GetParam().part, *chip), std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PowerDownTrace);

}  // namespace testsupport
