// Check boxes, hexadecimal edits and device-list numbers (see Codecs.h).
#include "families/mcs51/Codecs.h"

#include <cctype>
#include <stdexcept>

#include "families/mcs51/Texts.h"

namespace mcs51 {

uint8_t BoxCodec::Encode(int64_t ticked) const {
  const uint8_t mask = Mask();
  const uint8_t bits = uint8_t(tickedIsZero ? ~ticked : ticked) & mask;
  return uint8_t((constant & ~mask) | bits);
}

int64_t BoxCodec::Decode(uint8_t byte) const {
  const uint8_t bits = uint8_t(tickedIsZero ? ~byte : byte) & Mask();
  return bits;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint8_t> ParseHexEdit(std::string_view text, HexEditForm form) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.remove_prefix(i);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (form == HexEditForm::FirstTwoDigits) {
    if (text.size() < 2) return std::nullopt;
    const int hi = HexDigit(text[0]), lo = HexDigit(text[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return uint8_t(hi << 4 | lo);
  }
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4 | unsigned(d)) & 0xFFFFu;
  }
  return uint8_t(value & 0xFF);
}

family::KeySchema VccKeys(int minMv, int maxMv, int fallbackMv,
                          std::function<family::SupplyRating(const family::Selection&)> rating) {
  return {.keys = {{.key = "vcc=", .min = minMv, .max = maxMv}},
          .vcc = {.key = "vcc=", .fallbackMv = fallbackMv, .rating = std::move(rating)}};
}

family::KeySchema VccKeysZeroIsDefault(int minMv, int maxMv, int fallbackMv) {
  family::KeySchema k = VccKeys(minMv, maxMv, fallbackMv);
  k.keys.front().zeroIsAbsent = true;
  return k;
}

int VccOfLine(const family::Selection& s, int fallbackMv) {
  const int v = family::LineValue(s, "vcc=", 0);
  return v > 0 ? v : fallbackMv;
}

}  // namespace mcs51
