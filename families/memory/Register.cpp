// Registers the memory family's window classes with the dispatcher.
#include "app/FamilyWindow.h"
#include "families/memory/P27.h"
#include "families/memory/P29f.h"

namespace memory {

void RegisterMemoryWindows() {
  app::RegisterFamilyWindow("TP27x", P27x);
  app::RegisterFamilyWindow("TP29fxxx", P29fxxx);
}

}  // namespace memory
