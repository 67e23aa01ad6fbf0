// The program's start-up: the splash window and the long-lived windows in
// their start-up order, then the message loop (see main.cpp).
//
// Each window of the start-up has one creation line below, in order. A
// window whose unit has not landed yet has its place marked; the unit adds
// its line there when it lands.
#include "app/ui/StartUp.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "app/ui/Main.h"
#include "app/ui/ProgramIcon.h"
#include "app/ui/ProgramServices.h"
#include "app/ui/Runing.h"
#include "app/ui/Seltype.h"
#include "app/ui/Setting.h"
#include "app/ui/Place.h"
#include "app/ui/autopro.h"
#include "app/ui/Splash.h"
#include "app/ui/TransportChoice.h"
#include "buffer/ui/InputDlg.h"
#include "buffer/ui/InputHex.h"
#include "buffer/ui/fformat.h"
#include "link/ui/Com.h"
#include "link/ui/SelfTest.h"
#include "link/ui/ShowBadPinNum.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "platform/Paths.h"

namespace app {

int RunProgram(QApplication& app) {
  app::InstallProgramServices();
  app::LoadToolkitTranslations();
  QApplication::setWindowIcon(app::ProgramIcon());
  // Splash while the programmer is found; painted before the slow steps.
  // No message may wait under it: a dialog takes it out of the way first.
  Picture1 = new TPicture1();
  platform::SetBeforeDialog([] {
    if (Picture1) Picture1->hide();
  });
  Picture1->show();
  QThread::msleep(1);
  QApplication::processEvents();

  // 1. Main window (program directory, buffer pre-fill). Closing it ends
  //    the program, whatever other windows are open; the long-lived
  //    windows below are its own.
  MainForm = new TMainForm();
  QObject::connect(MainForm, &TMainForm::Closed, &app, [] { QCoreApplication::exit(0); });
  MainForm->show();
  platform::FitToScreen(MainForm);
  // Painted before the slow steps below, so that it is not a black frame
  // behind the splash while the programmer is found (user input waits).
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // 2. Link object: driver check, programmer identification, first image.
  CreateLinkWindow(MainForm);
  // 3. Self-test window.
  CreateSelfWin(MainForm);
  Picture1->hide();
  platform::SetBeforeDialog({});
  // 4. Start-up check: supply indication and self test on the models that
  //    have them. An unrecognised programmer (none attached) takes neither.
  CreateRuning(nullptr);
  // The chip a simulated programmer was started with goes into the socket
  // now that the self test has seen it empty, as a user inserts it.
  app::SeatNamedChip();
  // 5. Hex-input, fill and file-format dialogs.
  GetHex = new TGetHex(MainForm);
  InputHexDlg = new TInputHexDlg(MainForm);
  FileFormat = new TFileFormat(MainForm);
  // 6. Device selection dialog: empty buffer window, settings, remembered
  //    file, manufacturer list.
  TypeDlg = new TTypeDlg(MainForm);
  TypeDlg->FinishStartUp();
  // 7. Settings, placement picture, mass-production wait, offline model,
  //    bad-pin dialog. (SelKIVX joins here.)
  CreateSetting1(MainForm);
  CreatePlace1(MainForm);
  CreateAutoPro1(MainForm);
  CreateShowBadPin(MainForm);

  if (std::getenv("MARLIX_START_ONLY")) {
    QTimer::singleShot(0, &app, [] {
      MainForm->close();
      QApplication::quit();
    });
  }
  return app.exec();
}

}  // namespace app
