// The TW78e516x window.
#include "families/mcs51/ui/W78e516.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <string>

#include "families/mcs51/W78e516Rows.h"

TW78e516x* W78e516x = nullptr;

TW78e516x::TW78e516x(QWidget* owner) : TParallel51Window(mcs51::W78e516Profile(), owner) {
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  QCheckBox** boxes[] = {&CheckBox01, &CheckBox02, &CheckBox03, &CheckBox04,
                         &CheckBox05, &CheckBox06, &CheckBox07, &CheckBox08};
  for (int i = 0; i < 8; ++i) *boxes[i] = Find<QCheckBox>(("CheckBox0" + std::to_string(i + 1)).c_str());
  Label2 = Find<QLabel>("Label2");
}

TW78e516x::~TW78e516x() {
  if (W78e516x == this) W78e516x = nullptr;
}
