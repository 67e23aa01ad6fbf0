// The fixed-table 14-bit PIC window base.
#include "families/pic/ui/MidrangeWindow.h"

#include <algorithm>
#include <array>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/SelectedDevice.h"
#include "buffer/DataBuffer.h"
#include "buffer/HexLoadHooks.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/HexTexts.h"
#include "families/common/SideFile.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/ConFile.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/Pic14Image.h"

namespace op = family::op;

namespace {

// The last HEX file loaded while no window of its key was set up: its
// assembler EEPROM words are folded when a window the load is for
// (family::HexLoadIsFor) is set up, if the buffer still holds them.
struct PendingHex {
  std::map<uint32_t, uint8_t> stored;  // the bytes the load stored in the watched range
  uint32_t loadStart = 0;
};
std::optional<PendingHex>& Pending() {
  static std::optional<PendingHex> pending;
  return pending;
}

// The windows alive, for the HEX-load observer.
std::vector<TMidrangeWindow*>& Windows() {
  static std::vector<TMidrangeWindow*> windows;
  return windows;
}

QString Hex4(unsigned v) { return QString::asprintf("%04x", v & 0xFFFF); }

}  // namespace

TMidrangeWindow::TMidrangeWindow(const family::WindowProfile& profile, const char* algorithmKey, int oscillatorItems,
                                 bool viewAfterRead, QWidget* owner, PicSideFile sideFile)
    : TProfiledWindow(profile, owner), key_(algorithmKey), oscillatorItems_(oscillatorItems),
      viewAfterRead_(viewAfterRead), sideFile_(sideFile) {
  Windows().push_back(this);
  ReadSideFile();
}

TMidrangeWindow::~TMidrangeWindow() { std::erase(Windows(), this); }

QCheckBox* TMidrangeWindow::ConfigBox(int n) const {
  return Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str());
}

void TMidrangeWindow::Radio1Click() {
  // The controls an operation fills in are not the user's clicks.
  if (!JobRunning()) CollectConfig();
}

void TMidrangeWindow::OptionChanged(const std::string& controlName) {
  if (controlName == "GroupBox1" || controlName == "RadioGroup1" || controlName == "RadioGroup2") Radio1Click();
}

void TMidrangeWindow::CollectConfig() {
  const pic::ConfigLayout layout = HasRow() ? Row().layout
                                   : sideFile_ == PicSideFile::Boxes ? pic::ConfigLayout::C84
                                                                     : pic::ConfigLayout::List;
  if (layout != pic::ConfigLayout::List) {
    Status(("Config = " + Hex4(pic::ComposeConfig(CurrentOptions(), layout))).toStdString());
    return;
  }
  // One box per bit: the word in the status line and beside the boxes.
  const QString text = "Config = " + Hex4(pic::ComposeConfig(CurrentOptions(), layout)) + " ";
  Status(text.toStdString());
  if (auto* label = Find<QLabel>("Label3")) label->setText(text);
}

void TMidrangeWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  if (auto& pending = Pending(); pending && family::HexLoadIsFor(key_) && Row().hasData()) {
    if (pic::PackAssemblerEeprom(buffer::ProgramImage().bytes(), pending->stored, Row().dataBytes(),
                                 pending->loadStart, true) &&
        FileWin)
      FileWin->Redraw();
    pending.reset();
  }
  // The ID field: the HEX file's IDs where it had them, else the checksum.
  if (auto* id = Find<QLineEdit>("Edit1")) id->setText(Hex4(fileId_ ? *fileId_ : FileWin ? FileWin->Checksum : 0));
}

family::HexRecordsPlan TMidrangeWindow::HexRecords() const {
  family::HexRecordsPlan plan = TProfiledWindow::HexRecords();
  takes_.Sort(family::Pic14HexAreas(), plan);
  if (HasRow() && !takes_.Has(0x400E))
    plan.configFrom = (family::hextext::kConfigFromBoxesHead + Hex4(pic::ComposeConfig(CurrentOptions(), Row().layout)) +
                       family::hextext::kConfigFromBoxesTail)
                          .toStdString();
  return plan;
}

std::optional<uint16_t> TMidrangeWindow::TakeConfigWord(uint16_t word) {
  family::Options shown = CurrentOptions();
  pic::ShowConfig(word, Row().layout, shown);
  ShowOptions(shown);
  CollectConfig();  // the word beside the boxes
  return pic::ComposeConfig(CurrentOptions(), Row().layout);
}

namespace {

// "<what>=<word>已装入配置位", and the word the controls make where they
// cannot express the file's.
std::string TakenWord(const char* what, uint16_t word, uint16_t made) {
  std::string text = std::string(what) + "=" + Hex4(word).toStdString() + family::hextext::kTakenIntoBoxes;
  if (made != (word & 0x3FFF)) text += family::hextext::kBoxesMakeHead + Hex4(made).toStdString() + family::hextext::kBoxesMakeTail;
  return text;
}

}  // namespace

std::string TMidrangeWindow::TakeFromHex(const family::HexBytes& file) {
  takes_.Clear();
  fileId_.reset();
  const auto word = file.Word(0x400E);
  if (const auto made = word ? TakeConfigWord(uint16_t(*word & 0x3FFF)) : std::nullopt)
    takes_.Took(0x400E, TakenWord(family::hextext::kMidrangeConfig, *word, *made));
  const auto word2 = file.Word(0x4010);
  if (const auto made = word2 ? TakeConfigWord2(uint16_t(*word2 & 0x3FFF)) : std::nullopt)
    takes_.Took(0x4010, TakenWord(family::hextext::kMidrangeConfig2, *word2, *made));
  std::array<uint16_t, 4> ids{};
  bool allIds = true;
  for (int k = 0; k < 4; ++k) {
    const auto w = file.Word(0x4000 + 2 * uint32_t(k));
    allIds = allIds && w.has_value();
    if (w) ids[size_t(k)] = *w;
  }
  if (allIds && Find<QLineEdit>("Edit1")) {
    fileId_ = pic::IdFromLocations(ids);
    Find<QLineEdit>("Edit1")->setText(Hex4(*fileId_));
    takes_.Took(0x4000, std::string(family::hextext::kMidrangeIds) + "=" + Hex4(*fileId_).toStdString() + family::hextext::kIdsTaken);
  }
  if (file.Any(pic::kDataEepromBase, pic::kAssemblerEepromLast) && Row().hasData())
    takes_.Took(pic::kDataEepromBase,
                std::string(family::hextext::kMidrangeEeprom) + family::hextext::kEepromTakenHead + Hex4(pic::kDataEepromBase).toStdString() +
                    family::hextext::kEepromTakenTail);
  return takes_.Text(file.File());
}

void TMidrangeWindow::AfterJob(const family::Options& options) {
  if (!options.values.count(pic::option::kDisabledBoxes)) return;
  const int64_t disabled = options.Get(pic::option::kDisabledBoxes);
  for (int n = 1; n <= 19; ++n)
    if (QCheckBox* box = ConfigBox(n)) box->setEnabled(((disabled >> (n - 1)) & 1) == 0);
}

void TMidrangeWindow::AfterRun(family::OpId id, const family::Result& result) {
  if (!FileWin || result.outcome != family::Outcome::Done) return;
  if (id == op::Read && viewAfterRead_ && FileWin->ViewStart > 0x3FFF) FileWin->ViewStart = 0;
  if (id == op::ReadData) FileWin->ViewStart = int32_t(pic::kDataEepromBase);
  if (id != op::Read && id != op::ReadData) return;
  FileWin->Redraw();
  family::ShowInFront(this);
}

// ---- The shared controls --------------------------------------------------------

TFixedPicWindow::TFixedPicWindow(const family::WindowProfile& profile, const char* algorithmKey, int oscillatorItems,
                                 bool viewAfterRead, QWidget* owner, PicSideFile sideFile)
    : TMidrangeWindow(profile, algorithmKey, oscillatorItems, viewAfterRead, owner, sideFile) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  GroupBox1 = Find<QGroupBox>("GroupBox1");
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  CheckBox4 = Find<QCheckBox>("CheckBox4");
  RadioGroup1 = Find<TRadioGroup>("RadioGroup1");
  VeriyVolt = Find<QComboBox>("VeriyVolt");
  Edit1 = Find<QLineEdit>("Edit1");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  ReadToFile = Find<QPushButton>("ReadToFile");
  RdConfig = Find<QPushButton>("RdConfig");
  WtConfig = Find<QPushButton>("WtConfig");
  Button1 = Find<QPushButton>("Button1");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CheckBoxConfig = Find<QCheckBox>("CheckBoxConfig");
}

void TFixedPicWindow::BlankClick() { Run(op::Blank); }
void TFixedPicWindow::WriteClick() { Run(op::Write); }
void TFixedPicWindow::VerifyClick() { Run(op::Verify); }
void TFixedPicWindow::ReadToFileClick() { Run(op::Read); }
void TFixedPicWindow::RdConfigClick() { Run(op::ReadConfig); }
void TFixedPicWindow::WtConfigClick() { Run(op::WriteConfig); }
void TFixedPicWindow::Button1Click() { RunAutoChain(); }

void TFlashPicWindow::Bind() {
  Edit2 = Find<QLineEdit>("Edit2");
  RadioGroup2 = Find<TRadioGroup>("RadioGroup2");
  Erase = Find<QPushButton>("Erase");
  RdData = Find<QPushButton>("RdData");
  WrData = Find<QPushButton>("WrData");
  CheckBoxErase = Find<QCheckBox>("CheckBoxErase");
  CheckBoxrWrData = Find<QCheckBox>("CheckBoxrWrData");
}

void TFlashPicWindow::EraseClick() { Run(op::Erase); }
void TFlashPicWindow::RdDataClick() { Run(op::ReadData); }
void TFlashPicWindow::WrDataClick() { Run(op::WriteData); }

// ---- The ".CON" side file -------------------------------------------------------

family::SideFileFormat TMidrangeWindow::SideFileFormat() const {
  const std::string& window = profile().windowClass;
  if (sideFile_ == PicSideFile::Boxes) return pic::ConBoxFormat(window);
  return pic::ConWordFormat(window, ProtectionBits(), sideFile_ == PicSideFile::WordFee ? ".fee" : ".CON");
}

uint16_t TMidrangeWindow::ProtectionBits() const {
  // The window's parts differ by "cfg=": every bit one of its caption
  // tables names a protection.
  const auto* engine = dynamic_cast<const pic::MidrangeEngine*>(profile().engine.get());
  if (!engine || !engine->window().list) return 0;
  uint16_t bits = 0;
  for (const pic::CaptionTable& table : engine->window().list->captions)
    for (size_t bit = 0; bit < table.size(); ++bit)
      if (table[bit] && pic::IsProtectionName(table[bit])) bits = uint16_t(bits | (1u << bit));
  return bits;
}

void TMidrangeWindow::ReadSideFile() {
  if (sideFile_ == PicSideFile::None) return;
  // Only a file this window wrote (in its own layout) fills the boxes.
  std::string note;
  const auto body = family::ReadOwnSideFile(family::DataFileName(), SideFileFormat(), note);
  if (!note.empty()) Status(note);
  if (!body) return;
  family::Options shown = CurrentOptions();
  if (sideFile_ != PicSideFile::Boxes) {
    // The word's high byte, then its low byte.
    const uint16_t word = uint16_t((*body)[0] << 8 | (*body)[1]);
    pic::ShowConfig(word, pic::ConfigLayout::List, shown);
    shown.SetText(std::string(family::kCaptionPrefix) + "Label3", ("Config = " + Hex4(word) + " ").toStdString());
    ShowOptions(shown);
    return;
  }
  pic::ConfigBoxes b = pic::BoxesOf(shown);
  pic::ApplyConFile(std::string(body->begin(), body->end()), b, oscillatorItems_);
  pic::SetBoxes(shown, b);
  ShowOptions(shown);
}

void TMidrangeWindow::WriteSideFile() {
  if (sideFile_ == PicSideFile::None) return;
  std::string bytes;
  if (sideFile_ != PicSideFile::Boxes) {
    const uint16_t word = pic::ComposeConfig(CurrentOptions(), pic::ConfigLayout::List);
    bytes = {char(word >> 8), char(word & 0xFF)};
  } else {
    const auto* id = Find<QLineEdit>("Edit1");
    bytes = pic::ConFileBytes(pic::BoxesOf(CurrentOptions()), id ? id->text().toStdString() : "");
  }
  const auto body = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (const auto note = family::SaveSideFile(family::DataFileName(), SideFileFormat(), body)) Status(*note);
}

void TMidrangeWindow::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  WriteSideFile();
}

// ---- HEX loads ----------------------------------------------------------------------

void TMidrangeWindow::RegisterHexFold() {
  static bool observing = false;
  if (observing) return;
  observing = true;
  // An assembler's HEX file carries the data EEPROM as 16-bit words at
  // 4200h + 2i; the windows program one byte per location from 4200h.
  buffer::AddHexLoadObserver(pic::kDataEepromBase, pic::kAssemblerEepromLast,
                             [](const buffer::HexCapture& stored, uint32_t loadStart) {
    Pending().reset();
    for (TMidrangeWindow* w : Windows()) {
      if (app::SelectedDevice::AlgorithmKey != w->key_ || !w->HasRow()) continue;
      if (!w->Row().hasData()) return;
      if (pic::PackAssemblerEeprom(buffer::ProgramImage().bytes(), stored.bytes, w->Row().dataBytes(), loadStart) &&
          FileWin)
        FileWin->Redraw();
      return;
    }
    Pending() = PendingHex{stored.bytes, loadStart};  // folded at the next set-up
  });
}
