#pragma once
// The hex window's page rules as plain code: the text of one page, the
// column -> byte mapping of the caret, overtyping one digit, the running
// checksum and the clamp that keeps the view inside DataBuffer.
//
// A page is 16 text lines of 73 characters, line i showing the 16 bytes
// from viewStart + 16 i:
//   columns 0-5   line index "%6x" (a seven-digit index moves the colon to 7)
//   column  6     ':'          columns 7-8 two blanks
//   9+3j, 10+3j   byte j in lower-case hex, 11+3j a blank (j = 0..15)
//   57+j          byte j as a character: itself for 21h..7Fh, else '.'
// Lines are joined by '\n' (one position per line break).
#include <cstdint>
#include <optional>
#include <string>

namespace buffer {

constexpr int kHexLineLength = 73;
constexpr int kHexPageLines = 16;
constexpr int kHexPageBytes = 256;
constexpr int kHexFirstDigitColumn = 9;
constexpr int kHexLastTypingColumn = 55;  // second digit of the last cell
constexpr int kHexFirstCharColumn = 57;

// The largest view start: the line holding the last used byte of
// DataBuffer. Lines past the used range are not drawn.
constexpr int64_t kMaxViewStart = 0x1000000;

// The view start rounded toward zero to a multiple of 16 and brought into
// [0, kMaxViewStart], so that a page never reads outside DataBuffer (End
// with a small end address, Page Down past the end, a large typed start).
int32_t ClampViewStart(int64_t start);

// The view start End goes to: the page holding the job's last byte
// `endAddress`, starting where the scroll bar's page does (a multiple of
// 256), so that the redraw keeps it; clamped as above.
int32_t EndViewStart(int64_t endAddress);

// One text line for the 16 bytes from `address`; bytes past the used range
// of DataBuffer are shown as blanks.
std::string HexLine(int64_t address);
// The page from viewStart (clamped): up to 16 lines joined by '\n'.
std::string HexPageText(int64_t viewStart);

// Character shown for a byte in the character columns.
inline char HexDisplayChar(uint8_t b) { return (b >= 0x21 && b <= 0x7F) ? char(b) : '.'; }

// Byte offset within its line for a caret column: (column-9)/3 on the hex
// columns 10..56, column-57 on the character columns, else 0 (the address
// column and column 9 count as byte 0).
int ByteOffsetForColumn(int column);
// Buffer index under the caret.
int64_t CaretAddress(int line, int column, int64_t viewStart);

// Unsigned byte sum of DataBuffer[0 .. endAddress], cut to the used range
// (nothing when endAddress is negative).
uint32_t BufferChecksum(int64_t endAddress);

// The hex window's checksum, kept between redraws: summed afresh when the
// buffer changed as a whole (a load, fill, stamp or chip read: every
// Redraw) or the job's end changed, and brought up to date byte by byte
// when one is overtyped, so that paging and caret moves sum nothing.
class KeptChecksum {
 public:
  // BufferChecksum(end), kept.
  uint32_t Recompute(int64_t end);
  // The kept sum; summed afresh only when `end` is not the end it covers.
  uint32_t For(int64_t end);
  // The byte at `index` changed from `before` to `after`.
  void ByteChanged(int64_t index, uint8_t before, uint8_t after);
  // The buffer was written by someone else: the next For sums afresh.
  void Invalidate() { valid_ = false; }

 private:
  uint32_t sum_ = 0;
  int64_t end_ = -1;
  bool valid_ = false;
};

// One typed key in overtype mode on `line` (a page line whose first byte
// is lineAddress), caret at `column`. Returns nothing when the key or the
// column is not accepted (keys 0-9, A-F in either case, columns 9..55).
// On a blank the caret first moves onto the next cell's first digit. The
// digit and the character column are updated in `line` and the cell's
// value is stored into DataBuffer. A cell outside the used range (shown
// blank) takes no key.
struct Overtyped {
  int digitColumn;   // column that received the digit
  int charColumn;    // character column rewritten
  int caretColumn;   // caret after the typed digit
  int64_t address;   // buffer index of the cell
  uint8_t value;     // the cell's new value
  uint8_t previous;  // its value before
};
std::optional<Overtyped> OvertypeKey(std::string& line, int column, char key, int64_t lineAddress);

// Leading hexadecimal digits of a typed start address ("1a0zz" -> 0x1a0);
// nothing when the text does not begin with one. Saturates instead of
// overflowing.
std::optional<int64_t> ParseLeadingHex(const std::string& text);

}  // namespace buffer
