// The serial memory images of the simulated programmer.
#include "sim/SerialImages.h"

#include <memory>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// Half a bit time of the shift engines; the chips' own limits are far below.
constexpr uint64_t kHalfBitNs = 125;

}  // namespace

ByteEngineImage::ByteEngineImage(std::string name, ByteEnginePins pins) : BaseImage(std::move(name)), pins_(pins) {
  define(SerShiftOut, 1);
  define(SerShiftIn, 0);
  define(SerSetupA, 1);
  define(SerSetupB, 1);
}

void ByteEngineImage::loaded(Programmer&) {
  setupA_ = 0;
  setupB_ = 0;
}

void ByteEngineImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const int line = value & 0x7F;
  const bool set = (value & FpgaLineSetBit) != 0;
  switch (line) {
    case 4:
      p.drivePin(pins_.cs, pins_.csActiveHigh ? (set ? 0 : 1) : (set ? 1 : 0));
      if (pins_.sck) p.drivePin(pins_.sck, 0);
      break;
    case 2:
      if (pins_.wp) p.drivePin(pins_.wp, set ? 0 : 1);
      if (pins_.hold) p.drivePin(pins_.hold, 1);
      break;
    case 3:
      if (pins_.control) p.drivePin(pins_.control, set ? 1 : 0);
      break;
    default:
      break;
  }
}

void ByteEngineImage::clockOut(Programmer& p, uint8_t byte) {
  for (int i = 7; i >= 0; --i) {
    p.drivePin(pins_.mosi, (byte >> i) & 1);
    p.clock().advanceNs(kHalfBitNs);
    p.drivePin(pins_.sck, 1);
    p.clock().advanceNs(kHalfBitNs);
    p.drivePin(pins_.sck, 0);
  }
}

uint8_t ByteEngineImage::clockIn(Programmer& p) {
  uint8_t byte = 0;
  for (int i = 0; i < 8; ++i) {
    p.drivePin(pins_.sck, 1);
    p.clock().advanceNs(kHalfBitNs);
    byte = uint8_t(byte << 1 | (p.readPin(pins_.miso) > 0 ? 1 : 0));
    p.drivePin(pins_.sck, 0);
    p.clock().advanceNs(kHalfBitNs);
  }
  return byte;
}

int ByteEngineImage::execute(Programmer& p, const Command& cmd) {
  switch (cmd.code) {
    case SerSetupA:
    case SerSetupB:
      if (cmd.a != 8) p.violation("serial engine set-up with " + std::to_string(cmd.a) + " bits; it shifts bytes");
      (cmd.code == SerSetupA ? setupA_ : setupB_) = cmd.a;
      break;
    case SerShiftOut:
      clockOut(p, cmd.a);
      p.countShiftNs(16 * kHalfBitNs);
      break;
    case SerShiftIn:
      p.appendReply(clockIn(p));
      p.countShiftNs(16 * kHalfBitNs);
      break;
    default:
      break;
  }
  return 0;
}

X5045Image::X5045Image(std::string name, int cs, int so, int wp, int si, int sck)
    : BaseImage(std::move(name)), cs_(cs), so_(so), wp_(wp), si_(si), sck_(sck) {}

void X5045Image::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const bool set = (value & FpgaLineSetBit) != 0;
  switch (value & 0x7F) {
    case 1: p.drivePin(sck_, set ? 1 : 0); break;
    case 2: p.drivePin(si_, set ? 1 : 0); break;
    case 3:
      p.drivePin(wp_, 1);
      p.drivePin(cs_, set ? 1 : 0);
      break;
    default: break;
  }
}

uint8_t X5045Image::sample(Programmer& p, int group) {
  if (group != 1) return 0xFF;
  return p.readPin(so_) > 0 ? 1 : 0;
}

MicrowireImage::MicrowireImage() : BaseImage("p93cxxx.bit") {}

uint8_t MicrowireImage::sample(Programmer& p, int group) {
  if (group != 1) return 0xFF;
  return p.readPin(kDoPin) > 0 ? 1 : 0;
}

namespace {

const ImageRegistration kAt25("at25spi.bit", [] {
  return std::make_unique<ByteEngineImage>(
      "at25spi.bit", ByteEnginePins{.cs = 17, .sck = 22, .mosi = 21, .miso = 18, .wp = 19, .hold = 23, .control = 0,
                                    .csActiveHigh = false});
});
const ImageRegistration kAkStd("ak6420std.bit", [] {
  return std::make_unique<ByteEngineImage>(
      "ak6420std.bit", ByteEnginePins{.cs = 17, .sck = 18, .mosi = 19, .miso = 20, .wp = 0, .hold = 0, .control = 22,
                                      .csActiveHigh = true});
});
const ImageRegistration kAkAf("ak6420af.bit", [] {
  return std::make_unique<ByteEngineImage>(
      "ak6420af.bit", ByteEnginePins{.cs = 28, .sck = 29, .mosi = 12, .miso = 13, .wp = 0, .hold = 0, .control = 15,
                                     .csActiveHigh = true});
});
const ImageRegistration kX5045Dip8("x5045dip08.bit",
                                   [] { return std::make_unique<X5045Image>("x5045dip08.bit", 17, 18, 19, 21, 22); });
const ImageRegistration kX5045Dip14("x5045dip14.bit",
                                    [] { return std::make_unique<X5045Image>("x5045dip14.bit", 14, 15, 19, 21, 22); });
const ImageRegistration kP93("p93cxxx.bit", [] { return std::make_unique<MicrowireImage>(); });

}  // namespace

}  // namespace sim
