// The serial programming images of the simulated programmer for the
// SM59R16A2 and LS2051 windows (see sim/SerialIspChips.h for the pins).
//
// "sm59r16a2isp.bit": lines 1..4 drive SDI, SCK, RST and MODE; SerShiftOut
// b shifts b out on SDI, most significant bit first, with a high SCK pulse
// per bit, sampling SDO before each rising edge; OpSample1 gives the byte
// sampled by the last SerShiftOut.
//
// "Ls2051.bit": lines 1..4 drive SDI (P3.0), SCK (XTAL1), RST and RD
// (P3.2); port 0 drives P1.0..P1.7 while line 4 is clear, line 4 set
// releases them and OpSample1 samples them; line 6 is the image's own.
//
// Both take SerSetupA/SerSetupB 8 (bytes of eight bits).
#include <memory>
#include <string>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Programmer.h"
#include "sim/SerialIspChips.h"

namespace sim {

namespace {

constexpr uint64_t kHalfBitNs = 250;

class SerialIspImage : public BaseImage {
 public:
  explicit SerialIspImage(std::string name) : BaseImage(std::move(name)) {
    define(SerSetupA, 1);
    define(SerSetupB, 1);
  }
  int execute(Programmer& p, const Command& cmd) override {
    if ((cmd.code == SerSetupA || cmd.code == SerSetupB) && cmd.a != 8)
      p.violation("serial set-up with " + std::to_string(cmd.a) + " bits; the image shifts bytes");
    return 0;
  }
};

class Sm59IspImage : public SerialIspImage {
 public:
  Sm59IspImage() : SerialIspImage("sm59r16a2isp.bit") { define(SerShiftOut, 1); }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    sampled_ = 0xFF;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n >= 1 && n <= 4) p.drivePin(kSm59LineSocketPins[size_t(n)], (value & FpgaLineSetBit) ? 1 : 0);
  }
  int execute(Programmer& p, const Command& cmd) override {
    if (cmd.code != SerShiftOut) return SerialIspImage::execute(p, cmd);
    const int sdi = kSm59LineSocketPins[1], sck = kSm59LineSocketPins[2];
    uint8_t in = 0;
    for (int bit = 7; bit >= 0; --bit) {
      p.drivePin(sdi, (cmd.a >> bit) & 1);
      p.clock().advanceNs(kHalfBitNs);
      in = uint8_t(in << 1 | (p.readPin(kSm59SdoSocketPin) > 0 ? 1 : 0));
      p.drivePin(sck, 1);
      p.clock().advanceNs(kHalfBitNs);
      p.drivePin(sck, 0);
    }
    sampled_ = in;
    return 0;
  }
  uint8_t sample(Programmer&, int group) override { return group == 1 ? sampled_ : 0xFF; }

 private:
  uint8_t sampled_ = 0xFF;
};

class Ls2051Image : public SerialIspImage {
 public:
  Ls2051Image() : SerialIspImage("Ls2051.bit") {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    port_ = 0;
    released_ = false;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const int level = (value & FpgaLineSetBit) ? 1 : 0;
    if (n == 4) {
      // P1 released before RD rises, driven again after it falls.
      released_ = level != 0;
      if (released_) {
        for (int pin : kLsDataSocketPins) p.drivePin(pin, -1);
        p.drivePin(kLsLineSocketPins[4], 1);
      } else {
        p.drivePin(kLsLineSocketPins[4], 0);
        drive(p);
      }
    } else if (n >= 1 && n <= 3) {
      p.drivePin(kLsLineSocketPins[size_t(n)], level);
    }
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port != 0) return;
    port_ = value;
    if (!released_) drive(p);
  }
  uint8_t sample(Programmer& p, int group) override {
    if (group != 1) return 0xFF;
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i)
      if (p.readPin(kLsDataSocketPins[size_t(i)]) > 0) v = uint8_t(v | 1u << i);
    return v;
  }

 private:
  void drive(Programmer& p) {
    for (int i = 0; i < 8; ++i) p.drivePin(kLsDataSocketPins[size_t(i)], (port_ >> i) & 1);
  }

  uint8_t port_ = 0;
  bool released_ = false;
};

const ImageRegistration kSm59Image("sm59r16a2isp.bit", [] { return std::make_unique<Sm59IspImage>(); });
const ImageRegistration kLsImage("Ls2051.bit", [] { return std::make_unique<Ls2051Image>(); });

}  // namespace

}  // namespace sim
