// Device list reading: skip and cut rules, manufacturer and model scans,
// the search filter and the cap on one manufacturer's models.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DeviceList.h"
#include "link/Models.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> FixtureLines() {
  std::ifstream in(std::string(MARLIX_TEST_DATA) + "/devlist/devicedrux.lst", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return app::ReadListLines(ss.str());
}

TEST(DeviceList, ListFilePerModel) {
  const std::pair<int, const char*> cases[] = {
      {1, "devicewux.lst"},  {2, "devicexafo.lst"}, {3, "devicexafo.lst"}, {4, "devicexafo.lst"},
      {5, "devicezeph.lst"}, {6, "devicequib.lst"}, {7, "devicedrux.lst"}, {8, "devicedrux.lst"},
      {9, "devicedrux.lst"}, {0, "devicedrux.lst"}, {42, "devicedrux.lst"}};
  for (auto [model, name] : cases) EXPECT_STREQ(app::DeviceListFileName(model), name) << model;
  // The model table names the same lists.
  for (int m = 0; m < ProgrammerModelCount; ++m)
    EXPECT_STREQ(app::DeviceListFileName(m), lnk::Traits(m).deviceList) << m;
}

TEST(DeviceList, SkipAndCutRules) {
  auto lines = FixtureLines();
  for (const auto& l : lines) {
    if (l.empty()) continue;  // the line whose first byte is non-ASCII, see below
    EXPECT_NE(l[0], '#');
    EXPECT_NE(l[0], '/');
    EXPECT_NE(l[0], '-');
    EXPECT_NE(l[0], ' ');
    for (char c : l) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) << l;
  }
  // The CR of CR/LF line ends and everything after a non-ASCII byte are cut.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "EPR ATMEL AT27C256,P27 3 vcc=5000"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "EPR ST M27C512"), lines.end());
  // A non-ASCII first byte does not skip the line; the cut leaves it empty.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 1);
  // The last line needs no line end.
  EXPECT_EQ(lines.back(), "EPR ST M27C1001,P27 7");
}

TEST(DeviceList, LongLinesAreReadInPiecesOf499) {
  std::string longLine = "MPU ATMEL " + std::string(600, 'A');
  auto lines = app::ReadListLines(longLine + "\nMPU ATMEL X,K 1\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 499u);
  EXPECT_EQ(lines[1], std::string(600 - 489, 'A'));
  EXPECT_EQ(lines[2], "MPU ATMEL X,K 1");
  // A line of exactly 499 bytes leaves its line end as an empty piece,
  // which is skipped.
  lines = app::ReadListLines(std::string(499, 'M') + "\nEPR X Y\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "EPR X Y");
}

TEST(DeviceList, LineFields) {
  struct Case {
    const char* line;
    const char* maker;
    const char* model;
    const char* params;
  };
  const Case cases[] = {
      {"EPR ATMEL AT27C256,P27 3 vcc=5000", "ATMEL", "AT27C256", "P27 3 vcc=5000"},
      {"EPR ATMEL AT27C256 NOPARAM", "ATMEL", "AT27C256 NOPARAM", "---"},
      {"EPR INTEL 2764A (DIP28),P27 1 #89 08 00 00", "INTEL", "2764A (DIP28)", "P27 1 #89 08 00 00"},
      {"EPR ATMELNOMODEL", "", "", "---"},
      {"MPU A B,K 1,x=2", "A", "B", "K 1,x=2"},
      {"MPU", "", "", "---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::LineManufacturer(c.line), c.maker) << c.line;
    EXPECT_EQ(app::LineModel(c.line), c.model) << c.line;
    EXPECT_EQ(app::LineParams(c.line), c.params) << c.line;
  }
}

TEST(DeviceList, ManufacturersOnceInFileOrder) {
  auto lines = FixtureLines();
  EXPECT_EQ(app::ListManufacturers(lines, "EPR", ""), (std::vector<std::string>{"ATMEL", "INTEL", "ST"}));
  EXPECT_EQ(app::ListManufacturers(lines, "MPU", ""), (std::vector<std::string>{"ATMEL", "PHILIPS", "WINBOND"}));
  EXPECT_TRUE(app::ListManufacturers(lines, "PLD", "").empty());
  EXPECT_TRUE(app::ListManufacturers(lines, "mpu", "").empty());  // category codes are exact
}

TEST(DeviceList, ModelsWithTheirParameters) {
  auto lines = FixtureLines();
  auto epr = app::ListModels(lines, "EPR", "ATMEL", "");
  EXPECT_EQ(epr.models, (std::vector<std::string>{"AT27C256", "AT27C256 NOPARAM", "AT27C512R"}));
  EXPECT_EQ(epr.params,
            (std::vector<std::string>{"P27 3 vcc=5000", "---", "P27 5 #1E 0D 00 00 adp=ZUB-UNIV-44P"}));
  EXPECT_EQ(epr.notListed, 0u);
  // WINBOND's model names ATMEL but is not an ATMEL line.
  auto mpu = app::ListModels(lines, "MPU", "ATMEL", "");
  EXPECT_EQ(mpu.models, (std::vector<std::string>{"AT89C51", "AT89C52", "-AT89C55 (old)", "AT89S51"}));
  // The manufacturer must match the whole field, also for long names.
  std::string longName(40, 'L');
  std::vector<std::string> own = {"MPU " + longName + " M1,K 1", "MPU " + longName + "X M2,K 2"};
  EXPECT_EQ(app::ListModels(own, "MPU", longName, "").models, (std::vector<std::string>{"M1"}));
}

TEST(DeviceList, SearchNeverLooksAtParameters) {
  auto lines = FixtureLines();
  // Any case; category, maker and model are searched.
  EXPECT_EQ(app::ListManufacturers(lines, "MPU", "at89c5"), (std::vector<std::string>{"ATMEL"}));
  EXPECT_EQ(app::ListModels(lines, "MPU", "ATMEL", "c52").models, (std::vector<std::string>{"AT89C52"}));
  EXPECT_EQ(app::ListManufacturers(lines, "EEP", "eep xic"), (std::vector<std::string>{"XICOR"}));
  // "search=atmel" sits in PHILIPS' parameters only.
  auto makers = app::ListManufacturers(lines, "MPU", "atmel");
  EXPECT_EQ(std::find(makers.begin(), makers.end(), "PHILIPS"), makers.end());
  EXPECT_TRUE(app::DeviceLineMatchesSearch("MPU A B,K 1", "B,"));  // up to and including the ","
  EXPECT_FALSE(app::DeviceLineMatchesSearch("MPU A B,K 1", "K 1"));
  EXPECT_TRUE(app::DeviceLineMatchesSearch("MPU A B", "a b"));
}

TEST(DeviceList, OneManufacturerBeyondTheCapIsCountedNotHidden) {
  std::vector<std::string> lines;
  for (int i = 0; i < 503; ++i) lines.push_back("MPU BIG M" + std::to_string(i) + ",K " + std::to_string(i));
  auto listing = app::ListModels(lines, "MPU", "BIG", "");
  ASSERT_EQ(listing.models.size(), app::kMaxModels);
  ASSERT_EQ(listing.params.size(), app::kMaxModels);
  EXPECT_EQ(listing.models.back(), "M499");
  EXPECT_EQ(listing.params.back(), "K 499");
  EXPECT_EQ(listing.notListed, 3u);
  std::string notice = app::NotListedNotice(3);
  EXPECT_EQ(notice.front(), '-');  // can never be confirmed
  EXPECT_NE(notice.find('3'), std::string::npos);
}

TEST(DeviceList, FileStaysOpenAndRereadsFromTheStart) {
  testsupport::TempDir dir;
  std::string path = dir.write("devicedrux.lst", "MPU A B,K 1\n");
  app::DeviceListFile file;
  EXPECT_FALSE(file.Open(dir.path() + "/none.lst"));
  EXPECT_FALSE(file.IsOpen());
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Lines(), (std::vector<std::string>{"MPU A B,K 1"}));
  EXPECT_EQ(file.Lines(), (std::vector<std::string>{"MPU A B,K 1"}));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Lines().empty());
  EXPECT_FALSE(file.Open(dir.path()));  // a folder of that name
}

TEST(DeviceList, ReadOnceWhileTheFileIsUnchanged) {
  testsupport::TempDir dir;
  std::string path = dir.write("devicedrux.lst", "MPU A B,K 1\n");
  app::DeviceListFile file;
  ASSERT_TRUE(file.Open(path));
  file.Lines();
  file.Lines();
  EXPECT_EQ(file.Reads(), 1u);
  {
    std::ofstream rewrite(path, std::ios::binary | std::ios::trunc);  // the same file, edited
    rewrite << "MPU A B,K 1\nMPU A C,K 2\n";
  }
  EXPECT_EQ(file.Lines(), (std::vector<std::string>{"MPU A B,K 1", "MPU A C,K 2"}));
  EXPECT_EQ(file.Reads(), 2u);
}

TEST(DeviceList, ManufacturerScanIsLinear) {
  // The work counted, not the time: the name comparisons the scan makes to
  // find a line's maker among those listed stay about one a line, whether
  // every line has a maker of its own or the makers come round again (a
  // scan that compared each maker with every one listed before it would
  // make about the square of the lines: 1.8e9 here).
  constexpr int kLines = 60000;
  for (int distinct : {kLines, kLines / 4}) {
    SCOPED_TRACE(distinct);
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
      const std::string m = std::to_string(i % distinct);
      lines.push_back("MPU M" + m + " X" + std::to_string(i) + ",K 1");
    }
    app::ManufacturerScanWork work;
    const auto makers = app::ListManufacturers(lines, "MPU", "", &work);
    ASSERT_EQ(makers.size(), size_t(distinct));
    EXPECT_EQ(makers.front(), "M0");
    EXPECT_EQ(makers.back(), std::string("M").append(std::to_string(distinct - 1)));
    EXPECT_LE(work.comparisons, 2u * kLines);
  }
}

}  // namespace
