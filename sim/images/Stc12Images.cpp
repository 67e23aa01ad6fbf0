// The STC12C5xxx images of the simulated programmer: "stc12c5xdip20.bit",
// "stc12c5xdip28.bit" and "stc12c5xPlcc32.bit" (one a package, see
// sim/StcChip.h for where their lines meet the chip). Port 1 drives the
// eight data lines; OpSample2 releases them and samples them into the next
// reply byte (the chip drives them while it is read); FpgaLines 0..9 drive
// their socket pins (line 10 is the image's own: no pin).
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Programmer.h"
#include "sim/StcChip.h"

namespace sim {

namespace {

class Stc12Image : public BaseImage {
 public:
  explicit Stc12Image(const Stc12Pinout& pins) : BaseImage(pins.image), pins_(pins) {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    if (n <= 9) p.drivePin(socket(pins_.lines[size_t(n)]), (value & FpgaLineSetBit) ? 1 : 0);
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port != 1) return;
    for (int i = 0; i < 8; ++i) p.drivePin(socket(pins_.data[size_t(i)]), (value >> i) & 1);
  }
  uint8_t sample(Programmer& p, int group) override {
    if (group != 2) return 0xFF;
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i) {
      const int pin = socket(pins_.data[size_t(i)]);
      p.drivePin(pin, -1);
      if (p.readPin(pin) > 0) v = uint8_t(v | 1u << i);
    }
    return v;
  }

 private:
  // The package sits upright in its DIP seat: chip pin k on socket pin firstSocket + k - 1.
  int socket(int chipPin) const { return pins_.firstSocket + chipPin - 1; }

  Stc12Pinout pins_;
};

const ImageRegistration kDip20("stc12c5xdip20.bit", [] { return std::make_unique<Stc12Image>(kStc12Pinouts[0]); });
const ImageRegistration kDip28("stc12c5xdip28.bit", [] { return std::make_unique<Stc12Image>(kStc12Pinouts[1]); });
const ImageRegistration kPlcc32("stc12c5xPlcc32.bit", [] { return std::make_unique<Stc12Image>(kStc12Pinouts[2]); });

}  // namespace

}  // namespace sim
