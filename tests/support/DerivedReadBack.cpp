// Every cell an operation programs is read back, by what the chip model
// saw: on one row of each part kind of a window class (support/
// Declarations.h, RowKinds), each operation the window offers that may
// write beyond the main array (its buttons but the plain reads and the
// array's write and erase, by support/RowCells.h) and Auto with those
// steps ticked run on a blank chip; the cells of the model's configuration, protection
// and other memories (the main array and a data EEPROM aside: the verify
// reads those) that the run changed are the cells it programmed. Each is
// then held at its unprogrammed level on a fresh chip, and the same run
// must fail and count no pass: an operation that ends "OK" there did not
// read the cell back after programming it. The cells are the model's,
// never the list the window keeps; the only ones left are those the
// profile declares unread with the document (a protection the window
// declares it does not read, a write whose cells the window offers no read
// of), and the output names them.
#include <QCheckBox>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "support/Declarations.h"
#include "support/RowCells.h"

namespace testsupport {

namespace {

// One view of the model's cells: how to read it, and how to hold a cell's
// bits at a level on a fresh chip.
struct CellView {
  std::string name;
  bool protection = false;
  std::vector<uint32_t> cells;
};

struct CellViews {
  std::vector<CellView> views;
  std::vector<std::function<bool(sim::ChipModel&, uint32_t cell, uint32_t mask, int level)>> hold;
};

// The configuration, the protection and every memory but the main array
// and a data EEPROM, as the model keeps them now.
CellViews CellSnapshot(sim::ChipModel& chip) {
  CellViews v;
  const auto read = [](const sim::ChipModel::Memory& m) {
    std::vector<uint32_t> cells(m.cells);
    for (uint32_t i = 0; i < m.cells; ++i) cells[i] = m.read(i);
    return cells;
  };
  std::set<std::string> named;
  if (std::optional<sim::ChipModel::Memory> c = chip.configuration()) {
    v.views.push_back({c->name, false, read(*c)});
    v.hold.push_back([](sim::ChipModel& m, uint32_t cell, uint32_t mask, int level) {
      return m.stickConfigurationBits(cell, mask, level);
    });
    named.insert(c->name);
  }
  const std::vector<sim::ChipModel::Memory> memories = chip.memories();
  if (std::optional<sim::ChipModel::Memory> p = chip.protection()) {
    v.views.push_back({p->name, true, read(*p)});
    const auto own = std::find_if(memories.begin(), memories.end(),
                                  [&](const sim::ChipModel::Memory& m) { return m.name == p->name; });
    if (own != memories.end()) {
      const int index = int(own - memories.begin());
      v.hold.push_back([index](sim::ChipModel& m, uint32_t cell, uint32_t mask, int level) {
        m.stickBits(index, cell, mask, level);
        return true;
      });
    } else {
      // A protection of the model's own: held whole as it stands.
      v.hold.push_back([](sim::ChipModel& m, uint32_t, uint32_t, int) { return m.holdProtection(); });
    }
    named.insert(p->name);
  }
  for (size_t i = 1; i < memories.size(); ++i) {
    const sim::ChipModel::Memory& m = memories[i];
    if (named.count(m.name) || m.name == "eeprom" || m.name == "data") continue;
    v.views.push_back({m.name, false, read(m)});
    const int index = int(i);
    v.hold.push_back([index](sim::ChipModel& chip, uint32_t cell, uint32_t mask, int level) {
      chip.stickBits(index, cell, mask, level);
      return true;
    });
  }
  return v;
}

// A cell a run programmed: its view, its index, and the bits that moved
// each way.
struct ProgrammedCell {
  size_t view = 0;
  uint32_t cell = 0;
  uint32_t fell = 0, rose = 0;  // bits that went 1 -> 0, 0 -> 1
};

std::vector<ProgrammedCell> CellChanges(const CellViews& before, const CellViews& after) {
  std::vector<ProgrammedCell> changed;
  for (size_t k = 0; k < before.views.size() && k < after.views.size(); ++k)
    for (size_t i = 0; i < before.views[k].cells.size() && i < after.views[k].cells.size(); ++i) {
      const uint32_t was = before.views[k].cells[i], now = after.views[k].cells[i];
      if (was != now) changed.push_back({k, uint32_t(i), was & ~now, now & ~was});
    }
  return changed;
}

}  // namespace

TEST_P(DerivedReadBack, EveryCellAnOperationProgramsIsReadBack) {
  int actions = 0, cellsHeld = 0;
  std::string findings;
  for (const ConformanceCase& row : RowKinds(GetParam())) {
    SCOPED_TRACE(row.listing);
    UserRow r(*this, row);
    const std::string why = r.Prepare();
    if (!why.empty()) {
      std::printf("[read-back] %s: not run (%s)\n", row.part.c_str(), why.c_str());
      continue;
    }
    const std::string cut = r.CutToFirstKilobyte();
    TProfiledWindow& w = r.window();
    const family::WindowProfile& profile = w.profile();
    const std::string cls = profile.windowClass;
    // The part's protection as the model shows it, where the part gives a
    // read of it (a lock read mode, a software ID mode's lockouts).
    const bool protectionReadable =
        r.chip().protectionAnswer() != nullptr && r.chip().protectionAnswer()->lockRead != nullptr;
    const auto declaredUnread = [&](const CellView& view, family::OpId op) -> const char* {
      if (view.protection) {
        for (const family::Unchecked& u : profile.unchecked) {
          if (u.part && row.part != u.part) continue;
          const std::string what = u.what;
          if (what == family::kProtectionUnread || what == family::kLockUnreadable) return u.why;
          // The software data protection alone: it covers a protection the
          // part gives no read of, never one it shows (a boot-block
          // lockout the software ID mode reads), which is read back as
          // any other.
          if (what == family::kSoftwareProtectionUnread && !protectionReadable) return u.why;
        }
        return nullptr;
      }
      // Auto (op 0): a write of any of its steps.
      for (const family::CellWrite& c : profile.cellWrites)
        if (c.noRead && (c.op == op || op == 0) && (!c.part || row.part == c.part)) return c.noRead;
      return nullptr;
    };
    // The runs: each operation that may write, and Auto with every step.
    struct Run {
      std::string name;
      family::OpId op = 0;  // 0: Auto
    };
    std::vector<Run> runs;
    std::set<std::string> autoSteps;
    for (const OfferedWay& way : OfferedWays(w, row.part)) {
      if (way.known && (way.writes & ~unsigned(kArray)) == 0) continue;
      if (way.name.rfind("Auto:", 0) == 0) autoSteps.insert(way.name.substr(5));
      else runs.push_back({way.name, way.op});
    }
    if (!autoSteps.empty()) runs.push_back({"Auto", 0});
    const auto go = [&](const Run& run) {
      ErrorFlag = 0;
      if (run.op != 0) {
        w.Run(run.op);
        return;
      }
      for (const family::AutoStepSpec& s : profile.autoSteps)
        if (QCheckBox* box = w.Find<QCheckBox>(s.boxName)) box->setChecked(autoSteps.count(s.name) != 0);
      w.RunAutoChain();
    };
    std::string line;
    for (const Run& run : runs) {
      r.Reseat();
      const CellViews before = CellSnapshot(r.chip());
      const int passes = Passes();
      go(run);
      ++actions;
      const bool passed = ErrorFlag == 0 && (run.op != 0 || Passes() == passes + 1);
      if (!passed) {
        line += " " + run.name + " (fails on the blank chip: " + w.StatusText() + ");";
        continue;
      }
      const std::vector<ProgrammedCell> all = CellChanges(before, CellSnapshot(r.chip()));
      // A view of many cells (a table of reset addresses, a row of option
      // bytes) is held at its first two and last two programmed cells.
      std::vector<ProgrammedCell> changed;
      for (size_t i = 0; i < all.size(); ++i) {
        size_t first = i, last = i;
        while (first > 0 && all[first - 1].view == all[i].view) --first;
        while (last + 1 < all.size() && all[last + 1].view == all[i].view) ++last;
        if (i < first + 2 || i + 2 > last) changed.push_back(all[i]);
      }
      std::string cells;
      if (changed.size() < all.size())
        cells += " (" + std::to_string(all.size() - changed.size()) +
                 " programmed cells between the first and last two of their memory not held);";
      for (const ProgrammedCell& c : changed) {
        const CellView& view = before.views[c.view];
        char at[96];
        std::snprintf(at, sizeof at, "%s %u (%X -> %X)", view.name.c_str(), unsigned(c.cell),
                      unsigned(view.cells[c.cell]), unsigned((view.cells[c.cell] & ~c.fell) | c.rose));
        if (declaredUnread(view, run.op)) {
          cells += std::string(" ") + at + " declared unread;";
          continue;
        }
        // The same run with the cell held where the blank chip had it.
        r.Reseat();
        const CellViews fresh = CellSnapshot(r.chip());
        bool held = true;
        if (c.fell) held = held && fresh.hold[c.view](r.chip(), c.cell, c.fell, 1);
        if (c.rose) held = held && fresh.hold[c.view](r.chip(), c.cell, c.rose, 0);
        if (!held) {
          ADD_FAILURE() << cls << " " << row.part << ": the model cannot hold " << at;
          continue;
        }
        const int passesHeld = Passes();
        go(run);
        ++cellsHeld;
        const bool fault = ErrorFlag == 0 || Passes() != passesHeld;
        cells += std::string(" ") + at + (fault ? " NOT READ BACK;" : " read back;");
        if (fault) {
          ADD_FAILURE() << cls << " | " << row.listing << " | " << run.name << ": programmed " << at
                        << ", and with the cell held unprogrammed it ended \"" << w.StatusText()
                        << "\": its read-back did not read the cell";
          findings += " [" + cls + " " + row.part + " " + run.name + " " + at + "]";
        }
      }
      line += " " + run.name + (cells.empty() ? ": nothing outside the array;" : ":" + cells);
    }
    std::printf("[read-back] %s %s%s:%s\n", cls.c_str(), row.part.c_str(), cut.c_str(), line.c_str());
  }
  std::printf("[read-back] %s: %d runs on blank chips, %d with a cell held%s%s\n", GetParam().part.c_str(), actions,
              cellsHeld, findings.empty() ? "" : "; not read back:", findings.c_str());
}

}  // namespace testsupport
