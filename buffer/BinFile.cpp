#include "buffer/BinFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "buffer/DataBuffer.h"

namespace buffer {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

void ApplyPreFill(PreFill fill) {
  if (fill == PreFill::Zeros) FillBuffer(0, DataBufferLastIndex, 0x00);
  if (fill == PreFill::Ones) FillBuffer(0, DataBufferLastIndex, 0xFF);
}

bool ReadFileBytes(const std::string& path, std::string& out, uint64_t limit) {
  out.clear();
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > 0) out.reserve(static_cast<size_t>(std::min<uint64_t>(uint64_t(size), limit)));
    std::rewind(f.get());
  }
  char chunk[1 << 16];
  while (out.size() < limit) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, limit - out.size()));
    size_t got = std::fread(chunk, 1, want, f.get());
    out.append(chunk, got);
    if (got < want) break;
  }
  return !std::ferror(f.get());
}

FileResult WriteFileBytes(const std::string& path, const char* bytes, size_t size) {
  FileResult r;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    r.ok = false;
    r.plainBox = true;
    r.message = std::string(msg::CannotOpenFile) + path;
    return r;
  }
  size_t put = size ? std::fwrite(bytes, 1, size, f) : 0;
  bool flushed = std::fflush(f) == 0;
  bool closed = std::fclose(f) == 0;
  if (put != size || !flushed || !closed) {
    r.ok = false;
    r.plainBox = true;
    r.message = std::string(msg::CannotWriteFile) + path;
    return r;
  }
  r.written = size;
  return r;
}

FileResult LoadBinFile(const std::string& path, uint32_t loadStart, int mask, int value, PreFill fill) {
  FileResult r;
  r.plainBox = true;
  if (loadStart > DataBufferLastIndex) {
    r.ok = false;
    r.message = msg::StartBeyondBuffer;
    return r;
  }
  std::string bytes;
  if (!ReadFileBytes(path, bytes, uint64_t(DataBufferLastIndex))) {  // at most 0x1000001 bytes
    r.ok = false;
    r.message = msg::CannotOpenBin;
    return r;
  }
  ApplyPreFill(fill);
  mask &= 3;
  value &= 3;
  const size_t room = size_t(DataBufferLastIndex) + 1 - loadStart;
  uint8_t* dst = DataBuffer + loadStart;
  size_t n = 0;
  if (mask == 0 && value == 0) {
    n = std::min(bytes.size(), room);
    std::memcpy(dst, bytes.data(), n);
  } else {
    for (size_t i = 0; i < bytes.size() && n < room; ++i)
      if ((int(i) & mask) == value) dst[n++] = static_cast<uint8_t>(bytes[i]);
  }
  r.endSet = true;
  r.loadedEnd = static_cast<int32_t>(loadStart) + static_cast<int32_t>(n) - 1;
  return r;
}

FileResult SaveBinFile(const std::string& path, uint32_t start, uint32_t end) {
  start = std::min(start, DataBufferLastIndex);
  end = std::min(end, DataBufferLastIndex);
  size_t size = start <= end ? size_t(end - start) + 1 : 0;
  return WriteFileBytes(path, reinterpret_cast<const char*>(DataBuffer) + start, size);
}

}  // namespace buffer
