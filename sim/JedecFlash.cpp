// 5 V JEDEC flash model.
#include "sim/JedecFlash.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr std::array<int, 8> kData = {13, 14, 15, 17, 18, 19, 20, 21};
// A0..A18 (A17 on pin 30 from the 29F002 up, A18 on pin 1 of the 29F040).
const std::vector<int> kAddr = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1};
constexpr int kCe = 22, kOe = 24, kWe = 31, kA9 = 26, kA6 = 6;
constexpr int kVidMin = 11500, kVidMax = 12500;

constexpr uint64_t kUs = 1000, kMs = 1000000, kS = 1000000000ull;

std::vector<uint32_t> Uniform(uint32_t size) {
  std::vector<uint32_t> s;
  for (uint32_t a = 0; a < size; a += size / 8) s.push_back(a);
  return s;
}

// A9 and OE# (and RESET#) rated 12.5 V, every other pin 7 V.
std::vector<std::pair<int, int>> AmdRatings(int resetPin) {
  std::vector<std::pair<int, int>> r = {{kA9, 12500}, {kOe, 12500}};
  if (resetPin) r.push_back({resetPin, 12500});
  return r;
}

FlashPartSpec SpecOf(FlashKind kind) {
  FlashPartSpec s;
  switch (kind) {
    case FlashKind::F010:
      // Am29F010B: sector protect and unprotect by programming equipment
      // as the Am29F040B's (12 V on A9 and OE#; its pulses).
      s = {.name = "29F010", .size = 0x20000, .addressBits = 17, .device = 0x20, .sectors = Uniform(0x20000),
           .timing = {7 * kUs, 300 * kUs, 1 * kS, 8 * kS, 8 * kS, 64 * kS},
           .protection = FlashProtection::SectorVid, .protectPulseMinNs = 100 * kUs,
           .unprotectPulseMinNs = 10 * kMs,
           .protectionDocument = "Am29F010B datasheet: hardware sector protection (12 V on A9 and the control "
                                 "pins, by programming equipment) disables program and erase of a protected "
                                 "sector; autoselect shows it at address 2 of the sector"};
      break;
    case FlashKind::F040:
      // Am29F040B: byte 7 us / 300 us, sector 1 s / 8 s, chip 8 s / 64 s.
      // Sector protect and unprotect by programming equipment: 12 V on A9
      // and OE#, a 100 us WE# pulse to protect, 10 ms to unprotect.
      s = {.name = "29F040", .size = 0x80000, .addressBits = 19, .device = 0xA4, .sectors = Uniform(0x80000),
           .timing = {7 * kUs, 300 * kUs, 1 * kS, 8 * kS, 8 * kS, 64 * kS},
           .protection = FlashProtection::SectorVid, .protectPulseMinNs = 100 * kUs,
           .unprotectPulseMinNs = 10 * kMs,
           .protectionDocument = "Am29F040B datasheet (publication 21445): sector protection (12 V on A9 and "
                                 "OE#); protected sectors are neither programmed nor erased"};
      break;
    case FlashKind::F002T:
      // Am29F002B top boot block: SA0..SA6; chip erase over its seven
      // sectors, 7 s typical, 56 s at most.
      // Sector protect and unprotect as the Am29F040B's; 12 V on RESET#
      // lifts the protection while it stays (temporary sector unprotect).
      s = {.name = "29F002T", .size = 0x40000, .addressBits = 18, .device = 0xB0,
           .sectors = {0x00000, 0x10000, 0x20000, 0x30000, 0x38000, 0x3A000, 0x3C000}, .resetPin = 1,
           .timing = {7 * kUs, 300 * kUs, 1 * kS, 8 * kS, 7 * kS, 56 * kS},
           .protection = FlashProtection::SectorVid, .protectPulseMinNs = 100 * kUs,
           .unprotectPulseMinNs = 10 * kMs,
           .protectionDocument = "Am29F002B datasheet (publication 21527): hardware sector protection (12 V on A9 "
                                 "and the control pins, by programming equipment) disables program and erase of "
                                 "each protected sector, SA0-SA6; autoselect shows it at address 2 of the sector"};
      break;
  }
  s.ratings = AmdRatings(s.resetPin);
  return s;
}

}  // namespace

JedecFlash::JedecFlash(FlashKind kind) : JedecFlash(SpecOf(kind)) { kind_ = kind; }

JedecFlash::JedecFlash(const FlashPartSpec& part)
    : ByteWideChip(part.name, 32, 5, part.size,
                   std::vector<int>(kAddr.begin(), kAddr.begin() + part.addressBits), kData, 16, 32),
      kind_(FlashKind::F040),
      part_(part) {
  device_ = part.device;
  timing_ = part.timing;
  sectorStarts_ = part.sectors;
  resetPin_ = part.resetPin;
  // Vcc rated as the part's table gives it, else as its other pins.
  int vccRatingMv = part.otherRatingMv;
  for (const auto& [pin, mv] : part.ratings)
    if (pin == 32) vccRatingMv = mv;
  rateSupply({32}, vccRatingMv);
  programNs = timing_.programTypNs;
  sectorEraseNs = timing_.sectorEraseTypNs;
  chipEraseNs = timing_.chipEraseTypNs;
  protectedSectors.assign(sectorStarts_.size(), false);
  erasing_.assign(sectorStarts_.size(), false);
  setVccWindow(part.vccMinMv, part.vccMaxMv);
  constexpr const char* kSectorLockRead = "autoselect (12 V on A9, or AAh 55h 90h): DQ0 at address 2 of a sector";
  // The protected state: every sector (the boot block) protected, as the
  // 12 V procedure leaves it; a protected sector takes no program or erase.
  switch (part.protection) {
    case FlashProtection::SectorVid:
      answerProtection({.source = part.protectionDocument,
                        .locked = std::vector<uint32_t>(part.sectors.size(), 1),
                        .write = WhileProtected::Ignored,
                        .erase = WhileProtected::Ignored,
                        .lockRead = kSectorLockRead});
      break;
    case FlashProtection::BootBlockLevel:
      answerProtection({.source = part.protectionDocument,
                        .locked = {1},
                        .write = WhileProtected::Partial,
                        .erase = WhileProtected::Partial,
                        .lockRead = kSectorLockRead});
      break;
    case FlashProtection::None:
      noProtection(part.protectionDocument);
      break;
  }
}

size_t JedecFlash::sectorOf(uint32_t address) const {
  const auto it = std::upper_bound(sectorStarts_.begin(), sectorStarts_.end(), address);
  return size_t(it - sectorStarts_.begin()) - 1;
}

int JedecFlash::ratingMillivolts(int chipPin) const {
  for (const auto& [pin, mv] : part_.ratings)
    if (pin == chipPin) return mv;
  return part_.otherRatingMv;
}

std::vector<ChipModel::Memory> JedecFlash::memories() {
  std::vector<Memory> m = ByteWideChip::memories();
  if (part_.protection == FlashProtection::SectorVid) {
    m.push_back({"protect", uint32_t(protectedSectors.size()), 1,
                 [this](uint32_t s) { return uint32_t(protectedSectors[s] ? 1 : 0); },
                 [this](uint32_t s, uint32_t v) { protectedSectors[s] = (v & 1) != 0; }});
  } else if (part_.protection == FlashProtection::BootBlockLevel) {
    // The boot block's sectors lock and unlock together.
    const auto inBoot = [this](size_t s) {
      return sectorStarts_[s] >= part_.bootBlockStart && sectorStarts_[s] < part_.bootBlockEnd;
    };
    m.push_back({"protect", 1, 1,
                 [this, inBoot](uint32_t) {
                   for (size_t s = 0; s < sectorStarts_.size(); ++s)
                     if (inBoot(s) && !protectedSectors[s]) return 0u;
                   return 1u;
                 },
                 [this, inBoot](uint32_t, uint32_t v) {
                   for (size_t s = 0; s < sectorStarts_.size(); ++s)
                     if (inBoot(s)) protectedSectors[s] = (v & 1) != 0;
                 }});
  }
  return m;
}

bool JedecFlash::inReset(const Programmer& p) const { return resetPin_ && !high(p, resetPin_); }

bool JedecFlash::unprotected(const Programmer& p) const {
  if (!resetPin_) return false;
  const int mv = millivolts(p, resetPin_);
  return mv >= kVidMin && mv <= kVidMax;
}

bool JedecFlash::writable(const Programmer& p, size_t sector) const {
  return !protectedSectors[sector] || unprotected(p);
}

bool JedecFlash::atVid(const Programmer& p, int chipPin) const {
  const int mv = millivolts(p, chipPin);
  return mv >= kVidMin && mv <= kVidMax;
}

void JedecFlash::protectionPulse(Programmer& p) {
  const uint64_t width = p.clock().nowNs() - weFellNs_;
  const auto setAll = [&](bool on, uint32_t from, uint32_t to) {
    for (size_t s = 0; s < sectorStarts_.size(); ++s)
      if (sectorStarts_[s] >= from && sectorStarts_[s] < to) protectedSectors[s] = on;
  };
  if (part_.protection == FlashProtection::SectorVid) {
    if (high(p, kCe)) return;
    const bool unprotect = high(p, kA6);
    const uint64_t minimum = unprotect ? part_.unprotectPulseMinNs : part_.protectPulseMinNs;
    if (width < minimum) {
      if (violation(p, std::string(unprotect ? "unprotect" : "protect") + " pulse of " + std::to_string(width) +
                           " ns, below the " + std::to_string(minimum) + " ns minimum"))
        return;
    }
    if (unprotect) {
      ++unprotects_;
      setAll(false, 0, size());
    } else if (!ignoresProtect) {
      ++protects_;
      protectedSectors[sectorOf(address(p))] = true;
    }
  } else if (part_.protection == FlashProtection::BootBlockLevel) {
    if (atVid(p, kCe)) {
      ++unprotects_;
      setAll(false, part_.bootBlockStart, part_.bootBlockEnd);
    } else if (!high(p, kCe) && !ignoresProtect) {
      ++protects_;
      setAll(true, part_.bootBlockStart, part_.bootBlockEnd);
    }
  }
}

void JedecFlash::advance(Programmer& p) {
  if (!failed_ && !neverFinishes() && rules().due(p.clock().nowNs())) {
    finishBusy();
    invalidate();
  }
}

void JedecFlash::startBusy(Programmer& p, Busy kind, uint64_t ns, const char* what) {
  busyKind_ = kind;
  if (neverFinishes() || failed_) {
    rules().beginBusyForever(p.clock().nowNs(), what);
  } else if (ns == 0) {
    finishBusy();
  } else {
    rules().beginBusy(p.clock().nowNs(), ns, what);
  }
}

void JedecFlash::finishBusy() {
  if (busyKind_ == Busy::Erase) {
    for (size_t s = 0; s < sectorStarts_.size(); ++s) {
      if (!erasing_[s]) continue;
      const uint32_t end = s + 1 < sectorStarts_.size() ? sectorStarts_[s + 1] : size();
      std::fill(array().begin() + long(sectorStarts_[s]), array().begin() + long(end), 0xFF);
    }
  }
  abandon();
}

void JedecFlash::abandon() {
  std::fill(erasing_.begin(), erasing_.end(), false);
  rules().endBusy();
  failed_ = false;
  busyKind_ = Busy::None;
  state_ = State::Read;
}

void JedecFlash::powerChanged(Programmer&, bool) {
  if (busyKind_ != Busy::None) ++interrupted_;  // the operation is abandoned where it stood
  abandon();
  autoselect_ = false;
}

bool JedecFlash::outputsOn(Programmer& p) { return !inReset(p) && !high(p, kCe) && !high(p, kOe) && high(p, kWe); }

int JedecFlash::dataOut(Programmer& p) {
  const uint32_t a = address(p);
  if (busy()) {
    toggle_ = !toggle_;
    uint8_t status = busyKind_ == Busy::Program ? uint8_t(~busyData_ & 0x80) : 0x00;
    if (toggle_) status |= 0x40;
    if (failed_ && part_.statusDq5) status |= 0x20;
    return status;
  }
  const int a9 = millivolts(p, kA9);
  if (autoselect_ || (a9 >= kVidMin && a9 <= kVidMax)) {
    if ((a & 3) == 0) return manufacturerCode();
    if ((a & 3) == 1) return deviceCode();
    if ((a & 3) == 2) return protectedSectors[sectorOf(a)] ? 0x01 : 0x00;
    return 0x00;
  }
  return array()[a];
}

void JedecFlash::edge(Programmer& p, int chipPin, bool level) {
  if (resetPin_ && chipPin == resetPin_ && !level) {
    if (busy()) rules().writeWhileBusy(p.clock().nowNs(), "RESET# low");
    abandon();
    autoselect_ = false;
    invalidate();
    return;
  }
  if (chipPin == kWe && !level) weFellNs_ = p.clock().nowNs();
  // A write cycle ends at the rising edge of WE# with CE# low and OE# high.
  if (chipPin != kWe || !level) return;
  if (part_.protection != FlashProtection::None && atVid(p, kA9) && atVid(p, kOe)) {
    protectionPulse(p);
    invalidate();
    return;
  }
  if (inReset(p) || high(p, kCe) || !high(p, kOe)) return;
  const uint32_t a = address(p);
  const uint8_t d = dataIn(p);
  if (recordCycles) cycles.push_back({a, d});
  write(p, a, d);
  invalidate();
}

void JedecFlash::write(Programmer& p, uint32_t address, uint8_t data) {
  const uint64_t now = p.clock().nowNs();
  if (busy()) {
    if (failed_ && data == 0xF0) {  // only a reset leaves a failed operation
      abandon();
      return;
    }
    ++ignoredWhileBusy_;
    rules().writeWhileBusy(now, "write cycle");
    return;
  }
  const uint32_t cmd = address & part_.commandMask;
  const uint32_t k555 = 0x5555 & part_.commandMask, k2AA = 0x2AAA & part_.commandMask;
  if (data == 0xF0 && state_ != State::ProgramSetup) {
    state_ = State::Read;
    autoselect_ = false;
    return;
  }
  switch (state_) {
    case State::Read:
    case State::Autoselect:
      state_ = (cmd == k555 && data == 0xAA) ? State::Unlock1 : state_;
      return;
    case State::Unlock1:
      state_ = (cmd == k2AA && data == 0x55) ? State::Unlock2 : State::Read;
      return;
    case State::Unlock2:
      if (cmd != k555) break;
      if (data == 0xA0) {
        state_ = State::ProgramSetup;
        return;
      }
      if (data == 0x80) {
        state_ = State::Erase1;
        return;
      }
      if (data == 0x90) {
        autoselect_ = true;
        state_ = State::Autoselect;
        return;
      }
      break;
    case State::ProgramSetup: {
      state_ = State::Read;
      autoselect_ = false;
      if (!writable(p, sectorOf(address))) return;
      ++programs_;
      const uint8_t old = array()[address];
      array()[address] = uint8_t(old & data);
      busyData_ = data;
      failed_ = (data & ~old) != 0;  // a 0 cannot become 1: DQ5 until reset
      const auto slow = slowBytes.find(address);
      startBusy(p, Busy::Program, slow != slowBytes.end() ? slow->second : programNs, "byte program");
      return;
    }
    case State::Erase1:
      state_ = (cmd == k555 && data == 0xAA) ? State::Erase2 : State::Read;
      return;
    case State::Erase2:
      state_ = (cmd == k2AA && data == 0x55) ? State::Erase3 : State::Read;
      return;
    case State::Erase3: {
      state_ = State::Read;
      autoselect_ = false;
      uint64_t ns = 0;
      if (data == 0x10 && cmd == k555) {
        ++chipErases_;
        for (size_t s = 0; s < erasing_.size(); ++s) erasing_[s] = writable(p, s);
        ns = chipEraseNs;
      } else if (data == 0x30) {
        const size_t s = sectorOf(address);
        erasing_[s] = writable(p, s);
        ns = sectorEraseNs;
      } else {
        return;
      }
      startBusy(p, Busy::Erase, ns, data == 0x10 ? "chip erase" : "sector erase");
      return;
    }
  }
  state_ = autoselect_ ? State::Autoselect : State::Read;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry FlashEntry(const char* part, FlashKind kind, int row, const char* amdRow = nullptr) {
  const FlashPartSpec data = SpecOf(kind);
  char listing[80];
  std::snprintf(listing, sizeof listing, "EPR AMD %s,P29F %d #01 %02X 00 00", part, row, data.device);
  std::vector<std::string> listings = {listing};
  // The same part in the AM29F window (its rows are the 29F window's).
  if (amdRow) {
    std::snprintf(listing, sizeof listing, "EPR AMD %s,AMD29f040 %s #01 %02X 00 00", part, amdRow, data.device);
    listings.push_back(listing);
    // With the window's protect procedure ("upr=1"): its sector protect
    // and the read-back of it.
    std::snprintf(listing, sizeof listing, "EPR AMD %s UPR1,AMD29f040 %s #01 %02X 00 00 upr=1", part, amdRow,
                  data.device);
    listings.push_back(listing);
  }
  std::vector<ChipEntry::MemoryInfo> memories = {{"array", data.size, 8}};
  if (data.protection == FlashProtection::SectorVid) memories.push_back({"protect", uint32_t(data.sectors.size()), 1});
  return {.part = part,
          .family = ChipFamily::JedecFlash,
          .memories = memories,
          .identity = {0x01, data.device},
          .hangs = true,
          .make = [kind](bool) { return std::make_shared<JedecFlash>(kind); },
          .listings = listings,
          // A part the AM29F window protects is seated on the Sarn: the
          // sector protect puts 12 V on A9 and OE# together (its second Vpp
          // pin).
          .programmer = amdRow ? Model::Sarn : Model::Drux};
}

const ChipRegistration kFlashes[] = {
    FlashEntry("AM29F010", FlashKind::F010, 3),
    FlashEntry("AM29F040", FlashKind::F040, 5, "5"),
    FlashEntry("AM29F002T", FlashKind::F002T, 8),
};

}  // namespace

}  // namespace sim
