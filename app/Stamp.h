#pragma once
// Serial-number and date stamping for production: after each good chip the
// next serial number and the current date go into the data buffer, so the
// next chip is programmed with them.
//
// Plain C++ over a byte span (the data buffer's used range in the program,
// a small array in tests). Every address and length from a text box is
// checked against the span; a stamp that does not fit, or a number box
// that cannot be read, is reported and nothing is written.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

// Number base of the serial number and of the address boxes (the settings
// window's radio group): 0 hexadecimal, 1 decimal, 2 "float" (read and
// written as a decimal integer).
enum NumberBaseItem { BaseHex = 0, BaseDecimal = 1, BaseFloat = 2 };

// Reads a number box the way "%x" / "%d" read it: leading blanks, an
// optional sign (and "0x" in hexadecimal), then as many digits as there
// are; what follows the digits is ignored ("0fff" in decimal reads 0).
// Hexadecimal gives the 32-bit pattern as a signed value ("ffffffff" = -1).
// Nothing when no digit starts the text or the value is beyond 32 bits.
std::optional<int32_t> ParseNumberText(const std::string& text, int baseItem);

// "%x" (of the 32-bit pattern) for base 0, "%d" otherwise.
std::string FormatNumberText(int32_t value, int baseItem);

// A strict decimal integer (the byte-length and increment boxes): blanks
// around, optional sign, digits, nothing else, within 32 bits.
std::optional<int32_t> ParseStrictInt(const std::string& text);

// The message shown for a box that is no integer.
std::string NotAnIntegerText(const std::string& text);

// The serial-number page.
struct SerialStampInput {
  std::string addressText;    // Edit1
  std::string valueText;      // Edit2
  std::string lengthText;     // Edit5
  std::string incrementText;  // Edit6
  bool lowByteFirst = false;  // CheckBox6
  int baseItem = BaseHex;     // RadioGroup1
};

struct StampOutcome {
  bool written = false;           // bytes went into the buffer
  bool stopped = false;           // a failure ended the whole stamp (the date is not written)
  std::optional<std::string> newValueText;  // new Edit2 text, when it changes
  std::vector<std::string> messages;        // shown to the user, in order
};

// The serial stamp: value (+ increment after a success) written `length`
// bytes long at `address`, most or least significant byte first. Bytes past
// the fourth repeat the sign (00h or FFh). The increment wraps in 32 bits.
StampOutcome StampSerial(std::span<uint8_t> buffer, const SerialStampInput& input, bool afterSuccess);

// The date text as the program shows it: short date "yyyy-M-d", a blank and
// the long time "H:mm:ss"; the time is left out at midnight exactly.
std::string DateTimeStampText(const std::tm& when);
std::string DateTimeStampTextNow();

constexpr size_t DateStampLength = 16;

// The date stamp: the first 16 bytes of `text` at the address read from
// `addressText`, padded with zero bytes; no terminating zero after 16.
StampOutcome StampDate(std::span<uint8_t> buffer, const std::string& addressText, int baseItem,
                       const std::string& text);

}  // namespace app
