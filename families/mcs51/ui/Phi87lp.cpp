// The P87LP76x window.
#include "families/mcs51/ui/Phi87lp.h"

#include <QCheckBox>
#include <QPushButton>

#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/SideFile.h"
#include "families/mcs51/Lp76x.h"
#include "families/mcs51/Lp76xSideFile.h"
#include "families/mcs51/Texts.h"

TPhi87lpx* Phi87lpx = nullptr;

namespace op = family::op;

TPhi87lpx::TPhi87lpx(QWidget* owner) : TProfiledWindow(mcs51::Phi87lpProfile(), owner) {
  ReadToFile = Find<QPushButton>("ReadToFile");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  RdConfig = Find<QPushButton>("RdConfig");
  WtConfig = Find<QPushButton>("WtConfig");
  ID = Find<QPushButton>("ID");
  Button1 = Find<QPushButton>("Button1");
  Button3 = Find<QPushButton>("Button3");
  Button2 = AutoButton;
  CheckSec = Find<QCheckBox>("CheckSec");
  CheckWtd = Find<QCheckBox>("CheckWtd");
  CheckRPD = Find<QCheckBox>("CheckRPD");
  CheckPRHI = Find<QCheckBox>("CheckPRHI");
  CheckBO25 = Find<QCheckBox>("CheckBO25");
  RadioGroup1 = Find<TRadioGroup>("RadioGroup1");
  RadioGroup2 = Find<TRadioGroup>("RadioGroup2");
  // The word saved beside the current data file, once.
  if (const auto word = mcs51::ReadLp76xSideFile(family::DataFileName())) {
    family::Options options = CurrentOptions();
    mcs51::ShowLp76xConfig(*word, options);
    ShowOptions(options);
  }
}
TPhi87lpx::~TPhi87lpx() {
  if (Phi87lpx == this) Phi87lpx = nullptr;
}

uint16_t TPhi87lpx::ConfigWord() const { return mcs51::ComposeLp76xConfig(CurrentOptions()); }

void TPhi87lpx::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  const mcs51::Lp76xPlacement at = mcs51::PlacementOf(RowAs<mcs51::Lp76xRow>());
  ShowPlacement(at.firstRow, at.pins, 0, 0);
}

void TPhi87lpx::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  const std::string dataFile = family::DataFileName();
  if (mcs51::WriteLp76xSideFile(dataFile, ConfigWord()) == mcs51::SideFileWrite::NotOurs)
    Status(family::SideFileLeftAloneText(family::SideFileName(dataFile, mcs51::kLp76xSideExtension)));
}

void TPhi87lpx::AfterRun(family::OpId id, const family::Result& result) {
  if (result.outcome != family::Outcome::Done) return;
  if (id == op::Read) {
    // The chip's image now stands for a binary file of the data file's name.
    const std::string name = family::DataFileName();
    if (!name.empty()) family::SetDataFileName(family::SideFileName(name, ".BIN"));
  }
  if (id == mcs51::lp76xop::ReadUserCode && FileWin) {
    FileWin->ViewStart = mcs51::kLp76xUserCode;
    FileWin->Redraw();
  }
}

void TPhi87lpx::ReadToFileClick() { Run(op::Read); }
void TPhi87lpx::BlankClick() { Run(op::Blank); }
void TPhi87lpx::WriteClick() { Run(op::Write); }
void TPhi87lpx::VerifyClick() { Run(op::Verify); }
void TPhi87lpx::RdConfigClick() { Run(op::ReadConfig); }
void TPhi87lpx::WtConfigClick() { Run(op::WriteConfig); }
void TPhi87lpx::IDClick() { Run(op::Identify); }
void TPhi87lpx::Button1Click() { Run(mcs51::lp76xop::WriteUserCode); }
void TPhi87lpx::Button3Click() { Run(mcs51::lp76xop::ReadUserCode); }
void TPhi87lpx::Button2Click() { RunAutoChain(); }
