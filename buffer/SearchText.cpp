#include "buffer/SearchText.h"

#include <algorithm>

namespace buffer {

namespace {
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
}  // namespace

FindResult FindNext(std::u16string_view text, std::u16string_view what, int32_t selStart, int32_t selLength) {
  FindResult r;
  const int64_t size = int64_t(text.size());
  int64_t start = selLength > 0 ? int64_t(selStart) + selLength : 0;
  start = std::clamp<int64_t>(start, 0, size);
  r.findStart = static_cast<int32_t>(start);
  r.findLength = static_cast<int32_t>(size - start);
  if (what.empty()) return r;
  size_t pos = text.find(what, size_t(start));
  if (pos != std::u16string_view::npos) r.findPos = static_cast<int32_t>(pos);
  return r;
}

ReplaceCheck CheckReplace(std::u16string_view replacement, int32_t cursorColumn) {
  ReplaceCheck r;
  if (replacement.size() != 2) {
    r.message = ReplaceLengthText;
    return r;
  }
  int hi = HexDigit(replacement[0]), lo = HexDigit(replacement[1]);
  if (hi < 0 || lo < 0 || cursorColumn < 10 || cursorColumn > 56) {
    r.message = CannotReplaceText;
    return r;
  }
  r.ok = true;
  r.byte = static_cast<uint8_t>(hi * 16 + lo);
  return r;
}

}  // namespace buffer
