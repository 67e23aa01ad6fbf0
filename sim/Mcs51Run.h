#pragma once
// When a 40-pin 8051 in the socket runs its program, for the models of the
// parallel programming modes (chip pins in DIP 40 numbering, the 44-pin
// adapter's too). Every parallel mode holds RST high (but the 87C591's,
// whose model excepts its own programming state); with Vcc on and RST
// low the chip is out of reset, and its oscillator runs from a clock on
// XTAL1 or, with XTAL1 floating (no clock, no driver), may run on what
// the pin picks up (the AT89S51/52 datasheets: power-up with RST high
// before the clock, power-off with XTAL1 low before RST). Running, it drives ALE and PSEN,
// and with EA low it fetches from outside: P0 carries the address and
// takes the code, P2 the high address.
//
// Mcs51Model gives a 40-pin 8051 model these answers in one place: it
// watches its outputs (the bus while it runs, and the read-out pins its
// programming mode drives) and its running, and rates its Vcc. Plain C++.
#include <array>
#include <span>
#include <string>

#include "sim/ChipModel.h"

namespace sim {

struct Mcs51Levels {
  int vccMv = 0;           // Vcc with the ground on
  bool rstHigh = false;    // RST as the chip reads it
  bool clocked = false;    // the programmer's clock on XTAL1
  int xtal1Driven = -1;    // XTAL1's driver: 1, 0, -1 released (floating)
  bool eaLow = false;      // EA at a logic low (no Vpp on it)
};

// Why the chip runs, or nullptr.
const char* Mcs51Running(const Mcs51Levels& levels);
// The chip pins it drives while it runs.
void Mcs51RunOutputs(const Mcs51Levels& levels, ChipModel::PinSet& out);

// A 40-pin 8051 model (chip pins in DIP 40 numbering: RST 9, XTAL1 19,
// GND 20, EA 31, Vcc 40) that answers as the datasheets' 8051 does.
class Mcs51Model : public ChipModel {
 protected:
  // `vccAbsMaxMv`: the part's absolute maximum on Vcc (its datasheet).
  Mcs51Model(std::string name, Seat seat, int vccAbsMaxMv);

  // The levels that decide whether the chip runs.
  Mcs51Levels runLevels(Programmer& p) const;
  // The pins the chip's programming mode reads out on (P0 unless a model
  // says otherwise); enabledOutputs asks output() of each, so a model's
  // output() must change nothing in the chip.
  virtual std::span<const int> readOutPins() const;
  // The bus while the chip runs, and the read-out pins output() drives.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override { return Mcs51Running(runLevels(p)); }
};

}  // namespace sim
