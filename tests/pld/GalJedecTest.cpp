// The GAL JEDEC fixtures checked by two independent readers, and read back
// by our own reader; the device line of a saved map follows the window's row.
#include <gtest/gtest.h>

#include <string>

#include "buffer/Jedec.h"
#include "buffer/DataBuffer.h"
#include "support/GalJedec.h"
#include "support/TempDir.h"

namespace {

TEST(GalJedecFixture, BothOraclesAndOurReaderTakeTheSameFuses) {
  testsupport::TempDir dir;
  for (int rows : {32, 40}) {
    SCOPED_TRACE(rows);
    const std::string map = testsupport::MakeGalFuseMap(rows, rows, "FIXTURE");
    ASSERT_EQ(int(map.size()), rows == 32 ? buffer::Gal16V8Fuses : buffer::Gal20V8Fuses);
    const std::string path = dir.write(std::string("f").append(std::to_string(rows)).append(".jed"),
                                       testsupport::FormatJedecFile(map, rows == 32 ? 20 : 24));
    const auto count = buffer::ReadJedec(path, rows, 64);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, int(map.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataBuffer), map.size()), map);
    if (testsupport::HaveTool("jedutil")) {
      std::string why;
      const auto fuses = testsupport::JedutilFuses(path, &why);
      ASSERT_TRUE(fuses) << why;
      EXPECT_EQ(*fuses, map);
    }
    if (testsupport::HaveTool("jedecparse")) {
      std::string why;
      EXPECT_EQ(testsupport::JedecparseFuseCount(path, &why), int(map.size())) << why;
    }
  }
  if (!testsupport::HaveTool("jedutil") || !testsupport::HaveTool("jedecparse"))
    GTEST_SKIP() << "jedutil (mame-tools) or jedecparse (xc3sprog) not installed";
}

// The 22V10 map: 5892 fuses, the S-bits and the UES where the public layout
// puts them, read alike by both oracles and by our reader.
TEST(GalJedecFixture, The22V10MapIsReadAlikeByBothOraclesAndOurReader) {
  testsupport::TempDir dir;
  const std::string map = testsupport::Make22V10FuseMap(4, "UES22V10");
  ASSERT_EQ(int(map.size()), buffer::Gal22V10Fuses);
  EXPECT_EQ(map.substr(5828, 8), "10101010") << "'U' (55h) least significant bit first at 5828";
  const std::string path = dir.write("v10.jed", testsupport::FormatJedecFile(map, 24, 64));
  const auto count = buffer::ReadJedec(path, 44, 132);
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, int(map.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataBuffer), map.size()), map);
  if (!testsupport::HaveTool("jedutil") || !testsupport::HaveTool("jedecparse"))
    GTEST_SKIP() << "jedutil (mame-tools) or jedecparse (xc3sprog) not installed";
  std::string why;
  const auto fuses = testsupport::JedutilFuses(path, &why);
  ASSERT_TRUE(fuses) << why;
  EXPECT_EQ(*fuses, map);
  EXPECT_EQ(testsupport::JedecparseFuseCount(path, &why), int(map.size())) << why;
}

TEST(GalJedecFixture, ABrokenChecksumIsRefusedByTheOracles) {
  if (!testsupport::HaveTool("jedutil") || !testsupport::HaveTool("jedecparse"))
    GTEST_SKIP() << "jedutil (mame-tools) or jedecparse (xc3sprog) not installed";
  testsupport::TempDir dir;
  std::string text = testsupport::FormatJedecFile(testsupport::MakeGalFuseMap(32, 1, "X"), 20);
  const size_t c = text.find("\nC");
  ASSERT_NE(c, std::string::npos);
  text[c + 2] = text[c + 2] == '0' ? '1' : '0';
  const std::string path = dir.write("bad.jed", text);
  EXPECT_FALSE(testsupport::JedutilFuses(path));
  EXPECT_FALSE(testsupport::JedecparseFuseCount(path));
}

}  // namespace
