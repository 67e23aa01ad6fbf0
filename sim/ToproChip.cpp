// Simulated TOPRO parts (see ToproChip.h).
#include "sim/ToproChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/At89c5xChip.h"
#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr int kGnd = 20, kVcc = 40;
// No public document of these parts gives an absolute maximum: Vcc is held
// to the 7.0 V every other pin is rated.
constexpr int kToproVccAbsMaxMv = 7000;
constexpr std::array<int, 8> kP0 = {39, 38, 37, 36, 35, 34, 33, 32};
constexpr uint64_t kPageWriteNs = 200000;
constexpr uint64_t kEraseNs = 150000000;

}  // namespace

ToproChip::ToproChip(const ToproPart& part, bool adapter)
    : Mcs51Model(part.name, At89c5xPackage(adapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40), kToproVccAbsMaxMv),
      part_(part),
      memory_(size_t(part.size), 0xFF) {
  protectionUndocumented("no public programming document of the TOPRO TP2804/TP2808 parts gives a lock or what "
                         "a locked part gives");
}

std::vector<ChipModel::Memory> ToproChip::memories() {
  const auto area = [this](const char* name, uint32_t from, uint32_t count) {
    return Memory{name, count, 8, [this, from](uint32_t a) { return uint32_t(memory_[from + a]); },
                  [this, from](uint32_t a, uint32_t v) { memory_[from + a] = uint8_t(v); }};
  };
  std::vector<Memory> m = {area("code", 0, uint32_t(part_.size - part_.resetBytes))};
  if (part_.resetBytes > 0) m.push_back(area("resetAddress", uint32_t(part_.size - part_.resetBytes), uint32_t(part_.resetBytes)));
  return m;
}

int ToproChip::address() const {
  int a = 0;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(1 + i)] << i;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(21 + i)] << (8 + i);
  if (part_.a16 && (mode_ == Mode::Read || mode_ == Mode::Program)) a |= bit(6) << 16;
  return a;
}

void ToproChip::onPin(Programmer& p, int chipPin, int) {
  const std::array<int, 41> was = levels_;
  if (chipPin >= 1 && chipPin <= 40) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void ToproChip::onSupplies(Programmer& p) {
  const std::array<int, 41> was = levels_;
  for (int pin = 1; pin <= 40; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void ToproChip::update(Programmer& p, const std::array<int, 41>& was) {
  const uint64_t now = p.clock().nowNs();
  const int vcc = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  if (vcc < 4000) {
    if (vccMv_ >= 4000 && (pageOpen_ || now < busyUntil_)) violation(p, "Vcc removed while a page was written");
    vccMv_ = vcc;
    mode_ = Mode::None;
    pageOpen_ = false;
    return;
  }
  vccMv_ = vcc;
  const auto rose = [&](int b) { return was[size_t(10 + b)] == 0 && bit(b) == 1; };
  const auto fell = [&](int b) { return was[size_t(10 + b)] == 1 && bit(b) == 0; };
  if (rose(0)) {
    sawB4_ = sawB6_ = false;
    pageOpen_ = false;
    if (bit(3) && bit(5) && bit(2) && bit(1) && bit(7) && !bit(4)) mode_ = Mode::ReadArmed;
    else if (bit(6) && bit(5) && bit(2) && !bit(4) && !bit(3) && !bit(1) && !bit(7)) mode_ = Mode::EraseArmed;
    else if (bit(5) && bit(7) && !bit(4) && !bit(3) && !bit(2) && !bit(1)) mode_ = Mode::ProgramArmed;
    else mode_ = Mode::None;
    return;
  }
  switch (mode_) {
    case Mode::ReadArmed:
      if (rose(4)) sawB4_ = true;
      if (rose(6)) sawB6_ = true;
      if (sawB4_ && sawB6_ && !bit(4) && !bit(6)) mode_ = Mode::Read;
      break;
    case Mode::EraseArmed:
      if (fell(5)) {
        eraseLow_ = true;
        eraseFrom_ = now;
      }
      if (rose(5) && eraseLow_) {
        eraseLow_ = false;
        if (now - eraseFrom_ < kEraseNs) {
          violation(p, "erase shorter than 150 ms");
        } else if (vccMv_ < 4500) {
          violation(p, "erase below Vcc 4500 mV");
        } else {
          std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
          ++erases_;
        }
      }
      break;
    case Mode::ProgramArmed:
      if (rose(4)) mode_ = Mode::Program;
      break;
    case Mode::Program:
      if (fell(5)) {
        if (now < busyUntil_ && !violation(p, "page opened while the last page is written")) break;
        pageOpen_ = true;
        page_.clear();
      }
      if (rose(1) && pageOpen_) {
        uint8_t d = 0;
        for (int i = 0; i < 8; ++i) d = uint8_t(d | levels_[size_t(kP0[size_t(i)])] << i);
        page_.emplace_back(address(), d);
      }
      if (rose(5) && pageOpen_) {
        pageOpen_ = false;
        if (vccMv_ < 4500) {
          violation(p, "page write below Vcc 4500 mV");
          break;
        }
        for (const auto& [a, v] : page_) {
          if (a >= part_.size) continue;  // no cell there
          memory_[size_t(a)] &= v;
          ++written_;
        }
        if (!page_.empty()) busyUntil_ = now + kPageWriteNs;
      }
      break;
    default: break;
  }
}

// output() gives a level on port 0 alone.
void ToproChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : kP0)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int ToproChip::output(Programmer& p, int chipPin) {
  if (mode_ != Mode::Read || vccMv_ < 4000) return -1;
  const auto at = std::find(kP0.begin(), kP0.end(), chipPin);
  if (at == kP0.end()) return -1;
  const int a = address();
  const int byte = a < part_.size ? memory_[size_t(a)] : 0xFF;
  (void)p;
  return (byte >> (at - kP0.begin())) & 1;
}

namespace {

ChipEntry ToproEntry(const ToproPart& part, std::vector<std::string> listings) {
  std::vector<ChipEntry::MemoryInfo> memories = {{"code", uint32_t(part.size - part.resetBytes), 8}};
  if (part.resetBytes > 0) memories.push_back({"resetAddress", uint32_t(part.resetBytes), 8});
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = std::move(memories),
          .adapter = true,
          .make = [&part](bool onAdapter) { return std::make_shared<ToproChip>(part, onAdapter); },
          .listings = std::move(listings)};
}

const ChipRegistration kTopro[] = {
    ToproEntry(kTp2804Part, {"MPU TOPRO TP2804,TP2804 5", "MPU TOPRO TP2804*P44,TP2804 5"}),
    ToproEntry(kTp2808Part, {"MPU TOPRO TP2808,TP2808 6"}),
    ToproEntry(kTp51Part, {"MPU TOPRO TP51,TP2804 1", "MPU TOPRO TP51,TP2808 1"}),
};

}  // namespace

}  // namespace sim
