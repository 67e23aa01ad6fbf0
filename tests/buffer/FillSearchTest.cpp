// The plain work of the fill, end-address and sum dialog and of find and
// replace.
#include "BufferFixture.h"
#include "buffer/FillSum.h"
#include "buffer/SearchText.h"

namespace {
namespace fill_search {

using namespace buffer;

TEST_F(BufferTest, FillBoxesAreClampedToTheBuffer) {
  FillRange prev;
  FillRange r = ReadFillBoxes("2000000", "FFFFFFFF", "1AB", prev);
  EXPECT_EQ(r.start, int32_t(DataBufferLastIndex));
  EXPECT_EQ(r.end, int32_t(DataBufferLastIndex));
  EXPECT_EQ(r.value, 0x1AB);
  FillRangeWith(r.start, r.end, r.value);  // the single last byte
  EXPECT_EQ(DataBuffer[DataBufferLastIndex], 0xAB);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex - 1], 0x5A);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex + 1], 0x5A);

  r = ReadFillBoxes("80000000", "10", "zz", r);  // a "negative" start clamps too; no digit keeps the value
  EXPECT_EQ(r.start, int32_t(DataBufferLastIndex));
  EXPECT_EQ(r.end, 0x10);
  EXPECT_EQ(r.value, 0x1AB);
}

TEST_F(BufferTest, FillAndSumCoverTheirRangeOnly) {
  FillRangeWith(0x10, 0x1F, 0x101);
  EXPECT_EQ(DataBuffer[0x0F], 0x5A);
  EXPECT_EQ(DataBuffer[0x10], 0x01);
  EXPECT_EQ(DataBuffer[0x1F], 0x01);
  EXPECT_EQ(DataBuffer[0x20], 0x5A);
  FillRangeWith(0x30, 0x20, 0);  // start above end: nothing
  FillRangeWith(-5, 3, 0);       // outside the buffer: nothing
  EXPECT_EQ(DataBuffer[0], 0x5A);

  EXPECT_EQ(SumRange(0x10, 0x1F), 16u);
  EXPECT_EQ(SumRange(0, 0xFFFF), 0x10000u * 0x5A - 16 * 0x59);
  EXPECT_EQ(SumRange(0x20, 0x10), 0u);
  EXPECT_EQ(SumText(0), "Sum=00000000");
  EXPECT_EQ(SumText(0xABCDEF), "Sum=00abcdef");
  FillRangeWith(0, int32_t(DataBufferLastIndex), 0xFF);
  EXPECT_EQ(SumRange(0, int32_t(DataBufferLastIndex)), 0x1000002u * 0xFF);
}

TEST(Search, FindNextWalksThroughTheMatches) {
  std::u16string text = u"     0:  ff ff 00\n    10:  ff";
  FindResult r = FindNext(text, u"ff", 0, 0);  // no selection: from the beginning
  EXPECT_EQ(r.findStart, 0);
  EXPECT_EQ(r.findLength, int32_t(text.size()));
  EXPECT_EQ(r.findPos, 9);
  std::vector<int32_t> found;
  int32_t sel = 0, len = 0;
  for (int k = 0; k < 5; ++k) {
    r = FindNext(text, u"ff", sel, len);
    found.push_back(r.findPos);
    if (r.findPos < 0) sel = 0, len = 0;  // not found: the caret goes back to 0
    else sel = r.findPos, len = 2;
  }
  EXPECT_EQ(found, (std::vector<int32_t>{9, 12, 27, -1, 9}));
  EXPECT_EQ(FindNext(text, u"FF", 0, 0).findPos, -1);  // case-sensitive
  EXPECT_EQ(FindNext(u"ab", u"ab", 0, 0).findPos, 0);
  EXPECT_EQ(FindNext(u"ab", u"ab", 5, 9).findPos, -1);  // a stale selection is held inside the text
}

TEST(Search, ReplaceNeedsTwoHexDigitsOnAByteCell) {
  struct Case { std::u16string text; int column; bool ok; uint8_t byte; const char* message; };
  const Case cases[] = {
      {u"7f", 12, true, 0x7F, nullptr},
      {u"A0", 56, true, 0xA0, nullptr},
      {u"a0", 10, true, 0xA0, nullptr},
      {u"7", 12, false, 0, "替换字数必须是2个"},
      {u"7ff", 12, false, 0, "替换字数必须是2个"},
      {u"7f", 9, false, 0, "不能替换!"},
      {u"7f", 57, false, 0, "不能替换!"},
      {u"zz", 12, false, 0, "不能替换!"},
  };
  for (const Case& c : cases) {
    ReplaceCheck r = CheckReplace(c.text, c.column);
    EXPECT_EQ(r.ok, c.ok) << c.column;
    if (c.ok) {
      EXPECT_EQ(r.byte, c.byte);
    } else {
      EXPECT_STREQ(r.message, c.message);
    }
  }
}

}  // namespace fill_search
}  // namespace
