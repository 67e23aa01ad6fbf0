// The PIC18 windows.
#include "families/pic/ui/Pic18Windows.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/HexTexts.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/Pic18Profiles.h"

TP18fxx2* P18fxx2 = nullptr;
TP18f2xxx4xxx* P18f2xxx4xxx = nullptr;
TP18cxxx* P18cxxx = nullptr;

TPic18Window::TPic18Window(const family::WindowProfile& profile, const char* formName, bool bHeaders,
                           QWidget* owner)
    : TProfiledWindow(profile, owner), formName_(formName), grid_(pic::MakeConfigGrid()) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  StringGrid1 = new QTableWidget(pic::kConfigRows + 1, pic::kConfigBits + 1, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r <= pic::kConfigRows; ++r)
    for (int c = 0; c <= pic::kConfigBits; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
  StringGrid1->item(0, 0)->setText("Config");
  for (int c = 0; c < pic::kConfigBits; ++c)
    StringGrid1->item(0, c + 1)->setText(QString::fromStdString(pic::ConfigColumnHeader(c, bHeaders)));
  for (int r = 0; r < pic::kConfigRows; ++r)
    StringGrid1->item(r + 1, 0)->setText(QString::fromStdString(pic::ConfigRowHeader(r)));
  // Every configuration byte's row in view (16 and the header row).
  StringGrid1->setMinimumHeight(StringGrid1->verticalHeader()->defaultSectionSize() * (pic::kConfigRows + 1) +
                                StringGrid1->horizontalHeader()->sizeHint().height() + 2 * StringGrid1->frameWidth());
  AddToOptions(StringGrid1);
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int) { StringGrid1Click(); });
  ConfigBuffer.fill(0xFF);
  // The configuration kept beside the data file. It goes into the grid at
  // once: a configuration write takes the grid, so a kept configuration
  // the grid did not show would be written as FFh.
  const pic::ConfigBytes kept = pic::ReadConfigSideFile(family::DataFileName(), formName_);
  std::copy(kept.begin(), kept.end(), ConfigBuffer.begin());
  ShowConfigGrid();
}

void TPic18Window::Paint() {
  for (int r = 0; r < pic::kConfigRows; ++r)
    for (int c = 0; c < pic::kConfigBits; ++c)
      StringGrid1->item(r + 1, c + 1)->setText(QString::fromStdString(grid_.Cell(r, c)));
}

void TPic18Window::ShowConfigGrid() {
  pic::ConfigBytes bytes;
  std::copy_n(ConfigBuffer.begin(), bytes.size(), bytes.begin());
  pic::ShowConfigBytes(grid_, bytes);
  Paint();
}

void TPic18Window::ReadConfigGrid() {
  const pic::ConfigBytes bytes = pic::ConfigBytesFromGrid(grid_);
  std::copy(bytes.begin(), bytes.end(), ConfigBuffer.begin());
}

void TPic18Window::StringGrid1Click() {
  pic::ToggleConfigCell(grid_, StringGrid1->currentRow() - 1, StringGrid1->currentColumn() - 1);
  Paint();
}

family::HexRecordsPlan TPic18Window::HexRecords() const {
  family::HexRecordsPlan plan = TProfiledWindow::HexRecords();
  takes_.Sort(family::Pic18HexAreas(), plan);
  if (!takes_.Has(pic::kConfigBase)) plan.configFrom = family::hextext::kConfigFromGrid;
  return plan;
}

std::string TPic18Window::TakeFromHex(const family::HexBytes& file) {
  takes_.Clear();
  fileIds_.reset();
  // The configuration bytes the file holds go into the grid (the others
  // keep the grid's); the grid is what a configuration write takes.
  if (file.Any(pic::kConfigBase, pic::kConfigBase + pic::kConfigRows - 1)) {
    ReadConfigGrid();
    for (int r = 0; r < pic::kConfigRows; ++r)
      if (const auto b = file.Byte(pic::kConfigBase + uint32_t(r))) ConfigBuffer[size_t(r)] = *b;
    ShowConfigGrid();
    takes_.Took(pic::kConfigBase, std::string(family::hextext::kPic18Config) + family::hextext::kTakenIntoGrid);
  }
  // The IDs, where the window writes them (the flash windows, with their ID
  // field): a byte the file lacks is written erased, as the file leaves it.
  QLineEdit* idField = Find<QLineEdit>("Edit1");
  if (file.Any(pic::kIdBase, pic::kIdBase + 7) && idField) {
    std::array<uint8_t, 8> ids{};
    QString shown, hex;
    for (size_t i = 0; i < ids.size(); ++i) {
      ids[i] = file.Byte(pic::kIdBase + uint32_t(i)).value_or(0xFF);
      shown += ids[i] > 0x20 && ids[i] < 0x7F ? QChar(ids[i]) : QChar('.');
      hex += QString::asprintf("%02x", ids[i]);
    }
    fileIds_ = ids;
    fileIdText_ = shown;
    idField->setText(shown);
    takes_.Took(pic::kIdBase, std::string(family::hextext::kPic18Ids) + "=" + hex.toStdString() + family::hextext::kIdsTaken);
  }
  // The data EEPROM goes where the window's data operations take it from.
  const auto& row = RowAs<pic::Pic18Row>();
  const int ee = row.record.eeField + 1;
  if (file.Any(pic::kHexEepromBase, pic::kHexEepromBase + 0x3FF) && ee > 0 &&
      !file.Any(pic::kHexEepromBase + uint32_t(ee), pic::kHexEepromBase + 0x3FF)) {
    const auto image = buffer::ProgramImage().bytes();
    for (int i = 0; i < ee; ++i)
      if (const auto b = file.Byte(pic::kHexEepromBase + uint32_t(i)); b && size_t(row.eeBase) + size_t(i) < image.size())
        image[size_t(row.eeBase) + size_t(i)] = *b;
    if (FileWin) FileWin->Redraw();
    takes_.Took(pic::kHexEepromBase,
                std::string(family::hextext::kPic18Eeprom) + family::hextext::kEepromTakenHead +
                    QString::asprintf("%x", unsigned(row.eeBase)).toStdString() + family::hextext::kEepromTakenTail);
  }
  return takes_.Text(file.File());
}

void TPic18Window::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  // The set-up fills the ID field with the buffer's checksum: a HEX file's
  // IDs stay what the field shows.
  if (auto* idField = Find<QLineEdit>("Edit1"); idField && fileIds_) idField->setText(fileIdText_);
  const auto& row = RowAs<pic::Pic18Row>();
  if (*row.package.picture && row.package.supported) ::ShowPlacementByName(row.package.picture);
}

bool TPic18Window::BeforeRun(family::OpId op) {
  if (op == family::op::WriteConfig) ReadConfigGrid();
  pic::ConfigBytes bytes;
  std::copy_n(ConfigBuffer.begin(), bytes.size(), bytes.begin());
  family::Options o = CurrentOptions();
  o.SetText(pic::p18opt::kConfig, pic::ConfigToText(bytes));
  // The file's IDs while the ID field shows them; what the user typed over them otherwise.
  const auto* idField = Find<QLineEdit>("Edit1");
  if (fileIds_ && idField && idField->text() == fileIdText_) {
    std::string hex;
    for (uint8_t b : *fileIds_) hex += QString::asprintf("%02x", b).toStdString();
    o.SetText(pic::p18opt::kIdBytes, hex);
  } else {
    o.texts.erase(pic::p18opt::kIdBytes);
  }
  ShowOptions(o);
  return true;
}

void TPic18Window::AfterRun(family::OpId op, const family::Result& result) {
  const family::Options o = CurrentOptions();
  if (op == family::op::ReadConfig && result.outcome == family::Outcome::Done) {
    const pic::ConfigBytes bytes = pic::ConfigFromText(o.Text(pic::p18opt::kConfig));
    std::copy(bytes.begin(), bytes.end(), ConfigBuffer.begin());
    ShowConfigGrid();
  }
  if (!FileWin || result.outcome != family::Outcome::Done) return;
  if (op == family::op::Read && FileWin->ViewStart > 0x3FFF) FileWin->ViewStart = 0;
  if (op == family::op::ReadData && o.Get(pic::p18opt::kViewStart, -1) >= 0)
    FileWin->ViewStart = int32_t(o.Get(pic::p18opt::kViewStart));
  FileWin->Redraw();
}

void TPic18Window::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  pic::ConfigBytes bytes;
  std::copy_n(ConfigBuffer.begin(), bytes.size(), bytes.begin());
  if (const auto note = pic::SaveConfigSideFile(family::DataFileName(), formName_, bytes)) Status(*note);
}

TP18fxx2::TP18fxx2(QWidget* owner) : TPic18Window(pic::P18fxx2Profile(), "P18fxx2", false, owner) {
  Edit1 = Find<QLineEdit>("Edit1");
}
TP18fxx2::~TP18fxx2() {
  if (P18fxx2 == this) P18fxx2 = nullptr;
}
void TP18fxx2::OptionChanged(const std::string& controlName) {
  if (controlName == "RadioGroup2" && !JobRunning()) Radio1Click();
}

TP18f2xxx4xxx::TP18f2xxx4xxx(QWidget* owner)
    : TPic18Window(pic::P18f2xxx4xxxProfile(), "P18f2xxx4xxx", false, owner) {
  Edit1 = Find<QLineEdit>("Edit1");
  Label3 = Find<QLabel>("Label3");
}
TP18f2xxx4xxx::~TP18f2xxx4xxx() {
  if (P18f2xxx4xxx == this) P18f2xxx4xxx = nullptr;
}
void TP18f2xxx4xxx::OptionChanged(const std::string& controlName) {
  if (controlName == "RadioGroup2" && !JobRunning()) Radio1Click();
}

TP18cxxx::TP18cxxx(QWidget* owner) : TPic18Window(pic::P18cxxxProfile(), "P18cxxx", true, owner) {}
TP18cxxx::~TP18cxxx() {
  if (P18cxxx == this) P18cxxx = nullptr;
}

namespace pic {

void RegisterPic18Windows() {
  app::RegisterFamilyWindow("TP18fxx2", P18fxx2);
  app::RegisterFamilyWindow("TP18f2xxx4xxx", P18f2xxx4xxx);
  app::RegisterFamilyWindow("TP18cxxx", P18cxxx);
}

}  // namespace pic
