#pragma once
// A PIC18 in the socket, driven through its serial programming port as
// Microchip's public PIC18 programming guides describe it
// (PIC18FXX2/XX8, PIC18F2XXX/4XXX; the PIC18CXX2 EPROM parts):
// - Programming mode when MCLR/VPP rises to VIHH while VDD is powered, VSS
//   grounded and PGC/PGD low (VDD first). Dropping a supply leaves it.
//   MCLR at VIHH before VDD is logged and refused: the chip enters only
//   once MCLR has come down and risen again with VDD on.
// - Outputs: PGD from the first rising edge of a read's data byte until
//   its eighth falling edge.
//   With VDD on outside the mode and MCLR not held low the chip is out of
//   reset and may run its program (a contention, sim/ChipModel.h).
// - Every transfer is a 4-bit command and a 16-bit payload, least
//   significant bit first, latched on the falling PGC edge. Read commands
//   (shift out TABLAT 0010, table reads 1000-1011) take 8 further clocks of
//   input and then drive the byte on PGD, one bit per rising edge.
// - Command 0000 executes a core instruction. Decoded by their encodings:
//   MOVLW, MOVWF, MOVF, BSF/BCF, INCF, GOTO (two words), NOP. The SFRs
//   modelled: TBLPTRU/H/L, TABLAT, EECON1 (EEPGD, CFGS, WREN, WR, RD and the
//   rest kept as written), EECON2, EEDATA, EEADR, EEADRH; W.
// - Table read 1001: the byte at TBLPTR (code, IDs 200000h-200007h,
//   configuration 300000h-30000Dh read through the part's implemented
//   bits, device ID 3FFFFEh/3FFFFFh; anything else reads 0), post-increment.
// - Flash parts: table writes 1101 (post-increment by 2) fill the write
//   buffer (8 bytes on the PIC18FXX2, the part's size on the PIC18F2XXX/
//   4XXX); 1111 loads the last word and arms programming, which runs while
//   the 4th PGC clock of the next command is held high: at least P9
//   (1 ms), at a VDD within the programming range; shorter, the buffer is
//   lost (a violation); EECON1 must point at the flash (EEPGD 1, CFGS 0).
//   Flash cells only go from 1 to 0 without an erase.
//   With CFGS set, 1111 programs one configuration byte (the even byte in
//   the payload's low half, the odd byte in its high half).
// - Bulk erase: a key in 3C0004h (and 3C0005h on the PIC18F2XXX/4XXX), two
//   NOPs, then P11 (5 ms) before the next command; the keys of the regions
//   are the programming guides' tables.
// - Data EEPROM through EEADR/EEADRH/EEDATA and EECON1 RD/WR (WREN set;
//   the PIC18FXX2 also wants the 55h/AAh sequence in EECON2); a write takes
//   P11A (4 ms) before the next EEPROM access or leaving the mode.
// - PIC18C parts (EPROM): no erase, no data EEPROM; 1101 latches a word at
//   TBLPTR (even address) and steps TBLPTR by one byte; the held clock
//   programs the latched word (bits only from 1 to 0); the second 1101 of
//   each pair ends the word without programming.
// - Code protection: a code block whose CPn bit (CONFIG5L) is programmed,
//   and the boot block (0-1FFh on the PIC18FXX2/XX8 and the 8 KB and
//   smaller parts, 0-7FFh on the others) with CPB (CONFIG5H bit 6)
//   programmed, read as 0 by the table reads of programming mode; the
//   blocks split the rest of the code memory evenly, one per CPn bit the
//   part has. On the PIC18C parts any CP1:CP0 pair of CONFIG1L programmed
//   hides the whole code memory (the model does not tell the ranges apart).
//   The configuration bytes, IDs and device ID read as they are. A data
//   EEPROM whose CPD (CONFIG5H bit 7) is programmed reads as 0 and takes no
//   write (DS39576 and DS39622, data EEPROM code protection).
// - Ratings: MCLR/VPP 14 V, VDD 7.5 V, every other pin 7 V.
// - Every VDD and VSS pin fed at the entry (40 pins: VDD 11 and 32, VSS 12
//   and 31; 28 pins: VSS 8 and 19, VDD 20): a pair left unfed is logged.
// Plain C++.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

enum class Pic18Cells : uint8_t { FlashXx2, Flash4xxx, Eprom };

struct Pic18Part {
  const char* name;
  Pic18Cells cells;
  uint32_t codeBytes;
  uint32_t eepromBytes;
  uint32_t writeBuffer;            // bytes programmed at once (flash)
  uint16_t deviceId;               // DEVID2:DEVID1 (0: none)
  int vddProgramMinMv, vddProgramMaxMv;
  int vihhMinMv, vihhMaxMv;
  int dipPins;                     // 28 or 40
  std::vector<std::string> listings;
};

const std::vector<Pic18Part>& Pic18Parts();
const Pic18Part* FindPic18Part(const std::string& name);

class Pic18Chip : public ChipModel {
 public:
  explicit Pic18Chip(const Pic18Part& part);

  const Pic18Part& part() const { return part_; }
  std::vector<Memory> memories() override;
  // The configuration bytes CONFIG1L-CONFIG7H (300000h-30000Dh).
  std::optional<Memory> configuration() override;
  // The protecting bits: CONFIG5L's CPn and CONFIG5H's CPB and CPD on the
  // flash parts (two cells), CONFIG1L's CP1:CP0 pairs on the PIC18C parts
  // (one cell); the bits of a cell the part does not have read 1.
  std::optional<Memory> protection() override;

  uint8_t code(uint32_t a) const { return code_.at(a); }
  void setCode(uint32_t a, uint8_t v) { code_.at(a) = v; }
  uint8_t eeprom(uint32_t a) const { return ee_.at(a); }
  uint8_t id(int k) const { return ids_.at(size_t(k)); }
  // Configuration byte 300000h + k as the chip reads it: the implemented
  // bits (the part's configuration table row) as programmed, the others as
  // the row says; 30000Eh, 30000Fh and a part without a row read 0.
  uint8_t config(int k) const;
  // The bits of 300000h + k the part implements.
  uint8_t configImplemented(int k) const;
  uint8_t eecon1() const { return eecon1_; }
  // EECON1 values seen (each write of the register, in order).
  const std::vector<uint8_t>& eecon1Writes() const { return eecon1Writes_; }
  int entries() const { return entries_; }
  int erases() const { return erases_; }
  int programmings() const { return programmings_; }
  // The programming holds seen, in ns.
  const std::vector<uint64_t>& holds() const { return holds_; }
  bool inProgrammingMode() const { return inMode_; }

 private:
  enum class Phase { Command, Payload, ReadPad, ReadOut };

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  int ratingMillivolts(int chipPin) const override;
  const char* running(Programmer& p) override;
  // PGD while a read shifts its byte out.
  void enabledOutputs(Programmer& p, PinSet& out) override;

  int line(Programmer& p, int chipPin) const;
  int vddMv(Programmer& p) const;
  bool vddOk(Programmer& p, const char* what);
  void leave(Programmer& p);
  void commandDone(Programmer& p);
  void execute(Programmer& p, int command, uint16_t payload);
  void core(Programmer& p, uint16_t word);
  void setSfr(Programmer& p, uint8_t f, uint8_t v);
  uint8_t sfr(uint8_t f) const;
  uint32_t tblptr() const { return tblptr_ & 0x3FFFFF; }
  uint8_t readByte(uint32_t a) const;
  // Code byte `a` hidden by the code protection.
  bool codeHidden(uint32_t a) const;
  // The data EEPROM under CPD (CONFIG5H bit 7 programmed): its reads give
  // 0, its writes do not take.
  bool dataHidden() const;
  void latchWord(uint32_t a, uint16_t w);
  void program(Programmer& p, uint64_t holdNs);
  void erase(uint16_t key);
  void startEepromWrite(Programmer& p);
  bool busy(Programmer& p, const char* what);

  const Pic18Part& part_;
  int mclr_, vdd_, vdd2_, vss_, vss2_, pgc_, pgd_;
  std::vector<uint8_t> code_, ee_;
  std::array<uint8_t, 8> ids_{};
  std::array<uint8_t, 16> config_{};
  std::vector<uint8_t> buffer_;   // the write buffer (FFh when empty)
  uint32_t bufferBase_ = 0;
  bool bufferUsed_ = false;

  bool inMode_ = false;
  bool prevAll_ = false;
  bool mclrFirst_ = false;  // MCLR reached VIHH while VDD was off
  int clock_ = 0;
  Phase phase_ = Phase::Command;
  int bits_ = 0;
  uint32_t shift_ = 0;
  int command_ = 0;
  uint8_t out_ = 0;
  int outBit_ = -1;

  // Core state.
  uint8_t w_ = 0;
  uint32_t tblptr_ = 0;
  uint8_t tablat_ = 0, eecon1_ = 0, eeadr_ = 0, eeadrh_ = 0, eedata_ = 0;
  int unlock_ = 0;                // 55h then AAh written to EECON2
  bool gotoSecond_ = false;
  uint8_t keyLow_ = 0, keyHigh_ = 0;
  bool keyWritten_ = false;
  int nopsAfterKey_ = 0;

  enum class Arm { None, Program, Config, OtpWord };
  Arm arm_ = Arm::None;
  uint32_t armAddress_ = 0;
  uint16_t armWord_ = 0xFFFF;
  bool holding_ = false;
  uint64_t holdStart_ = 0;

  uint64_t busyUntil_ = 0;        // a bulk erase runs
  uint64_t eeBusyUntil_ = 0;      // a data-EEPROM write runs
  int entries_ = 0, erases_ = 0, programmings_ = 0;
  std::vector<uint64_t> holds_;
  std::vector<uint8_t> eecon1Writes_;
};

}  // namespace sim
