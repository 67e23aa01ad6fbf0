#pragma once
// Every test's simulated programmer is held to the link's time-out: no
// transfer may carry more programmer time than the link waits for its reply
// (sim::Timing::transferLimitNs). A real programmer takes a packet only as
// it runs it, so such a write outlasts the host's time-out and what follows
// it (a power-down, the reply) is lost or comes late. The benches' and
// SimLink's transports check it as they go; a test that makes such a
// transfer on purpose clears Programmer::longTransfers() itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/Programmer.h"
#include "sim/SimTransport.h"

namespace testsupport {

inline void ExpectNoLongTransfers(const sim::Programmer& p) {
  EXPECT_TRUE(p.longTransfers().empty()) << p.longTransfers().size() << " transfer(s) too long, the first "
                                         << p.longTransfers().front();
}

// The longest transfer in programmer time any checked transport of this
// process carried, and the test it ran in (the test entry prints it).
struct LongestTransfer {
  uint64_t ns = 0;
  std::string test;
};
inline LongestTransfer& ProcessLongestTransfer() {
  static LongestTransfer longest;
  return longest;
}
inline void NoteLongestTransfer(const sim::Programmer& p) {
  LongestTransfer& longest = ProcessLongestTransfer();
  if (p.longestTransferEverNs() <= longest.ns) return;
  longest.ns = p.longestTransferEverNs();
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  longest.test = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("(between tests)");
}

// The simulated transport of the test benches: fails the test on a transfer
// over the limit when it goes.
class CheckedSimTransport : public sim::SimTransport {
 public:
  using sim::SimTransport::SimTransport;
  ~CheckedSimTransport() override {
    NoteLongestTransfer(programmer());
    ExpectNoLongTransfers(programmer());
  }
};

}  // namespace testsupport
