// The PIC ICSP package images of the simulated programmer.
#include "sim/PicIcspImage.h"

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {
namespace {

// Half a clock period; the chip's minimum clock high and low times are far
// below it.
constexpr uint64_t kHalfPeriodNs = 500;
// Pause between a command and its data (the chip's command-to-data delay).
constexpr uint64_t kCommandToDataNs = 1000;

}  // namespace

const std::vector<IcspPackagePins>& IcspPackageImages() {
  // 18-pin parts with pin 1 at socket pin 12 (RB6 = chip pin 12, RB7 = 13);
  // 28-pin parts with pin 1 at socket pin 7 (RB6 = 27, RB7 = 28); 40-pin
  // parts with pin 1 at socket pin 1 (RB6 = 39, RB7 = 40). The "c" images of
  // the OTP window clock the same pins. The 44-pin adapters bring RB6/RB7 to
  // socket pins 16/19 (PLCC) and 17/20 (QFP), beside ground 10, Vcc 11 and
  // Vpp 22 (the contact masks of the adapters name exactly these five).
  static const std::vector<IcspPackagePins> images = {
      {"pic16dip18.bit", 23, 24},  {"pic16dip28.bit", 33, 34},  {"pic16dip40.bit", 39, 40},
      {"pic16dip18c.bit", 23, 24}, {"pic16dip28c.bit", 33, 34}, {"pic16dip40c.bit", 39, 40},
      {"pic16plcc44.bit", 16, 19}, {"pic16qfp44.bit", 17, 20},
      // 8-pin parts with pin 1 at socket pin 17 (ICSPCLK = chip pin 6 on
      // socket pin 22, ICSPDAT = 7 on 23); 14-pin parts turned, pin 1 at
      // socket pin 27 (ICSPCLK = chip pin 12 on socket pin 12, ICSPDAT = 13
      // on 13), and 20-pin parts turned with pin 1 at socket pin 27 too
      // (chip pins 18 and 19 on the same socket pins).
      {"pic16dip08.bit", 22, 23},  {"pic16dip14.bit", 12, 13},
  };
  return images;
}

PicIcspImage::PicIcspImage(std::string name, int clockPin, int dataPin)
    : ImageModel(std::move(name)), clock_(clockPin), data_(dataPin) {
  define(IcspCommand, 1);
  define(IcspReadWord, 1);
  define(IcspCommandData, 3);
  define(IcspStart, 0);
}

void PicIcspImage::loaded(Programmer& p) {
  modeWrites_.clear();
  starts_ = 0;
  frames_ = 0;
}

void PicIcspImage::writeRegister(Programmer&, uint8_t reg, uint8_t value) {
  if (reg == FpgaIcspMode) modeWrites_.push_back(value);
}

void PicIcspImage::clockBit(Programmer& p, int bit) {
  p.drivePin(data_, bit & 1);
  p.clock().advanceNs(kHalfPeriodNs);
  p.drivePin(clock_, 1);
  p.clock().advanceNs(kHalfPeriodNs);
  p.drivePin(clock_, 0);  // the chip latches here
}

int PicIcspImage::clockIn(Programmer& p) {
  p.drivePin(clock_, 1);  // the chip puts its bit out on the rising edge
  p.clock().advanceNs(kHalfPeriodNs);
  const int bit = p.readPin(data_) > 0 ? 1 : 0;
  p.drivePin(clock_, 0);
  p.clock().advanceNs(kHalfPeriodNs);
  return bit;
}

void PicIcspImage::sendCommand(Programmer& p, uint8_t cmd) {
  ++frames_;
  for (int i = 0; i < 6; ++i) clockBit(p, cmd >> i);
  p.clock().advanceNs(kCommandToDataNs);
}

int PicIcspImage::execute(Programmer& p, const Command& cmd) {
  switch (cmd.code) {
    case IcspStart:
      ++starts_;
      p.drivePin(clock_, 0);
      p.drivePin(data_, 0);
      break;
    case IcspCommand:
      sendCommand(p, cmd.a);
      break;
    case IcspCommandData: {
      sendCommand(p, cmd.a);
      const unsigned frame = unsigned(cmd.b) | (unsigned(cmd.c) << 8);
      for (int i = 0; i < 16; ++i) clockBit(p, int(frame >> i));
      p.drivePin(data_, 0);
      break;
    }
    case IcspReadWord: {
      sendCommand(p, cmd.a);
      p.drivePin(data_, -1);  // the chip drives the line now
      unsigned frame = 0;
      for (int i = 0; i < 16; ++i) frame |= unsigned(clockIn(p)) << i;
      p.drivePin(data_, 0);
      const unsigned word = (frame >> 1) & 0x3FFF;
      p.appendReply(uint8_t(word & 0xFF));
      // Bits 6 and 7 of the high byte: the line's idle level, not the word.
      p.appendReply(uint8_t(((word >> 8) & 0x3F) | 0xC0));
      break;
    }
    default:
      break;
  }
  return 0;
}

namespace {

[[maybe_unused]] const bool kPicIcspImageRegistered = [] {
  for (const IcspPackagePins& pkg : IcspPackageImages()) {
    const IcspPackagePins copy = pkg;
    RegisterImage(pkg.image, [copy] { return std::make_unique<PicIcspImage>(copy.image, copy.clock, copy.data); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
