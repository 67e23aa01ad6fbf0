// The serial programming windows' shared buttons and handlers.
#include "families/mcs51/ui/SerIspWindow.h"

#include <QCheckBox>
#include <QPushButton>

namespace op = family::op;

TSerIspWindow::TSerIspWindow(const family::WindowProfile& profile, QWidget* owner) : TProfiledWindow(profile, owner) {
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
void TSerIspWindow::WriteClick() { Run(op::Write); }
void TSerIspWindow::VerifyClick() { Run(op::Verify); }
void TSerIspWindow::EraseClick() { Run(op::Erase); }
void TSerIspWindow::BlankClick() { Run(op::Blank); }
void TSerIspWindow::ProtectClick() { Run(op::Protect); }
void TSerIspWindow::Button1Click() { RunAutoChain(); }
