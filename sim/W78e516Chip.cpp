// Simulated Winbond APROM/LDROM parts (see W78e516Chip.h).
#include "sim/W78e516Chip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on VDD: 7.0 V (the W78E516 data sheet: VDD-VSS -0.3 V
// to +7.0 V).
constexpr int kW78e516VccAbsMaxMv = 7000;

namespace {

using namespace pin51;
constexpr std::array<int, 9> kHigh = {21, 22, 23, 24, 25, 26, 27, 28, kP37};  // A8..A15 on P2, A16 on P3.7
constexpr uint64_t kPulseMinNs = 2000;
constexpr uint64_t kEraseNs = 20000000;
constexpr int kReadMinMv = 3000, kWriteMinMv = 4500, kMaxMv = 5500;
constexpr int kConfigAddress = 0xFFFF;

}  // namespace

W78e516Chip::W78e516Chip(const LdromPart& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kW78e516VccAbsMaxMv),
      part_(part),
      aprom_(size_t(part.aprom), 0xFF),
      ldrom_(size_t(kLdromBytes), 0xFF) {
  // The lock bit (bit 0 of the configuration byte, 0: locked): APROM,
  // LDROM, the configuration byte and the IDs read FFh; the erase clears it.
  answerProtection({.source = "Winbond W78E516D/W78E052D datasheets, \"Security Bits\" (B0: lock bit)",
                    .locked = {0xFE},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes});
}

std::vector<ChipModel::Memory> W78e516Chip::memories() {
  return {{"aprom", uint32_t(aprom_.size()), 8, [this](uint32_t a) { return uint32_t(aprom_[a]); },
           [this](uint32_t a, uint32_t v) { aprom_[a] = uint8_t(v); }},
          {"ldrom", uint32_t(ldrom_.size()), 8, [this](uint32_t a) { return uint32_t(ldrom_[a]); },
           [this](uint32_t a, uint32_t v) { ldrom_[a] = uint8_t(v); }},
          {"config", 1, 8, [this](uint32_t) { return uint32_t(config_); },
           [this](uint32_t, uint32_t v) { config_ = uint8_t(v); }}};
}

int W78e516Chip::address() const { return Mcs51PinChip::address(kHigh); }

int W78e516Chip::ldromIndex(int a) const {
  const int offset = (a - part_.aprom) & 0x1FFFF;  // 17 address lines
  return offset < kLdromBytes ? offset : -1;
}

W78e516Chip::Op W78e516Chip::mode() const {
  switch (in(kP30) << 3 | in(kP31) << 2 | in(kP32) << 1 | in(kP33)) {
    case 0b0000: return Op::Read;
    case 0b1101: return Op::Id0;
    case 0b0011: return Op::Id1;
    case 0b1000: return Op::Program;
    case 0b0110: return Op::Erase;
    default: return Op::None;
  }
}

void W78e516Chip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (erasing_ && (in(kP34) || vccMv() < kWriteMinMv || mode() != Op::Erase || in(kRst))) finishErase(p, now);
  if (vccMv() < 2700 || rose(kRst)) {
    programState_ = false;
    pulse_ = false;
    return;
  }
  if (fell(kRst)) programState_ = !in(kPsen) && !in(kAle) && !in(kEa) && in(kP26) && in(kP27);
  if (!programState_) return;
  if (fell(kP34)) {
    const Op op = mode();
    if (op == Op::Program) {
      pulse_ = true;
      pulseStart_ = now;
      pulseAddress_ = address();
      pulseData_ = data();
      pulseLdrom_ = in(kP36);
      pulseEaMv_ = eaMv();
    } else if (op == Op::Erase) {
      if (vccMv() < kWriteMinMv || vccMv() > kMaxMv) {
        violation(p, Fmt("erase at %d mV Vcc (%d-%d mV): ignored", vccMv(), kWriteMinMv, kMaxMv));
      } else {
        erasing_ = true;
        eraseStart_ = now;
      }
    }
  }
  if (rose(kP34) && pulse_) program(p, now);
}

void W78e516Chip::program(Programmer& p, uint64_t now) {
  pulse_ = false;
  const int a = pulseAddress_;
  const uint64_t width = now - pulseStart_;
  if (width < kPulseMinNs) {
    violation(p, Fmt("program pulse of %.2f us at %05Xh is shorter than 2 us: ignored", Us(width), a));
    return;
  }
  if (vccMv() < kWriteMinMv || vccMv() > kMaxMv) {
    violation(p, Fmt("program pulse at %05Xh with %d mV Vcc (%d-%d mV): ignored", a, vccMv(), kWriteMinMv, kMaxMv));
    return;
  }
  const bool config = pulseLdrom_ && a == kConfigAddress;
  if (config) {
    config_ &= pulseData_;
    return;
  }
  if (pulseEaMv_ < kWriteMinMv || pulseEaMv_ > kMaxMv) {
    violation(p, Fmt("program pulse at %05Xh with %d mV on EA/Vpp (%d-%d mV): ignored", a, pulseEaMv_, kWriteMinMv,
                     kMaxMv));
    return;
  }
  if (!pulseLdrom_) {
    if (a < part_.aprom) aprom_[size_t(a)] &= pulseData_;
    else violation(p, Fmt("program pulse at %05Xh beyond the APROM", a));
    return;
  }
  const int i = ldromIndex(a);
  if (i >= 0) ldrom_[size_t(i)] &= pulseData_;
  else violation(p, Fmt("program pulse at %05Xh with P3.6 high outside the LDROM", a));
}

void W78e516Chip::finishErase(Programmer& p, uint64_t now) {
  erasing_ = false;
  const uint64_t width = now - eraseStart_;
  if (width < kEraseNs) {
    violation(p, Fmt("erase strobe of %.1f ms is shorter than 20 ms", Us(width) / 1000.0));
    return;
  }
  std::fill(aprom_.begin(), aprom_.end(), uint8_t(0xFF));
  std::fill(ldrom_.begin(), ldrom_.end(), uint8_t(0xFF));
  config_ = 0xFF;
  ++erases_;
}

std::optional<uint8_t> W78e516Chip::readOut(Programmer&) {
  if (!programState_ || in(kP34) || vccMv() < kReadMinMv || vccMv() > kMaxMv) return std::nullopt;
  const bool locked = !(config_ & 1);
  const int a = address();
  switch (mode()) {
    case Op::Id0:
    case Op::Id1:
      if (a != 0) return uint8_t(0xFF);
      return locked ? uint8_t(0xFF) : part_.id[mode() == Op::Id0 ? 0 : 1];
    case Op::Read: {
      if (locked) return uint8_t(0xFF);
      if (!in(kP36)) return a < part_.aprom ? aprom_[size_t(a)] : uint8_t(0xFF);
      if (a == kConfigAddress) return config_;
      const int i = ldromIndex(a);
      return i >= 0 ? ldrom_[size_t(i)] : uint8_t(0xFF);
    }
    default: return std::nullopt;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const LdromPart& part, std::vector<std::string> listings) {
  ChipEntry e = Mcs51Entry<W78e516Chip>(
      part, {{"aprom", uint32_t(part.aprom), 8}, {"ldrom", W78e516Chip::kLdromBytes, 8}, {"config", 1, 8}},
      {part.id.begin(), part.id.end()}, std::move(listings));
  e.family = ChipFamily::Mcs51Ldrom;
  return e;
}
const ChipRegistration kParts[] = {
    Entry(kW78e58bPart, {"MPU WINBOND W78E58B,W78E516 3#da,58,ff,ff", "MPU WINBOND W78E58B*P44,W78E516 3#da,58,ff,ff"}),
    Entry(kW78e516bLdromPart, {"MPU WINBOND W78E516B,W78E516 5#da,16,ff,ff"}),
    Entry(kW77e532Part, {"MPU WINBOND W77E532,W78E516 8#da,32,ff,ff"}),
};

}  // namespace

}  // namespace sim
