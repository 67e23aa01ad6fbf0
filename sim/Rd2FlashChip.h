#pragma once
// Simulated Atmel RD2-family flash 8051 parts in parallel programming mode:
// T89C51RB2/RC2/RD2 and AT89C51RD2.
//
// What the RD2-family datasheets give: code programmed in 128-byte pages
// through a page buffer after an unlock; the hardware security byte (HSB:
// LB0..LB2, XRAM, OSC, BLLB, BLJB, X2; a programmed bit reads 0); the soft
// registers BSB, SBV (boot vector) and SSB; the identification bytes at
// 30h, 31h, 60h, 61h of the identification page. The parallel programming
// interface itself is derived from the windows that program these parts
// (spec-derived, said so in their tests):
//
// - programming state: Vcc 4.5-5.5 V, RST high, PSEN low, EA high (a logic
//   level or the Vpp supply; no high voltage); the AT89C51RD2 also wants
//   the entry code 69h strobed in mode 11001 after each power-up;
// - mode pins P2.6, P2.7, P3.6, P3.7, P3.3; every write strobes a byte on
//   P0 with a PROG (ALE) low pulse: 10100 unlock (55h then AAh), 01010
//   page load, 01110 page program (a pulse of 5 ms or more writes the
//   page buffer into the page whose address A15..A7 is on the pins at the
//   pulse: the address is latched with PROG, as on the family's other
//   strobed writes, not remembered from the loads; a pulse at another
//   page's address is logged), 10000 chip erase (5 ms; the HSB back to FFh), 11000
//   HSB load (on the T89 parts a pulse of 5 ms or more also programs it),
//   11011 HSB program (AT89C51RD2) or configuration page load (T89),
//   11010 configuration page program (bytes 0, 1, 5: BSB, SBV, SSB);
// - the lock bits as the data sheets' security levels: LB0 (level 2)
//   refuses the page program, LB1 (level 3) also the code read, LB2
//   (level 4) both as well;
// - reads with P2.7 low and ALE high: 00111 code (FFh everywhere with
//   LB1 or LB2 programmed), 00001 identification page, 00000 configuration page
//   (BSB, SBV at 0, 1, HSB at 4, SSB at 5, the identification too), 00011
//   the HSB.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/Mcs51PinChip.h"

namespace sim {

enum class Rd2Kind : uint8_t { At, T };

struct Rd2Part {
  const char* name = "";
  int size = 0;
  Rd2Kind kind = Rd2Kind::T;
  std::array<uint8_t, 4> id{0x58, 0xD7, 0xFF, 0xFF};  // 30h, 31h, 60h, 61h
};

class Rd2FlashChip : public Mcs51PinChip {
 public:
  Rd2FlashChip(const Rd2Part& part, bool onAdapter);

  const Rd2Part& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  uint8_t hsb() const { return hsb_; }
  uint8_t bsb() const { return bsb_; }
  uint8_t bsv() const { return bsv_; }
  uint8_t ssb() const { return ssb_; }
  int pagesWritten() const { return pages_; }
  int erases() const { return erases_; }

  std::vector<Memory> memories() override;
  // "config": BSB, SBV and SSB (the part's row of the configuration table).
  std::optional<Memory> configuration() override;

 protected:
  void changed(Programmer& p) override;
  std::optional<uint8_t> readOut(Programmer& p) override;

 private:
  int mode() const;
  bool programState() const;
  void strobe(Programmer& p, int mode, int address, uint8_t data, uint64_t width);

  Rd2Part part_;
  std::vector<uint8_t> memory_;
  uint8_t hsb_ = 0xFF, bsb_ = 0xFF, bsv_ = 0xFC, ssb_ = 0xFF;
  bool entered_ = false, unlocked_ = false;
  int unlockStep_ = 0;
  std::map<int, uint8_t> page_;  // loaded bytes (address -> byte)
  std::map<int, uint8_t> config_;
  uint8_t hsbLatch_ = 0xFF;
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
  int pulseMode_ = 0, pulseAddress_ = 0;
  uint8_t pulseData_ = 0xFF;
  int pages_ = 0;
  int erases_ = 0;
};

inline constexpr Rd2Part kT89c51rc2Part{.name = "T89C51RC2", .size = 0x8000, .id = {0x58, 0xD7, 0xEC, 0xFF}};
inline constexpr Rd2Part kT89c51rd2Part{.name = "T89C51RD2", .size = 0x10000, .id = {0x58, 0xD7, 0xEC, 0xFE}};
inline constexpr Rd2Part kAt89c51rd2Part{.name = "AT89C51RD2", .size = 0x10000, .kind = Rd2Kind::At,
                                         .id = {0x58, 0xD7, 0xEC, 0xF7}};

}  // namespace sim
