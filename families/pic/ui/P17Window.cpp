// The PIC17C4x window.
#include "families/pic/ui/P17Window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>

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

void TP17c4x::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  std::vector<uint8_t> states;
  for (int n = 1; n <= int(kBoxes); ++n) states.push_back(Box(n) && Box(n)->isChecked() ? 1 : 0);
  if (const auto note = family::SaveSideFile(family::DataFileName(), BoxFile(), states)) Status(*note);
}
