#pragma once
// MICON MDT OTP microcontrollers in the socket (chip models on the OTP word
// array, sim/OtpWordChip.h; the catalogue knows each part by name, with the
// window rows that program it), and the FPGA images that program them:
// "mdt2000.bit" in parallel (MDT2005/2010/2015/2020/2030, MDT2051) and the
// five in-system images of the MDT10P parts ("mdt10p73.bit",
// "mdt10p40pin.bit", "mdt10p14_16_18fan.bit", "mdt10p18pin.bit",
// "mdt10p8pin.bit").
//
// Where the figures come from: no public datasheet or programming
// guide of these parts was at hand. The sizes, the supply pins,
// the 14-bit words (blank 3FFFh, one configuration/option word), Vpp 12 V,
// the shortest strobes (the narrowest the windows give: 1 ms, 4 ms on the
// MDT2051), the clocks per word and the frames are taken from what the
// windows do and what their rows say — tests resting on them say "as the
// windows drive them". The parallel parts' pinouts follow the 18- and 28-pin
// parts they replace (MCLR/Vpp, VDD, VSS, RA0-RA2, RB0-RB6, OSC1); the
// in-system parts' pins are where their rows and images put them. The OTP
// rules (bits only leaving blank, Vpp window, strobe length, entry with
// Vpp rising on a powered chip) are the word array's.
//
// The parallel chips and mdt2000.bit (socket-pin map):
//   lines: FpgaLines n drives socket pin n (the lines are named like the
//     socket pins they drive); line 63 has no pin: low, the port written
//     last drives its seven data lines; high, they are released for the
//     chip. Port 0 drives sockets 17-23 (RB0-RB6 of the 18-pin parts at
//     socket row 12), port 1 sockets 16-22 (RB0-RB6 of the 28-pin parts at
//     row 7). OpSample1 samples sockets 17-23, OpSample2 sockets 16-22, into
//     bits 0-6; bit 7 reads 0.
//   18-pin parts: MCLR/Vpp 15, VDD 25, VSS 16, program strobe RA0 28, half
//     select RA1 29, read strobe RA2 12, clock OSC1 27.
//   28-pin parts: MCLR/Vpp 34, VDD 8, VSS 10, program strobe 12, half select
//     13, read strobe 14, clock 33.
//   The chip: programming mode when Vpp rises on a powered chip; the data
//   lines then select the space (1 the configuration word, 0 program
//   memory; any other value is recorded). Each falling clock is one count;
//   word 0 stands after `leadClocks` counts (8 on the MDT20xx, whose entry
//   gives four clocks of its own; 4 on the MDT2051) and every word after
//   four more. The program strobe, pulsed low, programs one half of the
//   word at the address from the data lines: half select low bits 0-6, high
//   bits 7-13. While the read strobe is low the chip drives that half on the
//   data lines (a programmer still driving them then is recorded).
//
// The in-system chips and their images (socket-pin map of clock / data):
//   mdt10p73.bit 33 / 34 (the 28-pin MDT10P73 at row 7: MCLR 7, VDD 26,
//   VSS 14); mdt10p40pin.bit 39 / 40 (the 40-pin MDT10P74 at row 1: MCLR 1,
//   VDD 32, VSS 31); mdt10p14_16_18fan.bit 14 / 15 (the MDT10P55 (14 pins
//   at row 10), MDT10P56 (18 pins at row 10) and MDT10P41A1 (16 pins at row
//   13), each turned with pin 1 at the bottom of the right column: Vpp 28,
//   VDD 25, VSS 16); mdt10p18pin.bit 23 / 24 (the 18-pin MDT10P43 at row
//   12: MCLR 15, VDD 25, VSS 16); mdt10p8pin.bit 22 / 23 (the 8-pin MDT10P53
//   at row 17: VDD 17, Vpp 20, VSS 24).
//   The images: lines 2 (frame strobe), 3 and 5 (frame kind) of the line
//   register; ports 0 and 1 hold the 13-bit frame. Line 2 rising sends the
//   frame while line 3 is high (while it is low the image holds clock and
//   data low and sends nothing): the five command bits from frame bit 4
//   down to bit 0, then, with line 5 high, the eight data bits from frame
//   bit 5 up — each bit on the data pin, then a clock pulse. OpSample1
//   releases the data pin and clocks eight bits in, the first into bit 0.
//   The chip: programming mode when Vpp rises on a powered chip; it latches
//   the data pin at each falling clock while the programmer drives it: five
//   command bits, least significant first, then eight data bits for the
//   commands that carry data (02h load low, 06h read low, 0Ah select space,
//   12h load high, 16h read high); 04h ends the space selection (the counter
//   at word 0 of the space: 0 program memory, 1 the option space), 0Ch
//   starts and 1Ch ends a programming pulse (the word at the address takes
//   the loaded halves), 14h steps to the next word. After a read command
//   the chip drives the data pin whenever the programmer leaves it free, one
//   bit per rising clock: a 0, then the half's seven bits, least
//   significant first. An unknown command is recorded.
// Plain C++.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/OtpWordChip.h"
#include "sim/Programmer.h"
#include "sim/Seat.h"

namespace sim {

// The socket pins of one parallel pin set and its data port.
struct MdtParallelPins {
  int vpp, vdd, vss, strobe, half, read, clock;
  std::array<int, 7> data;  // bits 0-6
  int port;                 // the output port of the data lines
  int firstRow, pinCount;   // the package
};
extern const MdtParallelPins kMdt18Pins;
extern const MdtParallelPins kMdt28Pins;

// The socket pins of an in-system image's clock and data.
struct MdtIspImagePins {
  const char* image;
  int clock, data;
};
const std::vector<MdtIspImagePins>& MdtIspImages();
const MdtIspImagePins* FindMdtIspImage(std::string_view image);

struct MdtPart {
  OtpPart otp;
  const MdtParallelPins* parallel = nullptr;  // the parallel parts
  const char* image = "";                     // the in-system parts: their image
  int pinCount = 18, firstRow = 12;           // the in-system parts' DIP
  bool turned = false;
  int vpp = 0, vdd = 0, vss = 0;              // socket pins (in-system parts)
};
const std::vector<MdtPart>& MdtParts();
const MdtPart* FindMdtPart(std::string_view name);

// A parallel MDT chip.
class MdtParallelChip : public OtpWordChip {
 public:
  explicit MdtParallelChip(const MdtPart& part);
  const MdtPart& mdtPart() const { return part_; }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void sampled(Programmer& p, int chipPin) override { readWhenSampled(p, chipPin); }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  int level(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }
  uint32_t data(Programmer& p) const;

  const MdtPart& part_;
  int vpp_, vdd_, vss_, strobe_, half_, read_, clock_;
  std::array<int, 7> data_{};
  std::vector<int> levels_;
  uint64_t strobeFellNs_ = 0;
};

// An in-system MDT10P chip.
class MdtIspChip : public OtpWordChip {
 public:
  explicit MdtIspChip(const MdtPart& part);
  const MdtPart& mdtPart() const { return part_; }
  // The command codes the chip took, in order.
  const std::vector<int>& commands() const { return commands_; }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  void execute(Programmer& p, int code, int value);
  void frameReset();

  const MdtPart& part_;
  int vpp_, vdd_, vss_, clock_, data_;
  int clockLevel_ = -1;
  // The frame coming in.
  int bits_ = 0;
  int code_ = 0;
  int value_ = 0;
  bool inData_ = false;
  // What the commands left.
  int pendingSpace_ = -1;
  uint32_t low_ = 0x7F, high_ = 0x7F;
  bool pulsing_ = false;
  uint64_t pulseStartNs_ = 0;
  // A half going out: bit i of out_ at the i-th rising clock.
  bool outputting_ = false;
  int outIndex_ = -1;
  uint32_t out_ = 0;
  std::vector<int> commands_;
};

// A new chip of the named part ("MDT2005" ... "MDT2051", "MDT10P73" ...
// "MDT10P53"), or nullptr.
std::shared_ptr<OtpWordChip> MakeMdtChip(std::string_view partName);

}  // namespace sim
