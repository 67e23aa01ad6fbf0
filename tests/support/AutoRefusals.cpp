// Every refusal of an Auto step is asked before Auto's first step.
#include "support/AutoRefusals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/Dispatcher.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "support/RowCells.h"

namespace testsupport {

namespace {

using family::ControlKind;

// One control at one value.
struct Candidate {
  std::string control;
  ControlKind kind = ControlKind::Edit;
  int item = 0;          // Check, Bits: the state
  std::string text;      // Edit: the text; Bits: the box's caption
  int bit = 0;           // Bits: the box
  std::string Describe() const {
    switch (kind) {
      case ControlKind::Edit: return control + " = \"" + text + "\"";
      case ControlKind::Bits:
        return control + " box " + std::to_string(bit) + " \"" + text + "\"" + (item ? " ticked" : " unticked");
      default: return control + (item ? " ticked" : " unticked");
    }
  }
};

// A Bits control's boxes, bit 0 first.
QList<QCheckBox*> BoxesOf(TProfiledWindow& w, const std::string& control) {
  QGroupBox* group = w.Find<QGroupBox>(control.c_str());
  return group ? group->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly) : QList<QCheckBox*>{};
}

// The values the window's option controls may be refused at.
std::vector<Candidate> CandidatesOf(TProfiledWindow& w) {
  std::vector<Candidate> c;
  for (const family::Control& k : w.profile().controls) {
    if (*k.option == 0 || k.place == family::Place::Buttons) continue;
    switch (k.kind) {
      case ControlKind::Edit:
        if (w.Find<QLineEdit>(k.name)) c.push_back({k.name, k.kind, 0, "zz"});
        break;
      case ControlKind::Check:
        if (QCheckBox* box = w.Find<QCheckBox>(k.name)) c.push_back({k.name, k.kind, box->isChecked() ? 0 : 1, ""});
        break;
      case ControlKind::Bits: {
        // Each box the user can click, toggled on its own.
        const QList<QCheckBox*> boxes = BoxesOf(w, k.name);
        for (qsizetype i = 0; i < boxes.size(); ++i)
          if (boxes[i]->isEnabled())
            c.push_back({k.name, k.kind, boxes[i]->isChecked() ? 0 : 1, boxes[i]->text().toStdString(), int(i)});
        break;
      }
      default:
        break;
    }
  }
  return c;
}

// Puts the candidate's value in its control; the function returned puts
// the value before it back.
std::function<void()> Apply(TProfiledWindow& w, const Candidate& c) {
  switch (c.kind) {
    case ControlKind::Edit: {
      QLineEdit* e = w.Find<QLineEdit>(c.control.c_str());
      const QString was = e->text();
      e->setText(QString::fromStdString(c.text));
      return [e, was] { e->setText(was); };
    }
    case ControlKind::Check: {
      QCheckBox* b = w.Find<QCheckBox>(c.control.c_str());
      const bool was = b->isChecked();
      b->setChecked(c.item != 0);
      return [b, was] { b->setChecked(was); };
    }
    case ControlKind::Bits: {
      QCheckBox* b = BoxesOf(w, c.control).at(c.bit);
      const bool was = b->isChecked();
      b->setChecked(c.item != 0);
      return [b, was] { b->setChecked(was); };
    }
    default:
      return [] {};
  }
}

std::string FirstChange(const std::vector<std::vector<uint32_t>>& was, const std::vector<std::vector<uint32_t>>& now) {
  for (size_t k = 0; k < was.size() && k < now.size(); ++k)
    for (size_t i = 0; i < was[k].size() && i < now[k].size(); ++i)
      if (was[k][i] != now[k][i]) {
        char text[96];
        std::snprintf(text, sizeof text, "memory %zu cell %zx: was %x, now %x", k, i, was[k][i], now[k][i]);
        return text;
      }
  return {};
}

struct AutoRun {
  std::string skipped;   // why the row could not run
  bool passed = false;
  bool refusal = false;  // ended refused (or an edit's text: any failure)
  std::string changed;   // the first cell Auto changed
  std::string status;
  std::string cut;
};

}  // namespace

std::vector<RefusalClass> AutoRefusalClasses(const std::string& family) {
  app::RegisterFamilyWindows();
  std::map<std::pair<std::string, sim::Model>, RefusalClass> byClass;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    for (const std::string& line : e->listings) {
      const app::DispatchKey* k = app::FindDispatchKey(ParseListing(line).key);
      if (!k || family != k->family || !app::FindFamilyFactory(k->windowClass)) continue;
      RefusalClass& c = byClass[{k->windowClass, e->programmer}];
      c.windowClass = k->windowClass;
      c.rows.push_back({e->part, line, e->programmer});
    }
  // The smallest part first: it finds the values.
  std::vector<RefusalClass> classes;
  for (auto& [key, c] : byClass) {
    std::stable_sort(c.rows.begin(), c.rows.end(), [](const ConformanceCase& a, const ConformanceCase& b) {
      const auto size = [](const ConformanceCase& r) {
        const sim::ChipEntry* e = sim::ChipCatalog::find(r.part);
        return e && !e->memories.empty() ? e->memories[0].cells : 0u;
      };
      return size(a) < size(b);
    });
    classes.push_back(std::move(c));
  }
  return classes;
}

std::string AutoRefusalName(const ::testing::TestParamInfo<RefusalClass>& info) {
  std::string name = info.param.windowClass;
  if (!info.param.rows.empty() && info.param.rows[0].programmer != sim::Model::Drux)
    name += std::string("_") + sim::ModelName(info.param.rows[0].programmer);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

namespace {

std::string Lines(const RefusalClass& c) {
  std::string list;
  for (const ConformanceCase& row : c.rows) list += row.listing + "\n";
  return list;
}

sim::Model ModelOf(const RefusalClass& c) { return c.rows.empty() ? sim::Model::Drux : c.rows[0].programmer; }

}  // namespace

AutoRefusals::AutoRefusals() : ProgramBench(Lines(GetParam()), ModelOf(GetParam())) {}

TEST_P(AutoRefusals, AStepsRefusalLeavesTheChipAsItWas) {
  const RefusalClass& c = GetParam();
  // One Auto on a freshly seated blank chip of the row: every step ticked,
  // the candidate's value (none: the defaults) in its control. With
  // `candidates`: the row's set-up only, listing its values.
  const auto run = [&](const ConformanceCase& row, const Candidate* candidate,
                       std::vector<Candidate>* candidates = nullptr) -> AutoRun {
    AutoRun r;
    UserRow user(*this, row);
    r.skipped = user.Prepare();
    if (!r.skipped.empty()) return r;
    TProfiledWindow& w = user.window();
    if (candidates) {
      *candidates = CandidatesOf(w);
      return r;
    }
    r.cut = user.CutToFirstKilobyte();
    for (const family::AutoStepSpec& s : w.profile().autoSteps)
      if (QCheckBox* box = w.Find<QCheckBox>(s.boxName)) box->setChecked(true);
    const std::function<void()> restore = candidate ? Apply(w, *candidate) : [] {};
    const auto before = ChipContent(user.chip());
    const int passes = Passes();
    ErrorFlag = 0;
    w.RunAutoChain();
    r.passed = ErrorFlag == 0 && Passes() == passes + 1;
    r.refusal = !r.passed && (w.LastOutcome() == family::Outcome::Refused ||
                              (candidate && candidate->kind == ControlKind::Edit));
    r.changed = FirstChange(before, ChipContent(user.chip()));
    r.status = w.StatusText();
    restore();
    return r;
  };
  const auto fault = [&](const ConformanceCase& row, const Candidate* candidate, const AutoRun& r) {
    ADD_FAILURE() << row.part << " | " << row.listing << ": Auto with "
                  << (candidate ? candidate->Describe() : std::string("its default options")) << " ended refused (\""
                  << r.status << "\") after it changed the chip: " << r.changed;
  };

  // Every row: its edits' values, and the check boxes' (all of them on the
  // first row whose Auto passes with every step ticked, after it those
  // found refused). A value's refusal that changed the chip is a fault
  // where the row's Auto passes with its default options (asked then): on
  // a row whose Auto fails so, the failure is the chip's.
  std::vector<Candidate> refusedChecks;
  bool checksTried = false;
  for (const ConformanceCase& row : c.rows) {
    SCOPED_TRACE(row.listing);
    std::vector<Candidate> all;
    const AutoRun listed = run(row, nullptr, &all);
    if (!listed.skipped.empty()) {
      std::printf("[coverage] %s %s: not run (%s)\n", c.windowClass.c_str(), row.part.c_str(),
                  listed.skipped.c_str());
      continue;
    }
    std::optional<AutoRun> base;
    if (!checksTried) {
      base = run(row, nullptr);
      if (base->refusal && !base->changed.empty()) fault(row, nullptr, *base);
      checksTried = base->passed || base->refusal;
      if (!checksTried)
        std::printf("[coverage] %s %s: Auto with every step ticked fails on the blank chip (\"%s\"); the check "
                    "boxes' values are tried on the next row\n",
                    c.windowClass.c_str(), row.part.c_str(), base->status.c_str());
    }
    const bool checksHere = base && checksTried;
    std::vector<Candidate> candidates;
    for (const Candidate& k : all)
      if (k.kind == ControlKind::Edit || checksHere) candidates.push_back(k);
    for (const Candidate& k : refusedChecks) candidates.push_back(k);
    std::string refusedHere, cut = base ? base->cut : std::string();
    bool unattributed = false;
    for (const Candidate& k : candidates) {
      const AutoRun r = run(row, &k);
      cut = r.cut;
      if (!r.refusal) continue;
      refusedHere += " [" + k.Describe() + "]";
      if (checksHere && k.kind != ControlKind::Edit) refusedChecks.push_back(k);
      if (r.changed.empty()) continue;
      if (!base) base = run(row, nullptr);
      if (base->passed || (k.kind != ControlKind::Edit && base->changed.empty())) fault(row, &k, r);
      else unattributed = true;
    }
    std::printf("[coverage] %s %s%s: %zu values tried%s, refused:%s%s\n", c.windowClass.c_str(), row.part.c_str(),
                cut.c_str(), candidates.size(), checksHere ? " (the check boxes' too)" : "",
                refusedHere.empty() ? " none" : refusedHere.c_str(),
                unattributed ? std::string("; Auto with every step ticked fails on the blank chip (\"" + base->status +
                                           "\"): the failures are the chip's").c_str()
                             : "");
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AutoRefusals);

}  // namespace testsupport
