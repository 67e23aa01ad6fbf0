#pragma once
// The program's one data buffer: every file is loaded into it, every chip
// is read into it and programmed from it. 16 MiB + 8 bytes; indices 0 to
// DataBufferLastIndex are the used range. Code that indexes it with a value
// that came from a file, a text box or a device list checks the index first
// (InBuffer / ClampToBuffer).
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t DataBufferSize = 0x1000008;
constexpr uint32_t DataBufferLastIndex = 0x1000001;

namespace buffer {

// The buffer and the last address of the current job: what an operation
// reads from and writes into. The program has one (ProgramImage); the names
// DataBuffer and TFileWin::EndAddress are references into it.
struct Image {
  uint8_t data[DataBufferSize];  // zero as ProgramImage() makes it
  int32_t jobEnd = 0;  // last index of the current job, inclusive

  std::span<uint8_t> bytes() { return std::span<uint8_t>(data, DataBufferSize); }
};

Image& ProgramImage();

}  // namespace buffer

extern uint8_t (&DataBuffer)[DataBufferSize];

namespace buffer {

// True when [start, start + length) lies inside the used range.
constexpr bool InBuffer(uint64_t start, uint64_t length = 1) {
  return start <= DataBufferLastIndex && length <= uint64_t(DataBufferLastIndex) + 1 - start;
}

// The bytes [start, start + length) of the buffer, cut to the used range.
std::span<uint8_t> BufferSpan(uint64_t start, uint64_t length);

// Fills [first, last] (inclusive, clamped to the used range) with value.
void FillBuffer(uint64_t first, uint64_t last, uint8_t value);

}  // namespace buffer
