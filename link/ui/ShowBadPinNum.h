#pragma once
// The bad-pin dialog: the socket picture with the pins that did not answer
// in red, and three ways out: retry the scan, ignore the bad pins, or
// cancel the operation. It has no close button and stays above the other
// windows. One instance (`ShowBadPin`) lives as long as the main window.
#include <QDialog>
#include <span>

#include "link/SocketDrawing.h"
#include "platform/PaintList.h"

class QLabel;
class QPushButton;

class TShowBadPin : public QDialog {
  Q_OBJECT
 public:
  // What the user chose.
  enum { ResultCancel = 0, ResultIgnore = 2, ResultRetry = 3 };

  explicit TShowBadPin(QWidget* owner = nullptr);
  ~TShowBadPin() override;

  QLabel* Label1 = nullptr;        // "有如下引脚接触不良（红色）："
  QLabel* Image1 = nullptr;        // the socket picture, 121 x 233
  QPushButton* Button3 = nullptr;  // "再探测"
  QPushButton* Button1 = nullptr;  // "取消"
  QPushButton* Button2 = nullptr;  // "忽略"

  int Result = ResultCancel;
  int PinX = 0, PinY = 0;  // position of the pin drawn last
  int OriginX = lnk::BadPinOriginX, OriginY = lnk::BadPinOriginY;
  lnk::SocketLayout Layout;  // pin count and orientation of the socket drawn

  // Draws the socket with the pins of the list (ended by 0) in red.
  void DrawSocket(std::span<const int> badPins);
  // Computes the drawing position of a pin into PinX, PinY.
  void PinPosition(int pin);
  // The picture drawn last, as data.
  const platform::PaintList& Picture() const { return picture_; }

 public slots:
  void Button1Click();  // cancel
  void Button2Click();  // ignore
  void Button3Click();  // retry

 protected:
  void reject() override;  // Escape does not leave the dialog
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::PaintList picture_;
};

extern TShowBadPin* ShowBadPin;

// Creates the dialog at start-up (owner: the application's main window,
// which it goes with; ShowBadPin forgets it then and the next contact check
// makes it again).
void CreateShowBadPin(QWidget* owner);

namespace lnk {
// Draws the bad pins on the dialog for the given socket, runs it modally
// through the dialog seam and returns TShowBadPin::Result (cancel unless a
// button was pressed). Creates the dialog when start-up has not.
int AskAboutBadPins(const SocketLayout& layout, std::span<const int> badPins);
}  // namespace lnk
