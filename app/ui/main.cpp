// Program entry: the application and the program directory, then the
// start-up and the message loop (app/ui/StartUp.h).
//
// MARLIX_START_ONLY=1 runs the start-up with no one at the screen (texts to
// stderr, cautious answers), closes the main window and ends: the start-up
// check of the test suite.
#include <QApplication>
#include <cstdlib>
#include <exception>

#include "app/ui/StartUp.h"
#include "platform/ui/Dialogs.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::InitProgramDirFromCwd();
  platform::LoggingDialogProvider headless;
  if (std::getenv("MARLIX_START_ONLY")) platform::InstallDialogProvider(&headless);
  try {
    return app::RunProgram(app);
  } catch (const std::exception& e) {
    platform::ShowMessage(QString::fromUtf8(e.what()));
    return 1;
  }
}
