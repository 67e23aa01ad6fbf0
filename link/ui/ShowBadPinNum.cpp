// The bad-pin dialog.
#include "link/ui/ShowBadPinNum.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "platform/ui/Dialogs.h"

TShowBadPin* ShowBadPin = nullptr;

TShowBadPin::TShowBadPin(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName("ShowBadPin");
  setWindowTitle(QStringLiteral("ShowBadPin"));
  setFixedSize(217, 272);
  // The dialog's background is the system highlight colour.
  const QPalette app = QApplication::palette();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, app.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::WindowText, app.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
  setAutoFillBackground(true);

  Label1 = new QLabel(QStringLiteral("有如下引脚接触不良（红色）："), this);
  Label1->setGeometry(8, 6, 205, 16);
  Image1 = new QLabel(this);
  Image1->setGeometry(8, 30, lnk::BadPinPictureWidth, lnk::BadPinPictureHeight);
  Button3 = new QPushButton(QStringLiteral("再探测"), this);
  Button3->setGeometry(138, 60, 72, 26);
  Button2 = new QPushButton(QStringLiteral("忽略"), this);
  Button2->setGeometry(138, 110, 72, 26);
  Button1 = new QPushButton(QStringLiteral("取消"), this);
  Button1->setGeometry(138, 160, 72, 26);
  Button3->setAutoDefault(false);
  Button2->setAutoDefault(false);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TShowBadPin::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TShowBadPin::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TShowBadPin::Button3Click);
  DrawSocket({});
}

void TShowBadPin::PinPosition(int pin) {
  const lnk::PinPoint p = lnk::BadPinPosition(pin, Layout);
  PinX = p.x;
  PinY = p.y;
}

void TShowBadPin::DrawSocket(std::span<const int> badPins) {
  picture_ = lnk::DrawBadPinSocket(Layout, badPins);
  Image1->setPixmap(QPixmap::fromImage(platform::RenderImage(picture_)));
}

void TShowBadPin::Button1Click() {
  Result = ResultCancel;
  done(QDialog::Accepted);
}

void TShowBadPin::Button2Click() {
  Result = ResultIgnore;
  done(QDialog::Accepted);
}

void TShowBadPin::Button3Click() {
  Result = ResultRetry;
  done(QDialog::Accepted);
}

TShowBadPin::~TShowBadPin() {
  if (ShowBadPin == this) ShowBadPin = nullptr;
}

void TShowBadPin::reject() {}

void TShowBadPin::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
}

void CreateShowBadPin(QWidget* owner) {
  if (!ShowBadPin) ShowBadPin = new TShowBadPin(owner);
}

namespace lnk {

int AskAboutBadPins(const SocketLayout& layout, std::span<const int> badPins) {
  if (!ShowBadPin) CreateShowBadPin(nullptr);
  ShowBadPin->Layout = layout;
  ShowBadPin->Result = TShowBadPin::ResultCancel;
  ShowBadPin->DrawSocket(badPins);
  platform::RunModal(*ShowBadPin);
  return ShowBadPin->Result;
}

}  // namespace lnk
