// The I2C EEPROM image.
#include "sim/I2cImage.h"

#include <memory>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr uint64_t kQuarterBitNs = 250;  // 1 us a bit

}  // namespace

I2cImage::I2cImage() : BaseImage("i2c24c.bit") {
  define(SerI2cStart, 0);
  define(SerI2cAckClock, 0);
  define(SerShiftOut, 1);
  define(SerShiftIn, 0);
  define(SerSetupA, 1);
  define(SerSetupB, 1);
}

// SDA is open drain: its high is the pin let go of (the pull-up), so the
// chip's acknowledge and read bits pull it low against no driver.
void I2cImage::sda(Programmer& p, bool high) {
  p.drivePin(kSda, high ? -1 : 0);
  p.clock().advanceNs(kQuarterBitNs);
}

void I2cImage::scl(Programmer& p, bool high) {
  p.drivePin(kScl, high ? 1 : 0);
  p.clock().advanceNs(kQuarterBitNs);
}

void I2cImage::addressPinsLow(Programmer& p) {
  for (int pin : {17, 18, 19})
    if (p.drivenLevel(pin) != 0) p.drivePin(pin, 0);
}

void I2cImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const bool set = (value & FpgaLineSetBit) != 0;
  switch (value & 0x7F) {
    case 1: sda(p, set); break;
    case 2: scl(p, set); break;
    case 3:
      addressPinsLow(p);
      p.drivePin(kWp, set ? 1 : 0);
      break;
    default: break;
  }
}

int I2cImage::execute(Programmer& p, const Command& cmd) {
  // The bus time of the start, acknowledge and shift commands.
  const uint64_t from = p.clock().nowNs();
  struct Count {
    Programmer& p;
    uint64_t from;
    ~Count() { p.countShiftNs(p.clock().nowNs() - from); }
  } count{p, from};
  switch (cmd.code) {
    case SerI2cStart:
      addressPinsLow(p);
      if (p.drivenLevel(kScl) == 1) scl(p, false);
      sda(p, true);
      scl(p, true);
      sda(p, false);
      scl(p, false);
      break;
    case SerI2cAckClock:
      sda(p, true);
      scl(p, true);
      scl(p, false);
      break;
    case SerShiftOut:
      for (int i = 7; i >= 0; --i) {
        sda(p, (cmd.a >> i) & 1);
        scl(p, true);
        if (i > 0) {
          scl(p, false);
          continue;
        }
        // SDA let go of at the last bit's falling SCL edge, where the
        // receiver's acknowledge takes it (within its t_AA).
        p.drivePin(kScl, 0);
        p.drivePin(kSda, -1);
        p.clock().advanceNs(kQuarterBitNs);
      }
      break;
    case SerShiftIn: {
      sda(p, true);
      uint8_t b = 0;
      for (int i = 0; i < 8; ++i) {
        scl(p, true);
        b = uint8_t(b << 1 | (p.readPin(kSda) > 0 ? 1 : 0));
        scl(p, false);
      }
      p.appendReply(b);
      break;
    }
    case SerSetupA:
    case SerSetupB:
      if (cmd.a != 8) p.violation("I2C engine set-up with " + std::to_string(cmd.a) + " bits");
      break;
    default:
      break;
  }
  return 0;
}

namespace {

const ImageRegistration kI2c("i2c24c.bit", [] { return std::make_unique<I2cImage>(); });

}  // namespace

}  // namespace sim
