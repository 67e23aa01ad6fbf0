// The code read of the selection dialog against the simulated programmer
// with a 32-pin EPROM at the lower end of the socket, chosen as such: its
// manufacturer and device code come back as "%02x,%02x"; in another
// category, or without a programmer, the code box stays empty. Vcc goes to
// the chosen package's pin: a 28-pin part is fed on its own, a device of no
// known package or without a product ID is not read at all, and a socket
// that answers FFh or 00h twice gave no code.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiSubWindow>
#include <memory>

#include "app/DeviceList.h"
#include "app/SelectedDevice.h"
#include "app/Texts.h"
#include "families/common/ui/FamilyWindow.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "families/memory/MemoryTexts.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/ByteWideEprom.h"
#include "sim/EpromIdChip.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "support/ForgetProgrammer.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

class CodeRead : public ::testing::Test {
 protected:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
    platform::SetProgramDir(dir.path());
    for (int m = 0; m <= 9; ++m) dir.write(app::DeviceListFileName(m), "EPR ATMEL AT27C010,P27 16\n");
    TypeDlg = new TTypeDlg();
    TypeDlg->SetCategoryItem(0);  // "紫外擦除存储器"
    app::SelectedDevice::SetParamString("P27 16");  // the 27010 row: 32 pins
  }
  void TearDown() override {
    delete TypeDlg;
    TypeDlg = nullptr;
    testsupport::ForgetProgrammer();
    app::SelectedDevice::ResetToDefaults();
  }
  // A connected simulated programmer of the model with the chip seated.
  sim::Programmer& Connect(sim::Model sm, ProgrammerModel m) {
    testsupport::WriteBaseImages(dir.path(), m);
    transport = std::make_unique<testsupport::CheckedSimTransport>(sm);
    lnk::SetCurrentTransport(transport.get());
    std::string label;
    EXPECT_EQ(lnk::ConnectProgrammer(&label), 1);
    transport->programmer().addDevice(std::make_shared<sim::EpromIdChip>(0x1E, 0x05));
    return transport->programmer();
  }
  std::string CodeBox() { return TypeDlg->Edit1->text().toStdString(); }
  // The code read of the chosen device `params` is refused with `text`
  // before anything goes to the programmer.
  void ExpectRefusedBeforeAnyTransfer(sim::Programmer& p, const char* params, const char* text) {
    SCOPED_TRACE(params);
    app::SelectedDevice::SetParamString(params);
    dialogs.clear();
    const auto writes = p.counters().writeTransfers;
    EXPECT_FALSE(TypeDlg->MFRClick());
    EXPECT_EQ(p.counters().writeTransfers, writes);
    EXPECT_EQ(CodeBox(), "");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{text});
  }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
};

TEST_F(CodeRead, ReadsManufacturerAndDeviceCode) {
  const struct {
    sim::Model sim;
    ProgrammerModel model;
  } models[] = {{sim::Model::Xafo, ModelXafo}, {sim::Model::Zeph, ModelZeph}, {sim::Model::Quib, ModelQuib},
                {sim::Model::Drux, ModelDrux}, {sim::Model::Sarn, ModelSarn}, {sim::Model::Pelt, ModelPelt}};
  for (const auto& m : models) {
    SCOPED_TRACE(sim::ModelName(m.sim));
    sim::Programmer& p = Connect(m.sim, m.model);
    TypeDlg->MFRClick();
    EXPECT_EQ(CodeBox(), "1e,05");
    EXPECT_EQ(TTypeDlg::IdBytes, (std::array<std::uint8_t, 2>{0x1E, 0x05}));
    // The parallel bus image is in the FPGA (the newer models started with
    // the pin-test image), and Vpp and Vcc are off the chip again.
    ASSERT_NE(p.image(), nullptr);
    EXPECT_EQ(p.image()->name(), "vudorur.bit");
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_EQ(p.supplies().vccPin, 0);
    EXPECT_TRUE(dialogs.shown.empty()) << (dialogs.shown.empty() ? "" : dialogs.shown[0].text);
  }
}

// The same read against the memory family's full 27C010 model: same codes,
// and no pin of the chip beyond its ratings.
TEST_F(CodeRead, AgreesWithTheFull27C010Model) {
  sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
  p.unseat();
  auto eprom = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C010);
  eprom->setSignature(0x1E, 0x05);
  p.addDevice(eprom);
  TypeDlg->MFRClick();
  EXPECT_EQ(CodeBox(), "1e,05");
  EXPECT_FALSE(eprom->overRated());
}

TEST_F(CodeRead, WorksAfterAnOperationSwitchedTheSuppliesOff) {
  sim::Programmer& p = Connect(sim::Model::Zeph, ModelZeph);
  TVi3::PowerOff();  // Vcc level 0, as every family leaves it
  ASSERT_EQ(p.supplies().vccLevel, 0);
  TypeDlg->MFRClick();
  EXPECT_EQ(CodeBox(), "1e,05");
  EXPECT_EQ(p.supplies().vccLevel, 0);
}

// The levels a window set are back after the read: a 21 V EPROM row does
// not go on at the read's 12.5 V.
TEST_F(CodeRead, PutsTheSupplyLevelsBackAsFound) {
  sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
  TVi3::SetVppMillivolts(21000);
  TVi3::SetVccMillivolts(5000);
  TypeDlg->MFRClick();
  EXPECT_EQ(CodeBox(), "1e,05");
  EXPECT_EQ(p.supplies().vppLevel, 210);
  EXPECT_EQ(p.supplies().vccLevel, 50);
  EXPECT_EQ(p.supplies().vppPin, 0);
}

// An over-current at either rise of the read (Vcc, then 12 V on A9) ends
// it at once: the message, ErrorFlag 1, the supplies off and nothing
// raised after the trip, the box and the main window's codes left out,
// the levels as found.
TEST_F(CodeRead, AnOverCurrentAtEitherRiseEndsTheReadWithTheSuppliesOff) {
  for (sim::Supply side : {sim::Supply::Vcc, sim::Supply::Vpp}) {
    SCOPED_TRACE(side == sim::Supply::Vcc ? "Vcc" : "Vpp");
    sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
    TVi3::SetVppMillivolts(21000);
    TVi3::SetVccMillivolts(5000);
    MainForm = new TMainForm();
    platform::SetProgramDir(dir.path());
    p.resetSupplyRises();
    p.tripAtRise(side, 1);
    dialogs.clear();
    MainForm->IDClick();
    p.tripAtRise(side, 0);
    delete MainForm;
    MainForm = nullptr;
    EXPECT_EQ(CodeBox(), "");
    EXPECT_EQ(ErrorFlag, 1);
    ASSERT_EQ(dialogs.texts().size(), 1u) << "the over-current message alone";
    EXPECT_NE(dialogs.texts()[0].find("超过了限制的电流"), std::string::npos);
    EXPECT_EQ(p.supplyStepsAfterTrip(), 0);
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_EQ(p.supplies().vccPin, 0);
    EXPECT_EQ(p.supplies().vppLevel, 210);
    EXPECT_EQ(p.supplies().vccLevel, 50);
    testsupport::ForgetProgrammer();
  }
}

TEST_F(CodeRead, OtherCategoryOrNoProgrammerLeavesTheBoxEmpty) {
  TypeDlg->MFRClick();  // nothing connected
  EXPECT_EQ(CodeBox(), "");
  EXPECT_TRUE(dialogs.shown.empty());
  sim::Programmer& p = Connect(sim::Model::Zeph, ModelZeph);
  auto writesBefore = p.counters().writeTransfers;
  TypeDlg->SetCategoryItem(2);  // "单片机"
  TypeDlg->MFRClick();
  EXPECT_EQ(CodeBox(), "");
  EXPECT_EQ(p.counters().writeTransfers, writesBefore);  // nothing sent to the chip
  TypeDlg->SetCategoryItem(1);  // "电擦除存储器"
  TypeDlg->MFRClick();
  EXPECT_EQ(CodeBox(), "1e,05");
}

class PoweredFamily : public TFamilyWindow {
 public:
  void SetupDevice() override {
    TVi3::SetVccMillivolts(5000);
    TVi3::SetVccPin(40);
    TVi3::SetVppMillivolts(12500);
    TVi3::SetVppPin(31);
  }
  int VariantRowCount() const override { return kNoVariantTable; }
};

// Closing a family window (its frame in the main window, or the window
// itself) switches every supply off.
TEST_F(CodeRead, ClosingAFamilyWindowSwitchesTheSuppliesOff) {
  sim::Programmer& p = Connect(sim::Model::Zeph, ModelZeph);
  MainForm = new TMainForm();
  for (bool throughFrame : {false, true}) {
    SCOPED_TRACE(throughFrame ? "frame" : "window");
    auto* window = new PoweredFamily;
    QMdiSubWindow* frame = throughFrame ? MainForm->AddChild(window) : nullptr;
    app::ShowChildWindow(window);
    window->SetupDevice();
    ASSERT_EQ(p.supplies().vccPin, 40);
    ASSERT_GT(p.supplies().vppLevel, 0);
    if (frame) {
      frame->close();
    } else {
      window->close();
    }
    EXPECT_EQ(p.supplies().vccPin, 0);
    EXPECT_EQ(p.supplies().vppPin, 0);
    EXPECT_EQ(p.supplies().vccLevel, 0);
    EXPECT_EQ(p.supplies().vppLevel, 0);
    EXPECT_FALSE(window->isVisible());
    delete window;
  }
  delete MainForm;
  MainForm = nullptr;
  EXPECT_TRUE(dialogs.shown.empty());
}

// "自动探测厂家和型号" of the main window shows the two codes.
TEST_F(CodeRead, MainWindowIdCommandShowsTheCodes) {
  Connect(sim::Model::Xafo, ModelXafo);
  MainForm = new TMainForm();
  platform::SetProgramDir(dir.path());
  MainForm->IDClick();
  delete MainForm;
  MainForm = nullptr;
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"厂家代码 = 1e,    型号代码 = 05"}));
}

// A 27C256 (28 pins) sits with its pin 1 in socket pin 7: chosen as such,
// it gets its Vcc on socket pin 34 before any of its pins goes high and
// before A9 gets 12 V, and answers with its codes.
TEST_F(CodeRead, FeedsTheVccPinOfTheChosenPackage) {
  sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
  p.unseat();
  auto eprom = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C256);
  eprom->setSignature(0x1E, 0x8C);
  p.addDevice(eprom);
  app::SelectedDevice::SetParamString("P27 13");  // 27c256
  EXPECT_TRUE(TypeDlg->MFRClick());
  EXPECT_EQ(CodeBox(), "1e,8c");
  EXPECT_EQ(eprom->violations(), std::vector<std::string>{});
  EXPECT_FALSE(eprom->overRated());
  EXPECT_EQ(p.supplies().vccPin, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

// A chosen device whose package is not known (no memory of the code read,
// a row without pins) switches nothing on, and says why.
TEST_F(CodeRead, NoKnownPackageSwitchesNothingOn) {
  sim::Programmer& p = Connect(sim::Model::Zeph, ModelZeph);
  for (const char* params : {"P27 0", "P27 99", "AT89C 2", "---", ""})
    ExpectRefusedBeforeAnyTransfer(p, params, app::texts::kCodeReadNeedsPackage);
}

// A chosen part without a product ID (the 2716 and 2732 rows of the EPROM
// window, the 2816A of the 2816-family window: A9 rated about 6 to 7 V,
// no codes to answer with) gets no 12 V on A9: nothing is switched on,
// and the dialog says why, as the EPROM window's ID button does.
TEST_F(CodeRead, APartWithoutAProductIdSwitchesNothingOn) {
  sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
  for (const char* params : {"P27 1", "P27 4", "P2816 2"})
    ExpectRefusedBeforeAnyTransfer(p, params, memory::text::kNoSignature);
}

// An empty socket answers FFh twice, a socket whose lines are held low 00h
// twice: no code was read, and the box and the main window say so instead
// of showing them as codes.
TEST_F(CodeRead, BothBytesFFOr00SayNoCodeWasRead) {
  sim::Programmer& p = Connect(sim::Model::Drux, ModelDrux);
  MainForm = new TMainForm();
  platform::SetProgramDir(dir.path());
  for (const uint8_t both : {uint8_t(0xFF), uint8_t(0x00)}) {
    SCOPED_TRACE(int(both));
    p.unseat();
    p.addDevice(std::make_shared<sim::EpromIdChip>(both, both));
    dialogs.clear();
    EXPECT_FALSE(TypeDlg->MFRClick());
    EXPECT_EQ(CodeBox(), app::texts::kNoCodeReadShort);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{app::texts::kNoCodeRead});
    dialogs.clear();
    MainForm->IDClick();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{app::texts::kNoCodeRead});
  }
  delete MainForm;
  MainForm = nullptr;
}

}  // namespace
