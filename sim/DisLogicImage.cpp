// The truth-table scanner's image.
#include "sim/DisLogicImage.h"

#include <memory>
#include <vector>

#include "proto/Commands.h"
#include "sim/Programmer.h"

namespace sim {

DisLogicImage::DisLogicImage() : BaseImage("dislogic1.bit") { define(MemReadBlocks, 1); }

void DisLogicImage::loaded(Programmer& p) {
  next_ = 0;
  driven_ = false;
}

void DisLogicImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg < kStartRegister || reg > kStartRegister + 2) return;
  const int shift = (reg - kStartRegister) * 8;
  next_ = (next_ & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

void DisLogicImage::Apply(Programmer& p, uint32_t combination) {
  const uint32_t change = driven_ ? (combination ^ onPins_) : 0xFFFFFFu;
  for (int n = 1; n <= kInputs; ++n)
    if (change >> (n - 1) & 1) p.drivePin(n, int(combination >> (n - 1) & 1));
  onPins_ = combination;
  driven_ = true;
  ++applied_;
}

int DisLogicImage::execute(Programmer& p, const Command& cmd) {
  if (cmd.code != MemReadBlocks) return 0;
  std::vector<uint8_t> block(size_t(cmd.a) * 64);
  for (uint8_t& b : block) {
    Apply(p, next_);
    p.clock().advanceNs(kSettleNs);
    uint8_t v = 0;
    for (int k = 0; k < 8; ++k)
      if (p.readPin(kFirstOutputPin + k) > 0) v |= uint8_t(0x80u >> k);
    b = v;
    next_ = (next_ + 1) & 0xFFFFFFu;
  }
  p.sendRawBlock(block);
  return 0;
}

namespace {
const ImageRegistration kImage("dislogic1.bit", [] { return std::make_unique<DisLogicImage>(); });
}  // namespace

}  // namespace sim
