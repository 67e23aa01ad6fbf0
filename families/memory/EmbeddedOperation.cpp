// The wait for a flash part's embedded operation before its supplies go.
#include "families/memory/EmbeddedOperation.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "proto/Commands.h"

namespace memory {

namespace {

constexpr int64_t kStepUs = 100000;  // one OpWait100ms
// The step once a look went unanswered: half the link's time-out for a
// reply, so that a step and its look always answer within it.
constexpr int64_t kUnansweredStepUs = 500000;

}  // namespace

void QueueLongWait(lnk::Link& link, int64_t us) {
  for (; us >= kStepUs; us -= kStepUs) link.QueueCmd1(OpWait100ms);
  for (; us >= 10000; us -= 10000) link.QueueCmd1(OpWait10ms);
  for (; us >= 1000; us -= 1000) link.QueueCmd1(OpWait1ms);
  for (; us > 0; us -= 10) link.QueueCmd1(OpWait10us);
}

void EmbeddedOperation::WaitForEnd(lnk::Link& link) {
  if (!Running()) return;
  int64_t left = maxUs_, queued = 0, step = kStepUs;
  for (;;) {
    try {
      const bool busy = busy_(link);
      left -= queued;  // the wait went with the look
      if (!busy) break;
    } catch (const lnk::LinkError& e) {
      link.DiscardQueue();
      // Not written: neither the wait nor the look reached the programmer.
      if (std::string_view(e.what()) == lnk::kWriteFailedText) throw;
      // Written, not answered: the wait ran before the look's reply was
      // due. A reply that comes late is dropped, so that the next look (and
      // the next job) reads its own.
      left -= queued;
      link.DrainInput();
      step = kUnansweredStepUs;
    }
    queued = std::min(left, step);
    if (queued <= 0) break;  // its maximum has passed
    QueueLongWait(link, queued);  // sent with the next look
  }
  End();
}

lnk::Link::PartPowerDown AfterEmbeddedOperation(std::shared_ptr<EmbeddedOperation> operation,
                                                lnk::Link::PartPowerDown down) {
  return [operation = std::move(operation), down = std::move(down)](lnk::Link& link) {
    operation->WaitForEnd(link);
    if (down) {
      down(link);
    } else {
      link.PowerDown();
    }
  };
}

}  // namespace memory
