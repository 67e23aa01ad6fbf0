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

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "sim/SpiMemory.h"

namespace {

using sim::ChipModel;
using sim::Programmer;

// The first pin a walk found given a level beyond the declared outputs (or
// a look at the levels that changed the chip), "" when none.
class OutputWalk {
 public:
  OutputWalk(Programmer& p, ChipModel& chip, uint32_t seed) : p_(p), chip_(chip), rng_(seed) {
    const sim::Seat& seat = chip.seat();
    for (int c = 1; c <= seat.chipPins(); ++c) {
      if (!chip.contacts(c) || IsIn(chip.supplyChipPins(), c) || IsIn(chip.groundChipPins(), c)) continue;
      walked_.push_back(c);
    }
  }

  std::string run(int steps) {
    sim::Supplies& s = p_.mutableSupplies();
    const sim::Seat& seat = chip_.seat();
    // Unpowered first, with the inputs set at random.
    for (int i = 0; i < steps / 16 && finding_.empty(); ++i) step();
    s.gndPin = seat.gnd;
    s.vccPin = seat.vcc;
    s.vccLevel = 50;
    p_.suppliesChanged();
    // The supply and ground pins beside the seat's, by their drivers.
    for (int c : chip_.supplyChipPins())
      if (chip_.contacts(c) && chip_.socketPin(c) != seat.vcc) p_.drivePin(chip_.socketPin(c), 1);
    for (int c : chip_.groundChipPins())
      if (chip_.contacts(c) && chip_.socketPin(c) != seat.gnd) p_.drivePin(chip_.socketPin(c), 0);
    check("Vcc on");
    // A small part's walk is cheap and its states lie in fewer pins' reach
    // of one another: it walks further.
    const int walk = steps * 24 / std::max<int>(24, int(walked_.size())) * 24 / std::max<int>(6, int(walked_.size()));
    for (int i = 0; i < walk && finding_.empty(); ++i) step();
    return finding_;
  }

 private:
  static bool IsIn(const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); }
  int pick() { return walked_[std::uniform_int_distribution<size_t>(0, walked_.size() - 1)(rng_)]; }
  int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  void drive(int c, int level) {
    p_.drivePin(chip_.socketPin(c), level);
    p_.clock().advanceNs(uint64_t(100 + chance(2000)));
  }

  void step() {
    if (walked_.empty()) return;
    const int what = chance(100);
    if (what < 55) {
      // One input set, now and then let go of.
      const int c = pick();
      drive(c, chance(10) == 0 ? -1 : chance(2));
      check("a pin set");
    } else if (what < 90) {
      burst();
    } else if (what < 94) {
      // Vpp onto one of the pins, or off again.
      sim::Supplies& s = p_.mutableSupplies();
      s.vppPin = chance(2) ? chip_.socketPin(pick()) : 0;
      s.vppLevel = 120 + chance(20);
      p_.suppliesChanged();
      check("Vpp moved");
    } else if (what < 98) {
      // The clock onto one of the pins, or off.
      p_.mutableSupplies().clockPin = chance(2) ? chip_.socketPin(pick()) : 0;
      p_.suppliesChanged();
      check("the clock moved");
    } else {
      // A self-timed write or erase may end.
      p_.clock().advanceNs(uint64_t(1 + chance(50)) * 1000000);
      check("time passed");
    }
  }

  // A byte or a command clocked in on a clock pin and a data pin (often
  // neighbours, as a serial bus's are): a START first now and then (the
  // data falling while the clock is high), a command byte of the common
  // buses or a random one, then random bits; the data set while the clock
  // is low, each bit looked at while the clock is high.
  void burst() {
    const int clock = pick();
    int data = pick();
    if (chance(2) == 0) {
      const int next = clock + (chance(2) ? 1 : -1);
      if (std::find(walked_.begin(), walked_.end(), next) != walked_.end()) data = next;
    }
    if (clock == data) return;
    if (chance(2) == 0) {
      drive(clock, 0);
      drive(data, 1);
      drive(clock, 1);
      drive(data, 0);
      check("a START");
      drive(clock, 0);
    }
    // Read, status, identification; the I2C device address (read or
    // write); a Microwire start bit with the read opcode.
    static constexpr uint8_t kCommands[] = {0x03, 0x05, 0x9F, 0x0B, 0x90, 0xAB, 0xA0, 0xA1, 0x06};
    const int first = chance(3) ? int(kCommands[chance(int(sizeof kCommands))]) : chance(256);
    const int bits = 8 + chance(25);
    for (int b = 0; b < bits && finding_.empty(); ++b) {
      drive(data, b < 8 ? (first >> (7 - b)) & 1 : chance(2));
      drive(clock, 1);
      check("a clocked bit");
      drive(clock, 0);
    }
  }

  void check(const char* after) {
    if (!finding_.empty()) return;
    const ChipModel::PinSet declared = chip_.declaredOutputs(p_);
    const size_t logged = chip_.violations().size();
    ChipModel::PinSet walked, levelled;
    for (int c : walked_) {
      walked.set(size_t(c));
      if (chip_.levelOn(p_, c) >= 0) levelled.set(size_t(c));
    }
    if (!(chip_.levelledAmong(p_, walked) == levelled)) {
      finding_ = std::string("the contention rules' pins with a level differ from output()'s after ") + after;
      return;
    }
    for (int c : walked_) {
      const int level = chip_.levelOn(p_, c);
      if ((level >= 0 && chip_.levelOn(p_, c) != level) || chip_.violations().size() != logged) {
        finding_ = "asking for chip pin " + std::to_string(c) + "'s level changed the chip (after " + after + ")";
        return;
      }
      if (level < 0 || declared.test(size_t(c))) continue;
      finding_ = "chip pin " + std::to_string(c) + " given level " + std::to_string(level) + " after " + after +
                 ", not among the outputs it declares";
      if (const char* why = chip_.drivesNoPinWhy()) finding_ += std::string(" (it says it drives none: ") + why + ")";
      return;
    }
  }

  Programmer& p_;
  ChipModel& chip_;
  std::mt19937 rng_;
  std::vector<int> walked_;
  std::string finding_;
};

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
        const std::string finding = OutputWalk(p, *chip, SeedOf(entry->part)).run(kSteps);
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
  const std::string finding = OutputWalk(p, *chip, 1).run(kSteps);
  EXPECT_NE(finding.find("chip pin 2 given level"), std::string::npos) << finding;
  EXPECT_NE(finding.find("it says it drives none"), std::string::npos) << finding;
}

}  // namespace
