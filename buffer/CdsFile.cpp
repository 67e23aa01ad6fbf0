#include "buffer/CdsFile.h"

#include <cstring>

#include "buffer/BinFile.h"
#include "buffer/DataBuffer.h"

namespace buffer {

FileResult LoadCdsFile(const std::string& path, uint32_t loadStart, PreFill fill) {
  FileResult r = LoadBinFile(path, loadStart, 0, 0, fill);
  if (!r.ok || r.loadedEnd < 0) return r;
  // Indices 0 .. loadedEnd take the bytes two above them; loadedEnd is at
  // most DataBufferLastIndex, so the source ends inside the 8 spare bytes.
  static_assert(DataBufferSize >= size_t(DataBufferLastIndex) + 3);
  std::memmove(DataBuffer, DataBuffer + 2, size_t(r.loadedEnd) + 1);
  return r;
}

}  // namespace buffer
