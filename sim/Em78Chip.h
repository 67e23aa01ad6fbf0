#pragma once
// EMC EM78P OTP microcontrollers in the socket (chip models on the OTP
// word array, sim/OtpWordChip.h; the catalogue knows each part by name,
// with the window rows that program it), and the five FPGA images that
// program them ("em78p156.bit", "em78p447.bit", "em78p153.bit",
// "em78p458.bit": bit-serial; "em78p451.bit": 7-bit halves on a port).
//
// Where the figures come from: sizes and the supply pins (VDD, VSS, /RESET
// taking Vpp) from the parts' public datasheets and pinouts; the OTP rules
// (13-bit words, blank 1FFFh, bits only leaving blank, Vpp 12-12.5 V, a
// strobe of at least 10 us) as the OtpWordChip core takes them. EMC gives
// no public programming guide: the entry (which line selects the
// configuration space when Vpp rises, the clocks before word 0), the frames
// and the lines' places on the chip's port pins are this simulator's own,
// taken from what the program sends — tests that rest on them say so.
//
// Socket-pin maps (the images drive these pins, the chips listen on them):
//   em78p156.bit, em78p447.bit  lines 1-6 on sockets 17-22, data 23, shift
//     clock 28: port pins of the 18-pin parts at socket row 12 (P60-P65,
//     P66, P50; VDD 25, VSS 16, /RESET 15) and of the 28-pin parts at row 7
//     (chip pins 11-16, 17, 22; VDD 8, VSS 10, /RESET 34).
//   em78p153.bit  lines 1-6 on sockets 8, 9, 10, 12, 13, 27, data 28, shift
//     clock 29: the 14-pin part at row 8 (VDD 11, VSS 30, /RESET 14).
//   em78p458.bit  lines 1-6 on sockets 18, 17, 19, 20, 21, 23, data 25,
//     shift clock 27: the 20-pin parts at row 11 (VDD 26, VSS 15, /RESET 22).
//   em78p451.bit  data lines 0-6 on sockets 28-34 (port 0 out, input group 1
//     in), clock (line 1) 13, half select (2) 14, read/write (3) 36, strobe
//     (4) 40: the 40-pin part at row 1 (VDD 38, VSS 1, /RESET 2).
// None of them uses socket pin 24 (the Quib grounds it through the image's
// line 6).
//
// The serial images: 35h value, n shifts out the n most significant bits of
// the value, most significant first, one shift clock each; 36h n shifts n
// bits in, right-aligned in one reply byte. The chips: line 5 low = read
// (the chip drives the data pin from the word at the address, most
// significant bit first, one bit per shift clock), high = write (each shift
// clock takes the data pin into a 13-bit register); line 3 pulsed low
// programs the register into the word at the address; line 6 falling is one
// address clock. Programming mode: Vpp rising with VDD and VSS on; the
// select line's level then picks the configuration space (156/447: line 6,
// 153: line 2, 458: line 1). The 28-pin parts need four clocks before word
// 0, the others two.
// The port image: port 0 drives the data lines while line 3 is high; input
// group 1 samples them (bit 7 reads high). The chip: the data lines when Vpp
// rises give the space (0 program, 2 configuration); with line 3 high,
// line 2 falling latches the high half (bits 7-12 from lines 0-5) and line 4
// pulsed low programs it with the low half on lines 0-6; with line 3 low the
// chip drives the low half while line 2 is low and the high half while it
// is high; line 1 falling is one address clock. Plain C++.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/OtpWordChip.h"
#include "sim/Programmer.h"
#include "sim/Seat.h"

namespace sim {

// The socket pins of one serial image's lines.
struct Em78SerialPins {
  const char* image;
  std::array<int, 7> line;  // line[n]: socket pin of aux line n (1..6); [0] unused
  int data;
  int shiftClock;
};
const std::vector<Em78SerialPins>& Em78SerialImages();
const Em78SerialPins* FindEm78SerialImage(std::string_view image);

struct Em78PortPins {
  std::array<int, 7> data = {28, 29, 30, 31, 32, 33, 34};
  int clock = 13, half = 14, readWrite = 36, strobe = 40;
};
inline constexpr Em78PortPins kEm78p451Pins{};

// One EM78P part: its core parameters and its seating.
struct Em78Part {
  OtpPart otp;
  const char* image;  // the image whose pins it listens on
  bool port = false;  // the 451's port scheme
  int selectLine = 6; // serial: the line that selects the configuration space
  int pinCount = 18, firstRow = 12;  // DIP seating
  int vdd = 25, vss = 16, vpp = 15;  // socket pins
};
const std::vector<Em78Part>& Em78Parts();
const Em78Part* FindEm78Part(std::string_view name);

class Em78Chip : public OtpWordChip {
 public:
  // The part in its DIP at its row (the image's lines reach its pins there).
  explicit Em78Chip(const Em78Part& part);

  const Em78Part& part() const { return part_; }
  OtpWordChip& core() { return *this; }
  const OtpWordChip& core() const { return *this; }
  // The chip pin on a socket pin of the part's usual seat (0: none).
  int chipPinOf(int socketPin) const { return upright_.chipPinAt(socketPin); }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void sampled(Programmer& p, int chipPin) override { readWhenSampled(p, chipPin); }
  void enabledOutputs(Programmer& p, PinSet& out) override;

  int level(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }
  void serialEdge(Programmer& p, int chipPin, int now);
  void portEdge(Programmer& p, int chipPin, int now);
  void frameStart() { bits_ = 0; outIndex_ = 0; }

  const Em78Part& part_;
  Seat upright_;
  const Em78SerialPins* serial_ = nullptr;
  // Chip pins of the roles.
  int vdd_ = 0, vss_ = 0, vpp_ = 0;
  std::array<int, 7> line_{};  // serial: aux line n
  int data_ = 0, shiftClock_ = 0;
  std::array<int, 7> portData_{};
  int clock_ = 0, half_ = 0, readWrite_ = 0, strobe_ = 0;
  std::vector<int> levels_;  // last level seen per chip pin
  // Serial state.
  uint32_t shift_ = 0;
  int bits_ = 0;
  int outIndex_ = 0;
  uint64_t strobeFellNs_ = 0;
  // Port state.
  uint32_t high_ = 0;
};

// A new chip of the named part ("EM78P156", "EM78P447", "EM78P451",
// "EM78P153", "EM78P458", "EM78P459"), or nullptr.
std::shared_ptr<Em78Chip> MakeEm78Chip(std::string_view partName);


}  // namespace sim
