#pragma once
// The EM78P programming schemes over the link. Four images shift words in
// and out bit-serially ("em78p156.bit", "em78p447.bit", "em78p153.bit",
// "em78p458.bit") under SerShiftOutBits / SerShiftInBits while the
// protocol sets and clears the image's auxiliary lines:
//   1, 2  idle low; the space select during entry of the 458 (1) and 153 (2)
//   3     programming strobe: high, pulsed low for 10 us per written word
//   4     driven during entry only
//   5     direction: low while a word is read, high while words are written
//   6     address clock (set, clear); the space select during entry of the
//         156 and 447
// The fifth ("em78p451.bit") moves each word as two 7-bit halves over
// output port 0 and input group 1 under its line register:
//   1 clock, 2 half select (low: low half), 3 read (low) / write (high),
//   4 programming strobe.
// The chip's address counter starts at word 0 of the space entered and
// steps with every clock pair after a word frame; there is no address load:
// starting over, or changing between program memory and the configuration
// space, takes Vpp and Vcc off and a new entry.
//
// Serial replies: each read word appends (bits 8-12, bits 0-7); a block of
// 32 words fills one 64-byte reply; the read-out swaps the pairs into the
// little-endian image. Port replies: each read word appends the two sampled
// halves, turned into the image block by block. Nothing here flushes but
// where a step says so; the supply primitives flush before they act, so
// queued frames reach the programmer before a supply changes. Plain C++.
#include <cstdint>
#include <span>

#include "families/common/Operation.h"
#include "families/mcu_other/Em78Rows.h"
#include "link/Link.h"

namespace mcu_other {

enum class Em78Scheme { Serial, Port };
// What PowerUp does for one operation.
enum class Em78Power {
  Levels,   // 5 V and 12 V, ground and Vcc on, idle lines (156, 447)
  VccOnly,  // the Vcc pin only; ground and levels come from the set-up (451)
  None,     // nothing: the entry switches the supplies (153, 458)
};
// The entry sequence.
enum class Em78Entry {
  Master,  // 156, 447: line 6 selects the space, Vpp after the lines
  P153,    // 5 V, supplies, line 2 selects, Vpp and 300 ms
  P458,    // supplies, line 1 selects, the model's wait, Vpp
  Port,    // 451: the mode value on the data lines when Vpp rises
};
enum class Em78Space { Program, Config };


struct Em78Lines {
  Em78Scheme scheme = Em78Scheme::Serial;
  Em78Power power = Em78Power::Levels;
  Em78Entry entry = Em78Entry::Master;
  int dataPin = 0;  // serial: the socket pin of the image's data line
};

// The blank word as a read pair: serial (1Fh, FFh) as it comes back, port
// (FFh, 1Fh) once turned into the image.
inline constexpr uint8_t kBlankHigh = 0x1F;

// The ground register to 0 without the link's write of aux line 6 (the
// Quib's ground switch, written on every model): the EM78 serial images
// drive a chip pin with aux line 6, and set on the unpowered chip it would
// feed it through that input. On the Quib the switch is written as usual.
void Em78GroundOff(lnk::Link& link);

class Em78Protocol {
 public:
  // Every supply rise checks the current through `services` (family::RaiseVcc).
  Em78Protocol(lnk::Link& link, family::Services& services, const Em78Lines& lines, const Em78Row& row)
      : l_(link), s_(services), lines_(lines), row_(row) {}

  // Supplies and idle levels for one operation (see Em78Power).
  void PowerUp();
  // Into programming mode for `space`, the address at its word 0.
  void EnterMode(Em78Space space);
  // Direction after the entry.
  void ReadDirection();
  void WriteDirection(Em78Space space);
  // One word frame (the strobe programs it) and the address step.
  void WriteWordFrame(uint16_t word);
  // One read frame (two reply bytes) and the address step.
  void ReadWordFrame();
  void ClockPair();
  // The reply of the frames read so far into `dest` (64 bytes): serial
  // replies as they come, port replies turned into the word image.
  void ReadReply(std::span<uint8_t> dest);
  // 32 read frames and their reply.
  void ReadBlock(std::span<uint8_t> dest);
  // Vpp, then Vcc off the chip.
  void Off();
  // The ground pin off (see Em78GroundOff).
  void GroundOff() { Em78GroundOff(l_); }

  Em78Scheme scheme() const { return lines_.scheme; }
  const Em78Row& row() const { return row_; }

 private:
  void Line(int n, bool high);
  void Clock();

  lnk::Link& l_;
  family::Services& s_;
  Em78Lines lines_;
  const Em78Row& row_;
};

// The 13-bit word at buffer index i (the odd byte's upper bits are not sent).
inline uint16_t BufferWord(std::span<const uint8_t> image, int64_t i) {
  return uint16_t((image[size_t(i)] | image[size_t(i) + 1] << 8) & 0x1FFF);
}

// The serial read-out order (high part, low part) turned into the image:
// every pair of [0, lastIndex] swapped.
void SwapPairs(std::span<uint8_t> image, int32_t lastIndex);

}  // namespace mcu_other
