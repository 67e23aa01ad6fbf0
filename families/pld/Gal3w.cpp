// The GAL16V8 / GAL20V8 window.
#include "families/pld/Gal3w.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Main.h"
#include "app/SelectedDevice.h"
#include "buffer/BufferWindows.h"
#include "buffer/PldFile.h"
#include "families/common/FamilyUi.h"
#include "families/pld/GalProfile.h"
#include "link/Com.h"
#include "link/ErrorFlag.h"
#include "link/Queue.h"

TGALx* GALx = nullptr;

namespace {
inline constexpr const char* kNotConnected = "连接错误!";
}

TGALx::TGALx(QWidget* owner) : TFamilyWindow(owner) {
  setObjectName(QStringLiteral("GALx"));
  setWindowTitle(QStringLiteral("PLD 16v8,20v8"));
  auto* grid = new QGridLayout(this);
  Msg = new QLineEdit(QStringLiteral("提示信息"), this);
  Msg->setFocusPolicy(Qt::NoFocus);
  RdBar = new QProgressBar(this);
  RdBar->setRange(0, 100);
  Edit6 = new QLineEdit(QStringLiteral("地址"), this);
  Edit6->setStyleSheet(QStringLiteral("color: red; font-family: Fixedsys, monospace;"));
  Edit7 = new QLineEdit(QStringLiteral("型号"), this);
  auto button = [this](const char* caption, void (TGALx::*slot)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  Read1 = button("读器件", &TGALx::ReadRom);
  BlankBtn = button("检查空片", &TGALx::BlankClick);
  EraseBtn = button("擦 除", &TGALx::EraseClick);
  WriteBtn = button("写器件", &TGALx::WriteClick);
  VerifyBtn = button("校 对", &TGALx::VerifyClick);
  SecrityBtn = button("加 密", &TGALx::SecrityClick);
  CancelBtn = button("退 出", &TGALx::CancelBtnClick);
  GroupBox1 = new QGroupBox(QStringLiteral("组合操作"), this);
  auto* box = new QVBoxLayout(GroupBox1);
  Button1 = new QPushButton(QStringLiteral("自  动"), GroupBox1);
  connect(Button1, &QPushButton::clicked, this, &TGALx::Button1Click);
  box->addWidget(Button1);
  QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5};
  const char* captions[] = {"先擦除", "检查空", "写器件", "校 对", "加密"};
  for (int i = 0; i < 5; ++i) {
    *boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), GroupBox1);
    (*boxes[i])->setChecked(true);
    box->addWidget(*boxes[i]);
  }
  grid->addWidget(Msg, 0, 0, 1, 3);
  grid->addWidget(RdBar, 1, 0, 1, 3);
  grid->addWidget(Edit6, 2, 0);
  grid->addWidget(Edit7, 2, 1, 1, 2);
  int r = 3, c = 0;
  for (QPushButton* b : {Read1, BlankBtn, EraseBtn, WriteBtn, VerifyBtn, SecrityBtn}) {
    grid->addWidget(b, r, c);
    if (++c == 2) c = 0, ++r;
  }
  grid->addWidget(GroupBox1, 3, 2, 3, 1);
  grid->addWidget(CancelBtn, 6, 2);
  setFixedSize(sizeHint());
  GALx = this;
}

TGALx::~TGALx() {
  if (GALx == this) GALx = nullptr;
}

int TGALx::VariantRowCount() const { return int(pld::GalProfile().rows.size()); }

void TGALx::FillDeviceRows() { DeviceRows = pld::GalProfile().rows; }

void TGALx::ShowProgress(int row) {
  const int max = engine_ ? engine_->Row().rowCount - 1 : 0;
  RdBar->setRange(0, std::max(0, max));
  RdBar->setValue(std::clamp(row, 0, std::max(0, max)));
  Edit6->setText(QString::asprintf("%04d", row < 0 ? 0 : row));
  Edit6->repaint();
}

pld::FuseMapUi TGALx::MakeUi() {
  pld::FuseMapUi ui;
  ui.status = [this](const std::string& t) { family::ShowStatus(Msg, t); };
  ui.progress = [this](int row) { ShowProgress(row); };
  ui.fuseWindowExists = [] { return PldFileW != nullptr; };
  ui.newFuseWindow = [this] {
    CloseBufferWindows();
    new TPldFileW(nullptr);
    PldFileW->DeviceLine = engine_ ? engine_->Row().jedecDevice : std::string();
  };
  ui.fuseMapRead = [this](int fuseCount) {
    if (!PldFileW || !engine_) return;
    PldFileW->FuseCount = fuseCount;
    PldFileW->RowLength = engine_->Row().rowCount;
    PldFileW->RowCount = engine_->Row().rowBits;
    PldFileW->DeviceLine = engine_->Row().jedecDevice;
    PldFileW->Redraw();
    PldFileW->ShowWindow();
  };
  ui.showFuseWindow = [] {
    if (PldFileW) PldFileW->ShowWindow();
  };
  ui.passDone = [] {
    if (MainForm) MainForm->PartDone();
  };
  return ui;
}

void TGALx::SetupDevice() {
  FillDeviceRows();
  if (VariantIndex < 0 || VariantIndex >= int(DeviceRows.size())) {
    // The dispatcher refuses such rows; a direct call changes nothing.
    engine_.reset();
    return;
  }
  rowIndex_ = VariantIndex;
  const pld::FuseMapRow& row = DeviceRows[size_t(rowIndex_)];
  engine_ = std::make_unique<pld::FuseMapEngine>(pld::GalProfile(), row, MakeUi());
  lnk::RunGuarded([&] {
    TVi3::PowerOnDefaults();
    family::ShowStatus(Msg, TVi3::Connected ? "OK " : kNotConnected);
    engine_->SetupHardware();
  });
  if (!PldFileW) {
    CloseBufferWindows();
    new TPldFileW(nullptr);
    engine_->FillNewMap();
  }
  PldFileW->RowLength = row.rowCount;
  PldFileW->RowCount = row.rowBits;
  PldFileW->DeviceLine = row.jedecDevice;
  Edit7->setText(QString::fromStdString(app::SelectedDevice::DeviceName));
  PldFileW->setWindowTitle(QString::fromStdString(row.name));
  PldFileW->Redraw();
  PldFileW->ShowWindow();
}

template <class F>
void TGALx::WithEngine(F f) {
  if (engine_) f(*engine_);
}

void TGALx::ReadRom() { WithEngine([](pld::FuseMapEngine& e) { e.Read(); }); }
void TGALx::BlankClick() { WithEngine([](pld::FuseMapEngine& e) { e.Blank(); }); }
void TGALx::EraseClick() { WithEngine([](pld::FuseMapEngine& e) { e.Erase(); }); }
void TGALx::WriteClick() { WithEngine([](pld::FuseMapEngine& e) { e.Write(); }); }
void TGALx::VerifyClick() { WithEngine([](pld::FuseMapEngine& e) { e.Verify(); }); }
void TGALx::SecrityClick() { WithEngine([](pld::FuseMapEngine& e) { e.Secure(); }); }

void TGALx::Button1Click() {
  pld::AutoChoice choice;
  choice.erase = CheckBox1->isChecked();
  choice.blank = CheckBox2->isChecked();
  choice.write = CheckBox3->isChecked();
  choice.verify = CheckBox4->isChecked();
  choice.secure = CheckBox5->isChecked();
  WithEngine([&](pld::FuseMapEngine& e) { e.Auto(choice); });
}

void TGALx::CancelBtnClick() { close(); }

namespace pld {
void RegisterPldWindows() { app::RegisterFamilyWindow("TGALx", GALx); }
}  // namespace pld
