// A 16-bit EPROM behind a package image.
#include "sim/WordEprom.h"

#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint32_t kWords = 0x40000;
constexpr SupplyRating kRating = {.vccMinMv = 4500, .vccMaxMv = 6750, .vccAbsMaxMv = 7000, .vppAbsMaxMv = 14000};
// DIP40 in the socket as it stands: Vcc 40, ground 11 and 30, VPP 1.
constexpr uint64_t kDip40 = 0xFFFFFFFFFFull;

}  // namespace

WordEprom::WordEprom(const PackagePins& pins) : PackageChip("AT27C4096", pins, kRating) {
  setArraySize(kWords * 2, 16);
  noProtection("Atmel AT27C4096 datasheet: a one-time programmable EPROM with no protection");
}

void WordEprom::powerChanged(Programmer&, bool) {
  signature_ = false;
  pulses_.clear();
}

void WordEprom::levelsChanged(Programmer& p) {
  if (vppMillivolts(p) == 0) signature_ = false;
}

uint16_t WordEprom::busRead(Programmer&, uint32_t address, int) {
  if (signature_) return (address & 1) ? 0x00F4 : 0x001E;
  return arrayUnit(address % kWords, 16);
}

void WordEprom::busPulse(Programmer& p, uint32_t address, uint16_t data, uint64_t widthNs) {
  const uint64_t now = p.clock().nowNs();
  const uint32_t word = address % kWords;
  if (!rules().voltage(now, "VPP", vppMillivolts(p), 12750, 13250)) return;
  if (!rules().voltage(now, "Vcc", vccMillivolts(p), 6250, 6750)) return;
  if (!rules().pulse(now, "program", widthNs, kPulseMinNs, kPulseMaxNs)) return;
  if (!rules().pulseCount(now, "program", pulses_.add(word), kMaxPulses)) return;
  ++goodPulses_;
  programUnit(word, data, 16);
}

namespace {

// The 16-bit EPROM window, row 3 ("at27c4096dip40.bit"): 512 KB is mem=4.
const ChipRegistration kParts[] = {
    {{.part = "AT27C4096",
      .family = ChipFamily::PackageFlash,
      .memories = {{"array", kWords, 16}},
      .identity = {0x1E, 0x00, 0xF4, 0x00},
      .reversible = false,
      .make = [](bool) { return std::make_shared<WordEprom>(PackagePins{.vcc = 40, .gnd = {11, 30}, .vpp = 1, .contacts = kDip40}); },
      .listings = {"EPR ATMEL AT27C4096,I27CX 3 #1E 00 F4 00 mem=4 vcc=6500 dly=5"}}},
};

}  // namespace

}  // namespace sim
