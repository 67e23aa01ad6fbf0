#pragma once
// The part every byte-wide memory model in the simulated socket shares: a
// DIP package placed in the 40-pin socket (pin 1 in socket pin
// firstSocketPin: a 32-pin part at 5 fills 5..20 and 21..36), its power and
// ground, its address from the address pins, and the data pins it drives
// while its outputs are on. Seat, supply resolution, violation log and over-rating
// scan come from the chip-model base (sim/ChipModel.h).
//
// Inputs are what the programmer puts on the pins: a supply driver's voltage
// when one is switched onto the pin, else the pin driver's logic level
// (5 V / 0 V), else the pull. The chip reacts to edges of its control pins
// (edge()) and answers the data pins with dataOut(), computed once per change
// of any pin or supply and kept until the next change, so that the eight
// data pins of one read see one byte. The data pins are the chip's outputs
// while it is powered and outputsOn() says so (the contention watch).
//
// The datasheet rules every memory model checks (busy, pulses, programming
// voltage) are sim/MemoryRules.h, logged in this chip's violation log; Vcc
// removed while a self-timed operation runs is caught here for every model.
//
// Written from public datasheet behaviour. Add it beside the socket board
// (Programmer::addDevice). Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/MemoryRules.h"

namespace sim {

class ByteWideChip : public ChipModel {
 public:
  // addressPins: chip pins of A0, A1, ... ; dataPins: chip pins of D0..D7.
  ByteWideChip(std::string name, int pinCount, int firstSocketPin, uint32_t size, std::vector<int> addressPins,
               std::array<int, 8> dataPins, int gndPin, int vccPin);

  uint64_t datasheetWorkNs() const override { return rules_.workNs(); }

  uint32_t size() const { return uint32_t(array_.size()); }
  // The memory array (kept across passes: a chip keeps its contents).
  std::vector<uint8_t>& array() { return array_; }
  const std::vector<uint8_t>& array() const { return array_; }

  int pinCount() const { return pinCount_; }
  int firstSocketPin() const { return first_; }

  std::vector<Memory> memories() override;

 protected:
  // Vcc within 4.5..5.5 V (programming supplies up to 6.5 V) and the ground driver on the chip's ground.
  bool powered(const Programmer& p) const;
  // A part that works at another supply (a 3.3 V flash: 2.7..3.6 V).
  void setVccWindow(int minMv, int maxMv) {
    vccMinMv_ = minMv;
    vccMaxMv_ = maxMv;
    poweredOf_ = nullptr;
  }
  // Address from the address pins, within the array.
  uint32_t address(const Programmer& p) const;
  // Byte on the data pins as the programmer drives them (released pins pulled).
  uint8_t dataIn(const Programmer& p) const;
  // Forgets the byte kept for the data pins (the next read computes it again).
  void invalidate() {
    cached_ = false;
    outputsOn_ = -1;
  }

  // The chip's outputs are on (CE# and OE# low, and what else the part
  // asks): asked with the chip powered; changes nothing in the chip.
  virtual bool outputsOn(Programmer& p) = 0;
  // The byte the chip drives now (its outputs on), or -1 when it drives none.
  virtual int dataOut(Programmer& p) = 0;
  // A control pin changed level (chip pin numbering).
  virtual void edge(Programmer& p, int chipPin, bool level) {}
  // Power came or went (a self-timed operation that was running has been
  // logged and ended in rules() already).
  virtual void powerChanged(Programmer& p, bool on) {}
  // Any supply change, after the power and edge bookkeeping (the supply
  // order a part's datasheet asks for).
  virtual void suppliesMoved(Programmer& p) {}

  MemoryRules& rules() { return rules_; }
  const MemoryRules& rules() const { return rules_; }

  std::vector<int> addressPins_;
  std::array<int, 8> dataPins_;
  int gnd_, vcc_;
  int vccMinMv_ = 4500, vccMaxMv_ = 6500;

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  bool outputsOnNow(Programmer& p);

  MemoryRules rules_;
  int pinCount_, first_;
  std::vector<uint8_t> array_;
  std::vector<int8_t> lastLevel_;  // by chip pin
  bool cached_ = false;
  int cachedByte_ = -1;
  // Whether the outputs are on (-1: ask again): only a pin other than an
  // address or data pin, or a supply, moves them.
  int outputsOn_ = -1;
  std::vector<uint8_t> busPin_;  // by chip pin
  std::vector<int8_t> dataBit_;  // by chip pin: its bit of the data byte, -1 for none
  bool wasPowered_ = false;
  // powered() as last asked, until the supplies change or the driver of
  // the Vcc pin moves (it is asked at every pin event).
  mutable const Programmer* poweredOf_ = nullptr;
  mutable uint64_t poweredSeen_ = 0;
  mutable bool poweredNow_ = false;
};

}  // namespace sim
