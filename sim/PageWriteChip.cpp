// Page-write flash and parallel EEPROM models.
#include "sim/PageWriteChip.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000;

constexpr std::array<int, 8> kData28 = {11, 12, 13, 15, 16, 17, 18, 19};
constexpr std::array<int, 8> kData32 = {13, 14, 15, 17, 18, 19, 20, 21};
// A0..A13 of the 28-pin JEDEC pinout; A14 sits on pin 1 (28C256) or on
// pin 27 (AT29C256, whose WE# is pin 1).
const std::vector<int> kAddr28 = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26};
// A0..A18 of the 32-pin JEDEC pinout (A17 on pin 30, A18 on pin 1).
const std::vector<int> kAddr32 = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1};

std::vector<int> FirstPins(const std::vector<int>& pins, int count) { return {pins.begin(), pins.begin() + count}; }
std::vector<int> With(std::vector<int> pins, int more) {
  pins.push_back(more);
  return pins;
}

// A part of the JEDEC pinouts: 32 pins (CE# 22, OE# 24, WE# 31, A9 on 26)
// or 28 (CE# 20, OE# 22, A9 on 24, WE# on 27 or, on the AT29C256, on 1).
PagePart Dip(const char* name, PageKind kind, uint32_t size, std::vector<int> address, int we, uint32_t page) {
  PagePart p;
  const bool dip32 = we == 31;
  p.name = name;
  p.kind = kind;
  p.pins = dip32 ? 32 : 28;
  p.size = size;
  p.page = page;
  p.address = std::move(address);
  p.ce = dip32 ? 22 : 20;
  p.oe = dip32 ? 24 : 22;
  p.we = we;
  p.a9 = dip32 ? 26 : 24;
  return p;
}
PagePart Dip32(const char* name, PageKind kind, uint32_t size, int addressBits, uint32_t page) {
  return Dip(name, kind, size, FirstPins(kAddr32, addressBits), 31, page);
}

// Atmel AT29C256 (64-byte sectors, WE# on pin 1, A14 on pin 27),
// AT29C010A (128) and AT29C040A (256): byte loads within 150 us (tBLC),
// sector program 10 ms, software chip erase 10 ms (AT29C256) / 20 ms,
// software data protection shipped off and kept over power cycles,
// product ID 1Fh with DCh / D5h / A4h by software and by 12 V on A9;
// A9 and OE# rated 13.5 V, every other input 6.25 V. A byte of a sector
// not loaded is not kept (indeterminate). The AT29C256 and AT29C010A have
// no boot block; the AT29C040A "Two 16 KB Boot Blocks with Lockout" (see
// below).
PagePart Atmel29(PagePart p, uint8_t device, uint64_t eraseNs) {
  p.byteLoadNs = 150 * kUs;
  p.writeCycleNs = 10 * kMs;
  p.chipEraseNs = eraseNs;
  p.manufacturer = 0x1F;
  p.device = device;
  p.hardwareId = p.softwareId = true;
  p.a9RatingMv = p.oeRatingMv = 13500;
  return p;
}

// Atmel AT28C256, AT28C64B (64-byte pages), AT28C010 (128): byte loads
// within 150 us, write cycle 10 ms, software data protection shipped off
// (a write without the lead while it is on runs the write timer and
// writes nothing), chip clear by 12 V on OE#; OE# and A9 rated 13.5 V,
// every other input 6.25 V. No product ID.
PagePart Atmel28(PagePart p) {
  p.byteLoadNs = 150 * kUs;
  p.writeCycleNs = 10 * kMs;
  p.chipClear = true;
  p.a9RatingMv = p.oeRatingMv = 13500;
  return p;
}

PagePart PartNamed(const std::string& name) {
  if (name == "AT29C256") {
    PagePart p = Atmel29(Dip("AT29C256", PageKind::Flash, 0x8000, With(kAddr28, 27), 1, 64), 0xDC, 10 * kMs);
    p.noProtection = "AT29C256 datasheet: hardware and software data protection only (the AA 55 A0 lead guards "
                     "against stray writes, and a write with it takes); no block lock, reads never affected";
    return p;
  }
  if (name == "AT29C010A") {
    PagePart p = Atmel29(Dip32("AT29C010A", PageKind::Flash, 0x20000, 17, 128), 0xD5, 20 * kMs);
    p.noProtection = "AT29C010A datasheet: hardware and software data protection only (the AA 55 A0 lead guards "
                     "against stray writes, and a write with it takes); no boot block, reads never affected";
    return p;
  }
  if (name == "AT29C040A") {
    // AT29C040A: "Two 16 KB Boot Blocks with Lockout" (00000h-03FFFh and
    // 7C000h-7FFFFh); "a read from location 00002H will show if
    // programming the lower address boot block is locked out" and the top
    // address - 0Dh the upper one, FEh open, FFh locked out; "the data in
    // the boot blocks can no longer be erased or programmed".
    PagePart p = Atmel29(Dip32("AT29C040A", PageKind::Flash, 0x80000, 19, 256), 0xA4, 20 * kMs);
    p.bootLocks = {{0x00002, 0x00000, 0x03FFF}, {0x7FFF2, 0x7C000, 0x7FFFF}};
    return p;
  }
  if (name == "SST29EE010") {
    // SST29EE010 (S71061): 128-byte pages, byte loads within 100 us, page
    // write 10 ms at most, software chip erase 20 ms, data protection
    // shipped off; product ID BFh 07h by software only; A9 rated 14 V,
    // every other pin Vdd + 0.5 V.
    PagePart p = Dip32("SST29EE010", PageKind::Flash, 0x20000, 17, 128);
    p.byteLoadNs = 100 * kUs;
    p.writeCycleNs = 10 * kMs;
    p.chipEraseNs = 20 * kMs;
    p.vccRatingMv = 7000;  // supply to ground -0.5 V to 7.0 V
    p.manufacturer = 0xBF;
    p.device = 0x07;
    p.softwareId = true;
    p.a9RatingMv = 14000;
    p.otherRatingMv = 6000;
    p.noProtection = "SST29EE010 datasheet: hardware and software data protection only (the AA 55 A0 lead guards "
                     "against stray writes, and a write with it takes); no block lock, reads never affected";
    return p;
  }
  if (name == "W29C020") {
    // Winbond W29C020: 128-byte pages, a byte not loaded is erased to FFh,
    // byte loads within 200 us (TBLC), page program 10 ms, chip erase
    // 50 ms, data protection enabled as shipped and kept over power
    // transitions, product ID DAh 45h by software and by 12 V on A9.
    PagePart p = Dip32("W29C020", PageKind::Flash, 0x40000, 18, 128);
    p.byteLoadNs = 200 * kUs;
    p.writeCycleNs = 10 * kMs;
    p.chipEraseNs = 50 * kMs;
    p.sdpShippedOn = true;
    p.vccRatingMv = 7000;  // power supply -0.5 V to +7.0 V
    p.manufacturer = 0xDA;
    p.device = 0x45;
    p.hardwareId = p.softwareId = true;
    p.a9RatingMv = 13000;  // the A9 figure is not in the copy at hand: its 12 V ID mode's
    p.otherRatingMv = 6500;  // 12.5 V top with a margin; other pins Vdd + 1 V
    // Two 8 KB boot blocks (the first and the last 8 KB), each with a
    // programming lockout: "Once the boot block programming lockout feature
    // is activated, the chip erase function will be disabled"; the software
    // ID mode shows them at 00002h and 3FFF2h, FFh activated, FEh not.
    p.bootLocks = {{0x00002, 0x00000, 0x01FFF}, {0x3FFF2, 0x3E000, 0x3FFFF}};
    p.lockoutStopsChipErase = true;
    return p;
  }
  // The Atmel EEPROMs' datasheets give software data protection only.
  constexpr const char* kAtmel28None = "AT28C256, AT28C64B and AT28C010 datasheets: hardware and software data "
                                       "protection only (the AA 55 A0 lead guards against stray writes, and a "
                                       "write with it takes); no lock, reads never affected";
  if (name == "AT28C256") {
    PagePart p = Atmel28(Dip("AT28C256", PageKind::Eeprom, 0x8000, With(kAddr28, 1), 27, 64));
    p.noProtection = kAtmel28None;
    return p;
  }
  if (name == "AT28C64B") {
    PagePart p = Atmel28(Dip("AT28C64B", PageKind::Eeprom, 0x2000, FirstPins(kAddr28, 13), 27, 64));
    p.noProtection = kAtmel28None;
    return p;
  }
  if (name == "AT28C010") {
    PagePart p = Atmel28(Dip32("AT28C010", PageKind::Eeprom, 0x20000, 17, 128));
    p.noProtection = kAtmel28None;
    return p;
  }
  if (name == "X28C256" || name == "X28C010") {
    // Xicor X28C256 (64-byte page) and X28C010 (256-byte page, the 32-pin
    // JEDEC pinout): byte loads within 100 us (tBLC), write cycle 5 ms
    // typical, 10 ms at most, software data protection shipped off (AA 55
    // A0 sets it, AA 55 80 AA 55 20 clears it), no chip erase ("no erase
    // before write"), no product ID; every pin rated 7 V.
    PagePart p = name == "X28C256" ? Dip("X28C256", PageKind::Eeprom, 0x8000, With(kAddr28, 1), 27, 64)
                                   : Dip32("X28C010", PageKind::Eeprom, 0x20000, 17, 256);
    p.byteLoadNs = 100 * kUs;
    p.writeCycleNs = 10 * kMs;
    p.otherRatingMv = p.vccRatingMv = 7000;
    p.noProtection = "X28C256 and X28C010 datasheets: software data protection only (AA 55 A0 sets it, "
                     "AA 55 80 AA 55 20 clears it; a write with its lead takes); no lock, reads never affected";
    return p;
  }
  if (name == "HN58C65") {
    // Hitachi HN58C65 (ADE-203-374A): 8 K x 8, 32-byte page write, 10 ms
    // at most, data polling and RDY/Busy# (pin 1), no software data
    // protection, inputs rated 7 V. Byte loads within 30 us, the Hitachi
    // parts' byte-load cycle.
    PagePart p = Dip("HN58C65", PageKind::Eeprom, 0x2000, FirstPins(kAddr28, 13), 27, 32);
    p.byteLoadNs = 30 * kUs;
    p.writeCycleNs = 10 * kMs;
    p.sdp = false;
    p.otherRatingMv = p.vccRatingMv = 7000;
    p.noProtection = "HN58C65 datasheet (ADE-203-374A): no software data protection and no lock; reads never "
                     "affected";
    return p;
  }
  return {};
}

// The command loads, by the address bits the part decodes.
struct Cycle {
  uint32_t address;
  uint8_t data;
};
const std::vector<Cycle> kProtectLead = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}};
const std::vector<Cycle> kUnprotect = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80},
                                       {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x20}};
const std::vector<Cycle> kChipErase = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80},
                                       {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}};
const std::vector<Cycle> kIdEntry = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}};
const std::vector<Cycle> kIdExit = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}};

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%05X", v);
  return b;
}

std::string Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

}  // namespace

PageWriteChip::PageWriteChip(PagePart part)
    : ByteWideChip(part.name, part.pins, part.pins == 32 ? 5 : 7, part.size, part.address,
                   part.pins == 32 ? kData32 : kData28, part.pins == 32 ? 16 : 14, part.pins),
      writeCycleNs(part.writeCycleNs),
      chipEraseNs(part.chipEraseNs),
      part_(std::move(part)),
      sdp_(part_.sdp && part_.sdpShippedOn) {
  rateSupply({part_.pins}, part_.vccRatingMv);
  lockedOut.assign(part_.bootLocks.size(), false);
  if (part_.bootLocks.empty()) {
    noProtection(part_.noProtection);
    return;
  }
  answerProtection({.source = part_.lockoutStopsChipErase
                                  ? "Winbond W29C020 datasheet, boot block operation: a block locked out cannot be "
                                    "erased or programmed and the chip erase function is disabled; the software "
                                    "ID mode shows it (FFh) at 00002h and 3FFF2h"
                                  : "Atmel AT29C040A datasheet, boot block programming lockout: a block locked "
                                    "out can no longer be erased or programmed; the software product "
                                    "identification mode shows it (FFh) at 00002h and 7FFF2h",
                    .locked = std::vector<uint32_t>(part_.bootLocks.size(), 1),
                    .write = WhileProtected::Partial,
                    .erase = part_.lockoutStopsChipErase ? WhileProtected::Ignored : WhileProtected::Partial,
                    .lockRead = "software product identification mode: FFh at 00002h and the top address - 0Dh"});
}

std::vector<ChipModel::Memory> PageWriteChip::memories() {
  std::vector<Memory> m = ByteWideChip::memories();
  if (!part_.bootLocks.empty())
    m.push_back({"protect", uint32_t(lockedOut.size()), 1, [this](uint32_t i) { return uint32_t(lockedOut[i]); },
                 [this](uint32_t i, uint32_t v) { lockedOut[i] = (v & 1) != 0; }});
  return m;
}

const BootLock* PageWriteChip::lockOver(uint32_t address) const {
  for (size_t i = 0; i < part_.bootLocks.size(); ++i)
    if (lockedOut[i] && address >= part_.bootLocks[i].first && address <= part_.bootLocks[i].last)
      return &part_.bootLocks[i];
  return nullptr;
}

uint32_t PageWriteChip::commandAddress(uint32_t address) const { return address & std::min<uint32_t>(0x7FFF, size() - 1); }

bool PageWriteChip::oeHighVoltage(const Programmer& p) const { return millivolts(p, part_.oe) >= 10000; }

int PageWriteChip::ratingMillivolts(int chipPin) const {
  if (chipPin == part_.a9 && part_.a9RatingMv) return part_.a9RatingMv;
  if (chipPin == part_.oe && part_.oeRatingMv) return part_.oeRatingMv;
  if (chipPin == part_.pins) return part_.vccRatingMv;
  return part_.otherRatingMv;
}

void PageWriteChip::advance(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (load_.open && now > load_.lastNs + part_.byteLoadNs) closeLoad(load_.lastNs + part_.byteLoadNs);
  if (work_ != Work::None && rules().due(now)) {
    finishWork();
    invalidate();
  }
  if (!part_.chipClear) return;
  // Chip clear: OE# at 12 V, tracked at every event (supply changes included).
  const bool hv = powered(p) && oeHighVoltage(p);
  if (hv && oeHighSinceNs_ == 0) oeHighSinceNs_ = now;
  if (clearArmed_) {
    // OE# stayed at 12 V from the pulse's end up to this event.
    if (now - clearPulseEndNs_ >= kClearPulseNs) {
      clearArmed_ = false;
      ++chipClears_;
      std::fill(array().begin(), array().end(), 0xFF);
      invalidate();
    } else if (!hv) {
      clearArmed_ = false;
      log().add(now, "chip clear: OE# left 12 V " + Ms(now - clearPulseEndNs_) + " after WE# rose, under 10 ms (tH)");
    }
  }
  if (!hv) {
    oeHighSinceNs_ = 0;
    clearPulse_ = false;
  }
}

void PageWriteChip::clearEdge(Programmer& p, int chipPin, bool level) {
  const uint64_t now = p.clock().nowNs();
  if (chipPin == part_.ce) {
    if (!level) ceLowSinceNs_ = now;
    else clearPulse_ = false;
    return;
  }
  if (chipPin != part_.we || high(p, part_.ce) || !oeHighVoltage(p)) return;
  if (!level) {
    weLowSinceNs_ = now;
    const uint64_t setupFrom = std::max(oeHighSinceNs_, ceLowSinceNs_);
    clearPulse_ = rules().voltage(now, "OE# (chip clear)", millivolts(p, part_.oe), kHighVoltageMinMv, kHighVoltageMaxMv);
    if (now - setupFrom < kClearSetupNs &&
        log().add(now, "chip clear: WE# fell " + Ms(now - setupFrom) +
                           " after CE# low with OE# at 12 V, under 5 ms (tS)"))
      clearPulse_ = false;
    return;
  }
  if (!clearPulse_) return;
  clearPulse_ = false;
  const uint64_t width = now - weLowSinceNs_;
  if (width < kClearPulseNs && log().add(now, "chip clear: WE# low pulse of " + Ms(width) + ", under 10 ms (tW)"))
    return;
  clearArmed_ = true;
  clearPulseEndNs_ = now;
}

void PageWriteChip::powerChanged(Programmer& p, bool on) {
  const uint64_t now = p.clock().nowNs();
  if (on) {
    poweredSinceNs_ = now;
    return;
  }
  if (load_.open && (load_.dataSeen || !load_.prefix.empty() || load_.command != Command::None))
    log().add(now, "Vcc removed during a page load: the bytes loaded are lost");
  load_ = {};
  work_ = Work::None;  // the cycle is abandoned (logged by the rules)
  workSetsSdp_ = false;
  idMode_ = false;
  clearPulse_ = clearArmed_ = false;
  oeHighSinceNs_ = 0;
}

bool PageWriteChip::outputsOn(Programmer& p) { return !high(p, part_.ce) && !high(p, part_.oe) && high(p, part_.we); }

int PageWriteChip::dataOut(Programmer& p) {
  if (busy()) {
    toggle_ = !toggle_;
    uint8_t status = work_ == Work::Erase ? 0x00 : uint8_t(~lastByte_ & 0x80);
    if (toggle_) status |= 0x40;
    return status;
  }
  const uint32_t a = address(p);
  if (part_.manufacturer != 0) {
    const int a9 = millivolts(p, part_.a9);
    const bool hardware = part_.hardwareId && a9 >= kHighVoltageMinMv && a9 <= kHighVoltageMaxMv;
    // The lockouts show in the software ID mode at their addresses.
    if (idMode_)
      for (size_t i = 0; i < part_.bootLocks.size(); ++i)
        if (a == part_.bootLocks[i].read) return lockedOut[i] ? 0xFF : 0xFE;
    if (idMode_ || hardware) return (a & 1) ? part_.device : part_.manufacturer;
  }
  return array()[a];
}

// The boot-block lockouts show in the software ID mode at their addresses.
std::optional<bool> PageWriteChip::showingProtection(Programmer& p) {
  if (busy() || !idMode_ || part_.manufacturer == 0) return false;
  const uint32_t a = address(p);
  for (const auto& lock : part_.bootLocks)
    if (a == lock.read) return true;
  return false;
}

void PageWriteChip::edge(Programmer& p, int chipPin, bool level) {
  if (part_.chipClear) clearEdge(p, chipPin, level);
  if (!level || (chipPin != part_.ce && chipPin != part_.we)) return;
  // A byte load ends at the first rising edge of CE# or WE# while the other
  // is low and OE# high (not at 12 V).
  const int other = chipPin == part_.ce ? part_.we : part_.ce;
  if (high(p, other) || !high(p, part_.oe) || oeHighVoltage(p)) return;
  byteLoad(p, address(p), dataIn(p));
  invalidate();
}

void PageWriteChip::byteLoad(Programmer& p, uint32_t address, uint8_t data) {
  const uint64_t now = p.clock().nowNs();
  if (recordLoads) loads.emplace_back(address, data);
  if (busy()) {
    if (work_ == Work::Program && (address & ~(part_.page - 1)) == workPage_)
      log().add(now, "byte load at " + Hex(address) + " after the load closed: the page is programming");
    else
      rules().writeWhileBusy(now, "byte load at " + Hex(address));
    return;  // ignored during the cycle, as the datasheets say
  }
  if (now - poweredSinceNs_ < kPowerUpWriteDelayNs) {
    violation(p, "byte load at " + Hex(address) + " " + Ms(now - poweredSinceNs_) +
                     " after Vcc came up: writes are inhibited for 5 ms");
    return;
  }
  if (!load_.open) {
    load_ = {};
    load_.open = true;
    load_.bytes.assign(part_.page, -1);
  }
  load_.lastNs = now;
  lastByte_ = data;
  const bool decodes = part_.sdp || part_.chipEraseNs != 0 || part_.softwareId;
  if (!decodes || load_.dataSeen || load_.command != Command::None) {
    dataByte(p, address, data);
    return;
  }
  load_.prefix.emplace_back(address, data);
  const auto matches = [&](const std::vector<Cycle>& seq) {
    if (load_.prefix.size() > seq.size()) return false;
    for (size_t i = 0; i < load_.prefix.size(); ++i)
      if (commandAddress(load_.prefix[i].first) != commandAddress(seq[i].address) ||
          load_.prefix[i].second != seq[i].data)
        return false;
    return true;
  };
  const auto complete = [&](const std::vector<Cycle>& seq) { return matches(seq) && load_.prefix.size() == seq.size(); };
  if (part_.sdp && complete(kProtectLead)) {
    load_.command = Command::ProtectedWrite;
    load_.prefix.clear();
    return;
  }
  if (part_.sdp && complete(kUnprotect)) {
    load_.command = Command::Unprotect;
    load_.prefix.clear();
    return;
  }
  if (part_.chipEraseNs != 0 && complete(kChipErase)) {
    load_ = {};
    // A lockout on disables the chip erase where the part says so.
    if (part_.lockoutStopsChipErase && std::count(lockedOut.begin(), lockedOut.end(), true) > 0) return;
    ++chipErases_;
    startWork(now, Work::Erase, chipEraseNs, "chip erase");
    return;
  }
  if (part_.softwareId && (complete(kIdEntry) || complete(kIdExit))) {
    idMode_ = complete(kIdEntry);
    load_ = {};
    return;
  }
  const bool partial = (part_.sdp && (matches(kProtectLead) || matches(kUnprotect))) ||
                       (part_.chipEraseNs != 0 && matches(kChipErase)) ||
                       (part_.softwareId && (matches(kIdEntry) || matches(kIdExit)));
  if (!partial) replayPrefix(p);
}

// Bytes that began like a command but were none are data.
void PageWriteChip::replayPrefix(Programmer& p) {
  const auto prefix = std::move(load_.prefix);
  load_.prefix.clear();
  for (const auto& [address, data] : prefix) dataByte(p, address, data);
}

void PageWriteChip::dataByte(Programmer& p, uint32_t address, uint8_t data) {
  const uint32_t base = address & ~(part_.page - 1);
  if (!load_.dataSeen) {
    load_.dataSeen = true;
    load_.pageBase = base;
  } else if (base != load_.pageBase &&
             violation(p, "byte load at " + Hex(address) + " outside the page " + Hex(load_.pageBase) +
                              " of its load: a load lies in one page")) {
    return;
  }
  load_.bytes[address & (part_.page - 1)] = int16_t(data);
}

void PageWriteChip::closeLoad(uint64_t atNs) {
  if (!load_.prefix.empty()) {
    // An unfinished command: its bytes were data (time stamps at the close).
    for (const auto& [address, data] : load_.prefix) {
      const uint32_t base = address & ~(part_.page - 1);
      if (!load_.dataSeen) {
        load_.dataSeen = true;
        load_.pageBase = base;
      } else if (base != load_.pageBase &&
                 log().add(atNs, "byte load at " + Hex(address) + " outside the page " + Hex(load_.pageBase) +
                                     " of its load: a load lies in one page")) {
        continue;
      }
      load_.bytes[address & (part_.page - 1)] = int16_t(data);
    }
    load_.prefix.clear();
  }
  Load load = std::move(load_);
  load_ = {};
  if (load.command == Command::None && part_.sdp && sdp_) {
    // Protected: no write without the lead. The EEPROM runs its timer.
    ++refusedLoads_;
    if (part_.kind == PageKind::Eeprom) startWork(atNs, Work::Timer, writeCycleNs, "write cycle");
    return;
  }
  workSetsSdp_ = load.command != Command::None;
  workSdpAfter_ = load.command == Command::ProtectedWrite;
  if (!load.dataSeen) {
    startWork(atNs, Work::Timer, writeCycleNs, "write cycle");
    return;
  }
  // A page inside a block locked out is not programmed.
  if (lockOver(load.pageBase)) return;
  workPage_ = load.pageBase;
  workBytes_ = std::move(load.bytes);
  const int loaded = int(std::count_if(workBytes_.begin(), workBytes_.end(), [](int16_t b) { return b >= 0; }));
  Work work = Work::Program;
  if (part_.kind == PageKind::Flash && loaded < int(part_.page) &&
      log().add(atNs, "sector " + Hex(workPage_) + " reprogrammed with " + std::to_string(loaded) + " of " +
                          std::to_string(part_.page) + " bytes loaded: the others are lost"))
    work = Work::Timer;
  ++programs_;
  startWork(atNs, work, writeCycleNs, "page program");
}

void PageWriteChip::startWork(uint64_t atNs, Work work, uint64_t ns, const char* what) {
  work_ = work;
  if (neverFinishes()) rules().beginBusyForever(atNs, what);
  else rules().beginBusy(atNs, ns, what);
}

void PageWriteChip::finishWork() {
  if (work_ == Work::Program) {
    for (uint32_t i = 0; i < part_.page; ++i) {
      const int16_t b = workBytes_[i];
      if (b >= 0) array()[workPage_ + i] = uint8_t(b);
      else if (part_.kind == PageKind::Flash) array()[workPage_ + i] = 0xFF;  // lost
    }
  } else if (work_ == Work::Erase) {
    for (uint32_t a = 0; a < size(); ++a)
      if (!lockOver(a)) array()[a] = 0xFF;
  }
  if (workSetsSdp_) sdp_ = workSdpAfter_;
  workSetsSdp_ = false;
  work_ = Work::None;
  rules().endBusy();
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry PageEntry(const char* part, std::vector<std::string> listings) {
  const PagePart data = PartNamed(part);
  std::vector<uint8_t> identity;
  if (data.hardwareId) identity = {data.manufacturer, data.device};
  std::vector<ChipEntry::MemoryInfo> memories = {{"array", data.size, 8}};
  if (!data.bootLocks.empty()) memories.push_back({"protect", uint32_t(data.bootLocks.size()), 1});
  return {.part = part,
          .family = data.kind == PageKind::Flash ? ChipFamily::PageFlash : ChipFamily::PageEeprom,
          .memories = memories,
          .identity = identity,
          .hangs = true,
          .make = [name = std::string(part)](bool) { return std::make_shared<PageWriteChip>(PartNamed(name)); },
          .listings = std::move(listings)};
}

const ChipRegistration kPageChips[] = {
    PageEntry("AT29C256", {"EPR ATMEL AT29C256,AT29CX 1", "EPR ATMEL AT29C256,AT29C256 1"}),
    PageEntry("AT29C010A", {"EPR ATMEL AT29C010A,AT29CX 4"}),
    PageEntry("AT29C040A", {"EPR ATMEL AT29C040A,AT29CX 7"}),
    PageEntry("SST29EE010", {"EPR SST SST29EE010,SST29EE 4"}),
    PageEntry("W29C020", {"EPR WINBOND W29C020,W29C 5 #DA 45 00 00"}),
    PageEntry("AT28C256", {"EEP ATMEL AT28C256,AT28CX 1", "EEP ATMEL AT28C256,AT28C256 2"}),
    PageEntry("AT28C64B", {"EEP ATMEL AT28C64B,AT28CX 8", "EEP ATMEL AT28C64B,AT28C256 1"}),
    PageEntry("AT28C010", {"EEP ATMEL AT28C010,AT28CX 4"}),
    PageEntry("HN58C65", {"EEP HITACHI HN58C65,AT28CX 9"}),
    PageEntry("X28C256", {"EEP XICOR X28C256,X28C 1"}),
    PageEntry("X28C010", {"EEP XICOR X28C010,X28C 4"}),
};

}  // namespace

}  // namespace sim
