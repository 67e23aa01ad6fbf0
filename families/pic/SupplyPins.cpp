// The supply pins around the switched pair, and the reset pin.
#include "families/pic/SupplyPins.h"

#include <cstdint>

#include "families/common/Operation.h"
#include "proto/Commands.h"

namespace pic {

namespace {

// The pin's driver lets go (a level written meanwhile only goes into its
// latch) or takes the pin again at the level last written; queued.
void QueueRelease(lnk::Link& link, int pin) { link.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0); }
void QueueDrive(lnk::Link& link, int pin) { link.QueueCmd4(OpCtlWrite, CtlPinDrive, uint8_t(pin), 0); }

}  // namespace

void GroundOtherVss(lnk::Link& link, const OtherSupplyPins& pins) {
  for (int pin : pins.vss) link.PinLow(pin);
}

void RaiseVccInReset(lnk::Link& link, family::Services& services, int vccPin, int resetPin,
                     const OtherSupplyPins& pins) {
  family::RaiseInOneTransfer(link, services, [&](family::QueuedRises& rises) {
    if (resetPin != 0) {
      // Driven, also where a set-up left the pin released.
      link.PinLow(resetPin);
      QueueDrive(link, resetPin);
    }
    for (int pin : pins.vdd) {
      if (pin == 0) continue;
      QueueRelease(link, pin);
      link.PinHigh(pin);  // into the latch
    }
    rises.Vcc(vccPin);
  });
  // The current is within limits: the drivers join the net at its level.
  for (int pin : pins.vdd)
    if (pin != 0) QueueDrive(link, pin);
}

void PowerDown(lnk::Link& link, const OtherSupplyPins& pins, PowerDownOrder order) {
  bool other = false;
  for (int pin : pins.vdd) {
    if (pin == 0) continue;
    QueueRelease(link, pin);
    link.PinLow(pin);  // into the latch
    other = true;
  }
  // Vcc off alone: the clock stopped and every pin low before the switch
  // opens; Vpp stays on MCLR until the link's power-down below.
  if (order == PowerDownOrder::VddFirst) link.SetVccPin(0);
  link.SupplyPinsOff();
  if (!other) return;
  for (int pin : pins.vdd)
    if (pin != 0) QueueDrive(link, pin);
  link.FlushQueue();
}

}  // namespace pic
