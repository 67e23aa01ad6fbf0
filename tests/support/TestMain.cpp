// Test entry: a QApplication on the offscreen platform (windows can be
// created, nothing appears) and the scripted dialog provider installed, so
// no test ever waits on a real dialog.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/ui/ProgramServices.h"
#include "support/LongTransfers.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  app::InstallProgramServices();
  testsupport::ScriptedDialogs dialogs;  // default answers unless a test scripts its own
  const int failed = RUN_ALL_TESTS();
  const testsupport::LongestTransfer& longest = testsupport::ProcessLongestTransfer();
  if (longest.ns != 0)
    std::printf("[ transfers ] the longest transfer: %.1f ms of programmer time (%s)\n", double(longest.ns) / 1e6,
                longest.test.c_str());
  return failed;
}
