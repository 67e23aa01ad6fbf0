// The AVR high-voltage parallel programming core and its socket side.
#include "sim/AvrHvCore.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

std::string Hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v & 0xFFu);
  return b;
}

}  // namespace

AvrHvCore::AvrHvCore(const Layout& layout, ViolationLog* log)
    : layout_(layout),
      flash_(size_t(layout.flashBytes), 0xFF),
      eeprom_(size_t(layout.eepromBytes), 0xFF),
      log_(log ? log : &ownLog_) {}

void AvrHvCore::setSupply(int vccMv, uint64_t nowNs) {
  settle(nowNs);
  vccMv_ = vccMv;
  const bool vccOn = vccMv >= layout_.minOperatingMv;
  if (vccOn == vcc_) return;
  vcc_ = vccOn;
  xtalToggles_ = 0;
  if (vcc_) return;
  powerLost(nowNs);
  if (reset_ == ResetLevel::HighVoltage) violation(nowNs, "supply removed (Vcc or GND) while RESET is at 12 V");
  progMode_ = false;
  busyUntil_ = 0;
}

void AvrHvCore::setReset(ResetLevel level, uint64_t nowNs) {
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
    if (before == ResetLevel::HighVoltage || !entryAllowed(before, nowNs)) return;
    progMode_ = true;
    command_ = 0;
    entered();
  } else {
    if (progMode_) leaving(nowNs);
    progMode_ = false;
  }
}

void AvrHvCore::setSignal(Signal s, bool high, uint64_t nowNs) {
  settle(nowNs);
  const bool before = sig_[size_t(s)];
  sig_[size_t(s)] = high;
  if (before == high) return;
  if (s == XTAL1 && high && vcc_ && reset_ == ResetLevel::Low) ++xtalToggles_;
  if (!progMode_) return;
  if (s == XTAL1 && high) load(nowNs);
  if (s == PAGEL && high) pageLatch(nowNs);
  if (s == WR && !high) {
    wrFellNs_ = nowNs;
    wrTaken_ = true;
    if (busy(nowNs)) {
      if (violation(nowNs, "WR pulse while RDY/BSY is low (command " + Hex2(command_) + ")")) {
        wrTaken_ = false;  // this pulse starts nothing
        return;
      }
      cutShort();
    }
    writeFell(nowNs);
  }
  if (s == WR && high && wrTaken_) writeRose(nowNs, nowNs - wrFellNs_);
}

bool AvrHvCore::programmingSupplyOk(uint64_t nowNs, const char* what) {
  if (vccMv_ >= kProgrammingMinMv && vccMv_ <= kProgrammingMaxMv) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%s started at Vcc %.1f V: programming needs 4.5-5.5 V", what, vccMv_ / 1000.0);
  return !violation(nowNs, text);
}

void AvrHvCore::load(uint64_t nowNs) {
  if (busy(nowNs) && violation(nowNs, "XTAL1 load while RDY/BSY is low")) return;
  const bool xa1 = sig_[XA1], xa0 = sig_[XA0];
  if (xa1 && !xa0) {
    command_ = dataIn_;
  } else if (!xa1 && !xa0) {
    if (sig_[BS1]) address_ = (address_ & 0x00FFu) | (uint32_t(dataIn_) << 8);
    else address_ = (address_ & 0xFF00u) | dataIn_;
  } else if (!xa1 && xa0) {
    (sig_[BS1] ? dataHigh_ : dataLow_) = dataIn_;
    dataLast_ = dataIn_;
  }
}

uint8_t AvrHvCore::dataOut() const {
  switch (command_) {
    case 0x02:
      if (readProtected()) return 0x00;
      return flash_[size_t(wordAddress()) * 2 + (sig_[BS1] ? 1 : 0)];
    case 0x03:
      if (!hasEeprom()) return 0xFF;
      if (readProtected()) return 0x00;
      return eeprom_[eepromAddress()];
    case 0x08: {
      const unsigned i = address_ & 0xFF;
      if (sig_[BS1]) return i < unsigned(layout_.calibrationCount) ? layout_.calibration[i] : 0xFF;
      return i < 3 ? layout_.signature[i] : 0xFF;
    }
    case 0x04:
      return fuseLockByte(sig_[BS2], sig_[BS1]);
    default:
      return 0xFF;
  }
}

// ---- In the socket -----------------------------------------------------------------

AvrHvSocket::AvrHvSocket(std::string name, Seat seat, AvrHvPins pins, int vccAbsMaxMv)
    : ChipModel(std::move(name), std::move(seat)), pins_(std::move(pins)) {
  declareSupplyPins(pins_.vcc, pins_.gnd);  // AVCC and the second GND beside the seat's
  watchOutputs();
  watchRunning(pins_.reset);
  rateSupply(pins_.vcc, vccAbsMaxMv);
  int top = std::max({pins_.reset, pins_.rdy, pins_.xtal1, pins_.oe, pins_.wr, pins_.bs1, pins_.bs2, pins_.xa0,
                      pins_.xa1, pins_.pagel});
  for (const int c : pins_.data) top = std::max(top, c);
  for (const int c : pins_.vcc) top = std::max(top, c);
  for (const int c : pins_.gnd) top = std::max(top, c);
  role_.assign(size_t(top) + 1, kNone);
  const auto give = [this](int chipPin, uint8_t role) {
    if (chipPin <= 0) return;
    uint8_t& r = role_[size_t(chipPin)];
    r = r == kNone ? role : kWhole;
  };
  give(pins_.xa0, AvrHvCore::XA0);
  give(pins_.xa1, AvrHvCore::XA1);
  give(pins_.bs1, AvrHvCore::BS1);
  give(pins_.bs2, AvrHvCore::BS2);
  give(pins_.oe, AvrHvCore::OE);
  give(pins_.wr, AvrHvCore::WR);
  give(pins_.xtal1, AvrHvCore::XTAL1);
  give(pins_.pagel, AvrHvCore::PAGEL);
  for (int bit = 0; bit < 8; ++bit) give(pins_.data[size_t(bit)], uint8_t(kData + bit));
  for (const int c : pins_.vcc) give(c, kWhole);
  for (const int c : pins_.gnd) give(c, kWhole);
  give(pins_.reset, kWhole);
}

void AvrHvSocket::setNeverFinishes(bool on) {
  ChipModel::setNeverFinishes(on);
  core().setNeverFinishes(on);
}

std::optional<ChipModel::Memory> AvrHvSocket::protection() {
  AvrHvCore& c = core();
  return Memory{"lock", 1, 8, [&c](uint32_t) { return uint32_t(c.lockByte()); },
                [&c](uint32_t, uint32_t v) { c.setLockByte(uint8_t(v)); }};
}

std::optional<ChipModel::Memory> AvrHvSocket::configuration() {
  AvrHvCore& c = core();
  return Memory{"config", uint32_t(c.fuseByteCount()), 8, [&c](uint32_t k) { return uint32_t(c.fuseByte(int(k))); },
                [&c](uint32_t k, uint32_t v) { c.setFuseByte(int(k), uint8_t(v)); }};
}

std::vector<ChipModel::Memory> AvrHvSocket::memories() {
  AvrHvCore& c = core();
  std::vector<Memory> m = {{"flash", uint32_t(c.flash().size()), 8, [&c](uint32_t a) { return uint32_t(c.flash()[a]); },
                            [&c](uint32_t a, uint32_t v) { c.flash()[a] = uint8_t(v); }}};
  if (!c.eeprom().empty())
    m.push_back({"eeprom", uint32_t(c.eeprom().size()), 8, [&c](uint32_t a) { return uint32_t(c.eeprom()[a]); },
                 [&c](uint32_t a, uint32_t v) { c.eeprom()[a] = uint8_t(v); }});
  return m;
}

bool AvrHvSocket::reversePowered(const Programmer& p) const {
  return grounded(p, pins_.vcc[0]) && supplyMillivolts(p, pins_.gnd[0]) > 0;
}

int AvrHvSocket::ratingMillivolts(int chipPin) const { return chipPin == pins_.reset ? 12500 : 6000; }

int AvrHvSocket::ratedMillivolts(const Programmer& p, int chipPin) const {
  // The image's programming-enable line holds RESET low against Vpp.
  if (chipPin == pins_.reset && drivenLevel(p, chipPin) == 0) return 0;
  return supplyMillivolts(p, chipPin);
}

void AvrHvSocket::advance(Programmer& p) { core().settle(p.clock().nowNs()); }
void AvrHvSocket::onPin(Programmer& p, int chipPin, int) {
  if (!updatePin(p, chipPin)) update(p);
}
void AvrHvSocket::onSupplies(Programmer& p) { update(p); }

bool AvrHvSocket::avccFed(const Programmer& p) const {
  if (pins_.avccSupplied.empty() || pins_.vcc.size() < 2 || pins_.gnd.size() < 2) return true;
  const int avcc = pins_.vcc[1], agnd = pins_.gnd[1];
  const bool supplied = contacts(avcc) && (supplyMillivolts(p, avcc) >= 4500 || drivenLevel(p, avcc) == 1);
  const bool grounded = contacts(agnd) && (this->grounded(p, agnd) || drivenLevel(p, agnd) == 0);
  return supplied && grounded;
}

bool AvrHvSocket::onAvcc(int chipPin) const {
  if (chipPin == 0) return false;
  for (const int c : pins_.avccSupplied)
    if (c == chipPin) return true;
  return false;
}

void AvrHvSocket::update(Programmer& p) {
  AvrHvCore& chip = core();
  const uint64_t now = p.clock().nowNs();
  const bool grounds = grounded(p, pins_.gnd[0]) && !reversePowered(p);
  chip.setSupply(grounds ? supplyMillivolts(p, pins_.vcc[0]) : 0, now);
  if (chip.vccMillivolts() == 0) avccUnfedLogged_ = false;
  AvrHvCore::ResetLevel r = AvrHvCore::ResetLevel::Low;
  if (const int driven = drivenLevel(p, pins_.reset); contacts(pins_.reset) && driven != 0) {
    const int mv = supplyMillivolts(p, pins_.reset);
    if (mv >= 11500) r = AvrHvCore::ResetLevel::HighVoltage;
    else if (driven == 1 || mv > 0) r = AvrHvCore::ResetLevel::Logic;
  }
  // The mode-select inputs before RESET (BS1 must be low when RESET reaches
  // 12 V), then RESET, then the data and the strobes. An undriven input
  // floats high; the strobes XTAL1 and PAGEL count only when driven high.
  // Whether AVCC is fed, once for all the pins it supplies (this runs for
  // every pin event).
  const bool avccUp = !strict() || pins_.avccSupplied.empty() || avccFed(p);
  const auto takes = [&](int chipPin) { return avccUp || !onAvcc(chipPin); };
  for (auto [sig, chipPin] : {std::pair{AvrHvCore::XA0, pins_.xa0}, {AvrHvCore::XA1, pins_.xa1},
                              {AvrHvCore::BS1, pins_.bs1}, {AvrHvCore::BS2, pins_.bs2}, {AvrHvCore::OE, pins_.oe}})
    if (chipPin != 0) chip.setSignal(sig, takes(chipPin) && drivenLevel(p, chipPin) != 0, now);
  chip.setReset(r, now);
  checkAvcc(p);
  uint8_t data = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (takes(pins_.data[size_t(bit)]) && drivenLevel(p, pins_.data[size_t(bit)]) != 0)
      data |= uint8_t(1u << bit);
  chip.setDataIn(data);
  chip.setSignal(AvrHvCore::WR, drivenLevel(p, pins_.wr) != 0, now);
  chip.setSignal(AvrHvCore::XTAL1, drivenLevel(p, pins_.xtal1) == 1, now);
  if (pins_.pagel != 0) chip.setSignal(AvrHvCore::PAGEL, drivenLevel(p, pins_.pagel) == 1, now);
  updatedOf_ = &p;
  updatedSupplies_ = p.supplyGeneration();
  updatedSeat_ = seatGeneration();
  updatedStrict_ = strict();
  updatedAvccUp_ = avccUp;
  updatedData_ = data;
}

void AvrHvSocket::checkAvcc(Programmer& p) {
  if (core().inProgrammingMode() && !avccUnfedLogged_ && !avccFed(p)) {
    avccUnfedLogged_ = true;
    violation(p, "AVCC (chip pin " + std::to_string(pins_.vcc[1]) + ") or its ground (chip pin " +
                     std::to_string(pins_.gnd[1]) + ") unfed in the programming mode: the programming pins it "
                     "supplies have no supply");
  }
}

// What update() does after an event on one pin, in its order: the other
// pins' inputs stand as the last update() found them (setSupply and
// setReset would change nothing, nor would setSignal of an unmoved signal),
// so only this pin's input is set, on either side of the AVCC check.
bool AvrHvSocket::updatePin(Programmer& p, int chipPin) {
  if (chipPin < 1 || size_t(chipPin) >= role_.size() || updatedOf_ != &p ||
      updatedSupplies_ != p.supplyGeneration() || updatedSeat_ != seatGeneration() || updatedStrict_ != strict() ||
      sharesSocketPin(chipPin))
    return false;
  const uint8_t role = role_[size_t(chipPin)];
  if (role == kWhole) return false;
  AvrHvCore& chip = core();
  const uint64_t now = p.clock().nowNs();
  chip.settle(now);
  const int driven = role == kNone ? -1 : drivenLevel(p, chipPin);
  const bool takes = updatedAvccUp_ || !onAvcc(chipPin);
  switch (role) {
    case AvrHvCore::XA0:
    case AvrHvCore::XA1:
    case AvrHvCore::BS1:
    case AvrHvCore::BS2:
    case AvrHvCore::OE:
      chip.setSignal(AvrHvCore::Signal(role), takes && driven != 0, now);
      break;
    default:
      break;
  }
  checkAvcc(p);
  if (role >= kData && role < kData + 8) {
    const uint8_t bit = uint8_t(1u << (role - kData));
    updatedData_ = takes && driven != 0 ? uint8_t(updatedData_ | bit) : uint8_t(updatedData_ & ~bit);
    chip.setDataIn(updatedData_);
  } else if (role == AvrHvCore::WR) {
    chip.setSignal(AvrHvCore::WR, driven != 0, now);
  } else if (role == AvrHvCore::XTAL1 || role == AvrHvCore::PAGEL) {
    chip.setSignal(AvrHvCore::Signal(role), driven == 1, now);
  }
  return true;
}

void AvrHvSocket::enabledOutputs(Programmer& p, PinSet& out) {
  if (reversePowered(p)) return;
  AvrHvCore& chip = core();
  if (chip.inProgrammingMode()) out.set(size_t(pins_.rdy));
  if (!chip.drivesData()) return;
  for (int c : pins_.data)
    if (!unsupplied(p, c)) out.set(size_t(c));
}

const char* AvrHvSocket::running(Programmer& p) {
  AvrHvCore& chip = core();
  if (chip.vccMillivolts() == 0 || chip.inProgrammingMode() || reversePowered(p)) return nullptr;
  // Held low by its driver or a ground; at 12 V the entry has it.
  if (drivenLevel(p, pins_.reset) == 0 || grounded(p, pins_.reset)) return nullptr;
  if (supplyMillivolts(p, pins_.reset) >= 11500) return nullptr;
  return "RESET not held low with Vcc on";
}

// output() gives a level on RDY/BSY and the data pins alone, but on every
// pin of a chip powered the wrong way round.
void AvrHvSocket::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (reversePowered(p)) {
    ChipModel::levelledPins(p, held, out);
    return;
  }
  if (held.test(size_t(pins_.rdy)) && output(p, pins_.rdy) >= 0) out.set(size_t(pins_.rdy));
  for (int c : pins_.data)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int AvrHvSocket::output(Programmer& p, int chipPin) {
  if (reversePowered(p)) return 0;  // clamped through the chip's diodes
  AvrHvCore& chip = core();
  if (chipPin == pins_.rdy && chip.inProgrammingMode()) return chip.ready(p.clock().nowNs()) ? 1 : 0;
  if (!chip.drivesData() || unsupplied(p, chipPin)) return -1;
  for (int bit = 0; bit < 8; ++bit)
    if (pins_.data[size_t(bit)] == chipPin) return (chip.dataOut() >> bit) & 1;
  return -1;
}

}  // namespace sim
