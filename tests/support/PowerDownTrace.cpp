// The power-down trace over every catalogued part.
#include "support/PowerDownTrace.h"

#include <QCheckBox>
#include <algorithm>
#include <cstdlib>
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

std::vector<std::string> PinsHighAfterSuppliesOff(const sim::Trace& trace, const sim::ChipModel& chip,
                                                  sim::Model model) {
  // What each traced signal is: a socket pin of the chip, a supply
  // selection or level, or nothing of interest.
  enum Kind { Other, ChipPin, VccPin, VccLevel, VppPin, VppLevel, Vpp2Pin };
  std::vector<bool> chipSocket(sim::kMaxPins + 1, false);
  for (int c = 1; c <= chip.seat().chipPins(); ++c)
    if (chip.contacts(c)) chipSocket[size_t(chip.socketPin(c))] = true;
  std::vector<std::pair<Kind, int>> kind;
  for (const sim::TraceSignal& s : trace.signalList()) {
    Kind k = Other;
    int pin = 0;
    if (s.name.rfind("pin", 0) == 0) {
      pin = std::atoi(s.name.c_str() + 3);
      if (pin >= 1 && pin <= sim::kMaxPins && chipSocket[size_t(pin)]) k = ChipPin;
    } else if (s.name == "vcc_pin") {
      k = VccPin;
    } else if (s.name == "vcc_level") {
      k = VccLevel;
    } else if (s.name == "vpp_pin") {
      k = VppPin;
    } else if (s.name == "vpp_level") {
      k = VppLevel;
    } else if (s.name == "vpp2_pin") {
      k = Vpp2Pin;
    }
    kind.emplace_back(k, pin);
  }
  std::vector<int> level(sim::kMaxPins + 1, -1);
  int vccPin = 0, vccLevel = 0, vppPin = 0, vppLevel = 0, vpp2Pin = 0;
  const auto on = [&] {
    // The Sarn's Vcc register with bit 7 carries Vpp to its pin.
    const bool vccCarriesVpp = model == sim::Model::Sarn && (vccPin & 0x80);
    return ((vccPin & 0x7F) != 0 && (vccCarriesVpp ? vppLevel : vccLevel) > 0) ||
           ((vppPin & 0x7F) != 0 && vppLevel > 0) || (vpp2Pin != 0 && vppLevel > 0);
  };
  std::vector<std::string> found;
  const auto note = [&](uint64_t t, int pin) {
    if (found.size() < 8)
      found.push_back("socket pin " + std::to_string(pin) + " high at " + std::to_string(double(t) / 1e6) +
                      " ms with the supplies off");
  };
  bool wasOn = false, down = false;
  for (const sim::TraceEvent& e : trace.events()) {
    const auto [k, pin] = kind[size_t(e.signal)];
    switch (k) {
      case ChipPin: level[size_t(pin)] = e.value; break;
      case VccPin: vccPin = e.value; break;
      case VccLevel: vccLevel = e.value; break;
      case VppPin: vppPin = e.value; break;
      case VppLevel: vppLevel = e.value; break;
      case Vpp2Pin: vpp2Pin = e.value; break;
      case Other: continue;
    }
    const bool nowOn = on();
    if (wasOn && !nowOn) {
      // The switch opened: every pin of the chip is low or released by now.
      for (int n = 1; n <= sim::kMaxPins; ++n)
        if (chipSocket[size_t(n)] && level[size_t(n)] == 1) note(e.timeNs, n);
      down = true;
    } else if (down && !nowOn && k == ChipPin && e.value == 1) {
      note(e.timeNs, pin);
    }
    if (nowOn) down = false;
    wasOn = nowOn;
  }
  return found;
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
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr) << "no profiled window for " << GetParam().listing;
  const std::string cls = w->profile().windowClass;
  if (const KnownDeviation* known = KnownFailure(cls, GetParam().part))
    GTEST_SKIP() << "known deviation (" << known->issue << "): " << known->what;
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
    w->Run(id);
    atRest();
  }
  // A chip failure: the buffer differs from the chip everywhere.
  if (has(op::Verify)) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Verify);
    atRest();
  }
  // An over-current and a link failure in Auto.
  p().setOverCurrent(true);
  w->RunAutoChain();
  p().setOverCurrent(false);
  atRest();
  p().faults().failNextReads = 1;
  w->RunAutoChain();
  p().faults().failNextReads = 0;
  atRest();
  EXPECT_EQ(UnlistedViolations(cls, GetParam().part, *chip), std::vector<std::string>{});
  // At every instant, not only at rest: no pin high once the supplies are
  // off, and no supply onto a pin its driver holds low.
  EXPECT_EQ(PinsHighAfterSuppliesOff(p().trace(), *chip, p().model()), std::vector<std::string>{});
  EXPECT_EQ(p().contentions(), std::vector<std::string>{});
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PowerDownTrace);

}  // namespace testsupport
