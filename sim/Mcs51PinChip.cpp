// The shared pins of the 40-pin 8051 models (see Mcs51PinChip.h).
#include "sim/Mcs51PinChip.h"

#include <algorithm>

#include "sim/At89c5xChip.h"
#include "sim/ModelText.h"

namespace sim {

Mcs51PinChip::Mcs51PinChip(std::string name, bool onAdapter, int vccAbsMaxMv)
    : Mcs51Model(std::move(name), At89c5xPackage(onAdapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40),
                 vccAbsMaxMv) {}

int Mcs51PinChip::address(std::span<const int> high) const {
  int a = 0;
  for (int i = 0; i < 8; ++i) a |= in_[size_t(1 + i)] << i;
  for (size_t i = 0; i < high.size(); ++i)
    if (high[i] != 0) a |= in_[size_t(high[i])] << (8 + i);
  return a;
}

uint8_t Mcs51PinChip::data() const {
  int d = 0;
  for (int i = 0; i < 8; ++i) d |= in_[size_t(pin51::kData[size_t(i)])] << i;
  return uint8_t(d);
}

void Mcs51PinChip::update(Programmer& p, int chipPin) {
  was_ = in_;
  // A pin's level follows its driver, the supplies and the pull: a pin event
  // moves only the pins on its socket pin (this runs for every pin event).
  if (chipPin != 0 && inOf_ == &p && inSeen_ == p.supplyGeneration()) {
    if (!sharesSocketPin(chipPin)) {
      if (chipPin <= 40) in_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
    } else {
      const int socket = socketPin(chipPin);
      for (int pin = 1; pin <= 40; ++pin)
        if (pin == chipPin || (socket != 0 && socketPin(pin) == socket)) in_[size_t(pin)] = high(p, pin) ? 1 : 0;
    }
  } else {
    for (int pin = 1; pin <= 40; ++pin) in_[size_t(pin)] = high(p, pin) ? 1 : 0;
    inOf_ = &p;
    inSeen_ = p.supplyGeneration();
  }
  changed(p);
  was_ = in_;
}

void Mcs51PinChip::onPin(Programmer& p, int chipPin, int) { update(p, chipPin); }

void Mcs51PinChip::checkSupplyPins(Programmer& p) {
  const Supplies& s = p.supplies();
  const auto check = [&](const char* supply, int raw, int level, int& seen) {
    // Bit 7 is the Sarn's routing, not a pin; a supply at 0 V puts nothing there.
    const int pin = level > 0 ? raw & 0x7F : 0;
    if (pin == seen) return;
    seen = 0;
    if (pin == 0 || chipPinAt(pin) != 0) return;
    seen = pin;
    violation(p, Fmt("%s switched onto socket pin %d, which reaches no pin of the chip", supply, pin));
  };
  check("Vcc", s.vccPin, s.vccLevel, vccPinSeen_);
  check("Vpp", s.vppPin, s.vppLevel, vppPinSeen_);
}

void Mcs51PinChip::onSupplies(Programmer& p) {
  checkSupplyPins(p);
  vccMv_ = grounded(p, pin51::kGnd) ? supplyMillivolts(p, pin51::kVcc) : 0;
  const int vpp = supplyOn(p, pin51::kEa).vppMv;
  // A high voltage on EA/Vpp before Vcc (a logic-level Vpp is only a level).
  if (vpp >= 6000 && eaVppMv_ < 6000 && vccMv_ < 2700) violation(p, Fmt("%d mV on EA/Vpp while Vcc is off", vpp));
  eaVppMv_ = vpp;
  update(p);
}

void Mcs51PinChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (readOut(p))
    for (int c : pin51::kData) out.set(size_t(c));
  Mcs51RunOutputs(runLevels(p), out);
}

// output() gives a level on the data pins alone, all of them or none:
// the byte readOut() drives.
void Mcs51PinChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (!readOut(p)) return;
  for (int c : pin51::kData)
    if (held.test(size_t(c))) out.set(size_t(c));
}

int Mcs51PinChip::output(Programmer& p, int chipPin) {
  const auto it = std::find(pin51::kData.begin(), pin51::kData.end(), chipPin);
  if (it == pin51::kData.end()) return -1;
  const std::optional<uint8_t> byte = readOut(p);
  if (!byte) return -1;
  return (*byte >> int(it - pin51::kData.begin())) & 1;
}

}  // namespace sim
