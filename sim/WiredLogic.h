#pragma once
// A combinational device wired to the truth-table scanner's pins: inputs
// on socket pins 1..24 (input n on pin n), outputs on pins 32..39 (output
// bit 7 on pin 32 .. bit 0 on pin 39), ground on pin 25 and supply on pin
// 40. It drives its outputs only while the supply on pin 40 lies within
// [minMillivolts, maxMillivolts] and the ground driver holds pin 25.
//
// WireLogicChip puts a pin-level logic chip model (sim/LogicChips.h) on
// those wires instead: its chip pins go to the socket pins given.
// Plain C++, no Qt.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "sim/ChipModel.h"

namespace sim {

class LogicChip;

class WiredLogic : public ChipModel {
 public:
  // f(inputs) -> outputs; bit n-1 of inputs is the level of pin n.
  using Function = std::function<uint8_t(uint32_t inputs)>;
  WiredLogic(Function f, int minMillivolts = 2000, int maxMillivolts = 6000);

  // Evaluations of the function so far.
  uint64_t evaluations() const { return evaluations_; }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  Function f_;
  int minMv_, maxMv_;
  bool powered_ = false;
  uint32_t inputs_ = 0;  // the levels on pins 1..24
  bool stale_ = true;    // out_ is not yet the function of inputs_
  uint8_t out_ = 0;
  uint64_t evaluations_ = 0;
};

// A logic chip model of `type` ("74157") with chip pin k wired to socket pin
// wiring[k] (the map must name the chip's ground, to pin 25, and its
// supply, to pin 40). nullptr for an unknown type.
std::shared_ptr<LogicChip> WireLogicChip(std::string_view type, const std::map<int, int>& wiring);

}  // namespace sim
