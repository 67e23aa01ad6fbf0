// The base of the chips behind a TAP; see JtagChip.h.
#include "sim/JtagChip.h"

#include <algorithm>
#include <cstdio>

namespace sim {

JtagChip::JtagChip(std::string name, TapConfig tap) : ChipModel(std::move(name), Seat{}) {
  chain_ = std::make_shared<TapChain>();
  TapDevice& device = chain_->add(std::move(tap));
  device.setRegisterHook([this](uint32_t instruction) { return registerFor(instruction); });
  device.setObserver(this);
  // The chip sits on a board of its own, reached only through its TAP
  // (TCK, TMS, TDI, TDO on the programmer's JTAG lead): no socket pin.
  drivesNoPin("on its own board's TAP chain: no socket pin reaches it");
  neverRuns("on its own board's TAP chain: its design's pins are its board's, none reaches the socket");
}

JtagChip::~JtagChip() {
  // A bridge may still hold the chain: it must not call back into this model.
  tap().setObserver(nullptr);
  tap().setRegisterHook({});
}

bool JtagChip::jtagViolation(std::string text) { return log().add(now(), std::move(text)); }

int JtagChip::lastScanBits() const {
  const auto& updates = tap().updates();
  return updates.empty() ? 0 : updates.back().length;
}

bool JtagChip::scanLengthOk(const char* what, int bits) {
  const int shifted = lastScanBits();
  if (shifted == bits) return true;
  return !jtagViolation(std::string(what) + " scan of " + std::to_string(shifted) + " bits, the register has " +
                        std::to_string(bits));
}

std::string JtagChip::Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

void JtagChip::advance(Programmer& p) { chain_->nowNs = std::max(chain_->nowNs, p.clock().nowNs()); }

}  // namespace sim
