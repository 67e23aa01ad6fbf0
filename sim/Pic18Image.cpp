// The PIC18 package images of the simulated programmer ("pic18dip18.bit",
// "pic18dip28.bit", "pic18f2331dip28.bit", "pic18dip40.bit",
// "pic18plcc44.bit", "pic18qfp44.bit", "pic18tqfp44.bit"). They clock PIC18
// frames on the chip's PGC and PGD lines, least significant bit first, the
// chip latching each bit on the falling clock edge:
//   port 0        the 4-bit command
//   ports 1 / 3   the payload's low / high byte
//   line 1        rising: one frame starts
//   line 3        set: write frames (command, 16 payload bits); clear: read
//                 frames (command, 8 clocks, then the chip's byte on 8
//                 rising edges, kept for OpSample3)
//   line 4        set when a frame starts: the frame's 4th clock stays high
//                 (the chip's programming hold) until line 4 clears; then
//                 the clock falls, and after the discharge time the 16
//                 payload bits follow
// Socket pins of PGC and PGD per package: 18 pins from socket pin 12
// (RB6/RB7 = chip pins 12/13 on socket 23/24), 28 pins from socket pin 7
// (27/28 on 33/34), 40 pins from socket pin 1 (39/40), the 44-pin adapters
// 16/19 (PLCC) and 17/20 (QFP, TQFP). Plain C++.
#include <string>
#include <vector>

#include "proto/Commands.h"
#include "sim/Image.h"
#include "sim/Programmer.h"

namespace sim {
namespace {

constexpr uint64_t kHalfPeriodNs = 100;
// P10: the clock low time after a programming hold, before the payload.
constexpr uint64_t kDischargeNs = 100'000;

class Pic18Image : public ImageModel {
 public:
  Pic18Image(std::string name, int clock, int data) : ImageModel(std::move(name)), clock_(clock), data_(data) {}

  void loaded(Programmer& p) override {
    lines_ = {};
    holding_ = false;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n >= int(lines_.size())) return;
    const bool set = (value & FpgaLineSetBit) != 0;
    const bool was = lines_[size_t(n)];
    lines_[size_t(n)] = set;
    if (n == 1 && set && !was) frame(p);
    if (n == 4 && !set && was && holding_) endHold(p);
  }

  uint8_t sample(Programmer&, int group) override { return group == OpSample3 ? sample_ : 0xFF; }

 private:
  void bit(Programmer& p, int b) {
    p.drivePin(data_, b & 1);
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(clock_, 1);
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(clock_, 0);
  }

  void frame(Programmer& p) {
    const int command = p.port(0) & 0x0F;
    if (lines_[4]) {
      for (int i = 0; i < 3; ++i) bit(p, command >> i);
      p.drivePin(data_, (command >> 3) & 1);
      p.clock().advanceNs(kHalfPeriodNs);
      p.drivePin(clock_, 1);
      holding_ = true;
      payload_ = unsigned(p.port(1)) | unsigned(p.port(3)) << 8;
      return;
    }
    for (int i = 0; i < 4; ++i) bit(p, command >> i);
    if (lines_[3]) {
      const unsigned payload = unsigned(p.port(1)) | unsigned(p.port(3)) << 8;
      for (int i = 0; i < 16; ++i) bit(p, int(payload >> i));
      p.drivePin(data_, 0);
      return;
    }
    for (int i = 0; i < 8; ++i) bit(p, 0);
    p.drivePin(data_, -1);  // the chip drives the line now
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i) {
      p.drivePin(clock_, 1);
      p.clock().advanceNs(kHalfPeriodNs);
      byte |= unsigned(p.readPin(data_) > 0 ? 1 : 0) << i;
      p.drivePin(clock_, 0);
      p.clock().advanceNs(kHalfPeriodNs);
    }
    p.drivePin(data_, 0);
    sample_ = uint8_t(byte);
  }

  void endHold(Programmer& p) {
    holding_ = false;
    p.drivePin(clock_, 0);
    p.clock().advanceNs(kDischargeNs);
    for (int i = 0; i < 16; ++i) bit(p, int(payload_ >> i));
    p.drivePin(data_, 0);
  }

  int clock_, data_;
  std::array<bool, 8> lines_{};
  bool holding_ = false;
  unsigned payload_ = 0;
  uint8_t sample_ = 0xFF;
};

struct PackagePins {
  const char* image;
  int clock, data;
};

[[maybe_unused]] const bool kPic18ImageRegistered = [] {
  static const std::vector<PackagePins> images = {
      {"pic18dip18.bit", 23, 24},  {"pic18dip28.bit", 33, 34},  {"pic18f2331dip28.bit", 33, 34},
      {"pic18dip40.bit", 39, 40},  {"pic18plcc44.bit", 16, 19}, {"pic18qfp44.bit", 17, 20},
      {"pic18tqfp44.bit", 17, 20},
  };
  for (const PackagePins& pkg : images) {
    const PackagePins copy = pkg;
    RegisterImage(pkg.image, [copy] { return std::make_unique<Pic18Image>(copy.image, copy.clock, copy.data); });
  }
  return true;
}();

}  // namespace
}  // namespace sim
