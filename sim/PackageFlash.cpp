// JEDEC command-set flash behind a package image.
#include "sim/PackageFlash.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000, kS = 1000000000ull;
constexpr int kVidMin = 11500, kVidMax = 12500;

std::vector<uint32_t> Uniform(uint32_t bytes, uint32_t sector) {
  std::vector<uint32_t> s;
  for (uint32_t a = 0; a < bytes; a += sector) s.push_back(a);
  return s;
}

// Uniform 64 KB sectors below a top boot block of 32, 8, 8 and 16 KB.
std::vector<uint32_t> TopBoot(uint32_t bytes) {
  std::vector<uint32_t> s = Uniform(bytes - 0x10000, 0x10000);
  for (uint32_t offset : {0x0000u, 0x8000u, 0xA000u, 0xC000u}) s.push_back(bytes - 0x10000 + offset);
  return s;
}

constexpr SupplyRating k3V = {.vccMinMv = 2700, .vccMaxMv = 3600, .vccAbsMaxMv = 4000, .vppAbsMaxMv = 12500};
constexpr SupplyRating k5V = {.vccMinMv = 4500, .vccMaxMv = 5500, .vccAbsMaxMv = 7000, .vppAbsMaxMv = 12500};

}  // namespace

PackageFlash::PackageFlash(const PackageFlashPart& part, const PackagePins& pins)
    : PackageChip(part.name, pins, part.rating), part_(part) {
  setArraySize(part.bytes, part.wordMode ? 16 : 8);
  programNs = part.programTypNs;
  chipEraseNs = part.chipEraseTypNs;
  sectorEraseNs = part.sectorEraseTypNs;
  protectedSectors.assign(part.sectors.size(), false);
  eraseSectors_.assign(part.sectors.size(), false);
  // The protected state: every sector protected (programming equipment's
  // 12 V procedure); protected sectors are neither programmed nor erased.
  answerProtection({.source = "Am29LV160D (publication 22358), Am29LV400B, Am29F080B and MX29F1610A datasheets: "
                              "sector protection, read by autoselect at address 2 of a sector",
                    .locked = std::vector<uint32_t>(part.sectors.size(), 1),
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Ignored,
                    .lockRead = "autoselect (AAh 55h 90h, or 12 V on A9): DQ0 at address 2 of a sector"});
}

size_t PackageFlash::sectorOf(uint32_t byteAddress) const {
  const auto it = std::upper_bound(part_.sectors.begin(), part_.sectors.end(), byteAddress);
  return size_t(it - part_.sectors.begin()) - 1;
}

uint32_t PackageFlash::byteAddress(uint32_t address, int width) const {
  return (width == 16 ? address * 2 : address) % part_.bytes;
}

uint32_t PackageFlash::commandAddress(uint32_t address, int width) const {
  // Byte mode of a x16/x8 part: A-1 is the lowest address bit.
  return (width == 8 && part_.wordMode ? address >> 1 : address) & 0x7FF;
}

std::optional<ChipModel::Memory> PackageFlash::protection() {
  return Memory{"protect", uint32_t(protectedSectors.size()), 1,
                [this](uint32_t s) { return uint32_t(protectedSectors[s] ? 1 : 0); },
                [this](uint32_t s, uint32_t v) { protectedSectors[s] = (v & 1) != 0; }};
}

bool PackageFlash::unprotected(const Programmer& p) const {
  const int mv = vppMillivolts(p);
  return mv >= kVidMin && mv <= kVidMax;
}

void PackageFlash::startBusy(Programmer& p, uint64_t ns, const char* what) {
  busy_ = true;
  if (neverFinishes() || failed_) {
    rules().beginBusyForever(p.clock().nowNs(), what);
    busyUntil_ = ~uint64_t(0);
  } else {
    rules().beginBusy(p.clock().nowNs(), ns, what);
    busyUntil_ = p.clock().nowNs() + ns;
  }
}

void PackageFlash::finish() {
  if (erasing_) {
    for (size_t s = 0; s < eraseSectors_.size(); ++s) {
      if (!eraseSectors_[s]) continue;
      const uint32_t end = s + 1 < part_.sectors.size() ? part_.sectors[s + 1] : part_.bytes;
      fillBytes(part_.sectors[s], end, 0xFF);
    }
  }
  reset();
}

void PackageFlash::reset() {
  std::fill(eraseSectors_.begin(), eraseSectors_.end(), false);
  rules().endBusy();
  busy_ = erasing_ = failed_ = false;
  state_ = State::Read;
  pageData_.clear();
}

void PackageFlash::advance(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (state_ == State::PageLoad && now - lastLoadNs_ >= kPageLoadTimeoutNs) startPage(p);
  if (busy_ && !failed_ && !neverFinishes() && now >= busyUntil_) finish();
}

uint64_t PackageFlash::busyRemainingNs(Programmer& p) {
  if (state_ == State::PageLoad) return kPageLoadTimeoutNs;
  if (!busy_) return 0;
  if (failed_ || neverFinishes() || busyUntil_ == ~uint64_t(0)) return kNeverReady;
  return busyUntil_ - p.clock().nowNs();
}

void PackageFlash::powerChanged(Programmer&, bool) {
  reset();
  autoselect_ = false;
}

uint16_t PackageFlash::busRead(Programmer& p, uint32_t address, int width) {
  const uint32_t b = byteAddress(address, width);
  if (busy_) {
    toggle_ = !toggle_;
    uint8_t status = erasing_ ? 0x00 : uint8_t(~busyData_ & 0x80);
    if (toggle_) status |= 0x40;
    if (failed_) status |= 0x20;
    return uint16_t(status | status << 8);
  }
  if (autoselect_) {
    const uint32_t unit = width == 8 && part_.wordMode ? b >> 1 : (width == 16 ? address : b);
    uint16_t code = 0;
    switch (unit & 0xFF) {
      case 0: code = part_.manufacturer; break;
      case 1: code = part_.device; break;
      case 2: code = protectedSectors[sectorOf(b)] ? 1 : 0; break;
      default: break;
    }
    if (width == 16) return code;
    return part_.wordMode && (b & 1) ? uint16_t(code >> 8) : uint16_t(code & 0xFF);
  }
  return arrayUnit(width == 16 ? address % (part_.bytes / 2) : b, width);
}

void PackageFlash::program(Programmer& p, uint32_t b, uint16_t data, int width) {
  if (protectedSectors[sectorOf(b)] && !unprotected(p)) return;
  ++programs_;
  const uint32_t unit = width == 16 ? b / 2 : b;
  const uint16_t old = arrayUnit(unit, width);
  programUnit(unit, data, width);
  busyData_ = uint8_t(data);
  failed_ = (data & ~old & (width == 16 ? 0xFFFF : 0xFF)) != 0;
  startBusy(p, programNs, "program");
}

void PackageFlash::loadPage(uint32_t b, uint16_t data, int width) {
  pageData_[b - pageBase_] = uint8_t(data);
  if (width == 16) pageData_[b + 1 - pageBase_] = uint8_t(data >> 8);  // a word loads both its bytes
}

void PackageFlash::startPage(Programmer& p) {
  state_ = State::Read;
  bool any = false;
  for (size_t i = 0; i < pageData_.size(); ++i) {
    if (pageData_[i] < 0) continue;
    const uint32_t b = pageBase_ + uint32_t(i);
    if (protectedSectors[sectorOf(b)] && !unprotected(p)) continue;
    programUnit(b, uint8_t(pageData_[i]), 8);
    busyData_ = uint8_t(pageData_[i]);
    any = true;
  }
  pageData_.clear();
  if (!any) return;
  ++programs_;
  startBusy(p, programNs, "page program");
}

void PackageFlash::busWrite(Programmer& p, uint32_t address, uint16_t data, int width) {
  const uint64_t now = p.clock().nowNs();
  const uint8_t d = uint8_t(data);
  if (busy_) {
    if (failed_ && d == 0xF0) {  // only a reset leaves a failed operation
      reset();
      return;
    }
    rules().writeWhileBusy(now, "write cycle");
    return;
  }
  ++commandWrites_;
  const uint32_t cmd = commandAddress(address, width);
  const uint32_t b = byteAddress(address, width);
  if (state_ == State::PageLoad) {
    if ((b & ~uint32_t(part_.pageBytes - 1)) == pageBase_) {
      loadPage(b, data, width);
      lastLoadNs_ = now;
      if (std::count(pageData_.begin(), pageData_.end(), -1) == 0) startPage(p);
      return;
    }
    startPage(p);  // a write outside the page ends the load; the chip is busy now
    if (busy_) {
      rules().writeWhileBusy(now, "write cycle");
      return;
    }
  }
  if (d == 0xF0 && state_ != State::ProgramSetup) {
    state_ = State::Read;
    autoselect_ = false;
    return;
  }
  switch (state_) {
    case State::Read:
      state_ = (cmd == 0x555 && d == 0xAA) ? State::Unlock1 : State::Read;
      return;
    case State::Unlock1:
      state_ = (cmd == 0x2AA && d == 0x55) ? State::Unlock2 : State::Read;
      return;
    case State::Unlock2:
      state_ = State::Read;
      if (cmd != 0x555) return;
      if (d == 0xA0) state_ = State::ProgramSetup;
      if (d == 0x80) state_ = State::Erase1;
      if (d == 0x90) autoselect_ = true;
      return;
    case State::ProgramSetup:
      state_ = State::Read;
      autoselect_ = false;
      if (part_.pageBytes > 0) {
        state_ = State::PageLoad;
        pageBase_ = b & ~uint32_t(part_.pageBytes - 1);
        pageData_.assign(size_t(part_.pageBytes), -1);
        loadPage(b, data, width);
        lastLoadNs_ = now;
        return;
      }
      program(p, b, data, width);
      return;
    case State::Erase1:
      state_ = (cmd == 0x555 && d == 0xAA) ? State::Erase2 : State::Read;
      return;
    case State::Erase2:
      state_ = (cmd == 0x2AA && d == 0x55) ? State::Erase3 : State::Read;
      return;
    case State::Erase3: {
      state_ = State::Read;
      autoselect_ = false;
      const bool open = unprotected(p);
      if (d == 0x10 && cmd == 0x555) {
        ++chipErases_;
        for (size_t s = 0; s < eraseSectors_.size(); ++s) eraseSectors_[s] = !protectedSectors[s] || open;
        erasing_ = true;
        startBusy(p, chipEraseNs, "chip erase");
      } else if (d == 0x30) {
        const size_t s = sectorOf(b);
        eraseSectors_[s] = !protectedSectors[s] || open;
        erasing_ = true;
        startBusy(p, sectorEraseNs, "sector erase");
      }
      return;
    }
    case State::PageLoad:
      return;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

const PackageFlashPart kLv160 = {"AM29LV160DT", 0x200000, true, 0x01, 0x22C4, TopBoot(0x200000), k3V,
                                 11 * kUs, 360 * kUs, 700 * kMs, 15 * kS, 25 * kS, 35 * 15 * kS};
const PackageFlashPart kLv400 = {"AM29LV400BT", 0x80000, true, 0x01, 0x22B9, TopBoot(0x80000), k3V,
                                 11 * kUs, 360 * kUs, 700 * kMs, 15 * kS, 11 * kS, 11 * 15 * kS};
const PackageFlashPart kF080 = {"AM29F080B", 0x100000, false, 0x01, 0xD5, Uniform(0x100000, 0x10000), k5V,
                                7 * kUs, 300 * kUs, 1 * kS, 8 * kS, 16 * kS, 128 * kS};
const PackageFlashPart kMx1610 = {"MX29F1610A", 0x200000, true, 0xC2, 0x00F1, Uniform(0x200000, 0x20000), k5V,
                                  900 * kUs, 3 * kMs, 1300 * kMs, 10 * kS, 16 * 1300 * kMs, 16 * 10 * kS, 128};

ChipEntry Entry(const PackageFlashPart& part, PackagePins pins, std::vector<uint8_t> identity,
                std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::PackageFlash,
          .memories = {{"array", part.wordMode ? part.bytes / 2 : part.bytes, part.wordMode ? 16 : 8}},
          .identity = std::move(identity),
          .reversible = false,
          .hangs = true,
          .make = [&part, pins](bool) { return std::make_shared<PackageFlash>(part, pins); },
          .listings = std::move(listings),
          .vccMillivolts = part.rating.vccMaxMv <= 3600 ? 3300 : 5000};
}

// 48-pin socket, ground on pins 11 and 30 (pseudo pin 100).
const ChipRegistration kParts[] = {
    // The large JEDEC flash window, row 2 ("tsop48p29.bit"), 2 MB: mem=5.
    Entry(kLv160, {.vcc = 21, .gnd = {11, 30}, .vpp = 44, .contacts = 0x00FFBFFFFFFFull}, {0x01, 0x00, 0xC4, 0x22},
          {"EPR AMD AM29LV160DT,P29F640 2 #01 00 C4 22 mem=5 vcc=3300 dly=30"}),
    // The 3.3 V window under "pkg=4802" with the JEDEC word program 42h.
    Entry(kLv400, {.vcc = 34, .gnd = {31}}, {0x01, 0x00, 0xB9, 0x22},
          {"EPR AMD AM29LV400BT,HN29AND 1 #01 00 B9 22 pkg=4802 we0=66 era=2901 dly=20"}),
    // Row 8 ("MBM29f080tsop40.bit"), 1 MB: mem=4.
    Entry(kF080, {.vcc = 21, .gnd = {20}, .vpp = 2, .contacts = 0x00FFCFFFFFFEull}, {0x01, 0xD5},
          {"EPR AMD AM29F080B,P29F640 8 #01 D5 mem=4 vcc=5000 dly=50"}),
    // The SOP44 page-program window, 2 MB: mem=5.
    Entry(kMx1610, {.vcc = 21, .gnd = {30}, .contacts = 0xC3FFFFFFFFFFull}, {0xC2, 0x00, 0xF1, 0x00},
          {"EPR MXIC MX29F1610A,MX29X161X 1 #C2 F1 mem=5 vcc=5000 rvc=5000 dly=100"}),
};

}  // namespace

}  // namespace sim
