// BIN and CDS files: byte lanes, load start, pre-fill, the room left above
// the start, and saving a range of the buffer.
#include "BufferFixture.h"
#include "buffer/BinFile.h"
#include "buffer/CdsFile.h"
#include "buffer/FormatTable.h"

using namespace buffer;

TEST_F(BufferTest, LaneModesKeepTheirBytes) {
  std::string file = dir.write("lanes.bin", Counting(16));
  struct Case { int item; std::vector<int> offsets; };
  const Case cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {2, {0, 2, 4, 6, 8, 10, 12, 14}},
      {3, {1, 3, 5, 7, 9, 11, 13, 15}},
      {4, {0, 4, 8, 12}},
      {5, {1, 5, 9, 13}},
      {6, {2, 6, 10, 14}},
      {7, {3, 7, 11, 15}},
  };
  std::string bytes = Counting(16);
  for (const Case& c : cases) {
    SCOPED_TRACE(LaneModes[c.item].text);
    FileResult r = LoadBinFile(file, 0, LaneModes[c.item].mask, LaneModes[c.item].value, PreFill::Ones);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.loadedEnd, int(c.offsets.size()) - 1);
    for (size_t k = 0; k < c.offsets.size(); ++k) EXPECT_EQ(DataBuffer[k], uint8_t(bytes[c.offsets[k]]));
    EXPECT_EQ(DataBuffer[c.offsets.size()], 0xFF);
  }
}

TEST_F(BufferTest, LoadAtAStartAndPreFills) {
  std::string file = dir.write("a.bin", Counting(0x800));
  FileResult r = LoadBinFile(file, 0x1000, 0, 0, PreFill::Zeros);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.loadedEnd, 0x17FF);
  std::string bytes = Counting(0x800);
  EXPECT_EQ(Slice(0x1000, 0x800), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(DataBuffer[0xFFF], 0x00);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex], 0x00);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex + 1], 0x5A);  // the spare bytes are not the used range

  std::memset(DataBuffer, 0x5A, 16);
  ASSERT_TRUE(LoadBinFile(file, 0x1000, 0, 0, PreFill::Keep).ok);
  EXPECT_EQ(DataBuffer[0], 0x5A);
}

TEST_F(BufferTest, EmptyFileEndsBeforeTheStart) {
  std::string file = dir.write("empty.bin", "");
  EXPECT_EQ(LoadBinFile(file, 0, 0, 0, PreFill::Ones).loadedEnd, -1);
  EXPECT_EQ(LoadBinFile(file, 0x20, 0, 0, PreFill::Ones).loadedEnd, 0x1F);
}

TEST_F(BufferTest, FileLongerThanTheRoomIsCutAtTheLastIndex) {
  std::string file = dir.write("long.bin", Counting(10));
  FileResult r = LoadBinFile(file, DataBufferLastIndex - 3, 0, 0, PreFill::Keep);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.loadedEnd, int32_t(DataBufferLastIndex));
  EXPECT_EQ(Slice(DataBufferLastIndex - 3, 4), std::vector<uint8_t>({0, 7, 14, 21}));
  EXPECT_EQ(DataBuffer[DataBufferLastIndex + 1], 0x5A);
  // The same with a lane filter.
  r = LoadBinFile(file, DataBufferLastIndex - 1, 1, 1, PreFill::Keep);
  EXPECT_EQ(r.loadedEnd, int32_t(DataBufferLastIndex));
  EXPECT_EQ(DataBuffer[DataBufferLastIndex], 21);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex + 1], 0x5A);
}

TEST_F(BufferTest, StartBeyondTheBufferOrMissingFileChangesNothing) {
  std::string file = dir.write("a.bin", Counting(4));
  for (uint32_t start : {DataBufferLastIndex + 1, 0x80000000u, 0xFFFFFFFFu}) {
    FileResult r = LoadBinFile(file, start, 0, 0, PreFill::Ones);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, msg::StartBeyondBuffer);
    EXPECT_FALSE(r.endSet);
  }
  FileResult r = LoadBinFile(dir.path() + "/missing.bin", 0, 0, 0, PreFill::Ones);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "不能打开二进制文件:\n");
  EXPECT_TRUE(r.plainBox);
  EXPECT_EQ(DataBuffer[0], 0x5A);  // no pre-fill happened
}

TEST_F(BufferTest, CdsDropsTheTwoByteHeader) {
  std::string file = dir.write("a.cds", Bytes({0x55, 0xAA, 0x01, 0x02, 0x03}));
  FileResult r = LoadCdsFile(file, 0, PreFill::Ones);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.loadedEnd, 4);
  EXPECT_EQ(Slice(0, 5), std::vector<uint8_t>({0x01, 0x02, 0x03, 0xFF, 0xFF}));
  // A CDS file that fills the buffer to its last index moves within the spare bytes.
  r = LoadCdsFile(file, DataBufferLastIndex - 4, PreFill::Keep);
  EXPECT_EQ(r.loadedEnd, int32_t(DataBufferLastIndex));
}

TEST_F(BufferTest, SaveBinWritesTheRangeClampedToTheBuffer) {
  for (size_t i = 0; i < 0x40; ++i) DataBuffer[i] = uint8_t(i);
  ASSERT_TRUE(SaveBinFile(dir.path() + "/a.bin", 0x10, 0x1F).ok);
  std::string expected;
  for (int i = 0x10; i <= 0x1F; ++i) expected.push_back(char(i));
  EXPECT_EQ(dir.read("a.bin"), expected);

  FileResult r = SaveBinFile(dir.path() + "/b.bin", DataBufferLastIndex - 1, 0xFFFFFFFF);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.written, 2u);
  EXPECT_EQ(dir.read("b.bin").size(), 2u);

  r = SaveBinFile(dir.path() + "/c.bin", 0x20, 0x1F);  // start above end: an empty file
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(dir.read("c.bin"), "");
}

TEST_F(BufferTest, SaveFailuresAreReported) {
  FileResult r = SaveBinFile(dir.path() + "/no/such/dir/a.bin", 0, 15);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "不能打开文件:\n" + dir.path() + "/no/such/dir/a.bin");
  if (FILE* f = std::fopen("/dev/full", "wb")) {
    std::fclose(f);
    r = SaveBinFile("/dev/full", 0, 0xFFFF);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "不能写入文件:\n/dev/full");
  }
}

TEST(FormatTable, ExtensionChoosesTheItem) {
  struct Case { const char* name; FormatItem item; };
  const Case cases[] = {
      {"/x/a.hex", FormatItem::Hex}, {"A.HEX", FormatItem::Hex}, {"a.Jed", FormatItem::Jed},
      {"a.cds", FormatItem::Cds},    {"a.mhx", FormatItem::Mhx}, {"a.bin", FormatItem::Bin},
      {"a.dat", FormatItem::Bin},    {"a.svf", FormatItem::Bin}, {"noext", FormatItem::Bin},
      {"dir.hex/noext", FormatItem::Bin}, {"a.hexa", FormatItem::Hex},  // cut to four characters
  };
  for (const Case& c : cases) EXPECT_EQ(FormatItemForFile(c.name), c.item) << c.name;
  EXPECT_EQ(FormatCode(FormatItem::Mhx), ".MHX");
  EXPECT_TRUE(IsSvfFile("x.SVF"));
  EXPECT_TRUE(IsSvfFile("x.svf"));
  EXPECT_FALSE(IsSvfFile("x.svfx"));
}
