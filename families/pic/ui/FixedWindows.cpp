// The fixed-table 14-bit PIC windows.
#include "families/pic/ui/FixedWindows.h"
#include "families/pic/ui/Pic18Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/SelectedDevice.h"
#include "buffer/ui/RadioGroup.h"
#include "families/pic/ui/Pic30Window.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/FixedProfiles.h"
#include "families/pic/FixedRows.h"
#include "families/pic/ui/BaselineWindows.h"
#include "families/pic/ui/ListWindows.h"
#include "families/pic/ui/P16c8x.h"

TP16f87x* P16f87x = nullptr;
TP16f628x* P16f628x = nullptr;
TP16f7x1* P16f7x1 = nullptr;
TP16c6x* P16c6x = nullptr;

namespace op = family::op;

// ---- TP16f87x -----------------------------------------------------------------------

TP16f87x::TP16f87x(QWidget* owner) : TFlashPicWindow(pic::P16f87xProfile(), "P16F87X", 4, true, owner) {
  Bind();
  CheckBox5 = Find<QCheckBox>("CheckBox5");
  CheckBox6 = Find<QCheckBox>("CheckBox6");
  CheckBox7 = Find<QCheckBox>("CheckBox7");
  CheckBox8 = Find<QCheckBox>("CheckBox8");
  Package = Find<QLabel>("Package");
}

TP16f87x::~TP16f87x() {
  if (P16f87x == this) P16f87x = nullptr;
}

// ---- TP16f628x ----------------------------------------------------------------------

TP16f628x::TP16f628x(QWidget* owner) : TFlashPicWindow(pic::P16f628Profile(), "P16F628", 8, true, owner) {
  Bind();
  CheckBox5 = Find<QCheckBox>("CheckBox5");
  CheckBox6 = Find<QCheckBox>("CheckBox6");
  Label3 = Find<QLabel>("Label3");
}

TP16f628x::~TP16f628x() {
  if (P16f628x == this) P16f628x = nullptr;
}

// ---- TP16f7x1 -----------------------------------------------------------------------

TP16f7x1::TP16f7x1(QWidget* owner) : TFlashPicWindow(pic::P16f7xProfile(), "P16F7X", 4, false, owner) {
  Bind();
  Label3 = Find<QLabel>("Label3");
}

TP16f7x1::~TP16f7x1() {
  if (P16f7x1 == this) P16f7x1 = nullptr;
}

// ---- TP16c6x ------------------------------------------------------------------------

TP16c6x::TP16c6x(QWidget* owner) : TFixedPicWindow(pic::P16c6xProfile(), "P16C61", 4, false, owner) {
  RadioGroup2 = Find<TRadioGroup>("RadioGroup2");
  Package = Find<QLabel>("Package");
  SN = Find<QPushButton>("SN");
}

TP16c6x::~TP16c6x() {
  if (P16c6x == this) P16c6x = nullptr;
}

void TP16c6x::SetupDevice() {
  switch (pic::AdapterOfDevice(app::SelectedDevice::DeviceName)) {
    case pic::Adapter::Plcc44:
      ShowPlacementByName("p44b.bmp");
      break;
    case pic::Adapter::Qfp44:
      ShowPlacementByName("qfp44.bmp");
      break;
    case pic::Adapter::None:
      break;
  }
  TMidrangeWindow::SetupDevice();
}

void TP16c6x::SNClick() { Run(pic::kSerialOp); }

int TP16c6x::CheckContact() {
  if (!HasRow()) return 0;
  return Run(op::Identify).ok() ? 1 : 0;
}

// ---- Registration -------------------------------------------------------------------

namespace pic {

void RegisterPicWindows() {
  app::RegisterFamilyWindow("TP16c8x", P16c8x);
  app::RegisterFamilyWindow("TP16f87x", P16f87x);
  app::RegisterFamilyWindow("TP16f628x", P16f628x);
  app::RegisterFamilyWindow("TP16f7x1", P16f7x1);
  app::RegisterFamilyWindow("TP16c6x", P16c6x);
  RegisterListPicWindows();
  RegisterBaselinePicWindows();
  RegisterDsPicWindows();
  RegisterPic18Windows();
  TMidrangeWindow::RegisterHexFold();
}

}  // namespace pic
