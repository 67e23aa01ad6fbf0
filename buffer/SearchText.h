#pragma once
// Find and replace in the text of a buffer window, without the window:
// searches are forward and case-sensitive and start after the selection
// (at the beginning when nothing is selected), so repeating them walks
// through the matches. Replace stores one byte typed as two hex digits at
// the hex window's cursor.
#include <cstdint>
#include <string>
#include <string_view>

namespace buffer {

inline constexpr const char* NotFoundText = "不能再找到";
inline constexpr const char* ReplaceLengthText = "替换字数必须是2个";
inline constexpr const char* CannotReplaceText = "不能替换!";

struct FindResult {
  int32_t findStart = 0;   // first position searched
  int32_t findLength = 0;  // characters searched
  int32_t findPos = -1;    // position of the match; negative when none
};

// Positions count UTF-16 units, as the text boxes do.
FindResult FindNext(std::u16string_view text, std::u16string_view what, int32_t selStart, int32_t selLength);

struct ReplaceCheck {
  bool ok = false;
  uint8_t byte = 0;
  const char* message = nullptr;  // set when !ok
};
// Checks a replacement: exactly two characters ("替换字数必须是2个"), both hex
// digits, and the caret on a byte cell, column 10 to 56 ("不能替换!").
ReplaceCheck CheckReplace(std::u16string_view replacement, int32_t cursorColumn);

}  // namespace buffer
