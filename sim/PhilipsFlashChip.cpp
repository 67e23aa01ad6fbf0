// Simulated Philips parallel-flash 8051 parts (see PhilipsFlashChip.h).
#include "sim/PhilipsFlashChip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on Vcc: 6.5 V (the P89C51RB2/RC2/RD2 data sheets: -0.5 V
// to +6.5 V).
constexpr int kPhilipsFlashVccAbsMaxMv = 6500;

namespace {

using namespace pin51;
constexpr std::array<int, 8> kHigh = {21, 22, 23, 24, 25, 26, kP34, kP35};  // A8..A15
constexpr uint64_t kPulseMinNs = 1000, kPulseMaxNs = 1000000;
constexpr uint64_t kLongNs = 200000000;  // erase, clear, initialise
constexpr int kVppMinMv = 4500, kVppMaxMv = 12500;

}  // namespace

PhilipsFlashChip::PhilipsFlashChip(const PhilipsPart& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kPhilipsFlashVccAbsMaxMv), part_(part), memory_(size_t(part.size), 0xFF) {
  // The boot vector as a new part leaves the factory (its row's).
  if (const proto::PartConfig* facts = partConfig())
    if (const proto::ConfigLocation* vector = facts->Find("vector")) vector_ = uint8_t(vector->shipped);
  // Security bit 1 disables further programming, bit 2 also the verify
  // (FFh), bit 3 external execution; the chip erase clears them.
  answerProtection({.source = "Philips P89C51/52/54/58 (80C51 flash) datasheet, \"Security Bits\" table",
                    .locked = {7},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the security bits in the signature mode's status byte"});
}

std::vector<ChipModel::Memory> PhilipsFlashChip::memories() {
  return {{"code", uint32_t(part_.size), 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
           [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }},
          {"security", 1, 3, [this](uint32_t) { return uint32_t(security_); },
           [this](uint32_t, uint32_t v) { security_ = int(v & 7); }}};
}

std::optional<ChipModel::Memory> PhilipsFlashChip::configuration() {
  const proto::PartConfig* facts = partConfig();
  if (!facts || facts->locations.empty()) return std::nullopt;
  uint8_t* cells[] = {&status_, &vector_, &clock_};
  // The table's order: status, vector, clock (an X2 part: the clock only).
  const size_t first = facts->locations.size() == 1 ? 2 : 0;
  return Memory{"config", uint32_t(facts->locations.size()), 8,
                [this, cells, first](uint32_t i) {
                  const proto::ConfigLocation& l = partConfig()->locations[i];
                  return readBack(l, *cells[first + i]);
                },
                [cells, first](uint32_t i, uint32_t v) { *cells[first + i] = uint8_t(v); }};
}

bool PhilipsFlashChip::startsBootLoader() const { return part_.isp && readLocation("status", status_) != 0; }

int PhilipsFlashChip::clocksPerCycle() const {
  return locationBits("clock") != 0 && (readLocation("clock", clock_) & locationBits("clock")) == 0 ? 6 : 12;
}

bool PhilipsFlashChip::programState() const {
  return vccMv() >= 4500 && vccMv() <= 5500 && in(kRst) && !in(kPsen);
}

int PhilipsFlashChip::address() const { return Mcs51PinChip::address(kHigh); }

PhilipsFlashChip::Op PhilipsFlashChip::mode() const {
  const int code = in(kP26) << 3 | in(kP37) << 2 | in(kP31) << 1 | in(kP30);
  if (part_.iface == PhilipsInterface::ControlWord) {
    switch (code) {
      case 0b0000: return Op::Read;
      case 0b0001: return Op::Program;
      case 0b0111: return Op::Erase;
      case 0b1111: return Op::Id;
      case 0b0010: return Op::Word;
      case 0b1001: return Op::Clear;
      default: return Op::None;
    }
  }
  switch (code) {
    case 0b0000: return Op::Read;
    case 0b0011: return Op::Program;
    case 0b0001: return Op::Erase;
    case 0b1111: return Op::Id;
    case 0b0110: return Op::Security;
    case 0b1000: return Op::Clear;
    case 0b1010: return Op::Config;
    case 0b1011: return Op::ConfigRead;
    case 0b1110: return Op::Init;
    case 0b1101: return Op::ClockByte;
    default: return Op::None;
  }
}

uint8_t PhilipsFlashChip::idByte(int index) const {
  switch (index) {
    case 0: case 5: return part_.id[0];
    case 1: case 6: return part_.id[1];
    case 2: case 4: return part_.id[2];
    default: return 0xFF;
  }
}

void PhilipsFlashChip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (!programState()) {
    pulse_ = false;
    return;
  }
  if (fell(kAle)) {
    pulse_ = true;
    pulseStart_ = now;
    pulseOp_ = mode();
    pulseAddress_ = address() & (part_.size - 1);
    pulseData_ = data();
    if (part_.iface == PhilipsInterface::ControlWord && pulseOp_ == Op::Word) pulseAddress_ = (address() >> 12) & 7;
    if (pulseOp_ != Op::Read && pulseOp_ != Op::Id && pulseOp_ != Op::ConfigRead && pulseOp_ != Op::None &&
        (eaVppMv() < kVppMinMv || eaVppMv() > kVppMaxMv)) {
      violation(p, Fmt("PROG pulse at %04Xh with %d mV of Vpp on EA: ignored", pulseAddress_, eaVppMv()));
      pulse_ = false;
    }
  }
  if (rose(kAle) && pulse_) {
    pulse_ = false;
    pulseEnd(p, now - pulseStart_);
  }
}

void PhilipsFlashChip::longOp(Programmer& p, uint64_t width) {
  if (longOp_ != pulseOp_) {
    longOp_ = pulseOp_;
    longNs_ = 0;
  }
  longNs_ += width;
  if (longNs_ < kLongNs) return;
  longNs_ = 0;
  const bool erase = pulseOp_ == Op::Erase || pulseOp_ == Op::Init;
  const bool clear = pulseOp_ == Op::Clear || pulseOp_ == Op::Init;
  if (erase) {
    std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
    security_ = 0;
    ++erases_;
  }
  if (clear) {
    status_ = vector_ = 0xFF;
    if (pulseOp_ == Op::Init) clock_ = 0xFF;
  }
  (void)p;
}

void PhilipsFlashChip::pulseEnd(Programmer& p, uint64_t width) {
  switch (pulseOp_) {
    case Op::Erase:
    case Op::Clear:
    case Op::Init: longOp(p, width); return;
    case Op::None:
    case Op::Read:
    case Op::Id:
    case Op::ConfigRead: return;
    default: break;
  }
  if (width < kPulseMinNs || width > kPulseMaxNs) {
    violation(p, Fmt("PROG pulse of %.3f us at %04Xh is outside 1-1000 us", Us(width), pulseAddress_));
    if (strict()) return;
  }
  const int a = pulseAddress_;
  const uint8_t d = pulseData_;
  switch (pulseOp_) {
    case Op::Program:
      if (security_ & 1) {
        violation(p, Fmt("program of %04Xh refused: security bit 1 is programmed", a));
        return;
      }
      memory_[size_t(a)] &= d;
      return;
    case Op::Security:
      if (a < 3) security_ |= 1 << a;
      return;
    case Op::Config:
      if (part_.isp && a == 0) status_ &= d;
      if (part_.isp && a == 1) vector_ &= d;
      if (part_.x2 && a == 0) clock_ = 0x00;  // the 6-clock bit
      return;
    case Op::ClockByte:
      if (a == 1) clock_ &= d;
      return;
    case Op::Word:
      switch (a) {
        case 0: status_ &= d; return;
        case 1: vector_ &= d; return;
        case 2: clock_ = 0x00; return;
        case 3: case 4: case 5: security_ |= 1 << (a - 3); return;
        default: return;
      }
    default: return;
  }
}

std::optional<uint8_t> PhilipsFlashChip::readOut(Programmer&) {
  if (!programState() || !in(kAle) || in(kP27)) return std::nullopt;
  const int a = address();
  switch (mode()) {
    case Op::Read: return (security_ & 2) ? uint8_t(0xFF) : memory_[size_t(a & (part_.size - 1))];
    case Op::Id:
      if (part_.iface == PhilipsInterface::ControlWord) {
        switch ((a >> 12) & 7) {
          case 0: return uint8_t(readLocation("status", status_));
          case 1: return uint8_t(readLocation("vector", vector_));
          case 2: return uint8_t(readLocation("clock", clock_));
          case 3: return uint8_t(security_);
          case 4: return part_.id[2];
          case 5: return part_.id[0];
          case 6: return part_.id[1];
          default: return uint8_t(0xFF);
        }
      }
      return idByte(a & 0xFF);
    case Op::ConfigRead:
      switch (a & 0xFF) {
        case 0: return uint8_t(security_);
        case 1: return uint8_t(readLocation("status", status_));
        case 2: return uint8_t(readLocation("vector", vector_));
        case 3: return uint8_t(readLocation("clock", clock_));
        default: return uint8_t(0xFF);
      }
    default: return std::nullopt;
  }
}

// The security bits are out in the configuration read's byte 0 (the
// control-word parts: the word at 3000h of the signature mode).
std::optional<bool> PhilipsFlashChip::showingProtection(Programmer&) {
  if (!programState() || !in(kAle) || in(kP27)) return false;
  const int a = address();
  if (mode() == Op::ConfigRead) return (a & 0xFF) == 0;
  return mode() == Op::Id && part_.iface == PhilipsInterface::ControlWord && ((a >> 12) & 7) == 3;
}

// The byte of the configuration the outputs show, as readOut gives it.
void PhilipsFlashChip::sampled(Programmer&, int) {
  if (!programState() || !in(kAle) || in(kP27)) return;
  const int a = address();
  if (mode() == Op::ConfigRead && (a & 0xFF) < 4) ++configSamples_[size_t(a & 0xFF)];
  if (mode() == Op::Id && part_.iface == PhilipsInterface::ControlWord && ((a >> 12) & 7) < 4)
    ++configSamples_[size_t((((a >> 12) & 7) + 1) & 3)];  // control words 0-3: status, vector, clock, security
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const PhilipsPart& part, std::vector<std::string> listings) {
  return Mcs51Entry<PhilipsFlashChip>(part, {{"code", uint32_t(part.size), 8}, {"security", 1, 3}},
                                      {part.id.begin(), part.id.end()}, std::move(listings));
}

const ChipRegistration kPhilips[] = {
    Entry(kP89c52uPart, {"MPU PHILIPS P89C52UBPN,PHI89C51 2#15,c2,52,ff"}),
    Entry(kP89c58bpPart, {"MPU PHILIPS P89C58BP,PHI89NEW 4#15,c2,ff,ff"}),
    Entry(kP89c52x2Part, {"MPU PHILIPS P89C52X2,PHI89NEW 14#15,c2,d2,ff"}),
    Entry(kP89c51rb2Part, {"MPU PHILIPS P89C51RB2,PHI89RX2 2#15,c2,8a,ff"}),
    Entry(kP89c51rd2Part, {"MPU PHILIPS P89C51RD2,PHI89C51 12#15,c2,8c,ff",
                           "MPU PHILIPS P89C51RD2*P44,PHI89C51 12#15,c2,8c,ff",
                           "MPU PHILIPS P89C51RD2BN,PHI89NEW 12#15,c2,8c,ff",
                           "MPU PHILIPS P89C51RD2HBP,PHI89RX2 4#15,c2,8c,ff"}),
    Entry(kP89c51ra2xxPart, {"MPU PHILIPS P89C51RA2XX,P89C51RX2XX 1#15,c2,89,ff"}),
    Entry(kP89c51rd2xxPart, {"MPU PHILIPS P89C51RD2XX,P89C51RX2XX 4#15,c2,8c,ff",
                             "MPU PHILIPS P89C51RD2XX*P44,P89C51RX2XX 4#15,c2,8c,ff"}),
};

}  // namespace

}  // namespace sim
