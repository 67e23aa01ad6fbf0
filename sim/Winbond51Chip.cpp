// Simulated Winbond W78E5x/W77E5x parts (see Winbond51Chip.h).
#include "sim/Winbond51Chip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on VDD: 7.0 V (the W78E5x data sheets: VDD-VSS -0.3 V
// to +7.0 V).
constexpr int kWinbond51VccAbsMaxMv = 7000;

namespace {

using namespace pin51;
constexpr std::array<int, 8> kHigh = {21, 22, 23, 24, 25, 26, 27, 28};  // A8..A15 on P2
constexpr uint64_t kPulseMinNs = 20000, kPulseMaxNs = 1000000;
constexpr uint64_t kEraseNs = 100000000;
constexpr int kVppMinMv = 11500, kVppMaxMv = 13000, kEraseMinMv = 13500, kEraseMaxMv = 14500;

}  // namespace

Winbond51Chip::Winbond51Chip(const WinbondPart& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kWinbond51VccAbsMaxMv), part_(part), memory_(size_t(part.size), 0xFF) {
  // The lock bit (bit 0 of the configuration byte, 0: locked): the flash
  // and the configuration byte read FFh; the company ID still reads; the
  // erase clears it.
  answerProtection({.source = "Winbond W78E58B/W78E516B/W77E58 datasheets, \"Security Bits\" (B0: lock bit)",
                    .locked = {0xFE},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .erase = WhileProtected::Clears});
}

std::vector<ChipModel::Memory> Winbond51Chip::memories() {
  return {{"code", uint32_t(part_.size), 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
           [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }},
          {"config", 1, 8, [this](uint32_t) { return uint32_t(config_); },
           [this](uint32_t, uint32_t v) { config_ = uint8_t(v); }}};
}

bool Winbond51Chip::programState() const {
  return vccMv() >= 4500 && vccMv() <= 5500 && in(kPsen) && in(kEa);
}

int Winbond51Chip::address() const { return Mcs51PinChip::address(kHigh); }

Winbond51Chip::Op Winbond51Chip::mode() const {
  switch (in(kP30) << 2 | in(kP36) << 1 | in(kP37)) {
    case 0b000: return Op::Read;
    case 0b100: return Op::Id;
    case 0b011: return Op::Program;
    case 0b111: return Op::Erase;
    default: return Op::None;
  }
}

void Winbond51Chip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (!programState()) {
    pulse_ = false;
    return;
  }
  // PROG is P3.6: its falling edge leaves the program and erase modes'
  // code (P3.6 high) for the pulse, so the mode is taken from P3.0, P3.7.
  if (fell(kP36) && in(kP37)) {
    pulse_ = true;
    pulseStart_ = now;
    pulseOp_ = in(kP30) ? Op::Erase : Op::Program;
    pulseAddress_ = address();
    pulseData_ = data();
    pulseVppMv_ = eaVppMv();
  }
  if (!rose(kP36) || !pulse_) return;
  pulse_ = false;
  // A pulse counts once it ends; it takes the Vpp it started with.
  const bool erase = pulseOp_ == Op::Erase;
  const int lo = erase ? kEraseMinMv : kVppMinMv, hi = erase ? kEraseMaxMv : kVppMaxMv;
  if (pulseVppMv_ < lo || pulseVppMv_ > hi) {
    violation(p, Fmt("%s pulse with %d mV on EA/Vpp (%d-%d mV): ignored", erase ? "erase" : "PROG", pulseVppMv_, lo,
                     hi));
    return;
  }
  const uint64_t width = now - pulseStart_;
  if (pulseOp_ == Op::Erase) {
    if (width < kEraseNs) {
      violation(p, Fmt("erase pulse of %.1f ms is shorter than 100 ms", Us(width) / 1000.0));
      return;
    }
    std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
    config_ = 0xFF;
    seeds_ = {0xFF, 0xFF};
    ++erases_;
    return;
  }
  if (width < kPulseMinNs || width > kPulseMaxNs) {
    violation(p, Fmt("PROG pulse of %.2f us at %04Xh is outside 20-1000 us", Us(width), pulseAddress_));
    if (strict()) return;
  }
  const int a = pulseAddress_;
  if (a == 0xFFFF) {
    config_ &= pulseData_;
  } else if (part_.seeds && (a == 0xFFFE || a == 0xFFFD)) {
    seeds_[size_t(0xFFFE - a)] &= pulseData_;
  } else if (a < part_.size) {
    memory_[size_t(a)] &= pulseData_;
  }
}

std::optional<uint8_t> Winbond51Chip::readOut(Programmer&) {
  if (!programState() || in(kP37) || in(kP33) || in(kP36)) return std::nullopt;
  const int a = address();
  if (in(kP30)) return a <= 1 ? part_.id[size_t(a)] : uint8_t(0xFF);
  if (!(config_ & 1)) return uint8_t(0xFF);  // locked
  if (a == 0xFFFF) return config_;
  return a < part_.size ? memory_[size_t(a)] : uint8_t(0xFF);
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const WinbondPart& part, std::vector<std::string> listings) {
  return Mcs51Entry<Winbond51Chip>(part, {{"code", uint32_t(part.size), 8}, {"config", 1, 8}},
                                   {part.id.begin(), part.id.end()}, std::move(listings));
}
const ChipRegistration kParts[] = {
    Entry(kW78e58Part, {"MPU WINBOND W78E58,W7851 4#da,58,ff,ff", "MPU WINBOND W78E58*P44,W7851 4#da,58,ff,ff"}),
    Entry(kW78e516bPart, {"MPU WINBOND W78E516B,W7851 10#da,16,ff,ff"}),
    Entry(kW77e58Part, {"MPU WINBOND W77E58,W7851 12#da,78,ff,ff"}),
};

}  // namespace

}  // namespace sim
