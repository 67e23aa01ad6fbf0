// The row tables of the fixed-table 14-bit PIC windows: sizes against
// gpasm's processor summary, pins inside the socket and the contact mask,
// masks covering the package, the adapter rule; every configuration table
// against the part's gputils header for every box combination and every
// oscillator item, and decoding as its inverse.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <span>
#include <string>

#include "families/pic/ConFile.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/FixedRows.h"
#include "families/pic/P16c8xRows.h"
#include "sim/PicIcspImage.h"
#include "support/Gputils.h"

namespace {
namespace fixed_rows {

using pic::ConfigLayout;
using pic::MidrangeRow;

struct Table {
  const char* window;
  std::span<const MidrangeRow> rows;
};

const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = {
      {"TP16f87x", pic::P16f87xRows()}, {"TP16f628x", pic::P16f628Rows()},
      {"TP16f7x1", pic::P16f7xRows()},  {"TP16c6x", pic::P16c6xRows()},
  };
  return tables;
}

// The part a row names, as gputils names it ("16f877"); "" for none.
std::string GputilsName(const MidrangeRow& row) {
  std::smatch m;
  const std::string name = row.name;
  if (name == "1: PICF627 (1k)") return "16f627";
  if (!std::regex_search(name, m, std::regex("PIC(16[CF][0-9]+A?)"))) return "";
  std::string part = m[1];
  for (char& c : part) c = char(std::tolower(static_cast<unsigned char>(c)));
  return part;
}

// The DIP a row's package occupies: its socket pins.
uint64_t PackagePins(const MidrangeRow& row) {
  switch (pic::PackageOf(row)) {
    case pic::Package::Dip18: return 0x1FFFF800;    // 12-29
    case pic::Package::Dip28: return 0x3FFFFFFC0;   // 7-34
    case pic::Package::Dip40: return 0xFFFFFFFFFF;  // 1-40
    default: return 0;
  }
}

const char* ImageOf(const MidrangeRow& row, bool otp) {
  switch (pic::PackageOf(row)) {
    case pic::Package::Dip18: return otp ? "pic16dip18c.bit" : "pic16dip18.bit";
    case pic::Package::Dip28: return otp ? "pic16dip28c.bit" : "pic16dip28.bit";
    case pic::Package::Dip40: return otp ? "pic16dip40c.bit" : "pic16dip40.bit";
    case pic::Package::Plcc44: return "pic16plcc44.bit";
    case pic::Package::Qfp44: return "pic16qfp44.bit";
    default: return "";
  }
}

TEST(FixedRows, SelfCheck) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.window);
    EXPECT_STREQ(t.rows[0].name, "Exit");
    EXPECT_FALSE(t.rows[0].hasChip());
    for (const MidrangeRow& r : t.rows.subspan(1)) {
      SCOPED_TRACE(r.name);
      if (!r.hasChip()) {  // "6: PIC16F875 ???": the name alone
        EXPECT_EQ(r.vppPin + r.vccPin + r.gndPin + r.dataLast, 0);
        EXPECT_EQ(r.contactMask, 0u);
        continue;
      }
      EXPECT_EQ(r.programLast % 2, 1);
      EXPECT_TRUE(r.dataLast == 0 || r.dataLast == 0x3F || r.dataLast == 0x7F || r.dataLast == 0xFF);
      // The mask is the package's pins; the supplies and the image's lines lie in it.
      EXPECT_EQ(r.contactMask, PackagePins(r));
      for (int pin : {int(r.vppPin), int(r.vccPin), int(r.gndPin)}) {
        ASSERT_GE(pin, 1);
        ASSERT_LE(pin, 40);
        EXPECT_NE(r.contactMask & (uint64_t(1) << (pin - 1)), 0u) << pin;
      }
      const bool otp = r.erase == pic::EraseCommands::None;
      bool found = false;
      for (const auto& pkg : sim::IcspPackageImages()) {
        if (std::string(pkg.image) != ImageOf(r, otp)) continue;
        found = true;
        EXPECT_NE(r.contactMask & (uint64_t(1) << (pkg.clock - 1)), 0u);
        EXPECT_NE(r.contactMask & (uint64_t(1) << (pkg.data - 1)), 0u);
      }
      EXPECT_TRUE(found) << ImageOf(r, otp);
      // On an adapter: its supply pins and lines, and nothing else.
      for (pic::Adapter a : {pic::Adapter::Plcc44, pic::Adapter::Qfp44}) {
        const MidrangeRow on = pic::OnAdapter(r, a);
        EXPECT_EQ(__builtin_popcountll(on.contactMask), 5);
        for (int pin : {int(on.vppPin), int(on.vccPin), int(on.gndPin)})
          EXPECT_NE(on.contactMask & (uint64_t(1) << (pin - 1)), 0u) << pin;
        for (const auto& pkg : sim::IcspPackageImages()) {
          if (std::string(pkg.image) != ImageOf(on, otp)) continue;
          EXPECT_NE(on.contactMask & (uint64_t(1) << (pkg.clock - 1)), 0u);
          EXPECT_NE(on.contactMask & (uint64_t(1) << (pkg.data - 1)), 0u);
        }
      }
    }
  }
  EXPECT_EQ(pic::AdapterOfDevice("MICROCHIP: PIC16C74A *P44"), pic::Adapter::Plcc44);
  EXPECT_EQ(pic::AdapterOfDevice("MICROCHIP: PIC16C74A *Q44"), pic::Adapter::Qfp44);
  EXPECT_EQ(pic::AdapterOfDevice("MICROCHIP: PIC16C74A"), pic::Adapter::None);
  EXPECT_EQ(pic::OnAdapter(pic::P16c6xRows()[0], pic::Adapter::Plcc44).adapter, pic::Adapter::None)
      << "the row without a chip stays without pins";
}

TEST(FixedRows, SizesAgreeWithGpasm) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  int checked = 0;
  for (const Table& t : Tables()) {
    for (const MidrangeRow& r : t.rows) {
      const std::string part = GputilsName(r);
      auto s = part.empty() || !r.hasChip() ? std::nullopt : testsupport::GpasmPartSummary(part);
      if (!s) continue;  // a part gputils does not know (PIC16F70/71)
      ++checked;
      EXPECT_EQ(2 * s->programWords - 1, r.programLast) << r.name;
      EXPECT_EQ(s->eepromFirst < 0 ? 0 : s->eepromLast - s->eepromFirst, r.dataLast) << r.name;
    }
  }
  EXPECT_GE(checked, 20);
}

// The equates of each box of a layout (ticked, not ticked) and of the
// oscillator items.
struct BoxEquates {
  const char* ticked;
  const char* unticked;
};

std::vector<BoxEquates> BoxesOf(ConfigLayout layout, const std::map<std::string, uint32_t>& s) {
  const char* cp = s.count("_CP_ALL") ? "_CP_ALL" : "_CP_ON";
  std::vector<BoxEquates> boxes = {{cp, "_CP_OFF"}, {"_WDT_ON", "_WDT_OFF"}, {"_PWRTE_ON", "_PWRTE_OFF"}};
  if (pic::ConfigTableOf(layout).bodenBox >= 0) boxes.push_back({"_BODEN_ON", "_BODEN_OFF"});
  if (layout == ConfigLayout::F87x || layout == ConfigLayout::F628) {
    boxes.push_back({"_LVP_ON", "_LVP_OFF"});
    boxes.push_back({"_CPD_ON", "_CPD_OFF"});
  }
  if (layout == ConfigLayout::F87x) {
    boxes.push_back({"_WRT_ENABLE_ON", "_WRT_ENABLE_OFF"});
    boxes.push_back({"_DEBUG_ON", "_DEBUG_OFF"});
  }
  return boxes;
}

std::vector<const char*> OscillatorsOf(ConfigLayout layout) {
  if (layout == ConfigLayout::F628)
    return {"_LP_OSC",           "_XT_OSC",          "_HS_OSC",         "_EXTCLK_OSC", "_INTRC_OSC_NOCLKOUT",
            "_INTRC_OSC_CLKOUT", "_ER_OSC_NOCLKOUT", "_ER_OSC_CLKOUT"};
  return {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"};
}

TEST(FixedRows, EveryConfigurationTableAgreesWithItsPartsHeaderForEveryBoxCombination) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  for (const Table& t : Tables()) {
    for (const MidrangeRow& r : t.rows) {
      const std::string part = GputilsName(r);
      if (part.empty() || !r.hasChip()) continue;
      const auto s = testsupport::GpasmHeaderSymbols(part);
      if (s.empty()) continue;  // a part gputils does not know
      SCOPED_TRACE(r.name);
      const auto boxes = BoxesOf(r.layout, s);
      const auto oscillators = OscillatorsOf(r.layout);
      const pic::ConfigTable& table = pic::ConfigTableOf(r.layout);
      ASSERT_EQ(table.boxes.size(), boxes.size());
      for (size_t o = 0; o < oscillators.size(); ++o) {
        for (int64_t ticked = 0; ticked < (int64_t(1) << boxes.size()); ++ticked) {
          uint32_t expect = 0x3FFF;
          for (size_t b = 0; b < boxes.size(); ++b) {
            const char* equate = (ticked >> b) & 1 ? boxes[b].ticked : boxes[b].unticked;
            ASSERT_TRUE(s.count(equate)) << equate;
            expect &= s.at(equate);
          }
          expect &= s.at(oscillators[o]);
          if (s.count("_MCLRE_ON")) expect &= s.at("_MCLRE_ON");
          const uint16_t word = table.Compose(ticked, int(o));
          ASSERT_EQ(word, expect) << "oscillator " << o << " boxes " << ticked;
          int64_t back = ~ticked;
          int oscillator = -1;
          table.Decompose(word, back, oscillator);
          ASSERT_EQ(back & ((int64_t(1) << boxes.size()) - 1), ticked);
          ASSERT_EQ(oscillator, int(o));
        }
      }
    }
  }
}

TEST(FixedRows, ConfigurationEdgesOfTheWindows) {
  // PIC16F87x: "禁止DEBUG" clears bit 11 alone; any protected field shows
  // the protection box ticked.
  const pic::ConfigTable& f87x = pic::ConfigTableOf(ConfigLayout::F87x);
  EXPECT_EQ(f87x.Compose(0, 1) ^ f87x.Compose(0b10000000, 1), 0x0800);
  int64_t boxes = 0;
  int osc = 0;
  f87x.Decompose(0x2FEF, boxes, osc);  // _CP_UPPER_256
  EXPECT_TRUE(boxes & 1);
  // PIC16F628: item 7 is bits 0-1 = 3 and bit 4; the protection box shows
  // ticked only when bits 10-13 are all 0.
  const pic::ConfigTable& f628 = pic::ConfigTableOf(ConfigLayout::F628);
  EXPECT_EQ(f628.Compose(0, 7) & 0x13, 0x13);
  boxes = 1;
  f628.Decompose(0x17FF, boxes, osc);  // _CP_75
  EXPECT_FALSE(boxes & 1);
  // PIC16C6x/7x (the non-A parts): no brown-out reset box, bit 6 0.
  EXPECT_EQ(pic::ConfigTableOf(ConfigLayout::C6x).bodenBox, -1);
  EXPECT_EQ(pic::ConfigTableOf(ConfigLayout::C6x).Compose(0b1111, 1) & 0x0040, 0);
  // The ".CON" byte of an oscillator item above 3 and its reading back.
  pic::ConfigBoxes b{false, true, false, 6};
  EXPECT_EQ(pic::ConFileBytes(b, "12ab").substr(0, 4), "0106");
  pic::ConfigBoxes back;
  EXPECT_TRUE(pic::ApplyConFile(std::string("0107\0\0\0\0", 8), back, 8));
  EXPECT_EQ(back.oscillator, 7);
  EXPECT_FALSE(pic::ApplyConFile(std::string("0108\0\0\0\0", 8), back, 8));
  EXPECT_EQ(back.oscillator, 7) << "no ninth item";
}

}  // namespace fixed_rows
}  // namespace
