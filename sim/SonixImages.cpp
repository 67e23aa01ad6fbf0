// The Sonix images of the simulated programmer (see sim/SonixChip.h).
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Programmer.h"
#include "sim/SonixChip.h"

namespace sim {

namespace {

// Half a shift-clock period; far above what the chips need.
constexpr uint64_t kHalfPeriodNs = 500;

class SonixImage : public BaseImage {
 public:
  explicit SonixImage(const SonixImagePins& pins) : BaseImage(pins.image), pins_(pins) {
    define(SerShiftOut, 1);
    define(SerSetupA, 1);
    define(SerSetupB, 1);
  }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    clocks_ = 0;
    input_ = 0;
    width_ = 0;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n >= 1 && n <= 6) p.drivePin(pins_.line[size_t(n)], (value & FpgaLineSetBit) ? 1 : 0);
  }

  int execute(Programmer& p, const Command& cmd) override {
    if (cmd.code == SerSetupA || cmd.code == SerSetupB) {
      if (cmd.a != 8) p.violation(name() + ": set-up " + std::to_string(cmd.a) + " where the shifter takes 8");
      if (cmd.code == SerSetupA) width_ = cmd.a;
      return 0;
    }
    if (cmd.code != SerShiftOut) return 0;
    if (width_ == 0) p.violation(name() + ": a shift before the shifter's set-up");
    for (int i = 7; i >= 0; --i) {
      p.drivePin(pins_.toChip, (cmd.a >> i) & 1);
      p.clock().advanceNs(kHalfPeriodNs);
      p.drivePin(pins_.clock, 1);
      p.clock().advanceNs(kHalfPeriodNs);
      // Every second clock: the chip's line into the input register,
      // before the clock falls.
      if (clocks_++ % 2 == 1) input_ = uint8_t((input_ << 1) | fromChip(p));
      p.drivePin(pins_.clock, 0);
    }
    return 0;
  }

  // The chip's data line; the image holds it low where no chip drives it.
  int fromChip(Programmer& p) const {
    const auto& devices = p.devices();
    for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
      const int level = (*it)->pinLevel(p, pins_.fromChip);
      if (level >= 0) return level > 0 ? 1 : 0;
    }
    return 0;
  }

  uint8_t sample(Programmer& p, int group) override {
    if (group != OpSample1) return 0xFF;
    return input_;
  }

 private:
  SonixImagePins pins_;
  uint64_t clocks_ = 0;
  uint8_t input_ = 0;
  int width_ = 0;
};

[[maybe_unused]] const bool kSonixImagesRegistered = [] {
  for (const SonixImagePins& pins : SonixImages()) {
    const SonixImagePins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<SonixImage>(copy); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
