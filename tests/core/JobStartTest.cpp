// Every job that drives the socket starts from what a fresh programmer has,
// whatever another job left: the selection dialog's code read and the ID
// command after a window that let go of socket pins read the chip's codes
// as fresh; the load test of the models that load the port through socket
// pins held low counts the steps the port carries; the 68HC908 window's
// first operation after a window that left its monitor line low enters the
// monitor. And a walk over every entry that drives the socket: none drives
// a pin or switches a supply on while a pin another job let go of is still
// let go of.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "app/ui/autopro.h"
#include "families/common/Engine.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/memory/ParallelBus.h"
#include "link/ErrorFlag.h"
#include "link/LoadTest.h"
#include "link/Queue.h"
#include "link/Session.h"
#include "link/ui/Com.h"
#include "link/ui/SelfTest.h"
#include "proto/Commands.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"
#include "sim/SocketBoard.h"
#include "sim/WiredLogic.h"
#include "sim/tool/IcLibraryWriter.h"
#include "support/ProgramBench.h"
#include "testers/ui/DisLogic.h"
#include "testers/ui/ICTest.h"

namespace {
namespace job_start {

using testsupport::ParseListing;
using testsupport::ProgramBench;

std::string ListingOf(const std::string& part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  return e && !e->listings.empty() ? e->listings.front() : std::string();
}

std::string ListOf(std::initializer_list<const char*> parts) {
  std::string list;
  for (const char* part : parts) list += ListingOf(part) + "\n";
  return list;
}

// A window's job: its set-up, then its Read.
void WindowJob(ProgramBench& bench, const std::string& part) {
  ASSERT_TRUE(bench.Seat(part));
  auto* w = dynamic_cast<TProfiledWindow*>(bench.Choose(ListingOf(part)));
  ASSERT_NE(w, nullptr) << part;
  w->Run(family::op::Read);
}

class CodeReadAfterAWindow : public ProgramBench {
 public:
  CodeReadAfterAWindow() : ProgramBench(ListOf({"AT27C256", "PIC16F84A"})) {}
  std::string CodeRead() {
    Select(ListingOf("AT27C256"));
    ErrorFlag = 0;
    TypeDlg->MFRClick();
    return TypeDlg->Edit1->text().toStdString();
  }
};

TEST_F(CodeReadAfterAWindow, ReadsTheCodesAsOnAFreshProgrammer) {
  ASSERT_TRUE(Seat("AT27C256"));
  const std::string fresh = CodeRead();
  ASSERT_EQ(fresh, "1e,8c");
  // The PIC16F84A window's set-up lets go of the socket's pins: a pin
  // command then only sets a pin's latch.
  WindowJob(*this, "PIC16F84A");
  ASSERT_TRUE(Seat("AT27C256"));
  EXPECT_EQ(CodeRead(), fresh);
  EXPECT_EQ(ErrorFlag, 0);
  // The main window's ID command reads through the same code read.
  WindowJob(*this, "PIC16F84A");
  ASSERT_TRUE(Seat("AT27C256"));
  Select(ListingOf("AT27C256"));
  dialogs.clear();
  MainForm->IDClick();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"厂家代码 = 1e,    型号代码 = 8c"});
}

// The load test of the models that load the port through socket pins held
// low under 16 V.
class LoadTestAfterAWindow : public ProgramBench, public ::testing::WithParamInterface<sim::Model> {
 public:
  LoadTestAfterAWindow() : ProgramBench(ListOf({"PIC16F84A"}), GetParam()) {}
};

TEST_P(LoadTestAfterAWindow, CountsTheStepsThePortCarries) {
  board->usbCapacity = 3;
  ASSERT_EQ(LoadTest(), lnk::LoadTestResultText(3));
  WindowJob(*this, "PIC16F84A");
  EXPECT_EQ(LoadTest(), lnk::LoadTestResultText(3));
}

INSTANTIATE_TEST_SUITE_P(PinsModels, LoadTestAfterAWindow,
                         ::testing::Values(sim::Model::Werl, sim::Model::Xafo, sim::Model::Quib),
                         [](const ::testing::TestParamInfo<sim::Model>& info) { return sim::ModelName(info.param); });

// The 68HC908 window after a window that left the socket at its own levels.
struct Hc908After {
  const char* first;  // the part of the window before
  bool jobToo;        // its operation as well as its set-up
};

class Hc908AfterAWindow : public ProgramBench, public ::testing::WithParamInterface<Hc908After> {
 public:
  Hc908AfterAWindow()
      : ProgramBench(ListOf({"MC68HC908JL8", "MC68HC908JK8", "MC68HC908QT4", GetParam().first})) {}
};

TEST_P(Hc908AfterAWindow, ItsFirstOperationEntersTheMonitor) {
  for (const char* part : {"MC68HC908JL8", "MC68HC908JK8", "MC68HC908QT4"}) {
    SCOPED_TRACE(part);
    if (GetParam().jobToo) {
      WindowJob(*this, GetParam().first);
    } else {
      // The part of the next window seated already, as a user leaves it.
      ASSERT_TRUE(Seat(part));
      ASSERT_NE(Choose(ListingOf(GetParam().first)), nullptr);
    }
    ASSERT_TRUE(Seat(part));
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(ListingOf(part)));
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    w->Run(family::op::Blank);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Hc908AfterAWindow,
                         ::testing::Values(Hc908After{"PIC16C84", true}, Hc908After{"DS1220AB", true},
                                           Hc908After{"P87LPC760", false}),
                         [](const ::testing::TestParamInfo<Hc908After>& info) {
                           return std::string(info.param.first);
                         });

// ---- Every entry ---------------------------------------------------------------

// Hears the socket after another job let go of its pins: which of them a
// driver took again, and whether a supply came on, or the entry ended, with
// one of them still let go of.
class TakenBack : public sim::SocketDevice {
 public:
  explicit TakenBack(uint64_t letGo) : letGo_(letGo) {}
  void pinDriven(sim::Programmer&, int pin, int level) override {
    if (level < 0) return;
    touched_ = true;
    letGo_ &= ~(uint64_t(1) << (pin - 1));
  }
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    if (s.vccPin == 0 && s.vppPin == 0 && s.vppPinBeside == 0 && s.vpp2Pin == 0) return;
    touched_ = true;
    if (letGo_ != 0 && finding_.empty()) finding_ = "a supply came on with " + Pins() + " still let go of";
  }
  // What the entry did wrong ("": nothing).
  std::string Finding() const {
    if (!finding_.empty()) return finding_;
    if (touched_ && letGo_ != 0) return "it drove the socket and left " + Pins() + " let go of";
    return {};
  }
  bool Touched() const { return touched_; }

 private:
  std::string Pins() const {
    std::string pins;
    for (int pin = 1; pin <= 64; ++pin)
      if (letGo_ >> (pin - 1) & 1) pins += (pins.empty() ? "pin " : ", ") + std::to_string(pin);
    return pins;
  }
  uint64_t letGo_;
  bool touched_ = false;
  std::string finding_;
};

// A job that leaves the socket as a window that lets go of every pin does
// (the PIC16F84A window's set-up), with a high in every latch and the
// pull low: a pin command after it only sets a latch.
void LetGoOfEveryPin(lnk::Link& link) {
  for (int pin = 1; pin <= link.Traits().socketPins; ++pin) {
    link.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0);
    link.PinHigh(pin);
  }
  link.SetPinPull(0);
  link.FlushQueue();
}

struct Entry {
  const char* name;
  sim::Model model;
  // What comes before the other job: its chip, its window.
  std::function<void(ProgramBench&)> prepare;
  std::function<void(ProgramBench&)> run;
};

// The IC tester's line of the 74 series (it tests whatever is seated).
constexpr const char* kTesterLine = "TES LOGIC 74xx (TTL74.LIB),ICTEST 0";

void OpenTester(ProgramBench& b) {
  b.dir.write("ttl74.lib", simtool::IcLibraryBytes(simtool::OurLibrary(0)));
  ASSERT_TRUE(b.Seat("7400"));
  auto* tester = dynamic_cast<TICTestx*>(b.Choose(kTesterLine));
  ASSERT_NE(tester, nullptr);
  for (int i = 0; i < tester->TypeCount; ++i)
    if (tester->TypeName(i) == "74xx00") tester->ListBox1->setCurrentRow(i);
  tester->LBox1OnClick();
}

TProfiledWindow* Window(ProgramBench& b, const char* part) {
  return dynamic_cast<TProfiledWindow*>(b.Choose(ListingOf(part)));
}

void LoadTest(ProgramBench& b) { b.LoadTest(); }

void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"SelectionDialogCodeRead", sim::Model::Drux, [](ProgramBench& b) { b.Seat("AT27C256"); },
       [](ProgramBench& b) {
         b.Select(ListingOf("AT27C256"));
         TypeDlg->MFRClick();
       }},
      {"IdCommand", sim::Model::Drux, [](ProgramBench& b) { b.Seat("AT27C256"); },
       [](ProgramBench& b) {
         b.Select(ListingOf("AT27C256"));
         MainForm->IDClick();
       }},
      {"LoadTestByPinsWerl", sim::Model::Werl, nullptr, LoadTest},
      {"LoadTestByPinsXafo", sim::Model::Xafo, nullptr, LoadTest},
      {"LoadTestByPinsQuib", sim::Model::Quib, nullptr, LoadTest},
      {"LoadTestByPinsWux", sim::Model::Wux, nullptr, LoadTest},
      // (The later models' load test and the supply indication load the
      // port with the controller's test load: no socket pin.)
      {"SelfTest", sim::Model::Drux, [](ProgramBench& b) { b.Unseat(); },
       [](ProgramBench&) {
         TSelfWin win;
         win.RunSelfTest(0);
       }},
      {"ContactScanBetweenChips", sim::Model::Drux, [](ProgramBench& b) { b.Seat("AT27C256"); },
       [](ProgramBench&) {
         TAutoPro1 wait;
         wait.Start(20, 0, 0, (uint64_t(1) << 40) - 1);
         wait.Timer1Timer();
       }},
      {"WindowSetUp", sim::Model::Drux, [](ProgramBench& b) { b.Seat("AT27C256"); },
       [](ProgramBench& b) { Window(b, "AT27C256"); }},
      {"WindowOperation", sim::Model::Drux,
       [](ProgramBench& b) {
         b.Seat("AT27C256");
         Window(b, "AT27C256");
       },
       [](ProgramBench& b) { Window(b, "AT27C256")->Run(family::op::Blank); }},
      {"IcTesterTest", sim::Model::Drux, OpenTester,
       [](ProgramBench&) { ICTestx->Test1Click(); }},
      {"LogicScannerScan", sim::Model::Drux,
       [](ProgramBench& b) {
         b.Unseat();
         b.p().addDevice(std::make_shared<sim::WiredLogic>([](uint32_t in) { return uint8_t((in & 3) == 3 ? 0x80 : 0); }));
         MainForm->L1Click();
       },
       [](ProgramBench&) { DisLogic1->Button1Click(); }},
  };
  return entries;
}

// A bench for the walk: the entries' chips and the tester on one model.
class WalkBench : public ProgramBench {
 public:
  explicit WalkBench(sim::Model model) : ProgramBench(ListOf({"AT27C256"}) + kTesterLine + "\n", model) {}
  void TearDown() override {
    delete DisLogic1;
    DisLogic1 = nullptr;
    ProgramBench::TearDown();
  }
  // An entry after a job that let go of every pin: what it did wrong.
  std::string Walk(const std::function<void(ProgramBench&)>& prepare,
                   const std::function<void(ProgramBench&)>& run) {
    if (prepare) prepare(*this);
    LetGoOfEveryPin(lnk::ProgramLink());
    auto witness = std::make_shared<TakenBack>(lnk::ProgramSession().releasedPins);
    p().addDevice(witness);
    run(*this);
    p().removeDevice(witness.get());
    EXPECT_TRUE(witness->Touched()) << "the entry drove nothing: the walk saw nothing of it";
    return witness->Finding();
  }
};

class EveryEntry : public WalkBench, public ::testing::WithParamInterface<Entry> {
 public:
  EveryEntry() : WalkBench(GetParam().model) {}
};

TEST_P(EveryEntry, StartsFromAFreshProgrammersSocket) { EXPECT_EQ(Walk(GetParam().prepare, GetParam().run), ""); }

// The walk sees an entry that drives the socket without the start: the
// selection dialog's code read as a job that goes on from the state
// another job left.
class LazyEntry : public WalkBench {
 public:
  LazyEntry() : WalkBench(sim::Model::Drux) {}
};

TEST_F(LazyEntry, IsSeenByTheWalk) {
  const std::string finding = Walk([](ProgramBench& b) { b.Seat("AT27C256"); },
                                   [](ProgramBench&) {
                                     struct Checks : family::Services {
                                       int ContactCheck(int, uint64_t) override { return 1; }
                                       bool OverCurrentOk() override { return true; }
                                       bool BufferWindowOpen() override { return false; }
                                     } checks;
                                     lnk::RunGuarded([&] { memory::ReadCodes(lnk::ProgramLink(), checks, 40, 0, 5000); },
                                                     lnk::JobStart::Continue);
                                   });
  EXPECT_NE(finding, "");
}

INSTANTIATE_TEST_SUITE_P(Entries, EveryEntry, ::testing::ValuesIn(Entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

}  // namespace job_start
}  // namespace
