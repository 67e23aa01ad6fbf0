// When a 40-pin 8051 runs in the socket (see Mcs51Run.h).
#include "sim/Mcs51Run.h"

#include <array>
#include <cstddef>

namespace sim {

namespace run51 {

// The chip runs from 2.7 V: the lowest operating Vcc of the low-voltage
// parts (AT89LV51/52 and IS89LV51A/52A datasheets: 2.7 V to 6 V / 3.6 V);
// the 5 V parts run there too, out of their guaranteed range.
constexpr int kRunVccMv = 2700;
constexpr int kAle = 30, kPsen = 29;
constexpr std::array<int, 8> kP0 = {39, 38, 37, 36, 35, 34, 33, 32};
constexpr std::array<int, 8> kP2 = {21, 22, 23, 24, 25, 26, 27, 28};

}  // namespace run51

const char* Mcs51Running(const Mcs51Levels& l) {
  if (l.vccMv < run51::kRunVccMv || l.rstHigh) return nullptr;
  if (l.clocked) return "RST low with Vcc on and the clock on XTAL1";
  if (l.xtal1Driven < 0) return "RST low with Vcc on and XTAL1 floating";
  return nullptr;
}

void Mcs51RunOutputs(const Mcs51Levels& l, ChipModel::PinSet& out) {
  if (!Mcs51Running(l)) return;
  out.set(run51::kAle);
  out.set(run51::kPsen);
  if (!l.eaLow) return;
  for (int c : run51::kP0) out.set(size_t(c));
  for (int c : run51::kP2) out.set(size_t(c));
}

}  // namespace sim
