// A user at the real program, for the first-use test on an X server
// (tests/core/desktop_firstuse.py): the program's own start-up runs, then
// the commands of a script, one after another, each once no modal window
// is open, act on the program's windows as a user does (the category,
// manufacturer and model double-clicked in the selection dialog, the
// buttons of the family window clicked). Every message and question goes
// to a real message box on the screen and is also written to stdout
// ("DIALOG <kind>: <text>"), so that the test, which closes the boxes as a
// user would, knows what they said. The program's windows are not changed
// for it: this file only clicks.
//
// Usage: marlix_firstuse_driver <script>   (in the program directory)
// Script lines ("#" comments):
//   choose <category item> <manufacturer>|<model>   the selection dialog
//   load <file>          the data file, by its extension (.hex, .jed, else BIN)
//   jedec <file> <rows>  writes a GAL fuse map of our own as a JEDEC file
//   snapshot             keeps a copy of the buffer
//   fill <byte>          fills the job's range of the buffer (hex)
//   auto                 the family window's Auto button
//   noprotect            unticks the Auto steps that protect the chip (so
//                        that it can be read back)
//   op <read|verify|write|blank|erase>   the window's button of the operation
//   click <caption>      a button of the family window by its caption
//   pick <list> <text>   selects an item of a list of the family window
//   compare <first> <last>   the buffer against the snapshot (hex indices)
//   report               the window's title, status line, ErrorFlag, passes
//   menu <item>          a main-window command by its menu item's name ("System")
//   windows              every window on the screen must lie inside it ("OUTSIDE ...")
//   front                the family window must be the active one of the main
//                        window's area ("BEHIND <active window>")
//   quit                 closes the main window
#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "app/ui/StartUp.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"
#include "support/GalJedec.h"
#include "support/SelectionLists.h"
#include "testers/ui/ICTest.h"

namespace {

void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// The real boxes, each also told on stdout.
class TellingDialogs : public platform::QtDialogProvider {
 public:
  void message(const QString& text) override {
    Say("DIALOG message: " + OneLine(text));
    QtDialogProvider::message(text);
  }
  void messageBox(const QString& text, const QString& caption) override {
    Say("DIALOG message: " + OneLine(text));
    QtDialogProvider::messageBox(text, caption);
  }
  platform::Answer question(const QString& text, const QString& caption, platform::Buttons buttons) override {
    Say("DIALOG question: " + OneLine(text));
    const platform::Answer a = QtDialogProvider::question(text, caption, buttons);
    Say("ANSWER " + std::to_string(int(a)));
    return a;
  }
  int runModal(QDialog& dialog) override {
    Say("DIALOG modal: " + dialog.windowTitle().toStdString());
    return QtDialogProvider::runModal(dialog);
  }

 private:
  static std::string OneLine(QString text) { return text.replace('\n', QStringLiteral(" / ")).toStdString(); }
};

QString Plain(QString caption) {
  caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  caption.remove(QLatin1Char('&'));
  caption.remove(QLatin1Char(' '));
  return caption;
}

class Driver : public QObject {
 public:
  explicit Driver(std::vector<std::string> lines) : lines_(std::move(lines)) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Step(); });
    timer->start(50);
  }

 private:
  void Step() {
    if (busy_ || !MainForm || !TypeDlg || QApplication::activeModalWidget()) return;
    if (next_ >= lines_.size()) return;
    busy_ = true;
    const std::string line = lines_[next_++];
    Say("STEP " + line);
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (!Run(command, rest)) Say("FAILED " + line);
    busy_ = false;
  }

  // The window the last choice opened.
  TFamilyWindow* Window() const {
    const app::DispatchKey* key = app::FindDispatchKey(app::SelectedDevice::AlgorithmKey);
    const app::FamilyFactory* factory = key ? app::FindFamilyFactory(key->windowClass) : nullptr;
    return factory ? (*factory)() : nullptr;
  }

  bool ClickButton(const std::function<bool(QAbstractButton*)>& match) {
    TFamilyWindow* w = Window();
    if (!w) return false;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (!match(b)) continue;
      if (!b->isEnabled()) {
        Say("DISABLED " + b->text().toStdString());
        return false;
      }
      b->click();
      return true;
    }
    return false;
  }

  bool Run(const std::string& command, const std::string& rest) {
    if (command == "choose") {
      std::istringstream in(rest);
      int item = 0;
      in >> item;
      std::string names;
      std::getline(in >> std::ws, names);
      const size_t bar = names.find('|');
      if (bar == std::string::npos) return false;
      return Choose(item, names.substr(0, bar), names.substr(bar + 1));
    }
    if (command == "load") return Load(rest);
    if (command == "jedec") {
      std::istringstream in(rest);
      std::string path;
      int rows = 32;
      in >> path >> rows;
      std::ofstream(path, std::ios::binary)
          << testsupport::FormatJedecFile(testsupport::MakeGalFuseMap(rows, 5, "FIRSTUSE"), rows == 32 ? 20 : 24);
      return true;
    }
    if (command == "snapshot") {
      snapshot_.assign(DataBuffer, DataBuffer + DataBufferSize);
      return true;
    }
    if (command == "fill") {
      const int value = std::stoi(rest, nullptr, 16);
      buffer::FillBuffer(0, uint64_t(std::max<int32_t>(0, buffer::ProgramImage().jobEnd)), uint8_t(value));
      if (FileWin) FileWin->Redraw();
      if (PldFileW) PldFileW->Redraw();
      return true;
    }
    if (command == "auto") {
      auto* w = dynamic_cast<TProfiledWindow*>(Window());
      if (!w) return false;
      const QString name = QString::fromUtf8(w->profile().autoButtonName);
      return ClickButton([&](QAbstractButton* b) { return b->objectName() == name; });
    }
    if (command == "noprotect") {
      auto* w = dynamic_cast<TProfiledWindow*>(Window());
      if (!w) return false;
      for (const family::AutoStepSpec& step : w->profile().autoSteps) {
        if (step.op != family::op::Protect || *step.boxName == 0) continue;
        auto* box = w->Find<QCheckBox>(step.boxName);
        if (box && box->isChecked()) box->click();
      }
      return true;
    }
    if (command == "op") {
      auto* w = dynamic_cast<TProfiledWindow*>(Window());
      if (!w) return false;
      const std::map<std::string, family::OpId> ops = {{"read", family::op::Read},   {"verify", family::op::Verify},
                                                      {"write", family::op::Write}, {"blank", family::op::Blank},
                                                      {"erase", family::op::Erase}};
      if (!ops.count(rest)) return false;
      for (const family::Control& c : w->profile().controls) {
        if (c.kind != family::ControlKind::Button || c.op != ops.at(rest)) continue;
        const QString name = QString::fromUtf8(c.name);
        return ClickButton([&](QAbstractButton* b) { return b->objectName() == name; });
      }
      return false;
    }
    if (command == "click") {
      const QString caption = Plain(QString::fromStdString(rest));
      return ClickButton([&](QAbstractButton* b) { return Plain(b->text()) == caption; });
    }
    if (command == "pick") {
      const size_t blank = rest.find(' ');
      TFamilyWindow* w = Window();
      if (!w || blank == std::string::npos) return false;
      auto* list = w->findChild<QListWidget*>(QString::fromStdString(rest.substr(0, blank)));
      if (auto* tester = dynamic_cast<TICTestx*>(w); tester && !list) list = tester->ListBox1;
      if (!list) return false;
      const auto found = list->findItems(QString::fromStdString(rest.substr(blank + 1)), Qt::MatchExactly);
      if (found.isEmpty()) return false;
      list->setCurrentItem(found.front());
      emit list->itemClicked(found.front());
      return true;
    }
    if (command == "compare") {
      std::istringstream in(rest);
      std::string a, b;
      in >> a >> b;
      const uint32_t first = std::stoul(a, nullptr, 16), last = std::stoul(b, nullptr, 16);
      if (snapshot_.empty() || last >= DataBufferSize || first > last) return false;
      for (uint32_t i = first; i <= last; ++i) {
        if (DataBuffer[i] == snapshot_[i]) continue;
        char text[96];
        std::snprintf(text, sizeof text, "DIFFERENT at %x: %02x, was %02x", i, DataBuffer[i], snapshot_[i]);
        Say(text);
        return false;
      }
      Say("EQUAL " + a + "-" + b);
      return true;
    }
    if (command == "report") {
      TFamilyWindow* w = Window();
      std::string status;
      if (auto* p = dynamic_cast<TProfiledWindow*>(w)) status = p->StatusText();
      if (auto* tester = dynamic_cast<TICTestx*>(w)) status = tester->MessageText();
      Say("REPORT window=" + (w ? w->windowTitle().toStdString() : std::string("none")) + " status=" + status +
          " errorflag=" + std::to_string(ErrorFlag) + " passes=" + MainForm->Edit1->text().toStdString());
      return true;
    }
    if (command == "menu") {
      for (QAction* a : MainForm->findChildren<QAction*>()) {
        if (a->objectName() != QString::fromStdString(rest)) continue;
        a->trigger();
        return true;
      }
      return false;
    }
    if (command == "windows") {
      bool inside = true;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->screen()) continue;
        const QRect frame = w->frameGeometry(), screen = w->screen()->geometry();
        if (screen.contains(frame)) continue;
        inside = false;
        Say("OUTSIDE " + w->windowTitle().toStdString() + QString(" %1,%2 %3x%4")
                                                              .arg(frame.x())
                                                              .arg(frame.y())
                                                              .arg(frame.width())
                                                              .arg(frame.height())
                                                              .toStdString());
      }
      return inside;
    }
    if (command == "front") {
      TFamilyWindow* w = Window();
      auto* frame = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
      QMdiArea* area = frame ? frame->mdiArea() : nullptr;
      if (!area) return false;
      if (area->activeSubWindow() == frame) return true;
      QMdiSubWindow* active = area->activeSubWindow();
      Say("BEHIND " + (active ? active->windowTitle().toStdString() : std::string("nothing")));
      return false;
    }
    if (command == "quit") {
      QTimer::singleShot(0, [] { MainForm->close(); });
      return true;
    }
    return false;
  }

  bool Choose(int item, const std::string& maker, const std::string& model) {
    TypeDlg->show();
    TypeDlg->SetCategoryItem(item);
    if (testsupport::PickInSelectionLists(*TypeDlg, maker, model)) return Window() != nullptr;
    Say("NOT LISTED " + maker + " " + model);
    return false;
  }

  bool Load(const std::string& path) {
    MainForm->FileName = path;
    MainForm->LoadStart = 0;
    const std::string ext = platform::UpperExtension(path);
    if (ext == "HEX") MainForm->LoadHexFile();
    else if (ext == "JED") return buffer::LoadJedecFile(path);
    else MainForm->LoadBinFile(0, 0);
    return true;
  }

  std::vector<std::string> lines_;
  size_t next_ = 0;
  bool busy_ = false;
  std::vector<uint8_t> snapshot_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::InitProgramDirFromCwd();
  if (argc != 2) {
    std::fprintf(stderr, "usage: marlix_firstuse_driver <script>\n");
    return 2;
  }
  std::vector<std::string> lines;
  std::ifstream script(argv[1]);
  for (std::string line; std::getline(script, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  TellingDialogs dialogs;
  platform::InstallDialogProvider(&dialogs);
  Driver driver(std::move(lines));
  return app::RunProgram(app);
}
