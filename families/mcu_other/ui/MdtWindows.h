#pragma once
// The MDT windows, each a profile over its protocol's engine
// (families/mcu_other/MdtProfiles.h):
//   TMdt20xx     "MDT2000"     MDT2005/2010/2015/2020/2030 in parallel
//   TMdt2051x    "MDT2051"     MDT2051 in parallel
//   TMdtIspx     "MDT10P7X"    seven MDT10P parts in-system
//   TMdtIsp8pin1 "MDT10P8PIN"  the 8-pin MDT10P53 in-system
// What the windows add to the profile: the data-file rule with the MICON
// conversion (offered at set-up, run before each write: a data file that
// is not .BIN or .MHX never programs, ErrorFlag 1), the read renaming the
// data file to .BIN (not written), the parallel windows' ".MDT" side file
// (read when made, written on closing, each only in its own layout), the
// in-system windows' caption
// sets and placement drawing.
#include <chrono>
#include <cstdint>

#include "families/common/ui/ProfiledWindow.h"
#include "families/mcu_other/MdtRows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TRadioGroup;

// The data-file rule for a window: the conversion offer and the MICON
// converters, with the program's dialogs and the main form's file.
bool RunMdtFileRule(int32_t lastIndex, const char* failureText, std::chrono::milliseconds timeout);

// The parallel window (the one class of TMdt20xx and TMdt2051x).
class TMdtParallelWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  TMdtParallelWindow(mcu_other::MdtKind kind, QWidget* owner);

  QLineEdit* Msg = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QProgressBar* RdBar = nullptr;
  QPushButton* ReadToFile = nullptr;  // "读程序"
  QPushButton* Blank = nullptr;       // "检查空片"
  QPushButton* Write = nullptr;       // "写程序"
  QPushButton* Verify = nullptr;      // "校对"
  QPushButton* RdConfig = nullptr;    // "读配置位"
  QPushButton* WtConfig = nullptr;    // "写配置位"
  QGroupBox* GroupBox1 = nullptr;     // "配置(Option)"
  QCheckBox* CheckBox1 = nullptr;     // "加密位(Sec)"
  QCheckBox* CheckBox2 = nullptr;     // "看门狗(WDT)"
  QCheckBox* CheckBox3 = nullptr;     // "上电检测(PED)"
  TRadioGroup* RadioGroup1 = nullptr; // "震荡方式配置(OSC)"
  QLineEdit* Edit1 = nullptr;         // "用户码ID: "
  QComboBox* VeriyVolt = nullptr;
  QGroupBox* GroupBox2 = nullptr;     // "组合操作"
  QPushButton* Button2 = nullptr;     // "自 动"
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxConfig = nullptr;

  void ReadToFileClick() { Run(family::op::Read); }
  void BlankClick() { Run(family::op::Blank); }
  void WriteClick() { Run(family::op::Write); }
  void VerifyClick() { Run(family::op::Verify); }
  void RdConfigClick() { Run(family::op::ReadConfig); }
  void WtConfigClick() { Run(family::op::WriteConfig); }
  void Button2Click() { RunAutoChain(); }
  // An option control changed: the word composed again.
  void Radio1Click() { ComposeConfig(); }

  // The word from the controls ("Config = %04x" in Msg).
  void ComposeConfig();
  // The controls from a word.
  void ShowConfig(uint32_t word);
  uint32_t ConfigWord() const;
  // The data-file rule (true: the data file may be programmed).
  bool CheckFileType();
  mcu_other::MdtKind Kind() const { return kind_; }

  std::chrono::milliseconds ConverterTimeout{20000};

  void SetupDevice() override;

 protected:
  bool BeforeRun(family::OpId op) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
  void OptionChanged(const std::string& controlName) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadSideFile();
  void SaveSideFile();

  mcu_other::MdtKind kind_;
};

class TMdt20xx : public TMdtParallelWindow {
  Q_OBJECT
 public:
  explicit TMdt20xx(QWidget* owner = nullptr);

  TRadioGroup* RadioGroup2 = nullptr;  // "震荡延迟（OST）"
  TRadioGroup* RadioGroup3 = nullptr;  // "写速度"
};

class TMdt2051x : public TMdtParallelWindow {
  Q_OBJECT
 public:
  explicit TMdt2051x(QWidget* owner = nullptr);

  QCheckBox* CheckBox4 = nullptr;  // "PRD"
  QCheckBox* CheckBox5 = nullptr;  // "PUT"
  QComboBox* Speed = nullptr;      // "烧写速度4mS" ...
  QPushButton* CancelBtn = nullptr;
};

// The in-system window (the one class of TMdtIspx and TMdtIsp8pin1).
class TMdtIspWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  TMdtIspWindow(mcu_other::MdtKind kind, QWidget* owner);

  QLineEdit* Msg = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QProgressBar* RdBar = nullptr;
  QPushButton* Read1 = nullptr;     // "读程序"
  QPushButton* Blank = nullptr;     // "检查空"
  QPushButton* Write = nullptr;     // "写程序"
  QPushButton* Verify = nullptr;    // "校 对"
  QPushButton* WrOption = nullptr;  // "写配置"
  QPushButton* Button2 = nullptr;   // "读配置"
  QGroupBox* GroupBox2 = nullptr;   // "组合操作"
  QPushButton* Button1 = nullptr;   // "自 动"
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxOp = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;  // "震荡方式配置(OSC)"
  QGroupBox* GroupBox1 = nullptr;      // "配置(Option)"
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;

  void ReadRom() { Run(family::op::Read); }
  void BlankClick() { Run(family::op::Blank); }
  void VerifyClick() { Run(family::op::Verify); }
  void WriteClick() { Run(family::op::Write); }
  void WrOptionClick() { Run(family::op::WriteConfig); }
  void Button2Click() { Run(family::op::ReadConfig); }
  void Button1Click() { RunAutoChain(); }

  // The option word from the controls (as a write composes it).
  uint32_t ComposeConfig() const;
  // The data-file rule before a write (CheckMdtFileType).
  bool CheckMdtFileType();
  mcu_other::MdtKind Kind() const { return kind_; }

  std::chrono::milliseconds ConverterTimeout{20000};

  void SetupDevice() override;

 protected:
  bool BeforeRun(family::OpId op) override;
  void AfterJob(const family::Options& options) override;

 private:
  mcu_other::MdtKind kind_;
};

class TMdtIspx : public TMdtIspWindow {
  Q_OBJECT
 public:
  explicit TMdtIspx(QWidget* owner = nullptr);
};

class TMdtIsp8pin1 : public TMdtIspWindow {
  Q_OBJECT
 public:
  explicit TMdtIsp8pin1(QWidget* owner = nullptr);
};

extern TMdt20xx* Mdt20xx;
extern TMdt2051x* Mdt2051x;
extern TMdtIspx* MdtIspx;
extern TMdtIsp8pin1* MdtIsp8pin1;
