// Self-check of the SyncMOS windows' tables: rows that fit their names,
// address lines and the simulated parts (their sizes, gaps and ISP area),
// radio items that match the choices the recipes play, and the SM89D0x
// option word.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/PinSequence.h"
#include "families/mcs51/SyncMosProfiles.h"
#include "families/mcs51/SyncMosRows.h"
#include "proto/Commands.h"
#include "sim/SyncMosChip.h"

namespace {

using mcs51::Row;

struct Table {
  const char* window;
  std::span<const Row> rows;
  const mcs51::Recipe* recipe;
  size_t nameLimit;
  std::vector<std::pair<int, const sim::SyncMosPart*>> parts;  // rows a simulated part stands for
};

std::vector<Table> Tables() {
  return {
      {"TSm2952", mcs51::Sm2952Rows(), &mcs51::Sm2952Recipe(), 15, {{1, &sim::kSm2951Part}, {4, &sim::kSm2954Part}}},
      {"TMsu2958x", mcs51::Msu2958Rows(), &mcs51::Msu2958Recipe(), 15,
       {{1, &sim::kMsu2951Part}, {8, &sim::kMsu2958Part}}},
      {"TMsu2964x", mcs51::Msu2964Rows(), &mcs51::Msu2964Recipe(), 16, {{1, &sim::kMsu2964Part}}},
      {"TSm8951x", mcs51::Sm8951Rows(), &mcs51::Sm8951Recipe(), 16,
       {{1, &sim::kSm8951aPart}, {3, &sim::kSm8954cPart}, {4, &sim::kSm8958cPart}, {5, &sim::kSm89516Part}}},
      {"TSm89516x", mcs51::Sm89516Rows(), &mcs51::Sm89516Recipe(), 16,
       {{4, &sim::kSm8954aPart}, {6, &sim::kSm89516aPart}}},
      {"TSm59064x", mcs51::Sm59Rows(), &mcs51::Sm59064Recipe(), 15, {{6, &sim::kSm59064Part}}},
      {"TSm59128x", mcs51::Sm59Rows(), &mcs51::Sm59128Recipe(), 15, {{7, &sim::kSm59128Part}}},
      {"TSm59d04x", mcs51::Sm89dRows(), nullptr, 16, {{2, &sim::kSm89d02Part}, {3, &sim::kSm89d04Part}}},
  };
}

TEST(SyncMosTables, RowsFitTheirNamesAddressLinesAndParts) {
  const mcs51::Recipe sm89d = mcs51::Sm89dRecipe({});
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.window);
    const mcs51::Recipe& recipe = t.recipe ? *t.recipe : sm89d;
    EXPECT_EQ(t.rows[0].lastAddress, 0);
    for (size_t i = 1; i < t.rows.size(); ++i) {
      const Row& r = t.rows[i];
      const std::string name = r.name;
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), t.nameLimit);
      EXPECT_EQ(name.rfind(std::to_string(i) + ":", 0), 0u) << "the name starts with its index";
      EXPECT_EQ((r.lastAddress + 1) % 0x1000, 0);
      const mcs51::AddressOut& address = r.address ? *r.address : recipe.address;
      EXPECT_LT(r.lastAddress, 1 << mcs51::AddressBits(address)) << "the address pins reach the last byte";
      // The areas lie inside the row, in order, and end at its last byte.
      const auto areas = mcs51::Areas(recipe, r);
      for (size_t k = 1; k < areas.size(); ++k) EXPECT_GT(areas[k].start, areas[k - 1].last());
      EXPECT_EQ(areas.back().last(), r.lastAddress);
    }
    for (auto [row, part] : t.parts) {
      SCOPED_TRACE(part->name);
      const Row& r = t.rows[size_t(row)];
      EXPECT_EQ(r.lastAddress + 1, part->size);
      const auto areas = mcs51::Areas(recipe, r);
      if (part->gapEnd > part->gapStart) {
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_EQ(areas[0].last() + 1, part->gapStart);
        EXPECT_EQ(areas[1].start, part->gapEnd);
      } else {
        EXPECT_EQ(areas.size(), 1u);
      }
    }
  }
  // Only the SM59128 row reaches A16, and only the SM59128 window takes it.
  EXPECT_EQ(mcs51::AddressBits(*mcs51::Sm59Rows()[mcs51::kSm59128Row].address), 17);
}

TEST(SyncMosTables, RadioItemsMatchTheChoicesTheRecipesPlay) {
  struct Radio {
    const family::WindowProfile* profile;
    const mcs51::Recipe* recipe;
  };
  for (const Radio& r : {Radio{&mcs51::Msu2958Profile(), &mcs51::Msu2958Recipe()},
                         Radio{&mcs51::Msu2964Profile(), &mcs51::Msu2964Recipe()},
                         Radio{&mcs51::Sm8951Profile(), &mcs51::Sm8951Recipe()},
                         Radio{&mcs51::Sm89516Profile(), &mcs51::Sm89516Recipe()},
                         Radio{&mcs51::Sm59064Profile(), &mcs51::Sm59064Recipe()},
                         Radio{&mcs51::Sm59128Profile(), &mcs51::Sm59128Recipe()}}) {
    SCOPED_TRACE(r.profile->windowClass);
    const family::Control* radio = nullptr;
    for (const family::Control& c : r.profile->controls)
      if (std::string(c.name) == "RadioGroup1") radio = &c;
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(r.recipe->choices.size(), 1u);
    EXPECT_STREQ(r.recipe->choices[0].option, radio->option);
    EXPECT_EQ(r.recipe->choices[0].items.size(), radio->items.size());
    EXPECT_EQ(r.recipe->choices[0].initial, radio->initial);
  }
  // The erase times: 0.5, 1 and 2 s (MSU29xx); 1, 2 and 3 s (MSU2964).
  for (auto [recipe, seconds] : {std::pair{&mcs51::Msu2958Recipe(), std::vector<int>{5, 10, 20}},
                                 std::pair{&mcs51::Msu2964Recipe(), std::vector<int>{10, 20, 30}}})
    for (size_t i = 0; i < seconds.size(); ++i) {
      // In pieces of at most half a second, each sent on its own.
      int tenths = 0;
      for (const mcs51::Step& step : recipe->choices[0].items[i])
        if (step.kind == mcs51::StepKind::Wait) {
          EXPECT_EQ(step.a, OpWait100ms);
          EXPECT_LE(step.b, 5);
          tenths += step.b;
        }
      EXPECT_EQ(tenths, seconds[i]);
    }
}

TEST(SyncMosTables, TheSm89dOptionWordFollowsTheBoxesAndTheIspRadio) {
  struct Case {
    int boxes;  // bit 0 ext_isp_unlock, 1 Lock, 2 clk6t, 3 wdten, 4 clock_out_disable
    int isp;
    uint32_t word;  // option 1 high, option 0 low
  };
  for (const Case& c : {Case{0b00011, 0, 0xF05F}, Case{0, 3, 0xF3FF}, Case{0b11100, 8, 0x18FF},
                        Case{0b00100, 9, 0xD9FF}}) {
    family::Options o;
    o.Set(mcs51::kSm89dOptionsOption, c.boxes);
    o.Set(mcs51::kIspOption, c.isp);
    EXPECT_EQ(mcs51::Sm89dOptionWord().Compose(o), c.word) << c.boxes << "/" << c.isp;
  }
}

}  // namespace
