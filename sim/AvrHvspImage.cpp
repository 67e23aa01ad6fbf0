// The AVR high-voltage serial programming images.
#include "sim/AvrHvspImage.h"

#include <memory>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

void Drive(Programmer& p, int pin, int level) {
  if (p.drivenLevel(pin) != level) p.drivePin(pin, level);
}

}  // namespace

AvrHvspImage::AvrHvspImage(const char* fileName) : BaseImage(fileName) {}

void AvrHvspImage::loaded(Programmer& p) {
  p.setFpgaRegister(FpgaLines, 0);
  line5_ = false;
  for (int pin : {kSci, kSdi, kSii}) Drive(p, pin, 0);
  Drive(p, kSdo, -1);
}

void AvrHvspImage::writePort(Programmer&, int port, uint8_t value) {
  if (port == 0) sii_ = value;
  if (port == 1) sdi_ = value;
}

uint8_t AvrHvspImage::sample(Programmer& p, int group) {
  return group == OpSample2 ? sdo_ : BaseImage::sample(p, group);
}

void AvrHvspImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != FpgaLines) return;
  const int n = value & 0x7F;
  const bool set = (value & FpgaLineSetBit) != 0;
  if (n == 4) {
    Drive(p, kSci, set ? 1 : 0);
    if (!set)
      for (int pin : {kSdi, kSii, kSdo}) Drive(p, pin, 0);
  } else if (n == 5) {
    if (set && !line5_) frame(p);
    line5_ = set;
  }
}

void AvrHvspImage::frame(Programmer& p) {
  Drive(p, kSdo, -1);
  uint8_t in = 0;
  for (int i = 0; i < 11; ++i) {
    const bool data = i >= 1 && i <= 8;
    Drive(p, kSci, 0);
    Drive(p, kSdi, data ? (sdi_ >> (8 - i)) & 1 : 0);
    Drive(p, kSii, data ? (sii_ >> (8 - i)) & 1 : 0);
    p.clock().advanceNs(kHalfPeriodNs);
    if (data) in = uint8_t(in << 1 | (p.readPin(kSdo) > 0 ? 1 : 0));
    Drive(p, kSci, 1);
    p.clock().advanceNs(kHalfPeriodNs);
  }
  Drive(p, kSci, 0);
  Drive(p, kSdi, 0);
  Drive(p, kSii, 0);
  sdo_ = in;
}

namespace {

[[maybe_unused]] const bool kAvrHvspImageRegistered = [] {
  for (const char* name : {"Atiny12.bit", "Atiny15.bit"})
    RegisterImage(name, [name] { return std::make_unique<AvrHvspImage>(name); });
  return true;
}();

}  // namespace

}  // namespace sim
