#pragma once
// The P89C51RX2 boot-loader window (key "SPI_P51"): its profile over the
// boot-loader engine, the control names bound, one-line handlers.
#include "families/common/ui/ProfiledWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TSPI51phi1 : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TSPI51phi1(QWidget* owner = nullptr);
  ~TSPI51phi1() override;

  QPushButton* ID = nullptr;       // "厂家代码"
  QPushButton* Read1 = nullptr;    // "读程序"
  QPushButton* Write = nullptr;    // "写程序"
  QPushButton* Blank = nullptr;    // "检查空片"
  QPushButton* Erase = nullptr;    // "擦 除"
  QPushButton* Verify = nullptr;   // "校对"
  QPushButton* Config = nullptr;   // "写配置"
  QPushButton* Secrity = nullptr;  // "加 密"
  QPushButton* Button1 = nullptr;  // "自  动"
  QPushButton* Button2 = nullptr;  // "读配置 "
  QLineEdit* Edit1 = nullptr;      // the status byte
  QLineEdit* Edit2 = nullptr;      // the boot vector
  QCheckBox* CheckBox4 = nullptr;  // "12/6 Clk"

 public slots:
  void IDClick();
  void ReadRom();
  void WriteClick();
  void BlankClick();
  void EraseClick();
  void VerifyClick();
  void ConfigClick();
  void SecrityClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
};

extern TSPI51phi1* SPI51phi1;
