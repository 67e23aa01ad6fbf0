#pragma once
// A 22V10 in edit mode behind the image "atf22v10b.bit" (sim/Pld22V10Image.cpp).
//
// Fuse layout (the public JEDEC map of the 22V10, 5892 fuses; '1' is the
// erased state), A = 44 x 132 = 5808:
//   0 .. A-1        AND array: bit b of programming row r is fuse r + 44 b
//   A .. A+19       S0/S1 of the ten output macrocells (S0 of OLMC 0 at A)
//   A+20 .. A+83    user electronic signature (UES), 64 bits
// The chip stores the S-bits pairwise swapped: bit 2k of its architecture
// row is fuse A+2k+1, bit 2k+1 is fuse A+2k.
//
// Edit mode (the signals as the programmer's sequences use them; the
// part's own programming documents are not public): Vcc 4.5-5.5 V on chip
// pin 24, ground on pin 12, the edit voltage on pin 2 inside the part's
// window. Pin 3 program (1) / verify (0), pin 4 the strobe (low pulse),
// pin 5 bulk erase, pin 6 the architecture row, pin 9 SDIN, pin 10 SCLK,
// pin 15 SDOUT.
// - Each rising SCLK shifts SDIN into the input register, except while the
//   output register still has bits of a loaded row: then it moves on to the
//   next output bit. Every strobe empties the input register.
// - A row strobe (pin 6 low, pin 5 low): the last six bits shifted are the
//   row address, the first of them RA0; the bits before them, the first
//   shifted being bit 0, are the row's data. Program (pin 3 high): a pulse
//   of at least the program width clears the row's cells where its data is
//   0; fewer data bits than the row holds program nothing (counted).
//   Verify: the row goes into the output register, SDOUT shows bit 0.
//   Rows 0-43 the array (132 bits), 44 the UES (64 bits; read as 132 with
//   the rest 1), 61 the security cell (a 0 secures the chip).
// - An architecture strobe (pin 6 high): the bits shifted since the last
//   strobe are chip bits 0..19 (program), or 24 bits go out (verify; the
//   last four 1).
// - An erase strobe (pins 3 and 5 high): a pulse of at least the erase
//   width sets every fuse to 1 and clears the security cell.
// - A secured chip reads ones from the array and the S-bits; the UES stays
//   readable. Vcc off empties both registers.
// - An edit voltage outside the window is a violation; short pulses and
//   program pulses under a wrong edit voltage are counted and program
//   nothing.
// Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/EditVoltage.h"

namespace sim {

struct Pld22V10Part {
  const char* name;
  int vppMinMv, vppMaxMv;
  uint32_t programPulseUs;  // shortest strobe that programs a row
  uint32_t erasePulseUs;    // shortest bulk-erase strobe
};

extern const Pld22V10Part kAtf22V10Part;   // 12 V
extern const Pld22V10Part kAtf22V10BPart;  // 12.5 V

class Pld22V10Chip : public ChipModel {
 public:
  static constexpr int kRows = 44, kRowBits = 132, kArraySize = kRows * kRowBits;
  static constexpr int kSBits = 20, kUesBits = 64, kFuses = kArraySize + kSBits + kUesBits;
  static constexpr int kUesRow = 44, kSecurityRow = 61;
  // Chip pins.
  static constexpr int kVpp = 2, kPv = 3, kStb = 4, kErase = 5, kArch = 6, kSdin = 9, kSclk = 10, kGnd = 12,
                       kSdout = 15, kVcc = 24;

  explicit Pld22V10Chip(const Pld22V10Part& part);

  std::string fuses() const;  // '0'/'1', fuse n at index n
  void setFuses(std::string_view map);
  bool secured() const { return secured_; }
  void setSecured(bool on) { secured_ = on; }

  int rowsProgrammed() const { return programmed_; }
  int bulkErases() const { return erases_; }
  int shortPulses() const { return shortPulses_; }
  int pulsesOutsideEdit() const { return noEdit_; }
  int shortRows() const { return shortRows_; }  // fewer data bits than the row holds
  int rowLoads() const { return loads_; }
  uint64_t shortestProgramPulseNs() const { return shortestProgramNs_; }
  uint64_t shortestErasePulseNs() const { return shortestEraseNs_; }
  int highestVppMillivolts() const { return highestVppMv_; }  // seen on the edit pin
  // A security cell that does not take (a test's faulty part).
  void setSecurityFails(bool on) { securityFails_ = on; }

  // [0] "fuses": the array and the S-bits (fuse order); [1] "ues".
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
  // product terms enable (sim/Pld22V10Outputs.h); in edit mode SDOUT while
  // it verifies.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  bool inEdit(Programmer& p) const;
  int level(Programmer& p, int chipPin) const { return high(p, chipPin) ? 1 : 0; }
  std::vector<int> rowFuses(int row) const;  // fuse of each bit
  void strobeEnded(Programmer& p, uint64_t widthNs);

  Pld22V10Part part_;
  std::vector<uint8_t> fuses_;
  bool secured_ = false;
  std::vector<uint8_t> in_, out_;
  size_t outIndex_ = 0;
  int sclk_ = 0, stb_ = 1;
  uint64_t stbFallNs_ = 0;
  bool stbFellInEdit_ = false;
  EditVoltageWatch editVoltage_;
  int programmed_ = 0, erases_ = 0, shortPulses_ = 0, noEdit_ = 0, shortRows_ = 0, loads_ = 0;
  uint64_t shortestProgramNs_ = 0, shortestEraseNs_ = 0;
  int highestVppMv_ = 0;
  bool securityFails_ = false;
};

}  // namespace sim
