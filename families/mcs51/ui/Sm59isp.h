#pragma once
// The SM59R16A2 serial programming window (key "SM59ISP"): its profile over
// the serial programming engine, the control names bound, one-line handlers.
#include "families/common/ui/ProfiledWindow.h"

class QGroupBox;
class QPushButton;

class TSm58isp1 : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TSm58isp1(QWidget* owner = nullptr);
  ~TSm58isp1() override;

  QPushButton* Read1 = nullptr;    // "读程序"
  QPushButton* Write = nullptr;    // "写程序"
  QPushButton* Verify = nullptr;   // "校 对"
  QPushButton* Erase = nullptr;    // "擦除"
  QPushButton* Blank = nullptr;    // "检查空片"
  QPushButton* Protect = nullptr;  // "加保护"
  QPushButton* Button1 = nullptr;  // "自 动"
  QPushButton* Button2 = nullptr;  // "Read inf"
  QPushButton* Button3 = nullptr;  // "Wr inf"
  QGroupBox* GroupBox1 = nullptr;  // "保护方式"

 public slots:
  void ReadRom();
  void WriteClick();
  void VerifyClick();
  void EraseClick();
  void BlankClick();
  void ProtectClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
};

extern TSm58isp1* Sm58isp1;
