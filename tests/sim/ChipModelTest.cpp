// The chip-model base on a small part of its own: events in chip pins for
// the pins that make contact, what an input sees, the violation log in
// virtual time with its strict mode, the over-rating scan per excursion,
// supply resolution on the Sarn, stuck bits and the protection watched.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "sim/ChipModel.h"

namespace {
namespace chip_model {

using sim::Programmer;

// An 8-pin part at socket rows 17..20 (chip pin k on socket 16 + k, pins 5..8
// on 21..24): pin 3 an input that output pin 5 follows, pin 1 rated 13 V,
// pin 2 a strobe that clears cell 0 unless enable (pin 6) is low, which
// breaks its rule.
class EchoChip : public sim::ChipModel {
 public:
  EchoChip() : ChipModel("echo", sim::Dip(8, 17)) {}

  std::vector<int> heard;
  int strobes = 0;
  std::array<uint8_t, 2> cells{0xFF, 0xFF};

  std::vector<Memory> memories() override {
    return {{"cells", 2, 8, [this](uint32_t a) { return uint32_t(cells[a]); },
             [this](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }}};
  }
  int input(Programmer& p) const { return high(p, 3) ? 1 : 0; }

 private:
  void onPin(Programmer& p, int chipPin, int level) override {
    heard.push_back(chipPin);
    if (chipPin != 2 || level != 1) return;
    if (!high(p, 6) && violation(p, "strobe without enable")) return;
    ++strobes;
    cells[0] = 0x00;
  }
  int output(Programmer& p, int chipPin) override { return chipPin == 5 ? input(p) : -1; }
  int ratingMillivolts(int chipPin) const override { return chipPin == 1 ? 13000 : 7000; }
};

struct Bench {
  explicit Bench(sim::Model model = sim::Model::Zeph) : p(model), chip(std::make_shared<EchoChip>()) {
    p.addDevice(chip);
  }
  void supplies(int vccPin, int vccLevel, int vppPin, int vppLevel, int gndPin = 0) {
    sim::Supplies& s = p.mutableSupplies();
    s.vccPin = vccPin;
    s.vccLevel = vccLevel;
    s.vppPin = vppPin;
    s.vppLevel = vppLevel;
    s.gndPin = gndPin;
    p.suppliesChanged();
  }
  Programmer p;
  std::shared_ptr<EchoChip> chip;
};

TEST(ChipModel, EventsArriveInChipPinsOnlyForPinsThatMakeContact) {
  Bench b;
  b.p.drivePin(18, 1);  // chip pin 2
  b.p.drivePin(30, 1);  // not the chip's
  b.p.drivePin(24, 0);  // chip pin 8
  EXPECT_EQ(b.chip->heard, (std::vector<int>{2, 8}));
  sim::Seat bent = b.chip->seat();
  bent.bent = {19, 21};  // chip pins 3 and 5
  b.chip->setSeat(bent);
  b.p.drivePin(19, 0);
  EXPECT_EQ(b.chip->heard.size(), 2u) << "a bent pin carries nothing to the chip";
  EXPECT_EQ(b.chip->pinLevel(b.p, 21), -1) << "nor from it";
  EXPECT_EQ(b.chip->input(b.p), 1) << "an input without contact floats high";
}

TEST(ChipModel, AnInputSeesGroundThenSupplyThenDriverThenPull) {
  struct Case {
    const char* what;
    int driven;  // socket pin 19: 1/0/-1
    bool ground, supply, pullUp;
    int level;
  };
  const Case cases[] = {
      {"driven high", 1, false, false, false, 1},  {"driven low", 0, false, false, true, 0},
      {"ground wins", 1, true, true, true, 0},     {"a supply beats the driver", 0, false, true, false, 1},
      {"released: pulled up", -1, false, false, true, 1}, {"released: pulled down", -1, false, false, false, 0},
  };
  for (const Case& c : cases) {
    Bench b;
    b.p.mutableSupplies().pullUp = c.pullUp;
    b.p.drivePin(19, c.driven);
    b.supplies(c.supply ? 19 : 0, 50, 0, 0, c.ground ? 19 : 0);
    EXPECT_EQ(b.p.readPin(21), c.level) << c.what;
  }
}

TEST(ChipModel, ViolationsCarryTheirVirtualTimeAndStrictDropsTheAction) {
  for (bool strict : {false, true}) {
    Bench b;
    b.chip->setStrict(strict);
    b.supplies(24, 50, 0, 0, 20);  // powered: its pins may go high
    b.p.drivePin(22, 0);  // enable low
    b.p.clock().advanceUs(1500);
    b.p.drivePin(18, 1);
    ASSERT_EQ(b.chip->violationLog().entries().size(), 1u);
    EXPECT_EQ(b.chip->violationLog().entries()[0].timeNs, 1'500'000u);
    EXPECT_EQ(b.chip->violations()[0], "1.500000 ms: strobe without enable");
    EXPECT_EQ(b.chip->strobes, strict ? 0 : 1);
    EXPECT_EQ(b.chip->cells[0], strict ? 0xFF : 0x00);
  }
}

TEST(ChipModel, OverRatingsAreRecordedOncePerExcursionAndLoggedWithTheirDuration) {
  Bench b;
  b.supplies(0, 0, 17, 120);  // 12 V on chip pin 1 (13 V rating)
  EXPECT_FALSE(b.chip->overRated());
  b.p.clock().advanceMs(2);
  b.supplies(0, 0, 19, 120);  // on chip pin 3 (7 V)
  b.supplies(0, 0, 19, 140);  // the same excursion
  b.supplies(0, 0, 17, 140);  // chip pin 1 above 13 V; pin 3 is back
  b.supplies(0, 0, 19, 80);   // pin 3 again: a new excursion
  const auto& o = b.chip->overRatings();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].chipPin, 3);
  EXPECT_EQ(o[0].socketPin, 19);
  EXPECT_EQ(o[0].millivolts, 12000);
  EXPECT_EQ(o[0].timeNs, 2'000'000u);
  EXPECT_EQ(o[1].chipPin, 1);
  EXPECT_EQ(o[1].millivolts, 14000);
  EXPECT_EQ(o[2].chipPin, 3);
  EXPECT_EQ(o[2].millivolts, 8000);
  // Each with its end: the first two ended as Vpp moved (at the instant
  // they began), the third is still on.
  ASSERT_TRUE(o[0].endNs.has_value());
  EXPECT_EQ(o[0].durationNs(), 0u);
  ASSERT_TRUE(o[1].endNs.has_value());
  EXPECT_EQ(o[1].durationNs(), 0u);
  EXPECT_FALSE(o[2].endNs.has_value());
  ASSERT_EQ(b.chip->violations().size(), 3u);
  EXPECT_NE(b.chip->violations()[0].find("chip pin 3 (socket pin 19) at 12000 mV"), std::string::npos)
      << b.chip->violations()[0];
  EXPECT_NE(b.chip->violations()[2].find(", still on"), std::string::npos) << b.chip->violations()[2];
  b.p.clock().advanceUs(250);
  b.supplies(0, 0, 0, 0);
  EXPECT_EQ(o[2].durationNs(), 250'000u);
  const std::string last = b.chip->violationLog().entries()[2].text;
  EXPECT_EQ(last, "chip pin 3 (socket pin 19) at 8000 mV, above its absolute maximum of 7000 mV, for 250.000 us");
}

TEST(ChipModel, TheHigherSupplyCountsAndTheSarnRoutesVppThroughItsVccDriver) {
  struct Case {
    const char* what;
    sim::Model model;
    int vccPin, vccLevel, vppPin, vppLevel;
    bool overRated;  // chip pin 3 above 7 V
  };
  const Case cases[] = {
      {"Vcc and a lower Vpp on one pin", sim::Model::Zeph, 19, 80, 19, 0, true},
      {"Vpp through the Sarn's Vcc driver", sim::Model::Sarn, 0x80 | 19, 50, 0, 120, true},
      {"bit 7 means nothing to the Zeph", sim::Model::Zeph, 0x80 | 19, 50, 0, 120, false},
  };
  for (const Case& c : cases) {
    Bench b(c.model);
    b.supplies(c.vccPin, c.vccLevel, c.vppPin, c.vppLevel);
    EXPECT_EQ(b.chip->overRated(), c.overRated) << c.what;
  }
}

TEST(ChipModel, StuckBitsHoldTheirLevelWhateverTheChipIsTold) {
  Bench b;
  b.chip->stickBits(0, 0, 0x81, 1);  // cell 0: bits 7 and 0 stay 1
  b.chip->stickBits(0, 1, 0x80, 0);  // cell 1: bit 7 stays 0
  EXPECT_EQ(b.chip->cells[1], 0x7F);
  b.p.drivePin(22, 1);
  b.p.drivePin(18, 1);  // the strobe clears cell 0
  EXPECT_EQ(b.chip->cells[0], 0x81);
  b.chip->stickBits(0, 2, 0x01, 1);  // beyond the memory: ignored
  b.chip->stickBits(1, 0, 0x01, 1);  // no such memory
  EXPECT_EQ(b.chip->cells[0], 0x81);
}

// A watched protection is seen changed at the event that changed it, even
// where the chip has lost the change again by the time it is asked (a
// lock-down that a power-down clears); untouched, it reads unchanged.
TEST(ChipModel, AWatchedProtectionShowsAChangeTheChipLostAgain) {
  class LockChip : public EchoChip {
    std::optional<Memory> protection() override { return memories()[0]; }
  };
  Programmer p(sim::Model::Zeph);
  auto chip = std::make_shared<LockChip>();
  p.addDevice(chip);
  ASSERT_TRUE(chip->watchProtection());
  p.drivePin(22, 1);
  EXPECT_FALSE(chip->protectionChanged());
  p.drivePin(18, 1);  // the strobe clears cell 0
  chip->cells[0] = 0xFF;
  EXPECT_TRUE(chip->protectionChanged());
  EXPECT_FALSE(std::make_shared<EchoChip>()->watchProtection()) << "no protection to watch";
}

// The texts of the log without their times.
std::vector<std::string> Logged(const sim::ChipModel& chip) {
  std::vector<std::string> t;
  for (const auto& e : chip.violationLog().entries()) t.push_back(e.text);
  return t;
}

// The echo part with a second supply pin (7) and ground pin (1) declared,
// and the helpers of the rules a model applies itself.
class TwoSupplyChip : public EchoChip {
 public:
  TwoSupplyChip() { declareSupplyPins({7}, {1}); }
  bool fed(Programmer& p) { return suppliesFed(p, "program pulse"); }
  bool vccForVerify(Programmer& p) { return withinWindow(p, "Vcc", supplyMillivolts(p, 8), 6250, 6750, "program verify"); }
};

TEST(ChipModel, PoweredThroughAnySupplyPinByItsSupplyNeverByALogicDriver) {
  Bench b;
  EXPECT_EQ(b.chip->supplyChipPins(), (std::vector<int>{8}));
  EXPECT_EQ(b.chip->groundChipPins(), (std::vector<int>{4}));
  EXPECT_FALSE(b.chip->suppliesUp(b.p));
  b.supplies(24, 50, 0, 0, 20);
  EXPECT_TRUE(b.chip->suppliesUp(b.p)) << "the supply switched onto Vcc";
  b.supplies(0, 50, 0, 0, 20);
  EXPECT_FALSE(b.chip->suppliesUp(b.p));
  // A logic driver holding the Vcc pin high is no supply: the chip stays
  // unpowered and the driver is logged as a pin driven into it.
  b.p.drivePin(24, 1);
  EXPECT_FALSE(b.chip->suppliesUp(b.p)) << "the logic driver holding Vcc high";
  EXPECT_FALSE(b.chip->supplySwitched(b.p));
  b.p.clock().advanceUs(4);
  b.p.drivePin(24, 0);
  EXPECT_EQ(Logged(*b.chip),
            (std::vector<std::string>{"socket pin 24 drives chip pin 8 high into the unpowered chip, for 4.000 us"}));
  EXPECT_FALSE(b.chip->suppliesUp(b.p));

  Programmer p(sim::Model::Zeph);
  auto two = std::make_shared<TwoSupplyChip>();
  p.addDevice(two);
  EXPECT_EQ(two->supplyChipPins(), (std::vector<int>{8, 7}));
  sim::Supplies& s = p.mutableSupplies();
  s.vccLevel = 50;
  s.vccPin = 23;  // chip pin 7
  p.suppliesChanged();
  EXPECT_TRUE(two->suppliesUp(p)) << "a declared supply pin";
  EXPECT_TRUE(two->violations().empty());
}

// Each excursion is logged once, with how long it lasted: a pin until it
// is let go or low, every pin and the clock until the chip is powered;
// one still going says so.
TEST(ChipModel, PinsDrivenIntoTheUnpoweredChipAndItsClockAreLoggedOncePerExcursionWithTheirDuration) {
  Bench b;
  b.supplies(0, 0, 17, 130, 20);  // 13 V on chip pin 1 first (a PIC's Vpp-first entry): a supply, no driver
  b.p.drivePin(19, 1);            // chip pin 3
  b.p.clock().advanceUs(3);
  b.p.drivePin(19, 1);            // the same excursion
  b.p.clock().advanceUs(2);
  b.p.drivePin(19, 0);
  b.p.drivePin(19, 1);            // a new one, over at the instant it began
  b.p.drivePin(19, 0);
  b.supplies(24, 50, 17, 130, 20);
  b.p.drivePin(23, 1);  // chip pin 7 on the powered chip
  b.supplies(0, 50, 17, 130, 20);  // Vcc off under it
  b.p.clock().advanceUs(10);
  b.p.drivePin(23, 0);
  b.p.drivePin(23, 1);  // a new excursion
  b.p.drivePin(24, 1);  // the Vcc pin's driver powers nothing
  sim::Supplies& s = b.p.mutableSupplies();
  s.clockPin = 18;  // chip pin 2
  b.p.suppliesChanged();
  const std::string into = " high into the unpowered chip";
  EXPECT_EQ(Logged(*b.chip).back(), "clock on socket pin 18 (chip pin 2) of the unpowered chip, still on");
  b.p.clock().advanceMs(2);
  b.supplies(24, 50, 17, 130, 20);  // powered: what was still on ends
  EXPECT_EQ(Logged(*b.chip), (std::vector<std::string>{
                                 "socket pin 19 drives chip pin 3" + into + ", for 5.000 us",
                                 "socket pin 19 drives chip pin 3" + into + ", for 0.000 us",
                                 "socket pin 23 drives chip pin 7" + into + ", for 10.000 us",
                                 "socket pin 23 drives chip pin 7" + into + ", for 2.000 ms",
                                 "socket pin 24 drives chip pin 8" + into + ", for 2.000 ms",
                                 "clock on socket pin 18 (chip pin 2) of the unpowered chip, for 2.000 ms",
                             }));
  // The chip taken out ends what it holds open.
  b.supplies(0, 50, 17, 130, 20);
  b.p.clock().advanceUs(7);
  b.p.unseat();
  EXPECT_EQ(Logged(*b.chip).back(), "clock on socket pin 18 (chip pin 2) of the unpowered chip, for 7.000 us");
}

TEST(ChipModel, AtRestNoPinDrivenHighWithTheSuppliesOffAndNoClock) {
  Bench b;
  b.supplies(24, 50, 0, 0, 20);
  b.p.drivePin(24, 1);
  b.p.drivePin(19, 1);
  EXPECT_EQ(b.chip->checkAtRest(b.p), 0) << "powered: its pins may stay high";
  b.p.mutableSupplies().clockPin = 17;
  b.p.suppliesChanged();
  EXPECT_EQ(b.chip->checkAtRest(b.p), 1) << "but no clock runs at rest";
  // The supply off and the Vcc pin's driver left high: the chip runs on it.
  b.supplies(0, 50, 0, 0, 20);
  b.p.mutableSupplies().clockPin = 17;
  b.p.suppliesChanged();
  b.chip->clearViolations();
  EXPECT_EQ(b.chip->checkAtRest(b.p), 3);
  EXPECT_EQ(Logged(*b.chip), (std::vector<std::string>{
                                 "at rest: the clock runs on socket pin 17 (chip pin 1)",
                                 "at rest: socket pin 19 drives chip pin 3 high with the supplies off",
                                 "at rest: socket pin 24 drives chip pin 8 high with the supplies off",
                             }));
  b.p.mutableSupplies().clockPin = 0;
  b.p.suppliesChanged();
  b.p.drivePin(19, 0);
  b.p.drivePin(24, -1);
  EXPECT_EQ(b.chip->checkAtRest(b.p), 0) << "low or released";
}

TEST(ChipModel, SupplyPinsFedAndLevelsInsideTheirWindow) {
  Programmer p(sim::Model::Zeph);
  auto chip = std::make_shared<TwoSupplyChip>();
  p.addDevice(chip);
  sim::Supplies& s = p.mutableSupplies();
  s.vccPin = 24;  // chip pin 8; chip pin 7 (AVCC) and ground pin 1 unfed
  s.vccLevel = 65;
  s.gndPin = 20;
  p.suppliesChanged();
  EXPECT_FALSE(chip->fed(p));
  EXPECT_EQ(Logged(*chip), (std::vector<std::string>{"program pulse with supply pin 7 (socket pin 23) unfed",
                                                     "program pulse with ground pin 1 (socket pin 17) not grounded"}));
  EXPECT_TRUE(chip->vccForVerify(p)) << "6.5 V";
  p.mutableSupplies().vccLevel = 50;
  p.suppliesChanged();
  chip->clearViolations();
  EXPECT_FALSE(chip->vccForVerify(p));
  EXPECT_EQ(Logged(*chip), (std::vector<std::string>{"program verify at Vcc 5000 mV (6250 to 6750 mV)"}));
}

TEST(SetupHold, DataStillForTheSetupBeforeTheStrobeAndTheHoldAfterIt) {
  sim::SetupHold data("data", 2000, 1000);
  EXPECT_FALSE(data.edge(500)) << "an edge with no change before it";
  EXPECT_FALSE(data.changed(1500)) << "exactly the hold after the edge";
  EXPECT_FALSE(data.edge(3500)) << "exactly the setup before it";
  const auto hold = data.changed(4499);
  ASSERT_TRUE(hold);
  EXPECT_EQ(*hold, "data changed 0.999 us after the strobe (hold at least 1.000 us)");
  const auto setup = data.edge(6498);
  ASSERT_TRUE(setup);
  EXPECT_EQ(*setup, "data set 1.999 us before the strobe (setup at least 2.000 us)");
}

}  // namespace chip_model
}  // namespace
