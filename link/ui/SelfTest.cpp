// The programmer self test.
#include "link/ui/SelfTest.h"

#include "platform/ui/ScreenFit.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QString>
#include <chrono>
#include <random>

#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "platform/ui/Dialogs.h"

TSelfWin* SelfWin = nullptr;

namespace lnk {

std::optional<SelfTestBoard> SelfTestBoardOf(ProgrammerModel model) {
  switch (model) {
    case ModelYomi: return SelfTestBoard::Yomi;
    case ModelZeph: return SelfTestBoard::Zeph;
    case ModelDrux:
    case ModelPelt: return SelfTestBoard::DruxPelt;
    case ModelSarn: return SelfTestBoard::Sarn;
    default: return std::nullopt;
  }
}

}  // namespace lnk

namespace {

void ScanModeOn() { WriteFpgaRegister(FpgaScanMode, 0xFF); }

}  // namespace

TSelfWin::TSelfWin(QWidget* owner) : QWidget(owner, Qt::Dialog) {
  setObjectName("SelfWin");
  setWindowTitle(QStringLiteral("SelfWin"));
  setFixedSize(343, 164);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 8, 327, 18);
  ProgressBar1->setRange(0, 10);
  ProgressBar1->setValue(0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(8, 32, 327, 124);
  Memo1->setReadOnly(true);
}

TSelfWin::~TSelfWin() {
  if (SelfWin == this) SelfWin = nullptr;
}

const lnk::SelfTestPins& TSelfWin::Pins() const { return lnk::SelfTestPinsFor(board_); }

void TSelfWin::Fail(int code, int sub) {
  ErrorCode = code;
  SubCode = sub;
  if (code != lnk::SelfTestBoardSignature) ErrorFlag = 1;
}

void TSelfWin::RunSelfTest(int askToContinue) {
  const auto board = lnk::SelfTestBoardOf(TVi3::Model);
  if (!board) return;
  board_ = *board;

  bool imageLoaded = false;
  for (;;) {
    const bool ran = lnk::RunGuarded([&] {
      if (!imageLoaded) {
        LoadFpgaImage("testpin.bit");
        WriteFpgaRegister(FpgaScanMode, 0xFF);
        imageLoaded = true;
      }
      ErrorFlag = 0;
      ErrorCode = 0;
      SubCode = 0;
      TVi3::SetGndPin(0);
      TVi3::SetVppMillivolts(0);
      Memo1->clear();
      ProgressBar1->setValue(0);
      show();
      platform::FitToScreen(this);
      Memo1->appendPlainText(QStringLiteral("正在自检...(请保持空插座)"));

      using Step = void (TSelfWin::*)();
      const Step steps[] = {&TSelfWin::TestSocketEmpty, &TSelfWin::TestHardwareSignature,
                            &TSelfWin::TestOverCurrentDetector, &TSelfWin::TestVpp2Path,
                            &TSelfWin::TestGndDrivers, &TSelfWin::TestPullUpDown,
                            &TSelfWin::TestVccDrivers, &TSelfWin::TestVppDrivers};
      int done = 0;
      for (Step step : steps) {
        if (ErrorCode == 0) (this->*step)();
        ProgressBar1->setValue(++done);
      }
      ProgressBar1->setValue(10);
      TVi3::SetPinPull(1);
    });
    if (!ran) return;  // the link failed: its message is shown, the test ends

    if (ErrorCode == 0) {
      Memo1->appendPlainText(QStringLiteral("自检OK"));
      return;
    }
    if (!askToContinue) return;
    std::mt19937 random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    const long long number = lnk::SelfTestErrorNumber(ErrorCode, SubCode, random());
    const std::string meaning = lnk::SelfTestErrorMeaning(ErrorCode, SubCode);
    Memo1->appendPlainText(QString::fromStdString(meaning));
    if (!platform::AskYesNo(QString::fromStdString(lnk::SelfTestErrorQuestion(number, meaning)))) return;
  }
}

void TSelfWin::TestSocketEmpty() {
  const bool sarn = board_ == lnk::SelfTestBoard::Sarn;
  ScanModeOn();
  TVi3::SetPinPull(0);
  FlushQueue();
  TVi3::SetGndPin(0);
  TVi3::SetVppMillivolts(5000);
  if (sarn) {
    TVi3::SetVccPin(20);
    TVi3::SetVccPin(31);
  } else {
    TVi3::SetVppPin(20);
    TVi3::SetVppPin(31);
  }
  TVi3::SetVccPin(16);
  for (int pin = 1; pin <= Pins().pinCount; ++pin) {
    if (pin == 16 || pin == 20 || pin == 31) continue;
    if (TVi3::ReadPin(pin) == 1) Fail(lnk::SelfTestSocketNotEmpty, pin);  // the last one is kept
  }
  TVi3::SetVppPin(0);
  TVi3::SetVccPin(0);
}

void TSelfWin::TestHardwareSignature() {
  WriteCtlRegister(CtlBoardCheck, 0);
  FlushQueue();
  ReadReply();
  bool wrong;
  if (board_ == lnk::SelfTestBoard::Sarn) {
    wrong = ReplyBuffer[1] != uint8_t(lnk::BoardTagC);
  } else {
    wrong = ReplyBuffer[0] != uint8_t(lnk::BoardTagA) ||
            (board_ == lnk::SelfTestBoard::DruxPelt && ReplyBuffer[1] != uint8_t(lnk::BoardTagB));
  }
  if (wrong) Fail(lnk::SelfTestBoardSignature, 0);
}

void TSelfWin::TestOverCurrentDetector() {
  WriteCtlRegister(CtlPowerEnable, 0);
  QueueCmd1(OpWait1ms);
  WriteCtlRegister(CtlStatus, 0);
  ReadReply();
  if (ReplyBuffer[1] != 0) {
    Fail(lnk::SelfTestOverCurrentDetector, 1);
    WriteCtlRegister(CtlPowerEnable, 1);  // leave the supply path on
    return;
  }
  if (board_ == lnk::SelfTestBoard::Sarn) {
    for (int i = 0; i < 50; ++i) QueueCmd1(OpWait10ms);
    WriteCtlRegister(CtlPowerEnable, 1);
    QueueCmd1(OpWait10ms);
    WriteCtlRegister(CtlStatus, 0);
    FlushQueue();
    ReadReply();
    if (ReplyBuffer[1] == 0) Fail(lnk::SelfTestOverCurrentDetector, 0);
  } else {
    WriteCtlRegister(CtlPowerEnable, 1);
    QueueCmd1(OpWait10ms);
  }
}

void TSelfWin::TestVpp2Path() {
  if (!Pins().hasVpp2Path) return;
  TVi3::SetVppMillivolts(10000);
  TVi3::SetPinPull(0);
  TVi3::SetVpp2Pin(40);
  if (TVi3::ReadPin(40) == 0) Fail(lnk::SelfTestVpp2Path, 0);
  TVi3::SetVpp2Pin(0);
}

void TSelfWin::TestGndDrivers() {
  ScanModeOn();
  TVi3::SetPinPull(1);
  FlushQueue();
  TVi3::SetGndPin(0);
  for (int pin : Pins().gnd) {
    if (TVi3::ReadPin(pin) != 1) {
      Fail(lnk::SelfTestGndPullUp, pin);
      return;
    }
  }
  int tested = 0;
  for (int pin : Pins().gnd) {
    if (++tested > Pins().pinCount) break;
    TVi3::SetGndPin(pin);
    const bool pulledLow = TVi3::ReadPin(pin) == 0;
    TVi3::SetGndPin(0);
    const bool released = pulledLow && TVi3::ReadPin(pin) == 1;
    if (!pulledLow || !released) {
      Fail(lnk::SelfTestGndDriver, pin);
      return;
    }
  }
}

void TSelfWin::TestPullUpDown() {
  TVi3::SetVccMillivolts(0);
  TVi3::SetGndPin(0);
  TVi3::SetVccPin(0);
  TVi3::SetVppPin(0);
  ScanModeOn();
  TVi3::SetPinPull(1);
  for (int pin = 1; pin <= Pins().pinCount; ++pin) {
    if (TVi3::ReadPin(pin) != 1) {
      Fail(lnk::SelfTestPullUpDown, pin);
      return;
    }
  }
  TVi3::SetPinPull(0);
  for (int pin = 1; pin <= Pins().pinCount; ++pin) {
    if (TVi3::ReadPin(pin) != 0) {
      Fail(lnk::SelfTestPullUpDown, pin);
      return;
    }
  }
}

void TSelfWin::TestVccDrivers() {
  TVi3::SetVccMillivolts(3300);
  ScanModeOn();
  TVi3::SetPinPull(0);
  FlushQueue();
  for (int pin : Pins().vcc) {
    TVi3::SetVccPin(pin);
    TVi3::SetPinPull(0);
    QueueCmd1(OpWait1ms);
    FlushQueue();
    const bool raised = TVi3::ReadPin(pin) == 1;
    TVi3::SetVccPin(0);
    if (!raised) {
      Fail(lnk::SelfTestVccDriver, pin);
      return;
    }
  }
}

void TSelfWin::TestVppDrivers() {
  ScanModeOn();
  TVi3::SetPinPull(0);
  FlushQueue();
  for (int pin : Pins().vpp) {
    TVi3::SetVppPin(pin);
    TVi3::SetPinPull(0);
    QueueCmd1(OpWait1ms);
    FlushQueue();
    const bool raised = TVi3::ReadPin(pin) == 1;
    TVi3::SetVppPin(0);
    if (!raised) {
      Fail(lnk::SelfTestVppDriver, pin);
      return;
    }
  }
  TVi3::SetVppPin(0);
  ScanModeOn();
  WriteCtlRegister(CtlPullUp, 0);
  const int count = Pins().pinCount;
  for (int pin = 1; pin <= count; ++pin) QueueCmd2(OpPinRead, uint8_t(pin));
  ReadReply();
  for (int pin = 1; pin <= count; ++pin) {
    if (ReplyBuffer[pin - 1] != 0) {
      Fail(lnk::SelfTestPinHighWithDriversOff, pin);
      return;
    }
  }
}

void CreateSelfWin(QWidget* owner) {
  if (!SelfWin) SelfWin = new TSelfWin(owner);
}
