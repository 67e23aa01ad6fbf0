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

lnk::Link::PartPowerDown PowerDownOf(PowerDownOrder order, int mclrPin) {
  // MCLR's latch low first (under Vpp only the latch takes it): once Vpp
  // is off its driver holds the chip in reset until VDD has gone.
  if (order == PowerDownOrder::VppFirst)
    return [mclrPin](lnk::Link& l) {
      l.PinLow(mclrPin);
      l.PowerDown();
    };
  return [mclrPin](lnk::Link& l) {
    // VDD off alone: the clock stopped and every pin low before its switch
    // opens; Vpp stays on MCLR (its latch low) until the link's power-down
    // below.
    l.PinLow(mclrPin);
    l.SetVccPin(0);
    l.PowerDown();
  };
}

}  // namespace pic
