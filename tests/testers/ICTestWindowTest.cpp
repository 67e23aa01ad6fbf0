// The logic-IC tester window end to end on simulated 74/40-series chips with
// libraries of our own: the test button at every supply level, a stuck
// output, the search over a library (the last two types included), dead and
// reversed chips, a flip-flop that needs its loop vectors, the library
// limits and the missing library, the lookup in the program directory, and
// a link failure that still switches the supply off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/FamilyWindow.h"
#include "app/SelectedDevice.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Paths.h"
#include "sim/LogicChips.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/tool/IcLibraryWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"
#include "testers/IcLibrary.h"
#include "testers/ui/ICTest.h"

namespace {

using simtool::IcLibraryBytes;
using simtool::IcTypeRecord;

class IcTester : public ::testing::Test {
 protected:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    platform::SetProgramDir(dir.path());
    testsupport::WriteBaseImages(dir.path(), ModelDrux);
    testsupport::WriteStandInImage(dir.path(), ModelDrux, "ictest");
    // Our libraries, spelt in another case than the program asks for.
    dir.write("ttl74.lib", IcLibraryBytes(simtool::OurLibrary(0)));
    dir.write("Cmos40.Lib", IcLibraryBytes(simtool::OurLibrary(1)));
    dir.write("CMOS45.LIB", IcLibraryBytes(simtool::OurLibrary(2)));
    transport = std::make_unique<testsupport::CheckedSimTransport>(sim::Model::Drux);
    lnk::SetCurrentTransport(transport.get());
    p().trace().setEnabled(false);
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
    VariantIndex = 0;
    ErrorFlag = 0;
    window = new TICTestx(nullptr);
  }
  void TearDown() override {
    delete window;
    lnk::SetCurrentTransport(nullptr);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
    VariantIndex = 0;
    ErrorFlag = 0;
  }

  sim::Programmer& p() { return transport->programmer(); }

  // Seats a chip model at the bottom of the socket (one at a time).
  std::shared_ptr<sim::LogicChip> Seat(const char* type) {
    p().unseat();
    auto chip = sim::MakeLogicChip(type);
    p().addDevice(chip);
    return chip;
  }
  // Chooses series and runs the set-up as the dispatcher does.
  void Setup(int series) {
    VariantIndex = series;
    window->SetupDevice();
  }
  int IndexOf(const std::string& name) {
    for (int k = 0; k < window->TypeCount; ++k)
      if (window->TypeName(k) == name) return k;
    return -1;
  }
  void Choose(const std::string& name) {
    const int k = IndexOf(name);
    ASSERT_GE(k, 0) << name;
    window->ListBox1->setCurrentRow(k);
    window->LBox1OnClick();
  }
  std::vector<std::string> Found() {
    std::vector<std::string> names;
    for (int i = 0; i < window->ListBox2->count(); ++i) names.push_back(window->ListBox2->item(i)->text().toStdString());
    return names;
  }
  // The supply is off the chip and no pin drives it high (a high pin
  // would feed the unpowered chip through its input).
  void ExpectSwitchedOff(const char* what) {
    EXPECT_EQ(p().supplies().vccPin, 0) << what;
    EXPECT_EQ(p().supplies().vppPin, 0) << what;
    for (int pin = 1; pin <= 40; ++pin) EXPECT_NE(p().drivenLevel(pin), 1) << what << " pin " << pin;
  }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  TICTestx* window = nullptr;
};

TEST_F(IcTester, GoodChipPassesAtEverySupplyLevel) {
  Seat("7400");
  Setup(0);
  EXPECT_EQ(window->MessageText(), "OK ");
  ASSERT_EQ(window->ListBox1->count(), 10);
  EXPECT_EQ(window->ListBox1->item(0)->text(), "74xx00");
  Choose("74xx00");
  ASSERT_NE(p().image(), nullptr);
  EXPECT_EQ(p().image()->name(), "ictest.bit");
  EXPECT_EQ(window->Number->text(), "74xx00");
  for (const testers::SupplyItem& item : testers::kSupplyItems) {
    window->ComboBox1->setCurrentText(item.text);
    const int beeps = platform::BeepCount();
    window->Test1Click();
    EXPECT_EQ(window->MessageText(), "好!") << item.text;
    EXPECT_EQ(platform::BeepCount(), beeps + 1) << item.text;
    EXPECT_EQ(p().supplies().vccLevel * 100, item.millivolts) << item.text;  // 4.2 V item: 4400 mV
    ExpectSwitchedOff(item.text);
  }
  // A text that names no item keeps the level.
  window->ComboBox1->setCurrentText("测试电压=9V");
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "好!");
  EXPECT_EQ(p().supplies().vccLevel, 25);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_TRUE(p().violations().empty()) << p().violations().front();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(IcTester, StuckOutputFailsNamingTheVector) {
  // Gate 2's output (pin 6) stuck high: only the row 1,1 shows it, which
  // gate 2 gets in vector 2.
  Seat("7400")->setStuckOutput(6, 1);
  Setup(0);
  Choose("74xx00");
  const int beeps = platform::BeepCount();
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "坏!!! (第2组测试向量)");
  EXPECT_EQ(platform::BeepCount(), beeps);
  EXPECT_EQ(ErrorFlag, 0);  // a bad chip is the tester's answer, not a failed operation
  ExpectSwitchedOff("stuck output");

  // The search does not find it either.
  window->Button1Click();
  EXPECT_EQ(window->MessageText(), "查不到!");
}

// Records every chip pin the seated chip drives at any pin event: the
// type's outputs as its vectors exercise them.
class OutputSpy : public sim::SocketDevice {
 public:
  explicit OutputSpy(std::shared_ptr<sim::LogicChip> chip) : chip_(std::move(chip)) {}
  void pinDriven(sim::Programmer&, int, int) override { note(); }
  void suppliesChanged(sim::Programmer&) override { note(); }
  int pinLevel(sim::Programmer&, int) override { return -1; }
  std::set<int> outputs;

 private:
  void note() {
    for (int pin = 1; pin <= chip_->pinCount(); ++pin)
      if (chip_->outputLevel(pin) >= 0) outputs.insert(pin);
  }
  std::shared_ptr<sim::LogicChip> chip_;
};

// One output stuck, at either level, for each output pin of each type of
// our libraries that the simulator models: the type's test fails. Every
// series the window offers has types in our libraries.
TEST_F(IcTester, EveryOutputStuckAtEitherLevelFailsItsType) {
  const std::vector<std::pair<int, std::vector<std::string>>> libraries = {
      {0, {"7400", "7402", "7404", "7408", "7432", "7474", "7486", "74138", "74157", "74245"}},
      {1, {"4001", "4011", "4013"}},
      {2, {"4511"}}};
  ASSERT_EQ(libraries.size(), size_t(testers::kSeriesCount));
  for (int series = 0; series < testers::kSeriesCount; ++series)
    EXPECT_FALSE(simtool::OurLibrary(series).empty()) << "series " << series << " offered with no type";
  for (const auto& [series, types] : libraries) {
    Setup(series);
    for (const std::string& type : types) {
      const std::string name = series == 0 ? "74xx" + type.substr(2) : type;
      // The good chip passes, and shows which pins it drives.
      auto good = Seat(type.c_str());
      auto spy = std::make_shared<OutputSpy>(good);
      p().addDevice(spy);
      Choose(name);
      window->Test1Click();
      ASSERT_EQ(window->MessageText(), "好!") << type;
      ASSERT_FALSE(spy->outputs.empty()) << type;
      for (int pin : spy->outputs) {
        for (int level : {0, 1}) {
          Seat(type.c_str())->setStuckOutput(pin, level);
          window->Test1Click();
          EXPECT_EQ(window->MessageText().rfind("坏", 0), 0u)
              << type << " pin " << pin << " stuck at " << level << ": " << window->MessageText();
          ExpectSwitchedOff(type.c_str());
        }
      }
    }
  }
}

TEST_F(IcTester, SearchFindsEachSeatedTypeIncludingTheLastTwoOfTheLibrary) {
  Setup(0);
  // Every type of our 74 library: 74157 and 74245 are its last two.
  for (const char* type : {"7400", "7402", "7404", "7408", "7432", "7474", "7486", "74138", "74157", "74245"}) {
    Seat(type);
    const std::string name = "74xx" + std::string(type + 2);
    window->Number->setText("x");
    const int beeps = platform::BeepCount();
    window->Button1Click();
    EXPECT_EQ(Found(), std::vector<std::string>{name}) << type;
    EXPECT_EQ(window->MessageText(), "查找到了一个型号!") << type;
    EXPECT_EQ(window->Number->text().toStdString(), name) << type;
    EXPECT_EQ(window->SelectedType, IndexOf(name)) << type;
    EXPECT_EQ(window->ListBox1->currentRow(), IndexOf(name)) << type;
    EXPECT_EQ(platform::BeepCount(), beeps + 1) << type;
    ExpectSwitchedOff(type);
    // The test button agrees.
    window->Test1Click();
    EXPECT_EQ(window->MessageText(), "好!") << type;
  }
  EXPECT_TRUE(p().violations().empty()) << p().violations().front();
}

TEST_F(IcTester, NothingFoundForADeadReversedOrMissingChip) {
  Setup(0);
  struct Case {
    const char* what;
    std::function<void()> seat;
  };
  const Case cases[] = {
      {"dead 7400", [&] { Seat("7400")->setDead(true); }},
      {"reversed 7486", [&] { Seat("7486")->setReversed(true); }},
      {"empty socket", [&] { p().unseat(); }},
      {"40 part in the 74 library", [&] { Seat("4011"); }},
  };
  for (const Case& c : cases) {
    c.seat();
    window->ListBox2->addItem("stale");
    const int beeps = platform::BeepCount();
    window->Button1Click();
    EXPECT_EQ(window->MessageText(), "查不到!") << c.what;
    EXPECT_EQ(window->ListBox2->count(), 0) << c.what;
    EXPECT_EQ(window->Number->text(), " ") << c.what;
    EXPECT_EQ(platform::BeepCount(), beeps) << c.what;
    ExpectSwitchedOff(c.what);
  }
}

TEST_F(IcTester, FlipFlopPassesWithItsLoopVectorsAndFailsWithoutThem) {
  Seat("4013");
  Setup(1);
  ASSERT_EQ(window->RadioIndex(), 1);
  ASSERT_EQ(window->TypeCount, 3);
  Choose("4013");
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "好!");
  window->Button1Click();
  EXPECT_EQ(Found(), std::vector<std::string>{"4013"});

  // The same record with the loop's repeat count at 0: the clock edge the
  // loop gives never comes, and the last vector fails.
  IcTypeRecord noLoop = simtool::TruthTableRecord("4013");
  for (auto& v : noLoop.vectors)
    if (v.flags == 0x40) v.drive = 0;
  dir.write("CMOS40.LIB", IcLibraryBytes({noLoop}));
  std::filesystem::remove(dir.path() + "/Cmos40.Lib");
  window->Gr1OnClick();
  ASSERT_EQ(window->TypeCount, 1);
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "坏!!! (第" + std::to_string(noLoop.vectors.size() - 1) + "组测试向量)");
}

// A library whose loop repeats two compared vectors FFFFh times would keep
// the tester busy for minutes: "终止" (the exit button during a run) stops
// it, and so does closing the window, with the supply off either way.
TEST_F(IcTester, LongLoopIsStoppedByTheStopButtonOrByClosing) {
  IcTypeRecord looping = simtool::TruthTableRecord("7400");
  looping.vectors.push_back(simtool::LoopVector(0xFFFF));
  dir.write("ttl74.lib", IcLibraryBytes({looping, looping, looping}));
  Seat("7400");
  Setup(0);
  ASSERT_EQ(window->TypeCount, 3);
  window->show();
  QString during;
  QTimer::singleShot(100, window, [&] {
    during = window->CancelBtn->text();
    window->CancelBtn->click();
  });
  auto start = std::chrono::steady_clock::now();
  window->Test1Click();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // ends a hang only
  EXPECT_EQ(during, "终止");
  EXPECT_EQ(window->CancelBtn->text(), "退出");
  EXPECT_EQ(window->MessageText(), "已终止");
  EXPECT_TRUE(window->isVisible());
  ExpectSwitchedOff("stopped test");

  QTimer::singleShot(100, window, [&] { window->close(); });
  start = std::chrono::steady_clock::now();
  window->Button1Click();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // ends a hang only
  EXPECT_EQ(window->MessageText(), "已终止");
  EXPECT_TRUE(Found().empty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->Running());
  ExpectSwitchedOff("closed during a search");
}

TEST_F(IcTester, TwoPassingTypesAndATypeWithoutVectors) {
  // 7400's vectors under two numbers, and a type without vectors before
  // 7486 (it shares 7486's record but can never pass).
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  IcTypeRecord alias = nand;
  alias.number = 37;
  IcTypeRecord empty{99, 14, {}};
  IcTypeRecord xorGate = simtool::TruthTableRecord("7486");
  dir.write("ttl74.lib", IcLibraryBytes({nand, empty, xorGate, alias}));
  Setup(0);
  ASSERT_EQ(window->TypeCount, 4);
  EXPECT_EQ(window->ListBox1->item(1)->text(), "74xx99");

  Seat("7400");
  window->Button1Click();
  EXPECT_EQ(Found(), (std::vector<std::string>{"74xx00", "74xx37"}));
  EXPECT_EQ(window->MessageText(), "查找到了2个逻辑相同的型号");
  EXPECT_EQ(window->Number->text(), "74xx00");
  EXPECT_EQ(window->ListBox1->currentRow(), 3);

  Seat("7486");
  Choose("74xx99");
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "坏!!!");
  window->Button1Click();
  EXPECT_EQ(Found(), std::vector<std::string>{"74xx86"});
}

TEST_F(IcTester, RefusedOrMissingLibraryKeepsTheOneInUse) {
  Setup(0);
  ASSERT_EQ(window->TypeCount, 10);
  IcTypeRecord loopFirst = simtool::TruthTableRecord("7400");
  loopFirst.vectors.insert(loopFirst.vectors.begin(), simtool::LoopVector(2));
  std::string tooLarge = IcLibraryBytes(simtool::OurLibrary(0));
  tooLarge.resize(30001, 'E');
  std::string tooMany;
  for (int i = 0; i < 1001; ++i) tooMany += IcLibraryBytes({IcTypeRecord{i % 100, 14, {}}}, false);
  tooMany += 'E';
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    std::string message;
  };
  const Case cases[] = {
      {"larger than the image", tooLarge,
       "CMOS40.LIB: larger than the 30000 bytes the tester holds; the library is not loaded."},
      {"more types than the index", tooMany, "CMOS40.LIB: more than 1000 types; the library is not loaded."},
      {"no end mark", IcLibraryBytes(simtool::OurLibrary(1), false),
       "CMOS40.LIB: no end mark 'E' after the last type (the file may be cut short); the library is not loaded."},
      {"loop vector first", IcLibraryBytes({loopFirst}),
       "CMOS40.LIB: type 4000 has a loop vector at position 0, before two vectors it could repeat; the library is "
       "not loaded."},
      {"missing", "", "缺库文件"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() + "/Cmos40.Lib");
    std::filesystem::remove(dir.path() + "/CMOS40.LIB");
    if (!c.bytes.empty()) dir.write("CMOS40.LIB", c.bytes);
    window->SetRadioIndex(1);
    window->Gr1OnClick();
    EXPECT_EQ(window->MessageText(), c.message) << c.what;
    EXPECT_EQ(window->TypeCount, 10) << c.what;
    EXPECT_EQ(window->ListBox1->count(), 10) << c.what;
  }
  // The 74 library still tests.
  Seat("7486");
  Choose("74xx86");
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "好!");
}

TEST_F(IcTester, LibrariesAreFoundInTheProgramDirectoryNotTheCurrentFolder) {
  testsupport::TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  // A library in the current folder only is not taken.
  std::filesystem::remove(dir.path() + "/CMOS45.LIB");
  elsewhere.write("CMOS45.LIB", IcLibraryBytes(simtool::OurLibrary(1)));
  window->SetRadioIndex(2);
  window->Gr1OnClick();
  EXPECT_EQ(window->MessageText(), "缺库文件");
  // The program directory's, found without regard to case.
  window->SetRadioIndex(1);
  window->Gr1OnClick();
  EXPECT_EQ(window->TypeCount, 3);
  EXPECT_EQ(window->ListBox1->item(2)->text(), "4013");
  std::filesystem::current_path(before);
}

TEST_F(IcTester, SetupWithoutAProgrammerSaysSoAndLeavesTheLibrary) {
  Setup(0);
  TVi3::Connected = 0;
  dir.write("ttl74.lib", IcLibraryBytes({simtool::TruthTableRecord("7400")}));
  Setup(1);
  EXPECT_EQ(window->MessageText(), "连接出错!");
  EXPECT_EQ(window->TypeCount, 10);
  EXPECT_EQ(window->RadioIndex(), 0);
}

TEST_F(IcTester, LinkFailureEndsTheTestWithItsMessageAndTheSupplyOff) {
  Seat("7400");
  Setup(0);
  p().faults().noReply = true;
  window->Test1Click();
  EXPECT_EQ(ErrorFlag, 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(window->MessageText(), "好!");
  EXPECT_EQ(p().supplies().vccPin, 0);
}

// A shorted part: an over-current at any rise of the supply, in the test
// and at every supply pin of the type search, switches it off and ends the
// run with ErrorFlag 1 and the message, never "好!" or a type found, and
// nothing rises after the trip.
TEST_F(IcTester, AnOverCurrentAtAnyRiseEndsTheTestAndTheSearch) {
  Seat("7400");
  Setup(0);
  Choose("74xx00");
  struct Button {
    const char* what;
    std::function<void()> click;
  };
  const Button buttons[] = {{"test", [this] { window->Test1Click(); }}, {"search", [this] { window->Button1Click(); }}};
  for (const Button& b : buttons) {
    p().resetSupplyRises();
    b.click();
    ASSERT_EQ(ErrorFlag, 0) << b.what;
    const int rises = p().supplyRises(sim::Supply::Vcc);
    ASSERT_GT(rises, 0) << b.what;
    for (int n = 1; n <= rises; ++n) {
      SCOPED_TRACE(std::string(b.what) + " rise " + std::to_string(n) + " of " + std::to_string(rises));
      // A good chip's answer on the line first: the tripped run must not
      // leave it there.
      window->Test1Click();
      ASSERT_EQ(window->MessageText(), "好!");
      p().resetSupplyRises();
      p().tripAtRise(sim::Supply::Vcc, n);
      dialogs.clear();
      window->ListBox2->clear();
      ErrorFlag = 0;
      b.click();
      p().tripAtRise(sim::Supply::Vcc, 0);
      EXPECT_EQ(ErrorFlag, 1);
      ASSERT_EQ(dialogs.texts().size(), 1u);
      EXPECT_NE(dialogs.texts()[0].find("超过了限制的电流"), std::string::npos);
      EXPECT_NE(window->MessageText(), "好!");
      EXPECT_EQ(Found(), std::vector<std::string>{}) << "nothing a search that tripped found stands";
      EXPECT_EQ(p().supplyStepsAfterTrip(), 0);
      ExpectSwitchedOff(b.what);
    }
    ErrorFlag = 0;
  }
}

// Choosing a series shows, chosen in its list and in 型号, the type the
// test button will test: the chosen type's index where the list has it,
// else its first type.
TEST_F(IcTester, ASeriesListChoosesOneOfItsOwnTypes) {
  Seat("7402");
  Setup(0);
  Choose("74xx02");  // type 1
  struct Click {
    int series;
    const char* shown;
  };
  for (const Click& c : {Click{2, "4511"}, Click{1, "4011"}, Click{0, "74xx02"}}) {
    SCOPED_TRACE(c.series);
    window->RadioItems->button(c.series)->click();
    ASSERT_EQ(window->LibrarySeries, c.series);
    EXPECT_EQ(window->Number->text().toStdString(), c.shown);
    ASSERT_GE(window->ListBox1->currentRow(), 0);
    EXPECT_EQ(window->ListBox1->currentItem()->text().toStdString(), c.shown);
    EXPECT_EQ(window->TypeName(window->TypeToTest()), c.shown) << "the type the test button tests";
  }
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "好!");
}

TEST_F(IcTester, DispatcherOpensTheWindowForTheKey) {
  delete window;
  window = nullptr;
  VariantIndex = 1;
  TFamilyWindow* opened = app::OpenFamilyWindow("TICTestx");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened, ICTestx);
  EXPECT_EQ(ICTestx->RadioIndex(), 1);
  EXPECT_EQ(ICTestx->TypeCount, 3);
  window = ICTestx;  // deleted by TearDown
}

}  // namespace
