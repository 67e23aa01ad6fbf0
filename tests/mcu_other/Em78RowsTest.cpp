// The EM78P row tables checked against themselves and against the chips'
// datasheet figures the simulator holds: sizes agree with the names, the
// supply pins sit inside the socket and inside the contact masks, and every
// profile names the controls and steps its window has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "families/mcu_other/Em78Engine.h"
#include "families/mcu_other/Em78Profiles.h"
#include "families/mcu_other/Em78Rows.h"
#include "sim/ChipCatalog.h"
#include "sim/Em78Chip.h"

namespace {
namespace em78_rows {

using mcu_other::Em78Kind;
using mcu_other::Em78Row;

constexpr Em78Kind kKinds[] = {Em78Kind::P156, Em78Kind::P447, Em78Kind::P451, Em78Kind::P153, Em78Kind::P458};

// Words the name text gives: "(1Kx13)" 1024, "(512x13)" 512.
int WordsInName(const char* name) {
  const char* open = std::strrchr(name, '(');
  if (!open) return 0;
  int n = 0;
  char unit = 0;
  if (std::sscanf(open, "(%d%c", &n, &unit) != 2) return 0;
  return unit == 'K' ? n * 1024 : n;
}

uint64_t Bit(int pin) { return uint64_t(1) << (pin - 1); }

TEST(Em78Rows, EveryTableIsConsistentWithItsNamesPinsAndMasks) {
  for (Em78Kind kind : kKinds) {
    const auto rows = mcu_other::Em78Rows(kind);
    SCOPED_TRACE(mcu_other::Em78Profile(kind).windowClass);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_STREQ(rows[0].Name, "Exit");
    EXPECT_FALSE(rows[0].Usable());
    EXPECT_EQ(mcu_other::Em78Profile(kind).rowCount, int(rows.size()));
    for (size_t i = 1; i < rows.size(); ++i) {
      const Em78Row& r = rows[i];
      SCOPED_TRACE(r.Name);
      EXPECT_EQ(r.LastIndex, 2 * WordsInName(r.Name) - 1);
      EXPECT_EQ(r.LastIndex % 64, 63);  // whole 32-word blocks
      if (!r.Usable()) continue;
      for (int pin : {int(r.VppPin), int(r.VccPin), int(r.GndPin)}) {
        EXPECT_GE(pin, 1);
        EXPECT_LE(pin, 40);
        if (r.ContactMask) {
          EXPECT_TRUE(r.ContactMask & Bit(pin)) << pin;
        }
      }
      EXPECT_EQ(r.ContactMask >> 40, 0u);
    }
  }
  // The 451AQ row gives no pins: it is listed and refused.
  EXPECT_FALSE(mcu_other::Em78Rows(Em78Kind::P451)[2].Usable());
}

// The rows against the simulator's parts, whose sizes and supply pins come
// from the datasheets: the EM78P458/459 hold 1K words. The catalogue lists
// each part under the device-list line of the row.
TEST(Em78Rows, RowsAgreeWithTheChipsTheyProgram) {
  const char* Keys[] = {"EMC78P156E", "EMC78P447", "EMC78P451", "EMC78P153", "EMC78P458"};
  struct Case {
    Em78Kind kind;
    int row;
    const char* part;
  } cases[] = {{Em78Kind::P156, 1, "EM78P156"}, {Em78Kind::P156, 6, "EM78P447"}, {Em78Kind::P447, 3, "EM78P447"},
               {Em78Kind::P451, 1, "EM78P451"}, {Em78Kind::P153, 1, "EM78P153"}, {Em78Kind::P458, 1, "EM78P458"},
               {Em78Kind::P458, 2, "EM78P459"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const Em78Row& r = mcu_other::Em78Rows(c.kind)[size_t(c.row)];
    const sim::Em78Part* part = sim::FindEm78Part(c.part);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(r.Words(), part->otp.words);
    EXPECT_EQ(r.VccPin, part->vdd);
    EXPECT_EQ(r.GndPin, part->vss);
    EXPECT_EQ(r.VppPin, part->vpp);
    // Every pin the contact check looks at is a pin of the chip's package.
    const std::vector<int> pins = sim::MakeEm78Chip(c.part)->seat().pins;
    for (int pin = 1; pin <= 40; ++pin)
      if (r.ContactMask & Bit(pin)) {
        EXPECT_NE(std::find(pins.begin(), pins.end(), pin), pins.end()) << pin;
      }
    const sim::ChipEntry* entry = sim::ChipCatalog::find(c.part);
    ASSERT_NE(entry, nullptr);
    const std::string tail = std::string(",") + Keys[int(c.kind)] + " " + std::to_string(c.row);
    EXPECT_TRUE(std::any_of(entry->listings.begin(), entry->listings.end(), [&](const std::string& l) {
      return l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    })) << tail;
  }
}

TEST(Em78Profiles, EachWindowHasItsControlsStepsAndForm) {
  struct Case {
    Em78Kind kind;
    const char* windowClass;
    bool model, cancel, verifyVolt, grid, contact;
    bool verifyTicked;
    family::AutoForm form;
  } cases[] = {
      {Em78Kind::P156, "TEm78p156", true, true, true, false, false, false, family::AutoForm::SinglePass},
      {Em78Kind::P447, "TEm78p447", true, true, true, false, false, false, family::AutoForm::SinglePass},
      {Em78Kind::P451, "TEm78p451x", true, false, true, false, true, true, family::AutoForm::MassProduction},
      {Em78Kind::P153, "TEm78p153x", false, false, false, true, true, true, family::AutoForm::MassProduction},
      {Em78Kind::P458, "TEm78p458x", false, false, false, true, true, true, family::AutoForm::WaitAfterPass},
  };
  for (const Case& c : cases) {
    const family::WindowProfile& p = mcu_other::Em78Profile(c.kind);
    SCOPED_TRACE(c.windowClass);
    EXPECT_STREQ(p.windowClass, c.windowClass);
    EXPECT_EQ(*p.modelName != 0, c.model);
    EXPECT_EQ(*p.cancelName != 0, c.cancel);
    EXPECT_EQ(p.autoOptions.form, c.form);
    auto has = [&](const char* name) {
      for (const family::Control& k : p.controls)
        if (std::string(k.name) == name) return true;
      return false;
    };
    for (const char* button : {"ReadToFile", "Blank", "Write", "Verify", "RdConfig", "WtConfig"}) EXPECT_TRUE(has(button));
    EXPECT_EQ(has("VeriyVolt"), c.verifyVolt);
    EXPECT_EQ(has("StringGrid1"), c.grid);
    ASSERT_EQ(p.autoSteps.size(), 4u);
    EXPECT_STREQ(p.autoSteps[2].boxName, "CheckBoxVer");
    EXPECT_EQ(p.autoSteps[2].ticked, c.verifyTicked);
    const std::any row = p.capture(family::Selection{.variant = 1});
    EXPECT_EQ(p.contactMask(row) != 0, c.contact);
    EXPECT_THROW(p.capture(family::Selection{.variant = p.rowCount}), std::out_of_range);
  }
  EXPECT_STREQ(mcu_other::Em78Profile(Em78Kind::P153).setupPicture, "em78p153.bmp");
  // "校对电压4.5V" verifies at 5 V.
  EXPECT_EQ(mcu_other::VerifyLevelMv(0), 5000);
  EXPECT_EQ(mcu_other::VerifyLevelMv(1), 3300);
  EXPECT_EQ(mcu_other::VerifyLevelMv(2), 2500);
}

}  // namespace em78_rows
}  // namespace
