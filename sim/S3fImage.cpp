// The image "samsung3f20pin.bit" of the simulated programmer (see
// sim/S3fChip.h).
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Image.h"
#include "sim/Programmer.h"
#include "sim/S3fChip.h"

namespace sim {

namespace {

constexpr uint64_t kHalfPeriodNs = 500;

// SDAT is the two-wire tool interface's open-drain line: the image pulls
// it low for a 0 and lets go of it for a 1 (the line's pull-up, or the
// chip sending, gives the level).
int SdatLevel(bool one) { return one ? -1 : 0; }

class S3fImage : public BaseImage {
 public:
  S3fImage() : BaseImage("samsung3f20pin.bit") { define(SerShiftOut, 1); }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    input_ = 0;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const S3fImagePins& pins = kS3fImagePins;
    const int n = value & 0x7F;
    const int pin = n == 1 ? pins.data : n == 2 ? pins.clock : n == 3 ? pins.mode : n == 4 ? pins.read : 0;
    if (pin == pins.data) p.drivePin(pin, SdatLevel((value & FpgaLineSetBit) != 0));
    else if (pin != 0) p.drivePin(pin, (value & FpgaLineSetBit) ? 1 : 0);
  }

  int execute(Programmer& p, const Command& cmd) override {
    if (cmd.code != SerShiftOut) return 0;
    const S3fImagePins& pins = kS3fImagePins;
    for (int i = 7; i >= 0; --i) {
      p.drivePin(pins.data, SdatLevel(((cmd.a >> i) & 1) != 0));
      p.clock().advanceNs(kHalfPeriodNs);
      input_ = uint8_t((input_ << 1) | (p.readPin(pins.data) > 0 ? 1 : 0));
      p.drivePin(pins.clock, 1);
      p.clock().advanceNs(kHalfPeriodNs);
      p.drivePin(pins.clock, 0);
    }
    return 0;
  }

  uint8_t sample(Programmer& p, int group) override { return group == OpSample1 ? input_ : 0xFF; }

 private:
  uint8_t input_ = 0;
};

const ImageRegistration kImage("samsung3f20pin.bit", [] { return std::make_unique<S3fImage>(); });

}  // namespace

}  // namespace sim
