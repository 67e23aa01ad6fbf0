// The PIC16C84 family rows, the configuration word per row layout, the ID
// rule and the ".CON" bytes; cross-checked with gputils where it knows the
// part.
#include <gtest/gtest.h>

#include <cctype>

#include "families/pic/ConFile.h"
#include "families/pic/P16c8xRows.h"
#include "sim/PicIcspImage.h"
#include "support/Gputils.h"

namespace {
namespace p16c8x_rows {

using pic::ConfigBoxes;
using pic::ConfigLayout;

TEST(P16c8xRows, SelfCheck) {
  const auto& rows = pic::P16c8xRows();
  EXPECT_STREQ(rows[0].name, "Exit");
  EXPECT_EQ(rows[0].programLast, 0);
  EXPECT_EQ(rows[0].vppPin + rows[0].vccPin + rows[0].gndPin, 0);
  const sim::IcspPackagePins* dip18 = nullptr;
  for (const auto& pkg : sim::IcspPackageImages())
    if (std::string(pkg.image) == "pic16dip18.bit") dip18 = &pkg;
  ASSERT_NE(dip18, nullptr);
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    SCOPED_TRACE(r.name);
    for (int pin : {r.vppPin, r.vccPin, r.gndPin, r.clockPin, r.dataPin}) {
      EXPECT_GE(pin, 12);
      EXPECT_LE(pin, 29);
      EXPECT_NE(pic::kP16c8xContactMask & (uint64_t(1) << (pin - 1)), 0u) << pin;
    }
    EXPECT_EQ(r.clockPin, dip18->clock);
    EXPECT_EQ(r.dataPin, dip18->data);
    EXPECT_EQ(r.programLast % 2, 1);
    EXPECT_TRUE(r.programLast == 0x3FF || r.programLast == 0x7FF || r.programLast == 0xFFF);
    EXPECT_EQ(r.dataLast, 0x3F);
    // The F parts use the F layout; the A parts the Bulk Erase commands.
    const std::string name = r.name;
    EXPECT_EQ(r.layout == ConfigLayout::F84, name.find("PIC16F") != std::string::npos);
    const bool aPart = name.find("84A") != std::string::npos || name.find("86A") != std::string::npos;
    EXPECT_EQ(r.erase == pic::EraseCommands::BulkErase, aPart);
  }
}

TEST(P16c8xRows, ConfigWordPerLayout) {
  struct Case {
    ConfigBoxes boxes;
    ConfigLayout layout;
    uint16_t word;
  };
  const Case cases[] = {
      {{false, true, false, 1}, ConfigLayout::C84, 0x0015},
      {{true, true, true, 3}, ConfigLayout::C84, 0x000F},
      {{false, false, false, 0}, ConfigLayout::C84, 0x0010},
      {{false, true, false, 1}, ConfigLayout::F84, 0x3FFD},
      {{true, true, true, 3}, ConfigLayout::F84, 0x0007},
      {{false, false, true, 2}, ConfigLayout::F84, 0x3FF2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pic::BuildConfigWord(c.boxes, c.layout), c.word);
    const ConfigBoxes back = pic::DecodeConfigWord(c.word, c.layout);
    EXPECT_EQ(back.codeProtect, c.boxes.codeProtect);
    EXPECT_EQ(back.watchdog, c.boxes.watchdog);
    EXPECT_EQ(back.powerUpTimer, c.boxes.powerUpTimer);
    EXPECT_EQ(back.oscillator, c.boxes.oscillator);
  }
  // Any protected field of an F part shows as protected.
  EXPECT_TRUE(pic::DecodeConfigWord(0x3EFF, ConfigLayout::F84).codeProtect);
}

TEST(P16c8xRows, ConfigWordAgreesWithGputilsHeaders) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Part {
    const char* inc;
    ConfigLayout layout;
    uint16_t compared;  // bits the assembler's symbols and the window's word share
  };
  for (const Part& p : {Part{"16c84", ConfigLayout::C84, 0x001F}, Part{"16f83", ConfigLayout::F84, 0x3FFF},
                        Part{"16f84", ConfigLayout::F84, 0x3FFF}, Part{"16f84a", ConfigLayout::F84, 0x3FFF}}) {
    const auto s = testsupport::GpasmHeaderSymbols(p.inc);
    ASSERT_FALSE(s.empty()) << p.inc;
    const char* osc[] = {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"};
    for (int o = 0; o < 4; ++o)
      for (int mask = 0; mask < 8; ++mask) {
        const ConfigBoxes b{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, o};
        const uint32_t expect = s.at(b.codeProtect ? "_CP_ON" : "_CP_OFF") & s.at(b.watchdog ? "_WDT_ON" : "_WDT_OFF") &
                                s.at(b.powerUpTimer ? "_PWRTE_ON" : "_PWRTE_OFF") & s.at(osc[o]);
        EXPECT_EQ(pic::BuildConfigWord(b, p.layout) & p.compared, expect & p.compared) << p.inc << " mask " << mask;
      }
  }
  // Row sizes against gpasm's processor summary.
  for (const auto& [inc, last] : {std::pair{"16f83", 0x3FF}, std::pair{"16f84", 0x7FF}, std::pair{"16f84a", 0x7FF}}) {
    auto sum = testsupport::GpasmPartSummary(inc);
    ASSERT_TRUE(sum.has_value()) << inc;
    EXPECT_EQ(2 * sum->programWords - 1, last) << inc;
    EXPECT_EQ(sum->eepromLast - sum->eepromFirst, 0x3F) << inc;
  }
}

TEST(P16c8xRows, IdRuleAndSideFileBytes) {
  EXPECT_EQ(pic::IdLocations(0xABCD), (std::array<uint16_t, 4>{0x0A, 0xAB, 0xBC, 0xCD}));
  EXPECT_EQ(pic::IdFromLocations({0x3FFA, 0x0AB, 0x0BC, 0x3FCD}), 0xABCD);
  uint16_t id = 7;
  EXPECT_TRUE(pic::ParseIdText("  12345", id));
  EXPECT_EQ(id, 0x1234);
  EXPECT_FALSE(pic::ParseIdText("xyz", id));
  EXPECT_EQ(id, 0x1234);

  const ConfigBoxes boxes{true, false, true, 2};
  EXPECT_EQ(pic::ConFileBytes(boxes, "ab"), std::string("1012ab\0\0", 8));
  struct Case {
    std::string bytes;
    ConfigBoxes expect;
  };
  // Only the box form's exact bytes change the boxes: a short file, a
  // foreign byte or a word-form file leaves them (code protection too).
  const Case cases[] = {
      {std::string("0103\0\0\0\0", 8), {false, true, false, 3}},
      {std::string("0005abcd", 8), {false, false, false, 0}},  // '5' is no oscillator of four: kept
      {"01", {false, true, true, 0}},                            // short: nothing
      {std::string("x103\0\0\0\0", 8), {false, true, true, 0}},  // a foreign byte: nothing
      {"\x3F\x8D", {false, true, true, 0}},                      // a word-form file: nothing
  };
  for (const Case& c : cases) {
    ConfigBoxes b{false, true, true, 0};
    pic::ApplyConFile(c.bytes, b);
    EXPECT_EQ(b.codeProtect, c.expect.codeProtect) << c.bytes;
    EXPECT_EQ(b.watchdog, c.expect.watchdog) << c.bytes;
    EXPECT_EQ(b.powerUpTimer, c.expect.powerUpTimer) << c.bytes;
    EXPECT_EQ(b.oscillator, c.expect.oscillator) << c.bytes;
  }
}

}  // namespace p16c8x_rows
}  // namespace
