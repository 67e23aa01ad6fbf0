// Files the user names that are not data files: a folder, a pipe, or a
// file above the reader's limit, given to each reader of the data buffer
// and the buffer windows. Each is refused with the reader's "cannot open"
// text at once, and nothing changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "BufferFixture.h"
#include "buffer/BinFile.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/CdsFile.h"
#include "buffer/HexFile.h"
#include "buffer/ui/LargePldFile.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "buffer/ui/SvfFile.h"
#include "platform/FileRead.h"
#include "support/ScriptedDialogs.h"

namespace {
namespace outside_files {

using namespace buffer;

namespace {

// A sparse file of `size` bytes (no disk space used).
std::string SparseFile(const std::string& path, uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
  return path;
}

struct Reader {
  const char* name;
  std::function<std::string(const std::string&)> load;  // the text shown (or the result's message)
  std::string cannotOpen;
};

}  // namespace

TEST_F(BufferTest, FoldersPipesAndOversizeFilesAreRefusedByEveryReader) {
  testsupport::ScriptedDialogs dialogs;
  auto shown = [&dialogs] {
    std::string all;
    for (const auto& t : dialogs.texts()) all += t;
    dialogs.clear();
    return all;
  };
  const Reader readers[] = {
      {"HEX", [](const std::string& p) { return LoadIntelHexFile(p, 0, PreFill::Ones).message; }, "不能打开文件:\n"},
      {"BIN", [](const std::string& p) { return LoadBinFile(p, 0, 0, 0, PreFill::Ones).message; }, "不能打开二进制文件:\n"},
      {"BIN lanes", [](const std::string& p) { return LoadBinFile(p, 0, 1, 1, PreFill::Ones).message; },
       "不能打开二进制文件:\n"},
      {"CDS", [](const std::string& p) { return LoadCdsFile(p, 0, PreFill::Ones).message; }, "不能打开二进制文件:\n"},
      {"JEDEC", [&](const std::string& p) { return LoadJedecFile(p) ? std::string("loaded") : shown(); },
       "不能打开文件:\n"},
      {"SVF", [&](const std::string& p) { return LoadSvfFile(p) ? std::string("loaded") : shown(); },
       "不能打开文件:\n"},
  };
  const std::string fifo = dir.path() + "/pipe.hex";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string path;
    bool textOnly;  // above the limit of the text readers only
  } files[] = {
      {"folder", dir.path(), false},
      {"pipe", fifo, false},
      {"above the text limit", SparseFile(dir.path() + "/huge.hex", platform::kHexTextLimit + 1), true},
  };
  for (const auto& f : files) {
    for (const Reader& r : readers) {
      if (f.textOnly && r.cannotOpen == "不能打开二进制文件:\n") continue;  // BIN reads a prefix of any size
      SCOPED_TRACE(std::string(f.name) + " as " + r.name);
      const auto start = std::chrono::steady_clock::now();
      const std::string text = r.load(f.path);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // ends a hang only
      EXPECT_EQ(text.substr(0, r.cannotOpen.size()), r.cannotOpen);
      EXPECT_EQ(std::count(DataBuffer, DataBuffer + DataBufferSize, 0x5A), ptrdiff_t(DataBufferSize));
      EXPECT_EQ(PldFileW, nullptr);
      EXPECT_EQ(LargePldFileW, nullptr);
      CloseBufferWindows();  // the SVF window stays after a failed load, empty
    }
  }
  // The large JEDEC window takes files up to its own limit only.
  const std::string big = SparseFile(dir.path() + "/big.jed", platform::kLargeJedecLimit + 1);
  EXPECT_FALSE(LoadJedecFile(big));
  EXPECT_EQ(shown(), "不能打开文件:\n" + big);
  CloseBufferWindows();
}

}  // namespace outside_files
}  // namespace
