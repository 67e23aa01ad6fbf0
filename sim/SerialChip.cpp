// The serial memory models' shared part.
#include "sim/SerialChip.h"

#include <cstdio>

namespace sim {

Seat SerialDip8(int gndChipPin, int vccChipPin) {
  Seat seat = Dip(8, 17);
  seat.supplyPins(gndChipPin, vccChipPin);
  return seat;
}

SerialChip::SerialChip(std::string name, Seat seat, int gndChipPin, int vccChipPin, SupplyWindow supply)
    : ChipModel(std::move(name), std::move(seat)), gnd_(gndChipPin), vcc_(vccChipPin), supply_(supply),
      rules_(log()) {
  rateSupply({vccChipPin}, supply.ratingMv);
  const size_t pins = size_t(this->seat().chipPins()) + 1;
  last_.assign(pins, 1);
  out_.assign(pins, -1);
  signals_.assign(pins, {});
  outputs_.assign(pins, false);
  // The data-out pin (SO, DO, SDA) is driven only while the part shifts a
  // read out, shows its ready state or acknowledges (SDA pulled low, a one
  // released): each model keeps it with setOutput().
  watchOutputs();
  // Its outputs are out_ while powered (setOutput, onSupplies).
  outputsFollowState();
  neverRuns("a memory: no program of its own, its data-out follows the bus");
}

void SerialChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (powered_) out = out | driving_;
}

void SerialChip::nameSignal(int chipPin, std::string signal, bool output) {
  if (chipPin <= 0 || chipPin >= int(signals_.size())) return;
  signals_[size_t(chipPin)] = std::move(signal);
  outputs_[size_t(chipPin)] = output;
}

void SerialChip::trace(Programmer& p, int chipPin, int value) {
  if (chipPin <= 0 || chipPin >= int(signals_.size()) || signals_[size_t(chipPin)].empty()) return;
  if (!p.trace().enabled()) return;
  p.trace().record(p.clock().nowNs(), signals_[size_t(chipPin)], 1, value < 0 ? 1 : value);
}

void SerialChip::setOutput(Programmer& p, int chipPin, int value) {
  if (chipPin <= 0 || chipPin >= int(out_.size()) || out_[size_t(chipPin)] == value) return;
  out_[size_t(chipPin)] = int8_t(value);
  outputsMoved();
  if (value >= 0) {
    driving_.set(size_t(chipPin));
  } else {
    driving_.reset(size_t(chipPin));
  }
  trace(p, chipPin, value);
}

int SerialChip::output(Programmer& p, int chipPin) {
  if (!powered_) return -1;
  return outputOf(chipPin);
}

// output() gives a level on the pins the chip keeps an output on alone.
void SerialChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (powered_) out = out | (held & driving_);
}

int SerialChip::ratingMillivolts(int chipPin) const { return 7000; }

void SerialChip::beginWrite(Programmer& p, uint64_t ns, const std::string& what) {
  ++writeCycles_;
  if (neverFinishes()) {
    rules_.beginBusyForever(p.clock().nowNs(), what);
  } else {
    rules_.beginBusy(p.clock().nowNs(), ns, what);
  }
}

void SerialChip::refuseWhileBusy(Programmer& p, const std::string& what) {
  ++ignoredWhileBusy_;
  rules_.writeWhileBusy(p.clock().nowNs(), what);
}

void SerialChip::advance(Programmer& p) {
  if (rules_.due(p.clock().nowNs())) {
    rules_.endBusy();
    finishWrite(p);
  }
}

bool SerialChip::supplyInWindow(Programmer& p) {
  const int mv = supplyMillivolts(p, vcc_);
  if (mv <= 0 || !grounded(p, gnd_)) {
    loggedMv_ = -1;
    return false;
  }
  if (mv >= supply_.minMv && mv <= supply_.maxMv) {
    loggedMv_ = -1;
    return true;
  }
  if (loggedMv_ != mv) {
    loggedMv_ = mv;
    char text[120];
    std::snprintf(text, sizeof text, "Vcc at %d mV, outside the part's %d to %d mV", mv, supply_.minMv, supply_.maxMv);
    violation(p, text);
  }
  return !strict();
}

void SerialChip::sense(Programmer& p) {
  for (int c = 1; c < int(last_.size()); ++c) {
    if (c == gnd_ || c == vcc_) continue;
    const int v = high(p, c) ? 1 : 0;
    if (v == last_[size_t(c)]) continue;
    last_[size_t(c)] = int8_t(v);
    if (p.trace().enabled() && !outputs_[size_t(c)]) trace(p, c, v);
    if (powered_) edge(p, c, v);
  }
}

void SerialChip::onPin(Programmer& p, int chipPin, int level) {
  if (chipPin == gnd_ || chipPin == vcc_) {
    onSupplies(p);
    return;
  }
  // Only the driven pin changes; a pin no supply or ground driver holds
  // reads what the pin driver puts on it.
  if (chipPin <= 0 || chipPin >= int(last_.size())) return;
  const int s = socketPin(chipPin);
  const Supplies& sp = p.supplies();
  const bool plain = level >= 0 && s != (sp.vccPin & 0x7F) && s != (sp.vppPin & 0x7F) && s != sp.vpp2Pin &&
                     s != sp.gndPin && s != sp.gndPin2;
  const int v = plain ? level : [&]() __attribute__((noinline)) { return high(p, chipPin) ? 1 : 0; }();
  if (v == last_[size_t(chipPin)]) return;
  last_[size_t(chipPin)] = int8_t(v);
  // (trace() records nothing while the trace is off: the bit vector is not
  // read then.)
  if (p.trace().enabled() && !outputs_[size_t(chipPin)]) trace(p, chipPin, v);
  if (powered_) edge(p, chipPin, v);
}

void SerialChip::onSupplies(Programmer& p) {
  const bool now = supplyInWindow(p);
  if (now != powered_) {
    outputsMoved();
    if (!now) {
      if (rules_.busy()) rules_.powerLostWhileBusy(p.clock().nowNs());
      powered_ = false;
      for (auto& o : out_) o = -1;
      driving_ = PinSet();
      powerDown(p);
    } else {
      // Inputs as they are at power-up (no edges for the levels found).
      for (int c = 1; c < int(last_.size()); ++c) {
        last_[size_t(c)] = int8_t(high(p, c) ? 1 : 0);
        trace(p, c, outputs_[size_t(c)] ? out_[size_t(c)] : last_[size_t(c)]);  // every signal from here on
      }
      powered_ = true;
      powerUp(p);
    }
  }
  sense(p);
}

}  // namespace sim
