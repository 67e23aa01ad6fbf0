#pragma once
// The LS2051/LS4051 serial programming window (key "LS2051"): its profile
// over the serial programming engine, the control names bound, one-line
// handlers.
#include "families/common/ui/ProfiledWindow.h"

class QPushButton;

class TLs2051x : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TLs2051x(QWidget* owner = nullptr);
  ~TLs2051x() override;

  QPushButton* Read1 = nullptr;    // "读程序"
  QPushButton* Write = nullptr;    // "写程序"
  QPushButton* Verify = nullptr;   // "校 对"
  QPushButton* Erase = nullptr;    // "擦除"
  QPushButton* Blank = nullptr;    // "检查空片"
  QPushButton* Protect = nullptr;  // "加保护"
  QPushButton* Button1 = nullptr;  // "自 动"

 public slots:
  void Read1Click();
  void WriteClick();
  void VerifyClick();
  void EraseClick();
  void BlankClick();
  void ProtectClick();
  void Button1Click();
};

extern TLs2051x* Ls2051x;
