#pragma once
// The simulated programmer's clock: virtual time in nanoseconds, advanced by
// the wait commands it executes and by a small cost per command and per
// transfer. Nothing in the simulator ever sleeps.
//
// The events of one command happen at one instant (an image puts a whole
// address on its pins at once); what must be looked at once the instant is
// over is owed to the clock, and settled before time moves on.
#include <cstdint>
#include <functional>
#include <utility>

namespace sim {

class VirtualClock {
 public:
  uint64_t nowNs() const { return now_; }
  double nowMs() const { return double(now_) / 1e6; }
  void advanceNs(uint64_t ns) {
    settle();
    now_ += ns;
  }
  void advanceUs(uint64_t us) { advanceNs(us * 1000); }
  void advanceMs(uint64_t ms) { advanceNs(ms * 1000000); }
  void reset() {
    settle();
    now_ = 0;
  }

  // What settles the instant (set once by the owner).
  void onSettle(std::function<void()> f) { settle_ = std::move(f); }
  // Something at this instant is still to be looked at.
  void owe() { owed_ = true; }
  void settle() {
    if (!owed_) return;
    owed_ = false;
    if (settle_) settle_();
  }

 private:
  uint64_t now_ = 0;
  bool owed_ = false;
  std::function<void()> settle_;
};

}  // namespace sim
