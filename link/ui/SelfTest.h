#pragma once
// The programmer self test (window SelfWin): with an empty socket every Vpp,
// Vcc and GND driver is switched onto each socket pin it reaches and the pin
// is read back through the pin-test image. Eight steps; the first failure
// ends the run with a numbered error (step and pin). Start-up runs it after
// the USB load-current test when the supply is strong enough.
//
// A refused error ends the self test, not the program: the user is told the
// number and the program goes on (start-up continues without the self test).
#include <QWidget>
#include <optional>

#include "link/Models.h"
#include "link/SelfTestPlan.h"

class QPlainTextEdit;
class QProgressBar;

class TSelfWin : public QWidget {
  Q_OBJECT
 public:
  explicit TSelfWin(QWidget* owner = nullptr);
  ~TSelfWin() override;

  QProgressBar* ProgressBar1 = nullptr;  // 0..10
  QPlainTextEdit* Memo1 = nullptr;       // status lines

  int ErrorCode = 0;  // step error, 0 = passed (lnk::SelfTestErrorCode)
  int SubCode = 0;    // socket pin concerned, 0 when none

  // Runs the test (start-up passes 1: ask whether to repeat after an error).
  // Nothing happens on models that cannot test themselves.
  void RunSelfTest(int askToContinue);

  // The eight steps, each reporting through ErrorCode and SubCode.
  void TestSocketEmpty();
  void TestHardwareSignature();
  void TestOverCurrentDetector();
  void TestVpp2Path();
  void TestGndDrivers();
  void TestPullUpDown();
  void TestVccDrivers();
  void TestVppDrivers();

 private:
  void Fail(int code, int sub);
  const lnk::SelfTestPins& Pins() const;
  lnk::SelfTestBoard board_ = lnk::SelfTestBoard::Yomi;
};

extern TSelfWin* SelfWin;
// Creates SelfWin at start-up (owner: the main window, which it goes with;
// SelfWin forgets it then).
void CreateSelfWin(QWidget* owner);

namespace lnk {
// The self-test board of a model; nothing for models without a self test.
std::optional<SelfTestBoard> SelfTestBoardOf(ProgrammerModel model);
}  // namespace lnk
