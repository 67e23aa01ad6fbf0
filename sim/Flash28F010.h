#pragma once
// The Intel 28F010 12 V bulk-erase flash (128K x 8, 32 pins with pin 1 in
// socket pin 5), from its public datasheet:
//
// - Vpp (pin 1) at VPPL (below 6.5 V): a read-only memory, the command
//   register is off; at VPPH (11.4 V to 12.6 V) the command register takes
//   write cycles (WE# rising with CE# low and OE# high; the address is
//   latched with it). A write with Vpp between the two "produces spurious
//   results": a violation.
// - commands: 00h read; 90h intelligent identifier (89h at address 0, B4h
//   at 1); 20h erase set-up, then 20h erase: the chip erases from that
//   write until the next command write, which ends it; A0h erase verify:
//   the addressed byte is read with margin; 40h program set-up, then the
//   data at its address: the byte programs until the next command write;
//   C0h program verify; FFh FFh reset.
// - a program must last at least 10 us, an erase pulse at least 9.5 ms
//   (the Quick-Pulse and Quick-Erase algorithms give 10 us and 10 ms); at
//   most 25 program pulses on one byte, 1,000 erase pulses after
//   power-up; a pulse that breaks a rule has no effect in strict mode.
// - the datasheet's warning: every byte is programmed to 00h before an
//   erase. An erase pulse while a byte is not 00h over-erases (a
//   violation; in strict mode the pulse has no effect).
// - the array reads FFh once the erase pulses add up to eraseNs (1 s, the
//   datasheet's typical chip erase); a chip that never erases:
//   setNeverFinishes.
// - with 11.5 V to 13 V on A9, CE# and OE# low: the identifier codes.
// Ratings: Vpp 14 V, A9 13.5 V, every other pin 7 V.
#include <cstdint>

#include "sim/ByteWideChip.h"

namespace sim {

class Flash28F010 : public ByteWideChip {
 public:
  Flash28F010();

  static constexpr uint8_t kManufacturer = 0x89, kDevice = 0xB4;
  static constexpr uint64_t kProgramMinNs = 10000, kEraseMinNs = 9500000;
  static constexpr int kMaxProgramPulses = 25, kMaxErasePulses = 1000;

  // Erase time the array needs before it reads erased.
  uint64_t eraseNs = 1000000000;

  int programPulses() const { return programPulses_; }
  int erasePulses() const { return erasePulses_; }
  int verifyReads() const { return verifyReads_; }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  enum class State { Read, Identifier, EraseSetup, Erasing, EraseVerify, ProgramSetup, Programming, ProgramVerify, Reset1 };
  bool commandsOn(const Programmer& p) const;
  void followVpp(Programmer& p);
  void write(Programmer& p, uint32_t address, uint8_t data);
  void endPulse(Programmer& p, uint64_t now);

  State state_ = State::Read;
  uint64_t pulseStartNs_ = 0;
  uint32_t latched_ = 0;   // address of the last write cycle
  uint8_t programData_ = 0xFF;
  uint64_t erased_ = 0;    // erase time given so far
  PulseCounts pulsesOn_;
  int erasePulsesOn_ = 0;
  int programPulses_ = 0, erasePulses_ = 0, verifyReads_ = 0;
};

}  // namespace sim
