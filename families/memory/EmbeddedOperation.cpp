// The wait for a flash part's embedded operation before its supplies go.
#include "families/memory/EmbeddedOperation.h"

#include <algorithm>
#include <utility>

#include "proto/Commands.h"

namespace memory {

namespace {

constexpr int64_t kStepUs = 100000;  // one OpWait100ms

}  // namespace

void QueueLongWait(lnk::Link& link, int64_t us) {
  for (; us >= kStepUs; us -= kStepUs) link.QueueCmd1(OpWait100ms);
  for (; us >= 10000; us -= 10000) link.QueueCmd1(OpWait10ms);
  for (; us >= 1000; us -= 1000) link.QueueCmd1(OpWait1ms);
  for (; us > 0; us -= 10) link.QueueCmd1(OpWait10us);
}

void EmbeddedOperation::WaitForEnd(lnk::Link& link) {
  if (!Running()) return;
  int64_t left = maxUs_, queued = 0;
  try {
    while (busy_(link)) {
      left -= queued;  // the wait went with the look
      queued = std::min(left, kStepUs);
      if (queued <= 0) break;  // its maximum has passed
      QueueLongWait(link, queued);  // sent with the next look
    }
  } catch (const lnk::LinkError&) {
    // No answer: the part is given the rest of its maximum (the wait of a
    // look that failed never ran).
    link.DiscardQueue();
    QueueLongWait(link, left);
    link.FlushQueue();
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
