// Failures in handlers are shown and stay out of the event loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Guard.h"
#include "support/ScriptedDialogs.h"

TEST(Guard, ShowsTheMessageOfAFailedHandler) {
  testsupport::ScriptedDialogs dialogs;
  int ran = 0;
  EXPECT_TRUE(platform::RunHandler([&] { ++ran; }));
  EXPECT_FALSE(platform::RunHandler([] { throw std::runtime_error("Read USB bad!"); }));
  auto slot = platform::Guarded([] { throw std::runtime_error("连接错误!"); });
  slot();  // does not throw
  EXPECT_FALSE(platform::RunHandler([] { throw 7; }));  // no message of its own
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Read USB bad!", "连接错误!", "未知错误!"}));
}
