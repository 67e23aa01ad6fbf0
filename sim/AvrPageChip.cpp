// ATmega-class AVR chips in high-voltage parallel mode with page writes.
#include "sim/AvrPageChip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "sim/EpromIdChip.h"
#include "sim/Image.h"

namespace sim {

namespace {

// Parallel programming characteristics (Vcc 5 V, 25 C): WR low to RDY/BSY
// high at most 4.5 ms for flash, EEPROM, fuse and lock writes, 9 ms for a
// chip erase.
constexpr uint64_t kBusyNs = 4'500'000;
constexpr uint64_t kEraseBusyNs = 9'000'000;
constexpr int kToggles = 6;  // XTAL1 toggles with RESET low before the entry

const std::vector<AvrPagePart> kParts = {
    {"ATmega8", {0x1E, 0x93, 0x07}, {0xA8, 0xAC, 0xB1, 0xB6}, 4, 8192, 512, 64, 4, 2, 0xE1, 0xD9, 0xFF, 0x00,
     AvrPagePackage::Dip28, kBusyNs, kEraseBusyNs},
    {"ATmega16", {0x1E, 0x94, 0x03}, {0x9F, 0xA3, 0xA6, 0xAB}, 4, 16384, 512, 128, 4, 2, 0xE1, 0x99, 0xFF, 0x00,
     AvrPagePackage::Dip40, kBusyNs, kEraseBusyNs},
    {"ATmega32", {0x1E, 0x95, 0x02}, {0xA1, 0xA4, 0xA9, 0xAE}, 4, 32768, 1024, 128, 4, 2, 0xE1, 0x99, 0xFF, 0x00,
     AvrPagePackage::Dip40, kBusyNs, kEraseBusyNs},
    {"ATmega64", {0x1E, 0x96, 0x02}, {0xB2, 0xB5, 0xB9, 0xBC}, 4, 65536, 2048, 256, 8, 3, 0xE1, 0x99, 0xFD, 0x03,
     AvrPagePackage::Tqfp64, kBusyNs, kEraseBusyNs},
    {"ATmega128", {0x1E, 0x97, 0x02}, {0xA5, 0xA9, 0xAD, 0xB3}, 4, 131072, 4096, 256, 8, 3, 0xE1, 0x99, 0xFD, 0x03,
     AvrPagePackage::Tqfp64, kBusyNs, kEraseBusyNs},
};

std::string Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const std::vector<AvrPagePart>& AvrPageParts() { return kParts; }

const AvrPagePart* FindAvrPagePart(std::string_view name) {
  for (const auto& p : kParts)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

// ---- The chip -----------------------------------------------------------------

AvrPageChip::AvrPageChip(const AvrPagePart& part)
    : part_(part),
      pageBuffer_(size_t(part.flashPageBytes / 2), 0xFFFF),
      eepromBuffer_(size_t(part.eepromPageBytes), -1),
      flash_(size_t(part.flashBytes), 0xFF),
      eeprom_(size_t(part.eepromBytes), 0xFF) {
  setFuses(part.fuseLowDefault, part.fuseHighDefault, part.fuseExtDefault);
}

void AvrPageChip::setFuses(uint8_t low, uint8_t high, uint8_t ext) {
  fuse_ = {low, high, uint8_t(ext | ~part_.fuseExtMask)};
}

void AvrPageChip::violation(uint64_t nowNs, const std::string& text) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f ms: ", double(nowNs) / 1e6);
  violations_.push_back(b + text);
}

void AvrPageChip::clearPageBuffers() {
  std::fill(pageBuffer_.begin(), pageBuffer_.end(), uint16_t(0xFFFF));
  std::fill(eepromBuffer_.begin(), eepromBuffer_.end(), -1);
}

void AvrPageChip::settle(uint64_t nowNs) {
  if (pending_ != Cycle::None && nowNs >= busyUntil_) finish();
}

void AvrPageChip::finish() {
  switch (pending_) {
    case Cycle::FlashPage: {
      const size_t words = pendingPage_.size();
      const size_t first = size_t(pendingAddress_) * words * 2;
      for (size_t i = 0; i < words; ++i) {
        flash_[first + 2 * i] &= uint8_t(pendingPage_[i]);
        flash_[first + 2 * i + 1] &= uint8_t(pendingPage_[i] >> 8);
      }
      ++pageWrites_;
      break;
    }
    case Cycle::EepromPage: {
      const size_t first = size_t(pendingAddress_) * pendingEeprom_.size();
      for (size_t i = 0; i < pendingEeprom_.size(); ++i)
        if (pendingEeprom_[i] >= 0) eeprom_[first + i] = uint8_t(pendingEeprom_[i]);
      ++eepromPageWrites_;
      break;
    }
    case Cycle::Fuse:
      fuse_[size_t(pendingFuse_)] = pendingFuse_ == 2 ? uint8_t(pendingByte_ | ~part_.fuseExtMask) : pendingByte_;
      ++fuseWrites_;
      break;
    case Cycle::Lock:
      lock_ = uint8_t(lock_ & (pendingByte_ | 0xC0));  // only an erase clears a lock bit
      ++lockWrites_;
      break;
    case Cycle::Erase:
      std::fill(flash_.begin(), flash_.end(), 0xFF);
      if (fuse_[1] & 0x08) std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);  // EESAVE unprogrammed
      lock_ = 0xFF;
      ++erases_;
      break;
    case Cycle::None:
      break;
  }
  pending_ = Cycle::None;
}

void AvrPageChip::setPower(bool vccOn, uint64_t nowNs) {
  settle(nowNs);
  if (vccOn == vcc_) return;
  vcc_ = vccOn;
  xtalToggles_ = 0;
  if (vcc_) return;
  if (pending_ != Cycle::None) {
    violation(nowNs, "Vcc switched off " + Ms(nowNs - wrFellNs_) + " after WR, before the cycle's " +
                         Ms(busyUntil_ - wrFellNs_) + (strict_ ? ": the write is lost" : ""));
    if (strict_) pending_ = Cycle::None;
    else finish();
  }
  if (reset_ == ResetLevel::HighVoltage) violation(nowNs, "Vcc switched off while RESET is at 12 V");
  progMode_ = false;
  busyUntil_ = 0;
  clearPageBuffers();
}

void AvrPageChip::setReset(ResetLevel level, uint64_t nowNs) {
  settle(nowNs);
  if (level == reset_) return;
  const ResetLevel before = reset_;
  reset_ = level;
  if (level == ResetLevel::Low) xtalToggles_ = 0;
  if (level == ResetLevel::HighVoltage) {
    if (!vcc_) {
      violation(nowNs, "12 V on RESET while Vcc is off");
      return;
    }
    if (before != ResetLevel::Low) {
      violation(nowNs, "RESET rose to 12 V from a logic high: the chip stays out of programming mode");
      return;
    }
    if (xtalToggles_ < kToggles) {
      violation(nowNs, "RESET rose to 12 V after " + std::to_string(xtalToggles_) +
                           " XTAL1 toggles, the entry needs " + std::to_string(kToggles));
      return;
    }
    if (sig_[PAGEL] || sig_[XA1] || sig_[XA0] || sig_[BS1]) {
      violation(nowNs, "RESET rose to 12 V with PAGEL, XA1, XA0, BS1 not all low: no programming mode");
      return;
    }
    progMode_ = true;
    command_ = 0;
    clearPageBuffers();
  } else {
    if (progMode_ && pending_ != Cycle::None)
      violation(nowNs, "RESET left 12 V " + Ms(nowNs - wrFellNs_) + " after WR, before RDY/BSY rose");
    progMode_ = false;
  }
}

void AvrPageChip::setSignal(Signal s, bool high, uint64_t nowNs) {
  settle(nowNs);
  const bool before = sig_[size_t(s)];
  sig_[size_t(s)] = high;
  if (before == high) return;
  if (s == XTAL1 && high && vcc_ && reset_ == ResetLevel::Low) ++xtalToggles_;
  if (!progMode_) return;
  if (s == XTAL1 && high) load(nowNs);
  if (s == PAGEL && high) latch(nowNs);
  if (s == WR && !high) writeLow(nowNs);
}

void AvrPageChip::load(uint64_t nowNs) {
  if (!ready(nowNs)) {
    violation(nowNs, "XTAL1 load while RDY/BSY is low");
    if (strict_) return;
  }
  const bool xa1 = sig_[XA1], xa0 = sig_[XA0];
  if (xa1 && !xa0) {
    command_ = dataIn_;
  } else if (!xa1 && !xa0) {
    if (sig_[BS1]) address_ = (address_ & 0x00FFu) | (uint32_t(dataIn_) << 8);
    else address_ = (address_ & 0xFF00u) | dataIn_;
  } else if (!xa1 && xa0) {
    (sig_[BS1] ? dataHigh_ : dataLow_) = dataIn_;
  }
}

void AvrPageChip::latch(uint64_t nowNs) {
  if (command_ == 0x10) {
    pageBuffer_[wordAddress() % pageBuffer_.size()] = uint16_t(dataLow_ | dataHigh_ << 8);
  } else if (command_ == 0x11) {
    eepromBuffer_[(address_ % uint32_t(part_.eepromBytes)) % eepromBuffer_.size()] = dataLow_;
  } else {
    violation(nowNs, "PAGEL pulse under command " + std::to_string(command_) + ": nothing to latch");
  }
}

void AvrPageChip::writeLow(uint64_t nowNs) {
  if (!ready(nowNs)) {
    violation(nowNs, "WR pulse while RDY/BSY is low");
    if (strict_) return;
    finish();
  }
  Cycle cycle = Cycle::None;
  switch (command_) {
    case 0x10:
      if (writeProtected()) {
        violation(nowNs, "flash page write with LB1 programmed is ignored");
        return;
      }
      cycle = Cycle::FlashPage;
      pendingAddress_ = wordAddress() / uint32_t(pageBuffer_.size());
      pendingPage_ = pageBuffer_;
      std::fill(pageBuffer_.begin(), pageBuffer_.end(), uint16_t(0xFFFF));
      break;
    case 0x11:
      if (writeProtected()) {
        violation(nowNs, "EEPROM page write with LB1 programmed is ignored");
        return;
      }
      cycle = Cycle::EepromPage;
      pendingAddress_ = (address_ % uint32_t(part_.eepromBytes)) / uint32_t(eepromBuffer_.size());
      pendingEeprom_ = eepromBuffer_;
      std::fill(eepromBuffer_.begin(), eepromBuffer_.end(), -1);
      break;
    case 0x40: {
      const bool bs1 = sig_[BS1], bs2 = sig_[BS2];
      const int which = !bs2 && !bs1 ? 0 : !bs2 && bs1 ? 1 : bs2 && !bs1 ? 2 : -1;
      if (which < 0 || which >= part_.fuseBytes) {
        violation(nowNs, "fuse write with BS2/BS1 selecting no fuse byte of this part");
        return;
      }
      if (writeProtected()) {
        violation(nowNs, "fuse write with LB1 programmed is ignored");
        return;
      }
      cycle = Cycle::Fuse;
      pendingFuse_ = which;
      pendingByte_ = dataLow_;
      break;
    }
    case 0x20:
      cycle = Cycle::Lock;
      pendingByte_ = dataLow_;
      break;
    case 0x80:
      cycle = Cycle::Erase;
      break;
    default:
      return;  // reads start nothing
  }
  pending_ = cycle;
  wrFellNs_ = nowNs;
  busyUntil_ = nowNs + (cycle == Cycle::Erase ? part_.eraseBusyNs : part_.busyNs);
}

uint8_t AvrPageChip::dataOut() const {
  switch (command_) {
    case 0x02:
      if (readProtected()) return 0x00;
      return flash_[size_t(wordAddress()) * 2 + (sig_[BS1] ? 1 : 0)];
    case 0x03:
      if (readProtected()) return 0x00;
      return eeprom_[address_ % uint32_t(part_.eepromBytes)];
    case 0x08: {
      const unsigned i = address_ & 0xFF;
      if (sig_[BS1]) return i < unsigned(part_.calibrationCount) ? part_.calibration[i] : 0xFF;
      return i < 3 ? part_.signature[i] : 0xFF;
    }
    case 0x04: {
      const bool bs1 = sig_[BS1], bs2 = sig_[BS2];
      if (!bs2 && !bs1) return fuse_[0];
      if (!bs2 && bs1) return lock_;
      if (bs2 && bs1) return fuse_[1];
      return part_.fuseBytes > 2 ? fuse_[2] : 0xFF;
    }
    default:
      return 0xFF;
  }
}

// ---- Packages and seats -----------------------------------------------------------

const AvrPagePinout& PinoutOf(AvrPagePackage package) {
  static const AvrPagePinout kDip28 = {1, 3, 9, 4, 5, 6, 25, 11, 12, 13, {14, 15, 16, 17, 18, 19, 23, 24}, {7, 20}, {8, 22}};
  static const AvrPagePinout kDip40 = {9, 15, 13, 16, 17, 18, 40, 19, 20, 21, {1, 2, 3, 4, 5, 6, 7, 8}, {10, 30}, {11, 31}};
  static const AvrPagePinout kTqfp64 = {20, 26, 24, 27, 28, 29, 51, 30, 31, 32, {10, 11, 12, 13, 14, 15, 16, 17},
                                        {21, 52, 64}, {22, 53, 63}};
  switch (package) {
    case AvrPagePackage::Dip28: return kDip28;
    case AvrPagePackage::Dip40: return kDip40;
    case AvrPagePackage::Tqfp64: break;
  }
  return kTqfp64;
}

AvrSeat AvrPageSeat(AvrPagePackage package) {
  switch (package) {
    case AvrPagePackage::Dip28: return DipSeat(28, 7);
    case AvrPagePackage::Dip40: return DipSeat(40, 1, true);
    case AvrPagePackage::Tqfp64: break;
  }
  // Each TQFP pin goes where the turned 40-pin part has the same function.
  const AvrSeat dip = DipSeat(40, 1, true);
  const AvrPagePinout& q = PinoutOf(AvrPagePackage::Tqfp64);
  const AvrPagePinout& d = PinoutOf(AvrPagePackage::Dip40);
  AvrSeat seat;
  seat.socketOfChipPin.assign(65, 0);
  auto tie = [&](int tqfp, int dipPin) { seat.socketOfChipPin[size_t(tqfp)] = dip.socketPin(dipPin); };
  for (auto [a, b] : {std::pair{q.reset, d.reset}, {q.rdy, d.rdy}, {q.xtal1, d.xtal1}, {q.oe, d.oe}, {q.wr, d.wr},
                      {q.bs1, d.bs1}, {q.bs2, d.bs2}, {q.xa0, d.xa0}, {q.xa1, d.xa1}, {q.pagel, d.pagel}})
    tie(a, b);
  for (size_t i = 0; i < 8; ++i) tie(q.data[i], d.data[i]);
  for (int v : q.vcc) tie(v, d.vcc[0]);
  for (int g : q.gnd) tie(g, d.gnd[0]);
  return seat;
}

// ---- The chip in the socket -------------------------------------------------------

AvrPageSocketChip::AvrPageSocketChip(const AvrPagePart& part, AvrSeat seat)
    : seat_(std::move(seat)), pinout_(PinoutOf(part.package)), chip_(part) {}

int AvrPageSocketChip::connected(int chipPin) const {
  const int socket = seat_.socketPin(chipPin);
  return socket != 0 && !std::count(seat_.bent.begin(), seat_.bent.end(), socket) ? socket : 0;
}

void AvrPageSocketChip::note(Programmer&) {
  const auto& v = chip_.violations();
  for (; chipViolationsSeen_ < v.size(); ++chipViolationsSeen_) violations_.push_back(v[chipViolationsSeen_]);
}

void AvrPageSocketChip::update(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const Supplies& s = p.supplies();
  const int gnd = connected(pinout_.gnd[0]), vcc = connected(pinout_.vcc[0]), reset = connected(pinout_.reset);
  const bool grounded = gnd != 0 && (s.gndPin == gnd || s.gndPin2 == gnd);
  const bool powered = grounded && SupplyMillivoltsOn(p, vcc) >= 4500;

  bool overvoltage = false;
  for (size_t chipPin = 1; chipPin < seat_.socketOfChipPin.size(); ++chipPin) {
    const int socket = connected(int(chipPin));
    if (socket == 0 || int(chipPin) == pinout_.reset) continue;
    const int mv = SupplyMillivoltsOn(p, socket);
    if (mv <= 6000) continue;
    overvoltage = true;
    const std::string text = "Vpp of " + std::to_string(mv) + " mV on chip pin " + std::to_string(chipPin) +
                             " (socket pin " + std::to_string(socket) + "), not RESET";
    if (text != lastVppViolation_) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6f ms: ", double(now) / 1e6);
      violations_.push_back(b + text);
      lastVppViolation_ = text;
    }
  }
  if (!overvoltage) lastVppViolation_.clear();

  auto level = [&](int chipPin) {
    const int socket = connected(chipPin);
    return socket == 0 ? -1 : p.drivenLevel(socket);
  };
  chip_.setPower(powered, now);
  AvrPageChip::ResetLevel r = AvrPageChip::ResetLevel::Low;
  if (reset != 0 && p.drivenLevel(reset) != 0) {
    const int mv = SupplyMillivoltsOn(p, reset);
    if (mv >= 11500) r = AvrPageChip::ResetLevel::HighVoltage;
    else if (p.drivenLevel(reset) == 1 || mv > 0) r = AvrPageChip::ResetLevel::Logic;
  }
  // The mode-select inputs before RESET, then RESET, then data and the
  // strobes (an undriven input floats high; the strobes count only when
  // driven high).
  for (auto [sig, chipPin] : {std::pair{AvrPageChip::XA0, pinout_.xa0}, {AvrPageChip::XA1, pinout_.xa1},
                              {AvrPageChip::BS1, pinout_.bs1}, {AvrPageChip::BS2, pinout_.bs2},
                              {AvrPageChip::OE, pinout_.oe}})
    chip_.setSignal(sig, level(chipPin) != 0, now);
  chip_.setReset(r, now);
  uint8_t data = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (level(pinout_.data[size_t(bit)]) != 0) data |= uint8_t(1u << bit);
  chip_.setDataIn(data);
  chip_.setSignal(AvrPageChip::WR, level(pinout_.wr) != 0, now);
  chip_.setSignal(AvrPageChip::XTAL1, level(pinout_.xtal1) == 1, now);
  chip_.setSignal(AvrPageChip::PAGEL, level(pinout_.pagel) == 1, now);
  note(p);
}

void AvrPageSocketChip::pinDriven(Programmer& p, int, int) { update(p); }
void AvrPageSocketChip::suppliesChanged(Programmer& p) { update(p); }

int AvrPageSocketChip::pinLevel(Programmer& p, int pin) {
  if (pin <= 0 || std::count(seat_.bent.begin(), seat_.bent.end(), pin)) return -1;
  const uint64_t now = p.clock().nowNs();
  chip_.settle(now);
  if (connected(pinout_.rdy) == pin && chip_.inProgrammingMode()) return chip_.ready(now) ? 1 : 0;
  if (!chip_.drivesData()) return -1;
  for (int bit = 0; bit < 8; ++bit)
    if (connected(pinout_.data[size_t(bit)]) == pin) return (chip_.dataOut() >> bit) & 1;
  return -1;
}

// ---- Images -----------------------------------------------------------------------

namespace {

// The turned 40-pin seat: chip pin c in socket pin (c + 19) % 40 + 1.
constexpr AvrImageMap kDip40Turned = {"at90s8535dip40.bit",
                                      {0, 0, 36, 37, 38, 39, 40, 33, 29, 1, 20},
                                      {21, 22, 23, 24, 25, 26, 27, 28}};
// The 28-pin seat with pin 1 in socket pin 7 (chip pins 15..28 in 21..34).
constexpr AvrImageMap kDip28 = {"atmega8dip28.bit",
                                {0, 0, 10, 11, 12, 17, 18, 15, 7, 19, 31},
                                {20, 21, 22, 23, 24, 25, 29, 30}};
const AvrImageMap* const kPageMaps[] = {&kDip40Turned, &kDip28};

}  // namespace

const AvrImageMap* FindAvrPageImageMap(const std::string& fileName) {
  for (const AvrImageMap* m : kPageMaps)
    if (SameName(fileName, m->fileName)) return m;
  return nullptr;
}

void RegisterAvrPageImages() {
  for (const AvrImageMap* m : kPageMaps) {
    const AvrImageMap* map = m;
    RegisterImage(m->fileName, [map] { return std::make_unique<AvrParallelImage>(*map); });
  }
}

}  // namespace sim
