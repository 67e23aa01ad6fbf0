#pragma once
// The range fields of the family windows (file start, device start, length)
// as plain values: how their text is read ("%x": the hexadecimal prefix of
// the text), how they are shown, and how an operation turns them into the
// buffer and device addresses it touches.
//
// The fields are outside input. Every operation that indexes DataBuffer with
// them goes through PlanRange, which pairs file and device bytes one way for
// write and verify alike (rounding the device start down to a block moves
// the file start by the same amount) and refuses a range whose buffer bytes
// would leave DataBuffer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace family {

// Reads text as C's "%x" does: leading blanks, an optional sign, an optional
// "0x"/"0X", then the longest run of hexadecimal digits (wrapping at 32 bits
// as the C conversion does in practice). nullopt when no digit follows, so
// the caller keeps its old value ("1g" -> 1, "g1" -> nothing).
std::optional<int32_t> ParseHexPrefix(std::string_view text);

// "%x" of the value (a negative value as its 32-bit two's complement).
std::string FormatHex(int32_t value);

// "%0<width>x" of the value, a negative value shown as 0 (address fields).
std::string FormatAddress(int64_t value, int width);

// Rounds a non-negative value down to a multiple of block (block > 0).
constexpr int64_t RoundDown(int64_t value, int64_t block) { return value - (value % block); }
// Rounds up to a multiple of block (block > 0, value >= 0).
constexpr int64_t RoundUp(int64_t value, int64_t block) { return RoundDown(value + block - 1, block); }

// Text shown (status line) when a range would reach outside the buffer or
// the chip.
inline constexpr const char* kRangeOutsideBufferText = "地址范围超出缓冲区!";
inline constexpr const char* kRangeOutsideChipText = "地址范围超出器件!";
inline constexpr const char* kEmptyRangeText = "数据长度为0!";

// The buffer and device addresses one operation works on.
struct RangePlan {
  int64_t file = 0;    // first buffer index (paired with `device`)
  int64_t device = 0;  // first device address
  int64_t count = 0;   // bytes in [device, device + count), paired with [file, file + count)
};

// Plans an operation over the range fields.
//  fileStart, deviceStart, length: the fields' values;
//  lastAddress: the chip's last address (inclusive);
//  align: the device start is rounded down to a multiple of align (1: not
//         rounded); the file start moves by the same amount;
//  granule: the extent is rounded up to whole granules (1: exact), as the
//         windows that write and compare whole blocks do; it never passes
//         the chip's last address.
// Returns the plan, or the text of the refusal: negative fields, a length
// of 0 (an operation over no bytes must not end as a success), a device
// start past the chip, or buffer bytes outside DataBuffer.
struct PlanResult {
  std::optional<RangePlan> plan;
  std::string refusal;
};
PlanResult PlanRange(int64_t fileStart, int64_t deviceStart, int64_t length, int64_t lastAddress,
                     int64_t align = 1, int64_t granule = 1);

}  // namespace family
