#pragma once
// dsPIC30F digital signal controllers in ICSP mode, from the public
// dsPIC30F flash programming guide (DS70102) and the parts'
// datasheets: the chip executes the 24-bit instruction of each SIX frame
// and hands its VISI register out in each REGOUT frame.
//
// Modelled at the instruction level: MOV #lit16,Wd; MOV Ws,f and MOV f,Wd;
// CLR Wd; BSET/BCLR f,#bit; TBLRDL/TBLRDH/TBLWTL/TBLWTH in word and byte
// form with the register-direct, indirect, post/pre-increment and
// post/pre-decrement modes; GOTO; NOP. W0-W15 are data memory 0000h-001Fh
// (so a table read into [W7] with W7 = 0 lands in W0), TBLPAG 0032h,
// NVMCON 0760h, NVMKEY 0766h, VISI 0784h.
//
// Table writes fill the write latches (a row of 32 instructions, a data
// EEPROM row of 16 words, the configuration register written); setting
// NVMCON.WR after the NVMKEY unlock (55h, then AAh) starts the NVMCON
// operation: 4001h programs the code row (a cell only loses bits: flash
// is erased first), 4005h writes the EEPROM row, 4008h a configuration
// register, 407Fh erases code and EEPROM. The programmer times each
// operation and clears WR: clearing it before the operation's time (2 ms
// for a row, an EEPROM row or a register; 10 ms for the bulk erase) is a
// violation and, strict, the operation has no effect.
//
// Program space as the table instructions see it: code from 0, the data
// EEPROM ending at 7FFFFFh, the configuration registers F80000h-F8000Ch,
// DEVID FF0000h and the revision word FF0002h, and the word at 8005BEh
// whose low byte is BBh while the programming executive is in the chip.
//
// ICSP mode: VDD on, then MCLR raised to VIHH (9.0-13.25 V); MCLR at VIHH
// before VDD is a violation; with VDD on outside ICSP mode and MCLR not
// held low the chip is out of reset and may run its program (a
// contention, sim/ChipModel.h). Frames reach the chip only in ICSP mode and
// only with PGC and PGD in contact; a REGOUT that does not reach it reads
// FFFFh (the data line floats high).
//
// Code protection: with GCP (FGS bit 1) programmed the code memory is
// read protected: the table reads of ICSP mode return 0 for every code
// word. The configuration registers, the data EEPROM and DEVID read as
// they are; the bulk erase clears the protection with the code.
//
// Outputs: after a REGOUT frame's control code the chip holds PGD as an
// output while VISI's sixteen bits shift out (DS70102, "REGOUT Serial
// Instruction Execution": eight idle clocks, then sixteen data clocks, LSb
// first). The image hands each frame over whole at its strobe; the chip
// then drives PGD for the frame's 24 clocks, taken at 100 ns a clock (the
// model's figure: 2.4 us, well inside the wait the engine leaves before it
// takes the reply), giving the VISI bit it shifts out first. A programmer's driver (or a supply) on PGD at the strobe fights it
// for that time, logged when the chip lets go; a driver that comes on in
// that time is the contention watch's. Outside a REGOUT, and outside ICSP,
// it drives none of its pins. Ratings: VDD -0.3 to +5.5 V, MCLR 13.5 V.
//
// The dsPIC images ("pic30dip18/28/40.bit", "pic30plcc44.bit",
// "pic30qfp44.bit") hand each frame to the chip in the socket (see
// DsPic30Chip.cpp). Plain C++.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// What the dsPIC images reach in the socket.
class DsPic30Target {
 public:
  virtual ~DsPic30Target() = default;
  virtual void six(Programmer& p, uint32_t instruction) = 0;
  virtual uint16_t regout(Programmer& p) = 0;
};

struct DsPic30Part {
  const char* name;
  int instructions;   // code memory in 24-bit instructions
  int eeBytes;        // data EEPROM
  uint16_t devId;
  int dipPins, firstRow;
  int pinMclr, pinVdd, pinVss, pinPgc, pinPgd;
  const char* listing;
  std::array<int, 3> otherVdd{}, otherVss{};  // every other VDD and VSS (AVDD, AVSS), fed at the entry
};

class DsPic30Chip : public ChipModel, public DsPic30Target {
 public:
  explicit DsPic30Chip(const DsPic30Part& part);

  std::vector<Memory> memories() override;
  // FGS's GCP (one cell of 1 bit, 0: protected).
  std::optional<Memory> protection() override;
  void six(Programmer& p, uint32_t instruction) override;
  uint16_t regout(Programmer& p) override;

  const DsPic30Part& part() const { return part_; }
  // Test knobs.
  void setExecutive(bool present) { executive_ = present; }
  // Register `index` as the chip reads it: its implemented bits (the part's
  // configuration table row) as written, the others as the row says.
  uint16_t config(int index) const;
  // GCP (FGS bit 1) programmed: the general segment's code reads as 0.
  bool codeProtected() const { return (config(5) & 0x0002) == 0; }
  void setConfig(int index, uint16_t v) { config_[size_t(index)] = v; }
  bool inIcsp() const { return inMode_; }
  // The configuration registers F80000h-F8000Ch.
  std::optional<Memory> configuration() override;
  int entries() const { return entries_; }
  int operations() const { return operations_; }

 private:
  void advance(Programmer& p) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;
  const char* running(Programmer& p) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  // True while a REGOUT frame's data bits go out on PGD.
  bool shiftingOut(Programmer& p) const;

  bool reaches() const;
  uint16_t& W(int n) { return ram_[size_t(n & 15)]; }
  uint16_t ReadData(uint32_t address, bool byte) const;
  void WriteData(Programmer& p, uint32_t address, uint16_t value, bool byte);
  uint32_t ReadProgram(uint32_t address) const;
  void LatchProgram(Programmer& p, uint32_t address, uint16_t value, bool high, bool byte);
  // The effective address of an addressing mode on Wn (step 1 or 2).
  uint32_t Effective(int mode, int n, int step);
  void Table(Programmer& p, uint32_t instruction);
  void Bit(Programmer& p, uint32_t instruction, bool set, int key);
  void Finish(Programmer& p, uint64_t nowNs);

  DsPic30Part part_;
  std::vector<uint32_t> program_;
  std::vector<uint8_t> ee_;
  std::vector<uint16_t> config_;
  std::vector<uint16_t> ram_;  // data memory 0000h-07FFh as words
  std::map<uint32_t, uint32_t> rowLatch_;     // instruction index -> value
  std::map<uint32_t, uint16_t> eeLatch_;      // EEPROM word index -> value
  std::map<uint32_t, uint16_t> configLatch_;  // register index -> value
  bool executive_ = true;
  bool inMode_ = false;
  bool prevVdd_ = false, prevMclr_ = false;
  int keyState_ = 0;         // 1 after 55h, 2 after 55h AAh
  uint16_t pendingOp_ = 0;   // NVMCON of the operation WR started (0: none)
  uint64_t startNs_ = 0;
  int entries_ = 0;
  int operations_ = 0;
  // The REGOUT in progress: PGD the chip's until shiftEndNs_; the
  // contention of a driver found on PGD at its strobe (0: none).
  uint64_t shiftEndNs_ = 0;
  uint16_t shifted_ = 0xFFFF;
  uint64_t pgdFight_ = 0;
};

}  // namespace sim
