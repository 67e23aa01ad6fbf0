// EMC EM78P OTP microcontrollers in the socket.
#include "sim/Em78Chip.h"

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr int kWordBits = 13;
constexpr uint32_t kWordMask = 0x1FFF;

OtpPart Otp(const char* name, int words, std::vector<uint32_t> config, uint32_t readOnly = 0, int leadClocks = 2) {
  OtpPart p;
  p.name = name;
  p.wordBits = kWordBits;
  p.blank = kWordMask;
  p.words = words;
  p.configShipped = std::move(config);
  p.configReadOnly = readOnly;
  p.leadClocks = leadClocks;
  return p;
}

}  // namespace

const std::vector<Em78SerialPins>& Em78SerialImages() {
  static const std::vector<Em78SerialPins> images = {
      {"em78p156.bit", {0, 17, 18, 19, 20, 21, 22}, 23, 28},
      {"em78p447.bit", {0, 17, 18, 19, 20, 21, 22}, 23, 28},
      {"em78p153.bit", {0, 8, 9, 10, 12, 13, 27}, 28, 29},
      {"em78p458.bit", {0, 18, 17, 19, 20, 21, 23}, 25, 27},
  };
  return images;
}

const Em78SerialPins* FindEm78SerialImage(std::string_view image) {
  for (const Em78SerialPins& pins : Em78SerialImages())
    if (image == pins.image) return &pins;
  return nullptr;
}

const std::vector<Em78Part>& Em78Parts() {
  // Sizes from the parts' datasheets (EM78P156 1K, EM78P447 4K, EM78P451
  // 4K, EM78P153 512, EM78P458/459 1K words of 13 bits). The 153's third
  // configuration word is its ID (read only; the value is this simulator's).
  static const std::vector<Em78Part> parts = {
      {.otp = Otp("EM78P156", 1024, {0x1FFF}), .image = "em78p156.bit", .selectLine = 6,
       .pinCount = 18, .firstRow = 12, .vdd = 25, .vss = 16, .vpp = 15},
      {.otp = Otp("EM78P447", 4096, {0x1FFF}, 0, 4), .image = "em78p447.bit", .selectLine = 6,
       .pinCount = 28, .firstRow = 7, .vdd = 8, .vss = 10, .vpp = 34},
      {.otp = Otp("EM78P451", 4096, {0x1FFF}), .image = "em78p451.bit", .port = true,
       .pinCount = 40, .firstRow = 1, .vdd = 38, .vss = 1, .vpp = 2},
      {.otp = Otp("EM78P153", 512, {0x1FFF, 0x1FFF, 0x0153}, 0b100), .image = "em78p153.bit", .selectLine = 2,
       .pinCount = 14, .firstRow = 8, .vdd = 11, .vss = 30, .vpp = 14},
      {.otp = Otp("EM78P458", 1024, {0x1FFF, 0x1FFF}), .image = "em78p458.bit", .selectLine = 1,
       .pinCount = 20, .firstRow = 11, .vdd = 26, .vss = 15, .vpp = 22},
      {.otp = Otp("EM78P459", 1024, {0x1FFF, 0x1FFF}), .image = "em78p458.bit", .selectLine = 1,
       .pinCount = 20, .firstRow = 11, .vdd = 26, .vss = 15, .vpp = 22},
  };
  return parts;
}

const Em78Part* FindEm78Part(std::string_view name) {
  for (const Em78Part& p : Em78Parts())
    if (name == p.otp.name) return &p;
  return nullptr;
}

std::shared_ptr<Em78Chip> MakeEm78Chip(std::string_view partName) {
  const Em78Part* part = FindEm78Part(partName);
  return part ? std::make_shared<Em78Chip>(*part) : nullptr;
}

namespace {

Seat SeatOf(const Em78Part& part) {
  Seat seat = Dip(part.pinCount, part.firstRow);
  return seat.supplyPins(seat.chipPinAt(part.vss), seat.chipPinAt(part.vdd));
}

}  // namespace

Em78Chip::Em78Chip(const Em78Part& part)
    : OtpWordChip(part.otp, SeatOf(part), SeatOf(part).chipPinAt(part.vpp)),
      part_(part),
      upright_(SeatOf(part)),
      serial_(part.port ? nullptr : FindEm78SerialImage(part.image)),
      levels_(size_t(part.pinCount) + 1, -1) {
  vdd_ = chipPinOf(part.vdd);
  vss_ = chipPinOf(part.vss);
  vpp_ = chipPinOf(part.vpp);
  if (serial_) {
    for (size_t n = 1; n < line_.size(); ++n) line_[n] = chipPinOf(serial_->line[n]);
    data_ = chipPinOf(serial_->data);
    shiftClock_ = chipPinOf(serial_->shiftClock);
  } else {
    const Em78PortPins& pins = kEm78p451Pins;
    for (size_t k = 0; k < portData_.size(); ++k) portData_[k] = chipPinOf(pins.data[k]);
    clock_ = chipPinOf(pins.clock);
    half_ = chipPinOf(pins.half);
    readWrite_ = chipPinOf(pins.readWrite);
    strobe_ = chipPinOf(pins.strobe);
  }
  // /RESET takes Vpp; VDD's absolute maximum is 6 V (the EM78P data
  // sheets' absolute maximum ratings).
  answerAsMcu(vdd_, vss_, vpp_, 6000);
  // The data sheets name a protect bit in the code option word; EMC gives
  // no programming guide that says what a protected part returns.
  protectionUndocumented("EMC publishes no programming guide of the EM78P parts: their data sheets name the code "
                         "option's protect bit but not what a protected part returns to a programmer");
}

void Em78Chip::enabledOutputs(Programmer& p, PinSet& out) {
  // The pins output() drives: the data pin of a serial read, the port's
  // data pins while it reads.
  if (!inMode()) return;
  if (serial_) {
    if (level(p, line_[5]) == 0 && outIndex_ < kWordBits) out.set(size_t(data_));
    return;
  }
  if (level(p, readWrite_) != 0) return;
  for (int pin : portData_) out.set(size_t(pin));
}

void Em78Chip::onSupplies(Programmer& p) {
  const Power power = suppliesAt(p, vdd_, vss_, vpp_);
  OtpSpace space = OtpSpace::Program;
  const bool wasInMode = inMode();
  const uint64_t now = p.clock().nowNs();
  if (wasInMode) {
    // The space was chosen at the entry.
  } else if (part_.port) {
    int mode = 0;
    for (size_t k = 0; k < portData_.size(); ++k) mode |= level(p, portData_[k]) << k;
    space = mode == 2 ? OtpSpace::Config : OtpSpace::Program;
    if (power.vpp && mode != 0 && mode != 2) recordViolation(now, "mode value " + std::to_string(mode) + " on the data lines at entry");
  } else if (serial_) {
    space = level(p, line_[size_t(part_.selectLine)]) ? OtpSpace::Config : OtpSpace::Program;
  }
  powerChanged(power, space, now);
  if (inMode() != wasInMode) frameStart();
  applyShort(p);
}

// output() gives a level on the data pins alone: the serial data pin, or
// the port's.
void Em78Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (serial_) {
    if (held.test(size_t(data_)) && output(p, data_) >= 0) out.set(size_t(data_));
    return;
  }
  for (int c : portData_)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int Em78Chip::output(Programmer& p, int chipPin) {
  // Only the data pins are ever driven by the chip.
  if (!inMode()) return -1;
  if (serial_) {
    if (chipPin != data_) return -1;
    if (level(p, line_[5]) != 0 || outIndex_ >= kWordBits) return -1;
    return int((peek() >> (kWordBits - 1 - outIndex_)) & 1);
  }
  for (size_t k = 0; k < portData_.size(); ++k) {
    if (chipPin != portData_[k]) continue;
    if (level(p, readWrite_) != 0) return -1;
    const uint32_t word = peek();
    if (level(p, half_) == 0) return int((word >> k) & 1);
    return k < 6 ? int((word >> (7 + k)) & 1) : 0;
  }
  return -1;
}

void Em78Chip::onPin(Programmer& p, int chipPin, int) {
  if (chipPin < 1 || size_t(chipPin) >= levels_.size()) return;
  const int now = level(p, chipPin);
  const int before = levels_[size_t(chipPin)];
  levels_[size_t(chipPin)] = now;
  if (before < 0 || now == before || !inMode()) return;
  if (serial_) serialEdge(p, chipPin, now);
  else portEdge(p, chipPin, now);
}

void Em78Chip::serialEdge(Programmer& p, int pin, int now) {
  const uint64_t t = p.clock().nowNs();
  const bool reading = level(p, line_[5]) == 0;
  if (pin == line_[6] && now == 0) {  // an address clock
    clock(t);
    frameStart();
  } else if (pin == line_[5]) {  // direction: a read or a write frame starts
    frameStart();
  } else if (pin == shiftClock_ && now == 0) {
    if (reading) {
      ++outIndex_;
    } else {
      shift_ = ((shift_ << 1) | uint32_t(level(p, data_))) & kWordMask;
      ++bits_;
    }
  } else if (pin == line_[3]) {  // the programming strobe, active low
    if (now == 0) {
      strobeFellNs_ = t;
    } else if (!reading) {
      if (bits_ != kWordBits) recordViolation(t, "word frame of " + std::to_string(bits_) + " bits");
      program(shift_, t - strobeFellNs_, t);
    }
  }
}

void Em78Chip::portEdge(Programmer& p, int pin, int now) {
  const uint64_t t = p.clock().nowNs();
  const bool writing = level(p, readWrite_) == 1;
  auto data = [&] {
    uint32_t v = 0;
    for (size_t k = 0; k < portData_.size(); ++k) v |= uint32_t(level(p, portData_[k])) << k;
    return v;
  };
  if (pin == clock_ && now == 0) {
    clock(t);
  } else if (pin == half_ && now == 0 && writing) {
    high_ = data() & 0x3F;
  } else if (pin == strobe_) {
    if (now == 0) {
      strobeFellNs_ = t;
    } else if (writing) {
      program((high_ << 7) | (data() & 0x7F), t - strobeFellNs_, t);
    }
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// The device-list lines of the window rows that program each part.
std::vector<std::string> Em78Listings(const std::string& part) {
  if (part == "EM78P156") return {"MPU EMC EM78P156E,EMC78P156E 1"};
  if (part == "EM78P447")
    return {"MPU EMC EM78P447SA,EMC78P447 3", "MPU EMC EM78P447SB,EMC78P447 4", "MPU EMC EM78P447SA,EMC78P156E 6",
            "MPU EMC EM78P447SB,EMC78P156E 7"};
  if (part == "EM78P451") return {"MPU EMC EM78P451P,EMC78P451 1"};
  if (part == "EM78P153") return {"MPU EMC EM78P153,EMC78P153 1"};
  if (part == "EM78P458") return {"MPU EMC EM78P458,EMC78P458 1"};
  if (part == "EM78P459") return {"MPU EMC EM78P459,EMC78P458 2"};
  return {};
}

[[maybe_unused]] const bool kEm78ChipRegistered = [] {
  for (const Em78Part& part : Em78Parts()) {
    const Em78Part* p = &part;
    ChipRegistration({.part = part.otp.name,
                      .family = ChipFamily::Em78,
                      .memories = {{"program", uint32_t(part.otp.words), part.otp.wordBits},
                                   {"config", uint32_t(part.otp.configShipped.size()), part.otp.wordBits}},
                      .make = [p](bool) { return std::make_shared<Em78Chip>(*p); },
                      .listings = Em78Listings(part.otp.name)});
  }
  return true;
}();

}  // namespace

}  // namespace sim
