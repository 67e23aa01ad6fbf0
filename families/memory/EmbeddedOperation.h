#pragma once
// The embedded operation of a flash part (a chip or block erase, a byte or
// word program) runs inside the part once its command is in, and the part
// must keep its supply until the operation ends: a part whose Vcc goes in
// the middle of an erase leaves the sectors it erased with undefined
// contents. The engines that start one note it here (Begin) and note when
// they saw it end (End); the part's power-down they name to the link is
// wrapped (AfterEmbeddedOperation), so that every end of the part's session
// that follows (the engine's own, an over-current's, a link failure's)
// first waits for an operation still running: read from the part where the
// link answers, else the part's maximum time as waits the programmer runs
// before the power-down's first supply switch. Plain C++.
#include <cstdint>
#include <functional>
#include <memory>

#include "link/Link.h"

namespace memory {

// One look at the part: its reads queued and one reply read (a LinkError
// where the link fails). True while the part still runs its operation.
using BusyRead = std::function<bool(lnk::Link&)>;

class EmbeddedOperation {
 public:
  explicit EmbeddedOperation(BusyRead busy) : busy_(std::move(busy)) {}

  // The command that starts an operation of at most `maxUs` is queued (an
  // operation begun while one runs keeps the longer of the two).
  void Begin(int64_t maxUs) {
    if (maxUs > maxUs_) maxUs_ = maxUs;
  }
  // The engine saw it end, or waited its maximum.
  void End() { maxUs_ = 0; }
  bool Running() const { return maxUs_ > 0; }

  // Until the operation begun has ended: the part read (at once, then in
  // 100 ms steps, up to its maximum), each step's wait sent with the look
  // after it, so that every transfer ends with a reply read and carries far
  // less programmer time than the link waits for that reply. A look that
  // gets no answer drops what its reply may still bring (the next look
  // reads its own) and the steps grow to 500 ms: the rest of the maximum
  // goes as waits, each behind a look. Nothing where none runs. A transfer
  // that cannot be written leaves it running (its LinkError goes on): the
  // next power-down waits again.
  void WaitForEnd(lnk::Link& link);

 private:
  BusyRead busy_;
  int64_t maxUs_ = 0;
};

// The part's power-down `down` (nullptr: the link's own order) after the
// wait for `operation` to end: what an engine names (Link::NamePowerDown)
// and runs at its own ends.
lnk::Link::PartPowerDown AfterEmbeddedOperation(std::shared_ptr<EmbeddedOperation> operation,
                                                lnk::Link::PartPowerDown down = nullptr);

// The waits of `us` microseconds queued in the longest steps the programmer
// has (100 ms, 10 ms, 1 ms, 10 us).
void QueueLongWait(lnk::Link& link, int64_t us);

}  // namespace memory
