// AT90S-class AVR chips in high-voltage parallel programming mode.
#include "sim/AvrParallelChip.h"

#include "sim/EpromIdChip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sim {

namespace {

// Parallel programming characteristics (Vcc 5 V, 25 C): WR low to RDY/BSY
// high at most 0.9 ms; chip erase needs WR low for 10 ms, fuse programming
// for 1 ms.
constexpr uint64_t kBusyNs = 900'000;
constexpr uint64_t kEraseWrLowNs = 10'000'000;
constexpr uint64_t kFuseWrLowNs = 1'000'000;

const std::vector<AvrParallelPart> kParts = {
    {"AT90S1200", {0x1E, 0x90, 0x01}, 1024, 64, 20, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, "RCEN"},
    {"AT90S2313", {0x1E, 0x91, 0x01}, 2048, 128, 20, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, "FSTRT"},
    {"AT90S4414", {0x1E, 0x92, 0x01}, 4096, 256, 40, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, "FSTRT"},
    {"AT90S8515", {0x1E, 0x93, 0x01}, 8192, 512, 40, kBusyNs, kEraseWrLowNs, kFuseWrLowNs, "FSTRT"},
};

std::string Us(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f us", double(ns) / 1000.0);
  return b;
}

std::string Hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v & 0xFFu);
  return b;
}

}  // namespace

const std::vector<AvrParallelPart>& AvrParallelParts() { return kParts; }

const AvrParallelPart* FindAvrParallelPart(std::string_view name) {
  for (const auto& p : kParts) {
    const std::string_view n = p.name;
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return &p;
  }
  return nullptr;
}

// ---- The chip -----------------------------------------------------------------

AvrParallelChip::AvrParallelChip(const AvrParallelPart& part)
    : part_(part), flash_(size_t(part.flashBytes), 0xFF), eeprom_(size_t(part.eepromBytes), 0xFF) {}

void AvrParallelChip::violation(uint64_t nowNs, const std::string& text) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f ms: ", double(nowNs) / 1e6);
  violations_.push_back(b + text);
}

int AvrParallelChip::lockMode() const {
  const bool lb1 = !(locks_ & 0x02), lb2 = !(locks_ & 0x04);
  if (lb1 && lb2) return 3;
  if (lb1) return 2;
  return 1;
}

void AvrParallelChip::setPower(bool vccOn, uint64_t nowNs) {
  if (vccOn == vcc_) return;
  vcc_ = vccOn;
  if (!vcc_) {
    progMode_ = false;
    busyUntil_ = 0;
    if (reset_ == ResetLevel::HighVoltage) violation(nowNs, "supply removed (Vcc or GND) while RESET is at 12 V");
  }
}

void AvrParallelChip::setReset(ResetLevel level, uint64_t nowNs) {
  if (level == reset_) return;
  const ResetLevel before = reset_;
  reset_ = level;
  if (level == ResetLevel::HighVoltage) {
    if (!vcc_) {
      violation(nowNs, "12 V on RESET while Vcc is off");
      return;
    }
    if (before == ResetLevel::Low || before == ResetLevel::Logic) {
      if (sig_[BS1]) {
        violation(nowNs, "RESET rose to 12 V with BS high: the chip stays out of programming mode");
        return;
      }
      progMode_ = true;
      command_ = 0;
    }
  } else {
    progMode_ = false;
  }
}

void AvrParallelChip::setSignal(Signal s, bool high, uint64_t nowNs) {
  const bool before = sig_[size_t(s)];
  sig_[size_t(s)] = high;
  if (before == high || !progMode_) return;
  if (s == XTAL1 && high) load(nowNs);
  if (s == WR && !high) writeLow(nowNs);
  if (s == WR && high) writeHigh(nowNs);
}

void AvrParallelChip::load(uint64_t nowNs) {
  if (busy(nowNs)) {
    violation(nowNs, "XTAL1 load while RDY/BSY is low");
    if (strict_) return;
  }
  const bool xa1 = sig_[XA1], xa0 = sig_[XA0];
  if (xa1 && !xa0) {
    command_ = dataIn_;
  } else if (!xa1 && !xa0) {
    if (sig_[BS1]) address_ = uint16_t((address_ & 0x00FF) | (dataIn_ << 8));
    else address_ = uint16_t((address_ & 0xFF00) | dataIn_);
  } else if (!xa1 && xa0) {
    data_ = dataIn_;
  }
}

void AvrParallelChip::writeLow(uint64_t nowNs) {
  wrFellNs_ = nowNs;
  if (busy(nowNs)) {
    violation(nowNs, "WR pulse while RDY/BSY is low (command " + Hex2(command_) + ")");
    if (strict_) {
      wrFellNs_ = UINT64_MAX;  // this pulse starts nothing
      return;
    }
  }
  switch (command_) {
    case 0x10: {
      ++cycles_;
      busyUntil_ = nowNs + part_.busyNs;
      if (lockMode() >= 2) {
        violation(nowNs, "flash write in lock mode " + std::to_string(lockMode()) + " is ignored");
        return;
      }
      const size_t at = size_t(wordAddress()) * 2 + (sig_[BS1] ? 1 : 0);
      flash_[at] &= data_;  // programming only clears bits
      break;
    }
    case 0x11:
      ++cycles_;
      busyUntil_ = nowNs + part_.busyNs;
      if (lockMode() >= 2) {
        violation(nowNs, "EEPROM write in lock mode " + std::to_string(lockMode()) + " is ignored");
        return;
      }
      eeprom_[eepromAddress()] = data_;
      break;
    case 0x20:
      ++cycles_;
      busyUntil_ = nowNs + part_.busyNs;
      locks_ = uint8_t(locks_ & (data_ | ~kLockMask));  // only a chip erase clears a lock bit
      break;
    default:
      break;  // fuse and erase act on the rising edge; others start nothing
  }
}

void AvrParallelChip::writeHigh(uint64_t nowNs) {
  if (wrFellNs_ == UINT64_MAX) return;
  const uint64_t width = nowNs - wrFellNs_;
  if (command_ == 0x40) {
    ++cycles_;
    if (width < part_.fuseWrLowNs) {
      violation(nowNs, "fuse write: WR low for " + Us(width) + ", the fuse bits need at least " +
                           Us(part_.fuseWrLowNs));
      if (strict_) return;
    }
    fuses_ = uint8_t((data_ & kFuseMask) | ~kFuseMask);
  } else if (command_ == 0x80) {
    ++cycles_;
    if (width < part_.eraseWrLowNs) {
      violation(nowNs, "chip erase: WR low for " + Us(width) + ", the erase needs at least " +
                           Us(part_.eraseWrLowNs));
      if (strict_) return;
    }
    ++erases_;
    std::fill(flash_.begin(), flash_.end(), 0xFF);
    std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
    locks_ = 0xFF;
  }
}

bool AvrParallelChip::ready(uint64_t nowNs) const { return !busy(nowNs); }

bool AvrParallelChip::drivesData() const { return progMode_ && !sig_[OE]; }

uint8_t AvrParallelChip::dataOut() const {
  const bool readProtected = lockMode() == 3;
  switch (command_) {
    case 0x02: {
      if (readProtected) return 0x00;
      return flash_[size_t(wordAddress()) * 2 + (sig_[BS1] ? 1 : 0)];
    }
    case 0x03:
      if (readProtected) return 0x00;
      return eeprom_[eepromAddress()];
    case 0x08: {
      const unsigned i = address_ & 0xFF;
      if (sig_[BS1]) return 0xFF;  // no calibration bytes on these parts
      return i < 3 ? part_.signature[i] : 0xFF;
    }
    case 0x04: {
      if (!sig_[BS1]) return 0xFF;
      uint8_t v = 0xFF;
      if (!(locks_ & 0x02)) v &= uint8_t(~0x80);  // LB1 -> bit 7
      if (!(locks_ & 0x04)) v &= uint8_t(~0x40);  // LB2 -> bit 6
      v &= uint8_t(fuses_ | ~kFuseMask);          // SPIEN bit 5, FSTRT/RCEN bit 0
      return v;
    }
    default:
      return 0xFF;
  }
}

// ---- Seats ----------------------------------------------------------------------

int AvrSeat::socketPin(int chipPin) const {
  if (chipPin <= 0 || size_t(chipPin) >= socketOfChipPin.size()) return 0;
  return socketOfChipPin[size_t(chipPin)];
}

AvrSeat DipSeat(int pins, int firstPin, bool reversed) {
  AvrSeat seat;
  seat.socketOfChipPin.assign(size_t(pins) + 1, 0);
  const int half = pins / 2;
  std::vector<int> upright(size_t(pins) + 1, 0);
  for (int i = 1; i <= half; ++i) upright[size_t(i)] = firstPin + i - 1;
  for (int j = 1; j <= half; ++j) upright[size_t(half + j)] = 41 - (firstPin + half - j);
  for (int i = 1; i <= pins; ++i) {
    const int where = reversed ? (i - 1 + half) % pins + 1 : i;
    seat.socketOfChipPin[size_t(i)] = upright[size_t(where)];
  }
  return seat;
}

AvrSeat Plcc44AdapterSeat() {
  AvrSeat seat;
  seat.socketOfChipPin.assign(41, 0);
  for (int d = 1; d <= 40; ++d) {
    const int plcc = d + 1 + (d - 1) / 10;
    seat.socketOfChipPin[size_t(d)] = plcc == 2 ? 48 : plcc - 2;
  }
  return seat;
}

// ---- The chip in the socket -------------------------------------------------------

namespace {

AvrSocketChip::Pinout PinoutOf(const AvrParallelPart& part) {
  if (part.pins == 20) return {1, 3, 5, 6, 7, 8, 9, 11, 10, 20, {12, 13, 14, 15, 16, 17, 18, 19}};
  return {9, 11, 19, 12, 13, 14, 15, 16, 20, 40, {1, 2, 3, 4, 5, 6, 7, 8}};
}

}  // namespace

AvrSocketChip::AvrSocketChip(const AvrParallelPart& part, AvrSeat seat)
    : seat_(std::move(seat)), pinout_(PinoutOf(part)), chip_(part) {}

bool AvrSocketChip::reversePowered(Programmer& p) {
  const Supplies& s = p.supplies();
  const int gndSocket = seat_.socketPin(pinout_.gnd), vccSocket = seat_.socketPin(pinout_.vcc);
  const bool groundOnVcc = vccSocket != 0 && (s.gndPin == vccSocket || s.gndPin2 == vccSocket);
  return groundOnVcc && SupplyMillivoltsOn(p, gndSocket) > 0;
}

int AvrSocketChip::level(Programmer& p, int chipPin) {
  const int socket = seat_.socketPin(chipPin);
  if (socket == 0 || std::count(seat_.bent.begin(), seat_.bent.end(), socket)) return -1;
  return p.drivenLevel(socket);
}

void AvrSocketChip::note(Programmer& p) {
  const auto& v = chip_.violations();
  for (; chipViolationsSeen_ < v.size(); ++chipViolationsSeen_) violations_.push_back(v[chipViolationsSeen_]);
}

void AvrSocketChip::update(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const Supplies& s = p.supplies();
  auto connected = [&](int chipPin) {
    const int socket = seat_.socketPin(chipPin);
    return socket != 0 && !std::count(seat_.bent.begin(), seat_.bent.end(), socket) ? socket : 0;
  };
  const int gnd = connected(pinout_.gnd), vcc = connected(pinout_.vcc), reset = connected(pinout_.reset);
  const bool grounded = gnd != 0 && (s.gndPin == gnd || s.gndPin2 == gnd);
  const bool powered = grounded && SupplyMillivoltsOn(p, vcc) >= 4500 && !reversePowered(p);

  // 12 V anywhere but RESET.
  bool overvoltage = false;
  for (size_t chipPin = 1; chipPin < seat_.socketOfChipPin.size(); ++chipPin) {
    const int socket = connected(int(chipPin));
    if (socket == 0 || int(chipPin) == pinout_.reset || int(chipPin) == pinout_.vcc) continue;
    const int mv = SupplyMillivoltsOn(p, socket);
    if (mv > 6000) {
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
  }
  if (!overvoltage) lastVppViolation_.clear();

  chip_.setPower(powered, now);
  AvrParallelChip::ResetLevel r = AvrParallelChip::ResetLevel::Low;
  if (reset != 0 && p.drivenLevel(reset) != 0) {
    const int mv = SupplyMillivoltsOn(p, reset);
    if (mv >= 11500) r = AvrParallelChip::ResetLevel::HighVoltage;
    else if (p.drivenLevel(reset) == 1 || mv > 0) r = AvrParallelChip::ResetLevel::Logic;
    if (mv > 12500 && mv != lastResetOverMv_) {
      char b[96];
      std::snprintf(b, sizeof b, "%.6f ms: %d mV on RESET, above 12.5 V", double(now) / 1e6, mv);
      violations_.push_back(b);
    }
    lastResetOverMv_ = mv > 12500 ? mv : 0;
  }
  // The control inputs first (BS must be low when RESET reaches 12 V), then
  // RESET, then the data and XTAL1 edge.
  for (auto [sig, chipPin] : {std::pair{AvrParallelChip::XA0, pinout_.xa0}, {AvrParallelChip::XA1, pinout_.xa1},
                              {AvrParallelChip::BS1, pinout_.bs1}, {AvrParallelChip::OE, pinout_.oe}}) {
    const int l = level(p, chipPin);
    chip_.setSignal(sig, l != 0, now);  // an undriven input floats high
  }
  chip_.setReset(r, now);
  uint8_t data = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (level(p, pinout_.data[size_t(bit)]) != 0) data |= uint8_t(1u << bit);
  chip_.setDataIn(data);
  chip_.setSignal(AvrParallelChip::WR, level(p, pinout_.wr) != 0, now);
  chip_.setSignal(AvrParallelChip::XTAL1, level(p, pinout_.xtal1) == 1, now);
  note(p);
}

void AvrSocketChip::pinDriven(Programmer& p, int, int) { update(p); }
void AvrSocketChip::suppliesChanged(Programmer& p) { update(p); }

int AvrSocketChip::pinLevel(Programmer& p, int pin) {
  // Which chip pin sits there?
  int chipPin = 0;
  for (size_t i = 1; i < seat_.socketOfChipPin.size(); ++i)
    if (seat_.socketOfChipPin[i] == pin) chipPin = int(i);
  if (chipPin == 0 || std::count(seat_.bent.begin(), seat_.bent.end(), pin)) return -1;
  if (reversePowered(p)) return 0;  // clamped through the chip's diodes
  const uint64_t now = p.clock().nowNs();
  if (chipPin == pinout_.rdy && chip_.inProgrammingMode()) return chip_.ready(now) ? 1 : 0;
  if (chip_.drivesData()) {
    for (int bit = 0; bit < 8; ++bit)
      if (pinout_.data[size_t(bit)] == chipPin) return (chip_.dataOut() >> bit) & 1;
  }
  return -1;
}

}  // namespace sim
