// The LS2051/LS4051 serial programming window.
#include "families/mcs51/ui/ls2051.h"

#include <QCheckBox>
#include <QPushButton>

#include "families/mcs51/SerialIsp.h"

TLs2051x* Ls2051x = nullptr;

namespace op = family::op;

TLs2051x::TLs2051x(QWidget* owner) : TProfiledWindow(mcs51::Ls2051xProfile(), owner) {
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  Erase = Find<QPushButton>("Erase");
  Blank = Find<QPushButton>("Blank");
  Protect = Find<QPushButton>("Protect");
  Button1 = AutoButton;
  // No protection sequence is known: the Auto box stands for nothing.
  Find<QCheckBox>("CheckBoxProtect")->setEnabled(false);
}
TLs2051x::~TLs2051x() {
  if (Ls2051x == this) Ls2051x = nullptr;
}
void TLs2051x::Read1Click() { Run(op::Read); }
void TLs2051x::WriteClick() { Run(op::Write); }
void TLs2051x::VerifyClick() { Run(op::Verify); }
void TLs2051x::EraseClick() { Run(op::Erase); }
void TLs2051x::BlankClick() { Run(op::Blank); }
void TLs2051x::ProtectClick() { Run(op::Protect); }
void TLs2051x::Button1Click() { RunAutoChain(); }
