// Registers the AVR family's window classes with the dispatcher.
#include "app/FamilyWindow.h"
#include "families/avr/At90s.h"
#include "families/avr/At90s8515.h"
#include "families/avr/Atmega.h"

namespace avr {

void RegisterAvrWindows() {
  app::RegisterFamilyWindow("TAT90sx", AT90sx);
  app::RegisterFamilyWindow("TAt90s8515x", At90s8515x);
  app::RegisterFamilyWindow("TAtmegax", Atmegax);
}

}  // namespace avr
