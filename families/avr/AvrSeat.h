#pragma once
// The check every AVR high-voltage entry makes before the 12 V, whatever
// the user's contact-check switch says: the chip must answer the contact
// scan on the row's ground, Vcc and RESET socket pins. A chip turned round
// in the socket (or not there) fails it, so 12 V never reaches a port pin of
// a chip seated otherwise than the row has it. The scan leaves the supplies
// off and the chip grounded again. (The Wux model has no contact scan: its
// rows keep the wiring instruction as their only guard.) Plain C++, no Qt.
#include <cstdint>

#include "link/Link.h"

namespace avr {

// The contact mask of the three pins (bit i-1 = socket pin i; pin 0: none).
uint64_t SeatPins(int gndPin, int vccPin, int resetPin);

// The check before the 12 V, after the user's contact check gave
// `contactResult` (1 good, 2 bad pins ignored) over `contactMask`: when that
// check scanned the three pins and found them good it stands; otherwise a
// scan of the three pins runs now. False: the chip does not answer there.
bool SeatedForHighVoltage(lnk::Link& link, int contactResult, uint64_t contactMask, int gndPin, int vccPin,
                          int resetPin);

}  // namespace avr
