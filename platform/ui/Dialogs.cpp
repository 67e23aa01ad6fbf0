// Qt side of the dialog seam and the shortcuts every window uses.
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QSpacerItem>
#include <cstdio>

#include "platform/Paths.h"

namespace platform {
namespace {
QtDialogProvider& QtProvider() {
  static QtDialogProvider provider;
  return provider;
}
DialogProvider* g_provider = nullptr;
QString g_title = QStringLiteral("Marlix");

std::function<void()> g_beforeDialog;

// The parent of a dialog: the window in front (a modal one first), or the
// program's main window while none is active yet (start-up), so that the
// dialog opens over the program's windows rather than under them. A
// splash window is never a parent.
QWidget* ActiveParent() {
  if (g_beforeDialog) g_beforeDialog();
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active->windowType() != Qt::SplashScreen) return active;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  }
  return nullptr;
}

// A message box wide enough for its caption: the window manager cuts a
// caption wider than the box to "...".
int RunMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                  QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox box(icon, caption, text, buttons, ActiveParent());
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont bold = box.font();
    bold.setBold(true);
    // Room for the caption in a bold title font, the window menu and the
    // title bar's buttons.
    const int width = QFontMetrics(bold).horizontalAdvance(caption) * 5 / 4 + 140;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box.exec();
}
// File dialogs start in the program directory unless told otherwise.
QString StartDir(const QString& dir) { return dir.isEmpty() ? QString::fromStdString(ProgramDir()) : dir; }
}  // namespace

DialogProvider& Dialogs() { return g_provider ? *g_provider : QtProvider(); }

DialogProvider* InstallDialogProvider(DialogProvider* provider) {
  DialogProvider* previous = g_provider;
  g_provider = provider;
  return previous;
}

void SetBeforeDialog(std::function<void()> hook) { g_beforeDialog = std::move(hook); }

QString ApplicationTitle() { return g_title; }
void SetApplicationTitle(const QString& title) { g_title = title; }

void QtDialogProvider::message(const QString& text) {
  RunMessageBox(QMessageBox::Information, g_title, text, QMessageBox::Ok);
}

void QtDialogProvider::messageBox(const QString& text, const QString& caption) {
  RunMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok);
}

Answer QtDialogProvider::question(const QString& text, const QString& caption, Buttons buttons) {
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesCancel: set = QMessageBox::Yes | QMessageBox::Cancel; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryIgnoreCancel: set = QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
  }
  const QString cap = caption.isEmpty() ? g_title : caption;
  const auto defaultButton = buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::NoButton;
  switch (RunMessageBox(QMessageBox::Question, cap, text, set, defaultButton)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
  }
}

std::optional<QString> QtDialogProvider::openFileName(const QString& title, const QString& dir, const QString& filter) {
  QString path = QFileDialog::getOpenFileName(ActiveParent(), title, StartDir(dir), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtDialogProvider::saveFileName(const QString& title, const QString& dir, const QString& filter) {
  QString path = QFileDialog::getSaveFileName(ActiveParent(), title, StartDir(dir), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

int QtDialogProvider::runModal(QDialog& dialog) {
  if (g_beforeDialog) g_beforeDialog();
  return dialog.exec();
}

namespace {

// Texts from code below the windows reach the installed provider.
class ProviderPresenter : public MessagePresenter {
 public:
  void message(const std::string& text) override { Dialogs().message(QString::fromStdString(text)); }
  void messageBox(const std::string& text) override {
    Dialogs().messageBox(QString::fromStdString(text), QStringLiteral(" "));
  }
  Answer question(const std::string& text, Buttons buttons) override {
    return Dialogs().question(QString::fromStdString(text), QString(), buttons);
  }
};
ProviderPresenter g_presenter;
const bool g_presenterInstalled = (InstallMessagePresenter(&g_presenter), true);

void Log(const char* kind, const QString& text) {
  std::fprintf(stderr, "[%s] %s\n", kind, text.toUtf8().constData());
}
}  // namespace

void LoggingDialogProvider::message(const QString& text) { Log("message", text); }
void LoggingDialogProvider::messageBox(const QString& text, const QString&) { Log("message", text); }
Answer LoggingDialogProvider::question(const QString& text, const QString&, Buttons buttons) {
  Log("question", text);
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
  }
}
std::optional<QString> LoggingDialogProvider::openFileName(const QString& title, const QString&, const QString&) {
  Log("open", title);
  return std::nullopt;
}
std::optional<QString> LoggingDialogProvider::saveFileName(const QString& title, const QString&, const QString&) {
  Log("save", title);
  return std::nullopt;
}
int LoggingDialogProvider::runModal(QDialog& dialog) {
  Log("modal", dialog.windowTitle());
  return QDialog::Rejected;
}

void ShowMessage(const QString& text) { Dialogs().message(text); }
void ShowMessageBox(const QString& text, const QString& caption) { Dialogs().messageBox(text, caption); }

bool AskYesNo(const QString& text, const QString& caption) {
  return Dialogs().question(text, caption, Buttons::YesNo) == Answer::Yes;
}
bool AskYesCancel(const QString& text, const QString& caption) {
  return Dialogs().question(text, caption, Buttons::YesCancel) == Answer::Yes;
}
Answer Ask(const QString& text, Buttons buttons, const QString& caption) {
  return Dialogs().question(text, caption, buttons);
}
int RunModal(QDialog& dialog) { return Dialogs().runModal(dialog); }

void InstallDialogPresenter() { InstallMessagePresenter(&g_presenter); }

}  // namespace platform
