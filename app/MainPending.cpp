// Main-window members whose units have not landed yet: do-nothing stubs.
// Each unit defines its members and deletes its stubs here when it lands.
#include <istream>
#include <ostream>

#include "app/Main.h"

// TODO: provided by SettingsFile when it lands
void TMainForm::SaveSettings() {}
// TODO: provided by SettingsFile when it lands
void TMainForm::LoadSettings() {}
// TODO: provided by Setting when it lands
void TMainForm::N6Click() {}
// TODO: provided by Setting when it lands
void TMainForm::N7Click() {}
