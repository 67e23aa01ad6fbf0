#pragma once
// JEDEC fuse files, plain C++.
//
// Small maps (GAL16V8, GAL20V8, 22V10, PALCE) live in DataBuffer one fuse per
// byte, the characters '0' and '1'; ReadJedec / WriteJedec move them between
// a file and the buffer, and the fuse window shows them as numbered rows.
//
// Large maps (CPLDs) are never put into the buffer: they stay text, line by
// line, with the bytes of the file exactly as loaded (notes may hold bytes of
// any code page). The CPLD windows turn that text into bytes when they need
// them: GroupsToBytes (blank-separated groups of eight, XC9500 layout),
// FusesToStreams (n interleaved bit streams, Lattice / Altera layout), and
// back from read streams with StreamsToJedec.
//
// Everything here works on standard containers sized from the input: a
// malformed or oversized file is refused with a message, it never writes past
// an output area.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace buffer {

// ---------------------------------------------------------------- small maps

constexpr uint64_t SmallJedecMaxFileBytes = 8192;  // longer files go to the large window
inline constexpr char JedecDesignName[] = "Halvo";

// Fuses of the standard GAL maps (as counted by independent JEDEC tools).
constexpr int32_t Gal16V8Fuses = 2194;
constexpr int32_t Gal20V8Fuses = 2706;
constexpr int32_t Gal22V10Fuses = 5892;

// The load command's choice of window: files up to 8,192 bytes go to the
// fuse window, longer ones to the large JEDEC window.
constexpr bool IsLargeJedecSize(uint64_t fileBytes) { return fileBytes > SmallJedecMaxFileBytes; }

// The standard JEDEC fuse checksum: 8 fuses to a byte, fuse n in bit n mod 8
// (bit 0 of each fuse byte tells whether the fuse is 1), a last partial byte
// filled with zeros, bytes summed in 16 bits.
uint16_t JedecChecksum(std::span<const uint8_t> fuses);

// Highest fuse number an L field may start at, and the largest fuse count a
// QF field is taken at.
constexpr uint32_t JedecMaxFuseNumber = 0xFFFE;

// Stores the fuses of the L fields of JEDEC text into `fuses` ('0' / '1',
// index = fuse number). Only characters inside an L field count: a '*' ends
// a field, the C (checksum) field ends the fuse data. Fuse numbers at or
// beyond fuses.size() are not stored. The fuses no L field sets take the
// state the F field gives (default fuse state, '0' without an F field), as
// JEDEC files mean it: the device's fuses below the QF count, or without a
// QF field those below `clear`; the others below `clear` are cleared to
// '0'. Returns one past the highest fuse an L field stored, or the QF count
// when that is more (0 when neither).
int32_t ParseJedecFuses(std::string_view text, std::span<uint8_t> fuses, int64_t clear = 0);

// Reads a JEDEC file into DataBuffer: fuses 0 to (rowCount + 6) * rowLength
// - 1 (and up to the file's QF count) not set by the file take its default
// state, the others the file's. Returns the fuse count, or nothing when the
// file cannot be read (the buffer is then untouched).
std::optional<int32_t> ReadJedec(const std::string& path, int32_t rowLength, int32_t rowCount);

// The framing of a JEDEC transmission: STX before the design header,
// ETX after the last field, then the transmission checksum (the 16-bit sum
// of every byte from STX to ETX, both counted) as four hex digits.
inline constexpr char kJedecStx = '\x02';
inline constexpr char kJedecEtx = '\x03';
uint16_t JedecTransmissionChecksum(std::string_view framed);

// The JEDEC file of the first `fuseCount` fuses of DataBuffer (the part's
// fuses, nothing past them): STX, the device line ("GAL16V8" for variant 0,
// "GAL20V8" for variant 1, none otherwise), "Halvo*", "QF<count>*", "F0*",
// "L0000 " and the fuses in lines of rowLength (the last one shorter where
// the count ends inside it), "*", "C%04X*" with the standard fuse checksum,
// then ETX and the transmission checksum. A fuse is written from bit 0 of
// its byte, as the view and the checksum read it.
std::string FormatJedec(int32_t fuseCount, int32_t rowLength, int variantIndex);
// The same with the device line given by the caller (a device window that
// knows the chip; an empty name writes no device line).
std::string FormatJedecForDevice(int32_t fuseCount, int32_t rowLength, const std::string& device);
// The device line FormatJedec writes for a VariantIndex ("" for none).
std::string JedecDeviceForVariant(int variantIndex);

// Writes FormatJedec to path; false when the file cannot be written.
bool WriteJedec(const std::string& path, int32_t fuseCount, int32_t rowLength, int variantIndex);
bool WriteJedecForDevice(const std::string& path, int32_t fuseCount, int32_t rowLength, const std::string& device);

// The fuse window's checksum: JedecChecksum of DataBuffer fuses 0 to
// rowCount * rowLength - 1, the count rounded up to a multiple of 8.
uint16_t FuseMapChecksum(int32_t rowLength, int32_t rowCount);

// One row of the fuse view: "L%04d " and the row's fuses from DataBuffer as
// '0' / '1' (bit 0 of each byte).
std::string FuseRowLine(int64_t firstFuse, int32_t rowLength);

// The rows the fuse view shows for a map of fuseCount fuses: rows r while
// (r + 1) * rowLength < fuseCount.
std::vector<std::string> FuseViewRows(int32_t fuseCount, int32_t rowLength);

// ---------------------------------------------------------------- large maps

inline constexpr char JedecFormatBad[] = "JEDEC格式不对!";

// A text file held line by line with its bytes exactly as they were: each
// line keeps its own terminator ("\r\n", "\n", "\r" or none at the end), so
// Bytes() gives back the file byte for byte.
class JedecText {
 public:
  struct Line {
    std::string text;  // without the terminator
    std::string end;   // the terminator as it was in the file
  };

  static JedecText FromBytes(std::string_view bytes);
  std::string Bytes() const;

  size_t LineCount() const { return lines_.size(); }
  const std::string& LineText(size_t i) const { return lines_[i].text; }
  const std::vector<Line>& Lines() const { return lines_; }

  void Clear() { lines_.clear(); }
  // Appends a line ended by "\n".
  void Append(std::string text) { lines_.push_back({std::move(text), "\n"}); }

 private:
  std::vector<Line> lines_;
};

// Where the fuse list starts: the first line whose first five characters are
// "L0000", and the number of blanks in it.
struct FuseListStart {
  int32_t firstFuseLine = 0;
  int32_t groupsPerLine = 0;
};
std::optional<FuseListStart> FindFuseList(const JedecText& text);

// Result of a conversion: value is its result (0 on failure, with error set
// to the message to show); caption is the summary for the window's panel.
struct JedecConversion {
  int32_t value = 0;
  std::string error;
  std::string caption;
  std::optional<FuseListStart> start;
};

// The group's '0' / '1' characters, up to 8, give bits 0, 1, .. 7; a shorter
// group is right-aligned so that its first character is still bit 0.
uint8_t FuseGroupToByte(std::string_view group);

// XC9500 layout: every blank-separated group of the L lines from the fuse
// list on becomes one byte of out. value = bytes written.
JedecConversion GroupsToBytes(const JedecText& text, std::span<uint8_t> out);

// Lattice / Altera layout: the fuses of the list de-interleaved into n
// streams of ceil(total / 8n) bytes each, stream after stream in out.
// value = number of lines that contributed fuses.
JedecConversion FusesToStreams(const JedecText& text, std::span<uint8_t> out, int32_t n);

// Makes a fuse list built as lines a standard JEDEC file: `text` holds the
// design header (its first line) and the fuse lines ("L<number>
// <fuses>*", blanks between groups allowed). The first line gets STX before
// it and '*' after it; "QF<count>*" (one past the highest fuse the lines
// set) and "F0*" follow it; at the end "C%04X*" with the standard fuse
// checksum, ETX and the transmission checksum. Returns the fuse checksum.
uint16_t CloseJedecText(JedecText& text);

// Replaces text with a fuse map made from n streams of ceil(F / 8) bytes
// each: F lines "L%06d " of n * j followed by fuse j of every stream and
// "*", closed by CloseJedecText. Returns the message when the arguments do
// not fit data (text is then left alone).
std::optional<std::string> StreamsToJedec(JedecText& text, std::span<const uint8_t> data, int32_t fusesPerStream,
                                          int32_t streams);

}  // namespace buffer
