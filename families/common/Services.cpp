// The program services the family handlers use.
#include "families/common/Services.h"

#include <QCheckBox>

#include "app/Main.h"
#include "app/Setting.h"
#include "link/Com.h"
#include "link/ContactOptions.h"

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

// The same source the contact check and the chip wait read (the settings
// window's box, or a test's).
bool MassProductionOn() { return lnk::CurrentContactOptions().massProduction; }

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
