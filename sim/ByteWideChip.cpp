// Package, pins and ratings of the byte-wide memory models.
#include "sim/ByteWideChip.h"

#include "sim/EpromIdChip.h"

namespace sim {

int SocketPinOfChipPin(int pinCount, int firstSocketPin, int chipPin) {
  const int half = pinCount / 2;
  if (chipPin < 1 || chipPin > pinCount) return 0;
  if (chipPin <= half) return firstSocketPin + chipPin - 1;
  const int j = chipPin - half;  // 1 = bottom of the right column
  return 41 - (firstSocketPin + half - j);
}

ByteWideChip::ByteWideChip(std::string name, int pinCount, int firstSocketPin, uint32_t size,
                           std::vector<int> addressPins, std::array<int, 8> dataPins, int gndPin, int vccPin)
    : addressPins_(std::move(addressPins)),
      dataPins_(dataPins),
      gnd_(gndPin),
      vcc_(vccPin),
      name_(std::move(name)),
      pinCount_(pinCount),
      first_(firstSocketPin),
      array_(size, 0xFF) {
  for (int c = 1; c <= pinCount_; ++c) {
    const int s = socketPin(c);
    if (s >= 1 && s <= 48) chipPinOfSocket_[size_t(s)] = c;
  }
  lastLevel_.fill(-1);
}

int ByteWideChip::chipPinAt(int socketPin) const {
  return socketPin >= 1 && socketPin <= 48 ? chipPinOfSocket_[size_t(socketPin)] : 0;
}

int ByteWideChip::millivolts(const Programmer& p, int chipPin) const {
  const int s = socketPin(chipPin);
  const Supplies& sup = p.supplies();
  if (s == sup.gndPin || (sup.gndPin2 != 0 && s == sup.gndPin2)) return 0;
  const int supply = SupplyMillivoltsOn(p, s);
  if (supply > 0) return supply;
  const int driven = p.drivenLevel(s);
  if (driven >= 0) return driven ? 5000 : 0;
  return sup.pullUp ? 5000 : 0;
}

bool ByteWideChip::powered(const Programmer& p) const {
  const Supplies& s = p.supplies();
  const int g = socketPin(gnd_);
  const bool grounded = s.gndPin == g || (s.gndPin2 != 0 && s.gndPin2 == g);
  const int v = SupplyMillivoltsOn(p, socketPin(vcc_));
  return grounded && v >= 4500 && v <= 6500;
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

void ByteWideChip::checkRatings(Programmer& p) {
  for (int c = 1; c <= pinCount_; ++c) {
    const int s = socketPin(c);
    const int mv = SupplyMillivoltsOn(p, s);
    if (mv > ratingMillivolts(c)) {
      if (!overNoted_[size_t(s)]) overRatings_.push_back({c, s, mv, p.clock().nowNs()});
      overNoted_[size_t(s)] = true;
    } else {
      overNoted_[size_t(s)] = false;
    }
  }
}

void ByteWideChip::pinDriven(Programmer& p, int pin, int) {
  cached_ = false;
  const int c = chipPinAt(pin);
  if (c == 0) return;
  advance(p);
  const bool level = high(p, c);
  if (lastLevel_[size_t(pin)] != int8_t(level)) {
    lastLevel_[size_t(pin)] = int8_t(level);
    if (powered(p)) edge(p, c, level);
  }
}

void ByteWideChip::suppliesChanged(Programmer& p) {
  cached_ = false;
  advance(p);
  checkRatings(p);
  const bool on = powered(p);
  if (on != wasPowered_) {
    wasPowered_ = on;
    powerChanged(p, on);
  }
  // A supply switched onto a control pin is an edge too (Vpp onto OE#/Vpp).
  for (int c = 1; c <= pinCount_; ++c) {
    const int s = socketPin(c);
    const bool level = high(p, c);
    if (lastLevel_[size_t(s)] != int8_t(level)) {
      lastLevel_[size_t(s)] = int8_t(level);
      if (on) edge(p, c, level);
    }
  }
}

int ByteWideChip::pinLevel(Programmer& p, int pin) {
  const int c = chipPinAt(pin);
  if (c == 0) return -1;
  int bit = -1;
  for (int i = 0; i < 8; ++i)
    if (dataPins_[size_t(i)] == c) bit = i;
  if (bit < 0) return -1;
  advance(p);
  if (!cached_) {
    cachedByte_ = powered(p) ? output(p) : -1;
    cached_ = true;
  }
  return cachedByte_ >= 0 ? (cachedByte_ >> bit) & 1 : -1;
}

}  // namespace sim
