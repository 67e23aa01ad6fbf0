// Self-check of the Atmel parallel windows' tables: rows that fit their
// names, address lines and the chips' sizes, package columns inside the
// socket, the row, package and device-list numbers a set-up captures, and
// mode pins that the simulated chips (written from their datasheets) decode
// as the operation each sequence is meant for.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "families/mcs51/At89c5xRows.h"
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/Profiles.h"
#include "sim/At89c5xChip.h"

namespace {
namespace tables {

using mcs51::Row;

struct Table {
  const char* window;
  std::span<const Row> rows;
  const mcs51::Recipe* recipe;
  size_t nameLimit;
  // Rows a simulated part (from its datasheet) stands for.
  std::vector<std::pair<int, const sim::At89c5xPart*>> parts;
};

std::vector<Table> Tables() {
  return {
      {"TAt89c5x", mcs51::At89c5xRows(), &mcs51::At89c5xRecipe(), 15,
       {{1, &sim::kAt89c51Part}, {3, &sim::kAt89c52Part}, {5, &sim::kAt89c55Part}, {8, &sim::kAt87f51Part},
        {9, &sim::kAt87f52Part}}},
      {"TAt89x8252x", mcs51::At89x8252Rows(), &mcs51::At89x8252Recipe(), 15,
       {{1, &sim::kAt89s8252Part}, {3, &sim::kAt89s53Part}}},
      {"TAt89s5x1", mcs51::At89s5xRows(), &mcs51::At89s5xRecipe(), 15,
       {{1, &sim::kAt89s51Part}, {2, &sim::kAt89s52Part}, {3, &sim::kAt89s53Part}}},
      {"TAt89s8253x", mcs51::At89s8253Rows(), &mcs51::At89s8253Recipe(), 31, {{1, &sim::kAt89s8253Part}}},
  };
}

TEST(Mcs51Tables, RowsFitTheirNamesAddressLinesAndChips) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.window);
    EXPECT_STREQ(t.rows[0].name, "Exit");
    EXPECT_EQ(t.rows[0].lastAddress, 0);
    const int bits = mcs51::AddressBits(t.recipe->address);
    for (size_t i = 1; i < t.rows.size(); ++i) {
      const Row& r = t.rows[i];
      const std::string name = r.name;
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), t.nameLimit);
      EXPECT_EQ(name.rfind(std::to_string(i) + ": ", 0), 0u) << "the name starts with its index";
      EXPECT_EQ((r.lastAddress + 1) % 0x800, 0);
      EXPECT_LT(r.lastAddress, 1 << bits) << "the address pins reach the last byte";
      EXPECT_EQ(r.memory == mcs51::Memory::Otp, name.find("(OTP)") != std::string::npos);
    }
    for (auto [row, part] : t.parts) {
      SCOPED_TRACE(part->name);
      EXPECT_EQ(t.rows[size_t(row)].lastAddress + 1, part->size);
      EXPECT_EQ(t.rows[size_t(row)].memory == mcs51::Memory::Otp, part->otp);
      // The part's address pins are the window's, as far as the row reaches.
      for (size_t bit = 0; (0x100 << bit) <= t.rows[size_t(row)].lastAddress; ++bit)
        EXPECT_EQ(t.recipe->address.high[bit], part->addressHigh[bit]) << "A" << 8 + bit;
    }
    if (!t.recipe->lockModes.empty()) {
      EXPECT_LT(size_t(t.recipe->defaultLockMode), t.recipe->lockModes.size());
      for (size_t i = 0; i < t.recipe->lockModes.size(); ++i)
        EXPECT_GE(t.recipe->lockModes[i].pulses.size(), i + 1) << "mode " << i << " adds one lock bit";
    }
  }
  // The 8253's EEPROM follows the code in the buffer.
  const auto areas = mcs51::Areas(mcs51::At89s8253Recipe(), mcs51::At89s8253Rows()[1]);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1].start, 0x3000);
  EXPECT_EQ(areas[1].last(), 0x37FF);
  EXPECT_EQ(areas[1].size, sim::kAt89s8253Part.eepromSize);
}

TEST(Mcs51Tables, PackageColumnsByDeviceName) {
  struct Case {
    const char* name;
    const mcs51::PackageColumn* column;
  };
  for (const Case& c : {Case{"ATMEL: AT89C52", &mcs51::kDip40Column}, Case{"ATMEL: AT89C52*P44", &mcs51::kAdapter44Column},
                        Case{"ATMEL: AT89C51*Q44", &mcs51::kAdapter44Column}, Case{"", &mcs51::kDip40Column},
                        Case{"ATMEL: AT89C51 P44", &mcs51::kDip40Column}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(&mcs51::PackageFor(c.name), c.column);
  }
  for (const mcs51::Recipe* r : {&mcs51::At89c5xRecipe(), &mcs51::At89s5xRecipe(), &mcs51::At89s8253Recipe()}) {
    for (const mcs51::PackageColumn* c : {r->dip, r->adapter}) {
      SCOPED_TRACE(c->name);
      for (int p : {c->gndPin, c->vccPin, c->vppPin}) {
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 48);
      }
      EXPECT_TRUE(mcs51::ContactMask(*c) >> (c->gndPin - 1) & 1) << "the ground pin is checked";
    }
  }
  EXPECT_EQ(mcs51::ContactMask(mcs51::kAdapter44Column) & (1ull << 9 | 1ull << 20 | 1ull << 31), 0u);
  // The AT89S5x checks pins 33 to 42 and 48 on the adapter (its supply and
  // P0.6 contacts too).
  EXPECT_EQ(mcs51::ContactMask(*mcs51::At89s5xRecipe().adapter) >> 32, 0x83FFu);
  // The WD window has no adapter.
  EXPECT_EQ(mcs51::At89c5xWdRecipe().adapter, nullptr);
}

TEST(Mcs51Tables, SetUpCapturesTheRowWithItsPackageAndRefusesWhatDoesNotFit) {
  const family::WindowProfile& p = mcs51::At89c5xProfile();
  ASSERT_EQ(p.rowCount, mcs51::kAt89c5xRowCount);
  family::Selection s;
  s.variant = 9;
  s.deviceName = "ATMEL: AT87F52*Q44";
  const auto captured = std::any_cast<mcs51::CapturedRow>(p.capture(s));
  EXPECT_STREQ(captured.row.name, "9: AT87F52(OTP)");
  EXPECT_EQ(captured.package.vccPin, 42);
  EXPECT_EQ(captured.package.vppPin, 33);
  EXPECT_EQ(captured.jobEnd, 0x1FFF);
  EXPECT_EQ(p.contactMask(p.capture(s)), mcs51::ContactMask(mcs51::kAdapter44Column));
  for (int outside : {-1, mcs51::kAt89c5xRowCount}) {
    s.variant = outside;
    EXPECT_THROW(p.capture(s), std::out_of_range) << outside;
  }
  // The 8252 window checks the DIP 40 contacts whatever the package.
  const family::WindowProfile& x = mcs51::At89x8252Profile();
  s.variant = 1;
  s.deviceName = "ATMEL: AT89LS8252*P44";
  EXPECT_EQ(x.contactGnd(x.capture(s)), 20);
  EXPECT_EQ(x.contactMask(x.capture(s)), mcs51::ContactMask(mcs51::kDip40Column));

  // The WD window's one row from "fla=" and "otp=": a line without fla=, or
  // one beyond what the address pins reach, is refused.
  const family::WindowProfile& wd = mcs51::At89c5xWdProfile();
  EXPECT_EQ(wd.rowCount, -1);
  struct Case {
    const char* params;
    int lastAddress;  // -1: refused
    bool otp;
  };
  for (const Case& c : {Case{"P89C5WD 0 fla=8192", 0x1FFF, false}, Case{"P89C5WD 3 fla=20480 otp=1", 0x4FFF, true},
                        Case{"P89C5WD 0 fla=32768", 0x7FFF, false}, Case{"P89C5WD 0", -1, false},
                        Case{"P89C5WD 0 fla=0", -1, false}, Case{"P89C5WD 0 fla=32769", -1, false},
                        Case{"P89C5WD 0 fla=-5", -1, false}}) {
    SCOPED_TRACE(c.params);
    family::Selection w;
    w.params = c.params;
    const auto refusal = family::CheckLine(wd.keys, w);
    if (c.lastAddress < 0) {
      ASSERT_TRUE(refusal) << "the set-up refuses the line";
      EXPECT_EQ(refusal->key, "fla=");
      continue;
    }
    EXPECT_FALSE(refusal);
    const auto row = std::any_cast<mcs51::CapturedRow>(wd.capture(w));
    EXPECT_EQ(row.row.lastAddress, c.lastAddress);
    EXPECT_EQ(row.jobEnd, c.lastAddress);
    EXPECT_EQ(row.row.memory == mcs51::Memory::Otp, c.otp);
  }
  // The 8253's Vcc from "vcc=", inside the part's range.
  const family::WindowProfile& s8253 = mcs51::At89s8253Profile();
  for (auto [params, vcc] : {std::pair{"AT89S8253 1", 5000}, {"AT89S8253 1 vcc=3300", 3300}, {"AT89S8253 1 vcc=9000", -1}}) {
    family::Selection v;
    v.variant = 1;
    v.params = params;
    const auto refusal = family::CheckLine(s8253.keys, v);
    if (vcc < 0) {
      ASSERT_TRUE(refusal) << params;
      EXPECT_EQ(refusal->key, "vcc=");
      continue;
    }
    EXPECT_FALSE(refusal) << params;
    const auto row = std::any_cast<mcs51::CapturedRow>(s8253.capture(v));
    EXPECT_EQ(row.vccMv, vcc) << params;
    EXPECT_EQ(row.jobEnd, 0x37FF);
  }
}

// The levels the High/Low steps of a sequence leave on the pins.
std::map<int, int> LevelsOf(const mcs51::Sequence& s, std::map<int, int> levels = {}) {
  for (const mcs51::Step& step : s) {
    if (step.kind == mcs51::StepKind::High) levels[step.a] = 1;
    if (step.kind == mcs51::StepKind::Low) levels[step.a] = 0;
  }
  return levels;
}

// The mode a powered chip decodes from those levels (RST, PSEN, PROG, EA
// in the base programming state first).
sim::At89Op Decode(const sim::At89c5xPart& part, const std::map<int, int>& levels) {
  sim::At89c5xChip chip(part);
  chip.setVccMillivolts(5000, 0);
  for (auto [pin, level] : {std::pair{mcs51::pin::kRst, 1}, {mcs51::pin::kPsen, 0}, {mcs51::pin::kProg, 1},
                            {mcs51::pin::kEa, 1}})
    chip.setInput(pin, level, 0);
  for (auto [pin, level] : levels)
    if (pin != mcs51::pin::kProg) chip.setInput(pin, level, 0);
  return chip.mode();
}

TEST(Mcs51Tables, ModePinsMeanTheirOperationToTheChip) {
  using Op = sim::At89Op;
  struct Case {
    const char* what;
    const sim::At89c5xPart* part;
    mcs51::Sequence levels;
    Op op;
  };
  std::vector<Case> cases;
  const auto add = [&](const char* window, const mcs51::Recipe& r, const sim::At89c5xPart& part, bool classicLocks) {
    cases.push_back({window, &part, r.readOp.enter, Op::Read});
    cases.push_back({window, &part, r.writeOp.enter, Op::Write});
    cases.push_back({window, &part, r.eraseOp.enter, Op::Erase});
    cases.push_back({window, &part, r.identity.enter, Op::Signature});
    const std::vector<mcs51::Sequence>& all = r.lockModes.back().pulses;
    const Op locks[] = {Op::Lock1, Op::Lock2, Op::Lock3};
    for (size_t i = 0; i < 3; ++i) {
      mcs51::Sequence s = r.lockOp.enter;
      s.insert(s.end(), all[i].begin(), all[i].end());
      cases.push_back({window, &part, s, classicLocks ? locks[i] : Op::LockByData});
    }
    if (r.lockRead) cases.push_back({window, &part, r.lockRead->enter, Op::ReadLock});
  };
  add("TAt89c5x", mcs51::At89c5xRecipe(), sim::kAt89c52Part, true);
  add("TAt89x8252x", mcs51::At89x8252Recipe(), sim::kAt89s8252Part, false);
  add("TAt89s5x1", mcs51::At89s5xRecipe(), sim::kAt89s52Part, true);
  add("TAt89c5xwd", mcs51::At89c5xWdRecipe(), sim::kAt89c55wdPart, true);
  const mcs51::Recipe& s53 = mcs51::At89s8253Recipe();
  const auto areas = mcs51::Areas(s53, mcs51::At89s8253Rows()[1]);
  for (const mcs51::Area& a : areas) {
    const bool code = std::string(a.region->name) == "code";
    cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, a.region->enterRead, code ? Op::Read : Op::ReadEeprom});
    cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, a.region->enterWrite, code ? Op::Write : Op::WriteEeprom});
  }
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.powerUp, Op::Read});
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.pulses.erase, Op::Erase});
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.lockBoxes->pulse, Op::LockByData});
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.config->write, Op::WriteFuse});
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.config->read, Op::ReadFuse});
  cases.push_back({"TAt89s8253x", &sim::kAt89s8253Part, s53.identity.enter, Op::Signature});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.part->name + " op " + std::to_string(int(c.op)));
    // Mode entries that set only some pins build on the power-up's levels.
    const mcs51::Recipe& base = std::string(c.what) == "TAt89s8253x" ? s53 : mcs51::At89c5xRecipe();
    EXPECT_EQ(Decode(*c.part, LevelsOf(c.levels, LevelsOf(base.powerUp))), c.op);
  }
}

}  // namespace tables
}  // namespace
