#pragma once
// Pin-level models of small 74-, 40- and 45-series logic chips for the
// simulated socket, written from the public datasheet truth tables and
// pinouts (the HC parts for the 74 series: 2 V to 6 V; the B-series CMOS
// parts for the 40 series: 3 V to 18 V).
//
// A chip sits at the lower end of the 40-pin socket with its ground pin
// (chip pin n/2) on socket pin 20: a 14-pin part fills socket pins 14..27,
// a 16-pin part 13..28, a 20-pin part 11..30, a 24-pin part 9..32. Its
// outputs work only while its Vcc pin gets a supply level inside its range
// and the ground driver holds its ground pin; otherwise it drives nothing.
// Its inputs read what the programmer puts on the pin (supply or ground
// driver, the image's pin driver, else the pull). The programmer's pin
// drivers are weak: where the chip drives an output, the socket pin reads
// the chip's level whatever the programmer drives there.
//
// Knobs for the tests: a stuck output (one chip pin held at a level while
// powered), a dead chip (never drives anything) and a chip seated turned by
// 180 degrees (its supply then lands on the wrong pins, so it stays dark).
// Ratings: 7 V on every pin of the HC parts, 20 V on the 4000B parts.
//
// Sequential parts react to rising clock edges as the pins change one by
// one; a vector that changes the data input and the clock together is a
// race here as it is on a real chip.
//
// Plain C++, no Qt. Seat a chip with Programmer::addDevice.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

class LogicChip : public ChipModel {
 public:
  static constexpr int kMaxChipPins = 24;

  LogicChip(std::string name, int pinCount, int minMillivolts, int maxMillivolts);

  int pinCount() const { return pinCount_; }
  int gndChipPin() const { return pinCount_ / 2; }
  int vccChipPin() const { return pinCount_; }

  // Socket pin of the chip's supply and of its ground when seated the right way.
  int vccSocketPin() const { return 20 + pinCount_ / 2; }

  // Knobs.
  void setStuckOutput(int chipPin, int level) { stuckPin_ = chipPin, stuckLevel_ = level; }
  void setDead(bool dead) { dead_ = dead; }
  void setReversed(bool reversed);
  bool reversed() const { return socketPin(1) != DipAtBottom(pinCount_).socketPin(1); }

  // True while the chip has its supply and its ground.
  bool powered(const Programmer& p) const;
  // Level the chip drives on a chip pin now (1/0), -1 when it does not drive it.
  int outputLevel(int chipPin) const;

 protected:
  // Level of a chip pin as the chip's input sees it (1/0).
  int in(Programmer& p, int chipPin) const;
  // Computes the outputs from the inputs (and the state of sequential
  // parts): out[k] = 1/0 for chip pin k, -1 where the chip does not drive.
  // `poweredUp` is true on the first evaluation after power came.
  using Outputs = std::array<int8_t, kMaxChipPins + 1>;
  virtual void evaluate(Programmer& p, Outputs& out, bool poweredUp) = 0;

 private:
  void onPin(Programmer& p, int chipPin, int level) override { update(p); }
  void onSupplies(Programmer& p) override { update(p); }
  int output(Programmer& p, int chipPin) override { return outputLevel(chipPin); }
  int ratingMillivolts(int chipPin) const override { return maxMv_ > 7000 ? 20000 : 7000; }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  void update(Programmer& p);

  int pinCount_;
  int minMv_, maxMv_;
  bool dead_ = false;
  int stuckPin_ = 0;
  int stuckLevel_ = 0;
  bool wasPowered_ = false;
  Outputs out_{};
};

// Makes the model of a type by its number ("7400", "74157", "4011", "4013"
// ...); nullptr for a type the simulator does not know.
std::shared_ptr<LogicChip> MakeLogicChip(std::string_view type);
// The types MakeLogicChip knows.
std::vector<std::string> LogicChipTypes();

}  // namespace sim
