// The mass-production wait against the simulated programmer: the finished
// chip taken out, the next one placed (first with a bent pin), "终止", and
// the models and masks whose check always reports good contact.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "app/ui/autopro.h"
#include "link/Transport.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/PinContact.h"
#include "link/Queue.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/ui/Timer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/SocketBoard.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

uint64_t MaskOf(const sim::Package& pkg) {
  uint64_t mask = 0;
  for (int pin : pkg.pins) mask |= lnk::PinBit(pin);
  return mask;
}

class MassProductionWait : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramDir(dir.path());
    platform::SetClockForTests([this] { return now; });
    platform::SetManualTimers(true);
    lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
    CreateAutoPro1(nullptr);
    ErrorFlag = 0;
  }
  void TearDown() override {
    delete AutoPro1;
    lnk::SetMassProductionWait(nullptr);
    lnk::SetCurrentTransport(nullptr);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    lnk::SetContactOptionsSource(nullptr);
    platform::SetManualTimers(false);
    platform::SetClockForTests({});
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
    ErrorFlag = 0;
  }
  void attach(sim::Model m, ProgrammerModel model) {
    testsupport::WriteBaseImages(dir.path(), model);
    transport = std::make_unique<testsupport::CheckedSimTransport>(m);
    lnk::SetCurrentTransport(transport.get());
    board = sim::InstallSocketBoard(transport->programmer());
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
    ASSERT_EQ(TVi3::Model, model);
    dialogs.clear();
  }
  // One timer tick of the wait.
  static void Tick() { platform::AdvanceTimers(500); }

  uint64_t now = 1000000;
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
};

}  // namespace

TEST_F(MassProductionWait, ChipOutThenTheNextInWithABentPinUntilItIsFixed) {
  attach(sim::Model::Drux, ModelDrux);
  board->package = sim::DipAtBottom(28);
  const uint64_t mask = MaskOf(*board->package);
  int modal = 0;
  dialogs.onModal = [&](QDialog& d) {
    ++modal;
    auto& w = dynamic_cast<TAutoPro1&>(d);
    EXPECT_EQ(w.height(), 107);
    Tick();
    Tick();
    EXPECT_EQ(w.State, 0) << "the finished chip is still in the socket";
    EXPECT_EQ(w.Edit1->text(), "OK,请取走写好的器件");

    board->package.reset();  // taken out
    Tick();
    EXPECT_EQ(w.State, 1);
    Tick();
    EXPECT_EQ(w.Edit1->text(), "放置下一片...");
    EXPECT_EQ(w.height(), 148) << "empty socket: no pin text";
    EXPECT_TRUE(w.Label2->isHidden()) << "the window's lower edge would cut it";

    board->package = sim::DipAtBottom(28);  // the next chip, one pin bent
    board->package->bent = {9};
    Tick();
    EXPECT_EQ(w.State, 1);
    EXPECT_EQ(w.height(), 200);
    EXPECT_EQ(w.Label2->text(), "有1个引脚接触不良！");
    EXPECT_FALSE(w.Label2->isHidden());
    EXPECT_LE(w.Label2->geometry().bottom(), w.height()) << "the pin text lies inside the window";

    board->package->bent.clear();  // straightened
    Tick();
    EXPECT_EQ(w.State, 2);
    EXPECT_FALSE(w.Timer1->Enabled());
    return w.result();
  };
  EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 1);
  EXPECT_EQ(modal, 1);
  EXPECT_TRUE(dialogs.texts().size() == 1) << "only the modal wait itself, no message";
}

TEST_F(MassProductionWait, StopEndsItAtAnyTime) {
  attach(sim::Model::Zeph, ModelZeph);
  board->package = sim::DipAtBottom(28);
  const uint64_t mask = MaskOf(*board->package);
  dialogs.onModal = [&](QDialog& d) {
    auto& w = dynamic_cast<TAutoPro1&>(d);
    board->package.reset();
    Tick();
    Tick();
    EXPECT_EQ(w.State, 1);
    w.Button1->click();
    EXPECT_FALSE(w.Timer1->Enabled());
    return w.result();
  };
  EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 0);
  EXPECT_EQ(AutoPro1->Result, 0);
  // Restarted in state 0 on the next use.
  dialogs.onModal = [&](QDialog& d) {
    auto& w = dynamic_cast<TAutoPro1&>(d);
    EXPECT_EQ(w.State, 0);
    EXPECT_EQ(w.Edit1->text(), "");
    w.Button1->click();
    return w.result();
  };
  EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 0);
}

TEST_F(MassProductionWait, WuxOrAZeroMaskEndsOnlyWithStop) {
  const struct {
    sim::Model sim;
    ProgrammerModel model;
    bool zeroMask;
  } cases[] = {{sim::Model::Wux, ModelWux, false}, {sim::Model::Drux, ModelDrux, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.model));
    attach(c.sim, c.model);
    board->package.reset();  // even an empty socket reports good contact
    const uint64_t mask = c.zeroMask ? 0 : 0xFFFFFull;
    dialogs.onModal = [&](QDialog& d) {
      auto& w = dynamic_cast<TAutoPro1&>(d);
      for (int i = 0; i < 20; ++i) Tick();
      EXPECT_EQ(w.State, 0);
      EXPECT_TRUE(w.Timer1->Enabled());
      w.Button1->click();
      return w.result();
    };
    EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 0);
  }
}

TEST_F(MassProductionWait, ALinkFailureEndsTheWaitAsStopped) {
  attach(sim::Model::Drux, ModelDrux);
  board->package = sim::DipAtBottom(28);
  const uint64_t mask = MaskOf(*board->package);
  dialogs.onModal = [&](QDialog& d) {
    auto& w = dynamic_cast<TAutoPro1&>(d);
    transport->programmer().faults().unplugged = true;
    Tick();
    EXPECT_FALSE(w.Timer1->Enabled());
    return w.result();
  };
  EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 0);
  EXPECT_EQ(ErrorFlag, 1);
  ASSERT_EQ(dialogs.shown.size(), 2u) << "the wait, then the link failure's message";
  EXPECT_EQ(dialogs.shown[1].kind, platform::DialogKind::MessageBox);
  EXPECT_FALSE(dialogs.shown[1].text.empty());
}

// The failure's message box keeps the event loop running for as long as the
// user takes to read it: the wait's ticks that fall due meanwhile check no
// chip and raise no second box.
TEST_F(MassProductionWait, OneFailureGivesOneMessageWhileItsBoxIsOpen) {
  attach(sim::Model::Drux, ModelDrux);
  board->package = sim::DipAtBottom(28);
  const uint64_t mask = MaskOf(*board->package);
  int boxes = 0;
  dialogs.onShow = [&](const testsupport::ShownDialog& d) {
    if (d.kind != platform::DialogKind::MessageBox || ++boxes > 3) return;
    for (int i = 0; i < 4; ++i) Tick();  // two seconds with the box open
  };
  dialogs.onModal = [&](QDialog& d) {
    auto& w = dynamic_cast<TAutoPro1&>(d);
    transport->programmer().faults().unplugged = true;
    Tick();
    EXPECT_FALSE(w.Timer1->Enabled());
    return w.result();
  };
  EXPECT_EQ(TVi3::WaitForChipPlaced(20, 0, 0, mask), 0);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(boxes, 1);
}
