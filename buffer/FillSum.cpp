#include "buffer/FillSum.h"

#include <cstdio>

#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"

namespace buffer {

namespace {
int32_t ClampIndex(uint32_t v) { return static_cast<int32_t>(v > DataBufferLastIndex ? DataBufferLastIndex : v); }

bool IndexRange(int32_t start, int32_t end) {
  return start >= 0 && end >= 0 && start <= end && uint32_t(end) <= DataBufferLastIndex;
}
}  // namespace

FillRange ReadFillBoxes(std::string_view startText, std::string_view endText, std::string_view valueText,
                        const FillRange& previous) {
  FillRange r = previous;
  uint32_t v = static_cast<uint32_t>(previous.start);
  if (ParseHex(startText, v)) r.start = static_cast<int32_t>(v);
  v = static_cast<uint32_t>(previous.end);
  if (ParseHex(endText, v)) r.end = static_cast<int32_t>(v);
  v = static_cast<uint32_t>(previous.value);
  if (ParseHex(valueText, v)) r.value = static_cast<int32_t>(v);
  r.start = ClampIndex(static_cast<uint32_t>(r.start));
  r.end = ClampIndex(static_cast<uint32_t>(r.end));
  return r;
}

void FillRangeWith(int32_t start, int32_t end, int32_t value) {
  if (!IndexRange(start, end)) return;
  FillBuffer(uint64_t(start), uint64_t(end), static_cast<uint8_t>(value & 0xFF));
}

uint32_t SumRange(int32_t start, int32_t end) {
  if (!IndexRange(start, end)) return 0;
  uint32_t sum = 0;
  for (int32_t i = start; i <= end; ++i) sum += DataBuffer[i];
  return sum;
}

std::string SumText(uint32_t sum) {
  char text[32];
  std::snprintf(text, sizeof text, "Sum=%08x", sum);
  return text;
}

}  // namespace buffer
