// Loads and saves a 16 MiB Intel HEX image through our reader and writer
// and, when srec_cat (srecord) is installed, times it on the same files for
// comparison. Built with the tests, never run by CI.
//   bench_hex16m [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "buffer/BinFile.h"
#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"

extern char** environ;

namespace {

constexpr uint32_t ImageSize = 0x1000000;  // 16 MiB

double Best(int runs, const std::function<bool()>& step) {
  double best = 1e30;
  for (int k = 0; k < runs; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    if (!step()) return -1;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Runs a program with an argument vector (no shell); true on exit code 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Have(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  size_t from = 0;
  while (from <= p.size()) {
    size_t colon = p.find(':', from);
    std::string dir = p.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return false;
}

void Report(const char* what, double seconds, double mib) {
  if (seconds < 0) std::printf("%-44s failed\n", what);
  else std::printf("%-44s %8.3f s  %8.1f MiB/s of image\n", what, seconds, mib / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("marlix-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string hex = (dir / "image.hex").string(), bin = (dir / "image.bin").string();
  const std::string out = (dir / "out.hex").string(), back = (dir / "back.bin").string();

  uint32_t x = 12345;
  for (uint32_t i = 0; i < ImageSize; ++i) {
    x = x * 1103515245u + 12345u;
    DataBuffer[i] = static_cast<uint8_t>(x >> 24);
  }
  std::vector<uint8_t> image(DataBuffer, DataBuffer + ImageSize);
  if (!buffer::SaveBinFile(bin, 0, ImageSize - 1).ok) return 1;

  const double mib = ImageSize / 1048576.0;
  std::printf("16 MiB image, best of %d runs\n", runs);
  double save = Best(runs, [&] { return buffer::SaveIntelHexFile(hex, ImageSize - 1).ok; });
  Report("marlix save (buffer -> .hex)", save, mib);
  std::printf("  file size %ju bytes\n", static_cast<uintmax_t>(fs::file_size(hex)));
  double load = Best(runs, [&] {
    buffer::FileResult r = buffer::LoadIntelHexFile(hex, 0, buffer::PreFill::Ones);
    return r.ok && r.loadedEnd == int32_t(ImageSize - 1);
  });
  Report("marlix load (.hex -> buffer)", load, mib);
  if (std::memcmp(image.data(), DataBuffer, ImageSize) != 0) {
    std::printf("loaded image differs!\n");
    return 1;
  }

  if (Have("srec_cat")) {
    double s = Best(runs, [&] { return Run({"srec_cat", bin, "-binary", "-o", out, "-intel", "-obs=32"}); });
    Report("srec_cat save (.bin -> .hex)", s, mib);
    double l = Best(runs, [&] { return Run({"srec_cat", hex, "-intel", "-o", back, "-binary"}); });
    Report("srec_cat load (.hex -> .bin)", l, mib);
    double bb = Best(runs, [&] { return Run({"srec_cat", bin, "-binary", "-o", back, "-binary"}); });
    Report("srec_cat .bin -> .bin (its fixed cost)", bb, mib);
  } else {
    std::printf("srec_cat not installed: no comparison\n");
  }
  fs::remove_all(dir);
  return 0;
}
