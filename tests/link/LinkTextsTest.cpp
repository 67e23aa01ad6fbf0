// The USB access help shown after "不能打开设备!" and when USB access cannot
// start reaches the user in Chinese, every line but the commands to type
// (the link's refusals: PrimitivesTest).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "link/LinkTexts.h"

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

}  // namespace
