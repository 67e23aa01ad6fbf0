#pragma once
// An AMI 22CV10 in edit mode on socket pins of the parallel bus image
// "vudorur.bit", seated bottom-justified (chip pin n on socket pin n + 8).
// The part's programming documents are not public: the signals are those
// the programmer's sequences give.
//
// Fuses as the 22V10's JEDEC map: the 44 x 132 array (bit b of row r is
// fuse r + 44 b), the 20 S-bits at 5808 (in fuse order, no swap), the UES
// at 5828.
//
// Edit mode: Vcc 4.5-5.5 V on chip pin 24, ground on pin 12, the edit
// voltage on pin 1 inside the part's window, pin 2 high.
// - Program: each rising edge on pin 10 (socket 18) shifts pin 11 (socket
//   19) in. A low pulse on pin 13 (socket 21) of at least the program width
//   while pin 3 (socket 11) is high programs: with pin 8 (socket 16) high
//   the architecture row (the 20 bits shifted since the last strobe are
//   S-bits 0..19); with pin 7 (socket 15) high the bulk erase when the
//   last six bits shifted address row 63 (every fuse 1, security
//   cleared); otherwise the row whose address is the last six bits shifted
//   (the first of them RA0), its data the bits shifted before them (the
//   first bit 0): rows 0-43 the array, 44 the UES (64 bits), 61 the
//   security cell (a 0 secures). Fewer data bits than the row holds
//   program nothing (counted).
// - Read (pin 3 low): a rising edge on pin 4 (socket 12) while pin 6
//   (socket 14) is high takes the group of eight product terms addressed by
//   pins 7, 8, 9, 10, 11 (socket 15-19, group bit 0 first) and puts the next
//   column's byte out while pin 4 stays high: bit k of column i is term
//   8 g + k of array row i (1 past term 131), bits 0 and 1 on socket pins
//   30 and 31, bits 2-7 on socket pins 17, 18, 19, 21, 22, 23. The column
//   count starts at 0 whenever the group address changes and after Vcc.
// - A secured chip reads ones.
// - An edit voltage outside the window is a violation; short pulses and
//   pulses under a wrong edit voltage are counted and program nothing.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/EditVoltage.h"

namespace sim {

struct Ami22cv10Part {
  const char* name;
  int vppMinMv, vppMaxMv;
  uint32_t programPulseUs;  // shortest strobe that programs a row or erases
};

extern const Ami22cv10Part kAmi22cv10Part;

class Ami22cv10Chip : public ChipModel {
 public:
  static constexpr int kRows = 44, kRowBits = 132, kArraySize = kRows * kRowBits;
  static constexpr int kSBits = 20, kUesBits = 64, kFuses = kArraySize + kSBits + kUesBits;
  // Chip pins.
  static constexpr int kVpp = 1, kEnable = 2, kProgram = 3, kColumn = 4, kRead = 6, kSclk = 10, kSdin = 11,
                       kGnd = 12, kStrobe = 13, kVcc = 24, kArch = 8, kEraseSelect = 7;

  explicit Ami22cv10Chip(const Ami22cv10Part& part);

  std::string fuses() const;
  void setFuses(std::string_view map);
  bool secured() const { return secured_; }
  void setSecurityFails(bool on) { securityFails_ = on; }

  int rowsProgrammed() const { return programmed_; }
  int bulkErases() const { return erases_; }
  int shortPulses() const { return shortPulses_; }
  int pulsesOutsideEdit() const { return noEdit_; }
  int shortRows() const { return shortRows_; }
  int columnsRead() const { return columns_; }
  uint64_t shortestPulseNs() const { return shortestNs_; }
  int highestVppMillivolts() const { return highestVppMv_; }

  // [0] "array" (fuse order), [1] "architecture": the S-bits and the UES.
  std::vector<Memory> memories() override;
  // The security cell: 1 while the chip is secured.
  std::optional<Memory> protection() override {
    return Memory{"security", 1, 1, [this](uint32_t) { return uint32_t(secured_ ? 1 : 0); },
                  [this](uint32_t, uint32_t v) { secured_ = (v & 1) != 0; }};
  }

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  int ratingMillivolts(int chipPin) const override { return chipPin == kVpp ? part_.vppMaxMv : 7000; }
  // Outside edit mode, powered, the chip runs its design: the outputs its
  // product terms enable (sim/Pld22V10Outputs.h); in edit mode the column
  // byte of a read.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  bool inEdit(Programmer& p) const;
  int level(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }
  int groupAddress(Programmer& p) const;
  void strobeEnded(Programmer& p, uint64_t widthNs);

  Ami22cv10Part part_;
  std::vector<uint8_t> fuses_;
  bool secured_ = false, securityFails_ = false;
  std::vector<uint8_t> in_;
  int sclk_ = 0, strobe_ = 1, column_ = 0;
  uint64_t strobeFallNs_ = 0;
  bool strobeFellInEdit_ = false;
  int group_ = -1, nextColumn_ = 0;
  bool driving_ = false;
  uint8_t byte_ = 0xFF;
  EditVoltageWatch editVoltage_;
  int highestVppMv_ = 0;
  int programmed_ = 0, erases_ = 0, shortPulses_ = 0, noEdit_ = 0, shortRows_ = 0, columns_ = 0;
  uint64_t shortestNs_ = 0;
};

}  // namespace sim
