// The GAL16V8 / GAL20V8 edit-mode model.
#include "sim/GalChip.h"

#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

// The edit voltages are the nominal levels the parts are sold for, with half
// a volt either side; the pulse widths are the shortest the model takes.
//                    name        pins rows  Vpp window     program  erase    RA0..RA5            sclk sdin stb sdout pv gnd vcc
const GalPart kGal16V8Part{"GAL16V8", 20, 32, 16000, 17000, 10000, 10000, {18, 3, 4, 5, 6, 7}, 8, 9, 11, 12, 19, 10, 20};
const GalPart kGal16V8BPart{"GAL16V8B", 20, 32, 11500, 12500, 10000, 10000, {18, 3, 4, 5, 6, 7}, 8, 9, 11, 12, 19, 10, 20};
const GalPart kGal20V8Part{"GAL20V8", 24, 40, 16000, 17000, 10000, 10000, {21, 3, 4, 5, 8, 9}, 10, 11, 13, 15, 22, 12, 24};
const GalPart kGal20V8BPart{"GAL20V8B", 24, 40, 11500, 12500, 10000, 10000, {21, 3, 4, 5, 8, 9}, 10, 11, 13, 15, 22, 12, 24};

int GalArchitectureFuse(int k, int a) {
  if (k < 0 || k >= kGalArchitectureBits) return -1;
  if (k <= 3) return a + k;                // XOR 0-3
  if (k == 4) return a + 145;              // AC0
  if (k <= 8) return a + 72 + (k - 5);     // AC1 0-3
  if (k <= 72) return a + 80 + (k - 9);    // PTD 0-63
  if (k <= 76) return a + 76 + (k - 73);   // AC1 4-7
  if (k == 77) return a + 144;             // SYN
  return a + 4 + (k - 78);                 // XOR 4-7
}

GalChip::GalChip(const GalPart& part)
    : ChipModel(part.name, DipAtBottom(part.pins).supplyPins(part.gnd, part.vcc)),
      part_(part),
      fuses_(size_t(part.rows * 64 + 146), 1) {
  // The security cell hides the array and the architecture row from the
  // verify (they read ones); it does not stop programming, and the bulk
  // erase clears it.
  answerProtection({.source = "Lattice GAL16V8/GAL20V8/GAL22V10 datasheets, \"Security Cell\"",
                    .locked = {1},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes});
  watchOutputs();
  neverRuns("a logic array without a program or a reset: what it drives is its outputs' enable");
  // GAL16V8/GAL20V8 data sheets, absolute maximum ratings: supply voltage
  // VCC -0.5 to +7 V.
  rateSupply({part.vcc}, 7000);
}

bool GalChip::termCanBeTrue(int t) const {
  const int a = arraySize();
  if (fuses_[size_t(a + 80 + t)] == 0) return false;  // PTD: the term is disabled
  // Bit t of every programming row r (input column r) is fuse r + t x rows;
  // the columns come in pairs, an input and its complement.
  for (int r = 0; r + 1 < part_.rows; r += 2)
    if (fuses_[size_t(r + t * part_.rows)] == 0 && fuses_[size_t(r + 1 + t * part_.rows)] == 0) return false;
  return true;
}

void GalChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (supplyOn(p, part_.vcc).vccMv == 0 || !grounded(p, part_.gnd)) return;
  if (supplyOn(p, part_.vpp).vppMv >= part_.vppMinMv) {
    // Edit mode: the verify shift register on SDOUT.
    if (inEdit(p) && !level(p, part_.pv)) out.set(size_t(part_.sdout));
    return;
  }
  const int a = arraySize();
  const bool syn = fuses_[size_t(a + 144)] != 0, ac0 = fuses_[size_t(a + 145)] != 0;
  const int firstOutput = part_.pins == 20 ? 19 : 22;
  const int oePin = part_.pins == 20 ? 11 : 13;
  for (int n = 0; n < 8; ++n) {
    const bool ac1 = fuses_[size_t(a + 72 + n)] != 0;
    bool enabled = false;
    if (!ac0) enabled = !ac1;                                   // simple mode
    else if (syn || ac1) enabled = termCanBeTrue(8 * n);        // product-term enable
    else enabled = !high(p, oePin);                             // registered: /OE
    if (enabled) out.set(size_t(firstOutput - n));
  }
}

std::vector<ChipModel::Memory> GalChip::memories() {
  return {{"fuses", uint32_t(fuses_.size()), 1, [this](uint32_t f) { return uint32_t(fuses_[f]); },
           [this](uint32_t f, uint32_t v) { fuses_[f] = uint8_t(v & 1); }}};
}

std::string GalChip::fuses() const {
  std::string s;
  s.reserve(fuses_.size());
  for (uint8_t f : fuses_) s += char('0' + f);
  return s;
}

void GalChip::setFuses(std::string_view map) {
  for (size_t i = 0; i < fuses_.size() && i < map.size(); ++i) fuses_[i] = uint8_t(map[i] & 1);
}

int GalChip::level(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }

bool GalChip::inEdit(Programmer& p) const {
  const int vcc = supplyOn(p, part_.vcc).vccMv, vpp = supplyOn(p, part_.vpp).vppMv;
  return vcc >= 4500 && vcc <= 5500 && grounded(p, part_.gnd) && vpp >= part_.vppMinMv && vpp <= part_.vppMaxMv;
}

int GalChip::rowAddress(Programmer& p) const {
  int row = 0;
  for (int i = 0; i < 6; ++i)
    if (level(p, part_.ra[size_t(i)])) row |= 1 << i;
  return row;
}

int GalChip::rowLength(int row) const {
  if (row >= 0 && row <= part_.rows) return 64;  // array rows and the UES
  if (row == kGalArchitectureRow) return kGalArchitectureBits;
  if (row == kGalSecurityRow || row == kGalEraseRow) return 1;
  return 0;
}

std::vector<int> GalChip::rowFuses(int row) const {
  std::vector<int> f;
  const int a = arraySize();
  if (row >= 0 && row < part_.rows) {
    for (int b = 0; b < 64; ++b) f.push_back(row + b * part_.rows);
  } else if (row == part_.rows) {
    for (int b = 0; b < 64; ++b) f.push_back(a + 8 + b);
  } else if (row == kGalArchitectureRow) {
    for (int k = 0; k < kGalArchitectureBits; ++k) f.push_back(GalArchitectureFuse(k, a));
  }
  return f;
}

std::vector<uint8_t> GalChip::rowBits(int row) const {
  std::vector<uint8_t> bits;
  for (int f : rowFuses(row)) bits.push_back(fuses_[size_t(f)]);
  return bits;
}

void GalChip::onSupplies(Programmer& p) {
  const int vpp = supplyOn(p, part_.vpp).vppMv;
  if (auto text = editVoltage_.check(part_.name, vpp, part_.vppMinMv, part_.vppMaxMv)) violation(p, *text);
}

void GalChip::onPin(Programmer& p, int chipPin, int level) {
  if (chipPin == part_.sclk) {
    const int now = level == 0 ? 0 : 1;
    const bool rising = now == 1 && sclk_ == 0;
    sclk_ = now;
    if (!rising || !inEdit(p)) return;
    if (this->level(p, part_.pv)) {
      shifted_.push_back(uint8_t(this->level(p, part_.sdin)));
      if (shifted_.size() > 4096) shifted_.erase(shifted_.begin(), shifted_.begin() + 2048);
    } else if (outIndex_ < out_.size()) {
      ++outIndex_;
    }
  } else if (chipPin == part_.stb) {
    const int now = level == 0 ? 0 : 1;
    if (now == 0 && stb_ == 1) {
      stbFallNs_ = p.clock().nowNs();
      stbFellInEdit_ = inEdit(p);
    } else if (now == 1 && stb_ == 0) {
      strobeEnded(p, p.clock().nowNs() - stbFallNs_);
    }
    stb_ = now;
  }
}

void GalChip::strobeEnded(Programmer& p, uint64_t widthNs) {
  if (!stbFellInEdit_ || !inEdit(p)) {
    // Without the edit voltage the pin is an ordinary input; with a wrong
    // one the pulse was meant for the array and is counted.
    if (supplyOn(p, part_.vpp).vppMv > 0) ++noEdit_;
    shifted_.clear();
    return;
  }
  const int row = rowAddress(p);
  const int length = rowLength(row);
  if (!level(p, part_.pv)) {
    // Verify: load the row into the shift register.
    ++loads_;
    const bool hidden = secured_ && (row < part_.rows || row == kGalArchitectureRow);
    out_.assign(size_t(length), hidden ? securedReads_ : 1);
    if (!hidden) {
      const std::vector<uint8_t> bits = rowBits(row);
      for (size_t k = 0; k < bits.size(); ++k) out_[k] = bits[k];
      if (row == kGalSecurityRow) out_[0] = secured_ ? 0 : 1;
    }
    outIndex_ = 0;
    return;
  }
  // Program: the bits shifted last, the first of them bit 0.
  std::vector<uint8_t> data(size_t(length), 1);
  const size_t m = shifted_.size();
  for (size_t k = 0; k < data.size(); ++k) {
    const size_t fromEnd = data.size() - k;  // 1 = the bit shifted last
    if (fromEnd <= m) data[k] = shifted_[m - fromEnd];
  }
  shifted_.clear();
  const uint64_t needUs = row == kGalEraseRow ? part_.erasePulseUs : part_.programPulseUs;
  if (widthNs < needUs * 1000ull) {
    ++shortPulses_;
    return;
  }
  if (row == kGalEraseRow) {
    for (auto& f : fuses_) f = 1;
    secured_ = false;
    ++erases_;
    return;
  }
  if (row == kGalSecurityRow) {
    if (data[0] == 0) secured_ = true;
    ++programmed_;
    return;
  }
  const std::vector<int> fuses = rowFuses(row);
  for (size_t k = 0; k < fuses.size(); ++k) fuses_[size_t(fuses[k])] &= data[k];
  if (!fuses.empty()) ++programmed_;
}

int GalChip::output(Programmer& p, int chipPin) {
  if (chipPin != part_.sdout || !inEdit(p) || level(p, part_.pv)) return -1;
  return outIndex_ < out_.size() ? out_[outIndex_] : 1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry GalEntry(const GalPart& part, int row) {
  return {.part = part.name,
          .family = ChipFamily::Gal,
          .memories = {{"fuses", uint32_t(part.rows * 64 + 146), 1}},
          .make = [&part](bool) { return std::make_shared<GalChip>(part); },
          .listings = {"PLD LATTICE " + std::string(part.name) + ",GAL3M " + std::to_string(row)}};
}

// The rows of the GAL16V8/20V8 window that program them.
const ChipRegistration kGals[] = {GalEntry(kGal16V8Part, 1), GalEntry(kGal16V8BPart, 3), GalEntry(kGal20V8Part, 4),
                                  GalEntry(kGal20V8BPart, 6)};

}  // namespace

}  // namespace sim
