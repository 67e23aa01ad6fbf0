// The TPhi875x window.
#include "families/mcs51/ui/Phi87c58.h"

#include <QCheckBox>
#include <QPushButton>

#include "buffer/ui/RadioGroup.h"
#include "families/mcs51/EpromProfiles.h"
#include "families/mcs51/EpromRows.h"
#include "families/mcs51/ParallelTables.h"

TPhi875x* Phi875x = nullptr;

TPhi875x::TPhi875x(QWidget* owner) : TParallel51Window(mcs51::Phi875xProfile(), owner) {
  Button3 = Find<QPushButton>("Button3");
  CheckBox8 = Find<QCheckBox>("CheckBox8");
}

void TPhi875x::SetupDevice() {
  TParallel51Window::SetupDevice();
  if (HasRow() && RadioGroup1) RadioGroup1->setVisible(CurrentOptions().Get(mcs51::option::kClock6) != 0);
}

TPhi875x::~TPhi875x() {
  if (Phi875x == this) Phi875x = nullptr;
}
