// Intel HEX reader and writer: record layout, the added segment and linear
// bases, record numbers in the error message, and addresses that would
// fall outside the buffer.
#include "BufferFixture.h"
#include "buffer/HexFile.h"

using namespace buffer;

TEST(HexPair, DecodesWithoutValidation) {
  EXPECT_EQ(HexPairToByte('0', '0'), 0x00);
  EXPECT_EQ(HexPairToByte('f', 'F'), 0xFF);
  EXPECT_EQ(HexPairToByte('7', 'a'), 0x7A);
  EXPECT_EQ(HexPairToByte('G', '0'), 0x00);  // 'G' is worth 16: (16*16) AND FF
  EXPECT_EQ(HexPairToByte('1', ' '), uint8_t((0x10 | (0x20 - 0x30)) & 0xFF));
}

TEST(HexPair, ParseHexReadsLeadingDigits) {
  uint32_t v = 7;
  EXPECT_TRUE(ParseHex("1000", v));
  EXPECT_EQ(v, 0x1000u);
  EXPECT_TRUE(ParseHex("  ffZZ", v));
  EXPECT_EQ(v, 0xFFu);
  EXPECT_TRUE(ParseHex("0x1F", v));
  EXPECT_EQ(v, 0x1Fu);
  EXPECT_TRUE(ParseHex("123456789", v));
  EXPECT_EQ(v, 0xFFFFFFFFu);  // saturates
  EXPECT_FALSE(ParseHex("xyz", v));
  EXPECT_FALSE(ParseHex("", v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST_F(BufferTest, TwoByteFileLoadsAndWritesBack) {
  const std::string text = ":020000000102FB\r\n:00000001FF";
  FileResult r = ReadIntelHex(text, 0, PreFill::Ones);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.endSet);
  EXPECT_EQ(r.loadedEnd, 1);
  EXPECT_EQ(Slice(0, 3), std::vector<uint8_t>({0x01, 0x02, 0xFF}));
  std::string out;
  WriteIntelHex(out, std::span<const uint8_t>(DataBuffer, 2), 1);
  EXPECT_EQ(out, text);
}

TEST_F(BufferTest, WriterSplitsIntoRecordsWithLinearAddressRecords) {
  std::string out;
  WriteIntelHex(out, std::span<const uint8_t>(DataBuffer, DataBufferSize), 0x1001F);
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t crlf; (crlf = out.find("\r\n", from)) != std::string::npos; from = crlf + 2)
    lines.push_back(out.substr(from, crlf - from));
  EXPECT_EQ(out.substr(from), ":00000001FF");
  ASSERT_EQ(lines.size(), 2048u + 2);
  EXPECT_EQ(lines[0], ":200000005A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5AA0");
  EXPECT_EQ(lines[2047].substr(0, 9), ":20FFE000");
  EXPECT_EQ(lines[2048], ":020000040001F9");
  EXPECT_EQ(lines[2049].substr(0, 9), ":20000000");

  out.clear();
  WriteIntelHex(out, std::span<const uint8_t>(DataBuffer, 16), -1);
  EXPECT_EQ(out, ":00000001FF");
  out.clear();
  WriteIntelHex(out, std::span<const uint8_t>(DataBuffer, 3), 100);  // cut to the data
  EXPECT_EQ(out, ":030000005A5A5AEF\r\n:00000001FF");
}


TEST_F(BufferTest, LinearAndSegmentBasesAreAddedToTheAddress) {
  FileResult r = ReadIntelHex(":020000040001F9\n:01001000AB44\n:00000001FF", 0, PreFill::Keep);
  EXPECT_EQ(DataBuffer[0x10010], 0xAB);
  EXPECT_EQ(r.loadedEnd, 0x10010);
  r = ReadIntelHex(":020000040001F9\n:01001000CD22\n", 0x100, PreFill::Keep);  // plus the load start
  EXPECT_EQ(DataBuffer[0x10110], 0xCD);
  EXPECT_EQ(r.loadedEnd, 0x10110);

  // Segment 1000h puts address 0020 at 10020h; a later linear base adds to it.
  r = ReadIntelHex(":020000021000EC\r\n:01002000117E\r\n:020000040002F8\r\n:0100200022??\r\n:00000001FF\r\n", 0,
                   PreFill::Keep);
  EXPECT_EQ(DataBuffer[0x10020], 0x11);
  EXPECT_EQ(DataBuffer[0x30020], 0x22);
  EXPECT_EQ(r.loadedEnd, 0x30020);
  EXPECT_TRUE(r.message.empty());
}

TEST_F(BufferTest, BadRecordTypeNamesTheRecordNumber) {
  // Type 05 as the fifth record, after 04, 02, 00 and 03 records.
  FileResult r = ReadIntelHex(
      ":020000040000FA\n:020000020000FC\n:0100000077??\n:0400000300000000F9\n:0400000500000000F7\n:0100010088??\n", 0,
      PreFill::Ones);
  EXPECT_EQ(r.message, "5行错误格式！");
  EXPECT_FALSE(r.plainBox);
  EXPECT_TRUE(r.endSet);
  EXPECT_EQ(r.loadedEnd, 0);
  EXPECT_EQ(DataBuffer[0], 0x77);
  EXPECT_EQ(DataBuffer[1], 0xFF);  // nothing after the bad record
}

TEST_F(BufferTest, RecordStartsOnlyAfterALineBreak) {
  // A ':' inside a line is not a record; a zero length ends the load before its type.
  FileResult r = ReadIntelHex("junk :0100000011EE\n:0100010022DC\n:00010000FF\n:0100020033CA\n", 0, PreFill::Ones);
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_EQ(DataBuffer[1], 0x22);
  EXPECT_EQ(DataBuffer[2], 0xFF);
  EXPECT_EQ(r.loadedEnd, 1);

  r = ReadIntelHex(":00000001FF", 0, PreFill::Ones);
  EXPECT_TRUE(r.endSet);
  EXPECT_EQ(r.loadedEnd, 0);
  r = ReadIntelHex("", 0, PreFill::Ones);
  EXPECT_EQ(r.loadedEnd, 0);
}

TEST_F(BufferTest, FileEndingInsideARecordKeepsWhatCameBefore) {
  FileResult r = ReadIntelHex(":0400000011223", 0, PreFill::Ones);
  EXPECT_EQ(Slice(0, 3), std::vector<uint8_t>({0x11, 0x22, 0xFF}));
  EXPECT_EQ(r.loadedEnd, 1);
  EXPECT_TRUE(r.message.empty());
}

TEST_F(BufferTest, AddressesBeyondTheBufferAreRefused) {
  // Record address (with bases) beyond the buffer: "文件太大!", the end is not set.
  struct Case { const char* text; };
  const Case cases[] = {
      {":020000040200F8\n:0100000011EE\n"},   // linear 02000000h
      {":020000048000FA\n:0100000011EE\n"},   // linear 80000000h: must not wrap to a negative index
      {":02000004FFFFFC\n:01FFFF0011F0\n"},   // the highest address a file can name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::memset(DataBuffer, 0x5A, DataBufferSize);
    FileResult r = ReadIntelHex(c.text, 0, PreFill::Keep);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "文件太大!");
    EXPECT_FALSE(r.endSet);
    EXPECT_EQ(std::count(DataBuffer, DataBuffer + DataBufferSize, 0x11), 0);
  }

  // Data that runs past the last index after the load start: stops there, end = highest stored.
  std::memset(DataBuffer, 0x5A, DataBufferSize);
  FileResult r = ReadIntelHex(":04000000A1A2A3A4??\n", DataBufferLastIndex - 1, PreFill::Keep);
  EXPECT_EQ(r.message, "文件太大!");
  EXPECT_TRUE(r.endSet);
  EXPECT_EQ(r.loadedEnd, int32_t(DataBufferLastIndex));
  EXPECT_EQ(DataBuffer[DataBufferLastIndex], 0xA2);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex + 1], 0x5A);

  // A load start beyond the buffer is refused before the pre-fill.
  r = ReadIntelHex(":0100000011EE\n", 0xFFFFFFF0u, PreFill::Ones);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, msg::StartBeyondBuffer);
  EXPECT_EQ(DataBuffer[0], 0x5A);
}

TEST_F(BufferTest, WholeBufferRoundTripsThroughFiles) {
  std::string bytes = Counting(0x23456);
  std::memcpy(DataBuffer, bytes.data(), bytes.size());
  ASSERT_TRUE(SaveIntelHexFile(dir.path() + "/a.hex", 0x23455).ok);
  std::memset(DataBuffer, 0, DataBufferSize);
  FileResult r = LoadIntelHexFile(dir.path() + "/a.hex", 0, PreFill::Ones);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.loadedEnd, 0x23455);
  EXPECT_EQ(0, std::memcmp(DataBuffer, bytes.data(), bytes.size()));
  EXPECT_EQ(DataBuffer[0x23456], 0xFF);

  // The end is cut to the buffer: the last record ends at the last index.
  ASSERT_TRUE(SaveIntelHexFile(dir.path() + "/b.hex", int64_t(1) << 40).ok);
  std::string text = dir.read("b.hex");
  EXPECT_NE(text.find(":020000040100F9\r\n:02000000"), std::string::npos);
}

TEST_F(BufferTest, HexFileFailuresAreReported) {
  FileResult r = LoadIntelHexFile(dir.path() + "/missing.hex", 0, PreFill::Ones);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.plainBox);
  EXPECT_EQ(r.message, "不能打开文件:\n" + dir.path() + "/missing.hex");
  EXPECT_EQ(DataBuffer[0], 0x5A);
  r = SaveIntelHexFile(dir.path() + "/none/a.hex", 15);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "不能打开文件:\n" + dir.path() + "/none/a.hex");
}
