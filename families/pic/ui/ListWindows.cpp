// The list-driven 14-bit PIC windows.
#include "families/pic/ui/ListWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/SelectedDevice.h"
#include "families/common/SideFile.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/ConFile.h"
#include "families/pic/ListProfiles.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/Pic14Image.h"
#include "platform/ui/Dialogs.h"

TP16fEEx* P16fEEx = nullptr;
TP16f87xa1* P16f87xa1 = nullptr;
TP16f628a1* P16f628a1 = nullptr;
TP12f16f6xx1* P12f16f6xx1 = nullptr;
TP16fx* P16fx = nullptr;
TP12fxxx* P12fxxx = nullptr;
TP16f630x* P16f630x = nullptr;
TP16cxxx1* P16cxxx1 = nullptr;
TP16f882n* P16f882n = nullptr;

namespace {

// The package entry the selected line names in a window's table.
const pic::ListPackage* PackageOfLine(const pic::ListTable& table) {
  const int pkg = app::SelectedDevice::GetParam("pkg=");
  for (const pic::ListPackage& p : table.packages)
    if (p.code == pkg) return &p;
  return nullptr;
}

const pic::ListTable& TableOf(const family::WindowProfile& profile) {
  const std::string cls = profile.windowClass;
  if (cls == "TP16f87xa1") return pic::P16f87xaTable();
  if (cls == "TP16f628a1") return pic::P16f628aTable();
  if (cls == "TP12f16f6xx1") return pic::P12f16f6xxTable();
  if (cls == "TP16fx") return pic::P16fxTable();
  if (cls == "TP12fxxx") return pic::P12fTable();
  if (cls == "TP16f630x") return pic::P16f630Table();
  if (cls == "TP16cxxx1") return pic::P16cxxxTable();
  if (cls == "TP16f882n") return pic::P16f882Table();
  return pic::P16fEETable();
}

}  // namespace

TListPicWindow::TListPicWindow(const family::WindowProfile& profile, const char* algorithmKey, PicSideFile sideFile,
                               QWidget* owner)
    : TFlashPicWindow(profile, algorithmKey, 0, true, owner, sideFile) {
  Bind();
  CheckBox5 = Find<QCheckBox>("CheckBox5");
  CheckBox6 = Find<QCheckBox>("CheckBox6");
  CheckBox7 = Find<QCheckBox>("CheckBox7");
  CheckBox8 = Find<QCheckBox>("CheckBox8");
  CheckBox9 = Find<QCheckBox>("CheckBox9");
  CheckBox10 = Find<QCheckBox>("CheckBox10");
  CheckBox11 = Find<QCheckBox>("CheckBox11");
  CheckBox12 = Find<QCheckBox>("CheckBox12");
  CheckBox13 = Find<QCheckBox>("CheckBox13");
  CheckBox14 = Find<QCheckBox>("CheckBox14");
  CheckBox15 = Find<QCheckBox>("CheckBox15");
  CheckBox16 = Find<QCheckBox>("CheckBox16");
  Label3 = Find<QLabel>("Label3");
  Speed = Find<QComboBox>("Speed");
}

// The package's picture or drawing: a picture, or a drawing that comes
// first, before the set-up loads the image; a drawing of the 14/20-pin
// seat after it. Every one is shown with the supplies off.
void TListPicWindow::SetupDevice() {
  const pic::ListPackage* p = PackageOfLine(TableOf(profile()));
  if (p && *p->picture) ShowPlacementByName(p->picture);
  if (p && p->drawPins && p->drawFirst) ShowPlacement(p->drawRow, p->drawPins, 0, p->drawFlag);
  TMidrangeWindow::SetupDevice();
  if (HasRow() && p && p->drawPins && !p->drawFirst) ShowPlacement(p->drawRow, p->drawPins, 0, p->drawFlag);
}

std::optional<uint16_t> TListPicWindow::AskCalibration() {
  const family::Options o = CurrentOptions();
  QString typed = o.values.count(pic::option::kOfferedCalibration)
                      ? QString::asprintf("%04X", unsigned(o.Get(pic::option::kOfferedCalibration)))
                      : QString();
  for (;;) {
    QDialog dialog(this);
    dialog.setObjectName("CalibrationDialog");
    dialog.setWindowTitle(QString::fromUtf8(pic::text::kCalibrationTitle));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromUtf8(pic::text::kAskCalibration), &dialog));
    auto* edit = new QLineEdit(typed, &dialog);
    edit->setObjectName("CalibrationEdit");
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (platform::RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    typed = edit->text();
    if (const auto word = pic::ParseRetlw(typed.toStdString())) return word;
    platform::ShowMessageBox(QString::asprintf(pic::text::kGivenNotRetlw, typed.toUtf8().constData()));
  }
}

void TListPicWindow::AfterRun(family::OpId op, const family::Result& result) {
  TFlashPicWindow::AfterRun(op, result);
  family::Options o = CurrentOptions();
  if (op != family::op::Erase || !o.values.count(pic::option::kCalibrationUnreadable)) return;
  o.values.erase(pic::option::kCalibrationUnreadable);
  ShowOptions(o);
  // Auto's erase step stops the chain as it is; the Erase button asks.
  if (o.values.count(family::kAutoChainOption)) return;
  // The engine has switched the supplies off: the question waits on nothing.
  const auto word = AskCalibration();
  o = CurrentOptions();
  o.values.erase(pic::option::kOfferedCalibration);
  if (word) {
    // Offered again for this very chip only (the engine compares).
    o.Set(pic::option::kGivenCalibration, *word);
    o.Set(pic::option::kUserCalibration, *word);
    o.Set(pic::option::kUserCalibrationChip, o.Get(pic::option::kCalibrationChip, -1));
  }
  ShowOptions(o);
  if (!word) return;
  Run(family::op::Erase);
  // The word serves that one erase, also where it stopped before it read
  // the chip: the next erase asks again.
  o = CurrentOptions();
  o.values.erase(pic::option::kGivenCalibration);
  ShowOptions(o);
}

void TListPicWindow::AfterJob(const family::Options& options) {
  TMidrangeWindow::AfterJob(options);
  // The second word's boxes show only for a line with "cf2=".
  if (options.values.count(pic::option::kHasConfig2))
    if (auto* group = Find<QGroupBox>("GroupBox3")) group->setVisible(options.Get(pic::option::kHasConfig2) != 0);
}

TP16fEEx::TP16fEEx(QWidget* owner) : TListPicWindow(pic::P16fEEProfile(), "PIC16FEE", PicSideFile::WordFee, owner) {}
TP16fEEx::~TP16fEEx() {
  if (P16fEEx == this) P16fEEx = nullptr;
}

TP16f87xa1::TP16f87xa1(QWidget* owner)
    : TListPicWindow(pic::P16f87xaProfile(), "PIC1687XA", PicSideFile::WordCon, owner) {}
TP16f87xa1::~TP16f87xa1() {
  if (P16f87xa1 == this) P16f87xa1 = nullptr;
}

TP16f628a1::TP16f628a1(QWidget* owner)
    : TListPicWindow(pic::P16f628aProfile(), "P16F628A", PicSideFile::WordCon, owner) {}
TP16f628a1::~TP16f628a1() {
  if (P16f628a1 == this) P16f628a1 = nullptr;
}

TP12f16f6xx1::TP12f16f6xx1(QWidget* owner)
    : TListPicWindow(pic::P12f16f6xxProfile(), "PIC12F6XX", PicSideFile::WordCon, owner) {
  CheckBox17 = Find<QCheckBox>("CheckBox17");
  Package = Find<QLabel>("Package");
}
TP12f16f6xx1::~TP12f16f6xx1() {
  if (P12f16f6xx1 == this) P12f16f6xx1 = nullptr;
}

TP16fx::TP16fx(QWidget* owner) : TListPicWindow(pic::P16fxProfile(), "PIC16F", PicSideFile::WordCon, owner) {
  CheckBox17 = Find<QCheckBox>("CheckBox17");
  CheckBox18 = Find<QCheckBox>("CheckBox18");
  CheckBox19 = Find<QCheckBox>("CheckBox19");
  if (auto* group = Find<QGroupBox>("GroupBox3")) group->setVisible(false);
}
TP16fx::~TP16fx() {
  if (P16fx == this) P16fx = nullptr;
}

std::optional<uint16_t> TP16fx::TakeConfigWord2(uint16_t word) {
  if (Row().list.cf2 == 0) return std::nullopt;
  // A ticked box writes its bit 0.
  family::Options shown = CurrentOptions();
  shown.Set(pic::option::kConfig2, ((word & 0x01) ? 0 : 1) | ((word & 0x02) ? 0 : 2) | ((word & 0x40) ? 0 : 4));
  ShowOptions(shown);
  return word;  // the boxes hold every bit the window writes
}

TP12fxxx::TP12fxxx(QWidget* owner) : TListPicWindow(pic::P12fProfile(), "PIC12F", PicSideFile::WordCon, owner) {
  CheckBox17 = Find<QCheckBox>("CheckBox17");
}
TP12fxxx::~TP12fxxx() {
  if (P12fxxx == this) P12fxxx = nullptr;
}

TP16f630x::TP16f630x(QWidget* owner)
    : TListPicWindow(pic::P16f630Profile(), "PIC16F630", PicSideFile::WordCon, owner) {}
TP16f630x::~TP16f630x() {
  if (P16f630x == this) P16f630x = nullptr;
}

// ---- TP16f882n --------------------------------------------------------------------

namespace {

constexpr int kGridRows = 3, kGridBits = 14;

std::vector<std::string> GridNames(int cfg) {
  const auto tables = pic::P16f882ConfigNames();
  const auto& t = tables[cfg >= 0 && size_t(cfg) < tables.size() ? size_t(cfg) : 0];
  return {t.begin(), t.end()};
}

// The ".CON" of 2007h as last read; the protection bits of every table
// (2007h's names run from bit 13 down).
family::SideFileFormat SavedConfigFile(const std::string& window) {
  uint16_t protection = 0;
  for (const auto& names : pic::P16f882ConfigNames())
    for (int i = 0; i < kGridBits; ++i)
      if (names[size_t(i)] && pic::IsProtectionName(names[size_t(i)]))
        protection = uint16_t(protection | (1u << (kGridBits - 1 - i)));
  return pic::ConWordFormat(window, protection);
}

}  // namespace

TP16f882n::TP16f882n(QWidget* owner)
    : TListPicWindow(pic::P16f882Profile(), "PIC16F882", PicSideFile::None, owner),
      grid_(kGridRows, kGridBits, GridNames(0)) {
  ConfigMsg = Find<QLineEdit>("ConfigMsg");
  Package = Find<QLabel>("Package");
  StringGrid1 = new QTableWidget(kGridRows + 1, kGridBits + 1, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setCursor(Qt::PointingHandCursor);
  const int widths[] = {40, 16, 16, 15, 14, 15, 14, 14, 15, 13, 13, 14, 15, 15, 15};
  for (int c = 0; c <= kGridBits; ++c) StringGrid1->setColumnWidth(c, widths[c]);
  for (int r = 0; r <= kGridRows; ++r)
    for (int c = 0; c <= kGridBits; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
  StringGrid1->item(0, 0)->setText("Config");
  for (int r = 1; r <= kGridRows; ++r)
    StringGrid1->item(r, 0)->setText(QString::asprintf("%04xh:", 0x2006 + r));
  for (int c = 1; c <= kGridBits; ++c) StringGrid1->item(0, c)->setText(QString::number(kGridBits - c));
  AddToOptions(StringGrid1);
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int) { StringGrid1Click(); });
  // 2007h as last read; the grid then shows the words still 0.
  std::string note;
  if (const auto body = family::ReadOwnSideFile(family::DataFileName(), SavedConfigFile(profile().windowClass), note)) {
    SavedConfig = (*body)[0] << 8 | (*body)[1];
    ShowGrid();
  }
  if (!note.empty()) Status(note);
}
TP16f882n::~TP16f882n() {
  if (P16f882n == this) P16f882n = nullptr;
}

void TP16f882n::Paint() {
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridBits; ++c)
      StringGrid1->item(r + 1, c + 1)->setText(QString::fromStdString(grid_.Cell(r, c)));
}

// Every set-up marks the line's named bits "1"; the others keep their text.
void TP16f882n::SetupDevice() {
  TListPicWindow::SetupDevice();
  if (!HasRow()) return;
  grid_.SetNames(GridNames(Row().list.cfg));
  grid_.MarkNamed();
  Paint();
  if (fileWords_[0] || fileWords_[1]) {
    WordsFromGrid();
    for (size_t k = 0; k < fileWords_.size(); ++k)
      if (fileWords_[k]) ConfigWords[k] = *fileWords_[k];
    grid_.Show({ConfigWords[0], ConfigWords[1], ConfigWords[2]});  // the status line keeps the file's note
    Paint();
  }
}

void TP16f882n::ShowGrid() {
  grid_.Show({ConfigWords[0], ConfigWords[1], ConfigWords[2]});
  Paint();
  Status(QString::asprintf("%04x,%04x,%04x,", ConfigWords[0], ConfigWords[1], ConfigWords[2]).toStdString());
}

void TP16f882n::WordsFromGrid() {
  const auto words = grid_.Words();
  for (int k = 0; k < kGridRows; ++k) ConfigWords[size_t(k)] = uint16_t(words[size_t(k)]);
}

void TP16f882n::StringGrid1Click() {
  const family::BitGrid::Click click = grid_.Toggle(StringGrid1->currentRow() - 1, StringGrid1->currentColumn() - 1);
  if (!click.inside) return;
  Paint();
  std::string text = click.name + " = " + click.cell;
  if (!click.named) text = pic::text::kUnnamedBit;
  else if (click.name == "CP" && click.cell == "0") text = pic::text::kCpOn;
  else if (click.name == "CP" && click.cell == "1") text = pic::text::kCpOff;
  if (ConfigMsg) ConfigMsg->setText(QString::fromStdString(text));
}

bool TP16f882n::BeforeRun(family::OpId op) {
  WordsFromGrid();
  family::Options o = CurrentOptions();
  int64_t packed = 0;
  for (int k = 0; k < kGridRows; ++k) packed |= int64_t(ConfigWords[size_t(k)]) << (14 * k);
  o.Set(pic::option::kConfigWords, packed);
  ShowOptions(o);
  return TListPicWindow::BeforeRun(op);
}

void TP16f882n::AfterRun(family::OpId op, const family::Result& result) {
  TListPicWindow::AfterRun(op, result);
  if (op != family::op::ReadConfig || result.outcome != family::Outcome::Done) return;
  const family::Options o = CurrentOptions();
  const int64_t packed = o.Get(pic::option::kConfigWords);
  for (int k = 0; k < kGridRows; ++k) ConfigWords[size_t(k)] = uint16_t((packed >> (14 * k)) & 0x3FFF);
  SavedConfig = int(o.Get(pic::option::kSavedConfig) & 0x3FFF);
  ShowGrid();
}

std::string TP16f882n::TakeFromHex(const family::HexBytes& file) {
  fileWords_ = {};
  return TListPicWindow::TakeFromHex(file);
}

std::optional<uint16_t> TP16f882n::TakeConfigWord(uint16_t word) {
  WordsFromGrid();
  ConfigWords[0] = word;
  fileWords_[0] = word;
  ShowGrid();
  return ConfigWords[0];
}

std::optional<uint16_t> TP16f882n::TakeConfigWord2(uint16_t word) {
  WordsFromGrid();
  ConfigWords[1] = word;
  fileWords_[1] = word;
  ShowGrid();
  return ConfigWords[1];
}

void TP16f882n::OptionChanged(const std::string& controlName) {
  if (controlName == "RadioGroup2" && !JobRunning()) WordsFromGrid();
}

void TP16f882n::closeEvent(QCloseEvent* event) {
  TListPicWindow::closeEvent(event);
  const uint8_t bytes[2] = {uint8_t(SavedConfig >> 8), uint8_t(SavedConfig & 0xFF)};
  if (const auto note = family::SaveSideFile(family::DataFileName(), SavedConfigFile(profile().windowClass), bytes))
    Status(*note);
}

// ---- TP16cxxx1 ----------------------------------------------------------------------

namespace {

constexpr const char* kOtpFormName = "P16cxxx1";
constexpr size_t kOtpGridRows = 16;
// The form name, then a byte a row: the cell's value, 00h or 01h.
family::SideFileFormat GridFile() { return family::C48Format(kOtpFormName, kOtpGridRows); }

}  // namespace

TP16cxxx1::TP16cxxx1(QWidget* owner) : TFixedPicWindow(pic::P16cxxxProfile(), "P16CXXX", 0, false, owner, PicSideFile::None) {
  StringGrid1 = Find<QTableWidget>("StringGrid1");
  // The values the side file saved, when it is this window's own.
  if (const auto states = family::ReadOwnSideFile(family::DataFileName(), GridFile())) {
    int64_t bits = 0;
    for (size_t r = 0; r < kOtpGridRows; ++r)
      if ((*states)[r] != 0) bits |= int64_t(1) << r;
    family::Options o = CurrentOptions();
    o.Set(pic::option::kConfig, bits);
    ShowOptions(o);
  }
}
TP16cxxx1::~TP16cxxx1() {
  if (P16cxxx1 == this) P16cxxx1 = nullptr;
}

// The package's picture, the set-up, then the names of the line's table
// ("cfg=" beyond the tables: table 0).
void TP16cxxx1::SetupDevice() {
  const pic::ListPackage* p = PackageOfLine(pic::P16cxxxTable());
  if (p && *p->picture) ShowPlacementByName(p->picture);
  TMidrangeWindow::SetupDevice();
  if (!HasRow() || !StringGrid1) return;
  const auto tables = pic::Pic16cxxxConfigNames();
  const int cfg = Row().list.cfg;
  const pic::CaptionTable& names = tables[cfg >= 0 && size_t(cfg) < tables.size() ? size_t(cfg) : 0];
  for (int r = 0; r < StringGrid1->rowCount() && r < 16; ++r)
    if (auto* cell = StringGrid1->item(r, 0)) cell->setText(QString::fromUtf8(names[size_t(r)]));
}

void TP16cxxx1::StringGrid1Click() {
  if (StringGrid1) ToggleGridCell("StringGrid1", StringGrid1->currentRow());
}

void TP16cxxx1::ConfigFromGrid() {
  Status(QString::asprintf("Config = %04x", unsigned(CurrentOptions().Get(pic::option::kConfig) & 0xFFFF)).toStdString());
}

void TP16cxxx1::OptionChanged(const std::string& controlName) {
  if (controlName == "StringGrid1") ConfigFromGrid();
}

// The grid goes to the side file unless the file there is another
// window's.
void TP16cxxx1::closeEvent(QCloseEvent* event) {
  TFixedPicWindow::closeEvent(event);
  const int64_t bits = CurrentOptions().Get(pic::option::kConfig);
  std::vector<uint8_t> states(kOtpGridRows);
  for (size_t r = 0; r < kOtpGridRows; ++r) states[r] = uint8_t((bits >> r) & 1);
  if (const auto note = family::SaveSideFile(family::DataFileName(), GridFile(), states)) Status(*note);
}

namespace pic {

void RegisterListPicWindows() {
  app::RegisterFamilyWindow("TP16cxxx1", P16cxxx1);
  app::RegisterFamilyWindow("TP16f882n", P16f882n);
  app::RegisterFamilyWindow("TP12fxxx", P12fxxx);
  app::RegisterFamilyWindow("TP16f630x", P16f630x);
  app::RegisterFamilyWindow("TP16fEEx", P16fEEx);
  app::RegisterFamilyWindow("TP16f87xa1", P16f87xa1);
  app::RegisterFamilyWindow("TP16f628a1", P16f628a1);
  app::RegisterFamilyWindow("TP12f16f6xx1", P12f16f6xx1);
  app::RegisterFamilyWindow("TP16fx", P16fx);
}

}  // namespace pic
