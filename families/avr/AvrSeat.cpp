// The check before the 12 V of the AVR high-voltage windows.
#include "families/avr/AvrSeat.h"

namespace avr {

uint64_t SeatPins(int gndPin, int vccPin, int resetPin) {
  uint64_t mask = 0;
  for (int pin : {gndPin, vccPin, resetPin})
    if (pin >= 1 && pin <= 48) mask |= uint64_t(1) << (pin - 1);
  return mask;
}

bool SeatedForHighVoltage(lnk::Link& link, int contactResult, uint64_t contactMask, int gndPin, int vccPin,
                          int resetPin) {
  // The Wux model has no contact scan.
  if (link.Model() == ModelWux) return true;
  const uint64_t seat = SeatPins(gndPin, vccPin, resetPin);
  const lnk::ContactOptions options = link.CurrentContactOptions();
  const bool scanned = contactResult == 1 && (options.checkContacts || options.massProduction) &&
                       (contactMask & seat) == seat;
  if (scanned) return true;
  return link.ScanContacts(gndPin, seat).allGood;
}

}  // namespace avr
