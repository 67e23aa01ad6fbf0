#pragma once
// The 8051 windows' bit-banged serial bytes: a byte clocked out on two
// socket pins, most significant bit first, each bit taken by a low-high
// clock, with an optional ninth clock (data high) after the eighth bit. The
// serial mode entries (SM89D0x, W79E82x) and the serial ISP windows share
// it. As pin steps for the parallel frame's sequences, or queued straight
// onto a link by the engines that have no frame. Plain C++.
#include <cstdint>

#include "families/mcs51/PinSequence.h"

namespace lnk {
class Link;
}

namespace mcs51 {

struct BitBangPins {
  int data = 0;             // socket pin of the data bit
  int clock = 0;            // socket pin of the clock (low, then high, per bit)
  bool ninthClock = false;  // after bit 0: data high, one more clock
  // The clock rests low and takes each bit with a high pulse (high, then
  // low) in place of the low-high clock.
  bool pulseHigh = false;
};

// The steps of one byte.
Sequence MsbFirst(const BitBangPins& pins, uint8_t byte);

// Queues pin and wait steps (High, Low, Wait) on a link; any other step is
// not a bit-bang step and throws std::invalid_argument.
void QueuePinSteps(lnk::Link& link, const Sequence& steps);
// The same on the image's FPGA lines: a step's pin is the line number
// (High sets the line, Low clears it).
void QueueLineSteps(lnk::Link& link, const Sequence& steps);

}  // namespace mcs51
