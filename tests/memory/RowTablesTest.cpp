// Self-check of the memory windows' variant rows: sizes and address masks
// agree, every pin sits inside the package that the row's Vcc pin implies,
// and contact masks stay inside that package and include its supply pins.
// Against the chip catalogue's datasheet models: each listed row's program
// pulse and pulse count fit its part, each 5 V flash row names exactly the
// pins its part is rated for 12 V, and its erase and program maxima cover
// the part's.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "families/memory/P27Rows.h"
#include "RatingScan.h"
#include "families/memory/P29fRows.h"
#include "sim/ByteWideEprom.h"
#include "sim/ChipCatalog.h"
#include "sim/JedecFlash.h"
#include "sim/SocketBoard.h"
#include "RowChecks.h"

namespace {

using rowcheck::Mask;

// Every memory model answers the pin rules' three questions: it says when
// it drives its pins (or why it drives none), that it never runs a
// program, and rates its supply at least at the level the part runs at.
TEST(RowTables, EveryMemoryModelAnswersForItsPinsAndNeverRuns) {
  const std::set<sim::ChipFamily> memories = {
      sim::ChipFamily::Eprom,        sim::ChipFamily::JedecFlash,  sim::ChipFamily::PageFlash,
      sim::ChipFamily::PageEeprom,   sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub,
      sim::ChipFamily::SerialMemory, sim::ChipFamily::Sram};
  int seen = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (!memories.count(e->family)) continue;
    ++seen;
    const auto model = e->make(false);
    ASSERT_NE(model, nullptr) << e->part;
    EXPECT_TRUE(model->answersPins()) << e->part;
    EXPECT_NE(model->neverRunsWhy(), nullptr) << e->part;
    EXPECT_GE(model->ratedSupply().absMaxMv, e->vccMillivolts) << e->part;
  }
  EXPECT_GT(seen, 0);
}

TEST(RowTables, P27RowsAreConsistent) {
  const auto& rows = memory::P27RowTable();
  EXPECT_STREQ(rows[0].Name, "???");
  EXPECT_EQ(Mask(rows[0].ContactMaskLow, rows[0].ContactMaskHigh), 0u);
  std::set<std::string> names;
  for (size_t i = 1; i < rows.size(); ++i) {
    const memory::P27Row& r = rows[i];
    EXPECT_TRUE(names.insert(r.Name).second) << r.Name;
    rowcheck::CheckInPackage(r.Name, r.LastAddress, r.AddressOrMask, r.VccPin, {r.VppPin, r.ProgramPin},
                             Mask(r.ContactMaskLow, r.ContactMaskHigh));
    const std::string n = r.Name;
    if (n.find("21v") != std::string::npos) {
      EXPECT_EQ(r.VppLevel, 21000) << n;
    } else if (n.find("25v") != std::string::npos) {
      EXPECT_EQ(r.VppLevel, 25000) << n;
    } else {
      EXPECT_TRUE(r.VppLevel == 12700 || (r.VppLevel == 12500 && r.LastAddress <= 0xFFF)) << n;
    }
    // The level programmed is the row's inside the part's window, else the
    // window's own; a programming Vcc lies above the read level.
    if (r.VppMinMv != 0) {
      EXPECT_GE(r.ProgramVppMv(), r.VppMinMv) << n;
      EXPECT_LE(r.ProgramVppMv(), r.VppMaxMv) << n;
    }
    if (r.ProgramVccMv != 0) {
      EXPECT_GE(r.ProgramVccMv, 6000) << n;
      EXPECT_LE(r.ProgramVccMv, 6500) << n;
    }
    // Whole 10 us wait steps; the five speeds never give more than the part takes.
    EXPECT_GT(r.PulseUs, 0) << n;
    EXPECT_EQ(r.PulseUs % 10, 0) << n;
    EXPECT_GE(r.MaxPulses, 1) << n;
    if (r.Write == memory::EpromWrite::EnablePulse) {
      EXPECT_EQ(r.MaxPulses, 1) << n;
    }
  }
}

TEST(RowTables, P29fRowsAreConsistent) {
  const auto& rows = memory::P29fRowTable();
  EXPECT_STREQ(rows[0].Name, "???");
  for (int i = 1; i < memory::kP29fFilledRows; ++i) {
    const memory::P29fRow& r = rows[size_t(i)];
    EXPECT_EQ(r.VccPin, 36) << r.Name;
    rowcheck::CheckInPackage(r.Name, r.LastAddress, r.AddressOrMask, r.VccPin,
                             {r.VppPin, r.HighVoltagePins[0], r.HighVoltagePins[1], r.HighVoltagePins[2]},
                             Mask(r.ContactMaskLow, r.ContactMaskHigh));
    EXPECT_TRUE(r.TakesHighVoltage(30) && r.TakesHighVoltage(28)) << r.Name << ": A9 and OE#";
    EXPECT_GE(r.EraseMaxMs, r.EraseTypicalMs) << r.Name;
    EXPECT_GE(r.ProgramMaxUs, r.ProgramTypicalUs) << r.Name;
  }
  for (int i = memory::kP29fFilledRows; i < memory::kP29fRowCount; ++i) EXPECT_STREQ(rows[size_t(i)].Name, "");
}

// The window rows the catalogue's listings choose: "EPR ATMEL AT27C010,P27 16 ..."
// gives key "P27" and row 16.
struct Listed {
  const sim::ChipEntry* entry;
  int row;
};
std::vector<Listed> ListedRows(const std::string& key) {
  std::vector<Listed> rows;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    for (const std::string& line : e->listings) {
      const size_t comma = line.find(',');
      std::istringstream params(line.substr(comma + 1));
      std::string k;
      int row = -1;
      params >> k >> row;
      if (k == key) rows.push_back({e, row});
    }
  }
  return rows;
}

TEST(RowTables, P27RowsPulseAsTheirPartsDatasheetsSay) {
  const std::vector<Listed> listed = ListedRows("P27");
  ASSERT_FALSE(listed.empty());
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.entry->part);
    ASSERT_GT(l.row, 0);
    ASSERT_LT(l.row, memory::kP27RowCount);
    const memory::P27Row& r = memory::P27RowTable()[size_t(l.row)];
    const auto model = std::dynamic_pointer_cast<sim::ByteWideEprom>(l.entry->make(false));
    ASSERT_TRUE(model);
    // The pulse is its waits, each wait command and the pin command taking
    // one command step (250 ns) on the simulated programmer.
    const int waits = r.PulseUs / 10000 + r.PulseUs % 10000 / 1000 + r.PulseUs % 1000 / 10;
    const uint64_t pulseNs = uint64_t(r.PulseUs) * 1000 + uint64_t(waits + 1) * 250;
    EXPECT_GE(pulseNs, model->minPulseNs()) << r.Name;
    EXPECT_LE(pulseNs, model->maxPulseNs()) << r.Name;
    EXPECT_LE(r.MaxPulses, model->maxPulses()) << r.Name;
    EXPECT_EQ(r.Signature, !l.entry->identity.empty()) << r.Name;
  }
}

TEST(RowTables, P29fRowsTakeTwelveVoltsOnlyWhereTheirPartsAreRated) {
  const std::vector<Listed> listed = ListedRows("P29F");
  ASSERT_FALSE(listed.empty());
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.entry->part);
    ASSERT_GT(l.row, 0);
    ASSERT_LT(l.row, memory::kP29fFilledRows);
    const memory::P29fRow& r = memory::P29fRowTable()[size_t(l.row)];
    sim::Programmer p(sim::Model::Drux);
    const sim::SeatedChip chip = sim::ChipCatalog::seat(p, l.entry->part);
    ASSERT_TRUE(chip);
    // 12 V on one package pin at a time: over its rating exactly where the row does not list it.
    const std::set<int> over = memtest::OverRatedAtTwelveVolts(p, *chip);
    for (int pin : chip->seat().pins) EXPECT_EQ(over.count(pin) > 0, !r.TakesHighVoltage(pin)) << "socket pin " << pin;
    const sim::FlashTiming& t = chip.as<sim::JedecFlash>()->timing();
    EXPECT_GE(uint64_t(r.EraseMaxMs) * 1000000, t.chipEraseMaxNs) << r.Name;
    EXPECT_GE(uint64_t(r.ProgramMaxUs) * 1000, t.programMaxNs) << r.Name;
    EXPECT_EQ(uint64_t(r.ProgramTypicalUs) * 1000, t.programTypNs) << r.Name;
  }
}

}  // namespace
