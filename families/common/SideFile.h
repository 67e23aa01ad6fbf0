#pragma once
// Side files beside the data file: the configuration a window keeps in a
// small file named after the data file with another extension (".CON",
// ".fee", ".c48", ".cfg", ".EMC", ".MDT"). Every window declares the exact
// layout of its own file (SideFileFormat), and this module reads and
// writes through it:
//   - reading goes through the bounded regular-file read of platform/
//     FileRead: a folder, a pipe or a device of that name is never opened
//     for a wait, nothing larger than the format can be is read;
//   - a file that is not the window's layout (another window's, a short or
//     long one, a byte no position allows, a ".c48" of another form) is
//     foreign: the window ignores it as if there were none, so its boxes
//     keep the form's defaults and no box (protection above all) is ever
//     ticked from a missing or foreign byte;
//   - the window writes only when there is no file of that name or the file
//     is in its own layout, through a temporary file beside it and a rename
//     (a failed write leaves the old file whole); a foreign file is left as
//     it is and the window says so in its status line.
//
// A file starts with the layout's own bytes, exactly as the windows of the
// original program laid them out (a ".c48" file's form-name line, then its
// bytes; the others their bytes alone), so that any reader of that layout
// (an earlier version of this program, another tool, a user's script)
// finds them where it looks. Where several of our windows share an
// extension and a layout (the ".CON" layouts of the PIC windows, whose
// word form means other bits in each; the ".EMC" of the EM78 windows), a
// line naming the writing window's class follows the bytes: a file of one
// never ticks a box of another. Such a file without the line
// (an earlier version's, another tool's) is the window's too, but its
// writer is unknown: the format's `unknownWriter` takes out of it every
// protection bit before a box shows it. The version before this one wrote
// the class line in front of the bytes; a window still takes its own file
// of that form (`formerOwner`) and writes it back in the layout's order.
//
// Text-mode files (the ".CON", ".fee" and ".c48" files) are written as the
// original program's text-mode streams wrote them: a 0Ah byte goes to the
// file as 0Dh 0Ah, and 0Dh 0Ah reads back as 0Ah, so files of earlier
// versions load in their own windows. A 1Ah byte reads back as itself (a
// configuration word holding it is kept, where a text-mode read would have
// cut the file there). Raw files (".cfg", ".EMC", ".MDT") are taken byte
// for byte. Plain C++.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace family {

// The data file's extension replaced by `extension` (".CON"), or appended
// when the name has none.
std::string SideFileName(const std::string& dataFile, const std::string& extension);

// The bytes one position of a layout allows.
class ByteSet {
 public:
  static ByteSet Any();
  static ByteSet Of(std::string_view chars);
  static ByteSet Range(uint8_t first, uint8_t last);
  bool Has(uint8_t b) const { return bits_.test(b); }

 private:
  std::bitset<256> bits_;
};

enum class SideFileMode { Raw, Text };

struct SideFileFormat {
  std::string extension;              // ".CON"
  SideFileMode mode = SideFileMode::Raw;
  std::string formLine = {};          // the layout's own first line (a ".c48" file's form name); empty: none
  std::string owner = {};             // the writing window's class, on a line after the bytes; empty: no line
  std::string formerOwner = {};       // the class the version before put on a line in front of the bytes
  std::vector<ByteSet> body;          // exactly one byte per entry, each in its set
  // Applied to the body of a file without the `owner` line (its writer
  // unknown): clears what it may not set (the protection boxes).
  std::function<void(std::vector<uint8_t>&)> unknownWriter = {};

  // True when `body` (decoded) is exactly this layout.
  bool Accepts(std::span<const uint8_t> bytes) const;
  // The most bytes a file of this layout can have on the disk.
  size_t MaxFileBytes() const;
};

// A layout of `count` positions, each allowing `set`.
std::vector<ByteSet> Repeat(const ByteSet& set, size_t count);
// "0" and "1" (a box saved as a character).
ByteSet Flag();

// The ".c48" files: text mode, the form name on the first line, then
// `rows` bytes, each one of `values` (00h or 01h for a grid of boxes). The
// form name tells the windows apart: no line follows the bytes.
inline constexpr const char* kC48Extension = ".c48";
SideFileFormat C48Format(const std::string& formName, size_t rows, ByteSet values = ByteSet::Range(0, 1));

enum class SideFileState {
  Absent,   // no file of that name
  Own,      // a regular file in the window's layout
  Foreign,  // anything else of that name (another layout, a folder, a pipe, unreadable)
};

struct SideFileRead {
  SideFileState state = SideFileState::Absent;
  std::vector<uint8_t> body;  // the decoded body when Own (through `unknownWriter` where it applies)
  bool writerUnknown = false; // Own, without the `owner` line the format has
};

// What the file at `path` is for the layout, with its body when it is the
// window's own.
SideFileRead ReadSideFile(const std::string& path, const SideFileFormat& format);
// The body of the side file of `dataFile` when it is the window's own;
// nothing without a data file name or for anything else.
std::optional<std::vector<uint8_t>> ReadOwnSideFile(const std::string& dataFile, const SideFileFormat& format);

enum class SideFileWrite {
  Written,
  NoDataFile,  // no data file named: nothing written
  Foreign,     // a file of that name that is not the window's: left as it is
  Failed,      // it could not be written (an old file is whole)
};
// Writes `body` (which must be the layout's) as the side file of `dataFile`.
SideFileWrite WriteSideFile(const std::string& dataFile, const SideFileFormat& format, std::span<const uint8_t> body);

// The status line of a window that left a foreign file alone.
std::string SideFileLeftAloneText(const std::string& path);
// The status line of a window that ignored a file of that name it does not
// take (another window's, one not in its layout).
std::string SideFileIgnoredText(const std::string& path);
// ReadOwnSideFile, with that status line in `note` when the window ignored
// a file (empty otherwise).
std::optional<std::vector<uint8_t>> ReadOwnSideFile(const std::string& dataFile, const SideFileFormat& format,
                                                    std::string& note);
// WriteSideFile, and the status line to show when it left a foreign file
// alone (nothing otherwise).
std::optional<std::string> SaveSideFile(const std::string& dataFile, const SideFileFormat& format,
                                        std::span<const uint8_t> body);

// The bytes of a file as the disk holds them: the form line, the body, the
// owner line (text mode: 0Ah -> 0Dh 0Ah; raw: unchanged); and a text-mode
// file's bytes back (0Dh 0Ah -> 0Ah).
std::string EncodeSideFile(const SideFileFormat& format, std::span<const uint8_t> body);
std::vector<uint8_t> DecodeText(std::string_view file);

}  // namespace family
