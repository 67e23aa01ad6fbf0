#pragma once
// Every test's simulated programmer is held to the link's time-out: no
// transfer may carry more programmer time than the link waits for its reply
// (sim::Timing::transferLimitNs). A real programmer takes a packet only as
// it runs it, so such a write outlasts the host's time-out and what follows
// it (a power-down, the reply) is lost or comes late. The benches' and
// SimLink's transports check it as they go; a test that makes such a
// transfer on purpose clears Programmer::longTransfers() itself.
#include <gtest/gtest.h>

#include "sim/SimTransport.h"

namespace testsupport {

inline void ExpectNoLongTransfers(const sim::Programmer& p) {
  EXPECT_TRUE(p.longTransfers().empty()) << p.longTransfers().size() << " transfer(s) too long, the first "
                                         << p.longTransfers().front();
}

// The simulated transport of the test benches: fails the test on a transfer
// over the limit when it goes.
class CheckedSimTransport : public sim::SimTransport {
 public:
  using sim::SimTransport::SimTransport;
  ~CheckedSimTransport() override { ExpectNoLongTransfers(programmer()); }
};

}  // namespace testsupport
