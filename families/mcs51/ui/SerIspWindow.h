#pragma once
// What the SM59R16A2 and LS2051 serial programming windows share: the
// operation buttons and the Auto group of the serial programming profiles,
// with their handlers.
#include "families/common/ui/ProfiledWindow.h"

class QPushButton;

class TSerIspWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  TSerIspWindow(const family::WindowProfile& profile, QWidget* owner);

  QPushButton* Read1 = nullptr;    // "读程序"
  QPushButton* Write = nullptr;    // "写程序"
  QPushButton* Verify = nullptr;   // "校 对"
  QPushButton* Erase = nullptr;    // "擦除"
  QPushButton* Blank = nullptr;    // "检查空片"
  QPushButton* Protect = nullptr;  // "加保护"
  QPushButton* Button1 = nullptr;  // "自 动"

 public slots:
  void WriteClick();
  void VerifyClick();
  void EraseClick();
  void BlankClick();
  void ProtectClick();
  void Button1Click();
};
