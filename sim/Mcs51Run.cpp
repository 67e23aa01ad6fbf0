// When a 40-pin 8051 runs in the socket (see Mcs51Run.h).
#include "sim/Mcs51Run.h"

#include <array>
#include <cstddef>
#include <utility>

namespace sim {

namespace run51 {

// The chip runs from 2.7 V: the lowest operating Vcc of the low-voltage
// parts (AT89LV51/52 and IS89LV51A/52A datasheets: 2.7 V to 6 V / 3.6 V);
// the 5 V parts run there too, out of their guaranteed range.
constexpr int kRunVccMv = 2700;
constexpr int kRst = 9, kXtal1 = 19, kGnd = 20, kAle = 30, kPsen = 29, kEa = 31, kVcc = 40;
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

Mcs51Model::Mcs51Model(std::string name, Seat seat, int vccAbsMaxMv) : ChipModel(std::move(name), std::move(seat)) {
  watchOutputs();
  watchRunning(run51::kRst);
  rateSupply({run51::kVcc}, vccAbsMaxMv);
}

Mcs51Levels Mcs51Model::runLevels(Programmer& p) const {
  Mcs51Levels l;
  l.vccMv = grounded(p, run51::kGnd) ? supplyMillivolts(p, run51::kVcc) : 0;
  l.rstHigh = high(p, run51::kRst);
  l.clocked = contacts(run51::kXtal1) && p.supplies().clockPin == socketPin(run51::kXtal1);
  l.xtal1Driven = drivenLevel(p, run51::kXtal1);
  l.eaLow = !high(p, run51::kEa);
  return l;
}

std::span<const int> Mcs51Model::readOutPins() const { return run51::kP0; }

void Mcs51Model::enabledOutputs(Programmer& p, PinSet& out) {
  for (int c : readOutPins())
    if (output(p, c) >= 0) out.set(size_t(c));
  Mcs51RunOutputs(runLevels(p), out);
}

}  // namespace sim
