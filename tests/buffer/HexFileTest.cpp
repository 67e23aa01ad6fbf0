// Intel HEX reader and writer: record layout, the added segment and linear
// bases, the record checks and record numbers in the error messages, start
// address records, and addresses that would fall outside the buffer.
#include "BufferFixture.h"
#include "buffer/HexFile.h"

#include <algorithm>
#include <cstdio>

namespace {
namespace hex_file {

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


// A record with its checksum: ":" + body + the two's complement of the sum
// of the body's bytes.
std::string Rec(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < body.size(); i += 2) sum += HexPairToByte(body[i], body[i + 1]);
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return ":" + body + cs;
}

TEST_F(BufferTest, LinearAndSegmentBasesAreAddedToTheAddress) {
  FileResult r = ReadIntelHex(":020000040001F9\n:01001000AB44\n:00000001FF", 0, PreFill::Keep);
  EXPECT_EQ(DataBuffer[0x10010], 0xAB);
  EXPECT_EQ(r.loadedEnd, 0x10010);
  r = ReadIntelHex(":020000040001F9\n:01001000CD22\n", 0x100, PreFill::Keep);  // plus the load start
  EXPECT_EQ(DataBuffer[0x10110], 0xCD);
  EXPECT_EQ(r.loadedEnd, 0x10110);

  // Segment 1000h puts address 0020 at 10020h; a later linear base adds to it.
  r = ReadIntelHex(":020000021000EC\r\n:0100200011CE\r\n:020000040002F8\r\n:0100200022BD\r\n:00000001FF\r\n", 0,
                   PreFill::Keep);
  EXPECT_EQ(DataBuffer[0x10020], 0x11);
  EXPECT_EQ(DataBuffer[0x30020], 0x22);
  EXPECT_EQ(r.loadedEnd, 0x30020);
  EXPECT_TRUE(r.message.empty());
}

// Each malformed record ends the load before any of its bytes is stored;
// record 1 before it stays loaded, and the text after it is never used.
TEST_F(BufferTest, MalformedRecordsEndTheLoadBeforeTheirBytesAreStored) {
  const std::string first = Rec("0100000011") + "\n";
  const std::string after = std::string("\n").append(Rec("0100020044")).append("\n:00000001FF\n");
  struct Case {
    const char* name;
    std::string record;
    const char* message;
  } cases[] = {
      {"cut short by the end of the file", ":0400010011223", "2行错误格式！"},
      {"not hex digits", Rec("04000100GG1Z3344"), "2行错误格式！"},
      {"length longer than its line", ":10000100112233", "2行错误格式！"},
      {"a NUL inside the data", std::string(":0300010011\0" "2233AA", 17), "2行错误格式！"},
      {"a line break inside the data", ":0300010011\r\n2233AA", "2行错误格式！"},
      {"wrong checksum", ":0100010022DD", "2行校验和错误！"},
      {"checksum not hex", ":0100010022D?", "2行错误格式！"},
      {"unknown type", Rec("0100010622"), "2行错误格式！"},
      {"extended address of three bytes", Rec("03000004000100"), "2行错误格式！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(DataBuffer, 0x5A, DataBufferSize);
    const bool atEnd = std::string_view(c.name).find("end of the file") != std::string_view::npos;
    FileResult r = ReadIntelHex(first + c.record + (atEnd ? "" : after), 0, PreFill::Ones);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(r.plainBox);
    EXPECT_TRUE(r.endSet);
    EXPECT_EQ(r.loadedEnd, 0);
    EXPECT_EQ(Slice(0, 4), std::vector<uint8_t>({0x11, 0xFF, 0xFF, 0xFF}));
  }
}

// Start address records (03, and 05 as srec_cat and toolchains write it
// before the end record) load nothing and end nothing; they still count as
// records for the numbers in the messages.
TEST_F(BufferTest, StartAddressRecordsAreSkipped) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"05 before the end", Rec("0200000011AA") + "\r\n" + Rec("0400000508000000") + "\r\n:00000001FF\r\n"},
      {"05 in the middle", Rec("0100000011") + "\n" + Rec("0400000500000100") + "\n" + Rec("01000100AA") + "\n"},
      {"03 in the middle", Rec("0100000011") + "\n" + Rec("0400000300000100") + "\n" + Rec("01000100AA") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileResult r = ReadIntelHex(c.text, 0, PreFill::Ones);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(r.loadedEnd, 1);
    EXPECT_EQ(Slice(0, 3), std::vector<uint8_t>({0x11, 0xAA, 0xFF}));
  }
  FileResult r = ReadIntelHex(cases[1].text + ":0100\n", 0, PreFill::Ones);
  EXPECT_EQ(r.message, "4行错误格式！");
}

// Nothing to load: the file is refused and the buffer (no pre-fill) and the
// end stay as they were; the same for a first record that is bad.
TEST_F(BufferTest, FileWithoutDataRecordsChangesNothing) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "文件中没有数据记录！"},
      {":00000001FF", "文件中没有数据记录！"},
      {":020000040001F9\r\n:00000001FF\r\n", "文件中没有数据记录！"},
      {"junk :0100000011EE\n", "文件中没有数据记录！"},
      {":01000000GGEE\n:0100010022DC\n", "1行错误格式！"},
      {":020000040200F8\n:0100000011EE\n", "文件太大!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FileResult r = ReadIntelHex(c.text, 0, PreFill::Ones);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(r.endSet);
    EXPECT_EQ(std::count(DataBuffer, DataBuffer + DataBufferSize, 0x5A), ptrdiff_t(DataBufferSize));
  }
}

TEST_F(BufferTest, RecordStartsOnlyAfterALineBreak) {
  // A ':' inside a line is not a record; a zero length ends the load before its type.
  FileResult r = ReadIntelHex("junk :0100000011EE\n:0100010022DC\n:00010000FF\n:0100020033CA\n", 0, PreFill::Ones);
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_EQ(DataBuffer[1], 0x22);
  EXPECT_EQ(DataBuffer[2], 0xFF);
  EXPECT_EQ(r.loadedEnd, 1);
  EXPECT_TRUE(r.message.empty());
}

TEST_F(BufferTest, AddressesBeyondTheBufferAreRefused) {
  // Record address (with bases) beyond the buffer: "文件太大!", the end is not set.
  struct Case { const char* text; };
  const Case cases[] = {
      {":010000007788\n:020000040200F8\n:0100000011EE\n"},   // linear 02000000h
      {":010000007788\n:0200000480007A\n:0100000011EE\n"},   // linear 80000000h: must not wrap to a negative index
      {":010000007788\n:02000004FFFFFC\n:01FFFF0011F0\n"},   // the highest address a file can name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::memset(DataBuffer, 0x5A, DataBufferSize);
    FileResult r = ReadIntelHex(c.text, 0, PreFill::Keep);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "文件太大!");
    EXPECT_FALSE(r.endSet);
    EXPECT_EQ(DataBuffer[0], 0x77);  // the record before stays
    EXPECT_EQ(std::count(DataBuffer, DataBuffer + DataBufferSize, 0x11), 0);
  }

  // Data that runs past the last index after the load start: stops there, end = highest stored.
  std::memset(DataBuffer, 0x5A, DataBufferSize);
  FileResult r = ReadIntelHex(Rec("04000000A1A2A3A4") + "\n", DataBufferLastIndex - 1, PreFill::Keep);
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

// The file is read in pieces: records that straddle the pieces (a bad one
// among them) give what the whole text gives, record numbers included.
TEST_F(BufferTest, FileReadInPiecesGivesWhatTheWholeTextGives) {
  std::string text;
  int records = 0;
  while (text.size() < 600000) {
    char body[80];
    std::snprintf(body, sizeof body, "10%04X00", (records * 16) & 0xFFFF);
    std::string data;
    for (int k = 0; k < 16; ++k) {
      char b[3];
      std::snprintf(b, sizeof b, "%02X", (records + k) & 0xFF);
      data += b;
    }
    text += Rec(std::string(body) + data) + "\r\n";
    ++records;
  }
  const size_t pieceEnd = 256 * 1024;
  const size_t bad = text.rfind(':', pieceEnd - 5);  // a record across the first piece's end
  const int badNumber = int(std::count(text.begin(), text.begin() + long(bad), ':')) + 1;
  text[bad + 20] = 'x';
  dir.write("pieces.hex", text);
  FileResult whole = ReadIntelHex(text, 0, PreFill::Zeros);
  const std::vector<uint8_t> wholeBytes = Slice(0, 0x10000);
  std::memset(DataBuffer, 0x5A, DataBufferSize);
  FileResult file = LoadIntelHexFile(dir.path() + "/pieces.hex", 0, PreFill::Zeros);
  EXPECT_EQ(file.message, std::to_string(badNumber) + "行错误格式！");
  EXPECT_EQ(file.message, whole.message);
  EXPECT_EQ(file.loadedEnd, whole.loadedEnd);
  EXPECT_EQ(Slice(0, 0x10000), wholeBytes);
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

}  // namespace hex_file
}  // namespace
