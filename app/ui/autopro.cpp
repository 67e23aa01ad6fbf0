// The mass-production wait window.
#include "app/ui/autopro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/ContactOptions.h"
#include "link/PinContact.h"
#include "link/Queue.h"
#include "platform/ui/Dialogs.h"

TAutoPro1* AutoPro1 = nullptr;

namespace {
constexpr int kClientWidth = 242;
constexpr int kClientHeight = 107;
constexpr int kHeightNoChip = 148;
constexpr int kHeightBadPins = 200;
}  // namespace

TAutoPro1::TAutoPro1(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kClientWidth, kClientHeight);
  Edit1 = new QLineEdit(this);
  Edit1->setReadOnly(true);
  Edit1->setGeometry(16, 16, 210, 24);
  Button1 = new QPushButton(QStringLiteral("终止"), this);
  Button1->setGeometry(84, 60, 75, 27);
  // Below the client area: seen only when the window grows for bad pins.
  Label2 = new QLabel(QStringLiteral("Pin status"), this);
  Label2->setGeometry(16, 112, 210, 72);
  Label2->setWordWrap(true);
  Label2->hide();
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Timer1 = new platform::Timer(this, 500);
  Timer1->OnTimer = [this] { Timer1Timer(); };
}

TAutoPro1::~TAutoPro1() {
  if (AutoPro1 == this) AutoPro1 = nullptr;
}

int TAutoPro1::Start(int gndPin, int a, int b, uint64_t pinMask) {
  Edit1->setText(QString());
  GndPin = gndPin;
  ArgA = a;
  ArgB = b;
  PinMaskLow = uint32_t(pinMask);
  PinMaskHigh = uint32_t(pinMask >> 32);
  Result = 0;
  State = 0;
  setFixedSize(kClientWidth, kClientHeight);
  Label2->hide();
  Timer1->SetEnabled(true);
  return 0;
}

// One wait of 100 ms on the programmer, then the contact check. A link
// failure ends the wait as stopped (it has been shown, ErrorFlag is 1).
int TAutoPro1::CheckOnce() {
  int contact = -1;
  const uint64_t mask = uint64_t(PinMaskLow) | (uint64_t(PinMaskHigh) << 32);
  bool ok = lnk::RunGuarded([&] {
    QueueCmd1(OpWait100ms);
    FlushQueue();
    contact = TVi3::CheckPinContact(GndPin, ArgA, ArgB, mask);
  });
  return ok ? contact : -1;
}

void TAutoPro1::Timer1Timer() {
  // A failed check shows its message: no tick may come while that box is
  // open (each would check again and stack another box). The timer runs on
  // only while the wait goes on.
  Timer1->SetEnabled(false);
  const auto finish = [this](int result) {
    Finish(result);
    return false;
  };
  const auto step = [&]() -> bool {
    if (State == 0) {
      Edit1->setText(QStringLiteral("OK,请取走写好的器件"));
      Edit1->repaint();
      const int contact = CheckOnce();
      if (contact < 0) return finish(0);
      if (contact == 0) State = 1;  // the chip is out (or moved)
    } else if (State == 1) {
      Edit1->setText(QStringLiteral("放置下一片..."));
      Edit1->repaint();
      const int contact = CheckOnce();
      if (contact < 0) return finish(0);
      if (contact != 0) {
        State = 2;
        return finish(1);
      }
      if (NoPinAnswered) {
        setFixedSize(kClientWidth, kHeightNoChip);  // empty socket: no pin text
        Label2->hide();  // the window's lower edge would cut it
      } else {
        setFixedSize(kClientWidth, kHeightBadPins);
        Label2->setText(QString::fromStdString("有" + std::to_string(BadPinCount) + "个引脚接触不良！"));
        Label2->show();
      }
    }
    return true;
  };
  if (step()) Timer1->SetEnabled(true);
}

void TAutoPro1::Finish(int result) {
  Timer1->SetEnabled(false);
  Result = result;
  done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void TAutoPro1::Button1Click() { Finish(0); }

void TAutoPro1::reject() {}

int TAutoPro1::RunWait(int gndPin, int a, int b, uint64_t pinMask) {
  if (!AutoPro1) return 0;
  AutoPro1->Start(gndPin, a, b, pinMask);
  platform::RunModal(*AutoPro1);
  AutoPro1->Timer1->SetEnabled(false);  // however the modal loop ended
  return AutoPro1->Result;
}

void CreateAutoPro1(QWidget* owner) {
  if (AutoPro1) return;
  AutoPro1 = new TAutoPro1(owner);
  lnk::SetMassProductionWait(&TAutoPro1::RunWait);
}
