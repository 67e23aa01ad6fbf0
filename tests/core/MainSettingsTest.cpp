// The main window's success routine.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "app/Main.h"
#include "app/SelectedDevice.h"
#include "app/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/FileW.h"
#include "link/ErrorFlag.h"
#include "platform/Clock.h"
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
    app::SelectedDevice::ResetToDefaults();
    CreateSetting1(nullptr);
    ErrorFlag = 0;
  }
  void TearDown() override {
    delete Setting1;
    main_.reset();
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
};

}  // namespace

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

