// Self-test pin tables and error numbers.
#include "link/SelfTestPlan.h"

#include <array>
#include <cstdio>

namespace lnk {
namespace {

constexpr std::array<int, 17> kYomiVpp{1, 5, 7, 9, 10, 11, 12, 14, 15, 20, 26, 28, 29, 30, 31, 34, 35};
constexpr std::array<int, 14> kYomiVcc{8, 13, 16, 17, 24, 25, 26, 27, 28, 30, 32, 34, 36, 40};
constexpr std::array<int, 13> kZephVcc{8, 13, 17, 24, 25, 26, 27, 28, 30, 32, 34, 36, 40};
constexpr std::array<int, 7> kYomiGnd{10, 14, 16, 20, 24, 25, 31};

constexpr std::array<int, 31> kDruxVpp{1,  2,  3,  5,  7,  8,  9,  10, 11, 12, 14, 15, 20, 22, 26, 27,
                                       28, 29, 30, 31, 33, 34, 35, 37, 39, 40, 42, 44, 45, 46, 47};
constexpr std::array<int, 18> kDruxVcc{8, 11, 13, 17, 21, 24, 25, 26, 27, 28, 30, 32, 34, 36, 38, 40, 42, 44};
constexpr std::array<int, 16> kDruxGnd{1, 10, 11, 12, 13, 14, 15, 16, 20, 22, 23, 24, 25, 29, 30, 31};

constexpr std::array<int, 48> AllPins() {
  std::array<int, 48> pins{};
  for (int i = 0; i < 48; ++i) pins[i] = i + 1;
  return pins;
}
constexpr std::array<int, 48> kAll48 = AllPins();

const SelfTestPins kYomi{40, kYomiVpp, kYomiVcc, kYomiGnd, true};
const SelfTestPins kZeph{40, kYomiVpp, kZephVcc, kYomiGnd, true};
const SelfTestPins kDruxPelt{48, kDruxVpp, kDruxVcc, kDruxGnd, true};
const SelfTestPins kSarn{48, kAll48, kAll48, kAll48, false};

}  // namespace

const SelfTestPins& SelfTestPinsFor(SelfTestBoard board) {
  switch (board) {
    case SelfTestBoard::Yomi: return kYomi;
    case SelfTestBoard::Zeph: return kZeph;
    case SelfTestBoard::DruxPelt: return kDruxPelt;
    case SelfTestBoard::Sarn: return kSarn;
  }
  return kYomi;
}

long long SelfTestErrorNumber(int code, int sub, unsigned random) {
  return static_cast<long long>(sub) + 256LL * code + static_cast<long long>(random % 100) * 65537LL;
}

std::string SelfTestErrorMeaning(int code, int sub) {
  const std::string pin = "第" + std::to_string(sub) + "脚";
  switch (code) {
    case SelfTestPassed: return {};
    case SelfTestSocketNotEmpty:
      return "插座不空: " + pin + "有信号。自检时请取下芯片, 保持空插座";
    case SelfTestBoardSignature: return "编程器的电路板标志不对";
    case SelfTestOverCurrentDetector:
      return sub == 1 ? "过流检测电路没有反应 (状态没有下降)" : "过流检测电路没有恢复";
    case SelfTestVpp2Path: return "第二路Vpp到不了第40脚";
    case SelfTestGndPullUp: return pin + "(GND脚) 在上拉时不是高电平";
    case SelfTestGndDriver: return pin + "的GND驱动不能拉低或不能释放";
    case SelfTestPullUpDown: return pin + "不跟随上拉或下拉";
    case SelfTestVccDriver: return pin + "的Vcc驱动不能升高电平";
    case SelfTestVppDriver: return pin + "的Vpp驱动不能升高电平";
    case SelfTestPinHighWithDriversOff: return pin + "在所有驱动关闭并下拉时仍是高电平";
    default: return "错误代码 " + std::to_string(code);
  }
}

std::string SelfTestErrorQuestion(long long number, const std::string& meaning) {
  char text[64];
  std::snprintf(text, sizeof text, "自检出错!\n错误号： %lld\n", number);
  return text + (meaning.empty() ? std::string() : meaning + "\n") + "继续吗?";
}

}  // namespace lnk
