// The TX28cx1 window.
#include "families/memory/ui/Xicor28c.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "buffer/ui/RadioGroup.h"
#include "families/common/RangeField.h"
#include "families/common/ui/FamilyUi.h"
#include "families/memory/X28c.h"

TX28cx1* X28cx1 = nullptr;

namespace op = family::op;

TX28cx1::TX28cx1(QWidget* owner) : TProfiledWindow(memory::X28cProfile(), owner) {
  Message = Find<QLineEdit>("Message");
  Edit1 = Find<QLineEdit>("Edit1");
  Edit2 = Find<QLineEdit>("Edit2");
  Edit3 = Find<QLineEdit>("Edit3");
  Edit4 = Find<QLineEdit>("Edit4");
  ReadButton = Find<QPushButton>("ReadButton");
  Blank = Find<QPushButton>("Blank");
  Erase = Find<QPushButton>("Erase");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  Protect = Find<QPushButton>("Protect");
  Unprotect = Find<QPushButton>("Unprotect");
  MFG = Find<QPushButton>("MFG");
  Button2 = Find<QPushButton>("Button2");
  Button1 = Find<QPushButton>("Button1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  CheckBox4 = Find<QCheckBox>("CheckBox4");
  Speed = Find<TRadioGroup>("Speed");
  // After the profiled window has read the edit, its page rounding.
  QLineEdit* edits[] = {Edit1, Edit2, Edit3};
  for (int i = 0; i < 3; ++i)
    connect(edits[i], &QLineEdit::editingFinished, this, [this, i] { RoundRangeField(i); });
}

void TX28cx1::ReadClick() { Run(op::Read); }
void TX28cx1::BlankClick() { Run(op::Blank); }
void TX28cx1::EraseClick() { Run(op::Erase); }
void TX28cx1::WriteClick() { Run(op::Write); }
void TX28cx1::VerifyClick() { Run(op::Verify); }
void TX28cx1::ProtectClick() { Run(op::Protect); }
void TX28cx1::UnprotectClick() { Run(op::Unprotect); }
void TX28cx1::MFGClick() { Run(op::Identify); }
void TX28cx1::Button2Click() { Run(memory::x28op::Checksum); }
void TX28cx1::Button1Click() { RunAutoChain(); }

void TX28cx1::OnExit1() {
  TProfiledWindow::OnExit1();
  RoundRangeField(0);
}
void TX28cx1::OnExit2() {
  TProfiledWindow::OnExit2();
  RoundRangeField(1);
}
void TX28cx1::OnExit3() {
  TProfiledWindow::OnExit3();
  RoundRangeField(2);
}

void TX28cx1::RoundRangeField(int index) {
  if (!HasRow()) return;
  QLineEdit* edit = index == 0 ? Edit1 : index == 1 ? Edit2 : Edit3;
  const auto value = family::ParseHexPrefix(edit->text().toStdString());
  if (!value) return;
  const memory::PageRow& row = RowAs<memory::PageRow>();
  family::ShowRangeField(edit, int32_t(memory::PageRangeField(index, *value, row)));
}
