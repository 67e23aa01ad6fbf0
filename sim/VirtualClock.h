#pragma once
// The simulated programmer's clock: virtual time in nanoseconds, advanced by
// the wait commands it executes and by a small cost per command and per
// transfer. Nothing in the simulator ever sleeps.
#include <cstdint>

namespace sim {

class VirtualClock {
 public:
  uint64_t nowNs() const { return now_; }
  double nowMs() const { return double(now_) / 1e6; }
  void advanceNs(uint64_t ns) { now_ += ns; }
  void advanceUs(uint64_t us) { now_ += us * 1000; }
  void advanceMs(uint64_t ms) { now_ += ms * 1000000; }
  void reset() { now_ = 0; }

 private:
  uint64_t now_ = 0;
};

}  // namespace sim
