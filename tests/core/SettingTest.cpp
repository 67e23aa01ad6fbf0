// The settings window: stamping from its boxes, the reports of stamps that
// cannot be made, and its clock on the stepped timer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include "app/Texts.h"
#include "app/ui/Setting.h"
#include "app/Stamp.h"
#include "buffer/DataBuffer.h"
#include "platform/ui/Timer.h"
#include "support/ScriptedDialogs.h"

namespace {

class SettingWindow : public testing::Test {
 protected:
  void SetUp() override {
    buffer::FillBuffer(0, 0xffff, 0xAA);
    w.CheckBox1->setChecked(true);
  }
  testsupport::ScriptedDialogs dialogs;
  TSetting1 w;
};

}  // namespace

TEST_F(SettingWindow, StartsWithItsDefaults) {
  EXPECT_EQ(w.windowTitle(), "设置");
  EXPECT_EQ(w.objectName(), "Setting1");
  EXPECT_EQ(w.Edit1->text(), "0fff");
  EXPECT_EQ(w.Edit4->text(), "0fe0");
  EXPECT_EQ(w.RadioGroup1Index(), 0);
  EXPECT_FALSE(w.CheckBox3->isChecked());
  EXPECT_TRUE(w.CheckBox4->isChecked());
  EXPECT_FALSE(w.CheckBox6->isChecked());
  EXPECT_EQ(w.ParseNumber("0fff"), 0xfff);
  w.SetRadioGroup1Index(1);
  EXPECT_EQ(w.ParseNumber("0fff"), 0);
  EXPECT_EQ(w.ParseNumber("zz"), 0);
}

TEST_F(SettingWindow, OkWritesTheStartValueAndEachPassTheNext) {
  w.Button1Click();
  EXPECT_EQ(DataBuffer[0xfff], 0x00);
  EXPECT_EQ(DataBuffer[0x1000], 0x00);
  EXPECT_EQ(w.Edit2->text(), "0");
  w.StampBuffer(true);
  w.StampBuffer(true);
  EXPECT_EQ(DataBuffer[0x1000], 0x02);
  EXPECT_EQ(w.Edit2->text(), "2");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingWindow, DecimalBaseReadsTheHexAddressAsZeroAndSaysSo) {
  w.SetRadioGroup1Index(1);
  w.Edit2->setText("300");
  w.Button1Click();
  EXPECT_TRUE(dialogs.saw("Address=0000?"));
  EXPECT_EQ(DataBuffer[0], 0x01);
  EXPECT_EQ(DataBuffer[1], 0x2c);
}

TEST_F(SettingWindow, ABadLengthEndsTheStampBeforeTheDate) {
  w.CheckBox2->setChecked(true);
  w.Edit5->setText("two");
  w.StampBuffer(true);
  EXPECT_TRUE(dialogs.saw("'two' is not a valid integer value"));
  EXPECT_EQ(w.Edit2->text(), "0");
  EXPECT_EQ(DataBuffer[0xfe0], 0xAA);

  // With a good length the date goes in as the clock shows it.
  w.Edit5->setText("2");
  w.StampBuffer(true);
  const std::string shown = w.Edit3->text().toStdString();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(DataBuffer[0xfe0], uint8_t(shown[0]));
}

TEST_F(SettingWindow, ASerialNumberPastTheBufferIsReported) {
  buffer::FillBuffer(DataBufferLastIndex - 3, DataBufferLastIndex, 0xAA);
  w.Edit1->setText("1000000");  // the last two bytes of the buffer hold only half of it
  w.Edit5->setText("4");
  w.StampBuffer(true);
  EXPECT_TRUE(dialogs.saw(app::texts::kSerialOutside));
  EXPECT_EQ(w.Edit2->text(), "0");
  for (uint32_t i = DataBufferLastIndex - 3; i <= DataBufferLastIndex; ++i) EXPECT_EQ(DataBuffer[i], 0xAA);
}

TEST(SettingClock, TicksOnTheSteppedTimerWhileShown) {
  platform::SetManualTimers(true);
  {
    TSetting1 w;
    w.Edit3->setText("x");
    platform::AdvanceTimers(999);
    EXPECT_EQ(w.Edit3->text(), "x");
    platform::AdvanceTimers(1);
    EXPECT_TRUE(w.Edit3->text().startsWith(QString::number(QDate::currentDate().year()) + "-"))
        << w.Edit3->text().toStdString();
    // Painted over and over (a text box with the focus, its caret
    // blinking): the clock goes on.
    w.show();
    w.Edit3->setText("z");
    for (int i = 0; i < 8; ++i) {
      w.repaint();
      platform::AdvanceTimers(250);
    }
    EXPECT_NE(w.Edit3->text(), "z");
    // Hidden (closed): the clock stops.
    w.show();
    w.hide();
    w.Edit3->setText("y");
    platform::AdvanceTimers(5000);
    EXPECT_EQ(w.Edit3->text(), "y");
  }
  platform::SetManualTimers(false);
}
