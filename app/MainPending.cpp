// Main-window members whose units have not landed yet: do-nothing stubs.
// Each unit defines its members and deletes its stubs here when it lands.
#include <istream>
#include <ostream>

#include "app/Main.h"

