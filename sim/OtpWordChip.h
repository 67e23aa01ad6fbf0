#pragma once
// A one-time-programmable word array, as the small OTP microcontrollers
// (EM78P, MDT, CR80P, Sonix OTP, Holtek) hold their program: the chip
// model's core (a sim::ChipModel). A family's front end derives from it:
// it names the chip pins, watches them (onPin, onSupplies) and tells the
// core what the chip sees: the supplies, the entry with the space it
// selects, the address clocks, the reads and the programming strobes. The
// core keeps the words, the rules and the violation log (in virtual time,
// the base's).
//
// What the datasheets of such parts give, as parameters (OtpPart):
// - a word of `wordBits` bits, `blank` when shipped; programming moves bits
//   only away from blank (a word programmed twice keeps every bit either
//   time took away from blank);
// - `words` program words and a configuration space of its own words, some
//   of them read-only (an ID);
// - a word programs only with Vpp inside [vppMinMv, vppMaxMv] on the chip's
//   Vpp pin, VDD on, VSS grounded, and a strobe at least `minStrobeNs` long;
// - the entry rule: programming mode when Vpp rises with VDD and VSS already
//   on (the space is chosen by the front end at that moment); the address
//   counter then needs `leadClocks` clocks before it stands at word 0 and
//   steps one word per `clocksPerStep` clocks; it resets when the chip leaves
//   the mode (Vpp, VDD or VSS off) or another space is selected.
// - ratings: `vppRatingMv` on the Vpp pin, `vddRatingMv` on every other pin
//   (the base's over-rating scan checks them at every supply change).
// Knobs for tests: a stuck bit (a bit that never leaves blank, in every
// word; the base's stickBits holds single cells), a pre-programmed chip
// (setWord, setConfig), a short (over-current while VDD is on).
//
// Violations are recorded with their time: Vpp without VDD, a strobe too
// short or at the wrong Vpp, a write before word 0 or past the last word, a
// read past the end, VDD removed under Vpp, and what the front end reports
// (a frame of the wrong length, a bad entry value). Plain C++.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct OtpPart {
  std::string name;
  int wordBits = 13;
  uint32_t blank = 0x1FFF;
  int words = 1024;
  std::vector<uint32_t> configShipped = {0x1FFF};  // the configuration space as shipped
  uint32_t configReadOnly = 0;                      // bit j: configuration word j takes no writes
  int vppMinMv = 12000, vppMaxMv = 12500;           // programming voltage
  int vppRatingMv = 13500;                          // above this the chip is at risk
  int vddMinMv = 2500, vddRatingMv = 7000;          // VDD that works / that harms
  uint64_t minStrobeNs = 10000;                     // shortest programming strobe
  int leadClocks = 2;                               // clocks after the entry before word 0
  int clocksPerStep = 2;                            // clocks per address step
};

enum class OtpSpace { Program, Config };

class OtpWordChip : public ChipModel {
 public:
  // The core alone (no pins) when `seat` is empty; a front end gives its
  // package's seat and the chip pin of Vpp (for the ratings).
  explicit OtpWordChip(OtpPart part, Seat seat = {}, int vppChipPin = 0);

  const OtpPart& part() const { return part_; }

  // ---- What the chip sees (the front end calls these) ----------------------
  struct Power {
    bool vdd = false;
    int vddMv = 0;
    bool vss = false;
    bool vpp = false;  // Vpp on the chip's Vpp pin
    int vppMv = 0;
  };
  // Every supply change. `space` is what the front end's select gives now;
  // it is taken when this change enters programming mode.
  void powerChanged(const Power& power, OtpSpace space, uint64_t nowNs);
  // A refused entry (the front end's own rule): recorded, the mode not entered.
  void refuseEntry(const std::string& why, uint64_t nowNs);
  // One address clock.
  void clock(uint64_t nowNs);
  // Another space selected inside the mode: the counter starts over there.
  void select(OtpSpace space, uint64_t nowNs);
  // The word at the address (blank before word 0), read by the programmer:
  // reads past the end of the space wrap and are recorded, and the VDD
  // level is noted.
  uint32_t read(uint64_t nowNs);
  // The same word, as the chip drives it (output()): nothing recorded.
  uint32_t peek() const;
  // For a front end whose output() drives the word: the programmer's read
  // of a pin the chip drives is a read of the word (read()), once for the
  // pins sampled at one instant.
  void readWhenSampled(Programmer& p, int chipPin);
  // A programming strobe of `strobeNs` with `value` latched. True when the
  // word took it.
  bool program(uint32_t value, uint64_t strobeNs, uint64_t nowNs);
  // A violation seen by the front end (or the core): logged at `nowNs`.
  void recordViolation(uint64_t nowNs, const std::string& text);

  // ---- State ----------------------------------------------------------------
  bool inMode() const { return inMode_; }
  OtpSpace space() const { return space_; }
  // The address, -1 while the counter has not reached word 0.
  int address() const;
  uint32_t word(int a) const { return words_.at(size_t(a)); }
  uint32_t config(int j) const { return config_.at(size_t(j)); }
  const std::vector<uint32_t>& words() const { return words_; }
  bool blank() const;
  // The supplies as the chip saw them last.
  const Power& power() const { return last_; }

  // ---- Knobs ------------------------------------------------------------------
  void setWord(int a, uint32_t value) { words_.at(size_t(a)) = value & mask(); }
  void setConfig(int j, uint32_t value) { config_.at(size_t(j)) = value & mask(); }
  void setStuckBits(uint32_t bits) { stuck_ = bits & mask(); }
  // A short inside the chip: the programmer reports over-current while VDD
  // is on (front ends call applyShort at every supply change).
  void setShorted(bool on) { shorted_ = on; }

  // ---- What happened ----------------------------------------------------------
  int entries() const { return entries_; }
  int wordsProgrammed() const { return programmed_; }
  // The VDD levels (mV) at which words were read.
  const std::set<int>& readLevelsMv() const { return readLevels_; }
  // The programming strobes the chip saw, in ns, in order.
  const std::vector<uint64_t>& strobesNs() const { return strobes_; }

  // "program" (the words) and "config" (the configuration space).
  std::vector<Memory> memories() override;


 protected:
  // The Vpp pin's rating, the VDD rating elsewhere.
  int ratingMillivolts(int chipPin) const override;
  // The over-current of a short while VDD is on.
  void applyShort(Programmer& p) const;
  // What the programmer's supplies put on the chip's VDD, VSS and Vpp pins.
  Power suppliesAt(const Programmer& p, int vddChipPin, int vssChipPin, int vppChipPin) const;

  // The part's answers to the pin rules (ChipModel): an OTP microcontroller
  // runs its program with VDD on `vddChipPin`, VSS grounded, its reset pin
  // `resetChipPin` released (not held low, below the programming level) and
  // outside programming mode, on its internal RC oscillator or on an
  // oscillator pin left to float; it then drives its I/O pins. Inside the
  // mode it drives the pins its front end's enabledOutputs names. VDD's
  // absolute maximum is `vddAbsMaxMv` (the part's data sheet).
  void answerAsMcu(int vddChipPin, int vssChipPin, int resetChipPin, int vddAbsMaxMv);
  const char* running(Programmer& p) override;

 private:
  uint32_t mask() const { return part_.wordBits >= 32 ? 0xFFFFFFFFu : (1u << part_.wordBits) - 1; }
  std::vector<uint32_t>& spaceWords() { return space_ == OtpSpace::Program ? words_ : config_; }
  const std::vector<uint32_t>& spaceWords() const { return space_ == OtpSpace::Program ? words_ : config_; }
  void leave();

  OtpPart part_;
  int vppChipPin_ = 0;
  int mcuVdd_ = 0, mcuVss_ = 0, mcuReset_ = 0;
  std::vector<uint32_t> words_;
  std::vector<uint32_t> config_;
  uint32_t stuck_ = 0;
  bool shorted_ = false;
  Power last_;
  bool inMode_ = false;
  OtpSpace space_ = OtpSpace::Program;
  int clocks_ = 0;
  int entries_ = 0;
  int programmed_ = 0;
  std::set<int> readLevels_;
  uint64_t sampledNs_ = ~uint64_t(0);  // the instant of the last read by the pins
  std::vector<uint64_t> strobes_;
};

}  // namespace sim
