// Package, pins and power of the byte-wide memory models.
#include "sim/ByteWideChip.h"

namespace sim {

ByteWideChip::ByteWideChip(std::string name, int pinCount, int firstSocketPin, uint32_t size,
                           std::vector<int> addressPins, std::array<int, 8> dataPins, int gndPin, int vccPin)
    : ChipModel(std::move(name), Dip(pinCount, firstSocketPin).supplyPins(gndPin, vccPin)),
      addressPins_(std::move(addressPins)),
      dataPins_(dataPins),
      gnd_(gndPin),
      vcc_(vccPin),
      rules_(log()),
      pinCount_(pinCount),
      first_(firstSocketPin),
      array_(size, 0xFF),
      lastLevel_(size_t(pinCount) + 1, -1),
      busPin_(size_t(pinCount) + 1, 0),
      dataBit_(size_t(pinCount) + 1, -1) {
  for (int c : addressPins_)
    if (c >= 1 && c <= pinCount) busPin_[size_t(c)] = 1;
  for (size_t bit = 0; bit < dataPins_.size(); ++bit)
    if (const int c = dataPins_[bit]; c >= 1 && c <= pinCount) {
      busPin_[size_t(c)] = 1;
      dataBit_[size_t(c)] = int8_t(bit);
    }
  // The data pins are its only outputs, driven while CE# and OE# are low
  // with Vcc on (outputsOn() says what else a part asks).
  watchOutputs();
  neverRuns("a memory: no program of its own, its data outputs follow CE#/OE#");
}

std::vector<ChipModel::Memory> ByteWideChip::memories() {
  return {{"array", size(), 8, [this](uint32_t a) { return uint32_t(array_[a]); },
           [this](uint32_t a, uint32_t v) {
             array_[a] = uint8_t(v);
             invalidate();
           }}};
}

bool ByteWideChip::powered(const Programmer& p) const {
  if (poweredOf_ != &p || poweredSeen_ != p.supplyGeneration()) {
    const int v = supplyMillivolts(p, vcc_);
    poweredNow_ = grounded(p, gnd_) && v >= vccMinMv_ && v <= vccMaxMv_;
    poweredOf_ = &p;
    poweredSeen_ = p.supplyGeneration();
  }
  return poweredNow_;
}

uint32_t ByteWideChip::address(const Programmer& p) const {
  uint32_t a = 0;
  for (size_t i = 0; i < addressPins_.size(); ++i)
    if (high(p, addressPins_[i])) a |= 1u << i;
  return a % uint32_t(array_.size());
}

uint8_t ByteWideChip::dataIn(const Programmer& p) const {
  uint8_t v = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (high(p, dataPins_[size_t(bit)])) v |= uint8_t(1u << bit);
  return v;
}

void ByteWideChip::onPin(Programmer& p, int chipPin, int) {
  cached_ = false;
  if (!busPin_[size_t(chipPin)]) outputsOn_ = -1;
  // powered() is asked again after a pin event on the Vcc pin.
  if (socketPin(chipPin) == socketPin(vcc_)) poweredOf_ = nullptr;
  const bool level = high(p, chipPin);
  if (lastLevel_[size_t(chipPin)] != int8_t(level)) {
    lastLevel_[size_t(chipPin)] = int8_t(level);
    if (powered(p)) edge(p, chipPin, level);
  }
}

void ByteWideChip::onSupplies(Programmer& p) {
  cached_ = false;
  outputsOn_ = -1;
  poweredOf_ = nullptr;
  const bool on = powered(p);
  if (on != wasPowered_) {
    wasPowered_ = on;
    if (!on && rules_.busy()) rules_.powerLostWhileBusy(p.clock().nowNs());
    powerChanged(p, on);
  }
  // A supply switched onto a control pin is an edge too (Vpp onto OE#/Vpp).
  for (int c = 1; c <= pinCount_; ++c) {
    const bool level = high(p, c);
    if (lastLevel_[size_t(c)] != int8_t(level)) {
      lastLevel_[size_t(c)] = int8_t(level);
      if (on) edge(p, c, level);
    }
  }
  suppliesMoved(p);
}

int ByteWideChip::output(Programmer& p, int chipPin) {
  // Asked for every pin something holds at every event: the data bit of
  // each chip pin found once, as the chip was made.
  const int bit = chipPin >= 1 && size_t(chipPin) < dataBit_.size() ? dataBit_[size_t(chipPin)] : -1;
  if (bit < 0) return -1;
  if (!cached_) {
    cachedByte_ = outputsOnNow(p) ? dataOut(p) : -1;
    cached_ = true;
  }
  return cachedByte_ >= 0 ? (cachedByte_ >> bit) & 1 : -1;
}

// output() gives a level on the data pins alone.
void ByteWideChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : dataPins_)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

bool ByteWideChip::outputsOnNow(Programmer& p) {
  if (outputsOn_ < 0) outputsOn_ = powered(p) && outputsOn(p) ? 1 : 0;
  return outputsOn_ == 1;
}

void ByteWideChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (!outputsOnNow(p)) return;
  for (int c : dataPins_) out.set(size_t(c));
}

}  // namespace sim
