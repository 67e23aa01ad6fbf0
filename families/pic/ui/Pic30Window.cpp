// The dsPIC30F window.
#include "families/pic/ui/Pic30Window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cctype>

#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"
#include "buffer/ui/FileW.h"
#include "families/common/HexTexts.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/Pic30Profile.h"
#include "families/pic/Pic30Serial.h"
#include "families/pic/Pic30Texts.h"
#include "families/pic/ui/P17Window.h"
#include "platform/ui/Dialogs.h"

TPic30fx* Pic30fx = nullptr;

namespace {

constexpr const char* kFormName = "Pic30fx";
constexpr int kRows = pic::kPic30GridRows, kBits = pic::kPic30GridBits;

void Message(const std::string& text) { platform::ShowMessageBox(QString::fromStdString(text)); }

}  // namespace

TPic30fx::TPic30fx(QWidget* owner)
    : TProfiledWindow(pic::Pic30fxProfile(), owner), Grid(kRows, kBits, pic::Pic30ConfigBitNames(0)) {
  ConfigBuffer.fill(0xFF);
  StringGrid1 = new QTableWidget(kRows + 1, kBits + 1, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setEnabled(false);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kBits; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
  ConfigMsg = new QLabel("索引", this);
  ConfigMsg->setObjectName("ConfigMsg");
  auto* fromFile = new QPushButton("读文件中的配置", this);
  fromFile->setObjectName("ReadCfgFromFile");
  auto* eeFromFile = new QPushButton("读文件中的数据", this);
  eeFromFile->setObjectName("ReadEEFromFile");
  AddToOptions(StringGrid1);
  AddToOptions(ConfigMsg);
  AddToOptions(fromFile);
  AddToOptions(eeFromFile);
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int, int) { StringGrid1Click(); });
  connect(fromFile, &QPushButton::clicked, this, [this] { ReadCfgFromFileClick(); });
  connect(eeFromFile, &QPushButton::clicked, this, [this] { ReadEEFromFileClick(); });
}

TPic30fx::~TPic30fx() {
  if (Pic30fx == this) Pic30fx = nullptr;
}

void TPic30fx::Paint() {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kBits; ++c)
      StringGrid1->item(r + 1, c + 1)->setText(QString::fromStdString(Grid.Cell(r, c)));
}

// The first set-up fills the grid (named bits "1"); later set-ups change
// only the names a click explains.
void TPic30fx::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  Grid.SetNames(pic::Pic30ConfigBitNames(Row().cfg));
  if (!gridEnabled_) {
    gridEnabled_ = true;
    StringGrid1->setEnabled(true);
    Grid.MarkNamed();
    StringGrid1->item(0, 0)->setText("Config");
    for (int c = 1; c <= kBits; ++c) StringGrid1->item(0, c)->setText(QString::number(kBits - c));
    for (int r = 1; r <= kRows; ++r)
      StringGrid1->item(r, 0)->setText(QString::asprintf("%06X", unsigned(pic::pic30::kConfigBase + 2 * (r - 1))));
    Paint();
    ShowFileConfig();  // a file loaded before the first set-up
  }
  if (*Row().picture) ShowPlacementByName(Row().picture);
}

void TPic30fx::ShowConfigGrid() {
  std::vector<uint32_t> words;
  for (int w = 0; w < kRows; ++w) words.push_back(ConfigBuffer[size_t(2 * w + 1)] << 8 | ConfigBuffer[size_t(2 * w)]);
  Grid.Show(words);
  Paint();
}

void TPic30fx::ReadConfigGrid() {
  ConfigBuffer.fill(0xFF);
  const auto words = Grid.Words();
  for (int w = 0; w < kRows; ++w) {
    ConfigBuffer[size_t(2 * w)] = uint8_t(words[size_t(w)] >> 8);
    ConfigBuffer[size_t(2 * w + 1)] = uint8_t(words[size_t(w)]);
  }
}

std::string TPic30fx::ConfigBytesText() const {
  std::string text;
  for (int i = 0; i < 2 * kRows; ++i) text += QString::asprintf("%02x,", ConfigBuffer[size_t(i)]).toStdString();
  return text;
}

void TPic30fx::StringGrid1Click() {
  const family::BitGrid::Click click = Grid.Toggle(StringGrid1->currentRow() - 1, StringGrid1->currentColumn() - 1);
  if (!click.inside) return;
  Paint();
  std::string text = click.name + " = " + click.cell;
  if (!click.named) text = pic::text30::kUnnamedBit;
  else if (click.name == "GCP" && click.cell == "0") text = pic::text30::kGcpOn;
  else if (click.name == "GCP" && click.cell == "1") text = pic::text30::kGcpOff;
  ConfigMsg->setText(QString::fromStdString(text));
}

bool TPic30fx::BeforeRun(family::OpId op) {
  if (op == family::op::WriteConfig) {
    ReadConfigGrid();
    family::Options o = CurrentOptions();
    for (int w = 0; w < kRows; ++w)
      o.Set(pic::pic30opt::ConfigOption(w), ConfigBuffer[size_t(2 * w)] << 8 | ConfigBuffer[size_t(2 * w + 1)]);
    ShowOptions(o);
  }
  return true;
}

void TPic30fx::AfterRun(family::OpId op, const family::Result& result) {
  if (op == family::op::ReadConfig && result.outcome == family::Outcome::Done) {
    const family::Options o = CurrentOptions();
    ConfigBuffer.fill(0xFF);
    for (int w = 0; w < kRows; ++w) {
      const int64_t v = o.Get(pic::pic30opt::ConfigOption(w), 0xFFFF);
      ConfigBuffer[size_t(2 * w)] = uint8_t(v);
      ConfigBuffer[size_t(2 * w + 1)] = uint8_t(v >> 8);
    }
    ShowConfigGrid();
  }
  if (op == family::op::Read && result.outcome == family::Outcome::Done && FileWin && FileWin->ViewStart > 0x3FFF) {
    FileWin->ViewStart = 0;
    FileWin->Redraw();
  }
  if (op == family::op::ReadData && result.outcome == family::Outcome::Done && FileWin) {
    FileWin->ViewStart = Row().eeBase();
    FileWin->Redraw();
  }
}

void TPic30fx::ShowFileConfig() {
  if (!gridEnabled_ || !takes_.Has(pic::pic30::kConfigBase)) return;
  const auto words = Grid.Words();
  for (int w = 0; w < kRows; ++w) {
    const auto low = fileConfig_[size_t(2 * w)], high = fileConfig_[size_t(2 * w + 1)];
    ConfigBuffer[size_t(2 * w)] = low.value_or(uint8_t(words[size_t(w)]));
    ConfigBuffer[size_t(2 * w + 1)] = high.value_or(uint8_t(words[size_t(w)] >> 8));
  }
  ShowConfigGrid();
}

family::HexRecordsPlan TPic30fx::HexRecords() const {
  family::HexRecordsPlan plan = TProfiledWindow::HexRecords();
  takes_.Sort(family::Pic30HexAreas(), plan);
  if (!takes_.Has(pic::pic30::kConfigBase)) plan.configFrom = family::hextext::kConfigFromGrid;
  return plan;
}

std::string TPic30fx::TakeFromHex(const family::HexBytes& file) {
  takes_.Clear();
  // The fourteen bytes of the seven registers, as 读文件中的配置 takes them.
  const uint32_t config = pic::pic30::kConfigBase;
  if (file.Any(config, config + 2 * kRows - 1)) {
    for (size_t i = 0; i < fileConfig_.size(); ++i) fileConfig_[i] = file.Byte(config + uint32_t(i));
    takes_.Took(config, std::string(family::hextext::kPic30Config) + family::hextext::kTakenIntoGrid);
    ShowFileConfig();
  }
  // The data EEPROM, as 读文件中的数据 takes it, when the file has none
  // outside the chip's.
  const pic::Pic30Row& r = Row();
  const family::HexArea& area = family::Pic30HexAreas()[1];
  const uint32_t first = pic::pic30::DataStart(r.ee) | 0xF70000u, last = first + uint32_t(r.ee) - 1;
  if (r.ee > 0 && file.Any(area.first, area.last) && !file.Any(area.first, first - 1) &&
      (last >= area.last || !file.Any(last + 1, area.last)) && buffer::InBuffer(uint64_t(r.eeBase()), uint64_t(r.ee))) {
    for (int i = 0; i < r.ee; ++i)
      if (const auto b = file.Byte(first + uint32_t(i))) DataBuffer[r.eeBase() + i] = *b;
    if (FileWin) FileWin->Redraw();
    takes_.Took(area.first, family::hextext::kDataEeprom + QString::asprintf("(%06Xh)", first).toStdString() + family::hextext::kEepromTakenHead +
                                 QString::asprintf("%x", unsigned(r.eeBase())).toStdString() + family::hextext::kEepromTakenTail);
  }
  return takes_.Text(file.File());
}

size_t TPic30fx::ReadHexRange(uint64_t first, size_t count, std::span<uint8_t> destination) {
  const std::string path = family::DataFileName();
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot, 4);
  for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (extension != ".HEX") {
    Message(pic::text30::kOnlyHex);
    return 0;
  }
  const buffer::HexWindowResult r =
      buffer::LoadIntelHexWindow(path, first, destination.first(std::min(count, destination.size())));
  if (!r.message.empty()) Message(r.opened ? r.message : pic::text30::kCannotOpen + std::string("\n") + path);
  return r.stored;
}

// All fourteen bytes of the seven registers come from the file (a register
// is two bytes: taking seven would leave half of them stale).
void TPic30fx::ReadCfgFromFileClick() {
  std::array<uint8_t, 2 * kRows> bytes;
  std::copy_n(ConfigBuffer.begin(), bytes.size(), bytes.begin());
  if (ReadHexRange(pic::pic30::kConfigBase, bytes.size(), bytes) == 0) {
    Message(pic::text30::kNoConfigInFile);
    return;
  }
  std::copy(bytes.begin(), bytes.end(), ConfigBuffer.begin());
  ShowConfigGrid();
  Status(ConfigBytesText());
}

void TPic30fx::ReadEEFromFileClick() {
  if (!HasRow() || Row().ee <= 0) return;
  const pic::Pic30Row& r = Row();
  if (!buffer::InBuffer(uint64_t(r.eeBase()), uint64_t(r.ee))) return;
  const uint64_t first = pic::pic30::DataStart(r.ee) | 0xF70000u;
  const size_t n = ReadHexRange(first, size_t(r.ee), std::span<uint8_t>(DataBuffer + r.eeBase(), size_t(r.ee)));
  if (n == 0) {
    Message(pic::text30::kNoDataInFile);
    return;
  }
  if (FileWin) {
    FileWin->ViewStart = r.eeBase();
    FileWin->Redraw();
  }
  Status(pic::text30::kDataFromFile + std::to_string(n));
}

void TPic30fx::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  pic::ConfigBytes bytes;
  std::copy_n(ConfigBuffer.begin(), bytes.size(), bytes.begin());
  if (const auto note = pic::SaveConfigSideFile(family::DataFileName(), kFormName, bytes)) Status(*note);
}

namespace pic {
void RegisterDsPicWindows() {
  app::RegisterFamilyWindow("TPic30fx", Pic30fx);
  app::RegisterFamilyWindow("TP17c4x", P17c4x);
}
}  // namespace pic
