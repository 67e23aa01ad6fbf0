// The power-down trace over every catalogued part.
#include "support/PowerDownTrace.h"

#include <QCheckBox>
#include <algorithm>
#include <memory>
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

}  // namespace

UnpoweredPinWatch::UnpoweredPinWatch(const sim::ChipModel& chip) : chipSocket_(sim::kMaxPins + 1, false) {
  for (int c = 1; c <= chip.seat().chipPins(); ++c)
    if (chip.contacts(c)) chipSocket_[size_t(chip.socketPin(c))] = true;
}

void UnpoweredPinWatch::note(sim::Programmer& p, int pin) {
  if (found_.size() < 8)
    found_.push_back("socket pin " + std::to_string(pin) + " high at " + std::to_string(double(p.clock().nowNs()) / 1e6) +
                     " ms with the supplies off");
}

void UnpoweredPinWatch::pinDriven(sim::Programmer& p, int pin, int level) {
  if (down_ && level == 1 && pin >= 1 && pin <= sim::kMaxPins && chipSocket_[size_t(pin)]) note(p, pin);
}

void UnpoweredPinWatch::suppliesChanged(sim::Programmer& p) {
  const bool on = p.effectiveLevel(sim::Supply::Vcc) > 0 || p.effectiveLevel(sim::Supply::Vpp) > 0;
  if (on_ && !on) {
    // The switch opened: every pin of the chip is low or released by now.
    for (int pin = 1; pin <= sim::kMaxPins; ++pin)
      if (chipSocket_[size_t(pin)] && p.drivenLevel(pin) == 1) note(p, pin);
    down_ = true;
  }
  if (on) down_ = false;
  on_ = on;
}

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
  // Hears every pin and supply event from here on.
  auto watch = std::make_shared<UnpoweredPinWatch>(*chip);
  p().addDevice(watch);
  p().markStep("set-up");
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr) << "no profiled window for " << GetParam().listing;
  const std::string cls = w->profile().windowClass;
  if (auto* quick = w->Find<QCheckBox>("speed")) quick->setChecked(false);

  // After each end the chip is at rest: the model logs what is not, and
  // the log is checked at the end against the known deviations.
  const auto atRest = [&] { chip->checkAtRest(p()); };
  atRest();  // after the set-up
  const auto& controls = w->profile().controls;
  const auto has = [&](family::OpId id) {
    return std::any_of(controls.begin(), controls.end(), [id](const family::Control& c) {
      return c.kind == family::ControlKind::Button && c.op == id;
    });
  };
  // Run to their end: a read and an identification.
  for (family::OpId id : {op::Read, op::Identify}) {
    if (!has(id)) continue;
    p().markStep(id == op::Read ? "Read" : "ID");
    w->Run(id);
    atRest();
  }
  // A chip failure: the buffer differs from the chip everywhere.
  if (has(op::Verify)) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    p().markStep("Verify");
    w->Run(op::Verify);
    atRest();
  }
  // An over-current and a link failure in Auto.
  p().markStep("over-current");
  p().setOverCurrent(true);
  w->RunAutoChain();
  p().setOverCurrent(false);
  atRest();
  p().markStep("link failure");
  p().faults().failNextReads = 1;
  w->RunAutoChain();
  p().faults().failNextReads = 0;
  atRest();
  EXPECT_EQ(UnlistedViolations(cls, GetParam().part, *chip, p()), std::vector<std::string>{});
  // At every instant, not only at rest: no pin high once the supplies are
  // off, and no pin that fights the chip (a supply onto a pin its driver
  // holds low among them) but what the known deviations list.
  EXPECT_EQ(watch->found(), std::vector<std::string>{});
  EXPECT_EQ(UnlistedContentions(cls, GetParam().part, *chip, p()), std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PowerDownTrace);

}  // namespace testsupport
