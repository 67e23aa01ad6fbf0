#pragma once
// The supply pins of a PIC package around the switched pair, and the reset
// pin, at power-up and power-down.
//
// The programmer has one supply switch and one ground switch; a package's
// other VDD and VSS pins (a second VDD/VSS pair, AVDD and AVSS) are fed by
// pin drivers. Inside the chip they are one net with the switched pair, so
// no driver may hold one of them against it at any instant:
// - every other VSS is driven low before the supplies come;
// - every other VDD goes up with Vcc through the chip's own net: its
//   driver lets go in the Vcc switch's transfer, ahead of the switch (a
//   driver the last power-down left low would short the supply through
//   the chip), and takes the pin high once the rise's current check has
//   passed (a driver is no supply: it must not feed a chip that draws too
//   much, nor be high when the check's trip takes every pin low with Vcc
//   still on);
// - at the power-down every other VDD's driver lets go while Vcc is still
//   on, and takes the pin again (low) once the supplies are off, as every
//   other pin of the socket is left.
// MCLR is driven low (reset) ahead of the Vcc switch in the same transfer:
// the chip stays in reset from the moment it is fed until the entry raises
// MCLR to Vpp (a part with its own oscillator would run its program
// meanwhile, its I/O pins driving against the programmer's).
//
// Plain C++ over a link.
#include <array>

#include "families/common/Job.h"

namespace pic {

// A package's other VDD and VSS pins besides the switched pair, as socket
// pins (0: none).
struct OtherSupplyPins {
  std::array<int, 3> vdd{}, vss{};
};

// Every other VSS driven low (queued; nothing for the pins that are 0).
void GroundOtherVss(lnk::Link& link, const OtherSupplyPins& pins);

// `resetPin` (MCLR; 0: none, e.g. where Vpp is already on it) driven low
// and the other VDD pins let go, then Vcc onto `vccPin`, in one transfer,
// and the current checked (family::RaiseInOneTransfer): an over-current
// ends the operation with family::OverCurrentFailed. What is queued before
// goes in the same transfer, ahead of it. The other VDD pins' drivers
// taking them high is left queued: it goes out with the next transfer,
// ahead of whatever is queued after it.
void RaiseVccInReset(lnk::Link& link, family::Services& services, int vccPin, int resetPin,
                     const OtherSupplyPins& pins);

// Which supply goes first at the power-down.
enum class PowerDownOrder {
  VppFirst,  // Vpp off (MCLR low again), then VDD: the parts that enter with VDD first
  VddFirst,  // VDD off, then Vpp: the parts that enter with Vpp first leave with it last,
             // so that with MCLR let go no code runs at the session's end
};

// The power-down of the chip: the other VDD pins' drivers let go, the
// supplies off in `order` (the link's power-down: every pin low before
// Vcc goes, the supplies off), then those drivers take their pins again,
// low. Flushes.
void PowerDown(lnk::Link& link, const OtherSupplyPins& pins, PowerDownOrder order = PowerDownOrder::VppFirst);

}  // namespace pic
