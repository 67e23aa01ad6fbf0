#pragma once
// A GAL16V8 / GAL20V8 in edit mode, from the public fuse layout and the
// edit-mode pinout of these parts.
//
// Fuse layout (JEDEC numbering; '1' is the erased state), A = rows x 64:
//   0 .. A-1      AND array: bit b of programming row r is fuse r + b x rows
//   A+0 .. A+7    output XOR fuses
//   A+8 .. A+71   user electronic signature (UES), 64 bits
//   A+72 .. A+79  AC1 fuses
//   A+80 .. A+143 product-term disable (PTD) fuses
//   A+144         SYN
//   A+145         AC0
// 2194 fuses for the 20-pin part (32 rows), 2706 for the 24-pin part (40).
//
// Edit mode: Vcc on its pin, ground on its pin, and the edit voltage on
// chip pin 2 at a level inside the part's window. The row address RA0..RA5
// sits on its pins, P/V selects program (1) or verify (0).
// - Program: each rising SCLK edge shifts the SDIN level in; a low pulse on
//   STB of at least the part's pulse width programs the addressed row with
//   the bits shifted last (the first of them is bit 0). Cells only go from 1
//   to 0 (a row is erased by the bulk erase, never by programming). A pulse
//   that is too short, or one without a valid edit voltage, programs
//   nothing and is counted.
// - Verify: a low pulse on STB loads the addressed row into the shift
//   register; SDOUT then shows bit 0 and each rising SCLK edge moves on to
//   the next bit.
// - Rows: 0 .. rows-1 the array; `rows` (32 / 40) the UES; 60 the
//   architecture row of 82 bits (XOR 0-3, AC0, AC1 0-3, PTD 0-63, AC1 4-7,
//   SYN, XOR 4-7); 61 the security cell (programming a 0 into it secures the
//   chip); 63 bulk erase (a pulse of at least the erase width sets every
//   fuse to 1 and clears the security cell). Other rows read ones and take
//   nothing.
// - A secured chip reads ones from the array and the architecture row (or
//   zeros, as other makers' secured parts read: setSecuredReads(0)); the UES
//   stays readable.
// - Outside edit mode, powered, the chip runs its design: each output logic
//   macrocell (OLMC n on pin 19-n of the 20-pin part, 22-n of the 24-pin
//   part) drives its pin as its architecture fuses give it (the data
//   sheets' OLMC modes): simple mode (SYN 1, AC0 0) an output with AC1(n)
//   0, an input with AC1(n) 1; complex mode (SYN 1, AC0 1) enabled by the
//   OLMC's first product term; registered mode (SYN 0, AC0 1) a registered
//   output enabled by /OE low (pin 11 / 13) with AC1(n) 0, an I/O enabled by
//   the first product term with AC1(n) 1. A product term counts as enabling
//   unless it is disabled (its PTD fuse 0) or holds an input and its
//   complement (it can never be true); an erased chip's terms have no
//   input and are true. In edit mode only SDOUT is driven, while the chip
//   verifies (P/V low).
// - An edit voltage outside the part's window is a violation; above the
//   window it is also over the edit pin's rating (every other pin: 7 V).
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/EditVoltage.h"

namespace sim {

struct GalPart {
  const char* name;         // "GAL16V8B"
  int pins;                 // 20 or 24 (seated bottom-justified)
  int rows;                 // programming rows of the AND array (32 / 40)
  int vppMinMv, vppMaxMv;   // edit voltage window on chip pin 2
  uint32_t programPulseUs;  // shortest STB pulse that programs a row
  uint32_t erasePulseUs;    // shortest STB pulse of the bulk erase
  // Edit-mode chip pins.
  std::array<int, 6> ra;    // RA0..RA5
  int sclk, sdin, stb, sdout, pv, gnd, vcc;
  int vpp = 2;
};

extern const GalPart kGal16V8Part;   // the original part, 16.5 V
extern const GalPart kGal16V8BPart;  // 12 V
extern const GalPart kGal20V8Part;   // 16.5 V
extern const GalPart kGal20V8BPart;  // 12 V

constexpr int kGalArchitectureRow = 60;
constexpr int kGalSecurityRow = 61;
constexpr int kGalEraseRow = 63;
constexpr int kGalArchitectureBits = 82;

// Fuse of bit k of the architecture row (array size A).
int GalArchitectureFuse(int k, int arraySize);

class GalChip : public ChipModel {
 public:
  explicit GalChip(const GalPart& part);

  const GalPart& part() const { return part_; }
  int arraySize() const { return part_.rows * 64; }
  int fuseCount() const { return arraySize() + 146; }

  // Fuses as '0' / '1' characters, fuse n at index n.
  std::string fuses() const;
  void setFuses(std::string_view map);  // a pre-programmed chip ('0'/'1')
  bool secured() const { return secured_; }
  void setSecured(bool on) { secured_ = on; }
  // What the hidden rows of a secured chip read: 1 (Lattice) or 0.
  void setSecuredReads(int level) { securedReads_ = uint8_t(level ? 1 : 0); }

  // Bits of a programming row as the chip holds them (not hidden by the
  // security cell); empty for rows without cells.
  std::vector<uint8_t> rowBits(int row) const;

  // ---- What happened ---------------------------------------------------
  int rowsProgrammed() const { return programmed_; }
  int bulkErases() const { return erases_; }
  int shortPulses() const { return shortPulses_; }      // too short to program or erase
  int pulsesOutsideEdit() const { return noEdit_; }     // strobes under a wrong edit voltage
  int rowLoads() const { return loads_; }
  // Edit voltages outside the window (they are the chip's violations).
  const std::vector<std::string>& voltageFaults() const { return violations(); }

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
  int ratingMillivolts(int chipPin) const override { return chipPin == part_.vpp ? part_.vppMaxMv : 7000; }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  // Whether product term `t` (0..63) can be true.
  bool termCanBeTrue(int t) const;
  bool inEdit(Programmer& p) const;
  int level(Programmer& p, int chipPin) const;
  int rowAddress(Programmer& p) const;
  int rowLength(int row) const;
  std::vector<int> rowFuses(int row) const;  // fuse of each bit, -1 for none
  void strobeEnded(Programmer& p, uint64_t widthNs);

  GalPart part_;
  std::vector<uint8_t> fuses_;
  bool secured_ = false;
  uint8_t securedReads_ = 1;

  std::vector<uint8_t> shifted_;  // bits shifted in since the last strobe
  std::vector<uint8_t> out_;      // verify shift register
  size_t outIndex_ = 0;
  int sclk_ = 0;
  int stb_ = 1;
  uint64_t stbFallNs_ = 0;
  bool stbFellInEdit_ = false;

  int programmed_ = 0, erases_ = 0, shortPulses_ = 0, noEdit_ = 0, loads_ = 0;
  EditVoltageWatch editVoltage_;
};

}  // namespace sim
