// The list-driven windows' tables: caption tables, packages, and the row a
// device-list line makes (sizes, pins, Vcc level, the hex window's end, the
// refusals); the captions against gputils' processor headers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "families/pic/FixedRows.h"
#include "families/pic/ListProfiles.h"
#include "support/Gputils.h"

namespace {
namespace list_rows {

using pic::CaptionTable;

TEST(ListRows, EveryCaptionTableHoldsSixteenTextsForEachOfTenKeyValues) {
  for (auto tables : {pic::Pic16fEEConfigNames(), pic::Pic16f87xaConfigNames(), pic::P16f628aConfigNames(),
                      pic::P12f16f6xxConfigNames(), pic::Pic16fConfigNames(), pic::Pic16fConfig2Names(),
                      pic::P12fxConfigNames(), pic::P16f630ConfigNames()}) {
    ASSERT_EQ(tables.size(), 10u);
    for (const CaptionTable& t : tables)
      for (const char* c : t) EXPECT_NE(c, nullptr);
  }
  EXPECT_STREQ(pic::Pic16f87xaConfigNames()[0][11], "RESV");
  EXPECT_STREQ(pic::Pic16fEEConfigNames()[0][11], "DEBUG");
  EXPECT_STREQ(pic::Pic16f87xaConfigNames()[9][0], "");
  EXPECT_STREQ(pic::Pic16fConfig2Names()[1][6], "BORSEN");
}

TEST(ListRows, PackagesSitInsideTheSocketAndTheirMasksCoverTheChipsSupplyPins) {
  for (const pic::ListTable* t : {&pic::P16fEETable(), &pic::P16f87xaTable(), &pic::P16f628aTable(),
                                  &pic::P12f16f6xxTable(), &pic::P16fxTable(), &pic::P12fTable(),
                                  &pic::P16f630Table(), &pic::P16f882Table(), &pic::P16cxxxTable()}) {
    EXPECT_EQ(t->rows.size(), size_t(pic::kListRowCount));
    for (const pic::ListPackage& p : t->packages) {
      SCOPED_TRACE(p.code);
      if (p.noContact) {
        EXPECT_EQ(p.vppPin, 0) << "a hand-wired chip keeps the row's pins";
        continue;
      }
      for (int pin : {p.vppPin, p.vccPin, p.gndPin}) {
        EXPECT_GE(pin, 1);
        EXPECT_LE(pin, 40);
        EXPECT_TRUE(p.contactMask >> (pin - 1) & 1) << "pin " << pin;
      }
      EXPECT_EQ(p.contactMask >> 40, 0u) << "no contact asked of socket pins 41-48";
      EXPECT_NE(p.image, nullptr);
    }
  }
}

struct KeyCase {
  const pic::ListTable& table;
  int variant;
  const char* params;
  int32_t programLast, dataLast;
  int vpp, vcc, gnd;
  int vccMv;
  int32_t end;
  const char* refusal;
};

TEST(ListRows, TheLineKeysMakeTheRowAndARowWithoutAChipOrPinsRefuses) {
  const auto& ee = pic::P16fEETable();
  const auto& a = pic::P16f87xaTable();
  const auto& f628 = pic::P16f628aTable();
  const auto& f6xx = pic::P12f16f6xxTable();
  const auto& fx = pic::P16fxTable();
  const KeyCase cases[] = {
      {ee, 4, "fla=4096 ee=128 dly=3 cfg=12 pkg=28", 0x1FFF, 0x7F, 7, 26, 25, 5000, 0x4300, ""},
      {ee, 8, "fla=8192 ee=256 pkg=40 vcc=3300", 0x3FFF, 0xFF, 1, 32, 31, 3300, 0x4300, ""},
      {ee, 12, "fla=1024 pkg=18", 0x7FF, 0, 15, 25, 16, 5000, 0x4300, ""},  // rows 9-19 take the package's pins
      {ee, 8, "fla=8192 ee=256 pkg=8", 0x3FFF, 0xFF, 1, 32, 31, 5000, 0x4300, ""},  // wired by hand: the row's pins
      {ee, 12, "fla=1024 pkg=8", 0x7FF, 0, 0, 0, 0, 5000, 0x4300, pic::text::kNoPackage},  // ... and a row without any
      {ee, 0, "fla=8192 pkg=40", 0x3FFF, 0, 1, 32, 31, 5000, 0x4300, pic::text::kNoChip},
      {a, 8, "fla=8192 ee=128 pkg=40", 0x3FFF, 0x7F, 1, 32, 31, 5000, 0x4280, ""},
      {f628, 2, "fla=2048 ee=128 pkg=18 vcc=3300", 0xFFF, 0x7F, 15, 25, 16, 5000, 0x4300, ""},
      {f628, 2, "fla=2048 pkg=14", 0xFFF, 0, 30, 27, 14, 5000, 0x4300, ""},
      {f6xx, 2, "fla=2048 pkg=20 vcc=2400", 0xFFF, 0, 30, 27, 14, 5000, 0x4300, ""},
      {f6xx, 2, "fla=1024 pkg=8 vcc=3300", 0x7FF, 0, 20, 17, 24, 3300, 0x4300, ""},
      {fx, 4, "fla=4096 pkg=28", 0x1FFF, 0, 7, 26, 25, 5000, 0x1FFF, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + " " + c.params);
    family::Selection s{.variant = c.variant, .params = c.params};
    const pic::MidrangeRow r = pic::CaptureListRow(c.table, s);
    EXPECT_EQ(r.programLast, c.programLast);
    EXPECT_EQ(r.dataLast, c.dataLast);
    EXPECT_EQ(r.vppPin, c.vpp);
    EXPECT_EQ(r.vccPin, c.vcc);
    EXPECT_EQ(r.gndPin, c.gnd);
    EXPECT_EQ(r.list.vccMv, c.vccMv);
    EXPECT_EQ(r.list.bufferEnd, c.end);
    EXPECT_STREQ(r.list.refusal, c.refusal);
  }
  family::Selection s{.variant = 4, .params = "fla=4096 cfg=12 pkg=14"};
  EXPECT_EQ(pic::CaptureListRow(f6xx, s).contactMask, pic::kDip14Mask);
  EXPECT_EQ(pic::CaptureListRow(ee, s).list.cfg, 0) << "a table outside 0-9 is table 0";
  s.variant = pic::kListRowCount;
  EXPECT_THROW(pic::CaptureListRow(ee, s), std::out_of_range);
}

// The keys the windows declare: a line without a program size or a
// package, with sizes outside the buffer's areas, or with a package the
// window has no image for (pkg=8 is TP16fEEx's hand-wired chip only) is
// refused at set-up, naming the key; "Bad Package! " stays the window's text.
TEST(ListRows, ALineWithoutSizeOrPackageOrWithAnUnknownPackageIsRefused) {
  struct Case {
    const family::WindowProfile& profile;
    const char* params;
    const char* key;  // "": kept
  };
  const Case cases[] = {
      {pic::P16fEEProfile(), "fla=8192 ee=256 pkg=8", ""},
      {pic::P16fEEProfile(), "ee=256 pkg=40", "fla="},
      {pic::P16fEEProfile(), "fla=8192 ee=256", "pkg="},
      {pic::P16fEEProfile(), "fla=16384 pkg=40", "fla="},
      {pic::P16fEEProfile(), "fla=8192 ee=512 pkg=40", "ee="},
      {pic::P16fEEProfile(), "fla=8192 pkg=36", "pkg="},
      {pic::P16f87xaProfile(), "fla=8192 pkg=8", "pkg="},
      {pic::P16f628aProfile(), "fla=2048 pkg=8", "pkg="},
      {pic::P12f16f6xxProfile(), "fla=2048 pkg=8", ""},
      {pic::P16fxProfile(), "fla=4096 pkg=14", "pkg="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile.windowClass) + " " + c.params);
    family::Selection s{.variant = 8, .params = c.params};
    const auto refusal = family::CheckLine(c.profile.keys, s);
    if (*c.key == 0) {
      EXPECT_FALSE(refusal) << refusal->text;
      continue;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->key, c.key);
    EXPECT_EQ(refusal->ownText, std::string(c.key) == "pkg=" ? pic::text::kBadPackage : "");
  }
}

// The captions name the bits gputils' header of a part of each table
// clears for them.
TEST(ListRows, ConfigurationCaptionsNameTheBitsGputilsHeadersClear) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Case {
    std::span<const CaptionTable> tables;
    int table;
    const char* part;
    std::vector<std::pair<const char*, const char*>> equates;  // equate, caption (prefix) of every bit it clears
  };
  const Case cases[] = {
      {pic::Pic16fEEConfigNames(), 0, "16f877",
       {{"_WDT_OFF", "WDTEN"}, {"_PWRTE_ON", "PWRTE"}, {"_CP_ALL", "CP"}, {"_BODEN_OFF", "BODEN"},
        {"_LVP_OFF", "LVP"}, {"_CPD_ON", "CPD"}, {"_WRT_ENABLE_OFF", "WRT"}, {"_DEBUG_ON", "DEBUG"}}},
      {pic::Pic16f87xaConfigNames(), 1, "16f877a",
       {{"_WDT_OFF", "WDTEN"}, {"_PWRTE_ON", "PWRTE"}, {"_CP_ALL", "CP"}, {"_BOREN_OFF", "BODEN"},
        {"_LVP_OFF", "LVP"}, {"_CPD_ON", "CPD"}, {"_WRT_HALF", "WRT"}, {"_DEBUG_ON", "DEBUG"}}},
      {pic::P16f628aConfigNames(), 0, "16f628a",
       {{"_WDT_OFF", "WDTEN"}, {"_PWRTE_ON", "PWRTE"}, {"_MCLRE_OFF", "MCLRE"}, {"_BOREN_OFF", "BODEN"},
        {"_LVP_OFF", "LVP"}, {"_CPD_ON", "CPD"}, {"_CP_ON", "CP"}}},
      {pic::P12f16f6xxConfigNames(), 2, "12f683",
       {{"_WDT_OFF", "WDTEN"}, {"_PWRTE_ON", "PWRTE"}, {"_MCLRE_OFF", "MCLRE"}, {"_CP_ON", "CP"},
        {"_CPD_ON", "CPD"}, {"_BOREN_OFF", "BODEN"}, {"_IESO_OFF", "IESO"}, {"_FCMEN_OFF", "FCMEN"}}},
      {pic::Pic16fConfigNames(), 7, "16f737",
       {{"_WDT_OFF", "WDTEN"}, {"_PWRTE_ON", "PWRTE"}, {"_MCLRE_OFF", "MCLRE"}, {"_BOREN_OFF", "BOREN"},
        {"_BORV_45", "BORV"}, {"_CCP2_RB3", "CCPMX"}, {"_CP_ALL", "CP"}}},
      {pic::Pic16fConfig2Names(), 1, "16f737", {{"_FCMEN_OFF", "FCMEN"}, {"_IESO_OFF", "IESO"}, {"_BORSEN_OFF", "BORSEN"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const auto symbols = testsupport::GpasmHeaderSymbols(c.part);
    for (const auto& [equate, caption] : c.equates) {
      ASSERT_TRUE(symbols.count(equate)) << equate;
      const uint32_t cleared = ~symbols.at(equate) & 0x3FFF;
      EXPECT_NE(cleared, 0u) << equate;
      for (int bit = 0; bit < 14; ++bit)
        if (cleared >> bit & 1)
          EXPECT_EQ(std::string(c.tables[size_t(c.table)][size_t(bit)]).rfind(caption, 0), 0u)
              << equate << " bit " << bit << ": " << c.tables[size_t(c.table)][size_t(bit)];
    }
  }
}

}  // namespace list_rows
}  // namespace
