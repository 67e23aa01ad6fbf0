#pragma once
// Hears the socket's supplies and keeps every state they take while one of
// them is switched onto a pin: the levels of the supplies that are on,
// their pins, the ground pins and the clock. Tests compare what two runs
// of an operation switched.
#include <cstdio>
#include <set>
#include <string>

#include "sim/Programmer.h"

namespace testsupport {

class SupplyWitness : public sim::SocketDevice {
 public:
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    const bool vpp = s.vppPin != 0 || s.vppPinBeside != 0 || s.vpp2Pin != 0;
    if (s.vccPin == 0 && !vpp) return;
    char text[160];
    // A level on no pin reaches no chip.
    std::snprintf(text, sizeof text, "Vcc %s on %d, Vpp %s on %d/%d, Vpp2 on %d, ground %d/%d, clock %d",
                  s.vccPin != 0 ? Volts(s.vccLevel).c_str() : "-", s.vccPin, vpp ? Volts(s.vppLevel).c_str() : "-",
                  s.vppPin, s.vppPinBeside, s.vpp2Pin, s.gndPin, s.gndPin2, s.clockPin);
    seen.insert(text);
  }
  std::set<std::string> seen;

 private:
  static std::string Volts(int level) { return std::to_string(level / 10) + "." + std::to_string(level % 10) + " V"; }
};

}  // namespace testsupport
