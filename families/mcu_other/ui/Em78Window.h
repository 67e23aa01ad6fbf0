#pragma once
// The EM78P window: the one window class of the five EM78P windows
// (TEm78p156, TEm78p447, TEm78p451x, TEm78p153x, TEm78p458x, in
// Em78Windows.h), each a profile over the EM78P engine
// (families/mcu_other). It binds the controls every one of them has, runs
// their handlers through the engine, keeps the configuration word with the
// controls (never in the buffer), and reads and writes the side file beside
// the data file: ".EMC" (the 156, 447 and 451 read it when they are made;
// the 153 only writes it) and the 458's ".c48"; both are written when the
// window closes, after the supplies are off, and only over an absent file
// or one in the window's layout (families/common/SideFile.h).
#include <cstdint>

#include "families/common/ui/ProfiledWindow.h"
#include "families/mcu_other/Em78Rows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TEm78Window : public TProfiledWindow {
  Q_OBJECT
 public:
  TEm78Window(mcu_other::Em78Kind kind, QWidget* owner);

  QLineEdit* Msg = nullptr;
  QLineEdit* Edit6 = nullptr;  // address
  QProgressBar* RdBar = nullptr;
  QPushButton* ReadToFile = nullptr;  // "读程序"
  QPushButton* Blank = nullptr;       // "检查空片"
  QPushButton* Write = nullptr;       // "写程序"
  QPushButton* Verify = nullptr;      // "校对"
  QPushButton* RdConfig = nullptr;    // "读配置位"
  QPushButton* WtConfig = nullptr;    // "写配置位"
  QGroupBox* GroupBox2 = nullptr;     // "组合操作"
  QPushButton* Button2 = nullptr;     // Auto
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxConfig = nullptr;

  void ReadToFileClick();
  void BlankClick();
  void WriteClick();
  void VerifyClick();
  void RdConfigClick();
  void WtConfigClick();
  void Button2Click();

  // The configuration word from the controls into ConfigWord, its text in
  // Msg ("Config = %04x"; the 458 "R1 = %04x,  R2 = %04x").
  void ComposeConfig();
  // The controls from a word (ConfigWord := word).
  void ShowConfig(uint32_t word);
  uint32_t ConfigWord() const;
  mcu_other::Em78Kind Kind() const { return kind_; }

 protected:
  void OptionChanged(const std::string& controlName) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadSideFile();
  void SaveSideFile();

  mcu_other::Em78Kind kind_;
};
