// The program services the family handlers use.
#include "families/common/Services.h"

#include <QCheckBox>

#include "app/Main.h"
#include "app/Setting.h"
#include "link/Com.h"

namespace family {

int ContactCheck(int gndPin, uint64_t mask) { return TVi3::CheckPinContact(gndPin, 0, 0, mask); }

int OverCurrentCheck() {
  const int ok = TVi3::CheckOverCurrent();
  if (ok == 0) {
    // Supplies off whatever the check left on.
    try {
      TVi3::SetVppPin(0);
      TVi3::SetVccPin(0);
    } catch (...) {
    }
  }
  return ok;
}

int WaitForChip(int gndPin, uint64_t mask) { return TVi3::WaitForChipPlaced(gndPin, 0, 0, mask); }

bool MassProductionOn() { return Setting1 && Setting1->CheckBox3 && Setting1->CheckBox3->isChecked(); }

void PassDone() {
  if (MainForm) MainForm->PartDone();
}

AutoHooks StandardAutoHooks(int gndPin, uint64_t mask, std::function<void(const std::string&)> status) {
  AutoHooks h;
  h.massProduction = MassProductionOn;
  h.waitForChip = [gndPin, mask] { return WaitForChip(gndPin, mask); };
  h.status = std::move(status);
  h.passDone = PassDone;
  return h;
}

}  // namespace family
