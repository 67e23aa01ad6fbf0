// Small JEDEC fuse maps: any text into a map of any size. Only fuse
// characters are stored, the count stays within what a file may name, and
// a map we write from the fuses is read back to the same fuses.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "buffer/DataBuffer.h"
#include "buffer/Jedec.h"

using namespace buffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t mapSize = (size_t(in.Byte()) << 8 | in.Byte()) % 8192;
  const int64_t clear = int64_t(in.Byte()) * 64;
  const int32_t rowLength = 1 + in.Byte() % 64;
  std::vector<uint8_t> fuses(mapSize, 'x');
  const int32_t count = ParseJedecFuses(in.Rest(), fuses, clear);
  FUZZ_CHECK(count >= 0 && uint64_t(count) <= std::max<uint64_t>(mapSize, JedecMaxFuseNumber + 1));
  for (uint8_t f : fuses) FUZZ_CHECK(f == 'x' || f == '0' || f == '1');

  // Written from the buffer in rows and read back: the same fuses.
  const int32_t written = std::min<int32_t>(count, int32_t(mapSize));
  for (int32_t i = 0; i < written; ++i) DataBuffer[i] = fuses[size_t(i)] == '1' ? '1' : '0';
  const std::string text = FormatJedec(written, rowLength, 2);
  std::vector<uint8_t> back(size_t(written) + size_t(rowLength), 'x');
  const int32_t again = ParseJedecFuses(text, back);
  FUZZ_CHECK(again >= written);
  for (int32_t i = 0; i < written; ++i) FUZZ_CHECK(back[size_t(i)] == DataBuffer[i]);
  return 0;
}
