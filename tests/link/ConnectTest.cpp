// Connection and identification against the simulated programmer: each
// model is recognised, its first image goes into the FPGA, and the three
// failures give their messages.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/ui/Main.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "support/ForgetProgrammer.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    platform::SetProgramDir(dir.path());
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  void TearDown() override {
    testsupport::ForgetProgrammer();
  }
  // A simulated programmer of `m` as the current transport.
  sim::Programmer& attach(sim::Model m) {
    transport = std::make_unique<testsupport::CheckedSimTransport>(m);
    lnk::SetCurrentTransport(transport.get());
    transport->programmer().setStrict(true);
    return transport->programmer();
  }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
};

TEST_F(Connect, EachModelIsIdentifiedAndGetsItsFirstImage) {
  const struct {
    sim::Model sim;
    ProgrammerModel model;
    const char* image;  // the image the FPGA holds afterwards ("" = no FPGA)
  } models[] = {
      {sim::Model::Wux, ModelWux, ""},
      {sim::Model::Werl, ModelWerl, "vudorur.bit"},
      {sim::Model::Xafo, ModelXafo, "vudorur.bit"},
      {sim::Model::Yomi, ModelYomi, "testpin.bit"},
      {sim::Model::Zeph, ModelZeph, "testpin.bit"},
      {sim::Model::Quib, ModelQuib, "vudorur.bit"},
      {sim::Model::Drux, ModelDrux, "testpin.bit"},
      {sim::Model::Sarn, ModelSarn, "testpin.bit"},
      {sim::Model::Pelt, ModelPelt, "testpin.bit"},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(lnk::Traits(m.model).name);
    testsupport::WriteBaseImages(dir.path(), m.model);
    sim::Programmer& p = attach(m.sim);
    dialogs.clear();
    std::string label;
    EXPECT_EQ(lnk::ConnectProgrammer(&label), 1);
    EXPECT_EQ(TVi3::Model, m.model);
    EXPECT_EQ(TVi3::Connected, 1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    EXPECT_EQ(label.rfind(lnk::kDriverVersionText, 0), 0u);
    EXPECT_EQ(std::string(IdTextBuffer), p.identText().substr(0, 16));
    if (m.image[0]) {
      ASSERT_NE(p.image(), nullptr);
      EXPECT_EQ(p.image()->name(), m.image);
    }
    // Safe state: supplies off, scan mode on.
    EXPECT_EQ(p.supplies().vccLevel, 0);
    EXPECT_EQ(p.supplies().vppLevel, 0);
    EXPECT_EQ(p.supplies().vccPin, 0);
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_EQ(p.supplies().gndPin, 0);
    EXPECT_EQ(p.fpgaRegister(0x1B), 0xFF);
    EXPECT_TRUE(p.violations().empty()) << p.violations().front();
    EXPECT_EQ(CommandQueueLength, 0);
  }
}

TEST_F(Connect, AYomiAnsweringWithTheXafoTextPlus) {
  testsupport::WriteBaseImages(dir.path(), ModelYomi);
  attach(sim::Model::Yomi).setIdentText("kivxafo+ver1.00 ");
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 1);
  EXPECT_EQ(TVi3::Model, ModelYomi);
  EXPECT_STREQ(IdTextBuffer, "kivxafo+ver1.00 ");
}

TEST_F(Connect, InformationBlockIsKeptOnlyWhenItIsOne) {
  testsupport::WriteBaseImages(dir.path(), ModelZeph);
  attach(sim::Model::Zeph);
  std::memset(FpgaInfoBlock, 0x55, sizeof FpgaInfoBlock);
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 1);
  EXPECT_EQ(FpgaInfoBlock[0], 'i');
  // Wux: no image, the block read still happens and finds none.
  attach(sim::Model::Wux);
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 1);
  for (unsigned char b : FpgaInfoBlock) ASSERT_EQ(b, 0);
}

TEST_F(Connect, FailuresLeaveTheProgramWithoutAProgrammer) {
  // A reply that starts with 'k' but names no model.
  attach(sim::Model::Zeph).setIdentText("kivfoo ver1.00 ");
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 0);
  EXPECT_EQ(TVi3::Model, ModelNone);
  EXPECT_EQ(TVi3::Connected, 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"错误的设备型号!"});
  EXPECT_TRUE(transport->programmer().image() == nullptr) << "no image after a wrong model";

  // Replies not starting with 'k', three times.
  dialogs.clear();
  attach(sim::Model::Zeph).setIdentText("xyz");
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"读设备出错!"});

  // No reply at all.
  dialogs.clear();
  attach(sim::Model::Drux).faults().noReply = true;
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"读设备出错!"});
  EXPECT_EQ(TVi3::Connected, 0);

  // No programmer.
  dialogs.clear();
  attach(sim::Model::Drux).faults().unplugged = true;
  EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"不能打开设备!"});
}

TEST_F(Connect, WindowShowsIdentityAndSystemVersion) {
  testsupport::WriteBaseImages(dir.path(), ModelSarn);
  attach(sim::Model::Sarn);
  TVi3 window(nullptr, TVi3::NoConnect{});
  EXPECT_EQ(window.Connect(), 1);
  EXPECT_TRUE(window.Label1->text().startsWith(QString::fromUtf8(lnk::kDriverVersionText)));
  window.typeClick();
  EXPECT_EQ(window.Edit4->text().toStdString(), transport->programmer().identText().substr(0, 16));
  EXPECT_EQ(TVi3::Model, ModelSarn);
  window.Button1Click();
  EXPECT_FALSE(window.Edit4->text().isEmpty());
  EXPECT_EQ(window.Edit4->text().toStdString(), lnk::SystemVersionText());
  // Unplugged: the identification read times out.
  transport->programmer().faults().unplugged = true;
  window.typeClick();
  EXPECT_EQ(window.Edit4->text(), QString::fromUtf8("没有连接设备"));
  EXPECT_EQ(TVi3::Model, ModelSarn) << "the model is fixed for the run";
}

TEST_F(Connect, StartUpWithTheSimulatorFromTheEnvironment) {
  testsupport::WriteBaseImages(dir.path(), ModelZeph);
  lnk::SetCurrentTransport(nullptr);
  setenv("MARLIX_PROGRAMMER", "sim:Zeph", 1);
  // Start-up order: the main window, then the link object.
  auto main = std::make_unique<TMainForm>();
  platform::SetProgramDir(dir.path());  // the main window took the working directory
  TVi3* window = CreateLinkWindow(nullptr);
  unsetenv("MARLIX_PROGRAMMER");
  EXPECT_TRUE(main->Label3->text().startsWith(QString::fromUtf8("设备名称:kivzeph")));
  ASSERT_EQ(Vi3, window);
  EXPECT_EQ(TVi3::Model, ModelZeph);
  EXPECT_EQ(TVi3::Connected, 1);
  EXPECT_EQ(std::string(IdTextBuffer).rfind("kivzeph", 0), 0u);
  auto* sim = dynamic_cast<sim::SimTransport*>(lnk::CurrentTransport());
  ASSERT_NE(sim, nullptr);
  ASSERT_NE(sim->programmer().image(), nullptr);
  EXPECT_EQ(sim->programmer().image()->name(), "testpin.bit");
  EXPECT_TRUE(dialogs.shown.empty());
  delete window;
  EXPECT_EQ(Vi3, nullptr);
}

}  // namespace

namespace {

TEST(ConnectDriver, OldOrMissingAccessLayerIsReportedAndConnectionGoesOn) {
  testsupport::TempDir dir;
  platform::SetProgramDir(dir.path());
  lnk::ForgetLoadedImage();
  for (int driver : {1, 2}) {
    SCOPED_TRACE(driver);
    testsupport::ScriptedDialogs dialogs;
    dialogs.answers = {platform::Answer::Cancel};
    testsupport::RecordingTransport usb;
    usb.driverCheck = driver;
    usb.replyText("kivzeph ver1.00 ");
    usb.reply({'i', 1, 0});
    EXPECT_EQ(lnk::ConnectProgrammer(nullptr), 1);
    EXPECT_EQ(TVi3::Model, ModelZeph);
    ASSERT_FALSE(dialogs.shown.empty());
    if (driver == 1) {
      EXPECT_EQ(dialogs.shown[0].kind, platform::DialogKind::Question);
      EXPECT_EQ(dialogs.shown[0].text, "没有加载驱动程序，是否现在加载?");
    } else {
      EXPECT_EQ(dialogs.shown[0].text, "警告:USB设备驱动程序(Jungo/WinDriver)版本被更改！\n可能会影响USB的连接!");
    }
    EXPECT_TRUE(dialogs.saw("缺文件(bit)!")) << "no image folder here";
    EXPECT_EQ(FpgaInfoBlock[0], 'i');
  }
  lnk::DiscardQueue();
  TVi3::Connected = 0;
  TVi3::Model = ModelNone;
}

}  // namespace
