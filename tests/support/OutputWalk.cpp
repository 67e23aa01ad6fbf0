// The model-outputs walk (support/OutputWalk.h).
#include "support/OutputWalk.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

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

}  // namespace

std::string WalkModelOutputs(Programmer& p, ChipModel& chip, uint32_t seed, int steps) {
  return OutputWalk(p, chip, seed).run(steps);
}

}  // namespace testsupport
