#pragma once
// A baseline (12-bit) PIC in the socket, programmed by 12-bit ICSP as
// Microchip's public programming documents describe it: the flash
// PIC12F508/509 and PIC16F505 (DS41227), the flash PIC16F54/57 (DS41207)
// and the one-time-programmable PIC12C508A/509A and PIC16C505 (EPROM):
// - Programming mode when MCLR is raised to Vihh with VDD and VSS on and
//   the clock and data pins held low, in the part's order: VDD first, or
//   (the PIC12C508A/509A) MCLR first and VDD last; another order is refused
//   and recorded. Dropping a supply leaves the mode.
// - 6-bit commands, least significant bit first, latched on the falling
//   clock edge; bits 4 and 5 are don't-care (the F0h form reaches the same
//   commands). 02h Load Data (a 16-bit frame: start bit, 12 bits, the
//   rest), 04h Read Data, 06h Increment Address, 08h Begin Programming, 0Eh
//   End Programming, 09h Bulk Erase (flash). 00h is not a command of these
//   parts: the model swallows the data frame that follows it and does
//   nothing else. Other codes are ignored.
// - After entry the address counter stands on the configuration word; the
//   first Increment Address leads to program address 0; after `words`
//   further steps it stands on the four user ID words.
// - Flash: Begin Programming ... End Programming is an externally timed
//   cycle of at least TPROG (2 ms); it only clears bits. Bulk Erase is
//   self-timed (TERA, 10 ms); a command before it is over is a violation and
//   the erase does not happen. With the counter on the configuration word
//   it erases program memory (the calibration word in the last program word
//   included) and the configuration word; with the counter in the ID area
//   the IDs too. Erase and write want VDD 4.5-5.5 V.
// - EPROM: Begin Programming starts a programming pulse that End
//   Programming ends; a bit loaded as 0 reads as 0 once it has gathered
//   100 us of pulses at VDD 4.75-5.25 V. A bit programmed with less than
//   four times that has no margin: logged when VDD goes off (the
//   programming document's over-programming pulses give the margin). Bits never go
//   back to 1; the factory calibration word (MOVLW k) sits in the last word.
// - Parallel mode (the PIC16C54-58 EPROM parts, DS30190): VDD, then MCLR
//   at Vihh with T0CKI held low; the word's bits on RA0-RA3 and RB0-RB7; a
//   fall of OSC1 with Vpp on starts a programming pulse with the word on
//   the port, its rise ends it; while OSC1 is high and the port is not
//   driven the chip drives the word at the counter; a rise and a fall of
//   T0CKI step the counter.
// - Code protection (CP, bit 3 of the configuration word; bit 4 on the
//   14-pin parts): program memory past the first 40h words reads as 0 on the
//   flash parts and scrambled on the EPROM parts; the first 40h words, the
//   calibration word in the last location, the configuration word and the
//   IDs read as they are. Protected flash program
//   memory takes no writes; only the bulk erase from the configuration word
//   clears the protection.
// - Outputs: ICSP, the data pin from the first rising clock edge of a read's
//   data frame until the next command; parallel, the word only onto port
//   pins the programmer has released (the output enable's timing within the
//   OSC1 cycle is not modelled).
// - Ratings: MCLR 14 V, VDD 7.5 V (6.5 V on the flash parts: DS41236,
//   DS41213), every other pin 7 V; an I/O pin driven high while VDD is off
//   is a violation.
// - Running: with VDD and VSS on outside programming mode, MCLR below
//   Vihh and not held low, the chip is out of reset (a contention); a part
//   that enters with Vpp first, or whose configuration word has MCLRE
//   programmed to 0 (the pin an input, the reset tied to VDD inside), runs
//   whatever MCLR does.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct BaselinePart {
  const char* name;
  int words;                 // program words (the calibration word included)
  bool eprom;                // one-time programmable
  bool calibration;          // the last program word holds the oscillator calibration
  bool vppFirst;             // MCLR at Vihh before VDD
  int dipPins;               // 8, 14, 18 or 28
  int firstRow;              // socket pin of chip pin 1's row
  bool turned;
  int pinMclr, pinVdd, pinVss, pinClock, pinData;
  int vihhMinMv, vihhMaxMv;
  int vddProgramMinMv, vddProgramMaxMv;
  uint32_t programUs;        // flash: TPROG; EPROM: the pulse time a bit needs
  uint32_t eraseUs;          // flash: TERA
  uint16_t factoryCalibration;  // MOVLW k of the factory calibration
  const char* listing;       // device-list lines, separated by '\n'
  // ---- Parallel mode (PIC16C54-58) ------------------------------------------------
  bool parallel = false;
  int pinT0cki = 0, pinOsc1 = 0;
  std::array<int, 12> pinD{};  // chip pins of word bits 0-11 (RA0-RA3, RB0-RB7)
  // The MCLRE bit of the configuration word (0: the part has none):
  // programmed to 0 the MCLR pin is an input and the reset is tied to VDD
  // inside, so the chip runs whenever VDD is on outside programming mode.
  uint16_t mclreBit = 0;
};

// The parallel images: the socket pins of OSC1, T0CKI and the word's
// twelve bits.
struct ParallelImagePins {
  const char* image;
  int osc1, t0cki;
  std::array<int, 12> data;
};
const std::vector<ParallelImagePins>& ParallelPicImages();

const std::vector<BaselinePart>& BaselineParts();
const BaselinePart* FindBaselinePart(std::string_view name);

class BaselinePic : public ChipModel {
 public:
  explicit BaselinePic(const BaselinePart& part);

  const BaselinePart& part() const { return part_; }
  // "program": the words a window programs from the buffer (all but the
  // calibration word where the part has one).
  std::vector<Memory> memories() override;
  // The configuration word.
  std::optional<Memory> configuration() override;
  // The CP bit of the configuration word (1 cell of 1 bit, 0: protected).
  std::optional<Memory> protection() override;

  uint16_t programWord(int address) const { return program_.at(size_t(address)); }
  void setProgramWord(int address, uint16_t word) { program_.at(size_t(address)) = word & 0x0FFF; }
  uint16_t calibrationWord() const { return program_.back(); }
  uint16_t idWord(int k) const { return ids_.at(size_t(k)); }
  void setIdWord(int k, uint16_t word) { ids_.at(size_t(k)) = word & 0x0FFF; }
  // The word as the chip reads it: the implemented bits as stored, the
  // others as the part's configuration table row says.
  uint16_t configWord() const { return uint16_t((word_ ? readBack(*word_, config_) : config_) & 0x0FFF); }
  void setConfigWord(uint16_t word) { config_ = word & configImplemented(); }
  // The bits of the word the part implements (all 12 for a part without a row).
  uint16_t configImplemented() const { return uint16_t(word_ ? word_->implemented : 0x0FFF); }

  // The CP bit programmed (0).
  bool codeProtected() const { return (configWord() & cpBit()) == 0; }
  // The words a protected part still reads as they are (0-3Fh).
  static constexpr int kOpenWords = 0x40;
  // Program-word writes a protected chip did not take.
  int blockedByProtection() const { return blocked_; }

  bool inProgrammingMode() const { return inMode_; }
  int entries() const { return entries_; }
  const std::vector<std::string>& refusals() const { return refusals_; }
  int bulkErases() const { return bulkErases_; }
  int idErases() const { return idErases_; }
  int pulses() const { return pulses_; }
  // The counter positions (-1: the configuration word) of each bulk erase.
  const std::vector<int>& eraseAddresses() const { return eraseAddresses_; }

 private:
  enum class Phase { Command, DataIn, DataOut };

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  // Out of reset with VDD on outside the mode: MCLR not held low, or, on a
  // part that enters with Vpp first (its MCLR may be an input), any time.
  const char* running(Programmer& p) override;
  // ICSP: the data pin while it shifts a read out.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;
  int line(Programmer& p, int chipPin) const;
  int vddMv(Programmer& p) const { return supplyOn(p, part_.pinVdd).vccMv; }
  bool supplyPin(int chipPin) const;
  void decode(Programmer& p, uint8_t cmd);
  void parallelPin(Programmer& p, int chipPin, int level);
  int dataBit(int chipPin) const;
  void endProgramming(Programmer& p);
  void finishErase();
  void leaveMode(Programmer& p);
  void checkMargins(Programmer& p);
  uint16_t readWord() const;
  uint16_t cpBit() const;
  uint16_t* cellAt(int address);

  const BaselinePart& part_;
  std::vector<uint16_t> program_;
  std::array<uint16_t, 4> ids_{};
  // The word of the part's configuration table row (nullptr: none).
  const proto::ConfigLocation* word_ = nullptr;
  uint16_t config_ = 0;

  bool inMode_ = false;
  bool prevVdd_ = false, prevVss_ = false, prevMclr_ = false;
  int pc_ = -1;  // -1: the configuration word
  uint16_t latch_ = 0x0FFF;
  Phase phase_ = Phase::Command;
  int bits_ = 0;
  uint32_t shift_ = 0;
  uint8_t pendingCmd_ = 0;
  uint32_t outFrame_ = 0;
  int outIndex_ = 0;
  int clockLevel_ = 0;
  int t0ckiLevel_ = 0, osc1Level_ = 1;

  bool programming_ = false;  // between Begin and End Programming
  uint64_t beginNs_ = 0;
  int beginAddress_ = 0;
  uint16_t beginValue_ = 0x0FFF;
  bool beginVddOk_ = true;
  bool erasing_ = false;
  uint64_t eraseEndNs_ = 0;
  int eraseAddress_ = -1;
  std::map<int, std::array<uint64_t, 12>> charge_;

  int entries_ = 0;
  std::vector<std::string> refusals_;
  int bulkErases_ = 0;
  int idErases_ = 0;
  int pulses_ = 0;
  int blocked_ = 0;
  std::vector<int> eraseAddresses_;
};

}  // namespace sim
