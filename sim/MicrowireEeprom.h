#pragma once
// Microwire serial EEPROMs in the simulated socket, wire level, from the
// public datasheets of their parts (pins CS 1, SK 2, DI 3, DO 4, GND 5,
// ORG 6, pin 7, VCC 8, the DIP at socket pin 17 or, on the Wux model's
// windows, at socket pin 15):
//
//   AT93C46/56/57/66/86  Atmel three-wire EEPROMs: ORG high (or open) x16,
//            low x8; address bits x8/x16 7/6, 9/8, 8/7, 9/8, 11/10;
//            self-timed write started by the last data clock (ERASE and
//            ERAL once decoded), 3 ms typical, 10 ms at most; ERAL and WRAL
//            only at 4.5 V to 5.5 V; 1.8 V to 5.5 V.
//   93C76    Microchip 93C76C: ORG as above, x8/x16 11/10 address bits,
//            PE (pin 7) high for every erase and write, the cycle started
//            by CS falling after the instruction, 2 ms typical; 4.5 V to
//            5.5 V.
//   M93S46/56/66  ST's Microwire EEPROMs with a protect register (x16, 6/8/8
//            address bits): pin 6 is W (high for every write), pin 7 PRE;
//            with PRE high READ reads the protect register (its address
//            bits, then the protect flag), and after WEN the PREN
//            instruction (1 00 11..) enables one PRWRITE (1 01 address) or
//            PRCLEAR (1 11 11..); the cycle starts when S falls, 5 ms
//            typical; words from the protect address up refuse writes while
//            the flag is 0 (set by PRWRITE, cleared to 1 by PRCLEAR);
//            2.5 V to 5.5 V.
// Common: an instruction is a start bit (the first 1 on DI at a rising SK
// edge with CS high), two opcode bits and the address bits (READ 10, WRITE
// 01, ERASE 11, EWEN 00 11, EWDS 00 00, ERAL 00 10, WRAL 00 01); READ puts
// a dummy 0 on DO after the address, then the word MSB first, a bit per
// rising SK edge, words following while CS stays high; writes need EWEN
// (off at power-up; a write without it is logged and ignored); while a
// cycle runs, CS raised shows DO low (busy) or high (ready) until the next
// start bit, and a start bit is logged and ignored. Plain C++.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/SerialChip.h"

namespace sim {

struct MicrowirePart {
  const char* name;
  uint32_t bytes;
  int addressBitsX8;   // 0: no x8 organisation
  int addressBitsX16;
  bool startAtCsFall;  // the write cycle starts when CS falls (else at the last data clock)
  bool programEnablePin;  // pin 7 must be high for erase and write (PE)
  bool protectRegister;   // pin 6 W, pin 7 PRE, the protect register
  SupplyWindow supply;
  uint64_t writeNs;
};

const MicrowirePart& MicrowirePartNamed(const std::string& name);

class MicrowireEeprom : public SerialChip {
 public:
  static constexpr int kCs = 1, kSk = 2, kDi = 3, kDo = 4, kGnd = 5, kOrg = 6, kPin7 = 7, kVcc = 8;

  // `x16View`: the memories a test sees are 16-bit words (else bytes);
  // `firstSocketPin`: 17, or 15 on the Wux windows.
  MicrowireEeprom(const MicrowirePart& part, bool x16View, int firstSocketPin = 17);

  const MicrowirePart& part() const { return part_; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  uint64_t writeNs;
  bool writeEnabled() const { return enabled_; }
  // The protect register (M93S): its address and flag (1: no protection).
  uint32_t protectAddress() const { return protectAddress_; }
  bool protectFlag() const { return protectFlag_; }
  // Instructions seen (opcode bits and address), for tests.
  struct Instruction {
    int op;
    uint32_t address;
    bool pre;
  };
  std::vector<Instruction> instructions;

  std::vector<Memory> memories() override;
  // The protect register (M93S) as the chip's protection: its address
  // above the protect flag (the flag 1: no protection); none on the parts
  // without it.
  std::optional<Memory> protection() override;
  // The memories as an x8 window lays out an x16 chip: one cell a word,
  // its low byte (a write sets the word to the byte, its high byte 0).
  void setLowByteView(bool on) { lowByteView_ = on; }
  bool lowByteView() const { return lowByteView_; }

 protected:
  void edge(Programmer& p, int chipPin, int value) override;
  void powerUp(Programmer& p) override;
  void finishWrite(Programmer& p) override;

 private:
  enum class Phase { Idle, Op, Address, Data, Sending, Done };
  enum class Kind { None, Read, Write, Erase, Ewen, Ewds, Eral, Wral, PrRead, Pren, PrWrite, PrClear, Other };
  bool x16() const;
  int addressBits() const;
  int dataBits() const { return x16() ? 16 : 8; }
  uint32_t cells() const { return x16() ? part_.bytes / 2 : part_.bytes; }
  uint32_t cell(uint32_t a) const;
  void setCell(uint32_t a, uint32_t v);
  void decoded(Programmer& p);
  void dataDone(Programmer& p);
  void start(Programmer& p);
  bool protectedCell(uint32_t a) const { return part_.protectRegister && !protectFlag_ && a >= protectAddress_; }
  bool writable(Programmer& p, const char* what);
  int nextOutputBit();

  const MicrowirePart& part_;
  bool x16View_;
  bool lowByteView_ = false;
  std::vector<uint8_t> bytes_;
  bool enabled_ = false;
  bool prenArmed_ = false;
  uint32_t protectAddress_ = 0xFFFF;
  bool protectFlag_ = true;
  bool showStatus_ = false;  // DO shows ready/busy while CS is high
  Phase phase_ = Phase::Idle;
  Kind kind_ = Kind::None;
  int op_ = 0;
  int count_ = 0;
  uint32_t address_ = 0;
  uint32_t data_ = 0;
  bool pre_ = false;
  // Sending.
  uint32_t outWord_ = 0;
  int outBits_ = 0;
  int outLeft_ = 0;
  // The cycle that waits for CS to fall, and the one running.
  Kind pendingKind_ = Kind::None;
  uint32_t pendingAddress_ = 0, pendingData_ = 0;
  Kind runningKind_ = Kind::None;
  uint32_t runningAddress_ = 0, runningData_ = 0;
};

}  // namespace sim
