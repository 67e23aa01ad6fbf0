// MICON MDT OTP microcontrollers in the socket.
#include "sim/MdtChips.h"

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr int kWordBits = 14;
constexpr uint32_t kBlank = 0x3FFF;
constexpr uint64_t kMs = 1000000;
// No MDT data sheet with absolute maximum ratings was at hand: VDD is held
// to the 7 V the parts' PIC16C5x-style family is rated for elsewhere in
// this model (MCLR/Vpp has its own 14 V).
constexpr int kVddAbsMaxMv = 7000;

// The in-system commands.
constexpr int kLoadLow = 0x02, kSpaceDone = 0x04, kReadLow = 0x06, kSelectSpace = 0x0A, kProgramStart = 0x0C,
              kLoadHigh = 0x12, kNextWord = 0x14, kReadHigh = 0x16, kProgramEnd = 0x1C;

bool CarriesData(int code) {
  return code == kLoadLow || code == kReadLow || code == kSelectSpace || code == kLoadHigh || code == kReadHigh;
}

// Figures the windows give (see the header): 14-bit words blank at 3FFFh,
// Vpp around the windows' 12 V, a rating of 14 V on MCLR/Vpp.
OtpPart Otp(const char* name, int words, int configWords, uint64_t minStrobeNs, int leadClocks, int clocksPerStep) {
  OtpPart p;
  p.name = name;
  p.wordBits = kWordBits;
  p.blank = kBlank;
  p.words = words;
  p.configShipped.assign(size_t(configWords), kBlank);
  p.vppMinMv = 11500;
  p.vppMaxMv = 13000;
  p.vppRatingMv = 14000;
  p.vddMinMv = 4000;
  p.vddRatingMv = 7000;
  p.minStrobeNs = minStrobeNs;
  p.leadClocks = leadClocks;
  p.clocksPerStep = clocksPerStep;
  return p;
}

MdtPart Parallel(const char* name, int words, const MdtParallelPins& pins, bool mdt2051 = false) {
  MdtPart part;
  part.otp = Otp(name, words, 1, mdt2051 ? 4 * kMs : kMs, mdt2051 ? 4 : 8, 4);
  part.parallel = &pins;
  part.pinCount = pins.pinCount;
  part.firstRow = pins.firstRow;
  part.vpp = pins.vpp;
  part.vdd = pins.vdd;
  part.vss = pins.vss;
  return part;
}

MdtPart Isp(const char* name, int words, const char* image, int pinCount, int firstRow, bool turned, int vpp, int vdd,
            int vss) {
  MdtPart part;
  part.otp = Otp(name, words, 4, kMs, 0, 1);
  part.image = image;
  part.pinCount = pinCount;
  part.firstRow = firstRow;
  part.turned = turned;
  part.vpp = vpp;
  part.vdd = vdd;
  part.vss = vss;
  return part;
}

Seat SeatOf(const MdtPart& part) {
  Seat seat = Dip(part.pinCount, part.firstRow, part.turned);
  return seat.supplyPins(seat.chipPinAt(part.vss), seat.chipPinAt(part.vdd));
}

}  // namespace

const MdtParallelPins kMdt18Pins = {.vpp = 15, .vdd = 25, .vss = 16, .strobe = 28, .half = 29, .read = 12, .clock = 27,
                                    .data = {17, 18, 19, 20, 21, 22, 23}, .port = 0, .firstRow = 12, .pinCount = 18};
const MdtParallelPins kMdt28Pins = {.vpp = 34, .vdd = 8, .vss = 10, .strobe = 12, .half = 13, .read = 14, .clock = 33,
                                    .data = {16, 17, 18, 19, 20, 21, 22}, .port = 1, .firstRow = 7, .pinCount = 28};

const std::vector<MdtIspImagePins>& MdtIspImages() {
  static const std::vector<MdtIspImagePins> images = {
      {"mdt10p73.bit", 33, 34},          {"mdt10p40pin.bit", 39, 40}, {"mdt10p14_16_18fan.bit", 14, 15},
      {"mdt10p18pin.bit", 23, 24},       {"mdt10p8pin.bit", 22, 23},
  };
  return images;
}

const MdtIspImagePins* FindMdtIspImage(std::string_view image) {
  for (const MdtIspImagePins& pins : MdtIspImages())
    if (image == pins.image) return &pins;
  return nullptr;
}

const std::vector<MdtPart>& MdtParts() {
  static const std::vector<MdtPart> parts = {
      Parallel("MDT2005", 512, kMdt18Pins),
      Parallel("MDT2010", 1024, kMdt18Pins),
      Parallel("MDT2015", 512, kMdt28Pins),
      Parallel("MDT2020", 2048, kMdt28Pins),
      Parallel("MDT2030", 2048, kMdt18Pins),
      Parallel("MDT2051", 1024, kMdt18Pins, true),
      Isp("MDT10P73", 4096, "mdt10p73.bit", 28, 7, false, 7, 26, 14),
      Isp("MDT10P74", 4096, "mdt10p40pin.bit", 40, 1, false, 1, 32, 31),
      Isp("MDT10P55", 1024, "mdt10p14_16_18fan.bit", 14, 10, true, 28, 25, 16),
      Isp("MDT10P56", 1024, "mdt10p14_16_18fan.bit", 18, 10, true, 28, 25, 16),
      Isp("MDT10P43", 512, "mdt10p18pin.bit", 18, 12, false, 15, 25, 16),
      Isp("MDT10P41A1", 1024, "mdt10p14_16_18fan.bit", 16, 13, true, 28, 25, 16),
      Isp("MDT10P53", 1024, "mdt10p8pin.bit", 8, 17, false, 20, 17, 24),
  };
  return parts;
}

const MdtPart* FindMdtPart(std::string_view name) {
  for (const MdtPart& p : MdtParts())
    if (name == p.otp.name) return &p;
  return nullptr;
}

std::shared_ptr<OtpWordChip> MakeMdtChip(std::string_view partName) {
  const MdtPart* part = FindMdtPart(partName);
  if (!part) return nullptr;
  if (part->parallel) return std::make_shared<MdtParallelChip>(*part);
  return std::make_shared<MdtIspChip>(*part);
}

// ---- Parallel ----------------------------------------------------------------------

// No public document of the MDT parts gives their protection (the option
// word's code-protect bit, or what a protected part returns).
constexpr const char* kMdtProtectionUndocumented =
    "no public data sheet or programming guide of the MICON MDT20xx, MDT2051 or MDT10P parts gives their code "
    "protection or what a protected part returns";

MdtParallelChip::MdtParallelChip(const MdtPart& part)
    : OtpWordChip(part.otp, SeatOf(part), SeatOf(part).chipPinAt(part.vpp)),
      part_(part),
      levels_(size_t(part.pinCount) + 1, -1) {
  const Seat s = SeatOf(part);
  const MdtParallelPins& pins = *part.parallel;
  vpp_ = s.chipPinAt(pins.vpp);
  vdd_ = s.chipPinAt(pins.vdd);
  vss_ = s.chipPinAt(pins.vss);
  protectionUndocumented(kMdtProtectionUndocumented);
  strobe_ = s.chipPinAt(pins.strobe);
  half_ = s.chipPinAt(pins.half);
  read_ = s.chipPinAt(pins.read);
  clock_ = s.chipPinAt(pins.clock);
  for (size_t k = 0; k < data_.size(); ++k) data_[k] = s.chipPinAt(pins.data[k]);
  answerAsMcu(vdd_, vss_, vpp_, kVddAbsMaxMv);
}

void MdtParallelChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (!inMode() || level(p, read_) != 0) return;
  for (int pin : data_) out.set(size_t(pin));
}

uint32_t MdtParallelChip::data(Programmer& p) const {
  uint32_t v = 0;
  for (size_t k = 0; k < data_.size(); ++k) v |= uint32_t(level(p, data_[k])) << k;
  return v;
}

void MdtParallelChip::onSupplies(Programmer& p) {
  const Power power = suppliesAt(p, vdd_, vss_, vpp_);
  const uint64_t now = p.clock().nowNs();
  OtpSpace space = OtpSpace::Program;
  if (!inMode()) {
    const uint32_t mode = data(p);
    space = mode == 1 ? OtpSpace::Config : OtpSpace::Program;
    const bool entering = power.vpp && power.vdd && power.vss && !OtpWordChip::power().vpp;
    if (entering && mode > 1)
      recordViolation(now, "mode value " + std::to_string(mode) + " on the data lines at entry");
  }
  powerChanged(power, space, now);
  applyShort(p);
}

void MdtParallelChip::onPin(Programmer& p, int chipPin, int) {
  if (chipPin < 1 || size_t(chipPin) >= levels_.size()) return;
  const int now = level(p, chipPin);
  const int before = levels_[size_t(chipPin)];
  levels_[size_t(chipPin)] = now;
  if (before < 0 || now == before || !inMode()) return;
  const uint64_t t = p.clock().nowNs();
  if (chipPin == clock_ && now == 0) {
    clock(t);
  } else if (chipPin == strobe_) {
    if (now == 0) {
      strobeFellNs_ = t;
      return;
    }
    const uint32_t v = data(p);
    const uint32_t value = level(p, half_) ? ((v << 7) | 0x7F) : (0x3F80 | v);
    program(value, t - strobeFellNs_, t);
  } else if (chipPin == read_ && now == 0) {
    for (int pin : data_)
      if (drivenLevel(p, pin) >= 0) {
        recordViolation(t, "the programmer drives the data lines while the chip reads out");
        break;
      }
  }
}

// output() gives a level on the data pins alone.
void MdtParallelChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : data_)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int MdtParallelChip::output(Programmer& p, int chipPin) {
  if (!inMode() || level(p, read_) != 0) return -1;
  for (size_t k = 0; k < data_.size(); ++k) {
    if (chipPin != data_[k]) continue;
    const uint32_t word = peek();
    return int((level(p, half_) ? word >> (7 + k) : word >> k) & 1);
  }
  return -1;
}

// ---- In-system ---------------------------------------------------------------------

MdtIspChip::MdtIspChip(const MdtPart& part)
    : OtpWordChip(part.otp, SeatOf(part), SeatOf(part).chipPinAt(part.vpp)), part_(part) {
  const Seat s = SeatOf(part);
  const MdtIspImagePins* image = FindMdtIspImage(part.image);
  vpp_ = s.chipPinAt(part.vpp);
  vdd_ = s.chipPinAt(part.vdd);
  vss_ = s.chipPinAt(part.vss);
  protectionUndocumented(kMdtProtectionUndocumented);
  clock_ = image ? s.chipPinAt(image->clock) : 0;
  data_ = image ? s.chipPinAt(image->data) : 0;
  answerAsMcu(vdd_, vss_, vpp_, kVddAbsMaxMv);
}

void MdtIspChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (inMode() && outputting_ && outIndex_ >= 0 && outIndex_ <= 7) out.set(size_t(data_));
}

void MdtIspChip::frameReset() {
  bits_ = 0;
  code_ = 0;
  value_ = 0;
  inData_ = false;
}

void MdtIspChip::onSupplies(Programmer& p) {
  const Power power = suppliesAt(p, vdd_, vss_, vpp_);
  const bool wasInMode = inMode();
  powerChanged(power, OtpSpace::Program, p.clock().nowNs());
  if (inMode() != wasInMode) {
    frameReset();
    pendingSpace_ = -1;
    pulsing_ = false;
    outputting_ = false;
    low_ = high_ = 0x7F;
  }
  applyShort(p);
}

void MdtIspChip::onPin(Programmer& p, int chipPin, int) {
  if (chipPin != clock_) return;
  const int now = high(p, clock_) ? 1 : 0;
  const int before = clockLevel_;
  clockLevel_ = now;
  if (before < 0 || now == before || !inMode()) return;
  const bool driven = drivenLevel(p, data_) >= 0;
  if (now == 1) {
    // A rising clock with the data pin free: the next bit of a half going out.
    if (!driven && outputting_ && ++outIndex_ >= 8) outputting_ = false;
    return;
  }
  if (!driven) {
    // The falling clock after the half's last bit: the programmer has
    // sampled it, the chip lets go of the data pin.
    if (outputting_ && outIndex_ >= 7) outputting_ = false;
    return;
  }
  // A falling clock with the data pin driven: one bit of a frame.
  outputting_ = false;
  const int bit = high(p, data_) ? 1 : 0;
  if (!inData_) {
    code_ |= bit << bits_;
    if (++bits_ < 5) return;
    if (CarriesData(code_)) {
      inData_ = true;
      bits_ = 0;
      return;
    }
    const int code = code_;
    frameReset();
    execute(p, code, 0);
    return;
  }
  value_ |= bit << bits_;
  if (++bits_ < 8) return;
  const int code = code_, value = value_;
  frameReset();
  execute(p, code, value);
}

void MdtIspChip::execute(Programmer& p, int code, int value) {
  const uint64_t t = p.clock().nowNs();
  commands_.push_back(code);
  switch (code) {
    case kLoadLow: low_ = uint32_t(value) & 0x7F; break;
    case kLoadHigh: high_ = uint32_t(value) & 0x7F; break;
    case kSelectSpace:
      if (value > 1) recordViolation(t, "space " + std::to_string(value) + " selected");
      pendingSpace_ = value;
      break;
    case kSpaceDone:
      if (pendingSpace_ < 0) {
        recordViolation(t, "space selection ended without a space");
        break;
      }
      select(pendingSpace_ == 1 ? OtpSpace::Config : OtpSpace::Program, t);
      pendingSpace_ = -1;
      break;
    case kReadLow:
    case kReadHigh: {
      const uint32_t word = read(t);
      const uint32_t half = code == kReadLow ? word & 0x7F : (word >> 7) & 0x7F;
      out_ = half << 1;  // a 0 first
      outIndex_ = -1;
      outputting_ = true;
      break;
    }
    case kProgramStart:
      pulsing_ = true;
      pulseStartNs_ = t;
      break;
    case kProgramEnd:
      if (!pulsing_) {
        recordViolation(t, "a programming pulse ended that never started");
        break;
      }
      pulsing_ = false;
      program((high_ << 7) | low_, t - pulseStartNs_, t);
      break;
    case kNextWord: clock(t); break;
    default: recordViolation(t, "unknown command " + std::to_string(code)); break;
  }
}

// output() gives a level on the data pin alone.
void MdtIspChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(data_)) && output(p, data_) >= 0) out.set(size_t(data_));
}

int MdtIspChip::output(Programmer& p, int chipPin) {
  if (chipPin != data_ || !inMode() || !outputting_ || outIndex_ < 0 || outIndex_ > 7) return -1;
  return int((out_ >> outIndex_) & 1);
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// The device-list lines of the window rows that program each part.
std::vector<std::string> MdtListings(const std::string& part) {
  const struct {
    const char* part;
    const char* key;
    int row;
  } rows[] = {{"MDT2005", "MDT2000", 1},  {"MDT2010", "MDT2000", 2},    {"MDT2015", "MDT2000", 3},
              {"MDT2020", "MDT2000", 4},  {"MDT2030", "MDT2000", 5},    {"MDT2051", "MDT2051", 1},
              {"MDT10P73", "MDT10P7X", 1}, {"MDT10P74", "MDT10P7X", 2},  {"MDT10P55", "MDT10P7X", 3},
              {"MDT10P56", "MDT10P7X", 4}, {"MDT10P43", "MDT10P7X", 5},  {"MDT10P41A1", "MDT10P7X", 6},
              {"MDT10P53", "MDT10P7X", 7}, {"MDT10P53", "MDT10P8PIN", 1}};
  std::vector<std::string> lines;
  for (const auto& r : rows)
    if (part == r.part) lines.push_back("MPU MICON " + part + "," + r.key + " " + std::to_string(r.row));
  return lines;
}

[[maybe_unused]] const bool kMdtChipsRegistered = [] {
  for (const MdtPart& part : MdtParts()) {
    const MdtPart* p = &part;
    ChipRegistration({.part = part.otp.name,
                      .family = part.parallel ? ChipFamily::Mdt : ChipFamily::MdtIsp,
                      .memories = {{"program", uint32_t(part.otp.words), part.otp.wordBits},
                                   {"config", uint32_t(part.otp.configShipped.size()), part.otp.wordBits}},
                      .make = [p](bool) { return MakeMdtChip(p->otp.name); },
                      .listings = MdtListings(part.otp.name)});
  }
  return true;
}();

}  // namespace

}  // namespace sim
