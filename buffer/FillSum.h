#pragma once
// The work behind the hex window's fill, end-address and sum commands and
// the number dialog they share: reading its boxes and clamping the indices
// to the buffer's used range.
#include <cstdint>
#include <string>
#include <string_view>

namespace buffer {

// The three numbers of the dialog as its OK button stores them: each box is
// read as hex (a box without a digit keeps the previous value); Start and
// End above DataBufferLastIndex (as unsigned numbers) become that index;
// Value is not limited (callers use its low byte).
struct FillRange {
  int32_t start = 0;
  int32_t end = 0xFFFF;
  int32_t value = 0xFF;
};
FillRange ReadFillBoxes(std::string_view startText, std::string_view endText, std::string_view valueText,
                        const FillRange& previous);

// Fills DataBuffer[start .. end] with the low byte of value; nothing when
// start > end or either index lies outside the used range.
void FillRangeWith(int32_t start, int32_t end, int32_t value);
// Unsigned byte sum of DataBuffer[start .. end] in 32 bits; 0 when start > end
// (indices outside the used range count as nothing).
uint32_t SumRange(int32_t start, int32_t end);
// The sum as the message shows it: "Sum=%08x".
std::string SumText(uint32_t sum);

}  // namespace buffer
