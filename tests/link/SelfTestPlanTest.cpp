// Self-test tables: every driver pin lies in the socket, in test order
// without repeats; the error number carries step and pin.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

#include "link/SelfTestPlan.h"

using lnk::SelfTestBoard;

TEST(SelfTestPlan, DriverTablesStayInsideTheSocket) {
  for (auto board : {SelfTestBoard::Yomi, SelfTestBoard::Zeph, SelfTestBoard::DruxPelt, SelfTestBoard::Sarn}) {
    const auto& t = lnk::SelfTestPinsFor(board);
    for (auto table : {t.vpp, t.vcc, t.gnd}) {
      ASSERT_FALSE(table.empty());
      std::set<int> seen;
      for (int pin : table) {
        EXPECT_GE(pin, 1);
        EXPECT_LE(pin, t.pinCount);
        EXPECT_TRUE(seen.insert(pin).second) << pin;
      }
    }
  }
  EXPECT_EQ(lnk::SelfTestPinsFor(SelfTestBoard::Sarn).vcc.size(), 48u);
  EXPECT_FALSE(lnk::SelfTestPinsFor(SelfTestBoard::Sarn).hasVpp2Path);
  // The Zeph's Vcc driver does not reach pin 16; the Yomi's does.
  const auto& zeph = lnk::SelfTestPinsFor(SelfTestBoard::Zeph).vcc;
  EXPECT_EQ(std::count(zeph.begin(), zeph.end(), 16), 0);
  EXPECT_EQ(lnk::SelfTestPinsFor(SelfTestBoard::Yomi).vcc.size(), zeph.size() + 1);
}

TEST(SelfTestPlan, ErrorNumberCarriesStepAndPin) {
  for (unsigned r : {0u, 7u, 99u, 100u, 12345u}) {
    const long long n = lnk::SelfTestErrorNumber(lnk::SelfTestGndPullUp, 14, r);
    EXPECT_EQ((n - 14 - 256 * 6) % 65537, 0);
    EXPECT_LT(n, 14 + 256 * 6 + 100LL * 65537);
  }
  EXPECT_EQ(lnk::SelfTestErrorQuestion(1550), "自检出错!\n错误号： 1550\n继续吗?");
  // Each step error has its own meaning, naming the pin where it has one.
  std::set<std::string> meanings;
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
    const std::string m = lnk::SelfTestErrorMeaning(code, 30);
    EXPECT_FALSE(m.empty()) << code;
    meanings.insert(m);
  }
  EXPECT_EQ(meanings.size(), 10u);
  EXPECT_EQ(lnk::SelfTestErrorMeaning(8, 30), "插座不空: 第30脚有信号。自检时请取下芯片, 保持空插座");
  EXPECT_EQ(lnk::SelfTestErrorQuestion(2078, lnk::SelfTestErrorMeaning(8, 30)),
            "自检出错!\n错误号： 2078\n插座不空: 第30脚有信号。自检时请取下芯片, 保持空插座\n继续吗?");
}
