// Self-check of the rows of the erasable EPROM, command-set flash and
// 2816-family EEPROM windows: sizes and address masks agree, every pin sits
// inside the package the row's Vcc pin implies, contact masks stay inside
// it with its supply pins. Against the chip catalogue's datasheet models:
// each listed row's pulses, erase and write times fit its part, and the Vpp
// driver goes only on pins the part is rated for.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "families/memory/CommandFlashRows.h"
#include "families/memory/ErasableEpromRows.h"
#include "families/memory/P2816Rows.h"
#include "sim/ChipCatalog.h"
#include "sim/Eeprom28ByteChip.h"
#include "sim/ErasableEprom.h"
#include "sim/Flash28F010.h"
#include "sim/Sst28sfFlash.h"
#include "RowChecks.h"

namespace {

// The rows the device lists give: the high bits of an OR-mask past the
// socket's A19 are the list's own (i28f256); the 2817A row checks the 24-pin
// positions only (pins 9-32), short of its Vcc pin: a narrower check, inside
// the package all the same.
void CheckRow(const std::string& name, int32_t last, int32_t orMask, int vcc, std::initializer_list<int> pins,
              uint32_t maskLow, uint32_t maskHigh) {
  rowcheck::CheckInPackage(name, last, orMask, vcc, pins, rowcheck::Mask(maskLow, maskHigh),
                           {.wholeOrMask = false, .maskHoldsVcc = name.rfind("2817A", 0) != 0});
}

template <class Row, size_t N>
void CheckNames(const std::array<Row, N>& rows) {
  EXPECT_STREQ(rows[0].Name, "???");
  std::set<std::string> names;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (*rows[i].Name == 0) continue;
    EXPECT_TRUE(names.insert(rows[i].Name).second) << rows[i].Name;
  }
}

// The window rows the catalogue's listings choose: "EPR SST SST27SF512,SST27SF 2 ..."
// gives key "SST27SF" and row 2.
struct Listed {
  const sim::ChipEntry* entry;
  int row;
};
std::vector<Listed> ListedRows(const std::string& key) {
  std::vector<Listed> rows;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    for (const std::string& line : e->listings) {
      std::istringstream params(line.substr(line.find(',') + 1));
      std::string k;
      int row = -1;
      params >> k >> row;
      if (k == key) rows.push_back({e, row});
    }
  return rows;
}

// The pulse as the simulated programmer gives it: the waits, each wait and
// the pin command one command step (250 ns).
uint64_t PulseNs(int64_t us) {
  const int64_t waits = us / 10000 + us % 10000 / 1000 + (us % 1000 + 9) / 10;
  return uint64_t(us) * 1000 + uint64_t(waits + 1) * 250;
}

// 12 V on one package pin at a time: over its rating exactly where the row
// does not name the pin.
void CheckHighVoltagePins(const sim::ChipEntry& entry, const std::function<bool(int)>& rowTakes) {
  sim::Programmer p(entry.programmer);
  const sim::SeatedChip chip = sim::ChipCatalog::seat(p, entry.part);
  ASSERT_TRUE(chip);
  for (int pin : chip->seat().pins) {
    const size_t before = chip->overRatings().size();
    p.mutableSupplies().vppLevel = 120;
    p.mutableSupplies().vppPin = pin;
    p.suppliesChanged();
    EXPECT_EQ(chip->overRatings().size() > before, !rowTakes(pin)) << "socket pin " << pin;
    p.mutableSupplies().vppPin = 0;
    p.suppliesChanged();
  }
}

TEST(ErasableRowTables, ErasableEpromRowsAreConsistentAndFitTheirParts) {
  CheckNames(memory::Pw27RowTable());
  CheckNames(memory::P27sfRowTable());
  const auto check = [](const memory::P27Row& r) {
    CheckRow(r.Name, r.LastAddress, r.AddressOrMask, r.VccPin, {r.VppPin, r.ProgramPin}, r.ContactMaskLow,
             r.ContactMaskHigh);
    ASSERT_NE(r.Erase, nullptr) << r.Name;
    EXPECT_EQ(r.VppLevel, 12000) << r.Name;
  };
  for (size_t i = 1; i < memory::Pw27RowTable().size(); ++i) {
    check(memory::Pw27RowTable()[i]);
    EXPECT_EQ(memory::Pw27RowTable()[i].Lines, memory::EpromLines::Erasable);
  }
  for (size_t i = 1; i < memory::P27sfRowTable().size(); ++i) {
    check(memory::P27sfRowTable()[i]);
    EXPECT_EQ(memory::P27sfRowTable()[i].Lines, memory::EpromLines::Eprom32);
  }
  std::vector<Listed> listed = ListedRows("PW27");
  const std::vector<Listed> mtp = ListedRows("SST27SF");
  listed.insert(listed.end(), mtp.begin(), mtp.end());
  ASSERT_EQ(listed.size(), 7u);
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.entry->part);
    const bool w27 = std::string(l.entry->part).rfind("W27", 0) == 0;
    const memory::P27Row& r = w27 ? memory::Pw27RowTable()[size_t(l.row)] : memory::P27sfRowTable()[size_t(l.row)];
    const auto model = std::dynamic_pointer_cast<sim::ErasableEprom>(l.entry->make(false));
    ASSERT_TRUE(model);
    const sim::ErasablePart& part = model->part();
    EXPECT_EQ(model->vppSocketPin(), r.VppPin);
    EXPECT_EQ(model->strobeSocketPin(), r.Strobe());  // CE# where the program pin is the 12 V pin
    EXPECT_GE(PulseNs(r.PulseUs), part.pulseMinNs);
    EXPECT_LE(PulseNs(r.PulseUs), part.pulseMaxNs);
    EXPECT_LE(r.MaxPulses, part.maxPulses);
    EXPECT_GE(r.VppLevel, part.programMinMv);
    EXPECT_LE(r.VppLevel, part.programMaxMv);
    EXPECT_GE(PulseNs(r.Erase->PulseUs), part.eraseMinNs);
    EXPECT_LE(PulseNs(r.Erase->PulseUs), part.eraseMaxNs);
    if (part.maxErasePulses > 0) {
      EXPECT_LE(r.Erase->MaxPulses, part.maxErasePulses);
    }
    EXPECT_GE(r.Erase->VppLevel, part.eraseMinMv);
    EXPECT_LE(r.Erase->VppLevel, part.eraseMaxMv);
    // The erase voltage goes on the Vpp pin and A9 only.
    CheckHighVoltagePins(*l.entry, [&](int pin) { return pin == r.VppPin || pin == 30; });
  }
}

TEST(ErasableRowTables, CommandFlashRowsAreConsistentAndFitTheirParts) {
  CheckNames(memory::Pi28fRowTable());
  CheckNames(memory::Pi28f001RowTable());
  CheckNames(memory::Sst28vfRowTable());
  const auto each = [](const auto& table, memory::FlashAlgorithm algorithm) {
    for (size_t i = 0; i < table.size(); ++i) {
      const memory::CommandFlashRow& r = table[i];
      if (i == 0 || *r.Name == 0) continue;  // the placeholder, the empty records
      // The 28F004/008 rows are block-erase parts the window refuses to
      // erase or write.
      const bool blockErase = i >= 11 && algorithm == memory::FlashAlgorithm::QuickPulse;
      EXPECT_EQ(r.Algorithm, blockErase ? memory::FlashAlgorithm::BlockErase : algorithm) << r.Name;
      CheckRow(r.Name, r.LastAddress, r.AddressOrMask, r.VccPin, {r.VppPin, r.BootVppPin}, r.ContactMaskLow,
               r.ContactMaskHigh);
      if (algorithm == memory::FlashAlgorithm::BootBlock) {
        // The blocks fill the part; a boot range is one of them.
        int64_t total = 0;
        bool bootIsABlock = r.BootBlockFirst < 0;
        for (const memory::EraseBlock& b : r.EraseBlocks) {
          if (b.Count == 0) break;
          for (int k = 0; k < b.Count; ++k, total += int64_t(b.Kb) * 1024)
            bootIsABlock |= total == r.BootBlockFirst && total + b.Kb * 1024 - 1 == r.BootBlockLast;
        }
        EXPECT_EQ(total, int64_t(r.LastAddress) + 1) << r.Name;
        EXPECT_TRUE(bootIsABlock) << r.Name;
        EXPECT_EQ(r.BootVppPin != 0, r.BootBlockFirst >= 0) << r.Name;
      }
    }
  };
  each(memory::Pi28fRowTable(), memory::FlashAlgorithm::QuickPulse);
  each(memory::Pi28f001RowTable(), memory::FlashAlgorithm::BootBlock);
  each(memory::Sst28vfRowTable(), memory::FlashAlgorithm::Protected);

  for (const char* key : {"PI28F", "PI28F001", "SST28VF040"}) {
    const std::vector<Listed> listed = ListedRows(key);
    ASSERT_FALSE(listed.empty()) << key;
    for (const Listed& l : listed) {
      SCOPED_TRACE(l.entry->part);
      const std::string k = key;
      const memory::CommandFlashRow& r = k == "PI28F"      ? memory::Pi28fRowTable()[size_t(l.row)]
                                         : k == "PI28F001" ? memory::Pi28f001RowTable()[size_t(l.row)]
                                                           : memory::Sst28vfRowTable()[size_t(l.row)];
      CheckHighVoltagePins(*l.entry, [&](int pin) { return r.TakesHighVoltage(pin); });
      if (r.Algorithm == memory::FlashAlgorithm::QuickPulse) {
        EXPECT_GE(PulseNs(r.ProgramUs), sim::Flash28F010::kProgramMinNs);
        EXPECT_GE(PulseNs(r.ErasePulseUs), sim::Flash28F010::kEraseMinNs);
        EXPECT_LE(r.MaxProgramPulses, sim::Flash28F010::kMaxProgramPulses);
        EXPECT_LE(r.MaxErasePulses, sim::Flash28F010::kMaxErasePulses);
      }
      if (r.Algorithm == memory::FlashAlgorithm::Protected) {
        const sim::Sst28sfFlash chip;
        EXPECT_EQ(r.ProgramCommand, 0x10);
        EXPECT_GE(uint64_t(r.ProgramUs) * 1000, chip.programNs);
        EXPECT_GE(uint64_t(r.SectorEraseUs) * 1000, chip.sectorEraseNs);
        EXPECT_GE(uint64_t(r.ChipEraseUs) * 1000, chip.chipEraseNs);
      }
    }
  }
}

TEST(ErasableRowTables, P2816RowsAreConsistentAndFitTheirParts) {
  const auto& rows = memory::P2816RowTable();
  CheckNames(rows);
  for (size_t i = 1; i < rows.size(); ++i) {
    const memory::P2816Row& r = rows[i];
    CheckRow(r.Name, r.LastAddress, r.AddressOrMask, r.VccPin, {r.Writable() ? r.ProgramPin : 0, r.VppPin},
             r.ContactMaskLow, r.ContactMaskHigh);
    EXPECT_EQ(r.PageMask, 0x3F) << r.Name;
    // The address routine puts pins 34 and 33 in the A15 and A16 places.
    EXPECT_EQ(uint32_t(r.AddressOrMask) & 0x18000, 0x18000u) << r.Name;
    EXPECT_EQ(r.Writable(), i != 1) << r.Name;  // only the 21 V row has no WE# pin
  }
  const std::vector<Listed> listed = ListedRows("P2816");
  ASSERT_EQ(listed.size(), 3u);
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.entry->part);
    const memory::P2816Row& r = rows[size_t(l.row)];
    const auto model = std::dynamic_pointer_cast<sim::Eeprom28ByteChip>(l.entry->make(false));
    ASSERT_TRUE(model);
    EXPECT_GE(uint64_t(r.WriteMs) * 1000000, model->writeNs);
    EXPECT_EQ(r.TakesHighVoltage(28), model->hasChipClear());
    // OE# for the chip clear; A9 of the parts that have one is rated the same.
    CheckHighVoltagePins(*l.entry, [&](int pin) { return r.TakesHighVoltage(pin) || (pin == 30 && model->hasChipClear()); });
  }
}

}  // namespace
