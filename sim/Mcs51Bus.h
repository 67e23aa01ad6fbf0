#pragma once
// The 8051 side of the parallel bus images: what "vudorur.bit" (and the
// 44-pin adapter image "kivteskat51plcc44.bit") do with the 8051 windows'
// commands. The image models hand these commands to an Mcs51Bus.
//
// - Port 0 is the 8051 address low byte: bit i drives P1.i (A0..A7).
//   A pin command to P1.7 (socket pin 8, the STC89LE5xAD's latch strobe)
//   and port 0's bit 7 meet on that one pin: the last write wins.
// - BusDataOut b drives b onto the chip's data port P0 and holds it there
//   until the next data command; BusStrobeRead releases P0 and samples it
//   into the next reply byte (the windows set their own strobe pins). A
//   bus direction that gives P0 to the chip (bit 3 clear: 7) lets go of
//   the byte BusDataOut put there at once, as the port's buffers do, so a
//   window hands P0 over before the chip's output comes on; a line a pin
//   command has taken since stays as it is.
// - OpReadBlock256 releases P0 and sends 256 samples of it as one raw
//   block, stepping the low address byte (port 0) from the value set last;
//   the address high pins stay as the host set them, and port 0 is back at
//   its start afterwards.
// - BusByteOut b drives the eight data lines of the 20-pin 8051 and the
//   AVR parts (socket pins 22..29, bit i on 22 + i) until the next data
//   command; BusSampleData releases them and samples them into the next
//   reply byte. It pulses no pin. A bus direction that gives the data
//   lines to the chip (bit 1 clear: 9) releases the lines BusByteOut drives
//   at once (the windows set it before the chip drives them), as long as
//   no other command or port write came in between; a line a pin command
//   has taken since is no longer the bus's and stays as it is.
// - OpSample1 releases the port-0 lines and samples them into the next
//   reply byte (a chip whose data bus sits on P1, the MSU2964, answers
//   there); the next port-0 write drives them again.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <optional>

#include "sim/Image.h"

namespace sim {

class Programmer;

// Socket pins of the 8051 signals of one image.
struct Mcs51BusPins {
  std::array<int, 8> addressLow;  // port 0 bit i (P1.i)
  std::array<int, 8> data;        // P0.i
  std::array<int, 8> byteLines;   // data line i of the 20-pin 8051 / AVR parts
  // AVR section: PB0..PB7 of a 40-pin AVR in the socket (all 0: none).
  // BusByteOut drives them with the byte lines; while the bus direction
  // lets the chip drive (bit 1 clear: 9) BusSampleData releases them too and
  // reads a line low when either group's line is low (the group no chip
  // drives floats high).
  std::array<int, 8> avr40Lines{};
};

// "vudorur.bit": the chip in the 40-pin socket at pin 1.
inline constexpr Mcs51BusPins kDip40BusPins{{1, 2, 3, 4, 5, 6, 7, 8},
                                           {39, 38, 37, 36, 35, 34, 33, 32},
                                           {22, 23, 24, 25, 26, 27, 28, 29},
                                           {1, 2, 3, 4, 5, 6, 7, 8}};
// "kivteskat51plcc44.bit": as DIP 40, with P0.6 on socket pin 41 (socket
// pin 33 carries Vpp to the adapter's EA).
inline constexpr Mcs51BusPins kAdapter44BusPins{
    {1, 2, 3, 4, 5, 6, 7, 8}, {39, 38, 37, 36, 35, 34, 41, 32}, {22, 23, 24, 25, 26, 27, 28, 29}};

class Mcs51Bus {
 public:
  explicit Mcs51Bus(const Mcs51BusPins& pins) : pins_(pins) {}

  // Defines the 8051 commands in an image's operand table.
  static void Define(ImageModel& image);
  // Executes BusDataOut, BusStrobeRead, BusByteOut, BusSampleData; false for
  // any other code.
  bool execute(Programmer& p, const Command& cmd);
  // The bus direction was written.
  void busDirectionChanged(Programmer& p);
  // Port 0 (the address low byte); false for the other ports.
  bool writePort(Programmer& p, int port, uint8_t value);
  void readBlock256(Programmer& p);
  // OpSample1: the port-0 lines, released and sampled.
  uint8_t sampleAddressLines(Programmer& p) { return sample(p, pins_.addressLow); }

  uint8_t addressLow() const { return low_; }

 private:
  void setLow(Programmer& p, uint8_t value);
  void drive(Programmer& p, const std::array<int, 8>& pins, uint8_t value);
  uint8_t sample(Programmer& p, const std::array<int, 8>& pins);

  Mcs51BusPins pins_;
  uint8_t low_ = 0;
  // The byte BusByteOut put on the data lines, while it holds them.
  std::optional<uint8_t> byteOut_;
  // The byte BusDataOut put on P0, while it holds it.
  std::optional<uint8_t> dataOut_;
};

// The 44-pin adapter image "kivteskat51plcc44.bit" (registered by this
// unit): the 8051 commands on the adapter's pins and the neutral answers of
// the other bus codes.

}  // namespace sim
