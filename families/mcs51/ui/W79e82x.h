#pragma once
// The W79E82x in-circuit programming window (key "W79E82X"): its profile
// over the W79E82x engine, the Parts' control names bound, one-line handlers.
#include "families/common/ui/ProfiledWindow.h"

class QCheckBox;
class QPushButton;

class TW79e82x1 : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TW79e82x1(QWidget* owner = nullptr);
  ~TW79e82x1() override;

  // The set-up, then the drawn socket with the row's package in place.
  void SetupDevice() override;

  QPushButton* Read1 = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Blank = nullptr;
  QPushButton* Erase = nullptr;
  QPushButton* Verify = nullptr;
  QPushButton* Config = nullptr;      // "写配置"
  QPushButton* ReadConfig = nullptr;  // "读配置"
  QPushButton* Button1 = nullptr;     // "自  动"
  QCheckBox* EnEE = nullptr;          // "允许写数据"

 public slots:
  void ReadRom();
  void WriteClick();
  void BlankClick();
  void EraseClick();
  void VerifyClick();
  void ConfigClick();
  void ReadConfigClick();
  void Button1Click();
};

extern TW79e82x1* W79e82x1;
