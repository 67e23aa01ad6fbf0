// The entries that use the programmer outside a window's operation
// buttons — the logic scanner's scan, the IC tester's Test and Search, and
// Auto's identification check before the chain in the PIC and GAL windows
// — each after another window's job: it must set itself up again and run
// on its own image, ground and supply pins and levels, with the outcome it
// has right after its own set-up.
#include <gtest/gtest.h>

#include <QListWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "sim/WiredLogic.h"
#include "sim/tool/IcLibraryWriter.h"
#include "buffer/ui/PldLoad.h"
#include "support/GalJedec.h"
#include "support/ProgramBench.h"
#include "support/SupplyWitness.h"
#include "testers/ui/DisLogic.h"
#include "testers/ui/ICTest.h"

namespace {
namespace entry_pairs {

namespace op = family::op;

using testsupport::SupplyWitness;

// What one run of an entry did.
struct EntryRun {
  int errorFlag = 0;
  std::string result;  // what the entry shows of the chip
  std::set<std::string> supplies;
};

// The IC tester's line of the 74 series (the logic chips have no row of
// their own: the tester tests whatever is seated).
constexpr const char* kTesterLine = "TES LOGIC 74xx (TTL74.LIB),ICTEST 0";

std::string FirstListing(const char* part) {
  if (std::string(part) == "7400") return kTesterLine;
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  return e && !e->listings.empty() ? e->listings.front() : std::string();
}

// Window B: an EPROM's blank check, another image and other levels.
constexpr const char* kOther = "AT27C512";

struct Entry {
  const char* name;
  const char* part;  // its chip ("" where it wires its own)
  // Seats the entry's chip (again after B's job).
  std::function<void(class Bench&)> seat;
  // Opens the entry's window and sets it up (once).
  std::function<void(Bench&)> open;
  // The entry itself; returns what it shows of the chip.
  std::function<std::string(Bench&)> run;
};

class Bench : public testsupport::ProgramBench {
 public:
  Bench()
      : ProgramBench(FirstListing(kOther) + "\n" + FirstListing("7400") + "\n" + FirstListing("PIC16F84A") + "\n" +
                     FirstListing("GAL16V8B") + "\n") {}
  void SetUp() override {
    ProgramBench::SetUp();
    dir.write("ttl74.lib", simtool::IcLibraryBytes(simtool::OurLibrary(0)));
    witness = std::make_shared<SupplyWitness>();
    p().addDevice(witness);
  }
  void TearDown() override {
    delete DisLogic1;
    DisLogic1 = nullptr;
    ProgramBench::TearDown();
  }

  EntryRun RunEntry(const Entry& e) {
    witness->seen.clear();
    ErrorFlag = 0;
    dialogs.shown.clear();
    EntryRun r;
    r.result = e.run(*this);
    r.errorFlag = ErrorFlag;
    for (const auto& d : dialogs.shown) r.result += " | " + d.text;
    r.supplies = witness->seen;
    return r;
  }

  std::shared_ptr<SupplyWitness> witness;
  std::shared_ptr<sim::WiredLogic> wired;
  TICTestx* tester = nullptr;
  TProfiledWindow* window = nullptr;
};

std::string Found(TICTestx& w) {
  std::string s;
  for (int i = 0; i < w.ListBox2->count(); ++i) s += w.ListBox2->item(i)->text().toStdString() + ";";
  return s;
}

void SeatPart(Bench& b, const char* part) { b.Seat(part); }

void OpenTester(Bench& b) {
  b.tester = dynamic_cast<TICTestx*>(b.Choose(FirstListing("7400")));
  ASSERT_NE(b.tester, nullptr);
  const int k = [&] {
    for (int i = 0; i < b.tester->TypeCount; ++i)
      if (b.tester->TypeName(i) == "74xx00") return i;
    return -1;
  }();
  ASSERT_GE(k, 0);
  b.tester->ListBox1->setCurrentRow(k);
  b.tester->LBox1OnClick();
}

void OpenProfiled(Bench& b, const char* part) {
  b.window = dynamic_cast<TProfiledWindow*>(b.Choose(FirstListing(part)));
  ASSERT_NE(b.window, nullptr) << part;
}

// A GAL16V8 fuse map as the user opens it (another window's job closes
// the fuse window).
void LoadGalMap(Bench& b) {
  const std::string map = testsupport::MakeGalFuseMap(32, 3, "PAIR");
  ASSERT_TRUE(buffer::LoadJedecFile(b.dir.write("pair.jed", testsupport::FormatJedecFile(map, 20))));
}

// Auto with the identification check first: what Auto reports and whether
// the chip was found.
std::string AutoWithItsCheck(Bench& b) {
  b.window->RunAutoChain();
  return b.window->StatusText();
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"logic scanner's scan", "",
       [](Bench& b) {
         // A two-input AND wired to inputs 1 and 2, its output on bit 7.
         if (b.wired) b.p().removeDevice(b.wired.get());
         b.wired = std::make_shared<sim::WiredLogic>([](uint32_t in) { return uint8_t((in & 3) == 3 ? 0x80 : 0); });
         b.p().addDevice(b.wired);
       },
       [](Bench&) { MainForm->L1Click(); },
       [](Bench&) {
         std::fill(DataBuffer, DataBuffer + 0x2000, 0x5A);
         DisLogic1->Button1Click();
         std::string cells;
         for (int i : {0, 1, 2, 3, 0x1FFF}) cells += std::to_string(DataBuffer[i]) + ",";
         return cells;
       }},
      {"IC tester's Test", "7400", [](Bench& b) { SeatPart(b, "7400"); }, OpenTester,
       [](Bench& b) {
         b.tester->Test1Click();
         return b.tester->MessageText();
       }},
      {"IC tester's Search", "7400", [](Bench& b) { SeatPart(b, "7400"); }, OpenTester,
       [](Bench& b) {
         b.tester->Button1Click();
         return Found(*b.tester) + b.tester->MessageText();
       }},
      {"PIC window's identification before Auto", "PIC16F84A", [](Bench& b) { SeatPart(b, "PIC16F84A"); },
       [](Bench& b) { OpenProfiled(b, "PIC16F84A"); }, AutoWithItsCheck},
      {"GAL window's check before Auto", "GAL16V8B",
       [](Bench& b) {
         SeatPart(b, "GAL16V8B");
         LoadGalMap(b);
       },
       [](Bench& b) { OpenProfiled(b, "GAL16V8B"); }, AutoWithItsCheck},
  };
  return entries;
}

TEST_F(Bench, EveryEntryOutsideTheButtonsSetsItselfUpAgainAfterAnotherWindowsJob) {
  const std::string other = FirstListing(kOther);
  ASSERT_FALSE(other.empty());
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.name);
    e.seat(*this);
    witness->seen.clear();
    e.open(*this);
    if (HasFatalFailure()) return;
    // The entry's outcome and levels right after its own set-up (which
    // follows the previous entry's window: the PIC window's set-up lets go
    // of every socket pin but the ground).
    const std::set<std::string> setUp = witness->seen;
    EntryRun own = RunEntry(e);
    own.supplies.insert(setUp.begin(), setUp.end());

    // Window B's blank check (the buffer stays as it is), then the entry
    // again on a fresh chip of its own.
    if (wired) p().removeDevice(wired.get());
    Seat(kOther);
    auto* b = dynamic_cast<TProfiledWindow*>(Choose(other));
    ASSERT_NE(b, nullptr);
    b->Run(op::Blank);
    ASSERT_EQ(ErrorFlag, 0) << "B's blank check: " << b->StatusText();
    e.seat(*this);
    const EntryRun after = RunEntry(e);

    EXPECT_EQ(after.errorFlag, own.errorFlag);
    EXPECT_EQ(after.result, own.result);
    EXPECT_FALSE(own.supplies.empty()) << "the entry raised no supply";
    for (const std::string& state : after.supplies)
      EXPECT_TRUE(own.supplies.count(state)) << "the entry ran on what it never gives its chip: " << state;
    EXPECT_TRUE(SuppliesOff());
    if (wired) p().removeDevice(wired.get());
    wired.reset();
  }
}

}  // namespace entry_pairs
}  // namespace
