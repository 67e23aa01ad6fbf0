#pragma once
// The LPC900 in-circuit windows over the one LPC900 engine: the P89LPC93x
// window (key "P89LPC932"), the serial-image window (key "P89LPCSPI") and
// the LPC901 window (key "LPC901"), their control names bound, one-line
// handlers.
#include "families/common/ui/ProfiledWindow.h"

class QPushButton;

// The controls every LPC900 window has.
class TLpc900Window : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TLpc900Window(const family::WindowProfile& profile, QWidget* owner = nullptr);

  // The set-up, then where the chip goes: the drawn socket of its package,
  // or the serial-image window's picture.
  void SetupDevice() override;

  QPushButton* Read1 = nullptr;       // "读程序"
  QPushButton* Write = nullptr;       // "写程序"
  QPushButton* Blank = nullptr;       // "检查空片"
  QPushButton* Erase = nullptr;       // "擦 除"
  QPushButton* Verify = nullptr;      // "校对" ("Run code" in the LPC901 window)
  QPushButton* ID = nullptr;          // "读ID"
  QPushButton* Config = nullptr;      // "写配置"
  QPushButton* ReadConfig = nullptr;  // "读配置"
  QPushButton* Button3 = nullptr;     // "读CRC" (hidden)
  QPushButton* Button1 = nullptr;     // "自  动"

 public slots:
  void ReadRom();
  void WriteClick();
  void BlankClick();
  void EraseClick();
  void VerifyClick();
  void IDClick();
  void ConfigClick();
  void ReadConfigClick();
  void Button3Click();
  void Button1Click();
};

class TP89lpc932 : public TLpc900Window {
  Q_OBJECT
 public:
  explicit TP89lpc932(QWidget* owner = nullptr);
  ~TP89lpc932() override;
};

class TP89lpc9xxSPI : public TLpc900Window {
  Q_OBJECT
 public:
  explicit TP89lpc9xxSPI(QWidget* owner = nullptr);
  ~TP89lpc9xxSPI() override;

  QPushButton* Button2 = nullptr;  // "Put232"
  QPushButton* Button4 = nullptr;  // "Rate" (no handler)

 public slots:
  void Button2Click();
};

class TLpc90x : public TLpc900Window {
  Q_OBJECT
 public:
  explicit TLpc90x(QWidget* owner = nullptr);
  ~TLpc90x() override;
};

extern TP89lpc932* P89lpc932;
extern TP89lpc9xxSPI* P89lpc9xxSPI;
extern TLpc90x* Lpc90x;
