// The W79E82x in-circuit programming image "w79e82x.bit" of the simulated
// programmer: port 1 drives the chip's data byte (socket pins 26..29,
// 31..34) while line 7 is clear; line 7 set releases them for the chip to
// drive, and OpSample2 samples them into the next reply byte; lines 1..5
// drive socket pins 35, 6, 13, 14 and 15 (see sim/W79e82xChip.h); line 6
// is the image's own.
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Programmer.h"
#include "sim/W79e82xChip.h"

namespace sim {

namespace {

class W79Image : public BaseImage {
 public:
  W79Image() : BaseImage("w79e82x.bit") {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    released_ = false;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const int level = (value & FpgaLineSetBit) ? 1 : 0;
    if (n >= 1 && n <= 5) p.drivePin(kW79LineSocketPins[size_t(n)], level);
    if (n == 7) {
      released_ = level != 0;
      if (released_) {
        for (int pin : kW79DataSocketPins) p.drivePin(pin, -1);
      } else {
        drive(p);
      }
    }
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port != 1) return;
    port_ = value;
    if (!released_) drive(p);
  }
  uint8_t sample(Programmer& p, int group) override {
    if (group != 2) return 0xFF;
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i) {
      const int pin = kW79DataSocketPins[size_t(i)];
      p.drivePin(pin, -1);
      if (p.readPin(pin) > 0) v = uint8_t(v | 1u << i);
    }
    return v;
  }

 private:
  void drive(Programmer& p) {
    for (int i = 0; i < 8; ++i) p.drivePin(kW79DataSocketPins[size_t(i)], (port_ >> i) & 1);
  }

  uint8_t port_ = 0;
  bool released_ = false;
};

const ImageRegistration kImage("w79e82x.bit", [] { return std::make_unique<W79Image>(); });

}  // namespace

}  // namespace sim
