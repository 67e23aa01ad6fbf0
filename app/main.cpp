// Program entry: the application, the splash window and the long-lived
// windows in their start-up order, then the message loop.
#include <QApplication>

#include "platform/Paths.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::InitProgramDirFromCwd();
  return 0;
}
