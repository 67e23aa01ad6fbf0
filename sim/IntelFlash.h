#pragma once
// Intel command-set boot-block flash behind a package image, at bus level,
// from Intel's 3 Volt Advanced+ Boot Block datasheet (28F800C3, 28F160C3,
// 28F320C3, 28F640C3; order number 290645):
//
// - x16, eight 4-Kword parameter blocks at the bottom (B parts) and 32-Kword
//   main blocks; 2.7-3.6 V on Vcc (above 3.6 V is outside its rating here),
//   VPP 1.65-3.6 V or 11.4-12.6 V for program and erase (below 1.0 V: VPP
//   lock-out, status bit 3), at most 14 V;
// - commands: FFh read array, 90h identifier (manufacturer 89h at 0, the
//   device at 1, a block's lock state at its base + 2, the protection
//   register at 80h..88h), 70h status, 50h clear status, 40h / 10h word
//   program, 20h + D0h block erase (any other confirm: the sequence error,
//   status bits 4 and 5), 60h + 01h lock, + D0h unlock, + 2Fh lock-down,
//   C0h protection-register program (85h..88h; 80h bit 1 locks them);
// - a block's lock state as the identifier reads it: DQ0 locked, DQ1
//   locked down. Every block is locked at power-up; the lock-down locks
//   the block and holds until the next power-up. WP# is taken as high
//   (lock-down disabled): an unlock clears DQ0 of a locked-down block and
//   leaves DQ1;
// - a program or erase of a locked block fails with status bits 1 and 4
//   (or 5);
// - status register: bit 7 ready, 5 erase error, 4 program error, 3 VPP
//   low, 1 block locked; after a program or erase reads give the status
//   until another command;
// - word program 12 us typical, 200 us at most; parameter block erase
//   0.5 s / 4 s, main block 1 s / 5 s (the same at 12 V here). A write
//   while busy other than 70h is ignored and logged; Vcc lost while busy is
//   logged and abandons the operation.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/PackageChip.h"

namespace sim {

struct IntelFlashPart {
  const char* name;
  uint32_t words;
  uint16_t device;
  bool topBoot;
};

class IntelFlash : public PackageChip {
 public:
  IntelFlash(const IntelFlashPart& part, const PackagePins& pins);

  const IntelFlashPart& part() const { return part_; }
  uint64_t programNs, paramEraseNs, mainEraseNs;

  // Blocks (word offsets, ascending) and their lock bits.
  const std::vector<uint32_t>& blocks() const { return blocks_; }
  size_t blockOf(uint32_t word) const;
  std::vector<bool> locked;      // DQ0
  std::vector<bool> lockedDown;  // DQ1
  std::vector<int> lockDowns;    // 2Fh commands each block took
  // The protection register: words 80h..88h (80h: lock word, 81h..84h the
  // factory's, 85h..88h the user's).
  std::array<uint16_t, 9> protectionRegister{};

  // The array, then the protection register ("protection register": words
  // 80h..88h as protectionRegister holds them).
  std::vector<Memory> memories() override;
  // The blocks' lock states (DQ1 DQ0) as the chip's protection.
  std::optional<Memory> protection() override;

  int erases() const { return erases_; }
  int programs() const { return programs_; }
  int protectionWrites() const { return protectionWrites_; }

 protected:
  uint16_t busRead(Programmer& p, uint32_t address, int width) override;
  void busWrite(Programmer& p, uint32_t address, uint16_t data, int width) override;
  uint64_t busyRemainingNs(Programmer& p) override;
  void advance(Programmer& p) override;
  void powerChanged(Programmer& p, bool on) override;

 private:
  enum class Mode { Array, Identifier, Status };
  enum class Pending { None, Program, Erase, Lock, Protection };
  bool vppOk(Programmer& p);
  void finish();

  IntelFlashPart part_;
  std::vector<uint32_t> blocks_;
  Mode mode_ = Mode::Array;
  Pending pending_ = Pending::None;
  uint8_t status_ = 0x80;
  bool busy_ = false;
  uint64_t busyUntil_ = 0;
  int erasingBlock_ = -1;
  int erases_ = 0, programs_ = 0, protectionWrites_ = 0;
};

}  // namespace sim
