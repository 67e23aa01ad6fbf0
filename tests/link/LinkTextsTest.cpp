// The link's own texts reach the user in Chinese: the USB access help
// shown after "不能打开设备!" and when USB access cannot start (every line
// but the commands to type), and the refusals of a level, a pin and a port
// the programmer has not, each naming the value it refused.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "link/Link.h"
#include "link/LinkTexts.h"
#include "link/Queue.h"
#include "support/SimLink.h"

namespace {

// A line of text holds a character beyond ASCII (a Chinese one here).
bool HasChinese(const std::string& line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

TEST(LinkTexts, TheUsbHelpIsChineseButForTheCommandsToType) {
  for (const char* help : {lnk::kUdevHelpText, lnk::kDriverHelpText}) {
    std::istringstream lines(help);
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  sudo ", 0) == 0) {
        ++commands;
        continue;
      }
      EXPECT_TRUE(HasChinese(line)) << line;
    }
    EXPECT_EQ(commands, 2) << help;
  }
}

TEST(LinkTexts, ARefusedLevelPinOrPortIsToldInChineseWithItsValue) {
  testsupport::SimLink sim(sim::Model::Drux);
  lnk::Link& link = lnk::ProgramLink();
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"Vpp level", [&] { link.SetVppMillivolts(25600); }, "25600"},
      {"Vcc level", [&] { link.SetVccMillivolts(-100); }, "-100"},
      {"Vpp pin", [&] { link.SetVppPin(99); }, "99"},
      {"driven pin", [&] { link.SetPinReleased(77, 0); }, "77"},
      {"port", [&] { link.WritePort(6, 0); }, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> failure = link.Guarded(c.call);
    ASSERT_TRUE(failure.has_value()) << "not refused";
    EXPECT_TRUE(HasChinese(*failure)) << *failure;
    EXPECT_NE(failure->find(c.value), std::string::npos) << *failure;
    EXPECT_EQ(failure->find(" was not "), std::string::npos) << *failure;
  }
}

}  // namespace
