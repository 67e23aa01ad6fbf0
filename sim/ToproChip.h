#pragma once
// Simulated TOPRO TP2804/TP2808-type 8051 flash parts in the parallel mode
// of the TOPRO images ("tp2804.bit" on DIP 40, "tp2804p44.bit" on the
// 44-pin adapter). No public programming document of these parts is at
// hand: the model is derived from the control-byte sequences the windows
// put on port 3 (b0..b7 = P3.0..P3.7), and says so in its tests.
//
// - Address: A0..A7 on P1 (pins 1..8), A8..A15 on P2 (21..28), A16 on b6 in
//   the 128 KB part's read and program modes; data on P0.
// - b0 rising with Vcc up arms a mode by the other bits: b3 b5 b2 b1 b7 high
//   and b4 low a read (opened by b4 and b6 rising, then both low); b6 b5 b2
//   high and b4 b3 b1 b7 low the erase (b5 low for at least 150 ms); b5 b7
//   high and b4 b3 b2 b1 low programming (opened by b4 rising).
// - Programming: b5 falling opens a page, b1 rising takes the byte on P0 at
//   the address, b5 rising writes the page (busy 200 us: a page opened
//   before is a violation). Bits clear only; addresses beyond the part hold
//   nothing.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

struct ToproPart {
  const char* name = "";
  int size = 0;
  bool a16 = false;       // A16 on b6 (the 128 KB part)
  int resetBytes = 0;     // the ISP reset-address setting at the top (a memory of its own)
};
inline constexpr ToproPart kTp2804Part{"TP2804", 0x10000, false, 1};
inline constexpr ToproPart kTp2808Part{"TP2808", 0x20000, true, 0x80};
inline constexpr ToproPart kTp51Part{"TP51", 0x1000, false, 0};

class ToproChip : public Mcs51Model {
 public:
  explicit ToproChip(const ToproPart& part, bool adapter = false);
  const ToproPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  // "code" (below the reset-address setting), "resetAddress".
  std::vector<Memory> memories() override;

 private:
  enum class Mode { None, ReadArmed, Read, EraseArmed, ProgramArmed, Program };

  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void update(Programmer& p, const std::array<int, 41>& was);
  int bit(int b) const { return levels_[size_t(10 + b)]; }
  int address() const;

  ToproPart part_;
  std::vector<uint8_t> memory_;
  std::array<int, 41> levels_{};
  int vccMv_ = 0;
  Mode mode_ = Mode::None;
  bool sawB4_ = false, sawB6_ = false;
  bool pageOpen_ = false;
  std::vector<std::pair<int, uint8_t>> page_;
  uint64_t busyUntil_ = 0, eraseFrom_ = 0;
  bool eraseLow_ = false;
  int written_ = 0, erases_ = 0;
};

}  // namespace sim
