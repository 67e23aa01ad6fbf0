#pragma once
// Intel HEX (and MICON hex, which is read the same way): the reader that
// loads records into the data buffer and the writer of the current job.
//
// Reader rules: a record is a ":" at the start of the file or right after a
// character below 20h (a line break), then hex pairs: length, address (high
// first), type, data, checksum. A record is checked whole before any of its
// bytes is stored: hex digits only, all on its own line (a character below
// 20h, or the end of the file, cuts it short), as many pairs as its length
// asks, and a checksum that brings the sum of its bytes to zero. A record
// that fails ends the load with "<n>行错误格式！" ("<n>行校验和错误！" for a
// wrong checksum); the records before it stay loaded. Everything outside
// records is skipped. Type 02 and 04 records (two bytes each) set a segment
// base (value x 16) and a linear base (value x 65536) which are BOTH added to
// every later record address; type 03 and 05 records (start addresses) are
// skipped; a length of 0 or a type 01 record ends the load; any other type is
// an error. Records are numbered from 1 for the messages. Addresses are
// summed in 64 bits, so no base can wrap below the buffer.
//
// The pre-fill is made when the first data record is stored: a file without
// any data record is refused ("文件中没有数据记录！") and leaves the buffer
// as it was.
//
// The file is read in fixed pieces and decoded straight into DataBuffer;
// the writer formats into fixed pieces written straight to the file.
//
// Writer rules: upper-case hex, data records of at most 32 bytes, a type 04
// record before each 64 KiB block above the first, CRLF line ends and the
// end record ":00000001FF" with no line break after it.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffer/FileResult.h"

namespace buffer {

// Two hex characters to a byte, as the family windows parse hex text: each
// character is upper-cased; one at or above 'A' is worth its code - 37h,
// any other its code - 30h. No validation.
uint8_t HexPairToByte(char hi, char lo);

// The value of one hex digit (either case), -1 for any other character.
int HexDigitValue(char c);

// Parses a hex number the way the dialogs read their boxes: leading blanks,
// an optional "0x", then hex digits (a larger value saturates at FFFFFFFF).
// Returns false (and leaves `value`) when no digit is found.
bool ParseHex(std::string_view text, uint32_t& value);

// The data bytes a load stored inside buffer indices [first, last], by
// index (a later record's byte replaces an earlier one). Observers of HEX
// loads read these instead of the file.
struct HexCapture {
  uint32_t first = 1;
  uint32_t last = 0;  // first > last: nothing is captured
  std::map<uint32_t, uint8_t> bytes;
  // Every buffer index the load stored, as runs [first, last] in the order
  // the records came (a record that continues the last run extends it).
  // At most kMaxRuns; further records widen the last run.
  static constexpr size_t kMaxRuns = 4096;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  void AddRun(uint32_t from, uint32_t to);
};

// Reads HEX text into DataBuffer at loadStart + record address. Messages:
// "文件太大!" (a record address or a data byte beyond the buffer), the two
// record errors above, "文件中没有数据记录！". When the load ends before any
// data record was stored, ok is false and nothing changed.
// When a record address alone is beyond the buffer the load ends without
// setting the end (endSet false); every other ending sets loadedEnd to the
// highest index stored. A loadStart beyond the buffer is refused.
FileResult ReadIntelHex(std::string_view text, uint32_t loadStart, PreFill fill, HexCapture* capture = nullptr);
// Reads the file `path` the same way, piece by piece; "不能打开文件:\n<path>"
// when it cannot be read (also for a folder, or a file above the HEX limit).
FileResult LoadIntelHexFile(const std::string& path, uint32_t loadStart, PreFill fill,
                            HexCapture* capture = nullptr);

// The bytes of HEX records whose addresses fall inside a window
// [first, first + dest.size()), each stored at dest[address - first], for
// readers of addresses far beyond the buffer (a chip's configuration or
// EEPROM bytes in the file). Records are read and checked as above, except
// that a type 05 record is an error too; the reading ends at the end
// record, a record error (its message kept) or when as many bytes were
// stored as the window holds. Nothing outside `dest` is touched.
struct HexWindowResult {
  size_t stored = 0;     // bytes stored (a byte stored twice counts twice)
  bool opened = true;    // false: the file could not be read
  std::string message;   // a record error, or "不能打开文件:\n<path>"
};
HexWindowResult ReadIntelHexWindow(std::string_view text, uint64_t first, std::span<uint8_t> dest);
HexWindowResult LoadIntelHexWindow(const std::string& path, uint64_t first, std::span<uint8_t> dest);
// Hands the HEX text of data[0 .. end] (inclusive; end -1 or below gives
// the end record only; end is cut to the data's last index) to `put` in
// pieces of up to 256 KiB; stops (false) as soon as put returns false.
bool WriteIntelHexPieces(std::span<const uint8_t> data, int64_t end,
                         const std::function<bool(std::string_view)>& put);
// The same text appended to `out`.
void WriteIntelHex(std::string& out, std::span<const uint8_t> data, int64_t end);
// Writes DataBuffer[0 .. end] as HEX to `path` (end cut to the buffer).
FileResult SaveIntelHexFile(const std::string& path, int64_t end);

}  // namespace buffer
