// The device-list line check of families/common/KeySchema.h.
#include <gtest/gtest.h>

#include <string>

#include "families/common/KeySchema.h"

namespace {
namespace key_schema {

using family::CheckLine;
using family::KeySchema;
using family::Selection;

Selection Line(const std::string& params, const std::string& name = "SST: PART", int variant = 1) {
  Selection s;
  s.variant = variant;
  s.deviceName = name;
  s.params = params;
  return s;
}

const KeySchema& Schema() {
  static const KeySchema schema = {
      .keys = {{.key = "fla=", .required = true, .min = 64, .max = 0x8000, .multiple = 64},
               {.key = "ee=", .min = 0, .max = 1024},
               {.key = "pkg=", .required = true, .values = {18, 28, 40}, .text = "Bad Package! "}},
      .images = {{.start = 0x10000, .parts = {{"fla=", 4}, {"ee=", 1}}, .extra = 2}},
  };
  return schema;
}

TEST(KeySchema, ALineIsRefusedOnTheFirstKeyItBreaksWithKeyAndValueNamed) {
  struct Case {
    const char* params;
    const char* key;      // the key refused ("": kept)
    const char* inText;   // the text names the value so
  };
  const Case cases[] = {
      {"PIC30F 1 fla=4096 ee=1024 pkg=28", "", ""},
      {"PIC30F 1 ee=1024 pkg=28", "fla=", "缺少 fla="},
      {"PIC30F 1 fla=0 pkg=28", "fla=", "fla=0 "},
      {"PIC30F 1 fla=100 pkg=28", "fla=", "fla=100 不是 64"},
      // 4020h is a multiple of 32, not of 64.
      {"PIC30F 1 fla=16416 pkg=28", "fla=", "fla=16416 不是 64"},
      {"PIC30F 1 fla=32832 pkg=28", "fla=", "fla=32832 超出"},
      {"PIC30F 1 fla=4096 ee=1025 pkg=28", "ee=", "ee=1025 "},
      {"PIC30F 1 fla=4096 ee=-1 pkg=28", "ee=", "ee=-1 "},
      {"PIC30F 1 fla=4096", "pkg=", "缺少 pkg="},
      {"PIC30F 1 fla=4096 pkg=36", "pkg=", "pkg=36 "},
      {"PIC30F 1 fla=4096 pkg=0", "pkg=", "pkg=0 "},
      // Absent optional keys are the window's default.
      {"PIC30F 1 fla=4096 pkg=40", "", ""},
  };
  for (const Case& c : cases) {
    const auto refusal = CheckLine(Schema(), Line(c.params));
    if (*c.key == 0) {
      EXPECT_FALSE(refusal) << c.params << ": " << (refusal ? refusal->text : "");
      continue;
    }
    ASSERT_TRUE(refusal) << c.params;
    EXPECT_EQ(refusal->key, c.key) << c.params;
    EXPECT_NE(refusal->text.find(c.inText), std::string::npos) << c.params << ": " << refusal->text;
    EXPECT_EQ(refusal->ownText, std::string(c.key) == "pkg=" ? "Bad Package! " : "") << c.params;
  }
}

TEST(KeySchema, AnImageMustEndInsideTheBuffer) {
  // From 10000h: 4 bytes per fla= unit, then ee= bytes, then 2. The buffer's
  // last index is 1000001h, so 1000002h bytes end exactly at it.
  const KeySchema wide = {.keys = {{.key = "fla="}, {.key = "ee="}},
                          .images = {{.start = 0x10000, .parts = {{"fla=", 4}, {"ee=", 1}}, .extra = 2}}};
  const int64_t room = 0x1000002 - 0x10000 - 2;  // bytes left for the two images
  const int fla = int(room / 4);
  const int ee = int(room - int64_t(fla) * 4);
  EXPECT_FALSE(CheckLine(wide, Line("K 1 fla=" + std::to_string(fla) + " ee=" + std::to_string(ee))));
  const auto past = CheckLine(wide, Line("K 1 fla=" + std::to_string(fla) + " ee=" + std::to_string(ee + 1)));
  ASSERT_TRUE(past);
  EXPECT_EQ(past->key, "fla=");  // the larger part
  EXPECT_NE(past->text.find("ee=" + std::to_string(ee + 1)), std::string::npos) << past->text;
}

// A key whose 0 the window reads as "not given" (its own level): 0 is
// kept like a line without the key, a required key at 0 is missing, and
// every other value still lies in the range.
TEST(KeySchema, AZeroThatMeansTheWindowsOwnValueIsKeptLikeAnAbsentKey) {
  const KeySchema optional = {.keys = {{.key = "vcc=", .min = 2700, .max = 5500, .zeroIsAbsent = true}}};
  const KeySchema required = {
      .keys = {{.key = "vcc=", .required = true, .min = 2700, .max = 5500, .zeroIsAbsent = true}}};
  EXPECT_FALSE(CheckLine(optional, Line("K 1 vcc=0")));
  EXPECT_FALSE(CheckLine(optional, Line("K 1")));
  EXPECT_FALSE(CheckLine(optional, Line("K 1 vcc=3300")));
  for (const char* bad : {"K 1 vcc=1", "K 1 vcc=-1", "K 1 vcc=2699", "K 1 vcc=5501"})
    EXPECT_TRUE(CheckLine(optional, Line(bad))) << bad;
  const auto missing = CheckLine(required, Line("K 1 vcc=0"));
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->text.find("缺少 vcc="), std::string::npos) << missing->text;
  // Without the flag 0 is a value like any other.
  EXPECT_TRUE(CheckLine({.keys = {{.key = "vcc=", .min = 2700, .max = 5500}}}, Line("K 1 vcc=0")));
}

TEST(KeySchema, TheVccGivenOrDefaultedMustLieInThePartsRating) {
  const KeySchema schema = {
      .vcc = {.key = "vcc=",
              .fallbackMv = 5000,
              .fromMv = 2500,
              .rating = family::RatedByName({{"28VF", family::kRated3V}, {"28SF", family::kRated5V}},
                                            family::kRated3VOr5V)}};
  struct Case {
    const char* name;
    const char* params;
    bool kept;
    const char* inText;
  };
  const Case cases[] = {
      {"SST: SST28VF040A", "K 6", false, "vcc=5000 (缺省)"},
      {"SST: SST28VF040A", "K 6 vcc=2400", false, "vcc=5000 (缺省)"},  // below 2500: the default
      {"SST: SST28VF040A", "K 6 vcc=3300", true, ""},
      {"SST: SST28VF040A", "K 6 vcc=3700", false, "vcc=3700 超出"},
      {"SST: SST28SF040A", "K 6", true, ""},
      {"SST: SST28SF040A", "K 6 vcc=3300", false, "vcc=3300 超出"},
      // A row for both kinds: the line must say.
      {"SST: 28F040A", "K 6", false, "缺少 vcc="},
      {"SST: 28F040A", "K 6 vcc=3300", true, ""},
      {"SST: 28F040A", "K 6 vcc=5000", true, ""},
      {"SST: 28F040A", "K 6 vcc=4000", false, "vcc=4000 超出"},
  };
  for (const Case& c : cases) {
    const auto refusal = CheckLine(schema, Line(c.params, c.name));
    EXPECT_EQ(!refusal, c.kept) << c.name << " " << c.params;
    if (!refusal) continue;
    EXPECT_EQ(refusal->key, "vcc=");
    EXPECT_NE(refusal->text.find(c.inText), std::string::npos) << c.name << " " << c.params << ": " << refusal->text;
  }
}

TEST(KeySchema, AWindowThatReadsNoVccIsCheckedAtItsFixedLevel) {
  const KeySchema fixed = {.vcc = {.fallbackMv = 5000, .rating = [](const Selection&) { return family::kRated3V; }}};
  const auto refusal = CheckLine(fixed, Line("K 1 vcc=3300"));
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->text.find("5000"), std::string::npos) << refusal->text;
}

}  // namespace key_schema
}  // namespace
