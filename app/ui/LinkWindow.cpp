// The link window at start-up and the main-window handlers that reach it.
#include <QLabel>
#include <QLineEdit>

#include "app/ui/Main.h"
#include "app/ui/SupplyIndication.h"
#include "link/LoadTest.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "platform/ui/ScreenFit.h"
#include "proto/Commands.h"

TVi3* CreateLinkWindow(QWidget* owner) {
  Vi3 = new TVi3(owner);
  // The identification in the main window's bottom panel (the device list
  // writes the same text again whenever it is opened).
  if (MainForm && MainForm->Label3) MainForm->Label3->setText(QString::fromUtf8("设备名称:") + QString::fromLatin1(IdTextBuffer));
  return Vi3;
}

// ---- Main-window handlers that reach the link window ----------------------

void TMainForm::SystemClick() {
  if (!Vi3) return;
  // Over the main window, and inside the screen whatever the window
  // manager would choose.
  if (!Vi3->isVisible()) Vi3->move(geometry().center() - QPoint(Vi3->width() / 2, Vi3->height() / 2));
  platform::FitToScreen(Vi3);
  Vi3->show();
  platform::FitToScreen(Vi3);
  Vi3->raise();
  Vi3->activateWindow();
}

// USB supply indication: the load test, repeated while the level stays
// below 4, then the level in the group box (Yomi, Zeph, Drux and later).
// A link failure ends the whole indication with its one message: no
// repeats against a programmer that stopped answering, no weak-port warning
// and no level shown for a test that did not run.
void TMainForm::PowerIndicationClick() {
  if (!lnk::Traits(TVi3::Model).selfTest || !Vi3) return;
  lnk::RunGuarded([this] {
    app::SupplyProbe probe;
    probe.loadTest = [] {
      LoadTestLastTick = 0;
      lnk::RunLoadTest(lnk::ProgramLink(), [](const std::string& text) {
        if (!Vi3) return;
        Vi3->Edit4->setText(QString::fromStdString(text));
        Vi3->Edit4->repaint();
      });
      return UsbPowerLevel;
    };
    probe.wait100ms = [] { QueueCmd1(OpWait100ms); };
    app::SupplyIndication shown = app::CheckUsbSupply(probe);
    ShowSupplyIndication(shown.caption, shown.bar);
  });
}
