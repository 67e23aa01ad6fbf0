// The link checks against the simulated programmer with its socket model:
// over-current, the USB load-current test, the pin-contact check with the
// bad-pin dialog, the programmer self test and the start-up check.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/ui/Main.h"
#include "app/ui/Runing.h"
#include "app/ui/TransportChoice.h"
#include "link/Transport.h"
#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/Connection.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Link.h"
#include "link/LoadTest.h"
#include "link/PinContact.h"
#include "link/Queue.h"
#include "link/ui/SelfTest.h"
#include "link/ui/ShowBadPinNum.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/SocketBoard.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

using platform::Answer;

struct ModelPair {
  sim::Model sim;
  ProgrammerModel model;
};
constexpr ModelPair kModels[] = {
    {sim::Model::Wux, ModelWux},   {sim::Model::Werl, ModelWerl}, {sim::Model::Xafo, ModelXafo},
    {sim::Model::Yomi, ModelYomi}, {sim::Model::Zeph, ModelZeph}, {sim::Model::Quib, ModelQuib},
    {sim::Model::Drux, ModelDrux}, {sim::Model::Sarn, ModelSarn}, {sim::Model::Pelt, ModelPelt},
};
ProgrammerModel ToModel(sim::Model m) {
  for (const auto& p : kModels)
    if (p.sim == m) return p.model;
  return ModelNone;
}

// A connected simulated programmer of one model with the socket model on it.
class LinkChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramDir(dir.path());
    platform::SetClockForTests([this] { return now; });
    lnk::SetContactOptionsSource(nullptr);
    ErrorFlag = 0;
    UsbPowerLevel = -1;
    LoadTestLastTick = 0;
  }
  void TearDown() override {
    lnk::SetCurrentTransport(nullptr);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    lnk::SetContactOptionsSource(nullptr);
    platform::SetClockForTests({});
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }

  sim::Programmer& attach(sim::Model m) {
    testsupport::WriteBaseImages(dir.path(), ToModel(m));
    transport = std::make_unique<testsupport::CheckedSimTransport>(m);
    lnk::SetCurrentTransport(transport.get());
    sim::Programmer& p = transport->programmer();
    p.setStrict(true);
    board = sim::InstallSocketBoard(p);
    std::string label;
    EXPECT_EQ(lnk::ConnectProgrammer(&label), 1);
    EXPECT_EQ(TVi3::Model, ToModel(m));
    dialogs.clear();
    return p;
  }
  sim::Programmer& programmer() { return transport->programmer(); }

  uint64_t now = 1000000;
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
};

uint64_t MaskOf(const sim::Package& pkg) {
  uint64_t mask = 0;
  for (int pin : pkg.pins) mask |= lnk::PinBit(pin);
  return mask;
}

}  // namespace

// ---- Over-current -------------------------------------------------------------

namespace {
// Records what the programmer's supplies were when a message went up.
class WatchingDialogs : public testsupport::ScriptedDialogs {
 public:
  std::function<void()> onMessage;
  void messageBox(const QString& text, const QString& caption) override {
    if (onMessage) onMessage();
    ScriptedDialogs::messageBox(text, caption);
  }
};
}  // namespace

TEST_F(LinkChecks, ReversedChipGivesTheOverCurrentMessageWithBothSuppliesOff) {
  for (sim::Model m : {sim::Model::Xafo, sim::Model::Zeph, sim::Model::Drux, sim::Model::Sarn}) {
    SCOPED_TRACE(sim::ModelName(m));
    sim::Programmer& p = attach(m);
    board->package = sim::DipAtBottom(28, true);
    WatchingDialogs watch;
    int vccPinAtMessage = -1, vppPinAtMessage = -1;
    watch.onMessage = [&] {
      vccPinAtMessage = p.supplies().vccPin;
      vppPinAtMessage = p.supplies().vppPin;
    };
    ErrorFlag = 0;
    TVi3::SetGndPin(20);
    TVi3::SetVccMillivolts(5000);
    TVi3::SetVccPin(34);
    TVi3::SetVppMillivolts(5000);
    TVi3::SetVppPin(1);
    EXPECT_EQ(TVi3::CheckOverCurrent(), 0);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(watch.saw("超过了限制的电流!"));
    EXPECT_EQ(vccPinAtMessage, 0) << "Vcc pin switched off before the message";
    EXPECT_EQ(vppPinAtMessage, 0) << "Vpp pin switched off before the message";
    EXPECT_EQ(p.supplies().vccPin, 0);
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_FALSE(p.overCurrent());
    EXPECT_TRUE(p.violations().empty()) << p.violations().front();
  }
}

TEST_F(LinkChecks, NoFaultLeavesErrorFlagAsItWas) {
  sim::Programmer& p = attach(sim::Model::Zeph);
  board->package = sim::DipAtBottom(28);
  TVi3::SetGndPin(20);
  TVi3::SetVccMillivolts(5000);
  TVi3::SetVccPin(34);
  ErrorFlag = 1;
  EXPECT_EQ(TVi3::CheckOverCurrent(), 1);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(p.supplies().vccPin, 34);
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---- USB load-current test ------------------------------------------------------

TEST_F(LinkChecks, LoadTestStopsAtTheSupplyCapacity) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  for (int capacity : {0, 2, 5, 10}) {
    SCOPED_TRACE(capacity);
    attach(sim::Model::Zeph);
    board->usbCapacity = capacity;
    now += 10000;
    window.Button2Click();
    EXPECT_EQ(UsbPowerLevel, capacity);
    EXPECT_EQ(window.Edit4->text().toStdString(), lnk::LoadTestResultText(capacity));
    EXPECT_FALSE(programmer().supplies().testLoad) << "test load left on";
  }
  EXPECT_EQ(lnk::LoadTestResultText(0), "0级，PC机USB接口5V驱动电流不足!");
  EXPECT_EQ(lnk::LoadTestResultText(5), "5级，OK");
  EXPECT_EQ(lnk::LoadTestResultText(10), "10级，OK");
}

TEST_F(LinkChecks, LoadTestIsNotRepeatedWithinThreeSeconds) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  sim::Programmer& p = attach(sim::Model::Drux);
  board->usbCapacity = 7;
  VppMillivolts = 0;
  window.Button2Click();
  EXPECT_EQ(UsbPowerLevel, 7);
  EXPECT_EQ(p.supplies().vppLevel, 0) << "Vpp back to the level before the test";
  board->usbCapacity = 3;
  const auto writes = p.counters().writeTransfers;
  now += 2999;
  window.Button2Click();
  EXPECT_EQ(p.counters().writeTransfers, writes) << "a repeated click sends nothing";
  EXPECT_EQ(UsbPowerLevel, 7);
  now += 1;
  window.Button2Click();
  EXPECT_EQ(UsbPowerLevel, 3);
}

TEST_F(LinkChecks, OlderModelsTestPinsAfterAskingForAnEmptySocket) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  sim::Programmer& p = attach(sim::Model::Xafo);
  board->usbCapacity = 3;
  dialogs.answers = {Answer::Cancel};
  window.Button2Click();
  EXPECT_TRUE(dialogs.saw("确认插座上无器件"));
  EXPECT_TRUE(window.Edit4->text().isEmpty() || window.Edit4->text().indexOf(QStringLiteral("级")) < 0);

  now += 5000;
  dialogs.answers = {Answer::Yes};
  window.Button2Click();
  EXPECT_EQ(window.Edit4->text().toStdString(), "3级，PC机USB接口5V驱动电流不足!");
  EXPECT_EQ(UsbPowerLevel, -1) << "the older models do not keep a level";
  EXPECT_EQ(p.supplies().vppLevel, 0);
  EXPECT_EQ(p.supplies().vppPin, 0);
  EXPECT_TRUE(p.supplies().pullUp || p.fpgaRegister(FpgaPull) == 0);
}

// The load test puts back the Vpp level and the ground pin it found (an
// open window set them), and it moves the programmer's state mark: the
// window sets itself up again before its next operation all the same.
TEST_F(LinkChecks, LoadTestPutsBackTheLevelAndTheGroundAndMovesTheStateMark) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  for (sim::Model m : {sim::Model::Drux, sim::Model::Xafo, sim::Model::Wux}) {
    SCOPED_TRACE(sim::ModelName(m));
    sim::Programmer& p = attach(m);
    lnk::Link& link = lnk::ProgramLink();
    link.SetGndPin(20);
    link.SetVppMillivolts(12500);
    link.FlushQueue();
    const uint64_t mark = link.StateMark();
    now += 10000;
    window.Button2Click();
    EXPECT_NE(window.Edit4->text().indexOf(QStringLiteral("级")), -1) << "the test ran";
    EXPECT_EQ(p.supplies().gndPin, 20);
    EXPECT_EQ(p.supplies().vppLevel, 125);
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_NE(link.StateMark(), mark);
  }
}

TEST_F(LinkChecks, SarnIsNotMeasured) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  sim::Programmer& p = attach(sim::Model::Sarn);
  const auto writes = p.counters().writeTransfers;
  window.Button2Click();
  EXPECT_EQ(UsbPowerLevel, 10);
  EXPECT_EQ(window.Edit4->text().toStdString(), "10级，OK");
  EXPECT_EQ(p.counters().writeTransfers, writes);
}

// ---- Pin-contact check ------------------------------------------------------------

namespace {
std::vector<int> BadPins() { return std::vector<int>(BadPinList, BadPinList + BadPinCount); }

// Records the highest Vpp level at which the scan raised a pin.
class VppSpy : public sim::SocketDevice {
 public:
  int watchedPin = 0;
  int highest = 0;
  void suppliesChanged(sim::Programmer& p) override {
    const auto& s = p.supplies();
    if ((s.vppPin & 0x7F) == watchedPin) highest = std::max(highest, s.vppLevel);
  }
};
}  // namespace

TEST(ContactComparison, StateTextAndTheGroundBitsOfPseudoPins) {
  const uint8_t states[6] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(lnk::PinStateText(states), "80 00 00 00 00 01 ");
  // Only the pins the scan raised for pseudo ground 100 answer: an empty
  // socket, not 38 bad pins.
  uint8_t raised[6] = {};
  raised[(11 - 1) / 8] |= 1u << ((11 - 1) % 8);
  raised[(30 - 1) / 8] |= 1u << ((30 - 1) % 8);
  const uint64_t dip40 = (uint64_t(1) << 40) - 1;
  const lnk::ContactResult r = lnk::CompareContacts(100, dip40, raised);
  EXPECT_TRUE(r.noPinAnswered);
  EXPECT_EQ(r.bad.size(), 38u);
  EXPECT_FALSE(lnk::CompareContacts(20, dip40, raised).noPinAnswered) << "a real ground pin counts only itself";
  // Mask bits beyond the 48 socket pins play no part.
  uint8_t all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(lnk::CompareContacts(20, ~uint64_t(0), all).allGood);
}

TEST_F(LinkChecks, ContactAllGoodOnEveryCheckingModel) {
  for (const auto& mp : kModels) {
    if (mp.model == ModelWux) continue;
    SCOPED_TRACE(lnk::Traits(mp.model).name);
    sim::Programmer& p = attach(mp.sim);
    board->package = sim::DipAtBottom(28);
    TVi3::SetVppMillivolts(12500);  // the family's programming level
    ErrorFlag = 1;
    EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, MaskOf(*board->package)), 1);
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(BadPinCount, 0);
    EXPECT_EQ(BadPinList[0], 0);
    EXPECT_EQ(p.supplies().gndPin, 20) << "the chip is grounded again";
    EXPECT_EQ(p.supplies().vppLevel, 125) << "Vpp back at the family's level";
    EXPECT_EQ(VppMillivolts, 12500);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(p.violations().empty()) << p.violations().front();
  }
}

TEST_F(LinkChecks, ContactScanRaisesTheGroundAtFiveVoltsOnOlderModels) {
  sim::Programmer& p = attach(sim::Model::Xafo);
  board->package = sim::DipAtBottom(28);
  auto spy = std::make_shared<VppSpy>();
  spy->watchedPin = 20;
  p.addDevice(spy);
  TVi3::SetVppMillivolts(21000);
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, MaskOf(*board->package)), 1);
  EXPECT_EQ(spy->highest, 50);
  EXPECT_EQ(p.supplies().vppLevel, 210);
}

TEST_F(LinkChecks, BentPinsOpenTheDialogWithRetryIgnoreCancel) {
  sim::Programmer& p = attach(sim::Model::Zeph);
  board->package = sim::DipAtBottom(28);
  board->package->bent = {9, 30};
  const uint64_t mask = MaskOf(*board->package);

  // Retry after the pins were straightened: good contact.
  int shown = 0;
  dialogs.onModal = [&](QDialog& d) {
    auto& dlg = dynamic_cast<TShowBadPin&>(d);
    ++shown;
    EXPECT_EQ(BadPins(), (std::vector<int>{9, 30}));
    int red = 0;
    for (const auto& s : dlg.Picture().shapes) red += s.brush == platform::colours::Red;
    EXPECT_EQ(red, 2);
    board->package->bent.clear();
    dlg.Button3->click();
    return 1;
  };
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, mask), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ErrorFlag, 0);

  // Ignore: 2, ErrorFlag untouched.
  board->package->bent = {9, 30};
  dialogs.onModal = [](QDialog& d) {
    dynamic_cast<TShowBadPin&>(d).Button2->click();
    return 1;
  };
  ErrorFlag = 0;
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, mask), 2);
  EXPECT_EQ(ErrorFlag, 0);

  // Cancel: 0 and ErrorFlag 1.
  dialogs.onModal = [](QDialog& d) {
    dynamic_cast<TShowBadPin&>(d).Button1->click();
    return 1;
  };
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, mask), 0);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(ShowBadPin->Layout.pinCount, 40);
  EXPECT_TRUE(p.violations().empty()) << p.violations().front();
}

TEST_F(LinkChecks, EmptySocketSaysNoChipIncludingPseudoGroundPins) {
  const struct {
    sim::Model model;
    int gnd;
  } cases[] = {{sim::Model::Zeph, 20}, {sim::Model::Drux, 100}, {sim::Model::Zeph, 101}, {sim::Model::Quib, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(sim::ModelName(c.model)) + " gnd " + std::to_string(c.gnd));
    attach(c.model);
    uint64_t mask = 0;
    for (int pin = 1; pin <= 40; ++pin) mask |= lnk::PinBit(pin);
    int modal = 0;
    dialogs.onModal = [&](QDialog&) { return ++modal, 0; };
    EXPECT_EQ(TVi3::CheckPinContact(c.gnd, 0, 0, mask), 0);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(NoPinAnswered, 1);
    EXPECT_TRUE(dialogs.saw("没有正确安放器件！"));
    EXPECT_EQ(modal, 0) << "no bad-pin dialog for an empty socket";
  }
}

TEST_F(LinkChecks, SarnScansThroughItsVccDriver) {
  sim::Programmer& p = attach(sim::Model::Sarn);
  board->package = sim::Dip(40, 1);
  const uint64_t mask = MaskOf(*board->package);
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, mask), 1);
  board->package->bent = {5};
  dialogs.onModal = [](QDialog& d) {
    dynamic_cast<TShowBadPin&>(d).Button2->click();
    return 1;
  };
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, mask), 2);
  EXPECT_EQ(BadPins(), std::vector<int>{5});
  EXPECT_EQ(ShowBadPin->Layout.pinCount, 40) << "the Sarn draws the 40-pin socket";
  EXPECT_TRUE(p.supplies().pullUp) << "pins pulled up again after the scan";
  EXPECT_TRUE(p.violations().empty()) << p.violations().front();
}

TEST_F(LinkChecks, MassProductionFailsSilently) {
  attach(sim::Model::Drux);
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, false}; });
  board->package = sim::DipAtBottom(32);
  board->package->bent = {12};
  int modal = 0;
  dialogs.onModal = [&](QDialog&) { return ++modal, 0; };
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, MaskOf(*board->package)), 0);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(BadPins(), std::vector<int>{12});
  board->package.reset();
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, 0xFFFFFFFFFFull), 0);
  EXPECT_EQ(NoPinAnswered, 1);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(modal, 0);
}

TEST_F(LinkChecks, CheckOffWuxOrEmptyMaskSendsNothing) {
  sim::Programmer& p = attach(sim::Model::Zeph);
  const auto writes = p.counters().writeTransfers;
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, 0), 1);
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, false}; });
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, 0xFFFFFFFFFFull), 1);
  EXPECT_EQ(p.counters().writeTransfers, writes);
  lnk::SetContactOptionsSource(nullptr);
  sim::Programmer& wux = attach(sim::Model::Wux);
  const auto wuxWrites = wux.counters().writeTransfers;
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, 0xFFFFFFFFFFull), 1);
  EXPECT_EQ(wux.counters().writeTransfers, wuxWrites);
}

TEST_F(LinkChecks, WithoutAProgrammerTheContactCheckFailsInsteadOfPassing) {
  TVi3::Model = ModelNone;
  TVi3::Connected = 0;
  int result = -1;
  EXPECT_FALSE(lnk::RunGuarded([&] { result = TVi3::CheckPinContact(20, 0, 0, 0xFFFFFFFFFFull); }));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_FALSE(dialogs.shown.empty());
}

TEST_F(LinkChecks, ContactWorksUnderAFamilyImage) {
  sim::Programmer& p = attach(sim::Model::Zeph);
  testsupport::WriteStandInImage(dir.path(), ModelZeph, "i2c24c");
  ASSERT_TRUE(LoadFpgaImage("i2c24c.bit"));
  board->package = sim::Dip(8, 13);
  EXPECT_EQ(TVi3::CheckPinContact(board->package->gnd, 0, 0, MaskOf(*board->package)), 1);
  (void)p;
}

TEST_F(LinkChecks, OlderModelsDrawTheSocketTurnedRound) {
  attach(sim::Model::Xafo);
  board->package = sim::DipAtBottom(28);
  board->package->bent = {7};
  bool rotated = false;
  dialogs.onModal = [&](QDialog& d) {
    rotated = dynamic_cast<TShowBadPin&>(d).Layout.rotated;
    return 0;
  };
  EXPECT_EQ(TVi3::CheckPinContact(20, 0, 0, MaskOf(*board->package)), 0);
  EXPECT_TRUE(rotated);
}

// ---- Programmer self test -----------------------------------------------------------

TEST_F(LinkChecks, SelfTestPassesOnEveryModelThatHasOne) {
  TSelfWin win;
  for (sim::Model m : {sim::Model::Yomi, sim::Model::Zeph, sim::Model::Drux, sim::Model::Sarn, sim::Model::Pelt}) {
    SCOPED_TRACE(sim::ModelName(m));
    sim::Programmer& p = attach(m);
    ErrorFlag = 1;
    win.RunSelfTest(1);
    EXPECT_EQ(win.ErrorCode, 0) << "sub " << win.SubCode;
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_TRUE(win.Memo1->toPlainText().endsWith(QStringLiteral("自检OK")));
    EXPECT_EQ(win.ProgressBar1->value(), 10);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(p.violations().empty()) << p.violations().front();
  }
}

TEST_F(LinkChecks, SelfTestDoesNothingOnModelsWithoutOne) {
  TSelfWin win;
  for (sim::Model m : {sim::Model::Wux, sim::Model::Werl, sim::Model::Xafo, sim::Model::Quib}) {
    sim::Programmer& p = attach(m);
    const auto writes = p.counters().writeTransfers;
    win.RunSelfTest(1);
    EXPECT_EQ(p.counters().writeTransfers, writes) << sim::ModelName(m);
  }
}

TEST_F(LinkChecks, EachInjectedFaultGivesItsErrorNumber) {
  using Faults = sim::DriverFaults;
  struct Case {
    sim::Model model;
    std::function<void(sim::SocketBoard&)> inject;
    int code, sub;
  };
  const Case cases[] = {
      {sim::Model::Zeph, [](sim::SocketBoard& b) { b.faults.stuckPin = 5; }, 8, 5},
      {sim::Model::Zeph, [](sim::SocketBoard& b) { b.package = sim::Dip(8, 10, true); }, 8, 30},
      {sim::Model::Drux, [](sim::SocketBoard& b) { b.faults.wrongBoardTag = true; }, 11, 0},
      {sim::Model::Sarn, [](sim::SocketBoard& b) { b.faults.wrongBoardTag = true; }, 11, 0},
      {sim::Model::Yomi, [](sim::SocketBoard& b) { b.faults.detector = Faults::Detector::NeverTrips; }, 1, 1},
      {sim::Model::Sarn, [](sim::SocketBoard& b) { b.faults.detector = Faults::Detector::AlwaysTripped; }, 1, 0},
      {sim::Model::Zeph, [](sim::SocketBoard& b) { b.faults.deadVpp2 = true; }, 10, 0},
      {sim::Model::Drux, [](sim::SocketBoard& b) { b.faults.stuckPin = 14, b.faults.stuckLevel = 0; }, 6, 14},
      {sim::Model::Pelt, [](sim::SocketBoard& b) { b.faults.deadGnd = 22; }, 7, 22},
      {sim::Model::Zeph, [](sim::SocketBoard& b) { b.faults.stuckPullPin = 7; }, 5, 7},
      {sim::Model::Yomi, [](sim::SocketBoard& b) { b.faults.deadVcc = 16; }, 2, 16},
      {sim::Model::Sarn, [](sim::SocketBoard& b) { b.faults.deadVcc = 47; }, 2, 47},
      {sim::Model::Drux, [](sim::SocketBoard& b) { b.faults.deadVpp = 45; }, 3, 45},
      {sim::Model::Zeph, [](sim::SocketBoard& b) { b.faults.vppStaysOn = 26; }, 4, 26},
  };
  TSelfWin win;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::ModelName(c.model)) + " error " + std::to_string(c.code));
    attach(c.model);
    c.inject(*board);
    dialogs.answers = {Answer::No};
    win.RunSelfTest(1);
    EXPECT_EQ(win.ErrorCode, c.code);
    EXPECT_EQ(win.SubCode, c.sub);
    EXPECT_EQ(ErrorFlag, c.code == 11 ? 0 : 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string& q = dialogs.shown[0].text;
    const std::string prefix = "自检出错!\n错误号： ";
    ASSERT_EQ(q.rfind(prefix, 0), 0u) << q;
    const long long number = std::stoll(q.substr(prefix.size()));
    EXPECT_EQ((number - c.sub - 256LL * c.code) % 65537, 0) << number;
    // The number comes with its meaning, in the question and in the memo.
    const std::string meaning = lnk::SelfTestErrorMeaning(c.code, c.sub);
    EXPECT_NE(q.find("\n" + meaning + "\n继续吗?"), std::string::npos) << q;
    EXPECT_TRUE(win.Memo1->toPlainText().contains(QString::fromStdString(meaning)));
    EXPECT_FALSE(win.Memo1->toPlainText().contains(QStringLiteral("自检OK")));
  }
}

TEST_F(LinkChecks, YesRepeatsTheSelfTestAndNoEndsItButNotTheProgram) {
  TSelfWin win;
  attach(sim::Model::Zeph);
  board->faults.deadVcc = 24;
  int runs = 0;
  dialogs.answers = {Answer::Yes, Answer::No};
  win.RunSelfTest(1);
  for (const auto& d : dialogs.shown) runs += d.kind == platform::DialogKind::Question;
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(win.ErrorCode, 2);

  // Without asking, an error ends the run silently.
  dialogs.clear();
  win.RunSelfTest(0);
  EXPECT_EQ(win.ErrorCode, 2);
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---- Start-up check ------------------------------------------------------------------

TEST_F(LinkChecks, WeakZephSupplyWarnsOnceAndSkipsTheSelfTest) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  attach(sim::Model::Zeph);
  board->usbCapacity = 2;
  TMainForm main;  // it takes the working directory as the program directory
  platform::SetProgramDir(dir.path());
  MainForm = &main;
  TSelfWin self;
  SelfWin = &self;
  app::RunStartupChecks();
  int warnings = 0;
  for (const auto& d : dialogs.shown) warnings += d.text.find("你的电脑USB电源驱动不够") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(UsbPowerLevel, 2);
  EXPECT_TRUE(main.PowerIndication->isVisibleTo(&main));
  EXPECT_TRUE(main.PowerIndication->title().startsWith(QStringLiteral("电源状态:20")));
  EXPECT_EQ(main.PowerProgressBar1->value(), 20);
  EXPECT_TRUE(self.Memo1->toPlainText().isEmpty()) << "no self test on a weak supply";
  SelfWin = nullptr;
  MainForm = nullptr;
}

TEST_F(LinkChecks, FullStrengthReachesLevelTenAndRunsTheSelfTest) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  attach(sim::Model::Drux);
  TMainForm main;  // it takes the working directory as the program directory
  platform::SetProgramDir(dir.path());
  MainForm = &main;
  TSelfWin self;
  SelfWin = &self;
  app::RunStartupChecks();
  EXPECT_EQ(UsbPowerLevel, 10);
  EXPECT_TRUE(main.PowerIndication->title().startsWith(QStringLiteral("电源状态:100")));
  EXPECT_TRUE(self.Memo1->toPlainText().contains(QStringLiteral("自检OK")));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
  SelfWin = nullptr;
  MainForm = nullptr;
}

TEST_F(LinkChecks, AProgrammerThatStopsAnsweringEndsTheStartUpCheckWithOneMessage) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  sim::Programmer& p = attach(sim::Model::Zeph);
  TMainForm main;
  platform::SetProgramDir(dir.path());
  MainForm = &main;
  TSelfWin self;
  SelfWin = &self;
  p.faults().noReply = true;
  app::RunStartupChecks();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Read USB bad!");
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(UsbPowerLevel, -1);
  EXPECT_EQ(main.PowerIndication->title(), QStringLiteral("电源状态:未知"));
  EXPECT_TRUE(self.Memo1->toPlainText().isEmpty());
  SelfWin = nullptr;
  MainForm = nullptr;
}

TEST_F(LinkChecks, TheProgramsSimulatorPassesItsStartUpChecks) {
  TVi3 window(nullptr, TVi3::NoConnect{});
  Vi3 = &window;
  testsupport::WriteBaseImages(dir.path(), ModelZeph);
  auto t = app::CreateTransportFromSpec("sim:Zeph");
  lnk::SetCurrentTransport(t.get());
  std::string label;
  ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  TMainForm main;
  platform::SetProgramDir(dir.path());
  MainForm = &main;
  TSelfWin self;
  SelfWin = &self;
  app::RunStartupChecks();
  EXPECT_EQ(UsbPowerLevel, 10);
  EXPECT_TRUE(self.Memo1->toPlainText().contains(QStringLiteral("自检OK")));
  EXPECT_TRUE(dialogs.shown.empty());
  SelfWin = nullptr;
  MainForm = nullptr;
  lnk::SetCurrentTransport(nullptr);
}
