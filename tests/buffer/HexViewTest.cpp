// Page text, caret mapping, overtyping, checksum and view clamp of the hex
// view, without widgets.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "buffer/DataBuffer.h"
#include "buffer/HexView.h"

namespace {
namespace hex_view {

using namespace buffer;

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
}  // namespace

TEST(HexView, NewBufferPageShowsSixteenLinesOfFF) {
  FillBuffer(0, DataBufferLastIndex, 0xFF);
  const auto lines = Lines(HexPageText(0));
  ASSERT_EQ(lines.size(), 16u);
  std::string cells;
  for (int j = 0; j < 16; ++j) cells += "ff ";
  EXPECT_EQ(lines[0], "     0:  " + cells + "................");
  EXPECT_EQ(lines[15].substr(0, 9), "    f0:  ");
  for (const auto& l : lines) EXPECT_EQ(l.size(), size_t(kHexLineLength));
}

TEST(HexView, CharacterColumnAndSevenDigitIndex) {
  DataBuffer[0x100] = 0x7F;
  DataBuffer[0x101] = 0x20;
  DataBuffer[0x102] = 0x80;
  DataBuffer[0x103] = 0x21;
  const std::string line = HexLine(0x100);
  EXPECT_EQ(line.substr(0, 9), "   100:  ");
  EXPECT_EQ(line.substr(9, 12), "7f 20 80 21 ");
  EXPECT_EQ(line.substr(57, 4), "\x7f..!");

  // The last used bytes: colon in column 7, bytes still from column 9, no
  // byte past the used range is shown.
  DataBuffer[0x1000000] = 0x12;
  DataBuffer[0x1000001] = 0x34;
  const std::string last = HexLine(0x1000000);
  EXPECT_EQ(last.substr(0, 15), "1000000: 12 34 ");
  EXPECT_EQ(last.substr(15, 42), std::string(42, ' '));
  EXPECT_EQ(last[57], '.');
  EXPECT_EQ(last[58], '4');
  EXPECT_EQ(last[59], ' ');
}

TEST(HexView, CaretColumnMapsToByte) {
  struct Case { int column; int offset; } cases[] = {
      {0, 0}, {5, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 1}, {14, 1}, {54, 15}, {56, 15},
      {57, 0}, {60, 3}, {72, 15}, {73, 0}};
  for (const auto& c : cases) EXPECT_EQ(ByteOffsetForColumn(c.column), c.offset) << "column " << c.column;
  EXPECT_EQ(CaretAddress(2, 12, 0x100), 0x121);
  EXPECT_EQ(CaretAddress(15, 72, 0x4200), 0x42FF);
}

TEST(HexView, OvertypeDigitsBlanksAndRefusals) {
  FillBuffer(0, 0xFF, 0xFF);
  std::string line = HexLine(0x10);

  auto r = OvertypeKey(line, 9, 'a', 0x10);  // first digit of cell 0
  ASSERT_TRUE(r);
  EXPECT_EQ(r->address, 0x10);
  EXPECT_EQ(r->value, 0xAF);
  EXPECT_EQ(r->caretColumn, 10);
  EXPECT_EQ(DataBuffer[0x10], 0xAF);
  EXPECT_EQ(line.substr(9, 2), "Af");

  r = OvertypeKey(line, 10, '1', 0x10);  // second digit: 0xA1, still '.'
  ASSERT_TRUE(r);
  EXPECT_EQ(DataBuffer[0x10], 0xA1);

  // On the blank after a cell the key goes to the next cell's first digit.
  r = OvertypeKey(line, 11, 'A', 0x10);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->digitColumn, 12);
  EXPECT_EQ(r->address, 0x11);
  EXPECT_EQ(DataBuffer[0x11], 0xAF);
  EXPECT_EQ(DataBuffer[0x10], 0xA1);

  r = OvertypeKey(line, 13, '1', 0x10);
  r = OvertypeKey(line, 12, '4', 0x10);  // 0x41 shows as 'A' in the character column
  ASSERT_TRUE(r);
  EXPECT_EQ(DataBuffer[0x11], 0x41);
  EXPECT_EQ(line[58], 'A');

  // Refused: the last blank, address and character columns, non-hex keys.
  const std::string before = line;
  for (int column : {56, 0, 5, 57, 72}) EXPECT_FALSE(OvertypeKey(line, column, 'A', 0x10)) << column;
  EXPECT_FALSE(OvertypeKey(line, 9, 'G', 0x10));
  EXPECT_FALSE(OvertypeKey(line, 9, ' ', 0x10));
  EXPECT_EQ(line, before);
  EXPECT_EQ(DataBuffer[0x10], 0xA1);
}

TEST(HexView, OvertypeNeverWritesPastTheUsedRange) {
  DataBuffer[0x1000002] = 0x5A;  // the 8 bytes after the used range stay untouched
  std::string line = HexLine(0x1000000);
  EXPECT_TRUE(OvertypeKey(line, 12, '7', 0x1000000));   // index 0x1000001: allowed
  EXPECT_FALSE(OvertypeKey(line, 15, '7', 0x1000000));  // index 0x1000002: blank cell
  EXPECT_FALSE(OvertypeKey(line, 14, '7', 0x1000000));  // blank before it
  EXPECT_EQ(DataBuffer[0x1000002], 0x5A);
}

TEST(HexView, ChecksumOverTheJob) {
  FillBuffer(0, DataBufferLastIndex, 0xFF);
  EXPECT_EQ(BufferChecksum(0xFFFF), 0xFF0000u);
  EXPECT_EQ(BufferChecksum(0), 0xFFu);
  EXPECT_EQ(BufferChecksum(-1), 0u);
  // An end past the used range sums only the used range.
  const uint32_t whole = uint32_t(uint64_t(DataBufferLastIndex + 1) * 0xFF);
  EXPECT_EQ(BufferChecksum(DataBufferLastIndex), whole);
  EXPECT_EQ(BufferChecksum(0x7FFFFFFF), whole);
  DataBuffer[3] = 0;
  EXPECT_EQ(BufferChecksum(0xFFFF), 0xFF0000u - 0xFF);
}

TEST(HexView, ViewStartIsClampedIntoTheBuffer) {
  struct Case { int64_t in; int32_t out; } cases[] = {
      {0, 0}, {0x1F, 0x10}, {-128, 0}, {-0x7FFFFFFF, 0}, {0xFFFF02, 0xFFFF00},
      {0x1000000, 0x1000000}, {0x1000010, 0x1000000}, {0x7FFFFFFF, 0x1000000}, {int64_t(1) << 40, 0x1000000}};
  for (const auto& c : cases) EXPECT_EQ(ClampViewStart(c.in), c.out) << std::hex << c.in;
  // The last page holds one line: no line past the used range is drawn.
  EXPECT_EQ(Lines(HexPageText(0x7FFFFFFF)).size(), 1u);
  EXPECT_EQ(Lines(HexPageText(-5000)).front().substr(0, 7), "     0:");
}

TEST(HexView, TypedStartTakesLeadingHexDigits) {
  EXPECT_EQ(ParseLeadingHex("1a0zz"), 0x1a0);
  EXPECT_EQ(ParseLeadingHex("FFFF"), 0xFFFF);
  EXPECT_FALSE(ParseLeadingHex("zz"));
  EXPECT_FALSE(ParseLeadingHex(""));
  EXPECT_EQ(ParseLeadingHex("ffffffffffffffffffff"), int64_t(1) << 40);  // saturates
}

}  // namespace hex_view
}  // namespace
