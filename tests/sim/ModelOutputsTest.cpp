// Every catalogued model declares every pin it drives, at every instant:
// a walk by its socket pins alone puts it through its states — unpowered,
// powered with its inputs set and reset at random, bytes and commands
// clocked in on pairs of pins (a read, a verify, a program command; a
// START and an acknowledge of a serial bus), Vpp and the clock on its pins
// — and after each step the pins it gives a level on (output()) must be
// among the outputs it declares (enabledOutputs), and asking for them must
// change nothing in the chip. The contention rule counts a level given as
// an enabled output whatever the declaration says; this is the
// catalogue's own check that the two answers agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "sim/SpiMemory.h"
#include "support/OutputWalk.h"

namespace {

using sim::ChipModel;
using sim::Programmer;

constexpr int kSteps = 1500;

uint32_t SeedOf(const std::string& part) { return uint32_t(std::hash<std::string>{}(part)); }

TEST(ModelOutputs, EveryCataloguedModelDeclaresEveryPinItGivesALevelOn) {
  std::vector<std::string> found;
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    for (const bool adapter : {false, true}) {
      if (adapter && !entry->adapter) continue;
      for (sim::Model m : {entry->programmer, sim::Model::Drux, sim::Model::Pelt}) {
        Programmer p(m);
        p.trace().setEnabled(false);
        const sim::SeatedChip chip = sim::ChipCatalog::seat(p, entry->part, {.adapter = adapter, .strict = false});
        if (!chip) continue;
        const std::string finding = testsupport::WalkModelOutputs(p, *chip, SeedOf(entry->part), kSteps);
        if (!finding.empty()) found.push_back(entry->part + (adapter ? " on its adapter" : "") + ": " + finding);
        break;
      }
    }
  }
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << found.size() << " models drive pins they do not declare:" << list;
}

// The check itself: a serial memory that says it drives no pin, while it
// shifts its status and its bytes out on SO, is found by the walk.
class SilentSpiMemory : public sim::SpiMemory {
 public:
  SilentSpiMemory() : SpiMemory(sim::SpiPartNamed("AT25256")) { drivesNoPin("claims its SO is never driven"); }

 private:
  void enabledOutputs(Programmer&, PinSet&) override {}
};

// The contention rule takes every pin a model gives a level on as an
// enabled output, whatever the model declares: the same memory, its status
// shifted out on SO while the programmer's driver holds SO, fights it.
TEST(ModelOutputs, ALevelGivenIsAnEnabledOutputToTheContentionRule) {
  Programmer p(sim::Model::Drux);
  p.trace().setEnabled(false);
  auto chip = std::make_shared<SilentSpiMemory>();
  p.addDevice(chip);
  using M = sim::SpiPins;
  const auto drive = [&](int chipPin, int level) {
    p.drivePin(chip->socketPin(chipPin), level);
    p.clock().advanceNs(500);
  };
  for (auto [pin, level] : {std::pair{M::kCs, 1}, {M::kSck, 0}, {M::kHold, 1}, {M::kWp, 1}, {M::kSo, 0}})
    drive(pin, level);
  sim::Supplies& s = p.mutableSupplies();
  s.gndPin = chip->socketPin(M::kGnd);
  s.vccPin = chip->socketPin(M::kVcc);
  s.vccLevel = 50;
  p.suppliesChanged();
  p.clock().advanceNs(1000000);
  drive(M::kCs, 0);
  for (int bit = 7; bit >= 0; --bit) {  // RDSR
    drive(M::kSi, (0x05 >> bit) & 1);
    drive(M::kSck, 1);
    drive(M::kSck, 0);
  }
  drive(M::kCs, 1);
  const std::vector<std::string> fights = p.contentions();
  ASSERT_EQ(fights.size(), 1u) << ::testing::PrintToString(fights);
  EXPECT_NE(fights[0].find("chip pin 2 by its driver against the chip's enabled output"), std::string::npos)
      << fights[0];
}

TEST(ModelOutputs, ASerialMemoryThatSaysItDrivesNoPinIsFound) {
  Programmer p(sim::Model::Drux);
  p.trace().setEnabled(false);
  auto chip = std::make_shared<SilentSpiMemory>();
  p.addDevice(chip);
  const std::string finding = testsupport::WalkModelOutputs(p, *chip, 1, kSteps);
  EXPECT_NE(finding.find("chip pin 2 given level"), std::string::npos) << finding;
  EXPECT_NE(finding.find("it says it drives none"), std::string::npos) << finding;
}

}  // namespace
