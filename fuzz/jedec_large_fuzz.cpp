// Large JEDEC maps held as text: any file keeps its bytes exactly, and the
// fuse conversions never write past their output, whatever the file holds.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "buffer/Jedec.h"

using namespace buffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const int32_t streams = 1 + in.Byte() % 70;
  const size_t outSize = 1 + (size_t(in.Byte()) << 4);
  const std::string_view bytes = in.Rest();
  JedecText text = JedecText::FromBytes(bytes);
  FUZZ_CHECK(text.Bytes() == bytes);

  std::vector<uint8_t> out(outSize + 16, 0xA5);
  const JedecConversion groups = GroupsToBytes(text, std::span<uint8_t>(out.data(), outSize));
  FUZZ_CHECK(groups.value >= 0 && size_t(groups.value) <= outSize);
  for (size_t i = outSize; i < out.size(); ++i) FUZZ_CHECK(out[i] == 0xA5);

  std::vector<uint8_t> streamOut(65535 + 16, 0xA5);
  const JedecConversion fuses = FusesToStreams(text, std::span<uint8_t>(streamOut.data(), 65535), streams);
  FUZZ_CHECK(fuses.value >= 0);
  for (size_t i = 65535; i < streamOut.size(); ++i) FUZZ_CHECK(streamOut[i] == 0xA5);

  // Streams back to text: each fuse line holds one fuse of every stream,
  // with the header before them and the closing lines after; a refusal
  // leaves the text alone.
  const int32_t perStream = int32_t(bytes.size() % 200);
  JedecText made;
  if (!StreamsToJedec(made, std::span<const uint8_t>(data, size), perStream, streams)) {
    FUZZ_CHECK(made.LineCount() >= size_t(perStream) + 2);
  } else {
    FUZZ_CHECK(made.LineCount() == 0);
  }
  return 0;
}
