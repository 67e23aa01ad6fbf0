// The headless provider never says yes on the user's behalf.
#include <gtest/gtest.h>

#include <QDialog>

#include "platform/ui/Dialogs.h"

TEST(LoggingDialogs, GivesTheCautiousAnswer) {
  platform::LoggingDialogProvider log;
  using platform::Answer;
  using platform::Buttons;
  struct Case { Buttons buttons; Answer answer; } cases[] = {
      {Buttons::Ok, Answer::Ok},           {Buttons::YesNo, Answer::No},
      {Buttons::YesCancel, Answer::Cancel}, {Buttons::OkCancel, Answer::Cancel},
      {Buttons::YesNoCancel, Answer::Cancel}, {Buttons::RetryIgnoreCancel, Answer::Cancel},
      {Buttons::AbortRetryIgnore, Answer::Abort}, {Buttons::YesNoDefaultNo, Answer::No}};
  for (const auto& c : cases) EXPECT_EQ(log.question("erase?", "", c.buttons), c.answer);
  QDialog dialog;
  EXPECT_EQ(log.runModal(dialog), QDialog::Rejected);
  EXPECT_FALSE(log.openFileName("open", "", ""));
  EXPECT_FALSE(log.saveFileName("save", "", ""));
}
