// The AVR SPI programming images.
#include "sim/AvrSpiImage.h"

#include <memory>

#include "proto/Commands.h"
#include "sim/Names.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr AvrSpiMap kMaps[] = {
    {"at90s2323.bit", 17, 23, 21, 22},
    {"ATdip20spi.bit", 18, 11, 9, 10},
    {"ATmeg161spi.bit", 9, 8, 6, 7},
};

void Drive(Programmer& p, int pin, int level) {
  if (pin > 0 && p.drivenLevel(pin) != level) p.drivePin(pin, level);
}

}  // namespace

const AvrSpiMap* FindAvrSpiMap(const std::string& fileName) {
  for (const AvrSpiMap& m : kMaps)
    if (SameName(fileName, m.fileName)) return &m;
  return nullptr;
}

AvrSpiImage::AvrSpiImage(const AvrSpiMap& map) : BaseImage(map.fileName), map_(map) {
  define(SerShiftOut, 1);
  define(SerShiftIn, 0);
  define(SerSetupA, 1);
  define(SerSetupB, 1);
}

void AvrSpiImage::loaded(Programmer& p) {
  p.setFpgaRegister(FpgaLines, 0);
  line2_ = line3_ = false;
  Drive(p, map_.sck, 0);
  Drive(p, map_.mosi, 0);
  driveReset(p);
}

void AvrSpiImage::driveReset(Programmer& p) { Drive(p, map_.reset, line2_ || line3_ ? 1 : 0); }

void AvrSpiImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const int n = value & 0x7F;
  const bool set = (value & FpgaLineSetBit) != 0;
  if (n == 2) line2_ = set;
  else if (n == 3) line3_ = set;
  else return;
  driveReset(p);
}

uint8_t AvrSpiImage::shift(Programmer& p, uint8_t out) {
  uint8_t in = 0;
  for (int bit = 7; bit >= 0; --bit) {
    Drive(p, map_.mosi, (out >> bit) & 1);
    p.clock().advanceNs(kHalfBitNs);
    in = uint8_t(in << 1 | (p.readPin(map_.miso) > 0 ? 1 : 0));
    Drive(p, map_.sck, 1);
    p.clock().advanceNs(kHalfBitNs);
    Drive(p, map_.sck, 0);
  }
  Drive(p, map_.mosi, 0);
  return in;
}

int AvrSpiImage::execute(Programmer& p, const Command& cmd) {
  if (cmd.code == SerShiftOut) shift(p, cmd.a);
  if (cmd.code == SerShiftIn) p.appendReply(shift(p, 0x00));
  return 0;
}

namespace {

[[maybe_unused]] const bool kAvrSpiImageRegistered = [] {
  for (const AvrSpiMap& m : kMaps) {
    const AvrSpiMap* map = &m;
    RegisterImage(m.fileName, [map] { return std::make_unique<AvrSpiImage>(*map); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
