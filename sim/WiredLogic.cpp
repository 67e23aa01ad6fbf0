// Devices wired to the truth-table scanner's pins.
#include "sim/WiredLogic.h"

#include <vector>

#include "sim/LogicChips.h"
#include "sim/Programmer.h"
#include "sim/Seat.h"

namespace sim {

namespace {

// Chip pins 1..24 the inputs, 25 ground, 26..33 the outputs (bit 7 first),
// 34 the supply.
constexpr int kGndChipPin = 25, kVccChipPin = 34, kFirstOutputChipPin = 26;

Seat WiredSeat() {
  std::vector<int> socket(35, 0);
  for (int n = 1; n <= 24; ++n) socket[size_t(n)] = n;
  socket[kGndChipPin] = 25;
  for (int k = 0; k < 8; ++k) socket[size_t(kFirstOutputChipPin + k)] = 32 + k;
  socket[kVccChipPin] = 40;
  return AdapterSeat(socket, kGndChipPin, kVccChipPin);
}

}  // namespace

WiredLogic::WiredLogic(Function f, int minMillivolts, int maxMillivolts)
    : ChipModel("wired logic", WiredSeat()), f_(std::move(f)), minMv_(minMillivolts), maxMv_(maxMillivolts) {
  // Combinational HC logic: its eight outputs drive while it is powered,
  // nothing runs, its supply is rated 7 V.
  watchOutputs();
  neverRuns("combinational logic holds no program");
  rateSupply({kVccChipPin}, 7000);
}

void WiredLogic::enabledOutputs(Programmer&, PinSet& out) {
  if (!powered_) return;
  for (int k = 0; k < 8; ++k) out.set(size_t(kFirstOutputChipPin + k));
}

void WiredLogic::onPin(Programmer& p, int chipPin, int) {
  if (chipPin < 1 || chipPin > 24) return;
  const uint32_t bit = 1u << (chipPin - 1);
  const uint32_t in = high(p, chipPin) ? (inputs_ | bit) : (inputs_ & ~bit);
  if (in != inputs_) inputs_ = in, stale_ = true;
}

void WiredLogic::onSupplies(Programmer& p) {
  const int v = supplyMillivolts(p, kVccChipPin);
  powered_ = grounded(p, kGndChipPin) && v >= minMv_ && v <= maxMv_;
  inputs_ = 0;
  for (int n = 1; n <= 24; ++n)
    if (high(p, n)) inputs_ |= 1u << (n - 1);
  stale_ = true;
}

int WiredLogic::output(Programmer& p, int chipPin) {
  if (!powered_ || chipPin < kFirstOutputChipPin || chipPin >= kFirstOutputChipPin + 8) return -1;
  if (stale_) {
    out_ = f_(inputs_);
    stale_ = false;
    ++evaluations_;
  }
  return out_ >> (7 - (chipPin - kFirstOutputChipPin)) & 1;
}

std::shared_ptr<LogicChip> WireLogicChip(std::string_view type, const std::map<int, int>& wiring) {
  std::shared_ptr<LogicChip> chip = MakeLogicChip(type);
  if (!chip) return nullptr;
  std::vector<int> socket(size_t(chip->pinCount()) + 1, 0);
  for (const auto& [chipPin, socketPin] : wiring)
    if (chipPin >= 1 && chipPin <= chip->pinCount()) socket[size_t(chipPin)] = socketPin;
  chip->setSeat(AdapterSeat(socket, chip->gndChipPin(), chip->vccChipPin()));
  return chip;
}

}  // namespace sim
