// The one read of outside files: only regular files, never more than the
// reader's limit, never a wait on a pipe, and a file read in pieces gives
// its bytes exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/FileRead.h"
#include "support/TempDir.h"

namespace {

using platform::ReadFailure;

TEST(FileRead, OnlyRegularFilesWithinTheLimitAreRead) {
  testsupport::TempDir dir;
  const std::string file = dir.write("a.bin", std::string(100, 'x'));
  const std::string fifo = dir.path() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    uint64_t limit;
    ReadFailure failure;
  } cases[] = {
      {"regular file", file, 100, ReadFailure::None},
      {"one byte over the limit", file, 99, ReadFailure::TooLarge},
      {"a folder", dir.path(), 1 << 20, ReadFailure::NotAFile},
      {"a pipe, without waiting for a writer", fifo, 1 << 20, ReadFailure::NotAFile},
      {"a device", "/dev/zero", 1 << 20, ReadFailure::NotAFile},
      {"missing", dir.path() + "/none", 1 << 20, ReadFailure::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    std::string bytes = "old";
    EXPECT_EQ(platform::ReadFile(c.path, c.limit, bytes), c.failure);
    EXPECT_EQ(bytes, c.failure == ReadFailure::None ? std::string(100, 'x') : std::string());
    std::vector<uint8_t> raw;
    EXPECT_EQ(platform::ReadFile(c.path, c.limit, raw), c.failure);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // ends a hang only
  }
  // A prefix read takes the start of a longer file and refuses the rest.
  std::string prefix;
  EXPECT_EQ(platform::ReadFilePrefix(file, 10, prefix), ReadFailure::None);
  EXPECT_EQ(prefix, std::string(10, 'x'));
  EXPECT_EQ(platform::ReadFilePrefix(dir.path(), 10, prefix), ReadFailure::NotAFile);
}

TEST(FileRead, PiecesGiveTheFileExactly) {
  testsupport::TempDir dir;
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 + (i >> 9));
  const std::string path = dir.write("p.bin", bytes);
  platform::InFile in;
  ASSERT_EQ(in.Open(path, bytes.size()), ReadFailure::None);
  EXPECT_EQ(in.Size(), bytes.size());
  std::string back;
  char piece[7777];
  size_t got;
  while ((got = in.Read(piece, sizeof piece)) > 0) back.append(piece, got);
  EXPECT_EQ(in.Failure(), ReadFailure::None);
  EXPECT_EQ(back, bytes);

  // Written straight through and read back.
  platform::OutFile out;
  ASSERT_TRUE(out.Create(dir.path() + "/q.bin"));
  EXPECT_TRUE(out.Write(bytes.data(), 1000));
  EXPECT_TRUE(out.Write(bytes.data() + 1000, bytes.size() - 1000));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(dir.read("q.bin"), bytes);
  EXPECT_FALSE(out.Create(dir.path() + "/no/such/dir/q.bin"));
  platform::OutFile full;
  if (full.Create("/dev/full")) {
    full.Write(bytes.data(), bytes.size());
    EXPECT_FALSE(full.Close());
  }
}

}  // namespace
