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
// takes the code, P2 the high address. Plain C++.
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

}  // namespace sim
