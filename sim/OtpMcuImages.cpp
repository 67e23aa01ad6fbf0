// The line-and-port images of the Holtek, CR80P and Sonix OTP windows (see
// sim/OtpMcuChips.h).
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/OtpMcuChips.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

class LinePortImage : public BaseImage {
 public:
  explicit LinePortImage(const LinePortImagePins& pins) : BaseImage(pins.image), pins_(pins) {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    written_ = {false, false};
    port_ = {0, 0};
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n < 1 || n >= int(pins_.line.size()) || pins_.line[size_t(n)] == 0) return;
    p.drivePin(pins_.line[size_t(n)], (value & FpgaLineSetBit) ? 1 : 0);
    if (n == pins_.directionLine) DrivePorts(p);
  }

  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port < 0 || port > 1) return;
    written_[size_t(port)] = true;
    port_[size_t(port)] = value;
    DrivePorts(p);
  }

  uint8_t sample(Programmer& p, int group) override {
    const int port = group == OpSample1 ? 0 : group == OpSample2 ? 1 : -1;
    if (port < 0) return 0xFF;
    uint8_t v = 0;
    for (int j = 0; j < pins_.portBits; ++j) {
      const int pin = pins_.port[size_t(port)][size_t(j)];
      if (pin != 0 && p.readPin(pin) > 0) v |= uint8_t(1u << j);
    }
    return v;
  }

 private:
  void DrivePorts(Programmer& p) {
    const bool drive = !p.line(pins_.directionLine);
    for (size_t k = 0; k < 2; ++k) {
      if (!written_[k]) continue;
      for (int j = 0; j < pins_.portBits; ++j) {
        const int pin = pins_.port[k][size_t(j)];
        if (pin != 0) p.drivePin(pin, drive ? (port_[k] >> j) & 1 : -1);
      }
    }
  }

  LinePortImagePins pins_;
  std::array<bool, 2> written_{};
  std::array<uint8_t, 2> port_{};
};

[[maybe_unused]] const bool kOtpMcuImagesRegistered = [] {
  for (const LinePortImagePins& pins : LinePortImages()) {
    const LinePortImagePins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<LinePortImage>(copy); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
