#pragma once
// Programming one-time-programmable (EPROM) 14-bit words over the midrange
// ICSP frames, by the algorithm of Microchip's PIC16C6x/7x programming
// document: a word is programmed with a series of programming pulses
// (Load Data, Begin Programming 08h, the pulse, End Programming 0Eh), each
// followed by a read of the word; once it reads back as loaded after N
// pulses it gets 3N further pulses (the over-programming that gives the
// cells their margin); a word that has not verified after the maximum count
// has failed. Programming only moves bits from 1 to 0, so a word of 3FFFh
// needs no pulse: it is stepped over.
//
// The pulses of one word are queued with their reads a few at a time and
// the reply decides the rest, so a word costs one reply in the usual case:
// its first pulses and reads, with the over-programming and Increment
// Address of the word before them. Plain C++ over MidrangeIcsp.
#include <cstdint>

#include "families/pic/MidrangeIcsp.h"

namespace pic {

struct OtpRecipe {
  uint8_t pulseWaitOp = OpWait10us;  // the pulse: count x op between 08h and 0Eh
  int pulseWaitCount = 10;           // 100 us
  int maxPulses = 25;                // a word not read back after this many has failed
  int overProgramFactor = 3;         // further pulses per pulse it took
  int pulsesPerReply = 4;            // pulses (each with its read) queued before a reply
};

class OtpWordWriter {
 public:
  OtpWordWriter(lnk::Link& link, const MidrangeIcsp& icsp, OtpRecipe recipe = {})
      : link_(link), icsp_(icsp), recipe_(recipe) {}

  // Programs `word` at the chip's address counter and steps it on (the
  // step and the over-programming stay queued for the next reply). False
  // when the bits `mask` of the word never read back as loaded; the counter
  // then stays on it.
  bool Program(uint16_t word, uint16_t mask = 0x3FFF);
  // Programs a configuration word as Program does, over the bits
  // `implemented` of the part (the others read as the part has them,
  // whatever is loaded), but a word left at `blank` is read back too: a chip
  // that already holds another word there fails it (no pulse can take a bit
  // back to 1).
  bool ProgramVerified(uint16_t word, uint16_t blank, uint16_t implemented);
  // Steps over the location without programming it (queued).
  void Skip() const;
  // The pulses the last word took to verify (0 for a skipped word).
  int lastPulses() const { return lastPulses_; }

 private:
  void Pulse(uint16_t word) const;
  // A word read back as `word` in every bit of `mask`.
  static bool Matches(uint16_t read, uint16_t word, uint16_t mask) { return ((read ^ word) & mask) == 0; }

  lnk::Link& link_;
  const MidrangeIcsp& icsp_;
  OtpRecipe recipe_;
  int lastPulses_ = 0;
};

}  // namespace pic
