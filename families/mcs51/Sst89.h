#pragma once
// The SST flash 8051 windows in external host mode: TSST89e564x and
// TPhi89v51rd2x (two flash blocks, block 1 behind "select block 1") and
// TSST89e554x and TSST89c5x1 (block 1 at the top of the 64 KB space, the
// gap between the blocks jumped over). One set of host-mode sequences
// (power-up, the reset that re-arms host mode with a Read-ID before every
// command, the mode pins P3.7 P3.6 P2.7 P2.6, the read strobe on P3.6,
// PROG on ALE, the control-word table) over the parallel engine; the
// windows differ in rows, area layouts and their configuration boxes.
// Host mode programs the security bits and reads none back, and a locked
// chip takes no byte: the write reads back what it wrote.
// Plain C++.
#include <array>
#include <span>

#include "families/common/Profile.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

namespace option {
inline constexpr const char* kSstConfig = "sstConfig";      // SC0, clock (564x, P89V51); SC1, SC0, clock (554x)
inline constexpr const char* kSstSecurity = "sstSecurity";  // SB1..SB3 (bits 0..2); c5x: RB0 bit 3, RB1 bit 4
}  // namespace option

// The control words of host mode: the levels of P3.7, P3.6, P2.7, P2.6 and
// the address whose high byte names the word (0x30: the address the
// reset's Read-ID leaves, for the words that take none).
struct ControlWord {
  const char* name;
  std::array<int, 4> levels;
  int address;
};
enum class Word : uint8_t { Block0, Block1, Sc0, Sc1, Clock, Sb1, Sb2, Sb3, Rb0, Rb1 };
const ControlWord& ControlWordOf(Word w);

// A row with its supply (the windows' rows differ only there beside the
// layout).
struct SstRow {
  Row row;
  int vccMv = 5000;  // the level without "vcc="
  // The supply the row's part is rated for: the SST89V parts 2.7-3.6 V
  // (SST89V554RC/V564RD data sheet), the others 4.5-5.5 V.
  family::SupplyRating rated = family::kRated5V;
};

// A row of the boot-block windows as its table gives it: block 0's last
// address, the boot block's start, the supply.
struct GapRow {
  const char* name;
  int32_t last;
  int32_t bootStart;
  int vccMv;
  family::SupplyRating rated = family::kRated5V;
};
// The rows of such a table, each with its layout (block 0, the gap jumped
// over, the boot block); the layouts stay where they are for the life of
// the program, whatever tables are built after.
template <size_t N>
std::array<SstRow, N> GapRows(const std::array<GapRow, N>& spec);

inline constexpr int kSst89e564RowCount = 7;
inline constexpr int kPhi89v51RowCount = 5;
inline constexpr int kSst89e554RowCount = 7;
inline constexpr int kSst89c5xRowCount = 3;
std::span<const SstRow> Sst89e564Rows();
std::span<const SstRow> Phi89v51Rows();
std::span<const SstRow> Sst89e554Rows();
std::span<const SstRow> Sst89c5xRows();

const Recipe& Sst89e564Recipe();
const Recipe& Phi89v51Recipe();
const Recipe& Sst89e554Recipe();
const Recipe& Sst89c5xRecipe();

const family::WindowProfile& Sst89e564Profile();
const family::WindowProfile& Phi89v51Profile();
const family::WindowProfile& Sst89e554Profile();
const family::WindowProfile& Sst89c5xProfile();

}  // namespace mcs51
