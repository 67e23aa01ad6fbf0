// The image "atf22v10b.bit" of the simulated programmer: the 22V10 row
// shifter (see sim/Pld22V10Chip.h for the chip side). A 24-pin part sits
// bottom-justified (chip pin n on socket pin n + 8).
//   lines 1-6 (FpgaLines n / n | 80h): socket pins 15, 16, 11, 12, 13, 14
//     (chip pins 7, 8, 3 program/verify, 4 strobe, 5 erase, 6 architecture)
//   SerSetupA n: bits per SerShiftOut (6 or 8), from bit 7 down
//   SerSetupB n: bits per SerShiftIn (6 or 8), into bit n-1 down to bit 0
//   SerShiftOut b: each bit on SDIN (socket pin 17), then an SCLK pulse
//     (socket pin 18)
//   SerShiftIn: each bit read from SDOUT (socket pin 23) before an SCLK
//     pulse; one reply byte
// Strict mode records a shift before its width is set and a width other
// than 6 or 8.
#include <array>
#include <memory>
#include <string>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Image.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr uint64_t kHalfPeriodNs = 500;
constexpr std::array<int, 7> kLinePins = {0, 15, 16, 11, 12, 13, 14};  // line n -> socket pin
constexpr int kSdinPin = 17, kSclkPin = 18, kSdoutPin = 23;

class Pld22V10Image : public BaseImage {
 public:
  Pld22V10Image() : BaseImage("atf22v10b.bit") {
    define(SerSetupA, 1);
    define(SerSetupB, 1);
    define(SerShiftOut, 1);
    define(SerShiftIn, 0);
  }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    outBits_ = inBits_ = 0;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n >= 1 && n <= 6) p.drivePin(kLinePins[size_t(n)], (value & FpgaLineSetBit) ? 1 : 0);
  }

  int execute(Programmer& p, const Command& cmd) override {
    switch (cmd.code) {
      case SerSetupA:
      case SerSetupB:
        if (cmd.a != 6 && cmd.a != 8) p.violation(name() + ": shift width " + std::to_string(cmd.a));
        (cmd.code == SerSetupA ? outBits_ : inBits_) = (cmd.a == 6 || cmd.a == 8) ? cmd.a : 0;
        return 0;
      case SerShiftOut:
        if (outBits_ == 0) {
          p.violation(name() + ": a shift out before its width is set");
          return 0;
        }
        for (int i = 7; i > 7 - outBits_; --i) {
          p.drivePin(kSdinPin, (cmd.a >> i) & 1);
          Clock(p);
        }
        return 0;
      case SerShiftIn: {
        if (inBits_ == 0) {
          p.violation(name() + ": a shift in before its width is set");
          p.appendReply(0);
          return 0;
        }
        uint8_t byte = 0;
        for (int i = inBits_ - 1; i >= 0; --i) {
          if (p.readPin(kSdoutPin) > 0) byte |= uint8_t(1u << i);
          Clock(p);
        }
        p.appendReply(byte);
        return 0;
      }
      default:
        return 0;
    }
  }

 private:
  static void Clock(Programmer& p) {
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(kSclkPin, 1);
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(kSclkPin, 0);
  }

  int outBits_ = 0, inBits_ = 0;
};

const ImageRegistration kImage("atf22v10b.bit", [] { return std::make_unique<Pld22V10Image>(); });

}  // namespace

}  // namespace sim
