#pragma once
// The XC9500 core shared by the two XC9500 windows (TXc95x for the XL parts,
// TXc95xxx5v1 for the 5 V parts with their address table): the chain's
// connect and finish, the ID read, the packing of a row scan, the JEDEC
// line parser and formatter with their checksum, and the tables the two
// windows differ by (row offsets, erase-poll rule, protect lists).
//
// A row scan (ScanData) of ScanBits bits: bits 0-1 control (bit 0 "valid",
// bit 1 "strobe"), then DataBits fuse bits (JEDEC group k in bits 2+8k ..
// 9+8k, its first character lowest; a 6-character group fills the low 6
// of its 8), then the address. The windows place an address value a at
// bit DataBits (its low byte ORed into byte DataBits/8, then a >> 8 and
// a >> 16), so that a/4 is the row address of the part.
// Plain C++.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "families/pld/Jtag.h"

namespace pld {

enum class Xc95Kind { Xl, FiveVolt };

// ---- Tables ------------------------------------------------------------------------

inline constexpr int kXc95BlockSize = 128;  // row addresses per block
inline constexpr int kXc95RowsPerBlock = 15;
inline constexpr int kXc95WideRows = 9;     // rows 0-8 of a block: groups of 8, rows 9-14: groups of 6
// Row offsets in a block: the write (each row's own address) and the
// pipelined read (each scan sends the next row's address and returns the
// previous row, after a priming scan of the block's first row).
inline constexpr std::array<int, 15> kXc95WriteOffsets = {0, 4, 8, 12, 16, 32, 36, 40, 44, 48, 64, 68, 72, 76, 80};
inline constexpr std::array<int, 15> kXc95ReadOffsets = {4, 8, 12, 16, 32, 36, 40, 44, 48, 64, 68, 72, 76, 80, 128};
// The 5 V window's diagnostic byte image: the offsets its pipelined reads
// send, and the offset the first row is stored at.
inline constexpr std::array<int, 15> kXc95BinOffsets = {7, 10, 15, 19, 35, 39, 43, 47, 48, 64, 68, 72, 76, 80, 128};
inline constexpr int kXc95BinFirstOffset = 3;

// When a polled erase status says "done".
struct ErasePollRule {
  uint8_t mask;
  uint8_t done;
  constexpr bool Done(uint8_t status) const { return (status & mask) == done; }
};
inline constexpr ErasePollRule kXlErasePoll{3, 1};
inline constexpr ErasePollRule kFiveVoltErasePoll{3, 3};

// The XL window's protect row: address values of row 11 with the data
// every column gets (plain: only the "valid" bit; ones: 01h in every byte,
// bit 6 of every FB), the last with the strobe that programs the row.
// "ones" marks the read-protect column (3); the first scan is column 0,
// the write protect, which the protect sets when "防止误写" is asked.
struct ProtectScan {
  uint32_t address;
  bool ones;
  bool strobe;
};
inline constexpr std::array<ProtectScan, 15> kXc95ReadProtect = {{
    {0x580, false, false}, {0x584, false, false}, {0x588, false, false}, {0x58D, true, false},
    {0x590, false, false}, {0x5A0, false, false}, {0x5A4, false, false}, {0x5A8, false, false},
    {0x5AC, false, false}, {0x5B0, false, false}, {0x5C0, false, false}, {0x5C4, false, false},
    {0x5C8, false, false}, {0x5CC, false, false}, {0x5D0, false, true},
}};
// The protection fuses, bit 6 of their column in every function block,
// from the public bitstream notes of the two families. XL: row 11, column
// 0 (WRITE_PROT) and column 3 (READ_PROT), programmed 1. 5 V: row 11
// column 3 (READ_PROT_A), row 68 column 3 (READ_PROT_B) and row 68 column
// 0 (WRITE_PROT), programmed 0. A write leaves them unprogrammed whatever
// the file says and a verify passes over them: the protect step after the
// verify sets them, as the window's 保护 boxes ask.
inline constexpr int kXc95ProtectBit = 6;
inline constexpr uint8_t kXc95ProtectMask = 1u << kXc95ProtectBit;
struct ProtectFuse {
  int row, column;
  bool read;  // a read protect (else the write protect)
};
inline constexpr std::array<ProtectFuse, 2> kXc95XlProtectFuses = {{{11, 0, false}, {11, 3, true}}};
inline constexpr std::array<ProtectFuse, 3> kXc95FiveVoltProtectFuses = {{{11, 3, true}, {68, 3, true}, {68, 0, false}}};
// Whether line k of the XL window's fuse map (row k / 15, column k % 15)
// holds protection fuses.
constexpr bool Xc95XlProtectLine(int k) {
  for (const ProtectFuse& f : kXc95XlProtectFuses)
    if (k / kXc95RowsPerBlock == f.row && k % kXc95RowsPerBlock == f.column) return true;
  return false;
}
// The 5 V parts' main-area address of a cell: FB << 13 | row << 5 |
// column / 5 << 3 | column % 5 (bit 12, the UIM area, clear).
constexpr uint32_t Xc95FiveVoltAddress(int fb, int row, int column) {
  return uint32_t(fb) << 13 | uint32_t(row) << 5 | uint32_t(column / 5) << 3 | uint32_t(column % 5);
}
// Whether a 5 V address (17 bits) is that of a protection fuse's byte.
constexpr bool Xc95FiveVoltProtectAddress(uint32_t address) {
  for (const ProtectFuse& f : kXc95FiveVoltProtectFuses)
    if ((address & 0x1FFF) == Xc95FiveVoltAddress(0, f.row, f.column)) return true;
  return false;
}

// The instruction capture: 01 in bits 0-1, then the part's write protect
// (bit 2) and read protect (bit 3) as latched at its last reset or ISPEX.
inline constexpr uint8_t kXc95WriteProtectStatus = 0x04;
inline constexpr uint8_t kXc95ReadProtectStatus = 0x08;

// Instructions (8-bit instruction scans).
inline constexpr uint8_t kXc95Enable = 0xE8;
inline constexpr uint8_t kXc95Read = 0xEE;
inline constexpr uint8_t kXc95Program = 0xEA;
inline constexpr uint8_t kXc95FirstErase = 0xEC;
inline constexpr uint8_t kXc95SecondErase = 0xED;
inline constexpr uint8_t kXc95Disable = 0xF0;
inline constexpr uint8_t kXc95Identify = 0xFE;
inline constexpr uint8_t kXc95Bypass = 0xFF;
inline constexpr uint8_t kXc95Extest = 0x00;

// ---- Geometry -----------------------------------------------------------------------

// "jbs=" is refused unless it is a multiple of 8 up to 128 (the 16 function
// blocks of the largest part).
inline constexpr int kXc95MaxDataBits = 128;
bool Xc95DataBitsOk(int dataBits);

struct Xc95Geometry {
  Xc95Kind kind = Xc95Kind::Xl;
  int dataBits = 32;  // fuse bits per JEDEC line
  int Groups() const { return dataBits / 8; }
  int ScanBits() const { return dataBits + (kind == Xc95Kind::Xl ? 18 : 19); }
  int ScanBytes() const { return dataBits / 8 + 3; }
};

// The width of the groups of row i (0..14) of a block.
constexpr int Xc95GroupWidth(int row) { return row < kXc95WideRows ? 8 : 6; }

// ---- JEDEC lines -----------------------------------------------------------------------

// One fuse line turned into the fuse part of a row scan.
struct Xc95JedLine {
  int groups = 0;
  int width = 0;
  std::vector<uint8_t> scan;  // ScanBytes() bytes: bits 0-1 clear, the groups, the address bytes 0
};
// Parses the groups after the line's number: from the first blank at or
// after position 5 (the 5 V window: from the line's first blank). Every
// group must have the same width (1..8 characters '0'/'1'); a '*' ends the
// line. Nothing when a character is not a fuse, a group is empty or too
// wide, the groups are not all of one width, or there are more groups than
// the scan holds.
std::optional<Xc95JedLine> ParseJedLine(std::string_view line, const Xc95Geometry& g);

// The JEDEC line of a captured row scan: "L%07d ", the groups of `width`
// characters (group k from scan bit 2 + 8k, bit 0 first) joined by one
// blank, "*". Adds scan bytes 0..groups to `checksum` and advances
// `fuseNumber` by width x groups.
std::string FormatJedLine(std::span<const uint8_t> scan, int width, int groups, int64_t& fuseNumber,
                          uint32_t& checksum);

// Puts an address value into a row scan: its low byte ORed into byte
// groups, the next two bytes replaced by a >> 8 and a >> 16.
void PutXc95Address(std::span<uint8_t> scan, int groups, uint32_t address);

// ---- The chain --------------------------------------------------------------------------

// Resets the chain and enters the programming state: true when the captured
// instruction status AND E3h is 01h (then ISPEN with 01h has been sent).
// `capture` gets the captured instruction byte.
bool Xc95Connect(JtagCommands& jtag, uint8_t* captured = nullptr);
// The ID read: ISPEN, EXTEST, BYPASS, IDCODE, a short wait, 32 bits
// captured. The four bytes, least significant first.
std::array<uint8_t, 4> Xc95ReadIdCode(JtagCommands& jtag, lnk::Link& link);
// The chain's end: TMS high, Vcc pin off.
void Xc95Finish(JtagCommands& jtag, lnk::Link& link);

}  // namespace pld
