#pragma once
// The program's start-up and message loop, as main() runs it: the splash
// window, the long-lived windows in their start-up order (the simulated
// programmer's chip seated once the start-up check is over), then the loop
// until the main window closes. The caller has made the application and
// set the program directory. MARLIX_START_ONLY=1 closes the main window as
// soon as the loop runs (the start-up check of the test suite).
class QApplication;

namespace app {

int RunProgram(QApplication& app);

}  // namespace app
