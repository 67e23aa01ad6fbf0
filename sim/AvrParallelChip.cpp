// AT90S-class AVR chips in high-voltage parallel programming mode.
#include "sim/AvrParallelChip.h"

#include <cstdio>

#include <algorithm>
#include <cctype>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Names.h"

namespace sim {

namespace {

// Parallel programming characteristics (Vcc 5 V, 25 C): WR low to RDY/BSY
// high at most 0.9 ms; chip erase needs WR low for 10 ms, fuse programming
// for 1 ms.
constexpr uint64_t kBusyNs = 900'000;
constexpr uint64_t kEraseWrLowNs = 10'000'000;
constexpr uint64_t kFuseWrLowNs = 1'000'000;
// Operating voltage: the AT90S parts from 4.0 V, the ATtiny28V from 1.8 V.
constexpr int kAt90sMinMv = 4000;
constexpr int kTiny28MinMv = 1800;
// Absolute maximum ratings, "Maximum Operating Voltage": 6.6 V on the
// AT90S parts and the ATtiny28.
constexpr int kAt90sVccAbsMaxMv = 6600;

using P = AvrParallelPinout;
using R = AvrFuseLockRead;
constexpr std::array<const char*, 8> kRcenSpien = {"RCEN", nullptr, nullptr, nullptr, nullptr, "SPIEN", nullptr, nullptr};
constexpr std::array<const char*, 8> kFstrtSpien = {"FSTRT", nullptr, nullptr, nullptr, nullptr, "SPIEN", nullptr, nullptr};
constexpr std::array<const char*, 8> k4433Fuses = {"CKSEL0", "CKSEL1", "CKSEL2", "BODEN", "BODLEVEL", "SPIEN", nullptr, nullptr};
constexpr std::array<const char*, 8> kTiny28Fuses = {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "INTCAP", nullptr, nullptr, nullptr};

const std::vector<AvrParallelPart> kParts = {
    {"AT90S1200", {0x1E, 0x90, 0x01}, 1024, 64, 20, P::Dip20, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21, kRcenSpien,
     R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S2313", {0x1E, 0x91, 0x01}, 2048, 128, 20, P::Dip20, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21,
     kFstrtSpien, R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S4414", {0x1E, 0x92, 0x01}, 4096, 256, 40, P::Dip40, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21,
     kFstrtSpien, R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S8515", {0x1E, 0x93, 0x01}, 8192, 512, 40, P::Dip40, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21,
     kFstrtSpien, R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S4434", {0x1E, 0x92, 0x02}, 4096, 256, 40, P::Dip40Adc, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21,
     kFstrtSpien, R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S8535", {0x1E, 0x93, 0x03}, 8192, 512, 40, P::Dip40Adc, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x21,
     kFstrtSpien, R::OneByte, {}, 0, kAt90sMinMv},
    {"AT90S2333", {0x1E, 0x91, 0x05}, 2048, 128, 28, P::Dip28, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x3F,
     k4433Fuses, R::ByBs, {}, 0, kAt90sMinMv},
    {"AT90S4433", {0x1E, 0x92, 0x03}, 4096, 256, 28, P::Dip28, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x3F,
     k4433Fuses, R::ByBs, {}, 0, kAt90sMinMv},
    // One calibration byte for the internal RC oscillator; no EEPROM.
    {"ATtiny28", {0x1E, 0x91, 0x07}, 2048, 0, 28, P::Dip28, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, 0x1F, kTiny28Fuses,
     R::ByBs, {0x9A, 0, 0, 0}, 1, kTiny28MinMv},
};

std::string Us(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f us", double(ns) / 1000.0);
  return b;
}

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v & 0xFFu);
  return b;
}

}  // namespace

const std::vector<AvrParallelPart>& AvrParallelParts() { return kParts; }

const AvrParallelPart* FindAvrParallelPart(std::string_view name) {
  for (const auto& p : kParts)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

// ---- The chip: byte-wise write cycles -------------------------------------------

AvrHvCore::Layout AvrParallelChip::LayoutOf(const AvrParallelPart& part) {
  return {part.signature,   part.calibration.data(), part.calibrationCount, part.flashBytes, part.eepromBytes,
          part.minOperatingMv};
}

AvrParallelChip::AvrParallelChip(const AvrParallelPart& part, ViolationLog* log)
    : AvrHvCore(LayoutOf(part), log), part_(part) {}

int AvrParallelChip::lockMode() const {
  const bool lb1 = !(locks_ & 0x02), lb2 = !(locks_ & 0x04);
  if (lb1 && lb2) return 3;
  if (lb1) return 2;
  return 1;
}

bool AvrParallelChip::entryAllowed(ResetLevel, uint64_t nowNs) {
  if (!sig_[BS1]) return true;
  violation(nowNs, "RESET rose to 12 V with BS high: the chip stays out of programming mode");
  return false;
}

bool AvrParallelChip::reservedKept(uint64_t nowNs, const char* what, uint8_t byte, uint8_t mask) {
  const uint8_t reserved = uint8_t(~byte & ~mask);
  if (reserved == 0) return true;
  return !violation(nowNs, std::string(what) + " programs reserved bits " + Hex(reserved) +
                               " (the datasheet: write them 1)");
}

void AvrParallelChip::writeFell(uint64_t nowNs) {
  const bool byteCycle = command_ == 0x10 || (command_ == 0x11 && hasEeprom()) || command_ == 0x20;
  if (byteCycle && !programmingSupplyOk(nowNs, command_ == 0x20 ? "lock write" : "byte write")) return;
  switch (command_) {
    case 0x10: {
      ++cycles_;
      startBusy(nowNs, part_.busyNs);
      if (lockMode() >= 2) {
        violation(nowNs, "flash write in lock mode " + std::to_string(lockMode()) + " is ignored");
        return;
      }
      const size_t at = size_t(wordAddress()) * 2 + (sig_[BS1] ? 1 : 0);
      flash_[at] &= dataLast_;  // programming only clears bits
      break;
    }
    case 0x11:
      if (!hasEeprom()) break;
      ++cycles_;
      startBusy(nowNs, part_.busyNs);
      if (lockMode() >= 2) {
        violation(nowNs, "EEPROM write in lock mode " + std::to_string(lockMode()) + " is ignored");
        return;
      }
      eeprom_[eepromAddress()] = dataLast_;
      break;
    case 0x20:
      ++cycles_;
      startBusy(nowNs, part_.busyNs);
      if (!reservedKept(nowNs, "lock write", dataLast_, kLockMask)) return;
      locks_ = uint8_t(locks_ & (dataLast_ | ~kLockMask));  // only a chip erase clears a lock bit
      break;
    default:
      break;  // fuse and erase act on the rising edge; others start nothing
  }
}

void AvrParallelChip::writeRose(uint64_t nowNs, uint64_t width) {
  if (command_ == 0x40) {
    ++cycles_;
    if (width < part_.fuseWrLowNs && violation(nowNs, "fuse write: WR low for " + Us(width) +
                                                          ", the fuse bits need at least " + Us(part_.fuseWrLowNs)))
      return;
    if (!programmingSupplyOk(nowNs, "fuse write") || !reservedKept(nowNs, "fuse write", dataLast_, part_.fuseMask))
      return;
    fuses_ = uint8_t((dataLast_ & part_.fuseMask) | ~part_.fuseMask);
  } else if (command_ == 0x80) {
    ++cycles_;
    if (!programmingSupplyOk(nowNs, "chip erase")) return;
    if (width < part_.eraseWrLowNs && violation(nowNs, "chip erase: WR low for " + Us(width) +
                                                           ", the erase needs at least " + Us(part_.eraseWrLowNs)))
      return;
    ++erases_;
    std::fill(flash_.begin(), flash_.end(), 0xFF);
    std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
    locks_ = 0xFF;
  }
}

uint8_t AvrParallelChip::fuseLockByte(bool, bool bs1) const {
  const uint8_t fuses = uint8_t(fuses_ | ~part_.fuseMask);
  if (part_.fuseLockRead == AvrFuseLockRead::ByBs)
    return bs1 ? readLocation("lock", uint8_t(locks_ | ~kLockMask)) : readLocation("fuse", fuses);
  if (!bs1) return 0xFF;
  // One byte: LB1 bit 7, LB2 bit 6, SPIEN bit 5, FSTRT/RCEN bit 0; the
  // other bits as the part's row says.
  uint8_t lockRead = 0xFF;
  if (!(locks_ & 0x02)) lockRead &= uint8_t(~0x80);
  if (!(locks_ & 0x04)) lockRead &= uint8_t(~0x40);
  const uint8_t lockBits = locationBits("lock", 0xC0);
  return uint8_t((readLocation("fuse", fuses) & ~lockBits) | (lockRead & lockBits));
}

// ---- Seats and the chip in the socket ------------------------------------------------

namespace {

// The adapter's socket pin of PLCC pin p.
int AdapterSocketPin(int plcc) { return plcc == 2 ? 48 : plcc == 1 ? 47 : plcc - 2; }

}  // namespace

Seat Plcc44AdapterSeat() {
  std::vector<int> map(41, 0);
  for (int d = 1; d <= 40; ++d) map[size_t(d)] = AdapterSocketPin(d + 1 + (d - 1) / 10);
  return AdapterSeat(std::move(map), 20, 40);
}

Seat Plcc44AdcAdapterSeat() {
  const AvrHvPins& pins = PinoutOf(AvrParallelPinout::Dip40Adc);
  std::vector<int> map(41, 0);
  for (int d = 1; d <= 40; ++d) map[size_t(d)] = AdapterSocketPin(d <= 21 ? d + 1 : d + 3);
  // VCC and AVCC on the adapter's supply contact, GND and AGND on its ground.
  for (int v : pins.vcc) map[size_t(v)] = AdapterSocketPin(44);
  for (int g : pins.gnd) map[size_t(g)] = AdapterSocketPin(12);
  return AdapterSeat(std::move(map), pins.gnd[0], pins.vcc[0]);
}

Seat WuxWiredAdcSeat() {
  std::vector<int> map(41, 0);
  for (int d = 1; d <= 9; ++d) map[size_t(d)] = d;
  map[10] = 40;
  map[11] = 20;
  for (int d = 15; d <= 20; ++d) map[size_t(d)] = d - 4;
  map[13] = 19;
  return AdapterSeat(std::move(map), 11, 10);
}

const AvrHvPins& PinoutOf(AvrParallelPinout pinout) {
  static const AvrHvPins kDip20 = {1, 3, 5, 6, 7, 8, 0, 9, 11, 0, {12, 13, 14, 15, 16, 17, 18, 19}, {20}, {10}};
  static const AvrHvPins kDip40 = {9, 11, 19, 12, 13, 14, 0, 15, 16, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {40}, {20}};
  static const AvrHvPins kDip40Adc = {9, 15, 13, 16, 17, 18, 0, 19, 20, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {10, 30}, {11, 31}};
  static const AvrHvPins kDip28 = {1, 3, 9, 4, 5, 6, 0, 11, 12, 0, {14, 15, 16, 17, 18, 19, 23, 24}, {7, 20}, {8, 22}};
  switch (pinout) {
    case AvrParallelPinout::Dip20: return kDip20;
    case AvrParallelPinout::Dip40: return kDip40;
    case AvrParallelPinout::Dip40Adc: return kDip40Adc;
    case AvrParallelPinout::Dip28: break;
  }
  return kDip28;
}

Seat AvrParallelSeat(const AvrParallelPart& part) {
  const AvrHvPins& pins = PinoutOf(part.pinout);
  switch (part.pinout) {
    case AvrParallelPinout::Dip20: return Dip(20, 11);
    case AvrParallelPinout::Dip40: return Dip(40, 1);
    case AvrParallelPinout::Dip40Adc: return Dip(40, 1, true).supplyPins(pins.gnd[0], pins.vcc[0]);
    case AvrParallelPinout::Dip28: break;
  }
  return Dip(28, 7).supplyPins(pins.gnd[0], pins.vcc[0]);
}

AvrSocketChip::AvrSocketChip(const AvrParallelPart& part, Seat seat)
    : AvrHvSocket(part.name, std::move(seat), PinoutOf(part.pinout), kAt90sVccAbsMaxMv), chip_(part, &log()) {
  // Lock mode 2 (LB1) disables further programming, mode 3 (LB2 too) also
  // the verify (the reads give 00h); signature and fuse reads still work;
  // only the chip erase clears the bits.
  answerProtection({.source = "Atmel AT90S1200/2313/4414/8515/4434/8535 datasheets, \"Program and Data Memory "
                              "Lock Bits\" (Lock Bit Protection Modes)",
                    .locked = {0xF9},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Read Fuse and Lock Bits command (04h)"});
  chip_.setFacts(this);
  // A new chip's fuses as its datasheet ships them (SPIEN programmed).
  if (const proto::ConfigLocation* fuse = partConfig() ? partConfig()->Find("fuse") : nullptr)
    chip_.setFuses(uint8_t(fuse->shipped));
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// The device-list lines of the window rows that program a part: the
// 20-pin parts in the AT90S window, the AT90S4414/8515 in theirs, the
// AT90S4434/8535 (DIP and, with "*P44", PLCC) in the AT90S8535 window, the
// 28-pin parts in the AT90S2333 and ATtiny28 windows.
std::vector<std::string> AvrListings(const AvrParallelPart& part) {
  struct Row {
    const char* part;
    const char* key;
    int row;
    bool plcc;  // also listed on the 44-pin adapter
  };
  static const Row kRows[] = {
      {"AT90S1200", "AT90S", 1, false},     {"AT90S2313", "AT90S", 2, false},
      {"AT90S4414", "AT90S8515", 1, false}, {"AT90S8515", "AT90S8515", 2, false},
      {"AT90S4434", "AT90S8535", 3, true},  {"AT90S8535", "AT90S8535", 4, true},
      {"AT90S2333", "AT90S2333", 1, false}, {"AT90S4433", "AT90S2333", 2, false},
      {"ATtiny28", "ATTINY28", 1, false},
  };
  std::vector<std::string> lines;
  for (const Row& r : kRows) {
    if (std::string(r.part) != part.name) continue;
    char sig[24];
    std::snprintf(sig, sizeof sig, " #%02X %02X %02X 00", part.signature[0], part.signature[1], part.signature[2]);
    const std::string tail = std::string(",") + r.key + " " + std::to_string(r.row) + sig;
    lines.push_back("MPU ATMEL " + std::string(part.name) + tail);
    if (r.plcc) lines.push_back("MPU ATMEL " + std::string(part.name) + "*P44" + tail);
  }
  return lines;
}

// The Wux window's rows (algorithm key AT90S8515S): the 40-pin parts
// upright from socket pin 1, and an AT90S8535 on the connections the window
// asks for on a row-2 line whose first ID byte is 02.
struct WuxRow {
  const char* part;
  const char* suffix;
  int row;
  bool wired;
};
constexpr WuxRow kWuxRows[] = {
    {"AT90S4414", "-WUX", 1, false}, {"AT90S8515", "-WUX", 2, false}, {"AT90S4434", "-WUX", 3, false},
    {"AT90S8535", "-WUX", 4, false}, {"AT90S8535", "-WUXWIRED", 2, true},
};

std::string WuxListing(const AvrParallelPart& part, int row, bool wired) {
  char sig[24];
  std::snprintf(sig, sizeof sig, " #%02X %02X %02X 00", wired ? 0x02 : part.signature[0], part.signature[1],
                part.signature[2]);
  return "MPU ATMEL " + std::string(part.name) + ",AT90S8515S " + std::to_string(row) + sig;
}

// Upright with pin 1 in socket pin 1, its own supply pins.
Seat WuxSeat(const AvrParallelPart& part) {
  const AvrHvPins& pins = PinoutOf(part.pinout);
  return Dip(40, 1).supplyPins(pins.gnd[0], pins.vcc[0]);
}

// The seat on the 44-pin adapter, for the parts that have one.
Seat AdapterSeatOf(const AvrParallelPart& part) {
  return part.pinout == AvrParallelPinout::Dip40Adc ? Plcc44AdcAdapterSeat() : Plcc44AdapterSeat();
}

[[maybe_unused]] const bool kAvrParallelChipRegistered = [] {
  for (const AvrParallelPart& part : kParts) {
    const AvrParallelPart* p = &part;
    std::vector<ChipEntry::MemoryInfo> memories = {{"flash", uint32_t(part.flashBytes), 8}};
    if (part.eepromBytes > 0) memories.push_back({"eeprom", uint32_t(part.eepromBytes), 8});
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Avr,
                      .memories = memories,
                      .identity = {part.signature.begin(), part.signature.end()},
                      .adapter = part.pins == 40,
                      .hangs = true,
                      .make = [p](bool onAdapter) {
                        return std::make_shared<AvrSocketChip>(*p, onAdapter ? AdapterSeatOf(*p) : AvrParallelSeat(*p));
                      },
                      .listings = AvrListings(part)});
  }
  for (const WuxRow& r : kWuxRows) {
    const AvrParallelPart* p = FindAvrParallelPart(r.part);
    ChipEntry e = {.part = std::string(r.part) + r.suffix,
                   .family = ChipFamily::Avr,
                   .memories = {{"flash", uint32_t(p->flashBytes), 8}, {"eeprom", uint32_t(p->eepromBytes), 8}},
                   .identity = {p->signature.begin(), p->signature.end()},
                   .hangs = true,
                   .make = [p, wired = r.wired](bool) {
                     return std::make_shared<AvrSocketChip>(*p, wired ? WuxWiredAdcSeat() : WuxSeat(*p));
                   },
                   .listings = {WuxListing(*p, r.row, r.wired)}};
    e.programmer = Model::Wux;
    ChipRegistration{std::move(e)};
  }
  return true;
}();

}  // namespace

}  // namespace sim
