// A window's set-up is the window's own, whatever runs between two of its
// operations. The jobs outside the windows (the load test with each of its
// answers and its repeat guard, the supply indication, the selection
// dialog's code read, the ID command, the programmer's identity, the self
// test, the wait for the next chip with its contact scans, another window's
// close) start from a fresh programmer and name no set-up of their own: run
// after a window's set-up or after one of its operations, the next
// operation of every window that names set-up state to the link (idle
// lines: its profile says which) ends as it ends on a fresh programmer, with
// the same result and the same socket trace, on every model. The jobs are a
// table, checked complete against every job of its own the program's
// sources start. And a link failure anywhere in a window's job, its
// switch-off after a chip failure too, leaves no mark of the window: the
// next operation starts the job again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "app/ui/FamilyDispatch.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "app/ui/autopro.h"
#include "families/common/Operation.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/LoadTest.h"
#include "link/Queue.h"
#include "link/Session.h"
#include "link/ui/Com.h"
#include "link/ui/SelfTest.h"
#include "platform/Clock.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "support/ProgramBench.h"

namespace {
namespace set_up_after_jobs {

using testsupport::ParseListing;
using testsupport::ProgramBench;

// ---- The windows that name set-up state ------------------------------------------

// A catalogued row whose window names set-up state to the link for it.
struct SetUpRow {
  std::string windowClass, part, listing;
};

// Every window class whose profile names idle lines for a catalogued row
// (WindowProfile::idleLines: the set-up state a window hands the link at
// every start), with its smallest such part. Found once per process, from
// the windows' own profiles and the catalogue's lines.
const std::vector<SetUpRow>& RowsNamingSetUp() {
  static const std::vector<SetUpRow> rows = [] {
    app::RegisterFamilyWindows();
    std::map<std::string, std::pair<uint32_t, SetUpRow>> smallest;
    for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
      const uint32_t cells = e->memories.empty() ? 0 : e->memories[0].cells;
      for (const std::string& line : e->listings) {
        const testsupport::Listing l = ParseListing(line);
        const app::DispatchKey* key = app::FindDispatchKey(l.key);
        const app::FamilyFactory* factory = key ? app::FindFamilyFactory(key->windowClass) : nullptr;
        auto* w = factory ? dynamic_cast<TProfiledWindow*>((*factory)()) : nullptr;
        if (!w || !w->profile().idleLines || !w->profile().capture) continue;
        family::Selection device;
        device.variant = l.variant;
        device.model = l.model;
        device.params = l.params;
        device.deviceName = l.maker + ": " + l.model;
        std::any row;
        try {
          row = w->profile().capture(device);
        } catch (const std::exception&) {
          continue;  // a line the window refuses names nothing
        }
        if (w->profile().idleLines(row).empty()) continue;
        auto it = smallest.find(key->windowClass);
        if (it == smallest.end() || cells < it->second.first)
          smallest[key->windowClass] = {cells, SetUpRow{key->windowClass, e->part, line}};
      }
    }
    app::DeleteFamilyWindows();
    std::vector<SetUpRow> found;
    for (const auto& [cls, row] : smallest) found.push_back(row.second);
    return found;
  }();
  return rows;
}

// ---- What an operation did at the socket ------------------------------------------

// Hears the socket from the operation's first supply on: every pin's
// driver at that instant (its level, or let go of), the pull, the bus
// direction, the clock and register-18 pins, then every pin and supply
// event after it, in order. Times are left out.
class SocketTrace : public sim::SocketDevice {
 public:
  void pinDriven(sim::Programmer& p, int pin, int level) override {
    if (on_) events.push_back("pin " + std::to_string(pin) + (level < 0 ? " let go" : level ? " high" : " low"));
  }
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    const bool on = s.vccPin != 0 || s.vppPin != 0 || s.vpp2Pin != 0 || s.vppPinBeside != 0;
    if (!on_ && on) {
      on_ = true;
      std::string pins = "socket at the first supply:";
      for (int pin = 1; pin <= sim::SocketPinCount(p.model()); ++pin)
        pins += p.released(pin) ? 'z' : p.drivenLevel(pin) == 1 ? '1' : '0';
      events.push_back(pins + (s.pullUp ? " pull-up" : " pull-down") + " bus " + std::to_string(s.busDirection) +
                       " clock " + std::to_string(s.clockPin) + " pin18 " + std::to_string(s.pin18));
    }
    if (on_)
      events.push_back("Vcc " + std::to_string(s.vccLevel) + " on " + std::to_string(s.vccPin) + ", Vpp " +
                       std::to_string(s.vppLevel) + " on " + std::to_string(s.vppPin) + "/" +
                       std::to_string(s.vppPinBeside) + ", Vpp2 " + std::to_string(s.vpp2Pin) + ", ground " +
                       std::to_string(s.gndPin) + "/" + std::to_string(s.gndPin2));
  }
  std::vector<std::string> events;

 private:
  bool on_ = false;
};

// How an operation ended: its result, what it told, what the socket saw.
struct Ending {
  int errorFlag = 0;
  std::string status;
  std::vector<std::string> told;
  std::vector<std::string> socket;
  bool operator==(const Ending&) const = default;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << "ErrorFlag " << e.errorFlag << ", \"" << e.status << "\"";
  for (const std::string& t : e.told) *os << " | " << t;
  *os << ", " << e.socket.size() << " socket events";
}

// Where two endings part (for the failure's text).
std::string Parting(const Ending& after, const Ending& fresh) {
  if (after.errorFlag != fresh.errorFlag || after.status != fresh.status || after.told != fresh.told) return {};
  const size_t n = std::min(after.socket.size(), fresh.socket.size());
  for (size_t i = 0; i < n; ++i)
    if (after.socket[i] != fresh.socket[i])
      return "socket event " + std::to_string(i) + ": \"" + after.socket[i] + "\", fresh \"" + fresh.socket[i] + "\"";
  return "socket events: " + std::to_string(after.socket.size()) + ", fresh " + std::to_string(fresh.socket.size());
}

// ---- The jobs outside the windows -------------------------------------------------

// The bench of the walk: the rows that name set-up state, the code read's
// EPROM and the window another job closes, on one model.
constexpr const char* kEpromPart = "AT27C256";

std::string ListingOf(const std::string& part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  return e && !e->listings.empty() ? e->listings.front() : std::string();
}

class WalkBench : public ProgramBench {
 public:
  explicit WalkBench(sim::Model model) : ProgramBench(DeviceList(), model) {}
  static std::string DeviceList() {
    std::string list = ListingOf(kEpromPart) + "\n";
    for (const SetUpRow& row : RowsNamingSetUp()) list += row.listing + "\n";
    return list;
  }
  void TearDown() override {
    lnk::SetContactOptionsSource(nullptr);
    lnk::SetMassProductionWait(nullptr);
    delete AutoPro1;
    AutoPro1 = nullptr;
    ProgramBench::TearDown();
  }
  // A fresh programmer again: the program and the programmer as at start.
  void Restart() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    SetUp();
  }
  using ProgramBench::SetUp;
  using ProgramBench::TearDown;

  // The part the walked window works on, seated afresh, as a user puts it in.
  std::string part;
  void Reseat() { ASSERT_TRUE(Seat(part)); }
  // Another window open beside it (for a job that closes it).
  TFamilyWindow* other = nullptr;
};

// A job outside the windows: where the program starts it (the function
// holding its guarded start, as the sources name it) and how a user runs
// it. `before` runs ahead of the window's first operation (what the job
// needs to find open).
struct OutsideJob {
  const char* name;
  std::vector<const char*> startsIn;
  std::function<void(WalkBench&)> run;
  std::function<void(WalkBench&)> before = nullptr;
};

// The load test as the connection window runs it, with `answer` to its
// question (the models that ask for an empty socket) and the last test
// `agoMs` before it (0: none).
void LoadTest(WalkBench& b, platform::Answer answer, bool justBefore) {
  b.Unseat();
  TVi3 linkWindow(nullptr, TVi3::NoConnect{});
  Vi3 = &linkWindow;
  b.dialogs.answers = {answer};
  LoadTestLastTick = justBefore ? std::max<int64_t>(1, int64_t(platform::MonotonicMs())) : 0;
  linkWindow.Button2Click();
  b.dialogs.answers.clear();
  Vi3 = nullptr;
}

void CodeReadOfAnEprom(WalkBench& b, bool idCommand) {
  ASSERT_TRUE(b.Seat(kEpromPart));
  b.Select(ListingOf(kEpromPart));
  if (idCommand) {
    MainForm->IDClick();
  } else {
    TypeDlg->MFRClick();
  }
}

// The Auto chain's wait for the next chip in mass production, guarded as
// the chain guards it, with the program's wait window: its contact scans
// see the chip taken out and the next one put in.
void WaitForTheNextChip(WalkBench& b) {
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{.massProduction = true, .checkContacts = true}; });
  CreateAutoPro1(nullptr);
  b.dialogs.onModal = [&b](QDialog&) {
    // The written chip still in, taken out, the next one in: a tick of the
    // window's timer each, while the wait goes on.
    const std::function<void()> between[] = {[&b] { b.Unseat(); }, [&b] { b.Reseat(); }, [] {}};
    for (const auto& next : between) {
      AutoPro1->Timer1Timer();
      if (!AutoPro1->Timer1->Enabled()) break;
      next();
    }
    return AutoPro1->Result;
  };
  const uint64_t all = (uint64_t(1) << sim::SocketPinCount(b.p().model())) - 1;
  lnk::RunGuarded([&] { TVi3::WaitForChipPlaced(20, 0, 0, all); });
  b.dialogs.onModal = nullptr;
  lnk::SetContactOptionsSource(nullptr);
}

const std::vector<OutsideJob>& OutsideJobs() {
  using platform::Answer;
  static const std::vector<OutsideJob> jobs = {
      {"the load test", {"TVi3::Button2Click"}, [](WalkBench& b) { LoadTest(b, Answer::Yes, false); }},
      {"the load test answered Cancel", {"TVi3::Button2Click"},
       [](WalkBench& b) { LoadTest(b, Answer::Cancel, false); }},
      {"the load test pressed again within 3 s", {"TVi3::Button2Click"},
       [](WalkBench& b) { LoadTest(b, Answer::Yes, true); }},
      {"the supply indication", {"TMainForm::PowerIndicationClick"},
       [](WalkBench&) {
         TVi3 linkWindow(nullptr, TVi3::NoConnect{});
         Vi3 = &linkWindow;
         MainForm->PowerIndicationClick();
         Vi3 = nullptr;
       }},
      {"the selection dialog's code read", {"TTypeDlg::MFRClick"},
       [](WalkBench& b) { CodeReadOfAnEprom(b, false); }},
      {"the ID command", {"TTypeDlg::MFRClick"}, [](WalkBench& b) { CodeReadOfAnEprom(b, true); }},
      {"the programmer's identity", {"TVi3::ShowIdentity"},
       [](WalkBench&) {
         TVi3 linkWindow(nullptr, TVi3::NoConnect{});
         linkWindow.typeClick();
       }},
      {"the self test", {"TSelfWin::RunSelfTest"},
       [](WalkBench& b) {
         b.Unseat();
         TSelfWin win;
         win.RunSelfTest(0);
       }},
      {"the wait for the next chip and its contact scans", {"TAutoPro1::CheckOnce", "TProfiledWindow::RunAutoChain"},
       WaitForTheNextChip},
      {"another window's close", {"AllSuppliesOff"},
       [](WalkBench& b) {
         ASSERT_NE(b.other, nullptr);
         b.other->close();
         b.other = nullptr;
       },
       [](WalkBench& b) { ASSERT_NE(b.other = b.Choose(ListingOf(kEpromPart)), nullptr); }},
  };
  return jobs;
}

// ---- The table is complete ---------------------------------------------------------

// Every job of its own the program's sources start (lnk::RunGuarded or
// Link::Guarded with no start given, or JobStart::Fresh): the function
// holding it ("TVi3::Button2Click"), with its file. A call that hands on a
// start it was given (RunGuarded's own) starts nothing itself.
std::map<std::string, std::string> JobsOfTheirOwnInTheSources() {
  std::map<std::string, std::string> found;
  const std::filesystem::path root = MARLIX_SOURCE_DIR;
  for (const char* folder : {"app", "buffer", "families", "link", "platform", "testers"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (size_t at = s.find("Guarded("); at != std::string::npos; at = s.find("Guarded(", at + 1)) {
        const bool run = at >= 3 && s.compare(at - 3, 3, "Run") == 0;
        const bool member = at >= 1 && (s[at - 1] == '.' || s[at - 1] == '>');
        if (!run && !member) continue;
        // The call's arguments to its closing parenthesis; the start it
        // gives: what follows its last comma outside brackets.
        int depth = 0;
        size_t close = at + 8, lastComma = std::string::npos;
        for (; close < s.size(); ++close) {
          const char c = s[close];
          if (c == '(' || c == '{' || c == '[') ++depth;
          if ((c == ')' || c == '}' || c == ']') && depth-- == 0) break;
          if (c == ',' && depth == 0) lastComma = close;
        }
        const std::string args = s.substr(at + 8, close - at - 8);
        if (args.rfind("const ", 0) == 0 || args.rfind("std::function", 0) == 0) continue;  // a declaration
        if (lastComma != std::string::npos && s.substr(lastComma, close - lastComma).find("JobStart::Fresh") ==
                                                  std::string::npos)
          continue;
        // The function holding it: the last line before it that starts a
        // definition at its first column.
        std::string holder;
        for (size_t end = s.rfind('\n', at); end != std::string::npos && end > 0 && holder.empty();) {
          const size_t begin = s.rfind('\n', end - 1);
          const std::string line = s.substr(begin == std::string::npos ? 0 : begin + 1,
                                            end - (begin == std::string::npos ? 0 : begin + 1));
          const size_t paren = line.find('(');
          if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) && paren != std::string::npos &&
              line.back() != ';') {
            size_t name = paren;
            while (name > 0 && (std::isalnum(static_cast<unsigned char>(line[name - 1])) || line[name - 1] == '_' ||
                                line[name - 1] == ':'))
              --name;
            holder = line.substr(name, paren - name);
          }
          if (begin == std::string::npos) break;
          end = begin;
        }
        found[holder] = std::filesystem::relative(entry.path(), root).string();
      }
    }
  }
  return found;
}

TEST(JobsOutsideTheWindows, TheWalksTableNamesEveryJobOfItsOwnTheProgramStarts) {
  std::set<std::string> named;
  for (const OutsideJob& job : OutsideJobs()) named.insert(job.startsIn.begin(), job.startsIn.end());
  const std::map<std::string, std::string> started = JobsOfTheirOwnInTheSources();
  for (const auto& [holder, file] : started)
    EXPECT_TRUE(named.count(holder)) << holder << " (" << file << ") starts a job of its own the walk does not run";
  for (const std::string& holder : named)
    EXPECT_TRUE(started.count(holder)) << holder << ": the table names a start the sources no longer have";
  std::printf("[set-up walk] %zu jobs outside the windows, started in %zu places\n", OutsideJobs().size(),
              started.size());
}

// ---- The walk ------------------------------------------------------------------------

Ending RunOperation(WalkBench& b, TProfiledWindow& w, family::OpId op) {
  b.Reseat();
  b.dialogs.clear();
  ErrorFlag = 0;
  auto trace = std::make_shared<SocketTrace>();
  b.p().addDevice(trace);
  w.Run(op);
  b.p().removeDevice(trace.get());
  return {ErrorFlag, w.StatusText(), b.dialogs.texts(), trace->events};
}

// The operation a window's walk runs: of those its buttons offer, the one
// that drives the socket (a supply on) with the fewest commands to the
// programmer. Found once per window class, on a fresh programmer.
std::map<std::string, family::OpId>& Representatives() {
  static std::map<std::string, family::OpId> ops;
  return ops;
}

family::OpId Representative(WalkBench& b, const SetUpRow& row) {
  if (auto it = Representatives().find(row.windowClass); it != Representatives().end()) return it->second;
  b.part = row.part;
  b.Reseat();
  auto* w = dynamic_cast<TProfiledWindow*>(b.Choose(row.listing));
  if (!w) return 0;
  std::set<family::OpId> seen;
  std::optional<std::pair<uint64_t, family::OpId>> best;
  for (const family::Control& c : w->profile().controls) {
    if (c.kind != family::ControlKind::Button || c.op == 0 || !seen.insert(c.op).second) continue;
    if (QWidget* button = w->Find<QWidget>(c.name); button && !button->isEnabled()) continue;
    // Twice: an operation whose result is a measure (a timing probe's)
    // tells nothing by comparing it.
    const uint64_t before = b.p().counters().commands;
    const Ending once = RunOperation(b, *w, c.op);
    const uint64_t work = b.p().counters().commands - before;
    const Ending twice = RunOperation(b, *w, c.op);
    if (once.errorFlag == 0 && !once.socket.empty() && once.status == twice.status && once.told == twice.told &&
        (!best || work < best->first))
      best = {work, c.op};
  }
  b.Restart();
  if (!best) return 0;  // none works on this model
  return Representatives()[row.windowClass] = best->second;
}

class SetUpAfterJobs : public WalkBench, public ::testing::WithParamInterface<sim::Model> {
 public:
  SetUpAfterJobs() : WalkBench(GetParam()) {}
};

TEST_P(SetUpAfterJobs, EveryWindowsNextOperationEndsAsOnAFreshProgrammer) {
  const std::vector<SetUpRow>& rows = RowsNamingSetUp();
  ASSERT_FALSE(rows.empty()) << "no window names set-up state: the walk sees nothing";
  std::printf("[set-up walk] %zu windows name set-up state\n", rows.size());
  for (const SetUpRow& row : rows) {
    SCOPED_TRACE(row.windowClass + " (" + row.part + ")");
    const family::OpId op = Representative(*this, row);
    if (op == 0) {
      // (The Wux has no FPGA for the window's image.)
      std::printf("[set-up walk] %s %s on %s: no operation ends on a fresh programmer; left out\n",
                  row.windowClass.c_str(), row.part.c_str(), sim::ModelName(GetParam()));
      continue;
    }
    part = row.part;
    Reseat();
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(row.listing));
    ASSERT_NE(w, nullptr);
    const Ending fresh = RunOperation(*this, *w, op);
    std::printf("[set-up walk] %s %s on %s: operation %d, fresh: ErrorFlag %d \"%s\"\n", row.windowClass.c_str(),
                row.part.c_str(), sim::ModelName(GetParam()), int(op), fresh.errorFlag, fresh.status.c_str());
    for (const OutsideJob& job : OutsideJobs()) {
      SCOPED_TRACE(std::string("after ") + job.name);
      // Between the window's set-up and its operation, and between two
      // of its operations.
      for (const bool setUp : {true, false}) {
        SCOPED_TRACE(setUp ? "after the window's set-up" : "after its operation");
        if (job.before) job.before(*this);
        if (setUp) {
          Reseat();
          ASSERT_EQ(Choose(row.listing), w);
        } else {
          RunOperation(*this, *w, op);
        }
        job.run(*this);
        const Ending after = RunOperation(*this, *w, op);
        EXPECT_EQ(after, fresh) << Parting(after, fresh);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, SetUpAfterJobs,
                         ::testing::Values(sim::Model::Wux, sim::Model::Werl, sim::Model::Xafo, sim::Model::Yomi,
                                           sim::Model::Zeph, sim::Model::Quib, sim::Model::Drux, sim::Model::Sarn,
                                           sim::Model::Pelt),
                         [](const ::testing::TestParamInfo<sim::Model>& info) { return sim::ModelName(info.param); });

// ---- A link failure at the switch-off --------------------------------------------------

struct Bench {
  Bench() : t(sim::Model::Drux), link(s) {
    s.transport = &t;
    s.model = ModelDrux;
    s.connected = 1;
    s.failureHook = [this] { link.SupplyPinsOff(); };
  }
  sim::Programmer& p() { return t.programmer(); }
  testsupport::CheckedSimTransport t;
  lnk::Session s;
  lnk::Link link;
};

// The window's operation leaves the pull low, the bus direction and the
// register-18 pin its own while its chip is up; the chip fails; its
// switch-off puts them back in a transfer that is lost. The next operation
// starts the job again (its set-up runs again): it finds them as a fresh
// programmer has them.
TEST(SwitchOffFailure, AfterAChipFailureTheNextOperationStartsTheJobAgain) {
  Bench b;
  std::vector<uint8_t> buffer(16);
  int32_t jobEnd = 15;
  std::any row;
  family::Selection selection;
  family::Options options;
  struct : family::Reporter {
    void Status(const std::string&) override {}
    void Progress(int64_t) override {}
    bool Ask(const std::string&) override { return false; }
  } report;
  struct : family::Services {
    int ContactCheck(int, uint64_t) override { return 1; }
    bool OverCurrentOk() override { return true; }
    bool BufferWindowOpen() override { return true; }
  } services;
  family::Job job{b.link, buffer, jobEnd, row, selection, options, report, services};
  family::WindowMark mark;
  int setUps = 0;
  const auto setUp = [&](family::Job& j) {
    ++setUps;
    j.link.SetVccMillivolts(5000);
    return family::Result{};
  };
  const auto failing = [&](family::Job& j) {
    family::Operation op;
    op.powerUp = [&] {
      j.link.SetVccPin(40);
      j.link.SetPinPull(0);
      j.link.SetBusDirection(3);
      j.link.SetCtl18Pin(7);
    };
    op.work = [] { throw family::OperationFailed("校验错误"); };
    op.switchOff = [&] {
      b.p().faults().failTransfer = 1;
      j.link.SetPinPull(1);
      j.link.SetBusDirection(15);
      j.link.SetCtl18Pin(0);
      j.link.PowerDown();
    };
    return family::Execute(op, j);
  };
  const family::Result failed = family::RunOnWindowSetUp(job, mark, setUp, failing);
  EXPECT_EQ(failed.outcome, family::Outcome::ChipFailed);
  EXPECT_EQ(b.p().faults().failTransfer, 0u) << "the switch-off's transfer was lost";
  ASSERT_FALSE(b.p().supplies().pullUp);
  sim::Supplies seen;
  const family::Result next = family::RunOnWindowSetUp(job, mark, setUp, [&](family::Job&) {
    seen = b.p().supplies();
    return family::Result{};
  });
  EXPECT_TRUE(next.ok());
  EXPECT_EQ(setUps, 2) << "the next operation went on from the failed one's state";
  EXPECT_TRUE(seen.pullUp);
  EXPECT_EQ(seen.busDirection, 15);
  EXPECT_EQ(seen.pin18, 0);
  EXPECT_EQ(seen.vccPin, 0);
}

// A job of its own that sends nothing forgets a window's idle lines: the
// window's mark does not hold after it. One that names the same lines
// keeps it.
TEST(WindowMark, AJobThatForgetsTheIdleLinesMovesIt) {
  Bench b;
  const std::vector<lnk::IdleLine> idle = {{23, lnk::IdleLine::Level::PulledUp}};
  b.link.StartJob(idle);
  const uint64_t mark = b.link.StateMark();
  b.link.StartJob(idle);
  EXPECT_EQ(b.link.StateMark(), mark) << "the same lines, nothing sent";
  ASSERT_FALSE(b.link.Guarded([] {}));  // a job of its own; the programmer is fresh: nothing to send
  EXPECT_NE(b.link.StateMark(), mark);
}

}  // namespace set_up_after_jobs
}  // namespace
