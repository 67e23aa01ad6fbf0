// Signature mode of a 32-pin EPROM/EEPROM in the simulated socket.
#include "sim/EpromIdChip.h"

namespace sim {

int SupplyMillivoltsOn(const Programmer& p, int pin) {
  const Supplies& s = p.supplies();
  if (pin <= 0) return 0;
  // On the Sarn model bit 7 of the Vcc pin routes Vpp through the Vcc driver.
  const bool vccCarriesVpp = p.model() == Model::Sarn && (s.vccPin & 0x80);
  if ((s.vppPin & 0x7F) == pin || s.vpp2Pin == pin || (vccCarriesVpp && (s.vccPin & 0x7F) == pin))
    return s.vppLevel * 100;
  if ((s.vccPin & 0x7F) == pin) return s.vccLevel * 100;
  return 0;
}

int EpromIdChip::outputByte(Programmer& p) const {
  const Supplies& s = p.supplies();
  const bool grounded = s.gndPin == kGnd || (s.gndPin2 != 0 && s.gndPin2 == kGnd);
  if (!grounded || SupplyMillivoltsOn(p, kVcc) < 4500) return -1;
  if (p.drivenLevel(kCe) != 0 || p.drivenLevel(kOe) != 0) return -1;
  const int a9 = SupplyMillivoltsOn(p, kA9);
  if (a9 >= 11500 && a9 <= 13000) return p.drivenLevel(kA0) == 1 ? device_ : manufacturer_;
  return 0xFF;  // a blank array
}

int EpromIdChip::pinLevel(Programmer& p, int pin) {
  for (int bit = 0; bit < 8; ++bit) {
    if (kDataPins[bit] != pin) continue;
    const int byte = outputByte(p);
    return byte >= 0 ? (byte >> bit) & 1 : -1;
  }
  return -1;
}

}  // namespace sim
