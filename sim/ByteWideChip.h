#pragma once
// The part every byte-wide memory model in the simulated socket shares: a
// DIP package placed in the 40-pin socket (chip pin -> socket pin), its power
// and ground, the voltage and logic level on each of its pins, its address
// from the address pins, the data pins it drives while its outputs are on,
// and a record of every pin that got more than its rating.
//
// Inputs are what the programmer puts on the pins: a supply driver's voltage
// when one is switched onto the pin, else the pin driver's logic level
// (5 V / 0 V), else the pull. The chip reacts to edges of its control pins
// (edge()) and answers the data pins with output(), computed once per change
// of any pin or supply and kept until the next change, so that the eight
// data pins of one read see one byte.
//
// Written from public datasheet behaviour. Add it beside the socket board
// (Programmer::addDevice). Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Programmer.h"

namespace sim {

// Socket pin of chip pin `chipPin` of a DIP of `pinCount` pins whose pin 1
// sits in socket pin `firstSocketPin` (left column downwards, right column
// upwards: a 32-pin part at 5 fills 5..20 and 21..36).
int SocketPinOfChipPin(int pinCount, int firstSocketPin, int chipPin);

class ByteWideChip : public SocketDevice {
 public:
  struct OverRating {
    int chipPin;
    int socketPin;
    int millivolts;
    uint64_t timeNs;
  };

  // addressPins: chip pins of A0, A1, ... ; dataPins: chip pins of D0..D7.
  ByteWideChip(std::string name, int pinCount, int firstSocketPin, uint32_t size, std::vector<int> addressPins,
               std::array<int, 8> dataPins, int gndPin, int vccPin);

  const std::string& name() const { return name_; }
  uint32_t size() const { return uint32_t(array_.size()); }
  // The memory array (kept across passes: a chip keeps its contents).
  std::vector<uint8_t>& array() { return array_; }
  const std::vector<uint8_t>& array() const { return array_; }

  int pinCount() const { return pinCount_; }
  int firstSocketPin() const { return first_; }
  int socketPin(int chipPin) const { return SocketPinOfChipPin(pinCount_, first_, chipPin); }
  // Chip pin at a socket pin, 0 when the chip does not occupy it.
  int chipPinAt(int socketPin) const;

  // Every pin that got more than its rating, in order.
  const std::vector<OverRating>& overRatings() const { return overRatings_; }
  bool overRated() const { return !overRatings_.empty(); }

  // SocketDevice
  void pinDriven(Programmer& p, int pin, int level) override;
  void suppliesChanged(Programmer& p) override;
  int pinLevel(Programmer& p, int pin) override;

 protected:
  // Millivolts on a chip pin: supply driver, else driven logic level, else pull.
  int millivolts(const Programmer& p, int chipPin) const;
  // Logic level of a chip pin as an input (above 2 V = high).
  bool high(const Programmer& p, int chipPin) const { return millivolts(p, chipPin) >= 2000; }
  // Vcc within 4.5..5.5 V (programming supplies up to 6.5 V) and the ground driver on the chip's ground.
  bool powered(const Programmer& p) const;
  // Address from the address pins, within the array.
  uint32_t address(const Programmer& p) const;
  // Byte on the data pins as the programmer drives them (released pins pulled).
  uint8_t dataIn(const Programmer& p) const;
  // Forgets the byte kept for the data pins (the next read computes it again).
  void invalidate() { cached_ = false; }

  // The byte the chip drives now, or -1 when its outputs are off.
  virtual int output(Programmer& p) = 0;
  // A control pin changed level (chip pin numbering).
  virtual void edge(Programmer& p, int chipPin, bool level) {}
  // Power came or went.
  virtual void powerChanged(Programmer& p, bool on) {}
  // Highest voltage the chip pin takes (mV); 7,000 unless a model says more.
  virtual int ratingMillivolts(int chipPin) const { return 7000; }
  // Called before every answer and event: lets a model finish timed work.
  virtual void advance(Programmer& p) {}

  std::vector<int> addressPins_;
  std::array<int, 8> dataPins_;
  int gnd_, vcc_;

 private:
  void checkRatings(Programmer& p);

  std::string name_;
  int pinCount_, first_;
  std::vector<uint8_t> array_;
  std::array<int, 49> chipPinOfSocket_{};
  std::array<int8_t, 49> lastLevel_{};
  std::vector<OverRating> overRatings_;
  std::array<bool, 49> overNoted_{};
  bool cached_ = false;
  int cachedByte_ = -1;
  bool wasPowered_ = false;
};

}  // namespace sim
