// The PIC17C4x window.
#include "families/pic/ui/P17Window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>

#include "families/common/HexTexts.h"
#include "families/common/SideFile.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/P17Profile.h"

TP17c4x* P17c4x = nullptr;

namespace {
constexpr const char* kFormName = "P17c4x";
constexpr size_t kBoxes = 8;
// The form name, then a byte a box: 01h ticked, 00h not.
family::SideFileFormat BoxFile() { return family::C48Format(kFormName, kBoxes); }
}  // namespace

TP17c4x::TP17c4x(QWidget* owner) : TProfiledWindow(pic::P17c4xProfile(), owner) {
  Image1 = Find<QLabel>("Image1");
  if (const auto states = family::ReadOwnSideFile(family::DataFileName(), BoxFile())) {
    for (size_t i = 0; i < states->size(); ++i)
      if (QCheckBox* b = Box(int(i) + 1)) b->setChecked((*states)[i] != 0);
  }
}

TP17c4x::~TP17c4x() {
  if (P17c4x == this) P17c4x = nullptr;
}

QCheckBox* TP17c4x::Box(int n) const { return Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str()); }

void TP17c4x::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  if (Image1) Image1->setVisible(Row().showImage);
  if (*Row().picture) ShowPlacementByName(Row().picture);
}

void TP17c4x::AfterJob(const family::Options& options) {
  if (!options.values.count(pic::kP17DisabledBoxes)) return;
  const int64_t disabled = options.Get(pic::kP17DisabledBoxes);
  for (int n = 1; n <= int(kBoxes); ++n)
    if (QCheckBox* box = Box(n)) box->setEnabled(((disabled >> (n - 1)) & 1) == 0);
}

uint16_t TP17c4x::BoxesWord() const {
  const int64_t boxes = CurrentOptions().Get("config") & ~pic::P17DisabledBoxes(CapturedSelection());
  uint16_t word = 0xFFFF;
  for (int box = 0; box < int(kBoxes); ++box)
    if (const int at = pic::P17ConfigLocation(box); at >= 0 && ((boxes >> box) & 1)) word &= uint16_t(~(1u << at));
  return word;
}

family::HexRecordsPlan TP17c4x::HexRecords() const {
  family::HexRecordsPlan plan = TProfiledWindow::HexRecords();
  takes_.Sort(family::Pic17HexAreas(), plan);
  if (!takes_.Has(family::Pic17HexAreas()[0].first))
    plan.configFrom = family::hextext::kConfigFromBoxesHead + QString::asprintf("%04x", BoxesWord()).toStdString() +
                      family::hextext::kConfigFromBoxesTail;
  return plan;
}

std::string TP17c4x::TakeFromHex(const family::HexBytes& file) {
  takes_.Clear();
  const uint32_t at = family::Pic17HexAreas()[0].first;
  // One word at FE00h; words at FE01h-FE0Fh are no configuration the
  // toolchains write, and are named.
  const auto word = file.Word(at);
  if (!word || file.Any(at + 2, family::Pic17HexAreas()[0].last)) return {};
  family::Options shown = CurrentOptions();
  int64_t boxes = shown.Get("config");
  for (int box = 0; box < int(kBoxes); ++box) {
    const int bit = pic::P17ConfigLocation(box);
    if (bit < 0) continue;
    if (((*word >> bit) & 1) == 0) boxes |= int64_t(1) << box;
    else boxes &= ~(int64_t(1) << box);
  }
  shown.Set("config", boxes);
  ShowOptions(shown);
  const uint16_t made = BoxesWord();
  std::string text =
      family::hextext::kP17ConfigWord + QString::asprintf("=%04x", unsigned(*word)).toStdString() + family::hextext::kTakenIntoBoxes;
  if (made != *word)
    text += family::hextext::kBoxesMakeHead + QString::asprintf("%04x", unsigned(made)).toStdString() + family::hextext::kBoxesMakeTail;
  takes_.Took(at, text);
  return takes_.Text(file.File());
}

void TP17c4x::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  std::vector<uint8_t> states;
  for (int n = 1; n <= int(kBoxes); ++n) states.push_back(Box(n) && Box(n)->isChecked() ? 1 : 0);
  if (const auto note = family::SaveSideFile(family::DataFileName(), BoxFile(), states)) Status(*note);
}
