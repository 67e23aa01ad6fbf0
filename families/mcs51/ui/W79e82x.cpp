// The W79E82x in-circuit programming window.
#include "families/mcs51/ui/W79e82x.h"

#include <QCheckBox>
#include <QPushButton>

#include "families/common/ui/FamilyWindow.h"
#include "families/mcs51/W79e82x.h"

TW79e82x1* W79e82x1 = nullptr;

namespace op = family::op;

TW79e82x1::TW79e82x1(QWidget* owner) : TProfiledWindow(mcs51::W79e82xProfile(), owner) {
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Blank = Find<QPushButton>("Blank");
  Erase = Find<QPushButton>("Erase");
  Verify = Find<QPushButton>("Verify");
  Config = Find<QPushButton>("Config");
  ReadConfig = Find<QPushButton>("ReadConfig");
  Button1 = AutoButton;
  EnEE = Find<QCheckBox>("EnEE");
  // The two boxes captioned "-" stand for no bit: disabled, clear.
  for (const char* name : {"CheckBox3", "CheckBox4"}) Find<QCheckBox>(name)->setEnabled(false);
}
TW79e82x1::~TW79e82x1() {
  if (W79e82x1 == this) W79e82x1 = nullptr;
}
void TW79e82x1::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  const mcs51::W79Row& row = RowAs<mcs51::W79Target>().row;
  if (row.drawPins > 0) ShowPlacement(row.drawRow, row.drawPins, 0, 0);
}

void TW79e82x1::ReadRom() { Run(op::Read); }
void TW79e82x1::WriteClick() { Run(op::Write); }
void TW79e82x1::BlankClick() { Run(op::Blank); }
void TW79e82x1::EraseClick() { Run(op::Erase); }
void TW79e82x1::VerifyClick() { Run(op::Verify); }
void TW79e82x1::ConfigClick() { Run(op::WriteConfig); }
void TW79e82x1::ReadConfigClick() { Run(op::ReadConfig); }
void TW79e82x1::Button1Click() { RunAutoChain(); }
