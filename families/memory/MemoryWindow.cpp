// The parallel memory window frame.
#include "families/memory/MemoryWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "app/Main.h"
#include "app/SelectedDevice.h"
#include "app/Seltype.h"
#include "buffer/FileW.h"
#include "families/common/RangeField.h"
#include "families/common/FamilyUi.h"
#include "families/common/Services.h"
#include "families/memory/ParallelBus.h"
#include "link/Com.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"

using family::ReadOnlyEdit;

TMemoryWindow::TMemoryWindow(QWidget* owner) : TFamilyWindow(owner) {
  RdBar = new QProgressBar(this);
  RdBar->setRange(0, 100);
  Message = ReadOnlyEdit("提示信息", this);
  Edit6 = ReadOnlyEdit("地址", this);
  Edit6->setStyleSheet("color: red; font-family: monospace;");
  Edit7 = ReadOnlyEdit("型号", this);
  Label1 = new QLabel(QStringLiteral("文件开始地址："), this);
  Label2 = new QLabel(QStringLiteral("器件开始地址："), this);
  Label3 = new QLabel(QStringLiteral("数据长度："), this);
  Label4 = new QLabel(QStringLiteral("厂家标志码："), this);
  Edit1 = new QLineEdit(QStringLiteral("000000"), this);
  Edit2 = new QLineEdit(QStringLiteral("000000"), this);
  Edit3 = new QLineEdit(QStringLiteral("000200"), this);
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setStyleSheet("font-family: Courier, monospace;");
  Edit4 = ReadOnlyEdit("", this);
  MFG = new QPushButton(QStringLiteral("读ID"), this);
  Range1 = new family::RangeEditBinding(Edit1, &FileStart);
  Range2 = new family::RangeEditBinding(Edit2, &DeviceStart);
  Range3 = new family::RangeEditBinding(Edit3, &DataLength);
  CancelBtn = new QPushButton(QStringLiteral("退出"), this);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  GroupBox1 = new QGroupBox(QStringLiteral("组合操作"), this);
  AutoColumn = new QVBoxLayout(GroupBox1);
  ButtonColumn = new QVBoxLayout;
  ExtraColumn = new QVBoxLayout;
}

TMemoryWindow::~TMemoryWindow() = default;

QCheckBox* TMemoryWindow::AddAutoBox(const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), GroupBox1);
  box->setChecked(true);
  AutoColumn->addWidget(box);
  return box;
}

QPushButton* TMemoryWindow::AddButton(const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), this);
  ButtonColumn->addWidget(b);
  return b;
}

void TMemoryWindow::FinishLayout() {
  if (Button1) AutoColumn->addWidget(Button1);
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Edit3, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(Edit4, 3, 1);
  grid->addWidget(MFG, 3, 2);
  auto* left = new QVBoxLayout;
  left->addWidget(Edit7);
  left->addLayout(grid);
  left->addLayout(ExtraColumn);
  left->addWidget(GroupBox1);
  ButtonColumn->addStretch();
  ButtonColumn->addWidget(CancelBtn);
  auto* row = new QHBoxLayout;
  row->addLayout(left, 1);
  row->addLayout(ButtonColumn);
  auto* main = new QVBoxLayout(this);
  main->addLayout(row);
  main->addWidget(Edit6);
  main->addWidget(RdBar);
  main->addWidget(Message);
}

void TMemoryWindow::ShowAddress(QLineEdit* control, int64_t value) { family::ShowAddress(control, value, 6); }

void TMemoryWindow::ShowProgress(int64_t value) {
  family::ProgressDisplay(RdBar, Edit6, 6, [this] { return LastAddress(); }).Show(value);
}

void TMemoryWindow::ShowRangeField(QLineEdit* edit, int32_t value) { family::ShowRangeField(edit, value); }

void TMemoryWindow::OnExit1() { Range1->Commit(); }
void TMemoryWindow::OnExit2() { Range2->Commit(); }
void TMemoryWindow::OnExit3() { Range3->Commit(); }

void TMemoryWindow::CancelBtnClick() { close(); }

std::string TMemoryWindow::StatusText() const { return Message->text().toStdString(); }

void TMemoryWindow::Status(const std::string& text) { family::ShowStatus(Message, text); }

family::OperationUi TMemoryWindow::Ui() {
  family::OperationUi ui;
  ui.status = [this](const std::string& s) { Status(s); };
  ui.bufferWindowExists = [] { return FileWin != nullptr; };
  return ui;
}

family::Outcome TMemoryWindow::Run(const family::Operation& op) { return family::RunOperation(op, Ui()); }

void TMemoryWindow::ShowAgain() {
  show();
  raise();
}

void TMemoryWindow::ReadAndCheckCodes() {
  if (!TypeDlg) return;
  TypeDlg->MFRClick();
  Edit4->setText(TypeDlg->Edit1->text());
  unsigned maker = 0, device = 0;
  if (std::sscanf(TypeDlg->Edit1->text().toStdString().c_str(), "%02x,%02x", &maker, &device) != 2) return;
  ReadSignature[0] = uint8_t(maker);
  ReadSignature[1] = uint8_t(device);
  if (ExpectedSignature[0] == 0) return;  // the list asks for no check
  if (ReadSignature[0] == ExpectedSignature[0] && ReadSignature[1] == ExpectedSignature[1]) {
    ErrorFlag = 0;
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, "型号不对! R=(%02x,%02x)  S=(%02x,%02x)", maker, device, ExpectedSignature[0],
                ExpectedSignature[1]);
  Status(text);
  ErrorFlag = 1;
}

bool TMemoryWindow::BeginSetup() {
  TVi3::PowerOnDefaults();
  if (TVi3::Connected == 0) {
    Status("通讯失败!");
    return false;
  }
  Status("OK ");
  if (MainForm) MainForm->FileNew();
  ShowAgain();
  FillDeviceRows();
  LoadFpgaImage("vudorur.bit");
  return true;
}

void TMemoryWindow::ShowDeviceRange() {
  const int32_t last = int32_t(LastAddress());
  setWindowTitle(QString::fromStdString("0 to " + family::FormatHex(last)));
  Edit7->setText(QString::fromStdString(app::SelectedDevice::DeviceName));
  if (FileWin) {
    FileWin->EndAddress = last;
    FileWin->Redraw();
  }
}

int TMemoryWindow::ContactCheck() { return family::ContactCheck(memory::kGndPin, ContactMask()); }

void TMemoryWindow::RunAutoSteps(const std::vector<family::AutoStep>& steps) {
  family::RunAuto(steps, {}, family::StandardAutoHooks(memory::kGndPin, ContactMask(), [this](const std::string& s) { Status(s); }));
}
