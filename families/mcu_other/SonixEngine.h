#pragma once
// The Sonix serial protocol and its window's engine (TSn8p260x).
//
// The image shifts bytes to the chip (SerShiftOut) and takes the chip's
// answer into its input register at every second shift clock (OpSample1):
// every protocol bit is sent twice. Lines (through the line register): 1
// and 5 carry the entry key, 2 clocks it; 3, 4 and 6 are mode lines; in the
// write form line 5 is the program strobe.
//
// Operations: Read, Blank, Verify (64-byte blocks of word reads), Write
// (word frames, each programmed by a 40 us strobe; the protection option
// into bit 3 of the image's last byte first), Identify (the two bytes the
// chip sends first after the key, "%02x%02x"). Options: "RadioGroup1" (0
// "不加密", 1 "加密"); the engine leaves "verifiable" = 0 while "加密" is
// chosen: a protected part does not read back (the simulator's rule: no
// public document of these parts says what a protected part sends), so
// Write itself verifies before it protects: every word goes in with the
// protection bit still 1, the whole image is read back in a new read-form
// entry, and only then is the last word programmed again with the bit
// cleared (programming only takes bits to 0). Auto leaves its own verify
// out then, and the status says so. Read, Blank, Verify and Write read the
// protection bit first (the last word, in a read-form entry) and refuse a
// protected part: it sends 0000h for every word, and a write onto it would
// not read back. Under "加密" the write reads the protection bit back once
// it is programmed (a bit that did not take fails the write). Plain C++.
#include <array>
#include <cstdint>

#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/SonixFrame.h"

namespace mcu_other {

// The entry key pairs (line 1 byte, line 5 byte): the read form; the write
// form ends with (96h, 94h) instead of (97h, 94h).
inline constexpr std::array<std::array<uint8_t, 2>, 8> kSonixReadKey = {
    {{0x69, 0x6A}, {0x96, 0x95}, {0x96, 0x95}, {0x69, 0x6A}, {0x96, 0x95}, {0x69, 0x6A}, {0x69, 0x6A}, {0x97, 0x94}}};
inline constexpr std::array<uint8_t, 2> kSonixWriteLastPair = {0x96, 0x94};

class SonixWire : public SonixLines {
 public:
  using SonixLines::SonixLines;
  // The 16 bits of w, most significant first, each sent twice: four bytes
  // built from the nibbles (C0h, 30h, 0Ch, 03h per bit).
  void ShiftDoubledWord(uint16_t w);
  // Eight key bits: line 5 := the bit of b, line 1 := the bit of a, line 2
  // high then low; then 10 us.
  void SendKeyBits(uint8_t a, uint8_t b);
  // The mode lines of the entry (line 6 high, lines 2, 3, 4 low).
  void EntryLines();
  // Vcc off, 5 ms, Vcc on, 4 ms, the mode lines, Vpp on (the caller waits
  // and checks).
  void PowerCycle(const SonixRow& row, family::Services& services);
  // The key of a form.
  void SendKey(bool writeForm);
  // Line 6 low, flush, eight 00h: the frames start.
  void StartReading();
  // One word read: its address doubled, then two bytes sampled (high, low).
  void QueueWordRead(uint16_t wordAddress);
  // The same with the chip's ID word sampled while the address goes in:
  // four bytes, the ID (high, low), then the word.
  void QueueWordReadWithId(uint16_t wordAddress);
  // The frame's power-down, then every socket pin low: the shifter's data
  // pin keeps the last bit it sent.
  void Off() { ImageLinesOff(link(), {}, true); }
};

// The byte of a nibble sent with doubled bits.
uint8_t DoubledNibble(unsigned nibble);

class SonixEngine : public SonixFrameEngine {
 public:
  SonixEngine() : SonixFrameEngine(SonixKind::Sonix) {}

 protected:
  void SetupImage(family::Job& job) override;
  family::Result RunOp(family::OpId op, family::Job& job) override;
  void ShowOptions(family::Job& job) const override;
};

}  // namespace mcu_other
