// The AMI 22CV10 edit-mode model.
#include "sim/Ami22cv10Chip.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Pld22V10Outputs.h"

namespace sim {

// The edit voltage: the level the window gives with half a volt either side.
// The shortest pulse the model takes is our own figure (100 ms).
const Ami22cv10Part kAmi22cv10Part{"AMI22CV10", 14000, 15000, 100000};

namespace {

// Output pins (chip) of column byte bits 0..7.
constexpr std::array<int, 8> kOutPins = {22, 23, 9, 10, 11, 13, 14, 15};
constexpr int kGroupPins[5] = {7, 8, 9, 10, 11};
constexpr int kSecurityRow = 61, kUesRow = 44;

}  // namespace

Ami22cv10Chip::Ami22cv10Chip(const Ami22cv10Part& part)
    : ChipModel(part.name, DipAtBottom(24).supplyPins(kGnd, kVcc)), part_(part), fuses_(size_t(kFuses), 1) {
  // The security fuse hides the array from the column read (FFh); the erase
  // clears it.
  answerProtection({.source = "22V10 parts' datasheets, \"Security Fuse\": a secured part's fuses cannot be "
                              "read",
                    .locked = {1},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes});
  watchOutputs();
  neverRuns("a logic array without a program or a reset: what it drives is its outputs' enable");
  // 22V10 parts' data sheets, absolute maximum ratings: VCC 7.0 V.
  rateSupply({kVcc}, 7000);
}

void Ami22cv10Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (supplyOn(p, kVcc).vccMv == 0 || !grounded(p, kGnd)) return;
  if (supplyOn(p, kVpp).vppMv >= part_.vppMinMv) {
    // Edit mode: the column byte of a read.
    if (driving_ && inEdit(p) && !level(p, kProgram) && level(p, kRead))
      for (int pin : kOutPins) out.set(size_t(pin));
    return;
  }
  Pld22V10EnabledOutputs(fuses_, out);
}

std::vector<ChipModel::Memory> Ami22cv10Chip::memories() {
  return {{"array", uint32_t(kArraySize), 1, [this](uint32_t f) { return uint32_t(fuses_[f]); },
           [this](uint32_t f, uint32_t v) { fuses_[f] = uint8_t(v & 1); }},
          {"architecture", uint32_t(kSBits + kUesBits), 1,
           [this](uint32_t f) { return uint32_t(fuses_[kArraySize + f]); },
           [this](uint32_t f, uint32_t v) { fuses_[kArraySize + f] = uint8_t(v & 1); }}};
}

std::string Ami22cv10Chip::fuses() const {
  std::string s;
  for (uint8_t f : fuses_) s += char('0' + f);
  return s;
}

void Ami22cv10Chip::setFuses(std::string_view map) {
  for (size_t i = 0; i < fuses_.size() && i < map.size(); ++i) fuses_[i] = uint8_t(map[i] & 1);
}

bool Ami22cv10Chip::inEdit(Programmer& p) const {
  const int vcc = supplyOn(p, kVcc).vccMv, vpp = supplyOn(p, kVpp).vppMv;
  return vcc >= 4500 && vcc <= 5500 && grounded(p, kGnd) && vpp >= part_.vppMinMv && vpp <= part_.vppMaxMv &&
         level(p, kEnable);
}

int Ami22cv10Chip::groupAddress(Programmer& p) const {
  int g = 0;
  for (int i = 0; i < 5; ++i)
    if (level(p, kGroupPins[i])) g |= 1 << i;
  return g;
}

void Ami22cv10Chip::onSupplies(Programmer& p) {
  if (supplyOn(p, kVcc).vccMv == 0) {
    in_.clear();
    group_ = -1;
    nextColumn_ = 0;
    driving_ = false;
  }
  const int vpp = supplyOn(p, kVpp).vppMv;
  highestVppMv_ = std::max(highestVppMv_, vpp);
  if (auto text = editVoltage_.check(part_.name, vpp, part_.vppMinMv, part_.vppMaxMv)) violation(p, *text);
}

void Ami22cv10Chip::onPin(Programmer& p, int chipPin, int lvl) {
  const int now = lvl == 0 ? 0 : 1;
  if (chipPin == kSclk) {
    const bool rising = now == 1 && sclk_ == 0;
    sclk_ = now;
    if (rising && inEdit(p)) {
      in_.push_back(uint8_t(level(p, kSdin)));
      if (in_.size() > 4096) in_.erase(in_.begin(), in_.begin() + 2048);
    }
  } else if (chipPin == kStrobe) {
    if (now == 0 && strobe_ == 1) {
      strobeFallNs_ = p.clock().nowNs();
      strobeFellInEdit_ = inEdit(p);
    } else if (now == 1 && strobe_ == 0) {
      strobeEnded(p, p.clock().nowNs() - strobeFallNs_);
    }
    strobe_ = now;
  } else if (chipPin == kColumn) {
    const bool rising = now == 1 && column_ == 0;
    column_ = now;
    if (!now) {
      driving_ = false;
      return;
    }
    if (!rising || !inEdit(p) || level(p, kProgram) || !level(p, kRead)) return;
    const int g = groupAddress(p);
    if (g != group_) {
      group_ = g;
      nextColumn_ = 0;
    }
    const int i = nextColumn_ % kRows;
    ++nextColumn_;
    ++columns_;
    byte_ = 0xFF;
    if (!secured_)
      for (int k = 0; k < 8; ++k) {
        const int term = 8 * g + k;
        if (term < kRowBits && !fuses_[size_t(term * kRows + i)]) byte_ &= uint8_t(~(1u << k));
      }
    driving_ = true;
  } else if (chipPin == kRead && now == 0) {
    driving_ = false;
  }
}

void Ami22cv10Chip::strobeEnded(Programmer& p, uint64_t widthNs) {
  std::vector<uint8_t> in;
  in.swap(in_);
  if (!level(p, kProgram)) return;  // no program pulse
  if (!strobeFellInEdit_ || !inEdit(p)) {
    if (supplyOn(p, kVpp).vppMv > 0) ++noEdit_;
    return;
  }
  if (shortestNs_ == 0 || widthNs < shortestNs_) shortestNs_ = widthNs;
  if (widthNs < uint64_t(part_.programPulseUs) * 1000) {
    ++shortPulses_;
    return;
  }
  if (level(p, kEraseSelect)) {
    if (in.size() < 6 || !std::all_of(in.end() - 6, in.end(), [](uint8_t b) { return b == 1; })) return;
    std::fill(fuses_.begin(), fuses_.end(), uint8_t(1));
    secured_ = false;
    ++erases_;
    return;
  }
  if (level(p, kArch)) {
    if (in.size() < size_t(kSBits)) {
      ++shortRows_;
      return;
    }
    for (int k = 0; k < kSBits; ++k) fuses_[size_t(kArraySize + k)] &= in[size_t(k)];
    ++programmed_;
    return;
  }
  if (in.size() < 6) return;
  int row = 0;
  for (int i = 0; i < 6; ++i)
    if (in[in.size() - 6 + size_t(i)]) row |= 1 << i;
  const size_t dataBits = in.size() - 6;
  if (row == kSecurityRow) {
    if (dataBits >= 1 && in[0] == 0 && !securityFails_) secured_ = true;
    ++programmed_;
    return;
  }
  const size_t length = row < kRows ? size_t(kRowBits) : row == kUesRow ? size_t(kUesBits) : 0;
  if (length == 0) return;
  if (dataBits < length) {
    ++shortRows_;
    return;
  }
  for (size_t k = 0; k < length; ++k) {
    const size_t fuse = row < kRows ? size_t(row) + k * kRows : size_t(kArraySize + kSBits) + k;
    fuses_[fuse] &= in[k];
  }
  ++programmed_;
}

int Ami22cv10Chip::output(Programmer& p, int chipPin) {
  if (!driving_ || !inEdit(p) || level(p, kProgram) || !level(p, kRead)) return -1;
  for (int k = 0; k < 8; ++k)
    if (kOutPins[size_t(k)] == chipPin) return (byte_ >> k) & 1;
  return -1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry AmiEntry() {
  ChipEntry e{.part = kAmi22cv10Part.name,
              .family = ChipFamily::Ami22cv10,
              .memories = {{"array", uint32_t(Ami22cv10Chip::kArraySize), 1},
                           {"architecture", uint32_t(Ami22cv10Chip::kSBits + Ami22cv10Chip::kUesBits), 1}},
              .make = [](bool) { return std::make_shared<Ami22cv10Chip>(kAmi22cv10Part); }};
  for (int row = 1; row <= 4; ++row) e.listings.push_back("PLD AMI 22CV10,AMI22CV10 " + std::to_string(row));
  return e;
}

const ChipRegistration kAmi(AmiEntry());

}  // namespace

}  // namespace sim
