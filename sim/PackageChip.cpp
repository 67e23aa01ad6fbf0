// The bus-level memory chips behind the package images.
#include "sim/PackageChip.h"

#include <algorithm>

namespace sim {

Seat PackageSeat(const PackagePins& pins) {
  std::vector<int> socketOf = {0, pins.vcc};
  for (int g : pins.gnd) socketOf.push_back(g);
  if (pins.vpp) socketOf.push_back(pins.vpp);
  for (int s = 1; s <= kMaxPins; ++s) {
    if (!((pins.contacts >> (s - 1)) & 1)) continue;
    if (std::find(socketOf.begin() + 1, socketOf.end(), s) != socketOf.end()) continue;
    socketOf.push_back(s);
  }
  return AdapterSeat(std::move(socketOf), 2, 1);
}

PackageChip::PackageChip(std::string name, const PackagePins& pins, SupplyRating rating)
    : ChipModel(std::move(name), PackageSeat(pins)),
      rating_(rating),
      groundPins_(std::max<int>(1, int(pins.gnd.size()))),
      rules_(log()) {
  vppChipPin_ = pins.vpp ? 2 + groundPins_ : 0;
  rateSupply({kVccPin}, rating.vccAbsMaxMv);
  drivesNoPin("its data lines reach only the package image's bus cycles, which read them with the image's "
              "drivers off; no socket pin driver reaches them");
  neverRuns("a memory: no program of its own");
}

bool PackageChip::powered(const Programmer& p) const {
  const int v = vccMillivolts(p);
  if (v < rating_.vccMinMv || v > rating_.vccMaxMv) return false;
  for (int g = 0; g < groundPins_; ++g)
    if (grounded(p, 2 + g)) return true;
  return false;
}

int PackageChip::vppMillivolts(const Programmer& p) const {
  return vppChipPin_ ? supplyMillivolts(p, vppChipPin_) : 0;
}

int PackageChip::ratingMillivolts(int chipPin) const {
  if (vppChipPin_ && chipPin == vppChipPin_) return rating_.vppAbsMaxMv;
  return rating_.pinAbsMaxMv;
}

void PackageChip::onSupplies(Programmer& p) {
  levelsChanged(p);
  const bool on = powered(p);
  if (on == wasPowered_) return;
  wasPowered_ = on;
  if (!on && rules_.busy()) rules_.powerLostWhileBusy(p.clock().nowNs());
  powerChanged(p, on);
}

uint16_t PackageChip::arrayUnit(uint32_t address, int width) const {
  if (width == 16) {
    const size_t at = (size_t(address) * 2) % array_.size();
    return uint16_t(array_[at] | array_[at + 1] << 8);
  }
  return array_[size_t(address) % array_.size()];
}

void PackageChip::programUnit(uint32_t address, uint16_t data, int width) {
  if (width == 16) {
    const size_t at = (size_t(address) * 2) % array_.size();
    array_[at] &= uint8_t(data);
    array_[at + 1] &= uint8_t(data >> 8);
    return;
  }
  array_[size_t(address) % array_.size()] &= uint8_t(data);
}

void PackageChip::fillBytes(uint32_t first, uint32_t end, uint8_t value) {
  end = std::min<uint32_t>(end, uint32_t(array_.size()));
  if (first < end) std::fill(array_.begin() + first, array_.begin() + end, value);
}

uint16_t PackageChip::read(Programmer& p, uint32_t address, int width) {
  settle(p);
  if (!powered(p)) return width == 16 ? 0xFFFF : 0xFF;
  return busRead(p, address, width);
}

void PackageChip::write(Programmer& p, uint32_t address, uint16_t data, int width) {
  settle(p);
  if (powered(p)) {
    ++busWrites_;
    busWrite(p, address, data, width);
  }
  settle(p);
}

bool PackageChip::writeInReadMode(Programmer& p) {
  return !violation(p, "write cycle strobed with the bus in read mode (line 1 set, line 3 clear)");
}

void PackageChip::pulse(Programmer& p, uint32_t address, uint16_t data, uint64_t widthNs) {
  settle(p);
  if (powered(p)) {
    ++busWrites_;
    busPulse(p, address, data, widthNs);
  }
  settle(p);
}

void PackageChip::signature(Programmer& p, bool on) {
  settle(p);
  busSignature(p, on);
}

void PackageChip::reset(Programmer& p) {
  settle(p);
  if (powered(p)) busReset(p);
}

uint64_t PackageChip::busyRemaining(Programmer& p) {
  settle(p);
  return powered(p) ? busyRemainingNs(p) : 0;
}

std::vector<ChipModel::Memory> PackageChip::memories() {
  const int bytes = cellBits_ / 8;
  return {{"array", uint32_t(array_.size()) / uint32_t(bytes), cellBits_,
           [this, bytes](uint32_t a) {
             return bytes == 2 ? uint32_t(array_[2 * a] | array_[2 * a + 1] << 8) : uint32_t(array_[a]);
           },
           [this, bytes](uint32_t a, uint32_t v) {
             if (bytes == 2) {
               array_[2 * a] = uint8_t(v);
               array_[2 * a + 1] = uint8_t(v >> 8);
             } else {
               array_[a] = uint8_t(v);
             }
           }}};
}

PackageChip* FindPackageChip(Programmer& p) {
  for (const auto& d : p.devices())
    if (auto* chip = dynamic_cast<PackageChip*>(d.get())) return chip;
  return nullptr;
}

}  // namespace sim
