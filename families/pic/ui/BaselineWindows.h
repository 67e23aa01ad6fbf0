#pragma once
// The baseline (12-bit) PIC windows over their profiles
// (families/pic/BaselineProfiles.h), with the control and handler names of
// their forms:
//   TP16c54x  "54/56/58"   PIC16C54/56/58 OTP in parallel mode (key P16C54)
//   TP16c57x               PIC16C55/57 OTP in parallel mode (key P16C57)
//   TP12c508x "P12c508"    PIC12C508/509 OTP (key P12C508)
//   TP16c505x "PIC16c505"  PIC16C505 OTP (key P16C505)
//   TP12f508x "P12f508"    PIC12F508/509/510 flash (key P12F508)
//   TP16f50x1 "P12f508"    list-driven PIC12F508/16F50x flash (key PIC16F5XX)
//   TP16f5x   "P16f5x"     list-driven PIC16F5x flash (key PIC16F5X)
// Beside the profile a window keeps its ".CON" side file (the boxes, the
// oscillator and the ID text; TP16f5x the configuration word), shows the
// configuration word as the boxes are clicked and fills the ID with the
// buffer's checksum at set-up.
#include <cstdint>
#include <optional>

#include "families/common/HexRecords.h"
#include "families/common/SideFile.h"
#include "families/common/ui/ProfiledWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The side file of a window.
// Boxes2: the two boxes of the parallel windows (the second one written twice).
enum class BaselineSideFile { None, Boxes2, Boxes3, Boxes7, Word };

class TBaselineWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  TBaselineWindow(const family::WindowProfile& profile, BaselineSideFile sideFile, QWidget* owner = nullptr);

  void SetupDevice() override;
  // A configuration box or radio item clicked: "Config = %04x".
  void Radio1Click();
  void CheckBox1Click() { Radio1Click(); }
  void OnActivate() {}
  void BlankClick() { Run(family::op::Blank); }
  void WriteClick() { Run(family::op::Write); }
  void VerifyClick() { Run(family::op::Verify); }
  void ReadToFileClick() { Run(family::op::Read); }
  void RdConfigClick() { Run(family::op::ReadConfig); }
  void WtConfigClick() { Run(family::op::WriteConfig); }
  void EraseClick() { Run(family::op::Erase); }
  void Button1Click() { RunAutoChain(); }

  QLineEdit* Msg = nullptr;
  QLineEdit* Edit1 = nullptr;  // user ID
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;  // oscillator
  TRadioGroup* RadioGroup2 = nullptr;  // write speed
  QPushButton* Erase = nullptr;
  QPushButton* Blank = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Verify = nullptr;
  QPushButton* ReadToFile = nullptr;
  QPushButton* RdConfig = nullptr;
  QPushButton* WtConfig = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxConfig = nullptr;

  // The layout of the window's ".CON" file (box, seven-box or word form).
  family::SideFileFormat SideFileFormat() const;
  // The side file's bytes for the controls as they stand.
  std::string SideFileBytes() const;
  // Applies a side file's bytes (the window's own layout) to the controls.
  void ApplySideFile(const std::string& bytes);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void OptionChanged(const std::string& controlName) override;
  // gpasm's configuration word (0FFFh) goes into the boxes and oscillator,
  // the four ID words after the last program word into the ID field where
  // the window writes the IDs; what the window cannot take is named.
  family::HexRecordsPlan HexRecords() const override;
  std::string TakeFromHex(const family::HexBytes& file) override;

 private:
  BaselineSideFile sideFile_;
  family::HexTakes takes_;          // of the last HEX file
  std::optional<uint16_t> fileId_;  // the last HEX file's ID, shown at set-up
};

class TP16c54x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP16c54x(QWidget* owner = nullptr);
  ~TP16c54x() override;
  QPushButton* Button2 = nullptr;  // Auto
  void Button2Click() { RunAutoChain(); }
};

class TP16c57x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP16c57x(QWidget* owner = nullptr);
  ~TP16c57x() override;
  QPushButton* Button2 = nullptr;  // Auto
  void Button2Click() { RunAutoChain(); }
};

class TP12c508x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP12c508x(QWidget* owner = nullptr);
  ~TP12c508x() override;
};

class TP16c505x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP16c505x(QWidget* owner = nullptr);
  ~TP16c505x() override;
};

class TP12f508x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP12f508x(QWidget* owner = nullptr);
  ~TP12f508x() override;
  QCheckBox* chkErase1 = nullptr;
};

class TP16f50x1 : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP16f50x1(QWidget* owner = nullptr);
  ~TP16f50x1() override;
  QLabel* Label3 = nullptr;
  QCheckBox* chkErase1 = nullptr;
};

class TP16f5x : public TBaselineWindow {
  Q_OBJECT
 public:
  explicit TP16f5x(QWidget* owner = nullptr);
  ~TP16f5x() override;
  QCheckBox* CheckBoxErase = nullptr;
};

extern TP16c54x* P16c54x;
extern TP16c57x* P16c57x;
extern TP12c508x* P12c508x;
extern TP16c505x* P16c505x;
extern TP12f508x* P12f508x;
extern TP16f50x1* P16f50x1;
extern TP16f5x* P16f5x;

namespace pic {
void RegisterBaselinePicWindows();
}  // namespace pic
