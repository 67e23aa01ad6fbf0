// The MDT row tables checked against themselves and against the chips the
// simulator holds for them: sizes agree with the names, every pin sits in
// the socket and in the contact mask, the mask lies on the chip's package,
// each row's chip is listed in the catalogue under the row's device-list
// line, and every profile has its rows and refuses one past the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "families/mcu_other/MdtProfiles.h"
#include "families/mcu_other/MdtRows.h"
#include "sim/ChipCatalog.h"
#include "sim/MdtChips.h"

namespace {
namespace mdt_rows {

using mcu_other::MdtKind;

// Pins count from 1, so pin 1 is bit 0 and pin 40 is bit 39. A pin of 0 would shift by a negative
// count, which is undefined, so callers pass real pin numbers only.
uint64_t Bit(int pin) { return uint64_t(1) << (pin - 1); }

// Words the name text gives: "(512x14)", "(1Kx14)", "4kx16", "1024x14".
int WordsInName(const char* name) {
  // The search runs from the end and is case-sensitive, so it is the last small x that splits
  // words from width; a capital X in a part name is passed over.
  const char* x = std::strrchr(name, 'x');
  if (!x) return 0;
  const char* p = x;
  int scale = 1;
  // For "(1Kx14)" p steps back from the x onto the K, so the digits end before it and 1 becomes 1
  // * 1024 = 1024. For "(512x14)" the scale stays 1.
  if (p > name && std::tolower(static_cast<unsigned char>(p[-1])) == 'k') {
    scale = 1024;
    --p;
  }
  const char* start = p;
  while (start > name && std::isdigit(static_cast<unsigned char>(start[-1]))) --start;
  // With no digit before the x the range is empty, and std::stoi would throw on it; 0 comes back
  // instead, and the caller's LastIndex comparison then fails against -1.
  return start == p ? 0 : std::stoi(std::string(start, p)) * scale;
}

// The key and row must end the listing: for MDT2000 row 1 the tail is ",MDT2000 1". The leading
// comma rules out a longer key that merely ends the same way, and matching at the end rules out
// row 11 passing for row 1.
bool Listed(const sim::ChipEntry& entry, const std::string& key, int row) {
  const std::string tail = "," + key + " " + std::to_string(row);
  return std::any_of(entry.listings.begin(), entry.listings.end(), [&](const std::string& l) {
    return l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
  });
}

// One direction only: a mask bit off the package fails, while a package pin absent from the mask
// goes unreported. Bits from 40 up are tested apart because the loop stops at pin 40.
void ExpectMaskOnPackage(uint64_t mask, const std::vector<int>& packagePins) {
  EXPECT_EQ(mask >> 40, 0u);
  for (int pin = 1; pin <= 40; ++pin)
    if (mask & Bit(pin)) EXPECT_NE(std::find(packagePins.begin(), packagePins.end(), pin), packagePins.end()) << pin;
}

TEST(MdtRows, ParallelTablesAgreeWithTheirNamesPinsAndChips) {
  const struct {
    MdtKind kind;
    const char* key;
    std::vector<const char*> parts;  // the chip of rows 1, 2 ...
  } tables[] = {{MdtKind::P20xx, "MDT2000", {"MDT2005", "MDT2010", "MDT2015", "MDT2020", "MDT2030"}},
                {MdtKind::P2051, "MDT2051", {"MDT2051"}}};
  for (const auto& t : tables) {
    const auto rows = mcu_other::MdtParallelRows(t.kind);
    SCOPED_TRACE(t.key);
    // Row 0 is "Exit" and has no chip, hence the one extra row. This has to be an ASSERT: the loop
    // below reads parts[i - 1] and would run past the list if the table had grown.
    ASSERT_EQ(rows.size(), t.parts.size() + 1);
    EXPECT_STREQ(rows[0].Name, "Exit");
    EXPECT_FALSE(rows[0].Usable());
    EXPECT_EQ(mcu_other::MdtProfile(t.kind).rowCount, int(rows.size()));
    for (size_t i = 1; i < rows.size(); ++i) {
      const mcu_other::MdtParallelRow& r = rows[i];
      SCOPED_TRACE(r.Name);
      // LastIndex counts bytes from 0, two to a word: 512 words give 2 * 512 - 1 = 1023.
      EXPECT_EQ(r.LastIndex, 2 * WordsInName(r.Name) - 1);
      // The size is a whole number of 64-byte blocks, that is 32 words each: 1023 % 64 is 63.
      EXPECT_EQ(r.LastIndex % 64, 63);
      EXPECT_EQ(r.ResetPin, r.VppPin);
      for (int pin : {r.VppPin, r.VccPin, r.GndPin, r.StrobePin, r.HalfPin, r.ReadPin, r.ClockPin})
        EXPECT_TRUE(r.ContactMask & Bit(pin)) << pin;
      const sim::MdtPart* part = sim::FindMdtPart(t.parts[i - 1]);
      ASSERT_NE(part, nullptr);
      const sim::MdtParallelPins& pins = *part->parallel;
      EXPECT_EQ(r.Words(), part->otp.words);
      EXPECT_EQ(r.Port(), pins.port);
      // Order matters here, as the two lists are compared position by position. The outer
      // parentheses keep the macro from taking the commas inside the braces as argument
      // separators.
      EXPECT_EQ((std::vector<int>{r.VppPin, r.VccPin, r.GndPin, r.StrobePin, r.HalfPin, r.ReadPin, r.ClockPin}),
                (std::vector<int>{pins.vpp, pins.vdd, pins.vss, pins.strobe, pins.half, pins.read, pins.clock}));
      for (int pin : pins.data) EXPECT_TRUE(r.ContactMask & Bit(pin)) << pin;
      ExpectMaskOnPackage(r.ContactMask, sim::MakeMdtChip(part->otp.name)->seat().pins);
      EXPECT_TRUE(Listed(*sim::ChipCatalog::find(part->otp.name), t.key, int(i)));
    }
  }
}

TEST(MdtRows, InSystemTablesAgreeWithTheirNamesPinsImagesAndChips) {
  const struct {
    MdtKind kind;
    const char* key;
    // Row i belongs to entry i - 1, so the order is that of the table. MDT10P53 is in both lists,
    // as row 7 of one and row 1 of the other.
    std::vector<const char*> parts;
  } tables[] = {{MdtKind::Ispx, "MDT10P7X",
                 {"MDT10P73", "MDT10P74", "MDT10P55", "MDT10P56", "MDT10P43", "MDT10P41A1", "MDT10P53"}},
                {MdtKind::Isp8pin, "MDT10P8PIN", {"MDT10P53"}}};
  for (const auto& t : tables) {
    const auto rows = mcu_other::MdtIspRows(t.kind);
    SCOPED_TRACE(t.key);
    ASSERT_EQ(rows.size(), t.parts.size() + 1);
    EXPECT_STREQ(rows[0].Name, "Exit");
    EXPECT_STREQ(rows[0].Image, "mdt10p73.bit");
    EXPECT_EQ(mcu_other::MdtProfile(t.kind).rowCount, int(rows.size()));
    for (size_t i = 1; i < rows.size(); ++i) {
      const mcu_other::MdtIspRow& r = rows[i];
      SCOPED_TRACE(r.Name);
      EXPECT_EQ(r.LastIndex, 2 * WordsInName(r.Name) - 1);
      EXPECT_EQ(r.LastIndex % 64, 63);
      const sim::MdtPart* part = sim::FindMdtPart(t.parts[i - 1]);
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(r.Words(), part->otp.words);
      EXPECT_STREQ(r.Image, part->image);
      EXPECT_EQ((std::vector<int>{r.VppPin, r.VccPin, r.GndPin}), (std::vector<int>{part->vpp, part->vdd, part->vss}));
      const sim::MdtIspImagePins* image = sim::FindMdtIspImage(r.Image);
      ASSERT_NE(image, nullptr);
      // Vpp is not tested against the mask below, so its socket range is checked here by itself.
      EXPECT_GE(r.VppPin, 1);
      EXPECT_LE(r.VppPin, 40);
      // The 10P73's mask leaves its Vpp pin out; every other pin the window uses is in it.
      for (int pin : {int(r.VccPin), int(r.GndPin), image->clock, image->data})
        EXPECT_TRUE(r.ContactMask & Bit(pin)) << pin;
      const std::vector<int> seat = sim::MakeMdtChip(part->otp.name)->seat().pins;
      ExpectMaskOnPackage(r.ContactMask, seat);
      // The drawing shows the chip where it sits (none for the 10P74).
      if (r.PlacePins != 0) {
        EXPECT_EQ(r.PlacePins, int(seat.size()));
        // This relies on the seat list starting with the socket pin that the drawing's row names.
        EXPECT_EQ(r.PlaceRow, seat.front());
      }
      EXPECT_TRUE(Listed(*sim::ChipCatalog::find(part->otp.name), t.key, int(i)));
    }
  }
}

TEST(MdtProfiles, EveryWindowHasItsControlsAndRefusesARowPastItsTable) {
  const struct {
    MdtKind kind;
    const char* windowClass;
    std::vector<const char*> controls;
    family::AutoForm form;
    bool singlePassRows;
  } cases[] = {
      {MdtKind::P20xx, "TMdt20xx", {"ReadToFile", "Blank", "Write", "Verify", "RdConfig", "WtConfig", "GroupBox1",
                                    "RadioGroup1", "RadioGroup2", "RadioGroup3", "Edit1", "VeriyVolt"},
       family::AutoForm::MassProduction, true},
      {MdtKind::P2051, "TMdt2051x", {"ReadToFile", "WtConfig", "GroupBox1", "CheckBox4", "CheckBox5", "Speed"},
       family::AutoForm::SinglePass, false},
      {MdtKind::Ispx, "TMdtIspx", {"Read1", "Blank", "Write", "Verify", "WrOption", "Button2", "RadioGroup1",
                                   "GroupBox1"},
       family::AutoForm::MassProduction, false},
      {MdtKind::Isp8pin, "TMdtIsp8pin1", {"Read1", "WrOption", "Button2", "RadioGroup1", "GroupBox1"},
       family::AutoForm::MassProduction, false},
  };
  for (const auto& c : cases) {
    const family::WindowProfile& p = mcu_other::MdtProfile(c.kind);
    SCOPED_TRACE(c.windowClass);
    EXPECT_STREQ(p.windowClass, c.windowClass);
    for (const char* name : c.controls)
      EXPECT_TRUE(std::any_of(p.controls.begin(), p.controls.end(), [&](const family::Control& k) {
        // The std::string makes this compare the text; two const char pointers would compare
        // addresses.
        return std::string(k.name) == name;
      })) << name;
    EXPECT_EQ(p.autoSteps.size(), 4u);
    EXPECT_EQ(p.autoOptions.form, c.form);
    // This asks only whether a rule is set at all; what it answers per row is checked after the
    // loop.
    EXPECT_EQ(bool(p.singlePassRow), c.singlePassRows);
    // The pair tests both sides of the limit: rowCount itself is refused, rowCount - 1 is the last
    // row accepted.
    EXPECT_THROW(p.capture(family::Selection{.variant = p.rowCount}), std::out_of_range);
    EXPECT_NO_THROW(p.capture(family::Selection{.variant = p.rowCount - 1}));
  }
  // One pass on the 18-pin rows of TMdt20xx, mass production on the 28-pin ones.
  const family::WindowProfile& p = mcu_other::MdtProfile(MdtKind::P20xx);
  for (int row = 1; row < p.rowCount; ++row) {
    const std::any r = p.capture(family::Selection{.variant = row});
    // The cast throws std::bad_any_cast unless capture stored exactly an MdtParallelRow. Ground on
    // pin 10 is what tells the 28-pin rows apart.
    EXPECT_EQ(p.singlePassRow(r), std::any_cast<const mcu_other::MdtParallelRow&>(r).GndPin != 10) << row;
  }
}

}  // namespace mdt_rows
}  // namespace
