// The device selection dialog and the main-window commands that reach it
// (select, program, continue, ID, the hidden list copies).
#include "app/ui/Seltype.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "app/Texts.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/Operation.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/memory/CodeRead.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ParallelBus.h"
#include "app/ui/Main.h"
#include "app/ui/MainSettings.h"
#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/Paths.h"

TTypeDlg* TypeDlg = nullptr;

const char* const TTypeDlg::kCategoryCaptions[kCategoryCount] = {
    "紫外擦除存储器", "电擦除存储器", "单片机", "串口存储器", "可编程逻辑器件", "测试静态RAM", "测试TTL/COMS"};
const char* const TTypeDlg::kCategoryCodes[kCategoryCount] = {"EPR", "EEP", "MPU", "SER", "PLD", "RAM", "TES"};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Selects `row` in a list (none for -1) without running any handler.
void SelectRow(QListWidget* list, int row) {
  if (!list) return;
  if (row >= 0 && row < list->count()) {
    list->setCurrentRow(row);
  } else {
    list->setCurrentRow(-1);
  }
}

int FindRow(QListWidget* list, const std::string& text) {
  auto found = list->findItems(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  return found.isEmpty() ? -1 : list->row(found.first());
}

QListWidget* HiddenModels() { return MainForm ? MainForm->ListBox1 : nullptr; }
QComboBox* HiddenMakers() { return MainForm ? MainForm->ComboBox1 : nullptr; }

void ShowComboText(const std::string& text) {
  if (QComboBox* combo = HiddenMakers()) {
    QSignalBlocker block(combo);
    int i = combo->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
      combo->setCurrentIndex(i);
    } else {
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(Q(text));
    }
  }
}

}  // namespace

TTypeDlg::TTypeDlg(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("选择厂家/型号"));
  setModal(false);

  RadioGroup1 = new QGroupBox(QStringLiteral("类别"), this);
  RadioButtons = new QButtonGroup(this);
  auto* radios = new QVBoxLayout(RadioGroup1);
  for (int i = 0; i < kCategoryCount; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kCategoryCaptions[i]), RadioGroup1);
    RadioButtons->addButton(b, i);
    radios->addWidget(b);
  }
  RadioButtons->button(2)->setChecked(true);  // "单片机"

  Label1 = new QLabel(QStringLiteral("制造厂家："), this);
  ListBox1 = new QListWidget(this);
  Label2 = new QLabel(QStringLiteral("器件型号："), this);
  ListBox2 = new QListWidget(this);
  Label3 = new QLabel(QStringLiteral("查找:"), this);
  Edit2 = new QLineEdit(this);
  OKBtn = new QPushButton(QStringLiteral("确 定"), this);
  MFR = new QPushButton(QStringLiteral("自动探测厂家代码"), this);
  Edit1 = new QLineEdit(QStringLiteral("代码"), this);

  auto* makers = new QVBoxLayout;
  makers->addWidget(Label1);
  makers->addWidget(ListBox1);
  auto* models = new QVBoxLayout;
  models->addWidget(Label2);
  models->addWidget(ListBox2);
  auto* side = new QVBoxLayout;
  side->addWidget(RadioGroup1);
  side->addWidget(Label3);
  side->addWidget(Edit2);
  side->addWidget(OKBtn);
  side->addWidget(MFR);
  side->addWidget(Edit1);
  side->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(makers, 1);
  top->addLayout(models, 2);
  top->addLayout(side);
  resize(640, 420);

  // Handlers run guarded: a failure shows its message and never crosses
  // the event loop (confirming runs the family window's set-up).
  connect(RadioButtons, &QButtonGroup::idClicked, this, platform::Guarded([this] { Radio1OnClick(); }));
  connect(ListBox1, &QListWidget::itemClicked, this, platform::Guarded([this] { ListBox1MouseUp(); }));
  ListBox1->installEventFilter(this);
  connect(ListBox2, &QListWidget::itemDoubleClicked, this, platform::Guarded([this] { OKBtnClick(); }));
  connect(Edit2, &QLineEdit::textChanged, this, platform::Guarded([this] { OnChange2(); }));
  connect(OKBtn, &QPushButton::clicked, this, platform::Guarded([this] { OKBtnClick(); }));
  connect(MFR, &QPushButton::clicked, this, platform::Guarded([this] { MFRClick(); }));
}

TTypeDlg::~TTypeDlg() {
  if (TypeDlg == this) TypeDlg = nullptr;
}

void TTypeDlg::FinishStartUp() {
  if (MainForm) move(MainForm->pos() + QPoint(100, 120));
  SetCategoryItem(2);
  ParamString = "P89C51 1";
  Chosen = false;
  CategoryCode = "MPU";
  Manufacturer = "ATMEL";
  if (MainForm) {
    MainForm->FileNew();
    // Settings file and the remembered data file.
    MainForm->LoadSettings();
    app::ReloadRememberedDataFile();
  }
  ShowInFront();
  FillManufacturers();
  if (MainForm && MainForm->Label2) MainForm->Label2->setText(Q("型号:" + DeviceName));
}

void TTypeDlg::ShowInFront() {
  show();
  raise();
  activateWindow();
}

int TTypeDlg::CategoryItem() const { return RadioButtons->checkedId(); }

void TTypeDlg::SetCategoryItem(int item) {
  if (item < 0 || item >= kCategoryCount || item == CategoryItem()) return;
  RadioButtons->button(item)->setChecked(true);
  Radio1OnClick();
}

std::string TTypeDlg::ListFileName() { return app::DeviceListFileName(static_cast<int>(TVi3::Model)); }

bool TTypeDlg::OpenDeviceList() {
  if (MainForm && MainForm->Label3) MainForm->Label3->setText(QStringLiteral("设备名称:") + QString::fromLatin1(IdTextBuffer));
  std::string path = platform::ProgramPath(ListFileName());
  if (!ListFile.IsOpen()) ListFile.Open(path);
  if (!ListFile.IsOpen()) {
    platform::ShowMessageBox("缺.LST文件!\n" + path);  // and which file was looked for
    return false;
  }
  return true;
}

const std::vector<std::string>& TTypeDlg::ScanLines() { return ListFile.Lines(); }

bool TTypeDlg::DeviceLineMatchesSearch(const std::string& line) const {
  return app::DeviceLineMatchesSearch(line, S(Edit2->text()));
}

void TTypeDlg::FillManufacturers() {
  if (!OpenDeviceList()) return;
  ListBox1->clear();
  if (QComboBox* combo = HiddenMakers()) {
    QSignalBlocker block(combo);
    combo->clear();
  }
  auto makers = app::ListManufacturers(ScanLines(), CategoryCode, S(Edit2->text()));
  for (const auto& m : makers) {
    ListBox1->addItem(Q(m));
    if (QComboBox* combo = HiddenMakers()) {
      QSignalBlocker block(combo);
      combo->addItem(Q(m));
    }
  }
  if (makers.empty()) {
    ListBox2->clear();
    DeviceParams.clear();
    if (QListWidget* hidden = HiddenModels()) hidden->clear();
    return;
  }
  SelectRow(ListBox1, 0);
  int row = FindRow(ListBox1, Manufacturer);
  if (row >= 0) {
    SelectRow(ListBox1, row);
  } else {
    Manufacturer = makers.front();
  }
  ShowComboText(Manufacturer);
  if (ListBox1->currentRow() >= ListBox1->count()) SelectRow(ListBox1, 0);
  ListBox2->clear();
  FillModels();
  int model = FindRow(ListBox2, SelectedModel);
  if (model >= 0 && !SelectedModel.empty()) {
    SelectRow(ListBox2, model);
    SelectRow(HiddenModels(), model);
  }
}

void TTypeDlg::FillModels() {
  if (!OpenDeviceList()) return;
  ListBox2->clear();
  QListWidget* hidden = HiddenModels();
  if (hidden) hidden->clear();
  auto listing = app::ListModels(ScanLines(), CategoryCode, Manufacturer, S(Edit2->text()));
  DeviceParams = listing.params;
  for (const auto& m : listing.models) {
    ListBox2->addItem(Q(m));
    if (hidden) hidden->addItem(Q(m));
  }
  if (listing.notListed > 0) {
    // Models beyond the cap are not dropped silently: a last item that
    // cannot be confirmed says how many are missing.
    std::string notice = app::NotListedNotice(listing.notListed);
    ListBox2->addItem(Q(notice));
    if (hidden) hidden->addItem(Q(notice));
  }
  if (ListBox2->count() > 0) SelectRow(ListBox2, 0);
  SelectRow(hidden, ModelIndex);
}

void TTypeDlg::Radio1OnClick() {
  if (CategoryItem() < 0) RadioButtons->button(0)->setChecked(true);
  CategoryCode = kCategoryCodes[CategoryItem()];
  FillManufacturers();
}

void TTypeDlg::ListBox1KeyUp() {
  QListWidgetItem* item = ListBox1->currentItem();
  if (!item) return;
  Manufacturer = S(item->text());
  FillModels();
}

void TTypeDlg::ListBox1MouseUp() {
  QListWidgetItem* item = ListBox1->currentItem();
  if (!item) return;
  Manufacturer = S(item->text());
  ShowComboText(Manufacturer);
  FillModels();
}

void TTypeDlg::OnChange2() {
  FillManufacturers();
  if (QListWidgetItem* item = ListBox1->currentItem()) {
    Manufacturer = S(item->text());
    ShowComboText(Manufacturer);
    FillModels();
  }
}

void TTypeDlg::OKBtnClick() {
  int row = ListBox2->currentRow();
  QListWidgetItem* item = ListBox2->currentItem();
  if (row < 0 || !item) return;
  std::string model = S(item->text());
  if (model.empty() || model.front() == '-') return;
  // The parameters of the row; a row without them (never expected) is not
  // confirmed rather than read past DeviceParams.
  if (static_cast<std::size_t>(row) >= DeviceParams.size()) return;
  DeviceName = Manufacturer + ": " + model;
  if (MainForm) {
    if (MainForm->Label2) MainForm->Label2->setText(Q("型号：   " + DeviceName));
    MainForm->SetStatusPanel(2, Q(Manufacturer));
    MainForm->SetStatusPanel(3, Q(model));
    MainForm->ModelName = model;
  }
  ManufacturerIndex = ListBox1->currentRow();
  ModelIndex = row;
  SelectRow(HiddenModels(), row);
  SelectedModel = model;
  SetParamString(DeviceParams[row]);
  hide();
  // A row the program refuses (no algorithm, a row or a key it cannot
  // take) is no chosen model: the status bar names none.
  if (!OpenDeviceForm() && MainForm) {
    if (MainForm->Label2) MainForm->Label2->setText(QStringLiteral("型号："));
    MainForm->SetStatusPanel(2, QString());
    MainForm->SetStatusPanel(3, QString());
  }
}

bool TTypeDlg::OpenDeviceForm() {
  if (MainForm && MainForm->Label4) MainForm->Label4->setText(QString());
  app::DispatchResult result = app::DispatchSelectedDevice();
  if (result.parsed && MainForm && MainForm->Label4) MainForm->Label4->setText(Q(result.adapterLabel));
  // A profiled window refuses a line its keys do not take: it has no row then.
  const auto* profiled = dynamic_cast<const TProfiledWindow*>(result.window);
  return result.window && (!profiled || profiled->HasRow());
}

bool TTypeDlg::MFRClick() {
  Edit1->setText(QString());
  if (TVi3::Connected == 0) {
    TVi3::PowerOnDefaults();
    if (TVi3::Connected == 0) return false;  // no programmer: the code box stays empty
  }
  int item = CategoryItem();
  if (item != 0 && item != 1) return false;  // EPROM and EEPROM only
  // The memory family's code read: 12 V on A9, Vcc on the top pin of the
  // chosen device's package at the lower end of the socket, levels put back
  // after. Without a known package nothing is switched on. Each supply's
  // rise is checked as in a window's code read; an over-current (told,
  // ErrorFlag 1, supplies off) leaves the box empty.
  family::Selection device;
  device.params = ParamString;
  device.model = SelectedModel;
  const std::optional<int> vccPin = memory::CodeReadVccPin(device);
  // The chosen row's Vcc level, not the one the last job left.
  const std::optional<int> vccMv = memory::CodeReadVccMillivolts(device);
  if (!vccPin || !vccMv) {
    platform::ShowMessageBox(app::texts::kCodeReadNeedsPackage);
    return false;
  }
  // A part without a product ID gets no 12 V on its A9 (the ID buttons' rule).
  if (!memory::ChosenPartHasProductId(device)) {
    platform::ShowMessageBox(memory::text::kNoSignature);
    return false;
  }
  struct CurrentChecks : family::Services {
    int ContactCheck(int, uint64_t) override { return 1; }
    bool OverCurrentOk() override { return TVi3::CheckOverCurrent() == 1; }
    bool BufferWindowOpen() override { return false; }
  } checks;
  bool tripped = false;
  bool ok = lnk::RunGuarded([&] {
    try {
      IdBytes = memory::ReadCodes(lnk::ProgramLink(), checks, *vccPin, memory::CodeReadHeldHighPin(device), *vccMv);
    } catch (const family::OverCurrentFailed&) {
      tripped = true;
    }
  });
  if (!ok || tripped) return false;
  if (memory::NoCodeRead(IdBytes)) {
    Edit1->setText(QString::fromUtf8(app::texts::kNoCodeReadShort));
    platform::ShowMessageBox(app::texts::kNoCodeRead);
    return false;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02x,%02x", IdBytes[0], IdBytes[1]);
  Edit1->setText(QString::fromLatin1(text));
  return true;
}

void TTypeDlg::FormClose() {
  ListFile.Close();
  hide();
}

void TTypeDlg::closeEvent(QCloseEvent* event) {
  FormClose();
  event->ignore();  // the dialog lives on; it is only hidden
}

bool TTypeDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1 && event->type() == QEvent::KeyRelease) platform::RunHandler([this] { ListBox1KeyUp(); });
  return QDialog::eventFilter(watched, event);
}

// ---- Main-window commands that reach the selection dialog ----------------

void TMainForm::SelTypeClick() {
  if (!TypeDlg) return;
  TypeDlg->ShowInFront();
  TypeDlg->FillManufacturers();
}

void TMainForm::ProgClick() {
  if (TypeDlg && ListBox1 && ListBox1->currentRow() != TypeDlg->ListBox2->currentRow()) {
    platform::ShowMessage("必需双击鼠标才能改变型号");
    SelectRow(ListBox1, TypeDlg->ListBox2->currentRow());
  }
  TTypeDlg::OpenDeviceForm();
}

void TMainForm::IDClick() {
  if (!TypeDlg) return;
  if (TypeDlg->CategoryItem() > 1) {
    platform::ShowMessage("只有EPROM和EEPROM(27xxx,28xxx,29xxx)可以探测！！！");
    return;
  }
  // The codes only when the read gave them (a refusal, an over-current or
  // a link failure was told there and leaves the box empty).
  ErrorFlag = 0;
  if (!TypeDlg->MFRClick() || ErrorFlag != 0) return;
  char text[80];
  std::snprintf(text, sizeof text, "厂家代码 = %02x,    型号代码 = %02x", TTypeDlg::IdBytes[0], TTypeDlg::IdBytes[1]);
  platform::ShowMessage(text);
}

void TMainForm::ComboBox1Change() {
  if (!TypeDlg || !ComboBox1) return;
  std::string maker = S(ComboBox1->currentText());
  if (maker.empty()) return;
  TTypeDlg::Manufacturer = maker;
  SelectRow(TypeDlg->ListBox1, FindRow(TypeDlg->ListBox1, maker));
  TypeDlg->FillModels();
}

void TMainForm::List1OnDbClick() {
  if (!TypeDlg || !ListBox1) return;
  int row = ListBox1->currentRow();
  if (row < 0 || row >= TypeDlg->ListBox2->count()) return;
  SelectRow(TypeDlg->ListBox2, row);
  TypeDlg->OKBtnClick();
}

void TMainForm::List1KeyDown(int key) {
  // Enter: the key code of the platform (13) or Qt's.
  if (key == 13 || key == Qt::Key_Return || key == Qt::Key_Enter) List1OnDbClick();
}
