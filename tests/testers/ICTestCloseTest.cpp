// Closing the logic-IC tester switches every supply off; the window lives
// on and tests again after the next set-up.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <memory>
#include <string>

#include "app/SelectedDevice.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/LogicChips.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/tool/IcLibraryWriter.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"
#include "testers/ui/ICTest.h"

namespace {

TEST(IcTesterClose, CancelSwitchesTheSuppliesOffAndTheWindowStaysUsable) {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  lnk::DiscardQueue();
  lnk::ForgetLoadedImage();
  platform::SetProgramDir(dir.path());
  testsupport::WriteBaseImages(dir.path(), ModelDrux);
  testsupport::WriteStandInImage(dir.path(), ModelDrux, "ictest");
  simtool::WriteOurLibrary(dir.path(), 0, "TTL74.LIB");
  auto transport = std::make_unique<testsupport::CheckedSimTransport>(sim::Model::Drux);
  lnk::SetCurrentTransport(transport.get());
  sim::Programmer& p = transport->programmer();
  p.trace().setEnabled(false);
  std::string label;
  ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  VariantIndex = 0;
  ErrorFlag = 0;
  p.addDevice(sim::MakeLogicChip("7400"));

  auto* window = new TICTestx(nullptr);
  window->SetupDevice();
  window->show();
  // A supply left on the chip (as a link failure between the buttons' steps could).
  lnk::RunGuarded([] {
    TVi3::SetVppMillivolts(5000);
    TVi3::SetVppPin(12);
    TVi3::SetVccPin(27);
    FlushQueue();
  });
  ASSERT_EQ(p.supplies().vccPin, 27);
  window->CancelBtnClick();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(p.supplies().vccPin, 0);
  EXPECT_EQ(p.supplies().vppPin, 0);
  EXPECT_EQ(p.supplies().vccLevel, 0);
  EXPECT_EQ(p.supplies().vppLevel, 0);

  window->SetupDevice();
  window->ListBox1->setCurrentRow(0);
  window->LBox1OnClick();
  window->Test1Click();
  EXPECT_EQ(window->MessageText(), "好!");
  EXPECT_TRUE(dialogs.shown.empty());

  delete window;
  lnk::SetCurrentTransport(nullptr);
  lnk::DiscardQueue();
  lnk::ForgetLoadedImage();
  TVi3::Connected = 0;
  TVi3::Model = ModelNone;
}

}  // namespace
