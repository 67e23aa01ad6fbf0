#pragma once
// The supply pins of a PIC package around the switched pair, and the reset
// pin, at power-up and power-down.
//
// The programmer has one supply switch and one ground switch; a package's
// other VDD and VSS pins (a second VDD/VSS pair, AVDD and AVSS) are fed by
// pin drivers. Inside the chip they are one net with the switched pair, so
// no driver may hold one of them against it at any instant: every other
// VSS is driven low before the supplies come; every other VDD goes up with
// Vcc through the chip's own net and is let go of at every power-down
// while Vcc is on (family::RaiseVccWith). MCLR is driven low (reset) ahead
// of the Vcc switch in the same transfer: the chip stays in reset from the
// moment it is fed until the entry raises MCLR to Vpp (a part with its own
// oscillator would run its program meanwhile, its I/O pins driving against
// the programmer's).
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
// and Vcc onto `vccPin` with the other VDD pins (family::RaiseVccWith): an
// over-current ends the operation with family::OverCurrentFailed. What is
// queued before goes in the same transfer, ahead of it.
void RaiseVccInReset(lnk::Link& link, family::Services& services, int vccPin, int resetPin,
                     const OtherSupplyPins& pins);

// Which supply goes first at the power-down.
enum class PowerDownOrder {
  VppFirst,  // Vpp off (MCLR low again), then VDD: the parts that enter with VDD first
  VddFirst,  // VDD off, then Vpp: the parts that enter with Vpp first leave with it last,
             // so that with MCLR let go no code runs at the session's end
};

// The chip's power-down in `order`, MCLR's latch (`mclrPin`) low first so
// that its driver holds the chip in reset once Vpp is off: VppFirst is the
// link's own order; VddFirst keeps Vpp on MCLR until VDD is off. An engine
// names it to the link when it powers the chip up (lnk::Link::
// NamePowerDown), so that an over-current's and a link failure's ends take
// the chip down so too, and runs it at its own end. Flushes.
lnk::Link::PartPowerDown PowerDownOf(PowerDownOrder order, int mclrPin);

}  // namespace pic
