// An option belongs to the row that has it: on one row of each part kind of
// a window class (support/Declarations.h, RowKinds), the check boxes and
// the boxes of box groups each row enables. For each row B that disables a
// box another row A enables: the box set on A (turned from how A shows
// it), then B chosen with a blank chip of its part, B's operations that
// may write beyond the main array (its buttons but the plain reads and the
// array's write and erase, by support/RowCells.h) and Auto with those steps
// ticked end as they end where nothing was set on A, and leave the chip as
// they leave it there: a box the row disables takes no part in any step
// (families/common/ui/ProfiledWindow.cpp reads a disabled control as
// absent; a box disabled inside a group is left out by the window's own
// layout of the group's word).
#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "support/Declarations.h"
#include "support/RowCells.h"

namespace testsupport {

namespace {

// The check boxes of the window's option controls by a name of their own
// ("CheckBox4", "GroupBox2/1" for box 1 of a group), each with its state
// when the window opens.
struct OptionBox {
  QCheckBox* box = nullptr;
  bool initial = false;
};
std::map<std::string, OptionBox> OptionBoxes(TProfiledWindow& w) {
  std::map<std::string, OptionBox> boxes;
  for (const family::Control& c : w.profile().controls) {
    if (*c.option == 0) continue;
    if (c.kind == family::ControlKind::Check) {
      if (QCheckBox* box = w.Find<QCheckBox>(c.name)) boxes[c.name] = {box, c.initial != 0};
    } else if (c.kind == family::ControlKind::Bits) {
      if (QGroupBox* group = w.Find<QGroupBox>(c.name)) {
        const QList<QCheckBox*> list = group->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < list.size(); ++i)
          boxes[std::string(c.name) + "/" + std::to_string(i)] = {list[i], ((c.initial >> i) & 1) != 0};
      }
    }
  }
  return boxes;
}

// What a run did: how it ended and every cell of the chip after it.
struct RunOutcome {
  int errorFlag = 0;
  int passes = 0;
  std::string status;
  std::vector<std::vector<uint32_t>> content;
  bool operator==(const RunOutcome& o) const {
    return errorFlag == o.errorFlag && passes == o.passes && content == o.content;
  }
};

}  // namespace

TEST_P(RowOptions, ABoxTheRowDisablesTakesNoPartInItsSteps) {
  const std::vector<ConformanceCase> kinds = RowKinds(GetParam());
  // Each kind's boxes, enabled or not.
  std::vector<std::map<std::string, bool>> enabled(kinds.size());
  std::vector<bool> runs(kinds.size(), false);
  for (size_t k = 0; k < kinds.size(); ++k) {
    UserRow r(*this, kinds[k]);
    const std::string why = r.Prepare();
    if (!why.empty()) {
      std::printf("[row options] %s: not run (%s)\n", kinds[k].part.c_str(), why.c_str());
      continue;
    }
    runs[k] = true;
    for (const auto& [name, box] : OptionBoxes(r.window())) enabled[k][name] = box.box->isEnabledTo(&r.window());
  }
  std::set<std::string> walked;
  std::set<size_t> rowsWalked;
  std::string line;
  for (size_t b = 0; b < kinds.size(); ++b) {
    if (!runs[b]) continue;
    // The rows that enable what B disables, with those boxes.
    std::map<size_t, std::vector<std::string>> setOn;
    for (const auto& [name, on] : enabled[b]) {
      if (on) continue;
      for (size_t a = 0; a < kinds.size(); ++a)
        if (runs[a] && enabled[a].count(name) && enabled[a].at(name)) {
          setOn[a].push_back(name);
          break;
        }
    }
    if (setOn.empty()) continue;
    SCOPED_TRACE(kinds[b].listing);
    // B's runs: each operation that may write, then Auto with every step;
    // each on a fresh blank chip.
    const auto runB = [&](std::vector<std::string>* names) {
      std::vector<RunOutcome> outcomes;
      UserRow r(*this, kinds[b]);
      EXPECT_EQ(r.Prepare(), "");
      r.CutToFirstKilobyte();
      TProfiledWindow& w = r.window();
      std::vector<family::OpId> ops;
      std::set<std::string> autoSteps;
      for (const OfferedWay& way : OfferedWays(w, kinds[b].part)) {
        if (way.known && (way.writes & ~unsigned(kArray)) == 0) continue;
        if (way.name.rfind("Auto:", 0) == 0) {
          autoSteps.insert(way.name.substr(5));
          continue;
        }
        ops.push_back(way.op);
        if (names) names->push_back(way.name);
      }
      if (!autoSteps.empty()) {
        ops.push_back(0);
        if (names) names->push_back("Auto");
      }
      for (const family::OpId op : ops) {
        r.Reseat();
        const int passes = Passes();
        ErrorFlag = 0;
        if (op != 0) {
          w.Run(op);
        } else {
          for (const family::AutoStepSpec& s : w.profile().autoSteps)
            if (QCheckBox* box = w.Find<QCheckBox>(s.boxName)) box->setChecked(autoSteps.count(s.name) != 0);
          w.RunAutoChain();
        }
        outcomes.push_back({ErrorFlag, Passes() - passes, w.StatusText(), ChipContent(r.chip())});
      }
      return outcomes;
    };
    std::vector<std::string> names;
    const std::vector<RunOutcome> alone = runB(&names);
    for (const auto& [a, boxes] : setOn) {
      std::string set;
      {
        UserRow r(*this, kinds[a]);
        ASSERT_EQ(r.Prepare(), "");
        // Each box at the other state than the window opens with.
        std::map<std::string, OptionBox> all = OptionBoxes(r.window());
        for (const std::string& name : boxes) {
          all.at(name).box->setChecked(!all.at(name).initial);
          set += " " + name + (all.at(name).initial ? " unticked" : " ticked");
          walked.insert(name);
        }
      }
      rowsWalked.insert(a);
      rowsWalked.insert(b);
      const std::vector<RunOutcome> after = runB(nullptr);
      for (size_t i = 0; i < alone.size() && i < after.size(); ++i) {
        EXPECT_TRUE(alone[i] == after[i])
            << GetParam().part << ": set on " << kinds[a].part << " (" << set << "), disabled on " << kinds[b].part
            << ": " << names[i] << " ended \"" << after[i].status << "\" (error flag " << after[i].errorFlag
            << ", passes " << after[i].passes << ") where, with nothing set, it ended \"" << alone[i].status
            << "\" (error flag " << alone[i].errorFlag << ", passes " << alone[i].passes << ")"
            << (alone[i].content == after[i].content ? "" : ", and the chip differs");
      }
      line += " [" + kinds[a].part + ":" + set + " -> " + kinds[b].part + ", " + std::to_string(after.size()) + " runs]";
    }
  }
  std::printf("[row options] %s: %zu part kinds, %zu boxes a row disables walked over %zu rows:%s\n",
              GetParam().part.c_str(), kinds.size(), walked.size(), rowsWalked.size(),
              line.empty() ? " none" : line.c_str());
}

}  // namespace testsupport
