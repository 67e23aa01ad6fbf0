// The TPhi89c5x window.
#include "families/mcs51/ui/Phi89c51.h"

#include <QCheckBox>

#include "families/mcs51/PhilipsRd2Profiles.h"
#include "families/mcs51/PhilipsRd2Rows.h"

TPhi89c5x* Phi89c5x = nullptr;

TPhi89c5x::TPhi89c5x(QWidget* owner) : TPhilips51Window(mcs51::Phi89c5xProfile(), owner) {}

void TPhi89c5x::SetupDevice() {
  TPhilips51Window::SetupDevice();
  if (!HasRow() || !CheckCon) return;
  CheckCon->setChecked(CurrentOptions().Get(mcs51::option::kConfigurable) != 0);
}

TPhi89c5x::~TPhi89c5x() {
  if (Phi89c5x == this) Phi89c5x = nullptr;
}
