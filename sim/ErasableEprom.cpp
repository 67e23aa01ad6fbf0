// Electrically erasable EPROM model.
#include "sim/ErasableEprom.h"

#include <limits>
#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr std::array<int, 8> kData28 = {11, 12, 13, 15, 16, 17, 18, 19};
constexpr std::array<int, 8> kData32 = {13, 14, 15, 17, 18, 19, 20, 21};
// A0..A15 of the 28-pin parts (A15 on pin 1), A0..A16 of the 32-pin ones.
const std::vector<int> kAddr28 = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27, 1};
const std::vector<int> kAddr32 = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2};

constexpr uint64_t kUs = 1000, kMs = 1000000;
constexpr uint64_t kNoMaximum = std::numeric_limits<uint64_t>::max();

// Winbond W27E512 / W27E010: +12 V programming with 100 us pulses (up to
// 25 on a byte), +14 V erase with 100 ms pulses (up to 20).
constexpr ErasablePart kW27e512 = {"W27E512", 28, 0x10000, 20, 22, 22, 20, 0xDA, 0x08, 11500, 12500, 13500, 14500,
                                   95 * kUs, 105 * kUs, 25, 95 * kMs, 105 * kMs, 20, 14500};
constexpr ErasablePart kW27e010 = {"W27E010", 32, 0x20000, 22, 24, 1, 31, 0xDA, 0x01, 11500, 12500, 13500, 14500,
                                   95 * kUs, 105 * kUs, 25, 95 * kMs, 105 * kMs, 20, 14500};
// SST27SF512 / SST27SF010: 12 V for program (20 us a byte) and erase (100 ms).
constexpr ErasablePart kSst27sf512 = {"SST27SF512", 28, 0x10000, 20, 22, 22, 20, 0xBF, 0xA4, 11400, 12600, 11400,
                                      12600, 20 * kUs, 30 * kUs, 1, 100 * kMs, kNoMaximum, 0, 14000};
constexpr ErasablePart kSst27sf010 = {"SST27SF010", 32, 0x20000, 22, 24, 1, 31, 0xBF, 0xA5, 11400, 12600, 11400,
                                      12600, 20 * kUs, 30 * kUs, 1, 100 * kMs, kNoMaximum, 0, 14000};

// SST37VF010: 12 V on OE#, WE# the strobe; SST27SF040: 12 V on OE#, CE# the
// strobe (the header says which figures are the family's).
constexpr ErasablePart kSst37vf010 = {"SST37VF010", 32, 0x20000, 22, 24, 24, 31, 0xBF, 0xC5, 11400, 12600, 11400,
                                      12600, 20 * kUs, 30 * kUs, 1, 100 * kMs, kNoMaximum, 0, 14000, 2700, 3600, 4000};
constexpr ErasablePart kSst37vf040 = {"SST37VF040", 32, 0x80000, 22, 24, 24, 31, 0xBF, 0xC8, 11400, 12600, 11400,
                                      12600, 20 * kUs, 30 * kUs, 1, 100 * kMs, kNoMaximum, 0, 14000, 2700, 3600, 4000};
constexpr ErasablePart kSst27sf040 = {"SST27SF040", 32, 0x80000, 22, 24, 24, 22, 0xBF, 0xA6, 11400, 12600, 11400,
                                      12600, 20 * kUs, 30 * kUs, 1, 100 * kMs, kNoMaximum, 0, 14000};

// The address pins of a part: A17 on pin 30 and A18 on pin 1 where its
// size needs them.
std::vector<int> AddressPins(const ErasablePart& part) {
  if (part.pins != 32) return kAddr28;
  std::vector<int> pins = kAddr32;
  if (part.size > 0x20000) pins.push_back(30);
  if (part.size > 0x40000) pins.push_back(1);
  return pins;
}

const ErasablePart& PartOf(ErasableKind kind) {
  switch (kind) {
    case ErasableKind::W27E512: return kW27e512;
    case ErasableKind::W27E010: return kW27e010;
    case ErasableKind::SST27SF512: return kSst27sf512;
    case ErasableKind::SST27SF010: return kSst27sf010;
    case ErasableKind::SST37VF010: return kSst37vf010;
    case ErasableKind::SST27SF040: return kSst27sf040;
    case ErasableKind::SST37VF040: return kSst37vf040;
  }
  return kW27e512;
}

}  // namespace

ErasableEprom::ErasableEprom(ErasableKind kind) : ErasableEprom(kind, PartOf(kind)) {}

ErasableEprom::ErasableEprom(ErasableKind kind, const ErasablePart& part)
    : ByteWideChip(part.name, part.pins, part.pins == 32 ? 5 : 7, part.size, AddressPins(part),
                   part.pins == 32 ? kData32 : kData28,
                   part.pins == 32 ? 16 : 14, part.pins),
      kind_(kind),
      part_(part),
      manufacturer_(part.manufacturer),
      device_(part.device),
      cePin_(part.ce),
      oePin_(part.oe),
      vppPin_(part.vpp),
      strobePin_(part.strobe) {
  setVccWindow(part.vccMinMv, part.vccMaxMv);
  rateSupply({part.pins}, part.vccAbsMaxMv);
  noProtection("W27C512/W27E257-class electrically erasable EPROM datasheets: no protection; the chip erase needs "
               "its high voltages only");
}

int ErasableEprom::ratingMillivolts(int chipPin) const {
  return chipPin == vppPin_ || chipPin == a9Pin() ? part_.highRatingMv : 7000;
}

// CE# and OE# low (OE# not at Vpp).
bool ErasableEprom::outputsOn(Programmer& p) { return !high(p, cePin_) && millivolts(p, oePin_) < 2000; }

int ErasableEprom::dataOut(Programmer& p) {
  const uint32_t a = address(p);
  const int a9 = millivolts(p, a9Pin());
  if (a9 >= 11500 && a9 <= 12500) return (a & 1) ? device_ : manufacturer_;
  return array()[a];
}

void ErasableEprom::powerChanged(Programmer&, bool) {
  pulsesOn_.clear();
  erasePulsesOn_ = 0;
  erasing_ = 0;
  pulse_ = Pulse::None;
}

ErasableEprom::Pulse ErasableEprom::pulseKind(const Programmer& p) const {
  if (!highVoltage(p, vppPin_)) return Pulse::None;
  if (oePin_ != vppPin_ && !high(p, oePin_)) return Pulse::None;    // OE# high
  if (strobePin_ != cePin_ && high(p, cePin_)) return Pulse::None;  // CE# low beside the strobe
  return highVoltage(p, a9Pin()) ? Pulse::Erase : Pulse::Program;
}

void ErasableEprom::edge(Programmer& p, int chipPin, bool level) {
  if (chipPin != strobePin_) return;
  const uint64_t now = p.clock().nowNs();
  if (!level) {  // the strobe's falling edge starts a pulse
    pulse_ = pulseKind(p);
    pulseStartNs_ = now;
    return;
  }
  const Pulse started = pulse_;
  pulse_ = Pulse::None;
  if (started == Pulse::None || pulseKind(p) != started) return;
  if (started == Pulse::Erase) endErase(p, now);
  else endProgram(p, now);
}

void ErasableEprom::endProgram(Programmer& p, uint64_t now) {
  const uint32_t a = address(p);
  bool acts = rules().voltage(now, "Vpp", millivolts(p, vppPin_), part_.programMinMv, part_.programMaxMv);
  acts = rules().pulse(now, "program", now - pulseStartNs_, part_.pulseMinNs, part_.pulseMaxNs) && acts;
  acts = rules().pulseCount(now, "program", pulsesOn_.add(a), part_.maxPulses) && acts;
  if (!acts) {
    ++refusedPulses_;
    return;
  }
  ++goodPulses_;
  array()[a] &= dataIn(p);
  invalidate();
}

void ErasableEprom::endErase(Programmer& p, uint64_t now) {
  bool acts = rules().voltage(now, "erase Vpp", millivolts(p, vppPin_), part_.eraseMinMv, part_.eraseMaxMv);
  acts = rules().voltage(now, "erase A9", millivolts(p, a9Pin()), part_.eraseMinMv, part_.eraseMaxMv) && acts;
  acts = rules().pulse(now, "erase", now - pulseStartNs_, part_.eraseMinNs, part_.eraseMaxNs) && acts;
  ++erasePulsesOn_;
  if (part_.maxErasePulses > 0) acts = rules().pulseCount(now, "erase", erasePulsesOn_, part_.maxErasePulses) && acts;
  if (!acts) {
    ++refusedErasePulses_;
    return;
  }
  ++erasePulses_;
  if (erasePulsesNeeded <= 0 || ++erasing_ < erasePulsesNeeded) return;
  erasing_ = 0;
  array().assign(array().size(), 0xFF);
  pulsesOn_.clear();
  invalidate();
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry ErasableEntry(ErasableKind kind, const char* listing, int vccMillivolts = 5000) {
  const ErasablePart& part = PartOf(kind);
  return {.part = part.name,
          .family = ChipFamily::Eprom,
          .memories = {{"array", part.size, 8}},
          .identity = {part.manufacturer, part.device},
          .make = [kind](bool) { return std::make_shared<ErasableEprom>(kind); },
          .listings = {listing},
          // The erase puts the Vpp supply on the Vpp pin and on A9 at once.
          .programmer = Model::Sarn,
          .vccMillivolts = vccMillivolts};
}

const ChipRegistration kErasables[] = {
    ErasableEntry(ErasableKind::W27E512, "EPR WINBOND W27E512,PW27 1"),
    ErasableEntry(ErasableKind::W27E010, "EPR WINBOND W27E010,PW27 2"),
    ErasableEntry(ErasableKind::SST27SF512, "EPR SST SST27SF512,SST27SF 2 #BF A4 00 00"),
    ErasableEntry(ErasableKind::SST27SF010, "EPR SST SST27SF010,SST27SF 3 #BF A5 00 00"),
    ErasableEntry(ErasableKind::SST27SF040, "EPR SST SST27SF040,SST27SF 5"),
    ErasableEntry(ErasableKind::SST37VF010, "EPR SST SST37VF010,SST27SF 7 vcc=3300", 3300),
    ErasableEntry(ErasableKind::SST37VF040, "EPR SST SST37VF040,SST27SF 9 vcc=3300", 3300),
};

}  // namespace

}  // namespace sim
