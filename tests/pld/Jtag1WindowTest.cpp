// The SVF player window TJtag1 on the simulated programmer (strict mode)
// with a TAP model as the in-system chain.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>
#include <string>

#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/PldLoad.h"
#include "buffer/ui/SvfFile.h"
#include "families/pld/ui/Jtag1.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/ui/Com.h"
#include "platform/Paths.h"
#include "sim/Tap.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

class Jtag1Window : public ::testing::Test {
 protected:
  void SetUp() override {
    app::SelectedDevice::ResetToDefaults();
    app::SelectedDevice::Chosen = true;  // a device chosen, as the cases' own lines are
    MainForm = new TMainForm();
    platform::SetProgramDir(dir.path());
    testsupport::WriteBaseImages(dir.path(), ModelZeph);
    testsupport::WriteStandInImage(dir.path(), ModelZeph, "jtag2");
    lnk::ForgetLoadedImage();
    TVi3::Connected = 1;
    TVi3::Model = ModelZeph;
    ErrorFlag = 0;
    link.programmer().addDevice(chain);
    VariantIndex = 1;
    buffer::ProgramImage().jobEnd = 0x1234;
    Jtag1 = new TJtag1();
    Jtag1->SetupDevice();
  }
  void TearDown() override {
    EXPECT_TRUE(link.programmer().violations().empty()) << link.programmer().violations().front();
    delete Jtag1;
    Jtag1 = nullptr;
    CloseBufferWindows();
    delete MainForm;
    MainForm = nullptr;
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
    buffer::ProgramImage().jobEnd = 0xFFFF;
    app::SelectedDevice::ResetToDefaults();
  }
  // An SVF file loaded into the SVF window as the data file.
  void Load(const std::string& name, const std::string& text) {
    const std::string path = dir.write(name, text);
    ASSERT_TRUE(buffer::LoadSvfFile(path));
    MainForm->FileName = path;
    MainForm->show();  // the SVF window wraps its lines once it is on screen
    SvfFileW->resize(400, 300);
    SvfFileW->show();
    QCoreApplication::processEvents();
  }
  std::string Log() const { return Jtag1->RichEdit1->toPlainText().toStdString(); }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  testsupport::SimLink link{sim::Model::Zeph};
  std::shared_ptr<sim::TapChain> chain = sim::MakeXc9536xlChain();
};

TEST_F(Jtag1Window, KeepsThePartsNamesAndSetsOnlyTheVccLevel) {
  ASSERT_NE(Jtag1->Button1, nullptr);
  EXPECT_EQ(Jtag1->Button1->text(), "运行");
  ASSERT_NE(Jtag1->GroupBox2, nullptr);
  EXPECT_TRUE(Jtag1->GroupBox2->isAncestorOf(Jtag1->Button1));
  ASSERT_NE(Jtag1->CheckBoxVer, nullptr);
  EXPECT_TRUE(Jtag1->CheckBoxVer->isChecked());
  for (QPushButton* b : {Jtag1->ID, Jtag1->Erase, Jtag1->Blank, Jtag1->Button2, Jtag1->Verify}) ASSERT_NE(b, nullptr);
  EXPECT_EQ(Jtag1->Verify->text(), "校 对");
  EXPECT_EQ(Jtag1->Label1->text(), "RunTest:");
  ASSERT_NE(Jtag1->Edit1, nullptr);
  ASSERT_NE(Jtag1->RichEdit1, nullptr);
  EXPECT_NE(Jtag1->Find<QProgressBar>("RdBar"), nullptr);
  ASSERT_NE(link.programmer().image(), nullptr);
  EXPECT_EQ(link.programmer().image()->name(), "jtag2.bit");
  EXPECT_EQ(link.programmer().supplies().vccLevel, 33);
  EXPECT_EQ(link.programmer().supplies().vccPin, 0);  // the chain is powered by its board
  EXPECT_EQ(buffer::ProgramImage().jobEnd, 0x1234);   // no buffer window of its own, no job end
}

TEST_F(Jtag1Window, RunNeedsAnSvfFileAndLeavesTheResultFlag) {
  ErrorFlag = 1;
  Jtag1->Button1->click();
  EXPECT_TRUE(dialogs.saw("先打开.SVF文件才能执行操作!"));
  Load("x.svf", "SIR 8 TDI (fe);\n");
  MainForm->FileName = dir.path() + "/x.bin";
  Jtag1->Button1->click();
  EXPECT_TRUE(dialogs.saw("不是.SVF文件，不能执行操作!"));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(chain->updateLog().empty());
}

TEST_F(Jtag1Window, PlaysAndNamesErrorLinesAsTheSvfWindowShowsThem) {
  Load("ok.svf", "// identification\nSIR 8 TDI (fe);\nSDR 32 TDI (00000000) TDO (09602093);\nRUNTEST 0.25 SEC;\n");
  Jtag1->Button1Click();
  EXPECT_EQ(Log(), "// identification\nOK\n");
  EXPECT_EQ(Jtag1->Edit1->text(), "250 mS");

  // A long line wraps in the SVF window: the failing line after it is named
  // by the number the window's panel shows for it.
  const std::string longLine = "SDR 2000 TDI (" + std::string(500, '0') + ");";
  Load("bad.svf", "SIR 8 TDI (ff);\n" + longLine + "\nSIR 8 TDI (fe);\nHIR 8 TDI (ff);\nSIR 8 TDI (ff);\n");
  const int64_t shown = SvfFileW->DisplayedLine(3);
  ASSERT_GT(shown, 4);
  Jtag1->Button1Click();
  EXPECT_EQ(Log(), std::to_string(shown) + "行出错:HIR 8 TDI (ff);\n");
  EXPECT_EQ(Jtag1->Edit1->text(), "");  // no run time after a failure
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(Jtag1Window, BuiltInVectorsLogWhatTheyRead) {
  Jtag1->RichEdit1->setPlainText("old");
  Jtag1->IDClick();
  EXPECT_EQ(Log(), "93,20,60,09,\n");
  Jtag1->EraseClick();
  EXPECT_EQ(Log(), "93,20,60,09,\nErase OK\n");
  Jtag1->BlankClick();
  EXPECT_EQ(Log(), "02,00,00,00,\nNot a blank device!\n");  // the plain model has no blank-check register
  Jtag1->Button2Click();
  Jtag1->close();
  EXPECT_EQ(link.programmer().supplies().vccLevel, 0);
}

}  // namespace
