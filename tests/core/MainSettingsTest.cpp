// The main window's settings file (per model, round trip, reload of the
// remembered data file, damaged and unwritable files), the success routine
// and the settings-menu openers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "app/Texts.h"
#include "app/ui/Main.h"
#include "app/ui/MainSettings.h"
#include "app/SelectedDevice.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

class MainSettings : public testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<TMainForm>();
    platform::SetProgramDir(dir_.path());
    main_->FileNew();
    savedModel_ = TVi3::Model;
    TVi3::Model = ModelDrux;
    app::SelectedDevice::ResetToDefaults();
    CreateSetting1(nullptr);
    ErrorFlag = 0;
  }
  void TearDown() override {
    delete Setting1;
    main_.reset();
    TVi3::Model = savedModel_;
    ErrorFlag = 0;
  }
  void ChooseDevice() {
    app::SelectedDevice::DeviceName = "ATMEL: AT27C512";
    app::SelectedDevice::Manufacturer = "ATMEL";
    app::SelectedDevice::CategoryCode = "EPR";
    app::SelectedDevice::SetParamString("vcc=5000 vpp=12750");
    SelectedModel = "AT27C512";
    main_->Label4->setText("不需要");
    FileWin->EndAddress = 0xffff;
  }
  testsupport::TempDir dir_;
  testsupport::ScriptedDialogs dialogs_;
  std::unique_ptr<TMainForm> main_;
  ProgrammerModel savedModel_ = ModelNone;
};

}  // namespace

TEST_F(MainSettings, SaveLoadSaveGivesTheSameLines) {
  ChooseDevice();
  std::string longPath = dir_.path();
  while (longPath.size() < 150) longPath += "/folder-with-a-long-name";
  main_->FileName = longPath + "/image.hex";  // longer than 99 characters
  main_->SaveSettings();
  const std::string first = dir_.read("kivdrux.cfg");
  ASSERT_FALSE(first.empty());

  // Another device and file in between; reading brings the saved ones back.
  app::SelectedDevice::DeviceName = "SST: SST39SF040";
  app::SelectedDevice::SetParamString("x");
  SelectedModel = "SST39SF040";
  main_->FileName = "other.bin";
  main_->Label4->setText("");
  FileWin->EndAddress = 0x7ffff;
  main_->LoadSettings();
  EXPECT_EQ(main_->FileName, longPath + "/image.hex");
  EXPECT_EQ(app::SelectedDevice::DeviceName, "ATMEL: AT27C512");
  EXPECT_EQ(app::SelectedDevice::ParamString, "vcc=5000 vpp=12750");
  EXPECT_EQ(SelectedModel, "AT27C512");
  EXPECT_EQ(main_->Label4->text(), "不需要");
  EXPECT_EQ(FileWin->EndAddress, 0xffff);

  main_->SaveSettings();
  EXPECT_EQ(dir_.read("kivdrux.cfg"), first);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MainSettings, PeltAndNoProgrammerKeepNoFile) {
  for (ProgrammerModel m : {ModelPelt, ModelNone}) {
    TVi3::Model = m;
    main_->SaveSettings();
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << m;
    EXPECT_EQ(app::SettingsFilePath(), "");
  }
  // A file of another model is not read either.
  dir_.write("kivdrux.cfg", "a\r\nb\r\n1\r\nk\r\nSST: X\r\n");
  TVi3::Model = ModelPelt;
  main_->LoadSettings();
  EXPECT_EQ(app::SelectedDevice::DeviceName, "");
}

TEST_F(MainSettings, DamagedFileKeepsDefaultsAndSaysSo) {
  dir_.write("kivdrux.cfg", "cap\r\nsearch\r\n99\r\nkey\r\nATMEL: AT89C51\r\n");
  FileWin->EndAddress = 0xffff;
  main_->LoadSettings();
  EXPECT_EQ(app::SelectedDevice::DeviceName, "ATMEL: AT89C51");  // what the file does give
  EXPECT_EQ(FileWin->EndAddress, 0xffff);
  EXPECT_TRUE(dialogs_.saw("kivdrux.cfg" + std::string(app::texts::kSettingsDamagedTail)));
  EXPECT_TRUE(dialogs_.saw("第 3 行(类别)"));
}

TEST_F(MainSettings, AnUnwritableFileIsReported) {
  std::filesystem::create_directories(dir_.path() + "/kivdrux.cfg");
  main_->SaveSettings();
  EXPECT_TRUE(dialogs_.saw(app::texts::kSettingsNotSaved));
}

TEST_F(MainSettings, ReloadsTheRememberedDataFileByItsExtension) {
  const std::string bin = dir_.write("job.BIN", std::string("\x12\x34\x56", 3));
  main_->FileName = bin;
  main_->SaveSettings();
  main_->FileName = "noname.bin";
  buffer::FillBuffer(0, 0xff, 0xff);
  main_->LoadSettings();
  EXPECT_TRUE(app::ReloadRememberedDataFile());
  EXPECT_EQ(DataBuffer[0], 0x12);
  EXPECT_EQ(DataBuffer[2], 0x56);

  // A remembered file that is gone: nothing loaded, the empty buffer stays.
  std::filesystem::remove(bin);
  buffer::FillBuffer(0, 0xff, 0xff);
  EXPECT_FALSE(app::ReloadRememberedDataFile());
  EXPECT_EQ(DataBuffer[0], 0xff);
  // An extension without a loader.
  main_->FileName = dir_.write("notes.txt", "x");
  EXPECT_FALSE(app::ReloadRememberedDataFile());

  // A file that fails to load: its message names the file.
  main_->FileName = dir_.write("job.hex", ":020000000102FB\n:0200000001\n");
  dialogs_.clear();
  EXPECT_TRUE(app::ReloadRememberedDataFile());
  ASSERT_FALSE(dialogs_.shown.empty());
  EXPECT_NE(dialogs_.shown.back().text.find(main_->FileName), std::string::npos) << dialogs_.shown.back().text;
  EXPECT_NE(dialogs_.shown.back().text.find("行"), std::string::npos) << dialogs_.shown.back().text;
}

TEST_F(MainSettings, PartDoneDoesNothingWhileErrorFlagIsSet) {
  Setting1->CheckBox1->setChecked(true);
  buffer::FillBuffer(0xfff, 0x1000, 0xAA);
  const int beeps = platform::BeepCount(), tones = platform::ToneCount();

  ErrorFlag = 1;
  main_->PartDone();
  EXPECT_EQ(main_->Edit1->text(), "0");
  EXPECT_EQ(Setting1->Edit2->text(), "0");
  EXPECT_EQ(DataBuffer[0x1000], 0xAA);
  EXPECT_EQ(platform::BeepCount(), beeps);
  EXPECT_EQ(platform::ToneCount(), tones);
  EXPECT_TRUE(dialogs_.shown.empty());

  ErrorFlag = 0;
  main_->PartDone();
  main_->PartDone();
  EXPECT_EQ(main_->Edit1->text(), "2");
  EXPECT_EQ(Setting1->Edit2->text(), "2");
  EXPECT_EQ(DataBuffer[0xfff], 0x00);
  EXPECT_EQ(DataBuffer[0x1000], 0x02);
  EXPECT_EQ(platform::BeepCount(), beeps + 2);
  EXPECT_EQ(platform::ToneCount(), tones + 2);

  main_->Edit1->setText("many");  // no number counts as 0
  main_->PartDone();
  EXPECT_EQ(main_->Edit1->text(), "1");
}

TEST_F(MainSettings, SettingsMenuOpensItsPagesExceptOnWux) {
  QWidget* page = nullptr;
  dialogs_.onModal = [&](QDialog& d) {
    page = static_cast<TSetting1&>(d).PageControl1->currentWidget();
    return int(QDialog::Rejected);
  };
  main_->N6Click();
  EXPECT_EQ(page, Setting1->TabSheet1);
  main_->N7Click();
  EXPECT_EQ(page, Setting1->TabSheet3);

  TVi3::Model = ModelWux;
  page = nullptr;
  dialogs_.clear();
  main_->N6Click();
  main_->N7Click();
  EXPECT_EQ(page, nullptr);
  EXPECT_EQ(dialogs_.texts(), (std::vector<std::string>{"KIVWUX 不支持这项选择", "KIVWUX不支持这项选择"}));
}

TEST_F(MainSettings, NoHexWindowWritesTheFixedEndAndReadsNone) {
  CloseBufferWindows();  // a fuse map would have replaced the hex window
  ASSERT_EQ(FileWin, nullptr);
  main_->SaveSettings();
  const std::string bytes = dir_.read("kivdrux.cfg");
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "65536\r\n");
  main_->LoadSettings();  // nothing to store the end address into: no crash, no message
  EXPECT_TRUE(dialogs_.shown.empty());
}
