// Where the contact check reads its two settings: the settings window's
// boxes once it exists, or a source a test installed.
#include "link/ContactOptions.h"

#include <QCheckBox>
#include <utility>

#include "app/Setting.h"

namespace lnk {
namespace {
std::function<ContactOptions()>& Source() {
  static std::function<ContactOptions()> source;
  return source;
}
MassProductionWait& Wait() {
  static MassProductionWait wait;
  return wait;
}
}  // namespace

void SetMassProductionWait(MassProductionWait wait) { Wait() = std::move(wait); }
const MassProductionWait& CurrentMassProductionWait() { return Wait(); }

void SetContactOptionsSource(std::function<ContactOptions()> source) { Source() = std::move(source); }

ContactOptions CurrentContactOptions() {
  if (Source()) return Source()();
  ContactOptions options;
  if (Setting1) {
    if (Setting1->CheckBox3) options.massProduction = Setting1->CheckBox3->isChecked();
    if (Setting1->CheckBox4) options.checkContacts = Setting1->CheckBox4->isChecked();
  }
  return options;
}

}  // namespace lnk
