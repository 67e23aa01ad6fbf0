#pragma once
// The 22V10, AMI 22CV10 and PALCE16V8 windows of the fuse-map family: their
// fuse-map profiles over the fuse-map engine and their window profiles.
//
// 22V10 (TP22V10x, "PLD  22v10"): the image "atf22v10b.bit" shifts the row
// address and the row data itself, six bits a group, through its lines 1-6:
//   line 3 program (1) / verify (0), line 4 the strobe (low pulse), line 5
//   bulk erase, line 6 the architecture row, lines 1 and 2 low while
//   shifting;
//   SerSetupA 6 / SerSetupB 6: six-bit groups out (the first character in
//   bit 7) and in (the first character from bit 5);
//   a row address goes out as one group of its bit-reversed value (RA0
//   first).
// The map (5892 fuses): the 44 x 132 array (bit b of row r is fuse
// r + 44 b), the 20 S-bits at A .. A+19 (stored pairwise swapped: chip bit
// 2k is fuse A+2k+1), the UES at A+20 .. A+83 (row 44, the rest of that row
// '1'), security on row 61. A PAL22V10 file (5828 fuses: the array and
// the S-bits, no UES) is taken too, its UES written erased.
//
// AMI 22CV10 (TAmi22cv10x): every signal a socket pin or a port of the
// parallel bus image; rows shifted in on pin 19 with the clock on pin 18 and
// programmed by a 350 ms low pulse on pin 21; the array read by groups of
// eight product terms (the group address on pins 15-19, one byte a column
// from samples 2 and 3).
//
// PALCE16V8 (TPalceGALx): no public programming guide is at hand,
// so its window sets up and shows the fuse map but refuses every chip
// operation.
#include <cstdint>

#include "families/common/Profile.h"
#include "families/pld/FuseMap.h"

namespace pld {

// 22V10 map layout.
inline constexpr int k22V10Rows = 44, k22V10RowBits = 132;
inline constexpr int k22V10ArraySize = k22V10Rows * k22V10RowBits;  // 5808
inline constexpr int k22V10SBits = 20;
inline constexpr int k22V10UesBits = 64;
inline constexpr int k22V10Fuses = k22V10ArraySize + k22V10SBits + k22V10UesBits;  // 5892
inline constexpr int k22V10ArchitectureRow = 60;  // no chip address: line 6 selects it
inline constexpr int k22V10SecurityRow = 61;

// Bit-reversed row address as the 22V10 image shifts it (RA0 in bit 7).
uint8_t BitReverse8(int value);

// What the 22V10 and AMI 22CV10 profiles share: the socket and levels, the
// map after the array (S-bits, UES from A+20, security row 61 checked by a
// read-back), the current checked before Vpp, progress in fuses, and the
// texts both windows show.
void Use22V10Map(FuseMapProfile& p);

const FuseMapProfile& P22V10Profile();
const family::WindowProfile& P22V10WindowProfile();
const FuseMapProfile& Ami22cv10Profile();
const family::WindowProfile& Ami22cv10WindowProfile();
const FuseMapProfile& PalceProfile();
const family::WindowProfile& PalceWindowProfile();

namespace text {
inline constexpr const char* kPalceRefused = "PALCE16V8的编程方法没有公开资料，本窗口不能读写此器件!";
}  // namespace text

}  // namespace pld
