// The supply pins around the switched pair, and the reset pin.
#include "families/pic/SupplyPins.h"

#include "families/common/Operation.h"

namespace pic {

void GroundOtherVss(lnk::Link& link, const OtherSupplyPins& pins) {
  for (int pin : pins.vss) link.PinLow(pin);
}

void RaiseVccInReset(lnk::Link& link, family::Services& services, int vccPin, int resetPin,
                     const OtherSupplyPins& pins) {
  family::RaiseVccWith(link, services, vccPin, pins.vdd, resetPin);
}

void PowerDown(lnk::Link& link, PowerDownOrder order) {
  // Vcc off alone: the clock stopped and every pin low before the switch
  // opens; Vpp stays on MCLR until the link's power-down below.
  if (order == PowerDownOrder::VddFirst) link.SetVccPin(0);
  link.SupplyPinsOff();
}

}  // namespace pic
