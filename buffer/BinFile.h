#pragma once
// BIN files: raw bytes into the data buffer from a start index, with an
// optional byte-lane filter (every second or every fourth file byte), and
// out of the buffer for a range of indices.
#include <cstdint>
#include <string>

#include "buffer/FileResult.h"

namespace buffer {

// Writes the pre-fill into indices 0 to DataBufferLastIndex (Keep: nothing).
void ApplyPreFill(PreFill fill);

// Loads `path` into DataBuffer from index `loadStart`, keeping file byte i
// when (i AND mask) = value (both cut to their two low bits first). At most
// 0x1000001 file bytes are read; storing stops at DataBufferLastIndex.
// Refused (nothing changes) when the file cannot be read or loadStart lies
// beyond the buffer. loadedEnd = loadStart + bytes stored - 1.
FileResult LoadBinFile(const std::string& path, uint32_t loadStart, int mask, int value, PreFill fill);

// Writes DataBuffer[start .. end] (inclusive) to `path`. Both indices are
// first clamped to DataBufferLastIndex; start > end writes an empty file.
// Failure to create or write the file is reported in the result.
FileResult SaveBinFile(const std::string& path, uint32_t start, uint32_t end);

// Whole-file helpers shared by the readers and writers.
// Reads at most `limit` bytes of a file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out, uint64_t limit = UINT64_MAX);
// Creates/overwrites a file with `bytes`; the result carries the message.
FileResult WriteFileBytes(const std::string& path, const char* bytes, size_t size);

}  // namespace buffer
