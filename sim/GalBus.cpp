// Port 3 of the parallel bus image (programmable-logic lines).
#include "sim/GalBus.h"

#include "sim/Programmer.h"

namespace sim {

bool GalBus::writePort(Programmer& p, int port, uint8_t value) {
  if (port != kPort) return false;
  for (int i = 0; i < kBits; ++i) {
    const int pin = kFirstPin + i;
    const int level = (value >> (kFirstBit + i)) & 1;
    if (p.drivenLevel(pin) != level) p.drivePin(pin, level);
  }
  return true;
}

}  // namespace sim
