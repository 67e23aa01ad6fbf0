#pragma once
// What the programmer self test checks, as data: for each board the socket
// pins that its Vpp, Vcc and GND drivers reach (tested in this order), and
// the numbered step errors it reports. The steps themselves are TSelfWin's.
#include "proto/BoardTags.h"
#include <span>
#include <string>

namespace lnk {

// The boards that can test themselves. Drux and Pelt share one board.
enum class SelfTestBoard { Yomi, Zeph, DruxPelt, Sarn };

struct SelfTestPins {
  int pinCount = 40;
  std::span<const int> vpp;  // pins the Vpp driver reaches
  std::span<const int> vcc;  // pins the Vcc driver reaches
  std::span<const int> gnd;  // pins a GND driver reaches
  bool hasVpp2Path = true;   // second Vpp path to pin 40 (not on Sarn)
};

const SelfTestPins& SelfTestPinsFor(SelfTestBoard board);

// Step errors (SelfTestResult::code). 0 = passed.
enum SelfTestErrorCode : int {
  SelfTestPassed = 0,
  SelfTestOverCurrentDetector = 1,  // sub: 1 status did not drop, 0 did not come back
  SelfTestVccDriver = 2,            // a Vcc driver does not raise its pin
  SelfTestVppDriver = 3,            // a Vpp driver does not raise its pin
  SelfTestPinHighWithDriversOff = 4,
  SelfTestPullUpDown = 5,           // a pin does not follow the pull-up or pull-down
  SelfTestGndPullUp = 6,            // a GND-table pin does not read high with pull-up
  SelfTestGndDriver = 7,            // a GND driver does not pull low or does not release
  SelfTestSocketNotEmpty = 8,       // sub: the last pin that answered
  SelfTestVpp2Path = 10,            // second Vpp path does not reach pin 40
  SelfTestBoardSignature = 11,
};

using proto::BoardTagA;
using proto::BoardTagB;
using proto::BoardTagC;

// The number shown to the user: sub + 256 x code + (random mod 100) x 65537.
// The random part only makes each report look different; code and sub can
// be read back from the low 16 bits.
long long SelfTestErrorNumber(int code, int sub, unsigned random);

// What a step error means for the user, with the pin concerned ("插座不空:
// 第12脚有信号 ..."); "" for code 0.
std::string SelfTestErrorMeaning(int code, int sub);

// "自检出错!\n错误号： %d\n继续吗?", with the meaning of the error (when
// given) on its own line before the question.
std::string SelfTestErrorQuestion(long long number, const std::string& meaning = {});

}  // namespace lnk
