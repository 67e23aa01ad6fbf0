// The 22V10 edit-mode model.
#include "sim/Pld22V10Chip.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Pld22V10Outputs.h"

namespace sim {

// Edit voltages: the nominal level with half a volt either side. The part's
// programming documents are not public: the widths are our own figures, the
// shortest the model takes (10 ms a row, 50 ms the bulk erase).
const Pld22V10Part kAtf22V10Part{"ATF22V10", 11500, 12500, 10000, 50000};
const Pld22V10Part kAtf22V10BPart{"ATF22V10B", 12000, 13000, 10000, 50000};

Pld22V10Chip::Pld22V10Chip(const Pld22V10Part& part)
    : ChipModel(part.name, DipAtBottom(24).supplyPins(kGnd, kVcc)), part_(part), fuses_(size_t(kFuses), 1) {
  // The security fuse hides the array and the S bits from the verify (they
  // read ones); the bulk erase clears it.
  answerProtection({.source = "Atmel ATF22V10B and Lattice GAL22V10 datasheets, \"Security Fuse\" / \"Security "
                              "Cell\"",
                    .locked = {1},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes});
  watchOutputs();
  neverRuns("a logic array without a program or a reset: what it drives is its outputs' enable");
  // ATF22V10B/GAL22V10 data sheets, absolute maximum ratings: VCC 7.0 V.
  rateSupply({kVcc}, 7000);
}

void Pld22V10Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (supplyOn(p, kVcc).vccMv == 0 || !grounded(p, kGnd)) return;
  if (supplyOn(p, kVpp).vppMv >= part_.vppMinMv) {
    // Edit mode: the verify shift register on SDOUT.
    if (inEdit(p) && !level(p, kPv)) out.set(kSdout);
    return;
  }
  Pld22V10EnabledOutputs(fuses_, out);
}

std::vector<ChipModel::Memory> Pld22V10Chip::memories() {
  return {{"fuses", uint32_t(kArraySize + kSBits), 1, [this](uint32_t f) { return uint32_t(fuses_[f]); },
           [this](uint32_t f, uint32_t v) { fuses_[f] = uint8_t(v & 1); }},
          {"ues", uint32_t(kUesBits), 1, [this](uint32_t f) { return uint32_t(fuses_[kArraySize + kSBits + f]); },
           [this](uint32_t f, uint32_t v) { fuses_[kArraySize + kSBits + f] = uint8_t(v & 1); }}};
}

std::string Pld22V10Chip::fuses() const {
  std::string s;
  for (uint8_t f : fuses_) s += char('0' + f);
  return s;
}

void Pld22V10Chip::setFuses(std::string_view map) {
  for (size_t i = 0; i < fuses_.size() && i < map.size(); ++i) fuses_[i] = uint8_t(map[i] & 1);
}

bool Pld22V10Chip::inEdit(Programmer& p) const {
  const int vcc = supplyOn(p, kVcc).vccMv, vpp = supplyOn(p, kVpp).vppMv;
  return vcc >= 4500 && vcc <= 5500 && grounded(p, kGnd) && vpp >= part_.vppMinMv && vpp <= part_.vppMaxMv;
}

std::vector<int> Pld22V10Chip::rowFuses(int row) const {
  std::vector<int> f;
  if (row >= 0 && row < kRows) {
    for (int b = 0; b < kRowBits; ++b) f.push_back(row + b * kRows);
  } else if (row == kUesRow) {
    for (int b = 0; b < kUesBits; ++b) f.push_back(kArraySize + kSBits + b);
  }
  return f;
}

void Pld22V10Chip::onSupplies(Programmer& p) {
  if (supplyOn(p, kVcc).vccMv == 0) {
    in_.clear();
    out_.clear();
    outIndex_ = 0;
  }
  const int vpp = supplyOn(p, kVpp).vppMv;
  highestVppMv_ = std::max(highestVppMv_, vpp);
  if (auto text = editVoltage_.check(part_.name, vpp, part_.vppMinMv, part_.vppMaxMv)) violation(p, *text);
}

void Pld22V10Chip::onPin(Programmer& p, int chipPin, int lvl) {
  const int now = lvl == 0 ? 0 : 1;
  if (chipPin == kSclk) {
    const bool rising = now == 1 && sclk_ == 0;
    sclk_ = now;
    if (!rising || !inEdit(p)) return;
    if (outIndex_ < out_.size()) {
      ++outIndex_;
    } else {
      in_.push_back(uint8_t(level(p, kSdin)));
      if (in_.size() > 4096) in_.erase(in_.begin(), in_.begin() + 2048);
    }
  } else if (chipPin == kStb) {
    if (now == 0 && stb_ == 1) {
      stbFallNs_ = p.clock().nowNs();
      stbFellInEdit_ = inEdit(p);
    } else if (now == 1 && stb_ == 0) {
      strobeEnded(p, p.clock().nowNs() - stbFallNs_);
    }
    stb_ = now;
  }
}

void Pld22V10Chip::strobeEnded(Programmer& p, uint64_t widthNs) {
  std::vector<uint8_t> in;
  in.swap(in_);
  out_.clear();
  outIndex_ = 0;
  if (!stbFellInEdit_ || !inEdit(p)) {
    if (supplyOn(p, kVpp).vppMv > 0 && level(p, kPv)) ++noEdit_;  // a program pulse under a wrong voltage
    return;
  }
  const bool program = level(p, kPv) != 0, arch = level(p, kArch) != 0;
  auto pulseOk = [&](uint32_t needUs, uint64_t& shortest) {
    if (shortest == 0 || widthNs < shortest) shortest = widthNs;
    if (widthNs >= uint64_t(needUs) * 1000) return true;
    ++shortPulses_;
    return false;
  };
  if (program && level(p, kErase)) {
    if (!pulseOk(part_.erasePulseUs, shortestEraseNs_)) return;
    std::fill(fuses_.begin(), fuses_.end(), uint8_t(1));
    secured_ = false;
    ++erases_;
    return;
  }
  if (arch) {
    if (!program) {
      ++loads_;
      out_.assign(24, 1);
      if (!secured_)
        for (int k = 0; k < kSBits; ++k) out_[size_t(k)] = fuses_[size_t(kArraySize + (k ^ 1))];
      return;
    }
    if (!pulseOk(part_.programPulseUs, shortestProgramNs_)) return;
    if (in.size() < size_t(kSBits)) {
      ++shortRows_;
      return;
    }
    for (int k = 0; k < kSBits; ++k) fuses_[size_t(kArraySize + (k ^ 1))] &= in[size_t(k)];
    ++programmed_;
    return;
  }
  if (in.size() < 6) return;  // no row address
  int row = 0;
  for (int i = 0; i < 6; ++i)
    if (in[in.size() - 6 + size_t(i)]) row |= 1 << i;
  const size_t dataBits = in.size() - 6;
  if (!program) {
    ++loads_;
    const bool rowWithCells = row < kRows || row == kUesRow;
    out_.assign(rowWithCells ? size_t(kRowBits) : 0, 1);
    if (!(secured_ && row < kRows)) {
      const std::vector<int> f = rowFuses(row);
      for (size_t k = 0; k < f.size(); ++k) out_[k] = fuses_[size_t(f[k])];
    }
    return;
  }
  if (!pulseOk(part_.programPulseUs, shortestProgramNs_)) return;
  if (row == kSecurityRow) {
    if (dataBits < 1) {
      ++shortRows_;
      return;
    }
    if (in[0] == 0 && !securityFails_) secured_ = true;
    ++programmed_;
    return;
  }
  const std::vector<int> f = rowFuses(row);
  if (f.empty()) return;
  if (dataBits < f.size()) {
    ++shortRows_;
    return;
  }
  for (size_t k = 0; k < f.size(); ++k) fuses_[size_t(f[k])] &= in[k];
  ++programmed_;
}

int Pld22V10Chip::output(Programmer& p, int chipPin) {
  if (chipPin != kSdout || !inEdit(p) || level(p, kPv)) return -1;
  return outIndex_ < out_.size() ? out_[outIndex_] : 1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const Pld22V10Part& part, std::vector<int> rows) {
  ChipEntry e{.part = part.name,
              .family = ChipFamily::Pld22V10,
              .memories = {{"fuses", uint32_t(Pld22V10Chip::kArraySize + Pld22V10Chip::kSBits), 1},
                           {"ues", uint32_t(Pld22V10Chip::kUesBits), 1}},
              .make = [&part](bool) { return std::make_shared<Pld22V10Chip>(part); }};
  for (int row : rows) e.listings.push_back("PLD ATMEL " + std::string(part.name) + ",P22V10 " + std::to_string(row));
  return e;
}

// The rows of the 22V10 window that program them.
const ChipRegistration kParts[] = {Entry(kAtf22V10Part, {1}), Entry(kAtf22V10BPart, {2, 3})};

}  // namespace

}  // namespace sim
