// Signature mode of a 32-pin EPROM/EEPROM in the simulated socket.
#include "sim/EpromIdChip.h"

namespace sim {

namespace {
// Chip pins (the package sits with pin 1 in socket pin 5: chip pin = socket pin - 4).
constexpr int kChipA0 = 12, kChipA9 = 26, kChipCe = 22, kChipOe = 24, kChipVcc = 32, kChipGnd = 16;
constexpr int kChipData[8] = {13, 14, 15, 17, 18, 19, 20, 21};
}  // namespace

EpromIdChip::EpromIdChip(uint8_t manufacturer, uint8_t device)
    : ChipModel("27C010 signature", Dip(32, 5).supplyPins(kChipGnd, kChipVcc)),
      manufacturer_(manufacturer),
      device_(device) {
  watchOutputs();
  neverRuns("a memory: no program of its own, its data outputs follow CE#/OE#");
  // 27C010 class datasheets: Vcc -0.6 V to +7.0 V.
  rateSupply({kChipVcc}, 7000);
  noProtection("27C010 class EPROM datasheets: no protection (the model gives only the signature)");
}

void EpromIdChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (outputByte(p) < 0) return;
  for (int c : kChipData) out.set(size_t(c));
}

int EpromIdChip::outputByte(Programmer& p) const {
  if (!grounded(p, kChipGnd) || supplyMillivolts(p, kChipVcc) < 4500) return -1;
  if (drivenLevel(p, kChipCe) != 0 || drivenLevel(p, kChipOe) != 0) return -1;
  const int a9 = supplyMillivolts(p, kChipA9);
  if (a9 >= 11500 && a9 <= 13000) return drivenLevel(p, kChipA0) == 1 ? device_ : manufacturer_;
  return 0xFF;  // a blank array
}

int EpromIdChip::ratingMillivolts(int chipPin) const { return chipPin == kChipA9 || chipPin == 1 ? 14000 : 7000; }

int EpromIdChip::output(Programmer& p, int chipPin) {
  for (int bit = 0; bit < 8; ++bit) {
    if (kChipData[bit] != chipPin) continue;
    const int byte = outputByte(p);
    return byte >= 0 ? (byte >> bit) & 1 : -1;
  }
  return -1;
}

}  // namespace sim
