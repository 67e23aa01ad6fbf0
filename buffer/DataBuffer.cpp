#include "buffer/DataBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace buffer {

Image& ProgramImage() {
  // From zeroed memory: the 16 MiB are not written as the program starts,
  // each page is taken when it is first used. Lives until the process ends.
  static Image* image = [] {
    void* raw = std::calloc(1, sizeof(Image));
    if (raw == nullptr) throw std::bad_alloc();
    return ::new (raw) Image;  // the bytes stay as calloc left them: zero
  }();
  return *image;
}

}  // namespace buffer

uint8_t (&DataBuffer)[DataBufferSize] = buffer::ProgramImage().data;

namespace buffer {

std::span<uint8_t> BufferSpan(uint64_t start, uint64_t length) {
  if (start > DataBufferLastIndex) return {};
  uint64_t room = uint64_t(DataBufferLastIndex) + 1 - start;
  return std::span<uint8_t>(DataBuffer + start, static_cast<size_t>(std::min(length, room)));
}

void FillBuffer(uint64_t first, uint64_t last, uint8_t value) {
  if (first > DataBufferLastIndex) return;
  last = std::min<uint64_t>(last, DataBufferLastIndex);
  if (first > last) return;
  std::memset(DataBuffer + first, value, static_cast<size_t>(last - first + 1));
}

}  // namespace buffer
