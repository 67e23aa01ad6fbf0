// The simulated programmer's controller and FPGA side, driven through the
// program's own primitives: what socket pins read, the models' pin rules in
// strict mode, configuration outcomes and stand-in image recognition.
#include <gtest/gtest.h>

#include <memory>

#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/Controller.h"
#include "sim/Fpga.h"
#include "sim/ImageTag.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

class SimController : public ::testing::Test {
 protected:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    platform::SetProgramDir(dir.path());
  }
  void TearDown() override {
    lnk::SetCurrentTransport(nullptr);
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  sim::Programmer& attach(sim::Model sm, ProgrammerModel m, const char* image = "testpin") {
    transport = std::make_unique<testsupport::CheckedSimTransport>(sm);
    lnk::SetCurrentTransport(transport.get());
    sim::Programmer& p = transport->programmer();
    p.setStrict(true);
    TVi3::Model = m;
    TVi3::Connected = 1;
    testsupport::WriteBaseImages(dir.path(), m);
    if (image) {
      EXPECT_TRUE(LoadFpgaImage(std::string(image) + ".bit"));
    }
    return p;
  }
  int pin(int n) { return TVi3::ReadPin(n); }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
};

TEST_F(SimController, StandInImagesAreRecognisedByTheirTag) {
  const std::string img = testsupport::StandInImage("chkpin", 300);
  std::vector<uint8_t> bytes(img.begin(), img.end());
  EXPECT_EQ(sim::ImageFileFromConfig(bytes), "chkpin.bit");
  EXPECT_EQ(sim::ImageFileFromConfig(std::vector<uint8_t>(100, 0x11)), "");

  sim::Programmer& p = attach(sim::Model::Zeph, ModelZeph, "chkpin");
  // The newer models have no end command: the image takes over with the
  // first command after the configuration. Its information block carries
  // the erase-status flag as set.
  p.controller().eraseStatus = true;
  QueueCmd1(OpImageInfo);
  ReadReply();
  ASSERT_NE(p.image(), nullptr);
  EXPECT_EQ(p.image()->name(), "chkpin.bit");
  EXPECT_EQ(ReplyBuffer[0], 'i');
  EXPECT_EQ(ReplyBuffer[2] & 0x02, 0x02);
  EXPECT_TRUE(p.violations().empty()) << p.violations().front();
}

TEST_F(SimController, ConfigurationOutcomes) {
  // No FPGA answering the start: nothing sent, the operation ends with the
  // message (as every failure of the loader).
  sim::Programmer& zeph = attach(sim::Model::Zeph, ModelZeph, nullptr);
  zeph.setFpgaPresent(false);
  EXPECT_FALSE(lnk::RunGuarded([] { LoadFpgaImage("testpin.bit"); }));
  EXPECT_TRUE(dialogs.saw("No FPGA!"));
  EXPECT_TRUE(zeph.fpgaConfig().empty());
  // A configuration that does not take on an older model.
  dialogs.clear();
  sim::Programmer& quib = attach(sim::Model::Quib, ModelQuib, nullptr);
  quib.controller().configFails = true;
  EXPECT_FALSE(lnk::RunGuarded([] { LoadFpgaImage("vudorur.bit"); }));
  EXPECT_TRUE(dialogs.saw("Load bit status error!"));
  EXPECT_EQ(quib.image(), nullptr);
  quib.controller().configFails = false;
  EXPECT_TRUE(LoadFpgaImage("vudorur.bit"));
  ASSERT_NE(quib.image(), nullptr);
  EXPECT_EQ(quib.image()->name(), "vudorur.bit");
}

TEST_F(SimController, SupplyAndGroundDriversSetWhatPinsRead) {
  sim::Programmer& p = attach(sim::Model::Zeph, ModelZeph);
  TVi3::SetScanMode(1);
  TVi3::SetPinPull(0);
  EXPECT_EQ(pin(8), 0);
  TVi3::SetVccMillivolts(5000);
  TVi3::SetVccPin(8);
  EXPECT_EQ(pin(8), 1);
  TVi3::SetVccMillivolts(0);
  EXPECT_EQ(pin(8), 0) << "a supply at 0 V raises nothing";
  TVi3::SetPinPull(1);
  EXPECT_EQ(pin(20), 1);
  TVi3::SetGndPin(20);
  EXPECT_EQ(pin(20), 0);
  TVi3::SetGndPin(0);
  EXPECT_EQ(pin(20), 1);
  // Second Vpp path on pin 40 (12 V first on this model).
  TVi3::SetPinPull(0);
  TVi3::SetVpp2Pin(40);
  EXPECT_EQ(pin(40), 1);
  EXPECT_TRUE(p.violations().empty()) << p.violations().front();
}

TEST_F(SimController, ScanModeReleasesTheImagesPinDrivers) {
  attach(sim::Model::Drux, ModelDrux);
  TVi3::SetScanMode(0);
  TVi3::SetPinPull(0);
  TVi3::PinHigh(7);
  EXPECT_EQ(pin(7), 1) << "the driver holds the pin";
  TVi3::SetScanMode(1);
  EXPECT_EQ(pin(7), 0) << "in scan mode the pull decides";
  // A pin command on a released pin sets its latch; the level appears when
  // it is driven again.
  TVi3::SetScanMode(0);
  TVi3::SetPinReleased(9, 1);
  TVi3::PinHigh(9);
  EXPECT_EQ(pin(9), 0);
  TVi3::SetPinReleased(9, 0);
  EXPECT_EQ(pin(9), 1);
}

TEST_F(SimController, ModelGroundRules) {
  // Drux: pseudo pin 100 grounds pins 11 and 30 together.
  sim::Programmer& drux = attach(sim::Model::Drux, ModelDrux);
  TVi3::SetScanMode(1);
  TVi3::SetPinPull(1);
  TVi3::SetGndPin(100);
  EXPECT_EQ(pin(11), 0);
  EXPECT_EQ(pin(30), 0);
  EXPECT_EQ(pin(12), 1);
  TVi3::SetGndPin(0);
  EXPECT_EQ(pin(30), 1);
  EXPECT_TRUE(drux.violations().empty()) << drux.violations().front();

  // Quib: pin 24 through the image's switch, pull through the FPGA.
  sim::Programmer& quib = attach(sim::Model::Quib, ModelQuib, "vudorur");
  TVi3::SetScanMode(1);
  TVi3::SetPinPull(1);
  TVi3::SetGndPin(24);
  FlushQueue();
  EXPECT_EQ(pin(24), 0);
  TVi3::SetGndPin(0);
  EXPECT_EQ(pin(24), 1);
  TVi3::SetPinPull(0);
  EXPECT_EQ(pin(5), 0);
  EXPECT_TRUE(quib.violations().empty()) << quib.violations().front();

  // Zeph: the pseudo pin is not a ground pin of its firmware; strict mode says so.
  sim::Programmer& zeph = attach(sim::Model::Zeph, ModelZeph);
  TVi3::SetGndPin(100);
  FlushQueue();
  ASSERT_FALSE(zeph.violations().empty());
  EXPECT_NE(zeph.violations().front().find("GND pin 100"), std::string::npos);

  // Sarn: Vpp through the Vcc-pin register.
  sim::Programmer& sarn = attach(sim::Model::Sarn, ModelSarn);
  TVi3::SetScanMode(1);
  TVi3::SetPinPull(0);
  TVi3::SetVppMillivolts(5000);
  RouteVppToPin(13);
  FlushQueue();
  EXPECT_EQ(pin(13), 1);
  sarn.clearViolations();
}

}  // namespace
