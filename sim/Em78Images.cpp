// The EM78P images of the simulated programmer (see sim/Em78Chip.h).
#include <memory>

#include "proto/Commands.h"
#include "sim/Em78Chip.h"
#include "sim/Fpga.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// Half a shift-clock period; far above what the chips need.
constexpr uint64_t kHalfPeriodNs = 500;

// A freshly configured image starts with its registers cleared: every line
// low.
void ClearedAtLoad(Programmer& p) {
  p.setFpgaRegister(FpgaLines, 0);
}

// The bit-serial images: auxiliary lines on socket pins, a data pin and a
// shift clock.
class Em78SerialImage : public BaseImage {
 public:
  explicit Em78SerialImage(const Em78SerialPins& pins) : BaseImage(pins.image), pins_(pins) {
    define(SerShiftOutBits, 2);
    define(SerShiftInBits, 1);
  }

  void loaded(Programmer& p) override { ClearedAtLoad(p); }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaAuxLines) return;
    const int n = value & 0x7F;
    if (n >= 1 && n <= 6) p.drivePin(pins_.line[size_t(n)], (value & FpgaLineSetBit) ? 1 : 0);
  }

  int execute(Programmer& p, const Command& cmd) override {
    if (cmd.code == SerShiftOutBits) {
      for (int i = 0; i < cmd.b && i < 8; ++i) {
        p.drivePin(pins_.data, (cmd.a >> (7 - i)) & 1);
        Clock(p);
      }
    } else if (cmd.code == SerShiftInBits) {
      p.drivePin(pins_.data, -1);  // the chip drives it now
      unsigned v = 0;
      for (int i = 0; i < cmd.a && i < 8; ++i) {
        p.drivePin(pins_.shiftClock, 1);
        p.clock().advanceNs(kHalfPeriodNs);
        v = (v << 1) | (p.readPin(pins_.data) > 0 ? 1u : 0u);
        p.drivePin(pins_.shiftClock, 0);
        p.clock().advanceNs(kHalfPeriodNs);
      }
      p.appendReply(uint8_t(v));
    }
    return 0;
  }

 private:
  void Clock(Programmer& p) {
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(pins_.shiftClock, 1);
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(pins_.shiftClock, 0);
  }

  Em78SerialPins pins_;
};

// The port image of the EM78P451: port 0 onto the data lines while line 3
// (write) is high, input group 1 from them, four lines.
class Em78PortImage : public BaseImage {
 public:
  Em78PortImage() : BaseImage("em78p451.bit") {}

  void loaded(Programmer& p) override {
    ClearedAtLoad(p);
    port0_ = 0;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const int level = (value & FpgaLineSetBit) ? 1 : 0;
    const Em78PortPins& pins = kEm78p451Pins;
    const int pin = n == 1 ? pins.clock : n == 2 ? pins.half : n == 3 ? pins.readWrite : n == 4 ? pins.strobe : 0;
    if (pin == 0) return;
    p.drivePin(pin, level);
    if (n == 3) DriveData(p);
  }

  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port != 0) return;
    port0_ = value;
    DriveData(p);
  }

  uint8_t sample(Programmer& p, int group) override {
    if (group != OpSample1) return 0xFF;
    uint8_t v = 0x80;  // bit 7 has no line: it reads high
    for (int k = 0; k < 7; ++k)
      if (p.readPin(kEm78p451Pins.data[size_t(k)]) > 0) v |= uint8_t(1u << k);
    return v;
  }

 private:
  void DriveData(Programmer& p) {
    const bool write = p.line(3);
    for (int k = 0; k < 7; ++k) p.drivePin(kEm78p451Pins.data[size_t(k)], write ? (port0_ >> k) & 1 : -1);
  }

  uint8_t port0_ = 0;
};

}  // namespace

namespace {

// The five images register themselves.
[[maybe_unused]] const bool kEm78ImagesRegistered = [] {
  for (const Em78SerialPins& pins : Em78SerialImages()) {
    const Em78SerialPins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<Em78SerialImage>(copy); });
  }
  RegisterImage("em78p451.bit", [] { return std::make_unique<Em78PortImage>(); });
  return true;
}();

}  // namespace

}  // namespace sim
