#pragma once
// What the 40-pin 8051 models in a parallel programming mode share: the
// DIP 40 seat (or the 44-pin adapter's), the levels of the chip's pins as
// the programmer leaves them, their edges, the address on P1 and the
// part's high address pins, the byte on P0, Vcc and the Vpp supply on
// EA/Vpp, and P0 driven with the byte the mode reads out. A model writes
// `changed` (what its pins' edges do) and `readOut` (the byte it drives on
// P0 now, or nothing). EA/Vpp is rated 13.0 V unless a model says
// otherwise, every other pin 7.0 V. A Vcc or Vpp supply switched onto a
// socket pin where no pin of the chip sits (the DIP 40 supply pins with the
// chip on its adapter) is logged: the programming pulses then reach an
// unpowered chip, or no pin at all. Out of reset the chip runs (its bus
// against the programmer's drivers, sim/Mcs51Run.h). Plain C++.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

namespace pin51 {
constexpr int kRst = 9, kP30 = 10, kP31 = 11, kP32 = 12, kP33 = 13, kP34 = 14, kP35 = 15, kP36 = 16, kP37 = 17,
              kXtal2 = 18, kXtal1 = 19, kGnd = 20, kP26 = 27, kP27 = 28, kPsen = 29, kAle = 30, kEa = 31, kVcc = 40;
constexpr std::array<int, 8> kData = {39, 38, 37, 36, 35, 34, 33, 32};  // P0.0..P0.7
}  // namespace pin51

class Mcs51PinChip : public Mcs51Model {
 public:
  // `vccAbsMaxMv`: the absolute maximum on Vcc of the part's data sheet.
  Mcs51PinChip(std::string name, bool onAdapter, int vccAbsMaxMv);

 protected:
  bool in(int pin) const { return in_[size_t(pin)] != 0; }
  bool rose(int pin) const { return !was_[size_t(pin)] && in_[size_t(pin)]; }
  bool fell(int pin) const { return was_[size_t(pin)] && !in_[size_t(pin)]; }
  // A0..A7 on P1, A8 up on `high` (0: no such line).
  int address(std::span<const int> high) const;
  uint8_t data() const;
  int vccMv() const { return vccMv_; }
  // The Vpp supply on EA/Vpp (0 when it is not switched onto it).
  int eaVppMv() const { return eaVppMv_; }
  // EA's level: the Vpp supply when on, else 5 V for a logic high.
  int eaMv() const { return eaVppMv_ > 0 ? eaVppMv_ : (in(pin51::kEa) ? 5000 : 0); }

  // The pins changed (edges against the levels before); supplies too.
  virtual void changed(Programmer& p) = 0;
  // The byte the chip drives on P0 now. Asked at every event (the pins it
  // drives are its enabled outputs), so it changes nothing in the chip.
  virtual std::optional<uint8_t> readOut(Programmer& p) = 0;
  virtual int eaRatingMv() const { return 13000; }

  void onPin(Programmer& p, int chipPin, int level) final;
  void onSupplies(Programmer& p) final;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  int ratingMillivolts(int chipPin) const final { return chipPin == pin51::kEa ? eaRatingMv() : 7000; }
  // P0 while the mode reads out, and the bus while the chip runs.
  void enabledOutputs(Programmer& p, PinSet& out) override;

 private:
  // The levels again: of every pin, or after a pin event only of the
  // chip pins on that pin's socket pin while the supplies and the pull are
  // as they were.
  void update(Programmer& p, int chipPin = 0);

  // Logs a supply switched onto a socket pin no chip pin sits on.
  void checkSupplyPins(Programmer& p);

  std::array<int8_t, 41> in_{};
  std::array<int8_t, 41> was_{};
  // The programmer and supply generation `in_` was read whole at.
  const Programmer* inOf_ = nullptr;
  uint64_t inSeen_ = 0;
  int vccMv_ = 0;
  int eaVppMv_ = 0;
  int vccPinSeen_ = 0, vppPinSeen_ = 0;  // the supply pins logged last (0: none)
};

// A catalogue entry of an 8051 model that sits in DIP 40 or on the 44-pin
// adapter: Model(part, onAdapter).
template <class Model, class Part>
ChipEntry Mcs51Entry(const Part& part, std::vector<ChipEntry::MemoryInfo> memories, std::vector<uint8_t> identity,
                     std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = std::move(memories),
          .identity = std::move(identity),
          .adapter = true,
          .make = [&part](bool onAdapter) { return std::make_shared<Model>(part, onAdapter); },
          .listings = std::move(listings)};
}

}  // namespace sim
