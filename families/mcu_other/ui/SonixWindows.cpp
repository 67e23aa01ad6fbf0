// The windows of the Sonix frame.
#include "families/mcu_other/ui/SonixWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/SelectedDevice.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/mcu_other/SonixFrame.h"
#include "families/mcu_other/SonixProfiles.h"
#include "families/mcu_other/SonixTexts.h"

TSn8p260x* Sn8p260x = nullptr;
TSamsug3x* Samsug3x = nullptr;
TFreeScale1* FreeScale1 = nullptr;
TSn8p160x* Sn8p160x = nullptr;

namespace op = family::op;
using mcu_other::SonixKind;
using mcu_other::SonixSetup;

TSonixFrameWindow::TSonixFrameWindow(SonixKind kind, QWidget* owner)
    : TProfiledWindow(mcu_other::SonixProfile(kind), owner) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  RdBar = Find<QProgressBar>("RdBar");
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  Blank = Find<QPushButton>("Blank");
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  Button1 = Find<QPushButton>("Button1");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CancelBtn = Find<QPushButton>("CancelBtn");
}

void TSonixFrameWindow::ReadRom() { Run(op::Read); }
void TSonixFrameWindow::WriteClick() { Run(op::Write); }
void TSonixFrameWindow::VerifyClick() { Run(op::Verify); }
void TSonixFrameWindow::BlankClick() { Run(op::Blank); }
void TSonixFrameWindow::Button1Click() { RunAutoChain(); }

void TSonixFrameWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  Edit7->setText(QString::fromStdString(CapturedSelection().model));
  ShowRowPlacement();
}

void TSonixFrameWindow::ShowRowPlacement() {
  const mcu_other::SonixRow& row = RowAs<SonixSetup>().row;
  if (row.PlacePins != 0) ShowPlacement(row.PlaceRow, row.PlacePins, 0, row.PlaceTurned ? 1 : 0);
}

TSn8p260x::TSn8p260x(QWidget* owner) : TSonixFrameWindow(SonixKind::Sonix, owner) {
  ReadID = Find<QPushButton>("ReadID");
  RadioGroup1 = Find<TRadioGroup>(mcu_other::kSonixProtect);
}

void TSn8p260x::ReadIDClick() { Run(op::Identify); }

void TSn8p260x::OptionChanged(const std::string& controlName) { ProtectionChanged(controlName); }

void TSonixFrameWindow::ProtectionChanged(const std::string& controlName) {
  if (controlName != mcu_other::kSonixProtect) return;
  family::Options o = CurrentOptions();
  const bool protect = o.Get(mcu_other::kSonixProtect) != 0;
  o.Set(mcu_other::kSonixVerifiable, protect ? 0 : 1);
  ShowOptions(o);
  if (protect) Status(mcu_other::sonix_text::kNoVerifyProtected);
}

TSamsug3x::TSamsug3x(QWidget* owner) : TSonixFrameWindow(SonixKind::S3f, owner) {
  Erase = Find<QPushButton>("Erase");
  Protect = Find<QPushButton>("Protect");
  GroupBox1 = Find<QGroupBox>(mcu_other::kS3fProtections);
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  CheckBoxErase = Find<QCheckBox>("CheckBoxErase");
  CheckBoxProtect = Find<QCheckBox>("CheckBoxProtect");
}

void TSamsug3x::EraseClick() { Run(op::Erase); }
void TSamsug3x::ProtectClick() { Run(op::Protect); }

void TSamsug3x::ShowRowPlacement() {
  // The 16- and 8-pin chips on the 20-pin footprint, by "pkg=".
  const int pkg = RowAs<SonixSetup>().pkg;
  if (pkg == 16 || pkg == 8) ShowPlacement(11, pkg, 0, 0);
}

TFreeScale1::TFreeScale1(QWidget* owner) : TSonixFrameWindow(SonixKind::Hc908, owner) {
  ReadID = Find<QPushButton>("ReadID");
  Button2 = Find<QPushButton>("Button2");
  RadioGroup1 = Find<TRadioGroup>(mcu_other::kSonixProtect);
  EditSecurity = Find<QLineEdit>(mcu_other::kHc908Security);
}

void TFreeScale1::ReadIDClick() { Run(op::Identify); }
void TFreeScale1::Button2Click() { Run(mcu_other::kProbeOp); }

TSn8p160x::TSn8p160x(QWidget* owner) : TSonixFrameWindow(SonixKind::SonixOtp, owner) {
  ReadToFile = Find<QPushButton>("ReadToFile");
  Button2 = Find<QPushButton>("Button2");
  RadioGroup1 = Find<TRadioGroup>(mcu_other::kSonixProtect);
}

void TSn8p160x::ReadToFileClick() { Run(op::Read); }
void TSn8p160x::Button2Click() { RunAutoChain(); }
