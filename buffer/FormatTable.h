#pragma once
// The items of the file-format dialog as data: the five formats (their
// first four characters are the format code), the eight byte-lane modes of
// a BIN load and the three pre-fill choices; and the choice of item by a
// file name's extension.
#include <array>
#include <string>

namespace buffer {

enum class FormatItem { Bin = 0, Hex = 1, Jed = 2, Cds = 3, Mhx = 4 };

inline constexpr std::array<const char*, 5> FormatItemTexts = {
    ".BIN   二进制格式", ".HEX   Intel 十六进制", ".JED   PLD熔丝(jeced格式)", ".CDS   义隆格式",
    ".MHX   MICON 十六进制"};

struct LaneMode {
  const char* text;
  int mask;   // file byte i is kept when (i AND mask) = value
  int value;
};

inline constexpr std::array<LaneMode, 8> LaneModes = {{
    {"全部（连续）", 0, 0},
    {"默认", 0, 0},
    {"16位第一字节(8位)", 1, 0},   // even offsets
    {"16位第二字节(8位)", 1, 1},   // odd offsets
    {"32位第一字节(8位)", 3, 0},   // offsets 4k
    {"32位第二字节(8位)", 3, 1},   // offsets 4k + 1
    {"32位第三字节(8位)", 3, 2},   // offsets 4k + 2
    {"32位第四字节(8位)", 3, 3},   // offsets 4k + 3
}};

inline constexpr std::array<const char*, 3> PreFillTexts = {"保持原来数据", "填充为\"00\"", "填充为\"FFh\""};

// The format code of an item: its first four characters (".BIN" ...).
std::string FormatCode(FormatItem item);
// The item a file name selects: its extension with the dot, cut to four
// characters and upper-cased, compared with each item's format code; no
// match (or no extension) gives Bin.
FormatItem FormatItemForFile(const std::string& fileName);
// True for a file whose extension, upper-cased, is ".SVF".
bool IsSvfFile(const std::string& fileName);

}  // namespace buffer
