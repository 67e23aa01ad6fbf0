// The per-model settings file: round trip, long lines, bad input, the
// models without a file, and an unwritable file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/SettingsFile.h"
#include "buffer/DataBuffer.h"
#include "support/TempDir.h"

namespace {

app::SettingsRecord Sample() {
  app::SettingsRecord r;
  r.caption = "Marlix Ver 3.25";
  r.searchText = "27C";
  r.categoryItem = 1;
  r.algorithmKey = "EPROM27";
  r.deviceName = "ATMEL: AT27C512";
  r.fileName = "/home/op/jobs/noname.bin";
  r.variantIndex = 7;
  r.manufacturer = "ATMEL";
  r.categoryCode = "EPR";
  r.manufacturerIndex = 3;
  r.modelIndex = 12;
  r.selectedModel = "AT27C512";
  r.adapter = "不需要";
  r.paramString = "vcc=5000 vpp=12750 pkg=1";
  r.endAddress = 0xffff;
  return r;
}

std::string LongPath() {
  std::string path = "/home/operator";
  while (path.size() < 180) path += "/a-rather-long-folder-name";
  return path + "/image.hex";
}

}  // namespace

TEST(SettingsFile, SaveLoadSaveGivesTheSameLines) {
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/kivdrux.cfg";
  app::SettingsRecord first = Sample();
  first.fileName = LongPath();  // longer than 99 characters: must not shift later lines
  ASSERT_EQ(app::WriteSettingsFile(path, first), "");

  const std::string bytes = dir.read("kivdrux.cfg");
  EXPECT_EQ(bytes.substr(0, 17), "Marlix Ver 3.25\r\n");  // CRLF on disk
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "65535\r\n");

  auto read = app::ParseSettings(*app::ReadSettingsBytes(path), app::SettingsRecord{}, DataBufferLastIndex);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.record.fileName, first.fileName);
  EXPECT_EQ(read.record.manufacturer, "ATMEL");
  EXPECT_EQ(read.record.selectedModel, "AT27C512");
  EXPECT_EQ(read.record.paramString, first.paramString);
  EXPECT_EQ(read.record.endAddress, 0xffff);
  EXPECT_EQ(app::FormatSettings(read.record), bytes);

  // The same file with LF line ends reads the same.
  std::string lf;
  for (char c : bytes)
    if (c != '\r') lf += c;
  auto readLf = app::ParseSettings(lf, app::SettingsRecord{}, DataBufferLastIndex);
  EXPECT_TRUE(readLf.problems.empty());
  EXPECT_EQ(app::FormatSettings(readLf.record), bytes);
}

TEST(SettingsFile, FileNamesByModel) {
  EXPECT_EQ(app::SettingsFileName(1), "kivwux.cfg");
  EXPECT_EQ(app::SettingsFileName(7), "kivdrux.cfg");
  EXPECT_EQ(app::SettingsFileName(8), "kivsarn.cfg");
  EXPECT_FALSE(app::SettingsFileName(9).has_value());   // Pelt
  EXPECT_FALSE(app::SettingsFileName(0).has_value());   // no programmer
  EXPECT_FALSE(app::SettingsFileName(-1).has_value());
  EXPECT_FALSE(app::SettingsFileName(10).has_value());
}

TEST(SettingsFile, ReadingKeepsTheFieldLimits) {
  app::SettingsRecord r = Sample();
  r.categoryCode = std::string(30, 'C');
  r.paramString = std::string(600, 'p');
  auto read = app::ParseSettings(app::FormatSettings(r), app::SettingsRecord{}, DataBufferLastIndex);
  EXPECT_EQ(read.record.categoryCode, std::string(19, 'C'));
  EXPECT_EQ(read.record.paramString, std::string(499, 'p'));
}

TEST(SettingsFile, ALineBreakInsideAValueDoesNotShiftTheLines) {
  app::SettingsRecord r = Sample();
  r.fileName = "/tmp/odd\nname.bin";
  auto read = app::ParseSettings(app::FormatSettings(r), app::SettingsRecord{}, DataBufferLastIndex);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.record.fileName, "/tmp/odd name.bin");
  EXPECT_EQ(read.record.manufacturer, "ATMEL");
}

TEST(SettingsFile, GarbledFileKeepsDefaultsAndSaysWhy) {
  app::SettingsRecord defaults;
  defaults.categoryItem = 2;
  defaults.endAddress = 0xffff;
  defaults.manufacturer = "ATMEL";

  struct Case {
    const char* name;
    std::string bytes;
    int problems;  // at least this many
  };
  std::string badNumbers = app::FormatSettings(Sample());
  // Category item 9 and an end address far beyond the buffer.
  badNumbers.replace(badNumbers.find("\r\n1\r\n"), 5, "\r\n9\r\n");
  badNumbers.replace(badNumbers.rfind("65535"), 5, "99999999999");
  const Case cases[] = {
      {"empty", "", 1},
      {"cut short", "caption\r\nsearch\r\n", 1},
      {"numbers out of range", badNumbers, 2},
      {"binary", std::string("\x01\x02\0\xff\xfe\n-\n\n", 9), 2},
      {"words for numbers", "a\nb\nthree\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\nend\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = app::ParseSettings(c.bytes, defaults, DataBufferLastIndex);
    EXPECT_GE(int(read.problems.size()), c.problems);
    EXPECT_GE(read.record.categoryItem, 0);
    EXPECT_LE(read.record.categoryItem, app::SettingsCategoryItemMax);
    EXPECT_GE(read.record.endAddress, 0);
    EXPECT_LE(read.record.endAddress, int64_t(DataBufferLastIndex));
  }
  auto out = app::ParseSettings(badNumbers, defaults, DataBufferLastIndex);
  EXPECT_EQ(out.record.categoryItem, 2);
  EXPECT_EQ(out.record.endAddress, 0xffff);
  EXPECT_FALSE(out.present[2]);
  EXPECT_FALSE(out.present[14]);
  EXPECT_TRUE(out.present[7]);
  // A short file keeps the values of its missing lines.
  auto cut = app::ParseSettings("caption\r\nsearch\r\n", defaults, DataBufferLastIndex);
  EXPECT_EQ(cut.record.manufacturer, "ATMEL");
  EXPECT_EQ(cut.record.searchText, "search");
}

TEST(SettingsFile, AFileThatCannotBeWrittenIsReported) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/kivdrux.cfg");  // a folder where the file should be
  EXPECT_NE(app::WriteSettingsFile(dir.path() + "/kivdrux.cfg", Sample()), "");
  EXPECT_NE(app::WriteSettingsFile(dir.path() + "/no/such/folder/kivdrux.cfg", Sample()), "");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/kivdrux.cfg.new"));
  EXPECT_FALSE(app::ReadSettingsBytes(dir.path() + "/missing.cfg").has_value());
}
