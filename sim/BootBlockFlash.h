#pragma once
// The Intel 28F001BX boot-block flash (128K x 8, 32 pins with pin 1 in
// socket pin 5), from its public datasheet (order number 290406):
//
// - blocks: the -T has its 112 KB main block at 0, two 4 KB parameter
//   blocks at 1C000h and 1D000h and the 8 KB boot block at 1E000h; the -B
//   the boot block at 0, the parameter blocks at 2000h and 3000h, the main
//   block at 4000h.
// - pins as a 32-pin flash: Vpp on pin 1, RP# on pin 30 (low: deep
//   power-down), WE# pin 31. Write cycles: WE# rising with CE# low and OE#
//   high (12 V on OE# counts as high).
// - the write state machine: FFh read array; 90h identifier (89h, then
//   94h for the -T, 95h for the -B); 70h read status; 50h clear status;
//   20h erase set-up, then D0h at an address of the block erases it (any
//   other byte: SR4 and SR5, a command sequence error); 40h or 10h program
//   set-up, then the data at its address. After a program or erase command
//   reads give the status register: SR7 ready, SR5 erase error, SR4
//   program error, SR3 Vpp low. While the machine is busy a write other
//   than 70h is ignored (and logged).
// - the boot block is locked: its program or erase sets SR4 or SR5 unless
//   RP# or OE# is at VHH (11.4 V to 12.6 V) all through the operation.
//   Vpp below VPPH (11.4 V) at the start or during it: SR3 with SR4 or
//   SR5, nothing written.
// - times the model takes: byte program 10 us, block erase 0.6 s for the
//   boot and parameter blocks and 2.4 s for the main block (a test makes a
//   chip slower, or one that never finishes).
// Ratings: Vpp 14 V; RP#, OE# and A9 13.5 V; every other pin 7 V.
#include <cstdint>
#include <vector>

#include "sim/ByteWideChip.h"

namespace sim {

class BootBlockFlash : public ByteWideChip {
 public:
  explicit BootBlockFlash(bool topBoot);

  static constexpr uint8_t kManufacturer = 0x89;
  uint8_t deviceCode() const { return top_ ? 0x94 : 0x95; }
  bool topBoot() const { return top_; }

  struct Block {
    uint32_t start, size;
    bool boot;
  };
  const std::vector<Block>& blocks() const { return blocks_; }

  uint64_t programNs = 10000;
  uint64_t smallBlockEraseNs = 600000000, mainBlockEraseNs = 2400000000;

  uint8_t status() const { return status_; }
  int programs() const { return programs_; }
  int blockErases() const { return blockErases_; }
  // The lowest and highest address programmed with the boot block unlocked
  // (12 V on OE# or RP#); -1 when none was.
  int64_t lowestUnlockedProgram() const { return lowestUnlocked_; }
  int64_t highestUnlockedProgram() const { return highestUnlocked_; }

  static constexpr int kOeSocket = 28, kRpSocket = 34, kVppSocket = 5;

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  void advance(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  enum class Mode { Array, Identifier, Status, EraseSetup, ProgramSetup };
  void write(Programmer& p, uint32_t address, uint8_t data);
  const Block& blockOf(uint32_t address) const;
  bool unlocked(const Programmer& p) const;
  bool vppHigh(const Programmer& p) const;
  void finish(Programmer& p);

  bool top_;
  std::vector<Block> blocks_;
  Mode mode_ = Mode::Array;
  uint8_t status_ = 0x80;
  // The operation in progress (the state machine busy).
  bool programming_ = false;
  uint32_t target_ = 0;
  uint8_t data_ = 0xFF;
  bool bootOperation_ = false;
  bool vppHeld_ = true, unlockHeld_ = true;  // the conditions held since the operation began
  int64_t lowestUnlocked_ = -1, highestUnlocked_ = -1;
  int programs_ = 0, blockErases_ = 0;
};

}  // namespace sim
