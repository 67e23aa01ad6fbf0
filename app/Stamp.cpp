// Serial-number and date stamping into a byte span.
#include "app/Stamp.h"
#include "app/Texts.h"

#include <cstdio>

namespace app {
namespace {

int DigitValue(char c, int radix) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < radix ? d : -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Hex(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::optional<int32_t> ParseNumberText(const std::string& text, int baseItem) {
  const int radix = baseItem == BaseHex ? 16 : 10;
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (radix == 16 && i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2], 16) >= 0) {
    i += 2;
  }
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < n && DigitValue(text[i], radix) >= 0; ++i) {
    value = value * uint64_t(radix) + uint64_t(DigitValue(text[i], radix));
    if (value > 0xffffffffull) return std::nullopt;  // beyond 32 bits: not readable
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (radix == 16) {
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);  // the 32-bit pattern, two's complement
  }
  int64_t v = negative ? -int64_t(value) : int64_t(value);
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string FormatNumberText(int32_t value, int baseItem) {
  char buf[16];
  if (baseItem == BaseHex) std::snprintf(buf, sizeof buf, "%x", static_cast<uint32_t>(value));
  else std::snprintf(buf, sizeof buf, "%d", value);
  return buf;
}

std::optional<int32_t> ParseStrictInt(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == n) return std::nullopt;
  int64_t value = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string NotAnIntegerText(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

StampOutcome StampSerial(std::span<uint8_t> buffer, const SerialStampInput& in, bool afterSuccess) {
  StampOutcome out;
  auto stop = [&](std::string message) {
    out.messages.push_back(std::move(message));
    out.stopped = true;
    return out;
  };

  std::optional<int32_t> address = ParseNumberText(in.addressText, in.baseItem);
  if (!address) return stop(app::texts::kSerialAddressNotNumber + in.addressText);
  if (*address == 0) out.messages.push_back("Address=0000?");
  std::optional<int32_t> value = ParseNumberText(in.valueText, in.baseItem);
  if (!value) return stop(app::texts::kSerialNotNumber + in.valueText);
  std::optional<int32_t> length = ParseStrictInt(in.lengthText);
  if (!length) return stop(NotAnIntegerText(in.lengthText));
  std::optional<int32_t> increment = ParseStrictInt(in.incrementText);
  if (!increment) return stop(NotAnIntegerText(in.incrementText));

  // Checked before anything changes: a stamp that does not fit leaves the
  // serial number where it was, so no number is skipped.
  if (*length > 0) {
    const int64_t first = *address;
    const int64_t end = first + int64_t(*length);  // one past the last byte
    if (first < 0 || end > int64_t(buffer.size())) {
      out.messages.push_back(app::texts::kSerialOutside + std::to_string(*length) + app::texts::kStampBytesAt +
                             Hex(uint32_t(*address)) + app::texts::kStampLastAddress +
                             Hex(int64_t(buffer.size()) - 1));
      return out;
    }
  }

  int32_t v = *value;
  if (afterSuccess) v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(*increment));
  out.newValueText = FormatNumberText(v, in.baseItem);
  if (*length <= 0) return out;

  const uint32_t bits = static_cast<uint32_t>(v);
  const uint8_t sign = v < 0 ? 0xff : 0x00;
  const size_t base = static_cast<size_t>(*address);
  const size_t len = static_cast<size_t>(*length);
  for (size_t i = 0; i < len; ++i) {
    const uint8_t byte = i < 4 ? static_cast<uint8_t>(bits >> (8 * i)) : sign;
    buffer[in.lowByteFirst ? base + i : base + len - 1 - i] = byte;
  }
  out.written = true;
  return out;
}

std::string DateTimeStampText(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  std::string text = buf;
  if (t.tm_hour != 0 || t.tm_min != 0 || t.tm_sec != 0) {
    std::snprintf(buf, sizeof buf, " %d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    text += buf;
  }
  return text;
}

std::string DateTimeStampTextNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return DateTimeStampText(tm);
}

StampOutcome StampDate(std::span<uint8_t> buffer, const std::string& addressText, int baseItem,
                       const std::string& text) {
  StampOutcome out;
  std::optional<int32_t> address = ParseNumberText(addressText, baseItem);
  if (!address) {
    out.messages.push_back(app::texts::kDateAddressNotNumber + addressText);
    return out;
  }
  if (*address < 0 || int64_t(*address) + int64_t(DateStampLength) > int64_t(buffer.size())) {
    out.messages.push_back(app::texts::kDateOutside + std::to_string(DateStampLength) + app::texts::kStampBytesAt +
                           Hex(uint32_t(*address)) + app::texts::kStampLastAddress + Hex(int64_t(buffer.size()) - 1));
    return out;
  }
  const size_t base = static_cast<size_t>(*address);
  for (size_t i = 0; i < DateStampLength; ++i) buffer[base + i] = i < text.size() ? uint8_t(text[i]) : 0;
  out.written = true;
  return out;
}

}  // namespace app
