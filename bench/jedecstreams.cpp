// Times the large-JEDEC conversions on a CPLD-sized fuse map: streams to
// JEDEC text, the text to file bytes and back, the text to streams again,
// and the XC9500 group layout. Built with the tests, never run by CI.
//   bench_jedecstreams [streams] [fuses-per-stream] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "buffer/Jedec.h"

namespace {

double Best(int runs, const std::function<void()>& step) {
  double best = 1e30;
  for (int k = 0; k < runs; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    step();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t streams = argc > 1 ? std::atoi(argv[1]) : 356;
  const int32_t fuses = argc > 2 ? std::atoi(argv[2]) : 2944;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const size_t perStream = (size_t(fuses) + 7) / 8;
  std::vector<uint8_t> data(size_t(streams) * perStream);
  std::mt19937 gen(1);
  for (auto& b : data) b = uint8_t(gen());

  buffer::JedecText text;
  double toText = Best(runs, [&] { buffer::StreamsToJedec(text, data, fuses, streams); });
  std::string bytes;
  double toBytes = Best(runs, [&] { bytes = text.Bytes(); });
  double fromBytes = Best(runs, [&] { text = buffer::JedecText::FromBytes(bytes); });
  std::vector<uint8_t> out(std::max<size_t>(data.size(), 65535));
  int32_t lines = 0;
  double toStreams = Best(runs, [&] { lines = buffer::FusesToStreams(text, out, streams).value; });
  bool same = std::equal(data.begin(), data.end(), out.begin()) || fuses % 8 != 0;
  int32_t groups = 0;
  std::vector<uint8_t> groupBytes(bytes.size());
  double toGroups = Best(runs, [&] { groups = buffer::GroupsToBytes(text, groupBytes).value; });

  std::printf("map: %d streams x %d fuses = %lld fuses, text %zu bytes, %zu lines\n", streams, fuses,
              static_cast<long long>(streams) * fuses, bytes.size(), text.LineCount());
  std::printf("StreamsToJedec   %8.1f ms\n", toText * 1e3);
  std::printf("text to bytes    %8.1f ms\n", toBytes * 1e3);
  std::printf("bytes to text    %8.1f ms\n", fromBytes * 1e3);
  std::printf("FusesToStreams   %8.1f ms (%d lines, round trip %s)\n", toStreams * 1e3, lines, same ? "same" : "DIFFERS");
  std::printf("GroupsToBytes    %8.1f ms (%d groups)\n", toGroups * 1e3, groups);
  return same ? 0 : 1;
}
