// The SM59R16A2 serial programming window.
#include "families/mcs51/ui/Sm59isp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "families/mcs51/SerialIsp.h"

TSm58isp1* Sm58isp1 = nullptr;

namespace op = family::op;

TSm58isp1::TSm58isp1(QWidget* owner) : TProfiledWindow(mcs51::Sm58isp1Profile(), owner) {
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  Erase = Find<QPushButton>("Erase");
  Blank = Find<QPushButton>("Blank");
  Protect = Find<QPushButton>("Protect");
  Button1 = AutoButton;
  Button2 = Find<QPushButton>("Button2");
  Button3 = Find<QPushButton>("Button3");
  GroupBox1 = Find<QGroupBox>("GroupBox1");
  // No protection sequence is known: the protection choices and the Auto
  // box stand for nothing.
  GroupBox1->setEnabled(false);
  Find<QCheckBox>("CheckBoxProtect")->setEnabled(false);
}
TSm58isp1::~TSm58isp1() {
  if (Sm58isp1 == this) Sm58isp1 = nullptr;
}
void TSm58isp1::ReadRom() { Run(op::Read); }
void TSm58isp1::WriteClick() { Run(op::Write); }
void TSm58isp1::VerifyClick() { Run(op::Verify); }
void TSm58isp1::EraseClick() { Run(op::Erase); }
void TSm58isp1::BlankClick() { Run(op::Blank); }
void TSm58isp1::ProtectClick() { Run(op::Protect); }
void TSm58isp1::Button1Click() { RunAutoChain(); }
void TSm58isp1::Button2Click() { Run(mcs51::kOpReadInfo); }
void TSm58isp1::Button3Click() { Run(mcs51::kOpWriteInfo); }
