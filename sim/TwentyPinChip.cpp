// Simulated 20-pin 8051 parts (see TwentyPinChip.h).
#include "sim/TwentyPinChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

namespace {

constexpr uint64_t kProgMinNs = 1000, kProgMaxNs = 110000;  // byte and lock bit (Atmel)
constexpr uint64_t kEraseMinNs = 10000000;                   // chip erase (Atmel)
constexpr uint64_t kOtpPulseMinNs = 100;                     // one of the 97C's pulses
constexpr int kOtpPulses = 25;
constexpr uint64_t kSyncCommandMinNs = 15000;                // SyncMOS program and lock
constexpr uint64_t kSyncEraseMinNs = 400000000;              // SyncMOS chip erase
constexpr int kSyncEraseVccMv = 4750;

}  // namespace

TwentyPinChip::TwentyPinChip(const TwentyPinPart& part)
    : ChipModel(part.name, DipAtBottom(20)), part_(part), memory_(size_t(part.size), 0xFF) {
  // Lock bit 1 disables further programming, lock bit 2 also verify (FFh,
  // the signature too); the chip erase clears them. The one-time 97C parts
  // have no erase: their erase pulse changes nothing, the lock bits stay.
  answerProtection({.source = "Atmel AT89C1051/2051/4051 datasheets, \"Program Memory Lock Bits\"",
                    .locked = {3},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = part.kind == TwentyPinKind::Otp97 ? WhileProtected::Ignored : WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes});
  in_.fill(0);
  watchOutputs();
  watchRunning(pin20::kRst);
  // The AT89C1051/2051/4051 data sheets: maximum operating voltage 6.6 V;
  // no public figure for the others, held to their pins' 7.0 V.
  rateSupply({pin20::kVcc}, part.kind == TwentyPinKind::AtmelFlash ? 6600 : 7000);
}

void TwentyPinChip::enabledOutputs(Programmer& p, PinSet& out) {
  // P1 while a read or the signature drives it, RDY/BSY in the program state.
  for (int c = pin20::kP10; c < pin20::kP10 + 8; ++c)
    if (output(p, c) >= 0) out.set(size_t(c));
  if (output(p, pin20::kP31) >= 0) out.set(size_t(pin20::kP31));
}

const char* TwentyPinChip::running(Programmer& p) {
  // As every 8051 (the AT89C2051's reset is RST high): out of reset with
  // RST low, Vcc on and a clock on XTAL1 or XTAL1 floating. Its ports then
  // hold whatever the program puts there.
  Mcs51Levels l;
  l.vccMv = grounded(p, pin20::kGnd) ? supplyMillivolts(p, pin20::kVcc) : 0;
  l.rstHigh = high(p, pin20::kRst);
  l.clocked = contacts(pin20::kXtal1) && p.supplies().clockPin == socketPin(pin20::kXtal1);
  l.xtal1Driven = drivenLevel(p, pin20::kXtal1);
  return Mcs51Running(l);
}

std::vector<ChipModel::Memory> TwentyPinChip::memories() {
  return {{"code", uint32_t(part_.size), 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
           [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }},
          {"lock", 1, 2, [this](uint32_t) { return uint32_t(lockBits_); },
           [this](uint32_t, uint32_t v) { setLockBits(int(v)); }}};
}

int TwentyPinChip::ratingMillivolts(int chipPin) const {
  return chipPin == pin20::kRst ? part_.vppRatingMv : 7000;
}

bool TwentyPinChip::programState() const { return powered() && in_[pin20::kRst] != 0; }

TwentyPinChip::Mode TwentyPinChip::mode() const {
  const int code = in_[pin20::kP33] << 3 | in_[pin20::kP34] << 2 | in_[pin20::kP35] << 1 | in_[pin20::kP37];
  switch (code) {
    case 0b0111: return Mode::Write;
    case 0b0011: return Mode::Read;
    case 0b1000: return Mode::Erase;
    case 0b0000: return Mode::Signature;
    case 0b1111: return Mode::Lock1;
    case 0b1100: return Mode::Lock2;
    default: return Mode::None;
  }
}

uint8_t TwentyPinChip::port1() const {
  int v = 0;
  for (int i = 0; i < 8; ++i) v |= in_[size_t(pin20::kP10 + i)] << i;
  return uint8_t(v);
}

uint8_t TwentyPinChip::code(int address) const {
  if (lockBits_ & 2) return 0xFF;  // verify disabled
  return memory_[size_t(wrap(address))];
}

bool TwentyPinChip::busy(uint64_t nowNs) { return writing_ && (neverFinishes() || nowNs < writeEnd_); }

void TwentyPinChip::advance(Programmer& p) {
  if (!writing_ || neverFinishes() || p.clock().nowNs() < writeEnd_) return;
  writing_ = false;
  if (writeFails_) return;
  memory_[size_t(writeAddress_)] &= writeData_;  // programming clears bits only
  ++writesDone_;
}

void TwentyPinChip::erase() {
  std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
  lockBits_ = 0;
  ++erasesDone_;
}

void TwentyPinChip::onSupplies(Programmer& p) {
  const int vcc = grounded(p, pin20::kGnd) ? supplyMillivolts(p, pin20::kVcc) : 0;
  const int rst = millivolts(p, pin20::kRst);
  const bool vppOn = rst > 5500;
  if (vppOn && !vppWasOn_ && vcc < part_.vccMinMv)
    violation(p, Fmt("%d mV on RST/VPP while Vcc is at %d mV", rst, vcc));
  if (writing_ && busy(p.clock().nowNs()) && (vcc < part_.vccMinMv || rst < part_.vppMinMv)) {
    violation(p, Fmt("%s removed during the self-timed write of %03Xh", vcc < part_.vccMinMv ? "Vcc" : "Vpp", writeAddress_));
    writeFails_ = true;  // nothing completes without its supplies
  }
  vppWasOn_ = vppOn;
  vccMv_ = vcc;
  update(p);
}

void TwentyPinChip::onPin(Programmer& p, int, int) { update(p); }

void TwentyPinChip::update(Programmer& p) {
  rstMv_ = millivolts(p, pin20::kRst);
  const std::array<int8_t, 21> was = in_;
  for (int pin = 1; pin <= 20; ++pin) in_[size_t(pin)] = high(p, pin) ? 1 : 0;
  const auto rose = [&](int pin) { return !was[size_t(pin)] && in_[size_t(pin)]; };
  const auto fell = [&](int pin) { return was[size_t(pin)] && !in_[size_t(pin)]; };

  if (rose(pin20::kRst) && powered()) {
    counter_ = 0;  // the address counter starts at 000H
    armed_ = part_.kind == TwentyPinKind::Otp97 && in_[pin20::kP30];
  }
  switch (part_.kind) {
    case TwentyPinKind::AtmelFlash:
      if (rose(pin20::kXtal1) && programState()) step(p);
      break;
    case TwentyPinKind::Otp97:
      if (was[pin20::kP30] != in_[pin20::kP30] && programState()) {
        if (armed_ && fell(pin20::kP30)) {
          armed_ = false;
          counter_ = 0;
        } else {
          step(p);
        }
      }
      break;
    case TwentyPinKind::SyncMos:
      if (rose(pin20::kXtal1) && programState() && in_[pin20::kP33]) {
        const int select = in_[pin20::kP31] << 1 | in_[pin20::kP30];
        frame_[size_t(select)] = port1();
      }
      if (fell(pin20::kP33)) frameStart(p);
      if (rose(pin20::kP33)) frameEnd(p);
      return;
  }
  if (fell(pin20::kProg)) progFalling(p);
  if (rose(pin20::kProg)) progRising(p);
}

void TwentyPinChip::step(Programmer& p) {
  if (busy(p.clock().nowNs())) {
    violation(p, Fmt("address step during the write cycle of %03Xh (RDY/BSY low)", writeAddress_));
    if (strict()) return;
  }
  counter_ = wrap(counter_ + 1);
}

void TwentyPinChip::progFalling(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  progLow_ = true;
  progStart_ = now;
  pulseMode_ = mode();
  pulseAddress_ = counter_;
  pulseData_ = port1();
  pulseValid_ = false;
  const bool programming = pulseMode_ == Mode::Write || pulseMode_ == Mode::Erase || pulseMode_ == Mode::Lock1 ||
                           pulseMode_ == Mode::Lock2;
  if (!programming || !programState()) return;
  ++progPulses_;
  if (!atVpp()) {
    violation(p, Fmt("PROG pulse at %03Xh with RST/VPP at %d mV: ignored", pulseAddress_, rstMv_));
    return;
  }
  pulseValid_ = true;
  if (part_.kind != TwentyPinKind::AtmelFlash || pulseMode_ != Mode::Write) return;
  if (busy(now)) {
    violation(p, Fmt("write of %03Xh while the write of %03Xh is still busy: ignored", pulseAddress_, writeAddress_));
    pulseValid_ = false;
    return;
  }
  if (lockBits_ & 1) {
    violation(p, Fmt("write of %03Xh refused: lock bit 1 is programmed", pulseAddress_));
    pulseValid_ = false;
    return;
  }
  // The self-timed write starts; RDY/BSY goes low.
  writing_ = true;
  writeFails_ = false;
  writeEnd_ = now + kWriteCycleNs;
  writeAddress_ = pulseAddress_;
  writeData_ = pulseData_;
}

void TwentyPinChip::progRising(Programmer& p) {
  if (!progLow_) return;
  progLow_ = false;
  if (!pulseValid_) return;
  const uint64_t width = p.clock().nowNs() - progStart_;
  if (part_.kind == TwentyPinKind::Otp97) {
    if (pulseMode_ == Mode::Erase) {
      violation(p, "chip erase on a one-time-programmable part: nothing erased");
      return;
    }
    if (width < kOtpPulseMinNs) {
      violation(p, Fmt("PROG pulse of %.3f us at %03Xh: not counted", Us(width), pulseAddress_));
      return;
    }
    if (otpMode_ != int(pulseMode_) || otpAddress_ != pulseAddress_ || otpData_ != pulseData_) {
      otpMode_ = int(pulseMode_);
      otpAddress_ = pulseAddress_;
      otpData_ = pulseData_;
      otpPulses_ = 0;
    }
    if (++otpPulses_ != kOtpPulses) return;
    if (pulseMode_ == Mode::Lock1) lockBits_ |= 1;
    if (pulseMode_ == Mode::Lock2) lockBits_ |= 2;
    if (pulseMode_ != Mode::Write) return;
    if (lockBits_ & 1) {
      violation(p, Fmt("write of %03Xh refused: lock bit 1 is programmed", pulseAddress_));
      return;
    }
    memory_[size_t(wrap(pulseAddress_))] &= pulseData_;
    ++writesDone_;
    return;
  }
  const bool chipErase = pulseMode_ == Mode::Erase;
  const bool tooShort = width < (chipErase ? kEraseMinNs : kProgMinNs);
  const bool tooLong = !chipErase && width > kProgMaxNs;
  if (tooShort || tooLong) {
    if (chipErase)
      violation(p, Fmt("chip erase pulse of %.3f us, shorter than 10 ms", Us(width)));
    else
      violation(p, Fmt("PROG pulse of %.3f us at %03Xh is outside 1-110 us", Us(width), pulseAddress_));
    if (strict()) {
      if (pulseMode_ == Mode::Write) writeFails_ = true;
      return;
    }
  }
  if (chipErase) erase();
  if (pulseMode_ == Mode::Lock1) lockBits_ |= 1;
  if (pulseMode_ == Mode::Lock2) lockBits_ |= 2;
}

void TwentyPinChip::frameStart(Programmer& p) {
  commandRunning_ = true;
  commandStart_ = p.clock().nowNs();
  command_ = frame_[3];
  commandValid_ = programState() && atVpp();
  if (programState() && !atVpp())
    violation(p, Fmt("command %02Xh with RST/VPP at %d mV: ignored", command_, rstMv_));
}

void TwentyPinChip::frameEnd(Programmer& p) {
  if (!commandRunning_) return;
  commandRunning_ = false;
  if (!commandValid_) return;
  const uint64_t width = p.clock().nowNs() - commandStart_;
  const int address = wrap(frame_[0] << 8 | frame_[1]);
  switch (command_) {
    case 0x00: return;  // read: the byte was out while P3.3 was low
    case 0x23:
      if (width < kSyncCommandMinNs) {
        violation(p, Fmt("program command at %03Xh held %.3f us, shorter than 15 us: not programmed", address,
                         Us(width)));
        return;
      }
      if (lockBits_ & 1) {
        violation(p, Fmt("program command at %03Xh refused: the chip is locked", address));
        return;
      }
      memory_[size_t(address)] &= frame_[2];
      ++writesDone_;
      return;
    case 0x83:
      if (width < kSyncEraseMinNs || vccMv_ < kSyncEraseVccMv) {
        violation(p, Fmt("chip erase held %.3f ms at Vcc %d mV (needs 400 ms at %d mV): not erased", Us(width) / 1000,
                         vccMv_, kSyncEraseVccMv));
        return;
      }
      erase();
      return;
    case 0x13:
      if (width < kSyncCommandMinNs) {
        violation(p, Fmt("lock command held %.3f us, shorter than 15 us: not locked", Us(width)));
        return;
      }
      lockBits_ = 3;
      return;
    default: violation(p, Fmt("unknown command %02Xh", command_)); return;
  }
}

int TwentyPinChip::output(Programmer& p, int chipPin) {
  if (!programState()) return -1;
  const uint64_t now = p.clock().nowNs();
  if (part_.kind == TwentyPinKind::AtmelFlash && chipPin == pin20::kP31) return busy(now) ? 0 : 1;  // RDY/BSY
  if (chipPin < pin20::kP10 || chipPin > pin20::kP10 + 7) return -1;
  const int bit = chipPin - pin20::kP10;
  uint8_t byte;
  if (part_.kind == TwentyPinKind::SyncMos) {
    if (!commandRunning_ || !commandValid_ || command_ != 0x00) return -1;
    byte = code(frame_[0] << 8 | frame_[1]);
  } else {
    if (!in_[pin20::kProg]) return -1;
    switch (mode()) {
      case Mode::Read:
        byte = code(counter_);
        if (busy(now) && counter_ == writeAddress_) byte = uint8_t((byte & 0x7F) | (~writeData_ & 0x80));
        break;
      case Mode::Signature:
        byte = counter_ < 2 && !(lockBits_ & 2) ? part_.signature[size_t(counter_)] : 0xFF;
        break;
      default: return -1;
    }
  }
  return (byte >> bit) & 1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// "MPU <maker> <name>,<key> <row>#<id bytes>".
ChipEntry Entry(const TwentyPinPart& part, const char* maker, const char* key, int row) {
  const bool noId = part.kind == TwentyPinKind::SyncMos;  // its window reads none
  char listing[128];
  if (noId)
    std::snprintf(listing, sizeof listing, "MPU %s %s,%s %d", maker, part.name, key, row);
  else
    std::snprintf(listing, sizeof listing, "MPU %s %s,%s %d#%02x,%02x,ff,ff", maker, part.name, key, row,
                  part.signature[0], part.signature[1]);
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"code", uint32_t(part.size), 8}, {"lock", 1, 2}},
          .identity = noId ? std::vector<uint8_t>{} : std::vector<uint8_t>{part.signature[0], part.signature[1]},
          .hangs = part.kind == TwentyPinKind::AtmelFlash,
          .make = [&part](bool) { return std::make_shared<TwentyPinChip>(part); },
          .listings = {listing}};
}

const ChipRegistration kTwentyPin[] = {
    Entry(kAt89c1051Part, "ATMEL", "P2051", 1),   Entry(kAt89c2051Part, "ATMEL", "P2051", 2),
    Entry(kAt89c4051Part, "ATMEL", "P2051", 3),   Entry(k97c1051Part, "OTP", "P97C2051", 1),
    Entry(k97c2051Part, "OTP", "P97C2051", 2),    Entry(kSm89c1051Part, "SYNCMOS", "SM894051", 1),
    Entry(kSm89c2051Part, "SYNCMOS", "SM894051", 2), Entry(kSm89c4051Part, "SYNCMOS", "SM894051", 3),
};

}  // namespace

}  // namespace sim
