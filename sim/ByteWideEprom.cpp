// UV / OTP EPROM model.
#include "sim/ByteWideEprom.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"

namespace sim {

// One part as its datasheet gives it (chip pin numbers).
struct EpromDatasheet {
  const char* name;
  int pins, firstSocket;
  uint32_t size;
  std::vector<int> address;  // A0, A1, ...
  std::array<int, 8> data;
  int gnd, vcc, ce, oe, vpp, strobe;
  bool strobeActiveHigh;
  bool signature;
  uint8_t manufacturer, device;
  int vppMinMv, vppMaxMv;  // programming window
  int vppRatingMv, otherRatingMv;
  uint64_t pulseMinNs, pulseMaxNs;
  int maxPulses;
  int vccProgMinMv, vccProgMaxMv;  // Vcc while a pulse programs
  uint64_t dataSetupNs, dataHoldNs;  // tDS before the pulse, tDH after it
};

namespace {

constexpr std::array<int, 8> kData24 = {9, 10, 11, 13, 14, 15, 16, 17};
constexpr std::array<int, 8> kData28 = {11, 12, 13, 15, 16, 17, 18, 19};
constexpr std::array<int, 8> kData32 = {13, 14, 15, 17, 18, 19, 20, 21};
const std::vector<int> kAddr24 = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19};
const std::vector<int> kAddr28 = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27};  // + A15 on pin 1
const std::vector<int> kAddr32 = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2};  // + A17 pin 30, A18 pin 31

std::vector<int> With(std::vector<int> pins, std::initializer_list<int> more) {
  pins.insert(pins.end(), more);
  return pins;
}

// Intel 2716 datasheet: Vpp 25 V +-1 V, Vcc 5 V +-5 %, one 45-55 ms CE/PGM
// pulse (active high), data set up 2 us before it and held 2 us after it
// (tDS, tDH), Vpp rated 26.5 V and every other pin 6 V.
EpromDatasheet Nmos2716() {
  return {"2716", 24, 9, 0x800, kAddr24, kData24, 12, 24, 18, 20, 21, 18, true, false, 0, 0,
          24000, 26000, 26500, 6000, 45000000, 55000000, 1, 4750, 5250, 2000, 2000};
}

// Atmel AT27C256R / AT27C512R / AT27C010 / AT27C020 / AT27C040 datasheets
// (DC programming characteristics, Rapid Programming Algorithm): program
// and program-verify at Vcc 6.5 V +-0.25 V with Vpp 13.0 V +-0.25 V,
// 100 us +-5 % program pulses, up to ten on one byte, data set up 2 us
// before the pulse and held 2 us after it (tDS, tDH); the final compare at
// 5 V. A9 and Vpp rated 14 V, every other pin 7 V.
EpromDatasheet Cmos(const char* name, int pins, uint32_t size, std::vector<int> address, int ce, int oe, int vpp,
                    int strobe, uint8_t device) {
  const bool dip32 = pins == 32;
  return {name, pins, dip32 ? 5 : 7, size, std::move(address), dip32 ? kData32 : kData28, dip32 ? 16 : 14,
          dip32 ? 32 : 28, ce, oe, vpp, strobe, false, true, 0x1E, device, 12750, 13250, 14000, 7000,
          95000, 105000, 10, 6250, 6750, 2000, 2000};
}

EpromDatasheet PartOf(EpromKind kind) {
  switch (kind) {
    case EpromKind::E2716: return Nmos2716();
    case EpromKind::C256: return Cmos("27C256", 28, 0x8000, kAddr28, 20, 22, 1, 20, 0x8C);
    case EpromKind::C512: return Cmos("27C512", 28, 0x10000, With(kAddr28, {1}), 20, 22, 22, 20, 0x0D);
    case EpromKind::C010: return Cmos("27C010", 32, 0x20000, kAddr32, 22, 24, 1, 31, 0x05);
    case EpromKind::C020: return Cmos("27C020", 32, 0x40000, With(kAddr32, {30}), 22, 24, 1, 31, 0x86);
    case EpromKind::C040: return Cmos("27C040", 32, 0x80000, With(kAddr32, {30, 31}), 22, 24, 1, 22, 0x0B);
  }
  return Nmos2716();
}

}  // namespace

ByteWideEprom::ByteWideEprom(EpromKind kind) : ByteWideEprom(kind, PartOf(kind)) {}

ByteWideEprom::ByteWideEprom(EpromKind kind, const EpromDatasheet& part)
    : ByteWideChip(part.name, part.pins, part.firstSocket, part.size, part.address, part.data, part.gnd, part.vcc),
      kind_(kind) {
  noProtection("2716, 27C256..27C040 EPROM datasheets: UV-erasable or one-time programmable, no protection");
  manufacturer_ = part.manufacturer;
  device_ = part.device;
  cePin_ = part.ce;
  oePin_ = part.oe;
  vppPin_ = part.vpp;
  strobePin_ = part.strobe;
  strobeActiveHigh_ = part.strobeActiveHigh;
  signature_ = part.signature;
  vppMinMv_ = part.vppMinMv;
  vppMaxMv_ = part.vppMaxMv;
  vppRatingMv_ = part.vppRatingMv;
  otherRatingMv_ = part.otherRatingMv;
  minPulseNs_ = part.pulseMinNs;
  maxPulseNs_ = part.pulseMaxNs;
  maxPulses_ = part.maxPulses;
  vccProgMinMv_ = part.vccProgMinMv;
  vccProgMaxMv_ = part.vccProgMaxMv;
  dataSetupNs_ = part.dataSetupNs;
  dataHoldNs_ = part.dataHoldNs;
  // Vcc rated as every input other than Vpp (and A9 of the signature parts).
  rateSupply({part.vcc}, part.otherRatingMv);
}

int ByteWideEprom::ratingMillivolts(int chipPin) const {
  if (chipPin == vppPin_ || (signature_ && chipPin == a9Pin())) return vppRatingMv_;
  return otherRatingMv_;
}

// The Vpp pin above logic level: the strobe programs instead of enabling.
bool ByteWideEprom::programMode(const Programmer& p) const { return millivolts(p, vppPin_) > 7000; }

bool ByteWideEprom::programConditions(Programmer& p) {
  if (oePin_ != vppPin_ && !high(p, oePin_)) return false;   // OE# high while programming
  if (strobePin_ != cePin_ && high(p, cePin_)) return false;  // CE# low beside PGM#
  return true;
}

// CE# and OE# low (OE# not at Vpp).
bool ByteWideEprom::outputsOn(Programmer& p) { return !high(p, cePin_) && millivolts(p, oePin_) < 2000; }

int ByteWideEprom::dataOut(Programmer& p) {
  const uint32_t a = address(p);
  if (signature_) {
    const int a9 = millivolts(p, a9Pin());
    if (a9 >= 11500 && a9 <= 12500) return (a & 1) ? device_ : manufacturer_;
  }
  return array()[a];
}

void ByteWideEprom::sampled(Programmer& p, int chipPin) {
  if (!pulsedSincePower_ || verifyReadMv_ != 0 || levelOn(p, chipPin) < 0) return;
  if (signature_) {
    const int a9 = millivolts(p, a9Pin());
    if (a9 >= 11500 && a9 <= 12500) return;  // the identifier, no verify read
  }
  const int vcc = supplyMillivolts(p, vcc_);
  if (vcc < vccProgMinMv_ || vcc > vccProgMaxMv_) verifyReadMv_ = vcc;
}

void ByteWideEprom::powerChanged(Programmer&, bool) {
  pulsesOn_.clear();
  inPulse_ = false;
  pulsedSincePower_ = false;
  verifyReadMv_ = 0;
}

void ByteWideEprom::suppliesMoved(Programmer& p) {
  const bool vcc = switchedMillivolts(p, vcc_) > 0;
  const int vpp = switchedMillivolts(p, vppPin_);
  if (vpp > 7000 && !vcc) {
    if (!vppWithoutVcc_)
      violation(p, std::string(vccWas_ ? "Vcc removed before Vpp" : "Vpp on before Vcc") + " (" + std::to_string(vpp) +
                       " mV on pin " + std::to_string(vppPin_) + "): Vcc goes on before or with Vpp and off after or with it");
    vppWithoutVcc_ = true;
  } else {
    vppWithoutVcc_ = false;
  }
  vccWas_ = vcc;
}

void ByteWideEprom::edge(Programmer& p, int chipPin, bool level) {
  const uint64_t now = p.clock().nowNs();
  if (std::find(dataPins_.begin(), dataPins_.end(), chipPin) != dataPins_.end()) {
    // The data of a program pulse: steady through it and for tDH after it.
    if (inPulse_) {
      dataBroken_ = violation(p, "data changed during the program pulse") || dataBroken_;
    } else if (pulseEnded_ && now - pulseEndNs_ < dataHoldNs_) {
      violation(p, "data held " + std::to_string((now - pulseEndNs_) / 1000.0).substr(0, 4) +
                       " us after the program pulse, the part asks " + std::to_string(dataHoldNs_ / 1000) + " us");
    }
    pulseEnded_ = false;
    dataChangedNs_ = now;
    return;
  }
  if (chipPin != strobePin_) return;
  const bool starts = level == strobeActiveHigh_;
  if (starts) {
    inPulse_ = programMode(p) && programConditions(p);
    pulseStartNs_ = now;
    dataBroken_ = false;
    pulseEnded_ = false;
    // The verify reads since the last pulse at the programming Vcc.
    if (inPulse_ && verifyReadMv_ != 0)
      violation(p, "program verify read at Vcc " + std::to_string(verifyReadMv_) + " mV between program pulses (" +
                       std::to_string(vccProgMinMv_) + " to " + std::to_string(vccProgMaxMv_) + " mV)");
    if (inPulse_) verifyReadMv_ = 0;
    // The data set up tDS before the pulse.
    if (inPulse_ && now - dataChangedNs_ < dataSetupNs_)
      dataBroken_ = violation(p, "data set up " + std::to_string((now - dataChangedNs_) / 1000.0).substr(0, 4) +
                                     " us before the program pulse, the part asks " +
                                     std::to_string(dataSetupNs_ / 1000) + " us");
    return;
  }
  if (!inPulse_) return;
  inPulse_ = false;
  pulseEnded_ = true;
  pulseEndNs_ = now;
  pulsedSincePower_ = true;
  if (!programMode(p) || !programConditions(p)) return;
  const uint32_t a = address(p);
  const int vpp = millivolts(p, vppPin_);
  bool acts = rules().voltage(now, "Vpp", vpp, vppMinMv_, vppMaxMv_);
  acts = rules().voltage(now, "Vcc", supplyMillivolts(p, vcc_), vccProgMinMv_, vccProgMaxMv_) && acts;
  acts = !dataBroken_ && acts;
  acts = rules().pulse(now, "program", now - pulseStartNs_, minPulseNs_, maxPulseNs_) && acts;
  acts = rules().pulseCount(now, "program", pulsesOn_.add(a), maxPulses_) && acts;
  if (!acts) {
    ++refusedPulses_;
    return;
  }
  ++goodPulses_;
  auto weak = weakCells.find(a);
  if (weak != weakCells.end() && weak->second > 1) {
    --weak->second;
    return;
  }
  if (weak != weakCells.end()) weakCells.erase(weak);
  array()[a] &= dataIn(p);
  invalidate();
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry EpromEntry(const char* part, EpromKind kind, uint32_t size, uint8_t device, int row,
                     std::vector<std::string> aliases) {
  char listing[80];
  std::snprintf(listing, sizeof listing, "EPR ATMEL %s,P27 %d #1E %02X 00 00", aliases.empty() ? part : aliases[0].c_str(),
                row, device);
  return {.part = part,
          .family = ChipFamily::Eprom,
          .memories = {{"array", size, 8}},
          .identity = {0x1E, device},
          .aliases = std::move(aliases),
          .make = [kind](bool) { return std::make_shared<ByteWideEprom>(kind); },
          .listings = {listing}};
}

const ChipRegistration kEproms[] = {
    EpromEntry("AT27C256", EpromKind::C256, 0x8000, 0x8C, 13, {"AT27C256R"}),
    EpromEntry("AT27C512", EpromKind::C512, 0x10000, 0x0D, 14, {"AT27C512R"}),
    EpromEntry("AT27C010", EpromKind::C010, 0x20000, 0x05, 16, {}),
    EpromEntry("AT27C020", EpromKind::C020, 0x40000, 0x86, 17, {}),
    EpromEntry("AT27C040", EpromKind::C040, 0x80000, 0x0B, 18, {}),
    // The NMOS 2716 has no signature; its device-list line names no codes.
    ChipEntry{.part = "2716",
              .family = ChipFamily::Eprom,
              .memories = {{"array", 0x800, 8}},
              .aliases = {"D2716", "I2716"},
              .make = [](bool) { return std::make_shared<ByteWideEprom>(EpromKind::E2716); },
              .listings = {"EPR INTEL 2716,P27 3"}},
};

}  // namespace

}  // namespace sim
