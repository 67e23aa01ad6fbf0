#pragma once
// Simulated SST FlashFlex51 parts (SST89C54/58, SST89E554RC/E564RD) and
// the P89V51RB2/RC2/RD2 in external host mode, after the FlashFlex51 and
// P89V51RD2 datasheets; where they are silent (the control addresses, the
// mode codes of the configuration bits) the model takes what the SST
// windows send, and says so in its tests.
//
// - Host mode is entered by PSEN falling while RST is high, with Vcc
//   4.5-5.5 V; it lasts while RST stays high and PSEN low. A Read-ID
//   (the chip read out in the identification mode) arms it: a command
//   before that is refused.
// - Mode pins P3.7, P3.6, P2.7, P2.6 (pins 17, 16, 28, 27), address A0-A7
//   on P1, A8-A13 on P2.0-P2.5 (pins 21-26), A14 on P3.4 (pin 14), A15 on
//   P3.5 (pin 15), data on P0. Reads: 1100 (byte verify: the byte at the
//   address) and 0000 (identification: BFh at 30h, the device byte at
//   31h). Commands on the PROG (ALE, pin 30) pulse: 1110 byte program (the
//   byte on P0), 0001 chip erase, 1001 control words by the address's high
//   byte (55h select block 0, A5h select block 1, 5Ah SC0, AAh SC1; on the
//   SST89C5x at 00h: RB1), 1000 the clock bit at 55h (SST89C5x at 00h:
//   RB0), 1111 / 0011 / 0101 security bits SB1 / SB2 / SB3.
// - Block 1 sits at the top of the 64 KB space (E000h or F000h) where
//   block 0 leaves room for it; on the 64 KB parts it is overlaid on
//   0000h-1FFFh while "select block 1" holds, which a reset ends.
// - A byte program (and each configuration or security bit) keeps the
//   chip busy 40 us after the pulse, a chip erase 150 ms: a pulse or a
//   read in that time, or leaving host mode, is a violation.
// - Any security bit set: programming and reading the array are refused
//   (the data port floats), until a chip erase clears the bits.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

struct Sst89Part {
  const char* name = "";
  int block0 = 0;              // bytes of block 0 from 0000h
  int block1 = 0;              // bytes of block 1
  bool overlay = false;        // block 1 overlaid on 0000h while selected (else at the top of 64 KB)
  bool remapBits = false;      // RB0/RB1 instead of block selection and SC bits (SST89C5x)
  uint8_t device = 0;          // the identification byte at 31h
};

class Sst89Chip : public Mcs51PinChip {
 public:
  Sst89Chip(const Sst89Part& part, bool onAdapter);

  const Sst89Part& part() const { return part_; }
  std::vector<uint8_t>& block0() { return block0_; }
  std::vector<uint8_t>& block1() { return block1_; }
  // Security bits SB1..SB3 (bit 0..2), configuration bits SC0, SC1, clock,
  // RB0, RB1 (bit 0..4): set when programmed.
  uint8_t security() const { return security_; }
  uint8_t config() const { return config_; }
  // "block0", "block1" and "config bits" (SC0, SC1, the clock bit, RB0,
  // RB1: bits 0..4, 1 programmed).
  int erases() const { return erases_; }
  // Control words taken: "select block 1" and the like, in order.
  const std::vector<std::string>& commands() const { return commands_; }
  // The block selected now (1 while "select block 1" holds).
  int block() const { return block_; }

  std::vector<Memory> memories() override;
  // "security": SB1..SB3 in bits 0-2 (1 programmed).
  std::optional<Memory> protection() override;

  static constexpr uint8_t kMaker = 0xBF;
  enum ConfigBit : uint8_t { kSc0 = 1, kSc1 = 2, kClock = 4, kRb0 = 8, kRb1 = 16 };

 protected:
  void changed(Programmer& p) override;
  std::optional<uint8_t> readOut(Programmer& p) override;
  void sampled(Programmer& p, int chipPin) override;

 private:
  int mode() const;  // P3.7 P3.6 P2.7 P2.6 as four bits
  int address() const;
  bool powered() const { return vccMv() >= 4500 && vccMv() <= 5500; }
  bool busy(Programmer& p) const;
  uint8_t* cell(int address);
  void command(Programmer& p, int mode, int address, uint8_t data);

  Sst89Part part_;
  std::vector<uint8_t> block0_, block1_;
  uint8_t security_ = 0;
  uint8_t config_ = 0;
  bool hostMode_ = false;
  bool armed_ = false;
  int block_ = 0;
  uint64_t busyUntil_ = 0;
  const char* busyWith_ = "";
  uint64_t earlyReadNs_ = ~uint64_t(0);  // when a read before the end was logged
  int erases_ = 0;
  std::vector<std::string> commands_;
};

inline constexpr Sst89Part kSst89c54Part{.name = "SST89C54", .block0 = 0x4000, .block1 = 0x1000, .remapBits = true,
                                         .device = 0xE0};
inline constexpr Sst89Part kSst89c58Part{.name = "SST89C58", .block0 = 0x8000, .block1 = 0x1000, .remapBits = true,
                                         .device = 0xE1};
inline constexpr Sst89Part kSst89e554rcPart{.name = "SST89E554RC", .block0 = 0x8000, .block1 = 0x2000, .device = 0xE2};
inline constexpr Sst89Part kSst89e564rdPart{.name = "SST89E564RD", .block0 = 0x10000, .block1 = 0x2000,
                                            .overlay = true, .device = 0xE4};
inline constexpr Sst89Part kP89v51rb2Part{.name = "P89V51RB2", .block0 = 0x4000, .block1 = 0x2000, .device = 0x95};
inline constexpr Sst89Part kP89v51rc2Part{.name = "P89V51RC2", .block0 = 0x8000, .block1 = 0x2000, .device = 0x94};
inline constexpr Sst89Part kP89v51rd2Part{.name = "P89V51RD2", .block0 = 0x10000, .block1 = 0x2000, .overlay = true,
                                          .device = 0x91};

}  // namespace sim
