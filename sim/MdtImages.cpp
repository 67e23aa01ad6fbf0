// The MDT images of the simulated programmer (see sim/MdtChips.h).
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/MdtChips.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// Half a clock period of the in-system images.
constexpr uint64_t kHalfPeriodNs = 500;
constexpr int kDirectionLine = 63;

void ClearedAtLoad(Programmer& p) {
  p.setFpgaRegister(FpgaLines, 0);
}

// mdt2000.bit: lines named like the socket pins they drive, line 63 the
// direction of the data lines, ports 0 and 1 the two data-line sets.
class Mdt2000Image : public BaseImage {
 public:
  Mdt2000Image() : BaseImage("mdt2000.bit") {}

  void loaded(Programmer& p) override {
    ClearedAtLoad(p);
    active_ = nullptr;
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n == kDirectionLine) {
      DriveData(p);
    } else if (n >= 1 && n <= kMaxPins) {
      p.drivePin(n, (value & FpgaLineSetBit) ? 1 : 0);
    }
  }

  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port != 0 && port != 1) return;
    active_ = port == 0 ? &kMdt18Pins : &kMdt28Pins;
    value_ = value;
    DriveData(p);
  }

  uint8_t sample(Programmer& p, int group) override {
    const MdtParallelPins* set = group == OpSample1 ? &kMdt18Pins : group == OpSample2 ? &kMdt28Pins : nullptr;
    if (!set) return 0xFF;
    uint8_t v = 0;  // bit 7 has no line: it reads 0
    for (size_t k = 0; k < set->data.size(); ++k)
      if (p.readPin(set->data[k]) > 0) v |= uint8_t(1u << k);
    return v;
  }

 private:
  // The port written last drives its lines while line 63 is low; every
  // other data line is released.
  void DriveData(Programmer& p) {
    const bool drive = !p.line(kDirectionLine) && active_;
    for (const MdtParallelPins* set : {&kMdt18Pins, &kMdt28Pins}) {
      for (size_t k = 0; k < set->data.size(); ++k) {
        const int pin = set->data[k];
        int level = -1;
        if (drive) {
          for (size_t j = 0; j < active_->data.size(); ++j)
            if (active_->data[j] == pin) level = (value_ >> j) & 1;
        }
        if (p.drivenLevel(pin) != level) p.drivePin(pin, level);
      }
    }
  }

  const MdtParallelPins* active_ = nullptr;
  uint8_t value_ = 0;
};

// The in-system images: a 13-bit frame out on clock and data at each rising
// frame strobe (line 2) while line 3 is high; OpSample1 eight bits in.
class MdtIspImage : public BaseImage {
 public:
  explicit MdtIspImage(const MdtIspImagePins& pins) : BaseImage(pins.image), pins_(pins) {}

  void loaded(Programmer& p) override {
    ClearedAtLoad(p);
    strobe_ = false;
    p.drivePin(pins_.clock, 0);
    p.drivePin(pins_.data, 0);
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const bool set = (value & FpgaLineSetBit) != 0;
    if (n == 3 && !set) {
      p.drivePin(pins_.clock, 0);
      p.drivePin(pins_.data, 0);
    }
    if (n != 2) return;
    const bool rising = set && !strobe_;
    strobe_ = set;
    if (!rising || !p.line(3)) return;
    const unsigned frame = p.port(0) | unsigned(p.port(1) & 0x1F) << 8;
    for (int b = 4; b >= 0; --b) Bit(p, (frame >> b) & 1);
    if (p.line(5))
      for (int b = 5; b <= 12; ++b) Bit(p, (frame >> b) & 1);
  }

  uint8_t sample(Programmer& p, int group) override {
    if (group != OpSample1) return 0xFF;
    p.drivePin(pins_.data, -1);  // the chip drives it now
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i) {
      p.drivePin(pins_.clock, 1);
      p.clock().advanceNs(kHalfPeriodNs);
      if (p.readPin(pins_.data) > 0) v |= uint8_t(1u << i);
      p.drivePin(pins_.clock, 0);
      p.clock().advanceNs(kHalfPeriodNs);
    }
    return v;
  }

 private:
  void Bit(Programmer& p, unsigned bit) {
    p.drivePin(pins_.data, int(bit));
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(pins_.clock, 1);
    p.clock().advanceNs(kHalfPeriodNs);
    p.drivePin(pins_.clock, 0);
  }

  MdtIspImagePins pins_;
  bool strobe_ = false;
};

// The images register themselves.
[[maybe_unused]] const bool kMdtImagesRegistered = [] {
  RegisterImage("mdt2000.bit", [] { return std::make_unique<Mdt2000Image>(); });
  for (const MdtIspImagePins& pins : MdtIspImages()) {
    const MdtIspImagePins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<MdtIspImage>(copy); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
