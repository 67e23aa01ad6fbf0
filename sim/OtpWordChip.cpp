// The one-time-programmable word array.
#include "sim/OtpWordChip.h"

namespace sim {

OtpWordChip::OtpWordChip(OtpPart part, Seat seat, int vppChipPin)
    : ChipModel(part.name, std::move(seat)),
      part_(std::move(part)),
      vppChipPin_(vppChipPin),
      words_(size_t(part_.words), part_.blank & mask()),
      config_(part_.configShipped) {}

bool OtpWordChip::blank() const {
  for (uint32_t w : words_)
    if (w != (part_.blank & mask())) return false;
  return true;
}

void OtpWordChip::recordViolation(uint64_t nowNs, const std::string& text) { log().add(nowNs, text); }

void OtpWordChip::refuseEntry(const std::string& why, uint64_t nowNs) { recordViolation(nowNs, "no programming mode: " + why); }

void OtpWordChip::leave() {
  inMode_ = false;
  clocks_ = 0;
}

void OtpWordChip::powerChanged(const Power& power, OtpSpace space, uint64_t nowNs) {
  const Power before = last_;
  last_ = power;
  const bool supplied = power.vdd && power.vss;
  if (power.vpp && !before.vpp && !supplied) recordViolation(nowNs, "Vpp applied while VDD or VSS is off");
  if (before.vpp && power.vpp && before.vdd && !power.vdd) recordViolation(nowNs, "VDD removed while Vpp is on");
  if (inMode_ && !(supplied && power.vpp)) {
    leave();
    return;
  }
  if (!inMode_ && supplied && power.vpp && !before.vpp) {
    inMode_ = true;
    space_ = space;
    clocks_ = 0;
    ++entries_;
  }
}

int OtpWordChip::address() const {
  if (clocks_ < part_.leadClocks) return -1;
  return (clocks_ - part_.leadClocks) / part_.clocksPerStep;
}

void OtpWordChip::clock(uint64_t) {
  if (inMode_) ++clocks_;
}

void OtpWordChip::select(OtpSpace space, uint64_t) {
  if (!inMode_) return;
  space_ = space;
  clocks_ = 0;
}

uint32_t OtpWordChip::peek() const {
  const int a = address();
  if (!inMode_ || a < 0) return part_.blank & mask();
  const std::vector<uint32_t>& space = spaceWords();
  return space[size_t(a) % space.size()];
}

uint32_t OtpWordChip::read(uint64_t nowNs) {
  const int a = address();
  if (!inMode_ || a < 0) return part_.blank & mask();
  readLevels_.insert(last_.vddMv);
  if (size_t(a) >= spaceWords().size()) recordViolation(nowNs, "read past the last word (" + std::to_string(a) + ")");
  return peek();
}

void OtpWordChip::readWhenSampled(Programmer& p, int chipPin) {
  const uint64_t now = p.clock().nowNs();
  if (now == sampledNs_ || output(p, chipPin) < 0) return;
  sampledNs_ = now;
  read(now);
}

bool OtpWordChip::program(uint32_t value, uint64_t strobeNs, uint64_t nowNs) {
  if (!inMode_) return false;
  strobes_.push_back(strobeNs);
  const int a = address();
  const std::string where = (space_ == OtpSpace::Program ? "word " : "configuration word ") + std::to_string(a);
  if (strobeNs < part_.minStrobeNs) {
    recordViolation(nowNs, where + ": strobe of " + std::to_string(strobeNs) + " ns, shorter than " +
                               std::to_string(part_.minStrobeNs) + " ns: not programmed");
    return false;
  }
  if (last_.vppMv < part_.vppMinMv || last_.vppMv > part_.vppMaxMv) {
    recordViolation(nowNs, where + ": Vpp at " + std::to_string(last_.vppMv) + " mV: not programmed");
    return false;
  }
  if (!last_.vdd || last_.vddMv < part_.vddMinMv) {
    recordViolation(nowNs, where + ": VDD not on: not programmed");
    return false;
  }
  std::vector<uint32_t>& space = spaceWords();
  if (a < 0 || size_t(a) >= space.size()) {
    recordViolation(nowNs, where + ": outside the space: not programmed");
    return false;
  }
  if (space_ == OtpSpace::Config && ((part_.configReadOnly >> a) & 1)) return false;  // read-only (an ID)
  // Bits only move away from blank; stuck bits never do.
  const uint32_t blank = part_.blank & mask();
  const uint32_t away = ((space[size_t(a)] ^ blank) | ((value & mask()) ^ blank)) & ~stuck_;
  space[size_t(a)] = blank ^ away;
  ++programmed_;
  return true;
}

std::vector<ChipModel::Memory> OtpWordChip::memories() {
  return {{"program", uint32_t(words_.size()), part_.wordBits, [this](uint32_t a) { return words_.at(a); },
           [this](uint32_t a, uint32_t v) { setWord(int(a), v); }},
          {"config", uint32_t(config_.size()), part_.wordBits, [this](uint32_t j) { return config_.at(j); },
           [this](uint32_t j, uint32_t v) { setConfig(int(j), v); }}};
}

int OtpWordChip::ratingMillivolts(int chipPin) const {
  return chipPin == vppChipPin_ && vppChipPin_ != 0 ? part_.vppRatingMv : part_.vddRatingMv;
}

OtpWordChip::Power OtpWordChip::suppliesAt(const Programmer& p, int vddChipPin, int vssChipPin, int vppChipPin) const {
  Power power;
  const PinSupply vdd = supplyOn(p, vddChipPin), vpp = supplyOn(p, vppChipPin);
  power.vdd = vdd.vccMv > 0;
  power.vddMv = vdd.vccMv;
  power.vss = grounded(p, vssChipPin);
  power.vpp = vpp.vppMv > 0;
  power.vppMv = vpp.vppMv;
  return power;
}

void OtpWordChip::answerAsMcu(int vddChipPin, int vssChipPin, int resetChipPin, int vddAbsMaxMv) {
  mcuVdd_ = vddChipPin;
  mcuVss_ = vssChipPin;
  mcuReset_ = resetChipPin;
  watchOutputs();
  watchRunning(resetChipPin);
  rateSupply({vddChipPin}, vddAbsMaxMv);
}

const char* OtpWordChip::running(Programmer& p) {
  if (inMode_ || mcuReset_ == 0) return nullptr;
  if (supplyOn(p, mcuVdd_).vccMv == 0 || !grounded(p, mcuVss_)) return nullptr;
  // At the programming level the entry has it (taken or refused).
  const int reset = millivolts(p, mcuReset_);
  if (reset >= part_.vppMinMv - 1000) return nullptr;
  return reset >= 2000 ? "VDD on with the reset pin released outside programming mode" : nullptr;
}

void OtpWordChip::applyShort(Programmer& p) const {
  if (shorted_) p.setOverCurrent(last_.vdd);
}

}  // namespace sim
