// The baseline (12-bit) PIC windows.
#include "families/pic/ui/BaselineWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/HexTexts.h"
#include "families/common/SideFile.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/BaselineEngine.h"
#include "families/pic/BaselineProfiles.h"
#include "families/pic/ConFile.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/Pic14Image.h"

TP16c54x* P16c54x = nullptr;
TP16c57x* P16c57x = nullptr;
TP12c508x* P12c508x = nullptr;
TP16c505x* P16c505x = nullptr;
TP12f508x* P12f508x = nullptr;
TP16f50x1* P16f50x1 = nullptr;
TP16f5x* P16f5x = nullptr;

namespace {

QString Hex4(unsigned v) { return QString::asprintf("%04x", v & 0xFFFF); }

pic::BaselineLayout LayoutOf(const family::WindowProfile& profile) {
  const std::string cls = profile.windowClass;
  if (cls == "TP16c505x") return pic::BaselineLayout::C505;
  if (cls == "TP12f508x") return pic::BaselineLayout::F508;
  if (cls == "TP16f50x1") return pic::BaselineLayout::Bits;
  if (cls == "TP16f5x") return pic::BaselineLayout::F5x;
  if (cls == "TP16c54x" || cls == "TP16c57x") return pic::BaselineLayout::C54;
  return pic::BaselineLayout::C508;
}

}  // namespace

TBaselineWindow::TBaselineWindow(const family::WindowProfile& profile, BaselineSideFile sideFile, QWidget* owner)
    : TProfiledWindow(profile, owner), sideFile_(sideFile) {
  Msg = Find<QLineEdit>("Msg");
  Edit1 = Find<QLineEdit>("Edit1");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  CheckBox4 = Find<QCheckBox>("CheckBox4");
  RadioGroup1 = Find<TRadioGroup>("RadioGroup1");
  RadioGroup2 = Find<TRadioGroup>("RadioGroup2");
  Erase = Find<QPushButton>("Erase");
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
  if (sideFile_ == BaselineSideFile::None) return;
  // Only a file this window wrote (in its own layout) fills the boxes.
  std::string note;
  if (const auto body = family::ReadOwnSideFile(family::DataFileName(), SideFileFormat(), note))
    ApplySideFile(std::string(body->begin(), body->end()));
  if (!note.empty()) Status(note);
}

family::SideFileFormat TBaselineWindow::SideFileFormat() const {
  switch (sideFile_) {
    case BaselineSideFile::Boxes7: return pic::ConSevenBoxFormat(profile().windowClass);
    case BaselineSideFile::Word: return pic::ConWordFormat(profile().windowClass, 0x0008);  // CP, bit 3
    default: return pic::ConBoxFormat(profile().windowClass);
  }
}

void TBaselineWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  // The ID field: the HEX file's IDs where it had them, else the checksum.
  if (Edit1) Edit1->setText(Hex4(fileId_ ? *fileId_ : FileWin ? FileWin->Checksum : 0));
  // The 14- and 20-pin seats: their drawing right after the image, with
  // the supplies off.
  const auto& row = RowAs<pic::BaselineRow>();
  if (row.drawPins > 0) ShowPlacement(row.drawRow, row.drawPins, 0, row.drawFlag);
  // TP12f508x: the internal oscillator's 8M/4M bit is the PIC12F510's (row 3)
  // alone; the box keeps its tick on the other rows.
  if (CheckBox4 && std::string(profile().windowClass) == "TP12f508x")
    CheckBox4->setEnabled(CapturedSelection().variant == 3);
}

void TBaselineWindow::OptionChanged(const std::string& controlName) {
  if (controlName == "GroupBox1" || controlName == "RadioGroup1") Radio1Click();
}

void TBaselineWindow::Radio1Click() {
  if (JobRunning()) return;
  const QString text = "Config = " + Hex4(pic::BaselineConfigFromOptions(LayoutOf(profile()), CurrentOptions()));
  Status(text.toStdString());
  if (auto* label = Find<QLabel>("Label3")) label->setText(text + " ");
}

namespace {

// The IDs a row's chip keeps after its last program word.
family::HexArea IdArea(const pic::BaselineRow& row) {
  return {uint32_t(row.programLast) + 1, uint32_t(row.programLast) + 8, "ID"};
}

}  // namespace

family::HexRecordsPlan TBaselineWindow::HexRecords() const {
  family::HexRecordsPlan plan = TProfiledWindow::HexRecords();
  takes_.Sort(family::BaselineHexAreas(), plan);
  if (!HasRow()) return plan;
  // IDs not taken are named with the bytes beyond the program.
  if (const family::HexArea ids = IdArea(RowAs<pic::BaselineRow>()); takes_.Has(ids.first)) plan.taken.push_back(ids);
  if (!takes_.Has(0x1FFE))
    plan.configFrom = (family::hextext::kConfigFromBoxesHead +
                       Hex4(pic::BaselineConfigFromOptions(LayoutOf(profile()), CurrentOptions())) +
                       family::hextext::kConfigFromBoxesTail)
                          .toStdString();
  return plan;
}

std::string TBaselineWindow::TakeFromHex(const family::HexBytes& file) {
  takes_.Clear();
  fileId_.reset();
  if (const auto word = file.Word(0x1FFE)) {
    const pic::BaselineLayout layout = LayoutOf(profile());
    family::Options shown = CurrentOptions();
    int64_t boxes = shown.Get(pic::option::kConfig);
    int oscillator = int(shown.Get(pic::option::kOscillator, 1));
    pic::DecomposeBaselineConfig(layout, *word, boxes, oscillator);
    shown.Set(pic::option::kConfig, boxes);
    shown.Set(pic::option::kOscillator, oscillator);
    ShowOptions(shown);
    Radio1Click();  // the word beside the boxes
    const uint16_t made = pic::BaselineConfigFromOptions(layout, CurrentOptions());
    std::string text = std::string(family::hextext::kBaselineConfig) + "=" + Hex4(*word).toStdString() + family::hextext::kTakenIntoBoxes;
    // Of the 12 bits, those the controls cannot express are written as they make them.
    if ((made ^ *word) & 0x0FFF) text += family::hextext::kBoxesMakeHead + Hex4(made & 0x0FFF).toStdString() + family::hextext::kBoxesMakeTail;
    takes_.Took(0x1FFE, text);
  }
  const auto* engine = dynamic_cast<const pic::BaselineEngine*>(profile().engine.get());
  const family::HexArea ids = IdArea(RowAs<pic::BaselineRow>());
  std::array<uint16_t, 4> words{};
  bool all = true;
  for (int k = 0; k < 4; ++k) {
    const auto w = file.Word(ids.first + 2 * uint32_t(k));
    all = all && w.has_value();
    if (w) words[size_t(k)] = *w;
  }
  if (all && Edit1 && engine && engine->window().readsIds) {
    fileId_ = pic::IdFromLocations(words);
    Edit1->setText(Hex4(*fileId_));
    const unsigned first = ids.first / 2;
    takes_.Took(ids.first, QString::asprintf("ID(%03Xh-%03Xh)=%04x", first, first + 3, unsigned(*fileId_)).toStdString() +
                                    family::hextext::kIdsTaken);
  }
  return takes_.Text(file.File());
}

std::string TBaselineWindow::SideFileBytes() const {
  const family::Options o = CurrentOptions();
  const int64_t boxes = o.Get(pic::option::kConfig);
  const std::string id = Edit1 ? Edit1->text().toStdString() : "";
  std::string bytes;
  switch (sideFile_) {
    case BaselineSideFile::None:
      return {};
    case BaselineSideFile::Boxes2: {
      pic::ConfigBoxes b = pic::BoxesOf(o);
      b.powerUpTimer = b.watchdog;
      return pic::ConFileBytes(b, id);
    }
    case BaselineSideFile::Boxes3:
      return pic::ConFileBytes(pic::BoxesOf(o), id);
    case BaselineSideFile::Boxes7:
      for (int b = 0; b < 7; ++b) bytes += ((boxes >> b) & 1) ? '1' : '0';
      for (size_t i = 0; i < 4; ++i) bytes += i < id.size() ? id[i] : '\0';
      return bytes;
    case BaselineSideFile::Word: {
      const uint16_t w = pic::BaselineConfigFromOptions(LayoutOf(profile()), o);
      return {char(w >> 8), char(w & 0xFF)};
    }
  }
  return {};
}

void TBaselineWindow::ApplySideFile(const std::string& bytes) {
  family::Options shown = CurrentOptions();
  switch (sideFile_) {
    case BaselineSideFile::None:
    case BaselineSideFile::Word:  // the word is made again from the controls before it is written
      return;
    case BaselineSideFile::Boxes2:  // byte 2 repeats the second box: not read
    case BaselineSideFile::Boxes3: {
      pic::ConfigBoxes b = pic::BoxesOf(shown);
      pic::ApplyConFile(bytes, b, 4);
      pic::SetBoxes(shown, b);
      break;
    }
    case BaselineSideFile::Boxes7: {
      int64_t boxes = 0;
      for (size_t b = 0; b < 7; ++b)
        if (bytes[b] == '1') boxes |= int64_t(1) << b;
      shown.Set(pic::option::kConfig, boxes);
      break;
    }
  }
  ShowOptions(shown);
}

void TBaselineWindow::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  if (sideFile_ == BaselineSideFile::None) return;
  const std::string bytes = SideFileBytes();
  const auto body = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (const auto note = family::SaveSideFile(family::DataFileName(), SideFileFormat(), body)) Status(*note);
}

// ---- The windows -------------------------------------------------------------------

TP16c54x::TP16c54x(QWidget* owner) : TBaselineWindow(pic::P16c54Profile(), BaselineSideFile::Boxes2, owner) {
  Button2 = Find<QPushButton>("Button2");
}
TP16c54x::~TP16c54x() {
  if (P16c54x == this) P16c54x = nullptr;
}

TP16c57x::TP16c57x(QWidget* owner) : TBaselineWindow(pic::P16c57Profile(), BaselineSideFile::Boxes2, owner) {
  Button2 = Find<QPushButton>("Button2");
}
TP16c57x::~TP16c57x() {
  if (P16c57x == this) P16c57x = nullptr;
}

TP12c508x::TP12c508x(QWidget* owner) : TBaselineWindow(pic::P12c508Profile(), BaselineSideFile::Boxes3, owner) {}
TP12c508x::~TP12c508x() {
  if (P12c508x == this) P12c508x = nullptr;
}

TP16c505x::TP16c505x(QWidget* owner) : TBaselineWindow(pic::P16c505Profile(), BaselineSideFile::Boxes7, owner) {}
TP16c505x::~TP16c505x() {
  if (P16c505x == this) P16c505x = nullptr;
}

TP12f508x::TP12f508x(QWidget* owner) : TBaselineWindow(pic::P12f508Profile(), BaselineSideFile::Boxes3, owner) {
  chkErase1 = Find<QCheckBox>("chkErase1");
}
TP12f508x::~TP12f508x() {
  if (P12f508x == this) P12f508x = nullptr;
}

TP16f50x1::TP16f50x1(QWidget* owner) : TBaselineWindow(pic::P16f50x1Profile(), BaselineSideFile::None, owner) {
  Label3 = Find<QLabel>("Label3");
  chkErase1 = Find<QCheckBox>("chkErase1");
}
TP16f50x1::~TP16f50x1() {
  if (P16f50x1 == this) P16f50x1 = nullptr;
}

TP16f5x::TP16f5x(QWidget* owner) : TBaselineWindow(pic::P16f5xProfile(), BaselineSideFile::Word, owner) {
  CheckBoxErase = Find<QCheckBox>("CheckBoxErase");
}
TP16f5x::~TP16f5x() {
  if (P16f5x == this) P16f5x = nullptr;
}

namespace pic {

void RegisterBaselinePicWindows() {
  app::RegisterFamilyWindow("TP16c54x", P16c54x);
  app::RegisterFamilyWindow("TP16c57x", P16c57x);
  app::RegisterFamilyWindow("TP12c508x", P12c508x);
  app::RegisterFamilyWindow("TP16c505x", P16c505x);
  app::RegisterFamilyWindow("TP12f508x", P12f508x);
  app::RegisterFamilyWindow("TP16f50x1", P16f50x1);
  app::RegisterFamilyWindow("TP16f5x", P16f5x);
}

}  // namespace pic
