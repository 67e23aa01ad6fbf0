#include "buffer/ui/InputDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "platform/ui/Dialogs.h"

TInputHexDlg* InputHexDlg = nullptr;

TInputHexDlg::TInputHexDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("InputHexDlg"));
  setWindowTitle(QStringLiteral("填充数据"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  Label1 = new QLabel(QStringLiteral("(地址和数据都使用十六进制)"), this);
  Label2 = new QLabel(QStringLiteral("起始地址:"), this);
  Edit1 = new QLineEdit(QStringLiteral("0000"), this);
  Label3 = new QLabel(QStringLiteral("终止地址:"), this);
  Edit2 = new QLineEdit(QStringLiteral("ffff"), this);
  Label4 = new QLabel(QStringLiteral("填充数据:"), this);
  Edit3 = new QLineEdit(QStringLiteral("ff"), this);
  OKBtn = new QPushButton(QStringLiteral("确  认"), this);
  CancelBtn = new QPushButton(QStringLiteral("放  弃"), this);
  OKBtn->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit1, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Edit2, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(Edit3, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TInputHexDlg::~TInputHexDlg() {
  if (InputHexDlg == this) InputHexDlg = nullptr;
}

void TInputHexDlg::OKBtnClick() {
  buffer::FillRange r = buffer::ReadFillBoxes(Edit1->text().toStdString(), Edit2->text().toStdString(),
                                              Edit3->text().toStdString(), {Start, End, Value});
  Start = r.start;
  End = r.end;
  Value = r.value;
  Accepted = 1;
  accept();
}

void TInputHexDlg::CancelBtnClick() {
  Accepted = 0;
  QDialog::reject();
}

// The close box and Escape count as Cancel, so a dismissed dialog never
// repeats the previous fill.
void TInputHexDlg::reject() { CancelBtnClick(); }

void TInputHexDlg::EnableFields(bool start, bool value) {
  Edit1->setEnabled(start);
  Label2->setEnabled(start);
  Edit3->setEnabled(value);
  Label4->setEnabled(value);
  Edit2->setEnabled(true);
}

bool TInputHexDlg::RunFor(bool start, bool value) {
  EnableFields(start, value);
  Accepted = 0;
  platform::RunModal(*this);
  return Accepted == 1;
}

namespace buffer {
TInputHexDlg* EnsureInputHexDlg() {
  if (!InputHexDlg) InputHexDlg = new TInputHexDlg();
  return InputHexDlg;
}
}  // namespace buffer

// Popup commands of the hex window.

void TFileWin::FillClick() {
  TInputHexDlg* dlg = buffer::EnsureInputHexDlg();
  if (dlg->RunFor(true, true)) {
    buffer::FillRangeWith(dlg->Start, dlg->End, dlg->Value);
    BufferEdited();
  }
  Redraw();
}

void TFileWin::MaxAddrClick() {
  TInputHexDlg* dlg = buffer::EnsureInputHexDlg();
  if (dlg->RunFor(false, false)) EndAddress = dlg->End;  // takes effect at the next redraw
}

void TFileWin::N1Click() {
  TInputHexDlg* dlg = buffer::EnsureInputHexDlg();
  if (dlg->RunFor(true, false)) platform::ShowMessage(buffer::SumText(buffer::SumRange(dlg->Start, dlg->End)));
}
