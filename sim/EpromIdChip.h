#pragma once
// A 32-pin byte-wide EPROM/EEPROM (27C010/27C020/27C040, 28C010 class,
// JEDEC pinout) seated at the lower end of the 40-pin socket, pin 1 in
// socket pin 5, as far as its electronic signature goes:
//
// - powered: Vcc (chip pin 32, socket 36) above 4.5 V and GND (chip pin 16,
//   socket 20) on the ground driver;
// - outputs on when CE# (chip 22, socket 26) and OE# (chip 24, socket 28)
//   are driven low; off otherwise (the data pins then float);
// - with 11.5 V to 13 V on A9 (chip 26, socket 30) the data pins D0..D7
//   (chip 13..15, 17..21 = socket 17..19, 21..25) give the manufacturer
//   code when A0 (chip 12, socket 16) is low and the device code when it is
//   high; without it they give the (blank) array, FFh;
// - ratings: A9 and Vpp (chip pin 1) 14 V, every other pin 7 V.
//
// Public datasheet behaviour of the signature mode; programming comes with
// the memory families. Add it beside the socket board
// (Programmer::addDevice). Plain C++, no Qt.
#include <cstdint>

#include "sim/ChipModel.h"

namespace sim {

class EpromIdChip : public ChipModel {
 public:
  EpromIdChip(uint8_t manufacturer, uint8_t device);

  // Socket pins of the data lines D0..D7.
  static constexpr int kDataPins[8] = {17, 18, 19, 21, 22, 23, 24, 25};
  static constexpr int kA0 = 16, kA9 = 30, kCe = 26, kOe = 28, kVcc = 36, kGnd = 20;

  // The byte on the data pins now, or -1 when the outputs are off.
  int outputByte(Programmer& p) const;

 private:
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;

  uint8_t manufacturer_;
  uint8_t device_;
};

}  // namespace sim
