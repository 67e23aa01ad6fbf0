// The logic-IC tester's image.
#include "sim/IcTestImage.h"

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

IcTestImage::IcTestImage() : BaseImage("ictest.bit") {}

void IcTestImage::writePort(Programmer& p, int port, uint8_t value) {
  if (port < 1 || port > 3) return;
  const int shift = (port - 1) * 8;
  latched_ = (latched_ & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

void IcTestImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg != kApplyRegister) return;
  if (value != kApplyValue) {
    p.violation("ictest.bit: register 15h applies the ports only with FFh");
    return;
  }
  ++applies_;
  for (int bit = 0; bit < kGroupBits; ++bit) {
    const int pin = SocketPinOfBit(bit);
    const int level = (latched_ >> bit) & 1;
    if (p.drivenLevel(pin) != level) p.drivePin(pin, level);
  }
}

uint8_t IcTestImage::sample(Programmer& p, int group) {
  if (group < OpSample2 || group > OpSample4) return 0xFF;
  const int first = (group - OpSample2) * 8;
  uint8_t v = 0;
  for (int i = 0; i < 8; ++i)
    if (p.readPin(SocketPinOfBit(first + i)) > 0) v |= uint8_t(1u << i);
  return v;
}

namespace {
const ImageRegistration kImage("ictest.bit", [] { return std::make_unique<IcTestImage>(); });
}  // namespace

}  // namespace sim
