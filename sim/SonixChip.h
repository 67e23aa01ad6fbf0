#pragma once
// Sonix SN8P2602A (DIP18), SN8P2501B (DIP14), SN8P2501A (DIP16) and
// SN8P2604A (DIP28) microcontrollers in the socket, and the three FPGA
// images that program them ("sn8p2602a.bit", "sn8p25pin14_16.bit",
// "sn8p2604pin28.bit").
//
// Where the figures come from: the program memory sizes (1K, 1K, 1K and 4K
// words of 16 bits) and the supply pins (VDD, VSS, and the reset pin that
// takes the programming voltage) from the parts' public datasheets and
// pinouts; the absolute maximum of VDD (6 V) from the same. Sonix publishes
// no programming guide: the entry key, the frames, the doubled
// bits, the ID word, the program strobe and the place of the protection
// bit are this simulator's own, taken from what the program sends — the
// tests that rest on them say so.
//
// Socket-pin maps (the images drive these pins, the chips listen on them;
// none uses socket pin 24 but as a supply):
//   sn8p2602a.bit       lines 1-6 on sockets 17-22, data to the chip 23,
//                       data from the chip 26, shift clock 27 (DIP18 at
//                       row 12: VDD 25, VSS 16, VPP 15).
//   sn8p25pin14_16.bit  lines 1-6 on 14, 15, 16, 18, 19, 21, data to the
//                       chip 22, from it 23, shift clock 25 (DIP14 at row
//                       14 and DIP16 at row 13: VDD 17, VSS 24, VPP 20).
//   sn8p2604pin28.bit   lines 1-6 on 11-16, data to the chip 17, from it
//                       18, shift clock 19 (DIP28 at row 7: VDD 8, VSS 10,
//                       VPP 34).
//
// The images: SerSetupA n / SerSetupB n (n = 8) set the shifter to eight
// clocks per byte and the input register to eight bits; SerShiftOut b
// shifts b out, most significant bit first, one shift clock per bit (the
// data set, the clock raised, the clock lowered); the input register takes
// the chip's data line just before the fall of every second shift clock, and
// OpSample1 reads its last eight bits; the image holds that line low where
// no chip drives it. Lines 1-6 follow the line register.
//
// The chips (the simulator's own, see above):
// - Programming mode: VDD (4.5-5.5 V) and VSS on, then VPP (11.5-13 V) on
//   the reset pin while line 6 is high and lines 2, 3, 4 are low; VPP
//   without VDD is a violation. Losing VDD, VSS or VPP leaves the mode.
// - The entry key: 64 bits, two a line, taken at every rise of line 2 (line
//   1 the first bit of a pair, line 5 the second). The chip checks each bit
//   against its read key and its write key; a key that matches neither is
//   refused (refusals()), and the chip stays deaf until the next power-up.
// - Read form: once line 4 rises the chip answers frames; a fall of line 6
//   starts a frame. A frame is 32 protocol bits, each bit on two shift
//   clocks (doubled; the chip takes the data at the rise of the second):
//   16 bits of word address in, while the chip sends its ID word; then the
//   chip sends the word at the address, high byte first. A chip whose
//   protection bit is set (bit 3 of the last word 0 at the power-up) sends
//   0000h in place of every word: its code does not read back.
// - Write form: frames of 16 address bits and 16 data bits follow the key
//   without a line-6 edge; line 5 rising latches a frame, falling ends its
//   program pulse. A pulse of at least 40 us programs: the word's bits that
//   are 0 in the data go to 0, none comes back to 1 (a word already
//   programmed keeps its 0 bits: old AND new). A shorter pulse is a
//   violation and programs nothing.
// - Ratings: VPP pin 13.5 V, VDD 6 V, the others 7 V.
//
// Knobs: stuck bits (ChipModel::stickBits), a short (over-current while VDD
// is on), and a key of another series (setOtherKey: the chip refuses the
// program's keys). Plain C++.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// The socket pins of one Sonix image.
struct SonixImagePins {
  const char* image;
  std::array<int, 7> line;  // line[n]: socket pin of line n (1..6); [0] unused
  int toChip;               // the shifter's data out
  int fromChip;             // the input register's data in
  int clock;                // the shift clock
};
const std::vector<SonixImagePins>& SonixImages();
const SonixImagePins* FindSonixImage(std::string_view image);

struct SonixPart {
  const char* name;
  int words;
  uint16_t id;            // the word sent while the address goes in (the simulator's own)
  int pinCount, firstRow; // DIP seating
  int vdd, vss, vpp;      // chip pins
  const char* image;
  const char* listing;    // the device-list line that programs it
};
const std::vector<SonixPart>& SonixParts();
const SonixPart* FindSonixPart(std::string_view name);

class SonixChip : public ChipModel {
 public:
  explicit SonixChip(const SonixPart& part);

  const SonixPart& part() const { return part_; }
  std::vector<Memory> memories() override;
  // The protection bit (bit 3 of the last word, 0: protected) as a
  // one-bit memory.
  std::optional<Memory> protection() override;

  uint16_t word(int address) const { return words_.at(size_t(address)); }
  void setWord(int address, uint16_t value) { words_.at(size_t(address)) = value; }
  bool inReadMode() const { return mode_ == Mode::Read; }
  bool inWriteMode() const { return mode_ == Mode::Write; }
  int entries() const { return entries_; }
  int wordsProgrammed() const { return programmed_; }
  const std::vector<std::string>& refusals() const { return refusals_; }

  void setShorted(bool on) { shorted_ = on; }
  // A chip of another series: its keys differ in one bit from the program's.
  void setOtherKey(bool on) { otherKey_ = on; }

 private:
  enum class Mode { Off, Key, Read, Write, Deaf };

  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

  int lineLevel(Programmer& p, int line) const;
  void keyBit(Programmer& p);
  void shiftClock(Programmer& p, int level);
  void startFrame();
  uint16_t readWord(uint16_t address) const;

  const SonixPart& part_;
  std::array<int, 7> linePin_{};  // chip pin of each line
  int toChip_ = 0, fromChip_ = 0, clockPin_ = 0;
  std::vector<uint16_t> words_;

  Mode mode_ = Mode::Off;
  bool powered_ = false, vpp_ = false;
  bool secured_ = false;
  bool readActive_ = false;  // read form: line 4 has risen
  int keyBits_ = 0;
  bool readKeyOk_ = true, writeKeyOk_ = true;
  // Frame state: clocks of the frame, the protocol bits in.
  int clocks_ = 0;
  uint32_t in_ = 0;
  int bitsIn_ = 0;
  uint64_t strobeRoseNs_ = 0;
  bool strobeHigh_ = false;
  std::array<int, 49> last_{};  // last level seen per chip pin

  int entries_ = 0;
  int programmed_ = 0;
  std::vector<std::string> refusals_;
  bool shorted_ = false;
  bool otherKey_ = false;
};

}  // namespace sim
