#pragma once
// A 14-bit (midrange) PIC in the socket, as Microchip's public programming
// documents describe it: the PIC16C84, PIC16F83/F84/F84A (EEPROM and
// flash with self-timed cycles), the PIC16F87x and PIC16F627/628 (flash
// with self-timed cycles and data EEPROM), the PIC16F7x (flash programmed
// with externally timed cycles, no data EEPROM), the PIC16F87xA (Begin
// Programming Only closed by End Programming 17h, Chip Erase 1Fh), the
// PIC16F62xA and PIC12F6xx/16F6xx (MCLR before VDD; the latter with
// self-timed bulk erases, in 8- and 14-pin seats), the PIC16F737 (a second
// configuration word at 2008h) and the PIC16C6x/7x (one-time-programmable
// EPROM):
// - Programming mode only when MCLR is raised to Vihh while VDD is
//   powered, VSS grounded and RB6/RB7 held low (or, for a part that asks for
//   it, VDD raised last while MCLR is already at Vihh); any other order
//   leaves the chip out of programming mode (the refusal is recorded). Vihh
//   is a fixed window or VDD + 3.5 V up to 13.5 V (PIC16F87x, F62x, F7x).
//   Dropping VDD, VSS or MCLR leaves the mode; there is no leave command.
//   The larger packages have two VDD and two VSS pins, bonded inside: one
//   of each suffices to enter, but every supply pin is to be fed, so a
//   command while the second VDD or VSS is unfed (a supply, a ground, or a
//   pin driver high or low) is a violation, logged once an entry; on a part
//   whose programming document lists every VDD and VSS pin as the
//   programming supply (the PIC16F87xA, DS39589), in strict mode the
//   command is lost.
// - 6-bit commands and 16-bit data frames (start bit, 14 bits, stop bit),
//   least significant bit first, latched on the falling clock edge; read
//   data goes out from the rising edges. Bits 4 and 5 of most commands are
//   don't-care (Begin Programming 08h and 18h, and the old bulk-erase pair
//   01h/07h, are decoded in full on the parts that have 18h; the others
//   ignore bits 4 and 5 of every command).
// - After entry the address counter is 0; Load Configuration moves it to
//   2000h (IDs 2000h-2003h, device ID 2006h, configuration 2007h);
//   Increment Address advances it. Program memory addresses wrap at the
//   part's size.
// - Self-timed parts: Begin Erase/Programming (08h) and Begin Programming
//   Only (18h) start an internally timed cycle; a command that arrives
//   before its time has passed aborts it (the location keeps its old value;
//   a timing violation), as does leaving programming mode. Programming-only
//   cycles of the parts that have them can only clear bits.
// - PIC16F7x: Begin Programming (08h) programs the loaded word (bits only
//   go to 0) in a cycle of at least 1 ms, closed by End Programming (0Eh);
//   Bulk Erase (09h) then Begin Programming erases the whole chip (program
//   memory, IDs, configuration) in at least 30 ms.
// - Bulk erases of the self-timed parts: the old sequence (Load Data all
//   ones, 01h, 07h, 08h, wait, 01h, 07h) of the C84/F83/F84/F87x/F62x, the
//   Bulk Erase Program/Data commands (09h, 0Bh, then 08h) of the F84A/F62x;
//   with the address counter in the configuration area either erases the
//   whole chip and clears the code protection, the only way to clear it.
// - EPROM parts (PIC16C6x/7x): Begin Programming (08h) starts a
//   programming pulse that End Programming (0Eh) ends; each bit loaded as 0
//   gathers the pulse's time and reads as 0 once it has the time it needs
//   (100 us, more for a word set slow with setPulsesNeeded). A pulse counts
//   only at VDD within 4.75-5.25 V (the programming VDD of the part's
//   programming document); outside it is a violation. A bit programmed with less
//   than four times the time it needed to read as 0 has no margin: when VDD
//   goes off that is logged (the document's 3N over-programming pulses
//   give the margin). Bits never go back to 1.
// - Code protection: program memory (and the data memory where the
//   protection or the CPD bit covers it) reads as 0 and does not take writes
//   or bulk erases outside the configuration area; the protection bits of
//   the configuration word cannot be set back to 1 by programming.
// - Running: with VDD and VSS on outside programming mode and MCLR not
//   held low (and below the programming level), the chip is out of reset
//   and may run its program (a contention, sim/ChipModel.h); a part that
//   enters with Vpp before VDD may have MCLR configured as an input, so it
//   may run whenever VDD is on outside programming mode, and so does a
//   VDD-first part whose configuration word has MCLRE programmed to 0
//   (PIC16F627/628, PIC16F737: the pin is then an input and the reset is
//   tied to VDD inside).
// - Outputs: RB7 (the data line) from the first rising clock edge of a
//   read's data frame until the next command; no other pin in programming
//   mode.
// - Ratings: MCLR 14 V, VDD 7.5 V (6.5 V on the PIC16F627/628, PIC16F62xA,
//   PIC12F6xx/16F6xx and PIC16F88x), RA4 of the 18-pin parts 8.5 V, every
//   other pin 7 V; an I/O pin driven high while VDD is off is a violation
//   (its rating is VDD + 0.3 V).
// - A chip that never finishes (ChipModel::setNeverFinishes) never ends a
//   cycle: the next command aborts it.
// Parameters per part in a table (MidrangeParts). Plain C++.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

enum class PicCells : uint8_t {
  SelfTimed,  // EEPROM/flash with internally timed cycles
  Flash7x,    // flash with externally timed cycles (08h ... 0Eh) and a chip erase
  Eprom,      // one-time programmable
};

// Chip pins of the programming signals in one package.
struct PicPins {
  int mclr = 4, vss = 5, vdd = 14, clock = 12, data = 13;
  int vss2 = 0, vdd2 = 0;  // the second supply pins of the larger packages
};

struct MidrangePart {
  const char* name;          // "PIC16F84A"
  int programWords;          // program memory size
  int dataBytes;             // data EEPROM size (0: none)
  int deviceId;              // word at 2006h, -1 when the part has none
  uint16_t cpMask;           // code-protection bits (all 1 = not protected)
  bool cpProtectsData;       // code protection also hides the data EEPROM
  bool oldBulkErase;         // the 01h/07h sequence
  bool newBulkErase;         // Bulk Erase Program (09h) / Data (0Bh) memory
  bool programOnlyClears;    // 18h programs without erasing (bits only go to 0)
  uint32_t eraseProgramUs;   // minimum time of an 08h cycle
  uint32_t programOnlyUs;    // minimum time of an 18h cycle
  uint32_t bulkEraseUs;      // minimum time of a bulk erase
  int vddProgramMinMv, vddProgramMaxMv;  // VDD range for erase and write
  int vddReadMinMv;          // lowest VDD at which reads work
  int vihhMinMv, vihhMaxMv;  // MCLR level that enters programming mode
  // Entry order: false = MCLR raised last (VDD first, these parts); true =
  // VDD raised last with MCLR already at Vihh (the parts with an internal
  // oscillator and MCLR, which must not start running their code first).
  bool vppFirst = false;
  // Chip pins (18-pin DIP).
  int pinMclr = 4, pinVss = 5, pinVdd = 14, pinClock = 12, pinData = 13;
  // ---- The further parts ------------------------------------------------------
  PicCells cells = PicCells::SelfTimed;
  int dipPins = 18;                // the DIP package
  int pinVss2 = 0, pinVdd2 = 0;    // second supply pins (28/40-pin parts)
  int vihhAboveVddMv = 0;          // Vihh minimum VDD + this (0: vihhMinMv alone)
  uint16_t cpdMask = 0;            // the data-protection bit (CPD): 0 = data hidden
  bool programOnlyCommand = true;  // 18h is a command of its own (else bits 4-5 are don't-care)
  uint32_t programUs = 100;        // EPROM: the pulse time a bit needs
  bool plcc = false;               // the catalogue seats it on the 44-pin PLCC adapter when asked
  // ---- Flash parts with an end command, a chip erase or self-timed bulk erases ----
  uint8_t endCommand = 0;          // ends an externally timed 18h cycle (17h on the PIC16F87xA); 0: none
  bool chipEraseCommand = false;   // 1Fh: the next 08h erases program and data memory (the whole
                                   // chip with the address counter in the configuration area)
  bool bulkSelfTimed = false;      // 09h/0Bh start their erase themselves (no 08h follows)
  int seatRow = 0;                 // socket row of pin 1 (0: the windows' row for the DIP size)
  bool seatTurned = false;         // the DIP sits turned by 180 degrees
  // ---- Factory calibration -------------------------------------------------------------
  // The oscillator calibration word the factory leaves in the last program
  // word (0: none) and the band-gap bits (12-13) it leaves in 2007h; a bulk
  // erase takes both like any other bit. A part with the word keeps it out
  // of its "program" memory (the user's words end before it).
  uint16_t factoryOscCal = 0;
  uint16_t factoryBandGap = 0;
  // A calibration word at 2009h that programming does not change (0: none).
  uint16_t calibration2009 = 0;
  // Every VDD and VSS pin must be fed while programming.
  bool allSupplyPins = false;
  // The MCLRE bit of 2007h on a VDD-first part (0: none): programmed to 0
  // it makes the MCLR pin an input and ties the reset inside, so the chip
  // runs whenever VDD is on outside programming mode.
  uint16_t mclreMask = 0;
};

const std::vector<MidrangePart>& MidrangeParts();
// The part of that name (case-sensitive), or nullptr.
const MidrangePart* FindMidrangePart(std::string_view name);

// The 44-pin packages on their adapters: the adapter puts MCLR on socket
// pin 22, both VDD pins on 11, both VSS pins on 10 and RB6/RB7 on the
// clock/data pins of its image (PLCC: 16/19 "pic16plcc44.bit", QFP: 17/20
// "pic16qfp44.bit"). Chip pins from the parts' PLCC-44 (MCLR 2, VDD 12/35,
// VSS 13/34, RB6 43, RB7 44) and TQFP-44 (MCLR 18, VDD 7/28, VSS 6/29,
// RB6 16, RB7 17) pin diagrams.
enum class PicAdapter { Plcc44, Qfp44 };

class MidrangePic : public ChipModel {
 public:
  // The chip in its DIP with pin 1 at socket row `firstRow` (0: the row the
  // windows use: 12 for 18 pins, 7 for 28, 1 for 40).
  explicit MidrangePic(const MidrangePart& part, int firstRow = 0);
  // The chip on a 44-pin adapter.
  MidrangePic(const MidrangePart& part, PicAdapter adapter);

  const MidrangePart& part() const { return part_; }
  const PicPins& pins() const { return pins_; }
  std::vector<Memory> memories() override;
  // The configuration word at 2007h (and the second at 2008h where the
  // part has one).
  std::optional<Memory> configuration() override;

  // ---- State (tests look at it; a finished cycle is applied first) -------
  // Applies a cycle whose minimum time has passed by `nowNs`.
  void settle(uint64_t nowNs);
  bool inProgrammingMode() const { return inMode_; }
  uint16_t programWord(int address) const { return program_.at(size_t(address)); }
  uint8_t dataByte(int address) const { return data_.at(size_t(address)); }
  uint16_t idWord(int k) const { return ids_.at(size_t(k)); }
  // The words as the chip reads them: the implemented bits as stored, the
  // others as the part's configuration table row says (proto/parts/PicParts.h).
  uint16_t configWord() const { return uint16_t(word1_ ? readBack(*word1_, config_) : config_); }
  uint16_t configWord2() const { return uint16_t(word2_ ? readBack(*word2_, config2_) : 0x3FFF); }
  // The bits of 2007h the part implements (all 14 for a part without a row).
  uint16_t configImplemented() const { return kept1(); }
  // The calibration word in the last program word (factoryOscCal parts).
  uint16_t oscCalWord() const { return program_.back(); }
  bool codeProtected() const;
  // The configuration word's CP and CPD bits (one cell; the word's other
  // bits read 1).
  std::optional<Memory> protection() override;
  bool dataProtected() const;
  // The protection answer of the part (its CP/CPD bits, its cells).
  void answerProtectionOfPart();
  int addressCounter() const { return pc_; }

  // Sets memory directly (a chip that comes pre-programmed).
  void setProgramWord(int address, uint16_t word) { program_.at(size_t(address)) = word & 0x3FFF; }
  void setDataByte(int address, uint8_t value) { data_.at(size_t(address)) = value; }
  void setConfigWord(uint16_t word) { config_ = word & kept1(); }
  void setConfigWord2(uint16_t word) { config2_ = word & kept2(); }
  void setIdWord(int k, uint16_t word) { ids_.at(size_t(k)) = word & 0x3FFF; }
  void eraseAll();
  // EPROM: the word at `address` (2000h up: the configuration area) needs
  // `pulses` times the usual pulse time before its bits read as 0.
  void setPulsesNeeded(int address, int pulses) { slow_[address] = pulses; }

  // ---- What happened ---------------------------------------------------
  int entries() const { return entries_; }
  const std::vector<std::string>& refusals() const { return refusals_; }  // entries refused, with the reason
  int cyclesDone() const { return cyclesDone_; }
  int cyclesAborted() const { return cyclesAborted_; }
  int bulkErases() const { return bulkErases_; }
  int blockedByProtection() const { return blocked_; }
  int writesAtWrongVdd() const { return wrongVdd_; }
  std::vector<uint8_t> commandsSeen() const { return commands_; }  // 6-bit codes, in order
  // VDD levels (mV) at which words were read out.
  const std::set<int>& readLevels() const { return readLevels_; }
  // EPROM: programming pulses given, and the VDD levels (mV) they had.
  int pulses() const { return pulses_; }
  const std::set<int>& pulseLevels() const { return pulseLevels_; }

 private:
  enum class Phase { Command, DataIn, DataOut };
  enum class Load { None, Program, Data };
  enum class Cycle { None, Write, ProgramOnly, BulkErase };

  void advance(Programmer& p) override { settle(p.clock().nowNs()); }
  void factoryCalibration();
  // The second VDD/VSS pair of the larger packages among the supply pins.
  void declareSecondSupplyPair();
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  int ratingMillivolts(int chipPin) const override;
  const char* running(Programmer& p) override;
  // RB7 while it shifts a read out.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  // The absolute maximum of VDD from the part's data sheet.
  void rateVdd();
  // RB6/RB7 as the pin reads (a pin without contact floats high).
  int line(Programmer& p, int chipPin) const;
  void decode(Programmer& p, uint8_t cmd);
  void decodeEprom(Programmer& p, uint8_t cmd);
  void dataLoaded(uint16_t frame);
  void startCycle(Programmer& p, Cycle kind);
  void applyCycle();
  void abortCycle(Programmer& p, const char* why);
  void leaveMode(Programmer& p);
  uint16_t readWord(Programmer& p, bool dataMemory) const;
  void writeLocation(uint16_t value, bool clearOnly);
  int vddMv(Programmer& p) const;
  bool vddOn(Programmer& p) const { return vddMv(p) > 0; }
  bool vssOn(Programmer& p) const;
  bool powered(Programmer& p, bool& vdd, bool& vss, bool& mclr, std::string& why) const;
  bool supplyPin(int chipPin) const;
  // The second VDD and VSS pins fed (true where there are none).
  bool secondPairFed(Programmer& p) const;
  // EPROM pulses.
  void endPulse(Programmer& p, bool byEndCommand);
  uint16_t* eprommedWord(int address);
  uint32_t neededNs(int address) const;
  void checkMargins(Programmer& p);

  uint16_t kept1() const { return uint16_t(word1_ ? word1_->implemented : 0x3FFF); }
  uint16_t kept2() const { return uint16_t(word2_ ? word2_->implemented : 0); }
  // Finds the part's configuration words in the table.
  void findConfigWords();

  const MidrangePart& part_;
  // 2007h and 2008h of the part's row (nullptr: none; a part without a row
  // keeps all 14 bits of 2007h).
  const proto::ConfigLocation* word1_ = nullptr;
  const proto::ConfigLocation* word2_ = nullptr;
  PicPins pins_;
  std::vector<uint16_t> program_;
  std::vector<uint8_t> data_;
  std::array<uint16_t, 4> ids_{};
  uint16_t config_ = 0;
  uint16_t config2_ = 0;

  bool inMode_ = false;
  bool pairUnfedLogged_ = false;  // this entry has logged an unfed second VDD/VSS
  bool prevVdd_ = false, prevVss_ = false, prevMclr_ = false;
  int pc_ = 0;
  uint16_t latch_ = 0x3FFF;
  Load lastLoad_ = Load::None;
  bool pairOne_ = false;       // 01h seen, 07h would complete the pair
  bool oldBulkMode_ = false;   // toggled by each 01h/07h pair
  bool armProgram_ = false;    // 09h seen
  bool armData_ = false;       // 0Bh seen

  Phase phase_ = Phase::Command;
  int bits_ = 0;
  uint32_t shift_ = 0;
  uint8_t pendingCmd_ = 0;
  uint32_t outFrame_ = 0;
  int outIndex_ = 0;
  int clockLevel_ = 0;

  Cycle cycle_ = Cycle::None;
  uint64_t cycleEndNs_ = 0;
  int cycleAddress_ = 0;
  Load cycleLoad_ = Load::None;
  uint16_t cycleValue_ = 0;
  bool cycleArmProgram_ = false, cycleArmData_ = false;
  bool cycleVddOk_ = true;
  bool cycleExternal_ = false;  // ends with the part's end command, not by itself

  // EPROM: the pulse under way, and the time each programmed bit gathered.
  bool pulsing_ = false;
  uint64_t pulseStartNs_ = 0;
  int pulseAddress_ = 0;
  uint16_t pulseValue_ = 0x3FFF;
  std::map<int, std::array<uint64_t, 14>> charge_;  // by address (2000h up: configuration area)
  std::map<int, int> slow_;

  int entries_ = 0;
  std::vector<std::string> refusals_;
  // An entry refused: kept in refusals() and logged.
  void refuse(Programmer& p, const std::string& why);
  int cyclesDone_ = 0;
  int cyclesAborted_ = 0;
  int bulkErases_ = 0;
  int blocked_ = 0;
  int wrongVdd_ = 0;
  int pulses_ = 0;
  std::vector<uint8_t> commands_;
  std::set<int> readLevels_;
  std::set<int> pulseLevels_;
};

}  // namespace sim
