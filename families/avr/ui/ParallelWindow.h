#pragma once
// What the parallel AVR windows share over their profiles: the controls and
// handlers under the names they have (a control a window lacks is null),
// and what a set-up and an operation show beyond the options — the model
// name, the EEPROM offset, the placement pictures and socket drawing, the
// ID bytes read and the buffer view after an EEPROM read.
#include "families/avr/AvrRows.h"
#include "families/common/ui/ProfiledWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TRadioGroup;

// Buffer index of the EEPROM's byte 0 for the AVR window set up last.
extern int EepromOffset;

class TAvrParallelWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  TAvrParallelWindow(const family::WindowProfile& profile, QWidget* owner);

  QPushButton* Read1 = nullptr;     // "读程序"
  QPushButton* Erase = nullptr;     // "擦 除"
  QPushButton* Blank = nullptr;     // "检查空片"
  QPushButton* Write = nullptr;     // "写程序"
  QPushButton* Verify = nullptr;    // "校 对"
  QPushButton* Secrity = nullptr;   // "加 密"
  QPushButton* RdData = nullptr;    // "读数据"
  QPushButton* WrData = nullptr;    // "写数据"
  QPushButton* ReadFuse = nullptr;
  QPushButton* WtFuse = nullptr;    // "写Fuse"
  QPushButton* Button2 = nullptr;   // "读厂家ID"
  QPushButton* CancelBtn = nullptr; // "退 出"
  QGroupBox* GroupBox2 = nullptr;   // "组合操作"
  QPushButton* Button1 = nullptr;   // "自 动"
  QCheckBox* CheckBoxErase = nullptr;
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxrWrData = nullptr;
  QCheckBox* CheckBoxFuse = nullptr;
  QCheckBox* CheckBoxConfig = nullptr;
  QGroupBox* GroupBox1 = nullptr;   // the fuse boxes
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QProgressBar* RdBar = nullptr;
  QLineEdit* Edit6 = nullptr;       // "地址"
  QLineEdit* Msg = nullptr;         // "提示信息"
  QLineEdit* Edit7 = nullptr;       // "型号"
  QLabel* Note = nullptr;           // the buffer label
  TRadioGroup* RadioGroup1 = nullptr;  // "加密方式" (the one-byte windows)
  QComboBox* Speed = nullptr;          // "快速写", "慢速写" (the image windows)
  // The RC calibration byte (the ATmega and ATtiny windows).
  QPushButton* RdCalibrate = nullptr;      // "读RC校准"
  QCheckBox* CheckBoxCalibrate = nullptr;  // Auto step "读RC校准"
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;              // the calibration byte's address (hex)

  void ReadRom();
  void EraseClick();
  void BlankClick();
  void WriteClick();
  void VerifyClick();
  void SecrityClick();
  void RdDataClick();
  void WrDataClick();
  void ReadFuseClick();
  void WtFuseClick();
  void Button2Click();  // "读厂家ID"
  void Button1Click();  // Auto
  void RdCalibrateClick();

  void SetupDevice() override;
  // The row captured at the last set-up, with its package.
  const avr::AvrSetup& Captured() const { return RowAs<avr::AvrSetup>(); }
  const avr::AvrRow& Row() const { return Captured().row; }

 protected:
  void AfterJob(const family::Options& options) override;
  // Every operation learns whether the Auto step "写Fuse" is ticked (the
  // ATmega erase asks).
  bool BeforeRun(family::OpId op) override;
  // After the set-up of a row other than a parallel one (the serial windows).
  virtual void ShowSerialSetup() {}
};
