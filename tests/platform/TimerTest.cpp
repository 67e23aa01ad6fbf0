// Timers that tests step without sleeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/ui/Timer.h"
#include "support/ScriptedDialogs.h"

namespace {
struct ManualTimers {
  ManualTimers() { platform::SetManualTimers(true); }
  ~ManualTimers() { platform::SetManualTimers(false); }
};
}  // namespace

TEST(Timer, TicksComeInTimeOrderOnlyWhileEnabled) {
  ManualTimers manual;
  std::string log;
  platform::Timer wait(nullptr, 500), clock(nullptr, 1000);
  wait.OnTimer = [&] { log += 'w'; };
  clock.OnTimer = [&] { log += 'c'; };
  platform::AdvanceTimers(2000);
  EXPECT_EQ(log, "");  // not enabled yet
  wait.SetEnabled(true);
  clock.SetEnabled(true);
  platform::AdvanceTimers(499);
  EXPECT_EQ(log, "");
  platform::AdvanceTimers(1501);
  EXPECT_EQ(log, "wwcwwc");
  wait.SetEnabled(false);
  platform::AdvanceTimers(1000);
  EXPECT_EQ(log, "wwcwwcc");
}

TEST(Timer, HandlerCanStopItselfAndFailuresAreShown) {
  ManualTimers manual;
  testsupport::ScriptedDialogs dialogs;
  platform::Timer t(nullptr, 100);
  int ticks = 0;
  t.OnTimer = [&] {
    if (++ticks == 3) t.SetEnabled(false);
  };
  t.SetEnabled(true);
  platform::AdvanceTimers(1000);
  EXPECT_EQ(ticks, 3);

  t.OnTimer = [] { throw std::runtime_error("tick failed"); };
  t.SetEnabled(true);
  platform::AdvanceTimers(100);
  EXPECT_TRUE(dialogs.saw("tick failed"));
}

// Enabling a timer that runs already (a window that enables its clock at
// every paint) leaves its countdown alone: the tick still comes on time.
TEST(Timer, EnablingARunningTimerKeepsItsCountdown) {
  ManualTimers manual;
  platform::Timer clock(nullptr, 1000);
  int ticks = 0;
  clock.OnTimer = [&] { ++ticks; };
  clock.SetEnabled(true);
  for (int i = 0; i < 10; ++i) {
    platform::AdvanceTimers(300);
    clock.SetEnabled(true);
  }
  EXPECT_EQ(ticks, 3);
  // Off and on again starts a new countdown.
  clock.SetEnabled(false);
  clock.SetEnabled(true);
  platform::AdvanceTimers(999);
  EXPECT_EQ(ticks, 3);
  platform::AdvanceTimers(1);
  EXPECT_EQ(ticks, 4);
}

// A tick due while the timer's handler still runs (its message box keeps
// the event loop going) is dropped, not handled inside the first.
TEST(Timer, ATickDoesNotComeWhileTheLastOneIsHandled) {
  ManualTimers manual;
  platform::Timer wait(nullptr, 500);
  int depth = 0, deepest = 0, ticks = 0;
  wait.OnTimer = [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    if (ticks == 1) platform::AdvanceTimers(2000);  // the box stays open two seconds
    --depth;
  };
  wait.SetEnabled(true);
  platform::AdvanceTimers(500);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(ticks, 1);
  platform::AdvanceTimers(500);
  EXPECT_EQ(ticks, 2);
}
