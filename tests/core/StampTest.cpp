// Serial-number and date stamping: number forms, byte order, sign
// repetition, the date text, and stamps that do not fit.
#include <gtest/gtest.h>

#include <array>

#include "app/Stamp.h"

namespace {

struct Buf {
  std::array<uint8_t, 0x1100> bytes;
  Buf() { bytes.fill(0xAA); }
  std::span<uint8_t> span() { return bytes; }
};

app::SerialStampInput Serial(std::string address, std::string value, std::string length, bool lowFirst,
                             int base = app::BaseHex, std::string increment = "1") {
  return {std::move(address), std::move(value), std::move(length), std::move(increment), lowFirst, base};
}

}  // namespace

TEST(Stamp, NumberBoxesReadAsHexOrDecimal) {
  struct Case {
    const char* text;
    int base;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0fff", app::BaseHex, 0xfff},     {"0x1F", app::BaseHex, 0x1f},
      {"ffffffff", app::BaseHex, -1},    {"-1", app::BaseHex, -1},
      {"123456789", app::BaseHex, {}},   {"0fff", app::BaseDecimal, 0},  // digits up to the first letter
      {" 4095", app::BaseDecimal, 4095}, {"-20", app::BaseFloat, -20},
      {"", app::BaseHex, {}},            {"abc", app::BaseDecimal, {}},
      {"2147483648", app::BaseDecimal, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    EXPECT_EQ(app::ParseNumberText(c.text, c.base), c.value);
  }
  EXPECT_EQ(app::FormatNumberText(-1, app::BaseHex), "ffffffff");
  EXPECT_EQ(app::FormatNumberText(-1, app::BaseDecimal), "-1");
  EXPECT_EQ(app::ParseStrictInt(" 2 "), 2);
  EXPECT_FALSE(app::ParseStrictInt("2x").has_value());
  EXPECT_FALSE(app::ParseStrictInt("").has_value());
}

TEST(Stamp, SerialByteOrderAndIncrement) {
  Buf b;
  // OK writes the start value, most significant byte first.
  auto ok = app::StampSerial(b.span(), Serial("0fff", "0", "2", false), false);
  EXPECT_TRUE(ok.written);
  EXPECT_EQ(ok.newValueText, "0");
  EXPECT_EQ(b.bytes[0xfff], 0x00);
  EXPECT_EQ(b.bytes[0x1000], 0x00);
  // A pass adds the increment first.
  auto pass = app::StampSerial(b.span(), Serial("0fff", "0", "2", false), true);
  EXPECT_EQ(pass.newValueText, "1");
  EXPECT_EQ(b.bytes[0xfff], 0x00);
  EXPECT_EQ(b.bytes[0x1000], 0x01);
  // Least significant byte first.
  app::StampSerial(b.span(), Serial("0fff", "0", "2", true), true);
  EXPECT_EQ(b.bytes[0xfff], 0x01);
  EXPECT_EQ(b.bytes[0x1000], 0x00);
  EXPECT_EQ(b.bytes[0x1001], 0xAA);  // nothing past the length
  // Decimal form, three bytes, step 10.
  auto dec = app::StampSerial(b.span(), Serial("16", "65530", "3", false, app::BaseDecimal, "10"), true);
  EXPECT_EQ(dec.newValueText, "65540");
  EXPECT_EQ(b.bytes[16], 0x01);
  EXPECT_EQ(b.bytes[17], 0x00);
  EXPECT_EQ(b.bytes[18], 0x04);
}

TEST(Stamp, BytesPastTheFourthRepeatTheSign) {
  Buf b;
  app::StampSerial(b.span(), Serial("100", "ffffffff", "6", false), false);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.bytes[0x100 + i], 0xFF) << i;
  app::StampSerial(b.span(), Serial("200", "12345678", "7", true), false);
  const uint8_t want[7] = {0x78, 0x56, 0x34, 0x12, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b.bytes[0x200 + i], want[i]) << i;
  // The increment wraps in 32 bits instead of overflowing.
  auto wrap = app::StampSerial(b.span(), Serial("300", "7fffffff", "4", false), true);
  EXPECT_EQ(wrap.newValueText, "80000000");
  EXPECT_EQ(b.bytes[0x300], 0x80);
  auto wrapDec = app::StampSerial(b.span(), Serial("300", "2147483647", "4", false, app::BaseDecimal), true);
  EXPECT_EQ(wrapDec.newValueText, "-2147483648");
}

TEST(Stamp, AddressZeroWarnsAndStillWrites) {
  Buf b;
  auto out = app::StampSerial(b.span(), Serial("0fff", "5", "1", false, app::BaseDecimal), false);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0], "Address=0000?");
  EXPECT_TRUE(out.written);
  EXPECT_EQ(b.bytes[0], 5);
}

TEST(Stamp, StampsThatCannotBeMadeAreReportedAndWriteNothing) {
  Buf b;
  const Buf before;
  struct Case {
    const char* name;
    app::SerialStampInput in;
    bool stopsDate;
  };
  const Case cases[] = {
      {"past the end", Serial("10ff", "1", "2", false), false},
      {"negative address", Serial("ffffffff", "1", "2", false), false},
      {"huge length", Serial("1", "1", "2147483647", false), false},
      {"length no integer", Serial("10", "1", "two", false), true},
      {"increment no integer", Serial("10", "1", "2", false, app::BaseHex, "1.5"), true},
      {"value no number", Serial("10", "zz", "2", false), true},
      {"address no number", Serial("", "1", "2", false), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = app::StampSerial(b.span(), c.in, true);
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.newValueText.has_value());  // the serial number is not skipped
    EXPECT_EQ(out.stopped, c.stopsDate);
    EXPECT_FALSE(out.messages.empty());
  }
  EXPECT_EQ(b.bytes, before.bytes);
  // The last byte of the span is still usable.
  EXPECT_TRUE(app::StampSerial(b.span(), Serial("10fe", "1", "2", false), false).written);
  EXPECT_EQ(b.bytes[0x10ff], 1);
}

TEST(Stamp, DateTextAndStamp) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 5;
  t.tm_min = 4;
  t.tm_sec = 7;
  EXPECT_EQ(app::DateTimeStampText(t), "2026-12-14 5:04:07");
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  EXPECT_EQ(app::DateTimeStampText(t), "2026-12-14");  // midnight: no time

  Buf b;
  // 18 characters: only the first 16 go in, no terminating zero after them.
  EXPECT_TRUE(app::StampDate(b.span(), "0fe0", app::BaseHex, "2026-12-14 5:04:07").written);
  EXPECT_EQ(std::string(b.bytes.begin() + 0xfe0, b.bytes.begin() + 0xff0), "2026-12-14 5:04:");
  EXPECT_EQ(b.bytes[0xff0], 0xAA);
  // 14 characters: the last two bytes are zero.
  app::StampDate(b.span(), "0fe0", app::BaseHex, "2026-1-1 1:2:3");
  EXPECT_EQ(b.bytes[0xfed], '3');
  EXPECT_EQ(b.bytes[0xfee], 0);
  EXPECT_EQ(b.bytes[0xfef], 0);
  // Past the end of the buffer: reported, nothing written.
  auto out = app::StampDate(b.span(), "10f1", app::BaseHex, "x");
  EXPECT_FALSE(out.written);
  EXPECT_FALSE(out.messages.empty());
  EXPECT_EQ(b.bytes[0x10f1], 0xAA);
}
