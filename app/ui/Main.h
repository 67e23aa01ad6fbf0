#pragma once
// The main window: the MDI parent of every other window, its menus, speed
// bar, bottom panel (device caption, pass counter, adapter, programmer
// identification, supply indication) and status line.
//
// Every member the program gives this window is declared here. Handlers
// another unit implements are defined in that unit (until it lands, a
// do-nothing stub sits in app/MainPending.cpp).
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QToolButton;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* owner = nullptr);
  ~TMainForm() override;

  // Fields used across the program.
  std::string FileName;    // current data file ("noname.bin" for a new buffer)
  std::string ModelName;   // model name of the confirmed device
  std::string FormatCode;  // code of the last chosen file format
  // Load state: start index typed in the file-format dialog, last index
  // stored by the last load.
  int32_t LoadStart = 0;
  int32_t LoadedEnd = 0;
  // Search state of find and replace.
  int32_t FindPos = -1;
  int32_t FindStart = 0;
  int32_t FindLength = 0;

  // Puts a window into the MDI area and returns its frame. Closing the
  // frame hides it; the window lives on. A family window's controls go
  // into a scroll area of its own, so that its frame can stay inside the
  // area.
  QMdiSubWindow* AddChild(QWidget* child);
  QMdiArea* MdiArea() const { return MdiArea1; }

  // Creation and hints.
  void FormCreate();
  void ShowHint(const QString& hint);

  // File menu.
  void B1Click();
  void LoadFileClick();
  void SaveBufClick();
  void FileNew();
  void FilePrint();
  void FilePrintSetup();
  void FileExit();
  // Loaders and writers of the data file TMainForm::FileName.
  void LoadBinFile(int32_t mask, int32_t value);
  void SaveBinFile();
  // `userLoad` false: the start-up's reload (no window takes from it).
  void LoadHexFile(bool userLoad = true);
  bool ReadIntelHex(std::istream& in);
  void SaveHexFile();
  void WriteIntelHex(std::ostream& out, const uint8_t* data, int32_t end);
  void LoadJedecFile();
  void LoadSvfFile();
  // Find and replace dialog events.
  void OnFind();
  void OnRePlaceFind();
  void OnRePlace();
  // Edit menu.
  void MainFillClick();
  void N11Click();
  void S1Click();
  void R1Click();
  void S2Click();
  // Operation menu.
  void BeforClick();
  void SelTypeClick();
  void ProgClick();
  void IDClick();
  void L1Click();
  // Settings menu.
  void SystemClick();
  void N6Click();
  void N7Click();
  void N8Click();
  // Window menu.
  void WindowTile();
  void WindowCascade();
  void WindowArrange();
  void FileWin1Click();
  // Help.
  void HelpSearch();
  void HelpAbout();
  void N5Click();
  // Speed buttons for the buffer pages.
  void SpeedButton8Click();   // next page
  void SpeedButton10Click();  // previous page
  // Bottom panel and hidden lists.
  void PowerIndicationClick();
  // Shows a supply check's result in PowerIndication (see app/SupplyIndication.h).
  void ShowSupplyIndication(const QString& caption, int bar);
  void ComboBox1Change();
  void List1OnDbClick();
  void List1KeyDown(int key);
  // Closing: writes the settings file. Closing the main window ends the
  // program (the entry connects Closed to the end of the message loop).
  void FormClose();
  // Settings file and the success routine.
  void SaveSettings();
  void LoadSettings();
  void PartDone();

  // Menu items.
  QMenu* FileMenu = nullptr;
  QMenu* EditMenu = nullptr;
  QMenu* OperationMenu = nullptr;
  QMenu* SettingsMenu = nullptr;
  QMenu* WindowMenu = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* B1 = nullptr;
  QAction* LoadFile = nullptr;
  QAction* SaveBuf = nullptr;
  QAction* FileNewItem = nullptr;
  QAction* FilePrintItem = nullptr;
  QAction* FilePrintSetupItem = nullptr;
  QAction* FileExitItem = nullptr;
  QAction* MainFill = nullptr;
  QAction* N11 = nullptr;
  QAction* S1 = nullptr;
  QAction* R1 = nullptr;
  QAction* S2 = nullptr;
  QAction* Befor = nullptr;
  QAction* SelType = nullptr;
  QAction* Prog = nullptr;
  QAction* ID = nullptr;
  QAction* L1 = nullptr;
  QAction* System = nullptr;
  QAction* N6 = nullptr;
  QAction* N7 = nullptr;
  QAction* N8 = nullptr;
  QAction* WindowTileItem = nullptr;
  QAction* WindowCascadeItem = nullptr;
  QAction* WindowArrangeItem = nullptr;
  QAction* FileWin1 = nullptr;
  QAction* HelpAboutItem = nullptr;
  QAction* N5 = nullptr;

  // Speed bar (hints as tool tips and status tips).
  QToolBar* SpeedBar = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButtonHelp = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QToolButton* SpeedButton10 = nullptr;

  // Hidden copies of the selection dialog's manufacturer and model lists.
  QWidget* Panel1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QWidget* Panel2 = nullptr;
  QListWidget* ListBox1 = nullptr;

  // Bottom panel.
  QWidget* Panel3 = nullptr;
  QLabel* Label2 = nullptr;  // device caption
  QLabel* Label1 = nullptr;  // "计数器:"
  QLineEdit* Edit1 = nullptr;  // pass counter
  QLabel* Label6 = nullptr;  // "适配器:"
  QLabel* Label4 = nullptr;  // adapter
  QLabel* Label3 = nullptr;  // programmer identification
  QGroupBox* PowerIndication = nullptr;
  QProgressBar* PowerProgressBar1 = nullptr;

  // Status line: four panels (150, 50, 50, 50); panel 2 manufacturer,
  // panel 3 model. The hint shows over them.
  QStatusBar* StatusLine = nullptr;
  QLabel* StatusPanel(int index) const;
  void SetStatusPanel(int index, const QString& text);

 signals:
  // The main window has closed (after FormClose).
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMdiArea* MdiArea1 = nullptr;
  QLabel* statusPanels_[4] = {};
};

extern TMainForm* MainForm;

class TVi3;
// The link window's creation line at start-up (after the main window): it
// connects, and the identification goes into the main window's bottom panel.
TVi3* CreateLinkWindow(QWidget* owner);

namespace app {

// The main window's menus as data: a row with no name starts a menu of the
// bar, a row with an empty name is a separator, every other row an item
// with its name, caption, shortcut ("Ctrl+E"), handler and member. The
// window builds its menus from it.
struct MenuEntry {
  const char* name;      // object name; nullptr: a menu; "": a separator
  const char* caption;   // UTF-8
  const char* key;       // shortcut text, "" for none
  void (TMainForm::*handler)();
  QAction* TMainForm::*action;
  QMenu* TMainForm::*menu = nullptr;
};
std::span<const MenuEntry> MainMenuTable();

// Opens the truth-table scanner window (create on first use, show, set up).
// The testers unit installs it; until then the menu item does nothing.
// Returns the opener it replaces (a test puts the program's back).
std::function<void()> SetTruthTableOpener(std::function<void()> opener);

// Shows a window that lives in the MDI area (its frame when it has one) and
// brings it to the front. A frame that is not maximised is kept inside the
// area: made smaller when larger than the area, moved in when it reaches
// past it.
void ShowChildWindow(QWidget* child);

}  // namespace app
