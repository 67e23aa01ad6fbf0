// Bit-banged serial bytes (see BitBang.h).
#include "families/mcs51/BitBang.h"

#include <stdexcept>

#include "link/Link.h"

namespace mcs51 {

Sequence MsbFirst(const BitBangPins& pins, uint8_t byte) {
  using namespace seq;
  const Step first = pins.pulseHigh ? High(pins.clock) : Low(pins.clock);
  const Step second = pins.pulseHigh ? Low(pins.clock) : High(pins.clock);
  Sequence s;
  for (int bit = 7; bit >= 0; --bit) s.insert(s.end(), {Level(pins.data, (byte >> bit) & 1), first, second});
  if (pins.ninthClock) s.insert(s.end(), {High(pins.data), first, second});
  return s;
}

namespace {

void QueueSteps(lnk::Link& link, const Sequence& steps, bool lines) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case StepKind::High: lines ? link.FpgaLineSet(s.a) : link.PinHigh(s.a); break;
      case StepKind::Low: lines ? link.FpgaLineClear(s.a) : link.PinLow(s.a); break;
      case StepKind::Wait:
        for (int i = 0; i < s.b; ++i) link.QueueCmd1(uint8_t(s.a));
        break;
      default: throw std::invalid_argument("not a pin step");
    }
  }
}

}  // namespace

void QueuePinSteps(lnk::Link& link, const Sequence& steps) { QueueSteps(link, steps, false); }
void QueueLineSteps(lnk::Link& link, const Sequence& steps) { QueueSteps(link, steps, true); }

}  // namespace mcs51
