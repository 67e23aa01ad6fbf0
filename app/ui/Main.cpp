// The main window: layout, menus, speed bar, bottom panel, status line and
// the handlers of its own commands (the hex page buttons, window
// arrangement, help, print, new buffer).
#include "app/ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/Texts.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/LoadState.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/fformat.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/Printing.h"
#include "families/common/ui/FamilyWindow.h"

TMainForm* MainForm = nullptr;

namespace app {
namespace {
std::function<void()>& TruthTableOpener() {
  static std::function<void()> opener;
  return opener;
}
}  // namespace

std::function<void()> SetTruthTableOpener(std::function<void()> opener) {
  return std::exchange(TruthTableOpener(), std::move(opener));
}

namespace {

void KeepInsideArea(QMdiSubWindow* frame) {
  QMdiArea* area = frame->mdiArea();
  if (!area || frame->isMaximized() || frame->isMinimized()) return;
  const QSize room = area->viewport()->size();
  if (room.isEmpty()) return;
  const QSize size = frame->size().boundedTo(room).expandedTo(frame->minimumSize());
  if (size != frame->size()) frame->resize(size);
  const int x = std::clamp(frame->x(), 0, std::max(0, room.width() - size.width()));
  const int y = std::clamp(frame->y(), 0, std::max(0, room.height() - size.height()));
  if (x != frame->x() || y != frame->y()) frame->move(x, y);
}

}  // namespace

void ShowChildWindow(QWidget* child) {
  if (!child) return;
  child->show();
  if (auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget())) {
    if (frame->isMinimized() || frame->isHidden()) frame->showNormal();
    KeepInsideArea(frame);
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
  } else {
    child->raise();
    child->activateWindow();
  }
}

}  // namespace app

namespace app {

std::span<const MenuEntry> MainMenuTable() {
  using M = TMainForm;
  static const MenuEntry kTable[] = {
      {nullptr, "&F 文件", "", nullptr, nullptr, &M::FileMenu},
      {"B1", "&N 创建新文件", "", &M::B1Click, &M::B1},
      {"LoadFile", "&L 装载文件", "", &M::LoadFileClick, &M::LoadFile},
      {"SaveBuf", "&S 存盘缓冲区", "", &M::SaveBufClick, &M::SaveBuf},
      {"FileNewItem", "&B 打开文件窗口", "", &M::FileNew, &M::FileNewItem},
      {"", "", "", nullptr, nullptr},
      {"FilePrintItem", "&P 打印", "", &M::FilePrint, &M::FilePrintItem},
      {"FilePrintSetupItem", "&r 设置打印机", "", &M::FilePrintSetup, &M::FilePrintSetupItem},
      {"", "", "", nullptr, nullptr},
      {"FileExitItem", "&x 退出并保存所有的设置", "", &M::FileExit, &M::FileExitItem},
      {nullptr, "&E 修改", "", nullptr, nullptr, &M::EditMenu},
      {"MainFill", "&D 填充数据", "", &M::MainFillClick, &M::MainFill},
      {"N11", "&E 扩展或缩小文件缓冲区", "Ctrl+E", &M::N11Click, &M::N11},
      {"S1", "&F 查找", "Ctrl+F", &M::S1Click, &M::S1},
      {"R1", "&R 替换", "Ctrl+R", &M::R1Click, &M::R1},
      {"S2", "&S 重复上次查找", "F3", &M::S2Click, &M::S2},
      {nullptr, "&O 操作", "", nullptr, nullptr, &M::OperationMenu},
      {"Befor", "&B 继续以前的操作", "", &M::BeforClick, &M::Befor},
      {"SelType", "&T 选择型号", "", &M::SelTypeClick, &M::SelType},
      {"Prog", "&P 读写器件", "", &M::ProgClick, &M::Prog},
      {"ID", "&M 自动探测厂家和型号", "", &M::IDClick, &M::ID},
      {"L1", "Logic", "", &M::L1Click, &M::L1},
      {nullptr, "&V 设置", "", nullptr, nullptr, &M::SettingsMenu},
      {"System", "系统状态", "", &M::SystemClick, &M::System},
      {"N6", "设置附加信息", "", &M::N6Click, &M::N6},
      {"N7", "其它设置", "", &M::N7Click, &M::N7},
      {"N8", "自检", "", &M::N8Click, &M::N8},
      {nullptr, "&W 窗口", "", nullptr, nullptr, &M::WindowMenu},
      {"WindowTileItem", "&T 平铺", "", &M::WindowTile, &M::WindowTileItem},
      {"WindowCascadeItem", "&C 重叠", "", &M::WindowCascade, &M::WindowCascadeItem},
      {"WindowArrangeItem", "&A 全部显示", "", &M::WindowArrange, &M::WindowArrangeItem},
      {"FileWin1", "&F 显示文件窗口", "", &M::FileWin1Click, &M::FileWin1},
      {nullptr, "&H 帮助", "", nullptr, nullptr, &M::HelpMenu},
      {"HelpAboutItem", "Marlix", "", &M::HelpAbout, &M::HelpAboutItem},
      {"N5", "配置参考", "", &M::N5Click, &M::N5},
  };
  return kTable;
}

}  // namespace app

namespace {

// A hint "short|long" gives the tool tip and the status-line text.
void SetHint(QWidget* w, const QString& hint) {
  const int bar = hint.indexOf(QLatin1Char('|'));
  w->setToolTip(bar < 0 ? hint : hint.left(bar));
  w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

TMainForm::TMainForm(QWidget* owner) : QMainWindow(owner) {
  MainForm = this;  // other windows reach the main window while it is being built
  // The format dialog's confirmed start is the next load's start.
  TFileFormat::StartChosen = [](int32_t start) {
    if (MainForm) MainForm->LoadStart = start;
  };
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Marlix Ver 3.25"));
  platform::SetApplicationTitle(QStringLiteral("Marlix"));
  move(1, 1);
  resize(1000, 720);
  platform::InitProgramDirFromCwd();
  buffer::FillBuffer(0, 0xFFFFF, 0xFF);

  // --- menus -------------------------------------------------------------
  QMenu* menu = nullptr;
  for (const app::MenuEntry& e : app::MainMenuTable()) {
    if (e.name == nullptr) {  // a menu of the bar
      menu = menuBar()->addMenu(QString::fromUtf8(e.caption));
      if (e.menu) this->*e.menu = menu;
      continue;
    }
    if (*e.name == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(e.caption));
    this->*e.action = action;
    action->setObjectName(QString::fromLatin1(e.name));
    if (*e.key) action->setShortcut(QKeySequence(QString::fromLatin1(e.key)));
    const auto handler = e.handler;
    connect(action, &QAction::triggered, this, platform::Guarded([this, handler] { (this->*handler)(); }));
  }
  L1->setEnabled(false);  // nothing enables it

  // --- speed bar -----------------------------------------------------------
  SpeedBar = addToolBar(QStringLiteral("SpeedBar"));
  SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
  SpeedBar->setMovable(false);
  auto button = [this](QToolButton*& b, const char* name, QStyle::StandardPixmap icon, const QString& text,
                       const QString& hint, void (TMainForm::*handler)()) {
    b = new QToolButton(SpeedBar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(icon));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetHint(b, hint);
    SpeedBar->addWidget(b);
    connect(b, &QToolButton::clicked, this, platform::Guarded([this, handler] { (this->*handler)(); }));
  };
  button(SpeedButton1, "SpeedButton1", QStyle::SP_DialogOpenButton, QStringLiteral("装载"),
         QStringLiteral("装载文件到缓冲区"), &TMainForm::LoadFileClick);
  button(SpeedButton2, "SpeedButton2", QStyle::SP_DialogSaveButton, QStringLiteral("存盘"),
         QStringLiteral("存盘缓冲区数据"), &TMainForm::SaveBufClick);
  button(SpeedButtonHelp, "SpeedButtonHelp", QStyle::SP_DialogHelpButton, QStringLiteral("帮助"),
         QStringLiteral("Topic Search|"), &TMainForm::HelpSearch);
  SpeedBar->addSeparator();
  button(SpeedButton4, "SpeedButton4", QStyle::SP_FileDialogDetailedView, QStringLiteral("型号"),
         QStringLiteral("选择器件型号 "), &TMainForm::SelTypeClick);
  button(SpeedButton6, "SpeedButton6", QStyle::SP_MediaPlay, QStringLiteral("读写"),
         QStringLiteral("读/写等操作"), &TMainForm::ProgClick);
  button(SpeedButton7, "SpeedButton7", QStyle::SP_DriveNetIcon, QStringLiteral("连接"),
         QStringLiteral("测试系统连接"), &TMainForm::SystemClick);
  SpeedBar->addSeparator();
  button(SpeedButton5, "SpeedButton5", QStyle::SP_FileDialogNewFolder, QStringLiteral("填充"),
         QStringLiteral("预先填充缓冲区"), &TMainForm::MainFillClick);
  button(SpeedButton10, "SpeedButton10", QStyle::SP_ArrowUp, QString(),
         QStringLiteral("查看缓冲区的数据"), &TMainForm::SpeedButton10Click);
  button(SpeedButton8, "SpeedButton8", QStyle::SP_ArrowDown, QString(),
         QStringLiteral("查看缓冲区的数据"), &TMainForm::SpeedButton8Click);
  SpeedButton8->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SpeedButton10->setToolButtonStyle(Qt::ToolButtonIconOnly);

  // --- MDI area and bottom panel ------------------------------------------
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  MdiArea1 = new QMdiArea(central);
  MdiArea1->setObjectName(QStringLiteral("MdiArea1"));
  // Children larger than the area are scrolled to; without scroll bars the
  // area would ask for their size and push the main window past the screen.
  MdiArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MdiArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(MdiArea1, 1);

  // Hidden copies of the selection dialog's lists; never shown.
  Panel1 = new QWidget(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  Panel1->hide();
  Panel2 = new QWidget(central);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  ListBox1 = new QListWidget(Panel2);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->installEventFilter(this);
  Panel2->hide();
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, platform::Guarded([this] { ComboBox1Change(); }));
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, platform::Guarded([this] { List1OnDbClick(); }));

  Panel3 = new QWidget(central);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* bottom = new QHBoxLayout(Panel3);
  bottom->setContentsMargins(6, 3, 6, 3);
  Label2 = new QLabel(QStringLiteral("型号："), Panel3);
  Label2->setMinimumWidth(220);
  Label1 = new QLabel(QStringLiteral("计数器:"), Panel3);
  Edit1 = new QLineEdit(QStringLiteral("0"), Panel3);
  Edit1->setMaximumWidth(80);
  Label6 = new QLabel(QStringLiteral("适配器:"), Panel3);
  Label4 = new QLabel(QStringLiteral("不需要"), Panel3);
  Label4->setMinimumWidth(120);
  Label3 = new QLabel(QStringLiteral("设备名称:"), Panel3);
  Label3->setMinimumWidth(160);
  PowerIndication = new QGroupBox(QStringLiteral("电源状态:未知"), Panel3);
  PowerIndication->setObjectName(QStringLiteral("PowerIndication"));
  auto* powerBox = new QHBoxLayout(PowerIndication);
  powerBox->setContentsMargins(4, 2, 4, 2);
  PowerProgressBar1 = new QProgressBar(PowerIndication);
  PowerProgressBar1->setRange(0, 100);
  PowerProgressBar1->setValue(0);
  powerBox->addWidget(PowerProgressBar1);
  PowerIndication->installEventFilter(this);
  PowerIndication->hide();
  bottom->addWidget(Label2);
  bottom->addSpacing(10);
  bottom->addWidget(Label1);
  bottom->addWidget(Edit1);
  bottom->addSpacing(10);
  bottom->addWidget(Label6);
  bottom->addWidget(Label4);
  bottom->addSpacing(10);
  bottom->addWidget(Label3);
  bottom->addStretch(1);
  bottom->addWidget(PowerIndication);
  column->addWidget(Panel3);
  setCentralWidget(central);

  // --- status line ---------------------------------------------------------
  StatusLine = statusBar();
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  const int widths[4] = {150, 50, 50, 50};
  for (int i = 0; i < 4; ++i) {
    statusPanels_[i] = new QLabel(StatusLine);
    statusPanels_[i]->setMinimumWidth(widths[i]);
    StatusLine->addWidget(statusPanels_[i], i == 0 ? 0 : 1);
  }

  SetBufferWindowHost([this](QWidget* w) { return AddChild(w); });
  installEventFilter(this);
  FormCreate();
}

TMainForm::~TMainForm() {
  SetBufferWindowHost(nullptr);
  CloseBufferWindows();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
  // Hints go to the status line through ShowHint (status-tip events, see
  // eventFilter); the file dialogs start in ProgramDir (the dialog seam).
}

void TMainForm::ShowHint(const QString& hint) {
  if (hint.isEmpty()) StatusLine->clearMessage();
  else StatusLine->showMessage(hint);
}

void TMainForm::ShowSupplyIndication(const QString& caption, int bar) {
  PowerIndication->setTitle(caption);
  PowerProgressBar1->setValue(bar);
}

QLabel* TMainForm::StatusPanel(int index) const { return (index >= 0 && index < 4) ? statusPanels_[index] : nullptr; }

void TMainForm::SetStatusPanel(int index, const QString& text) {
  if (QLabel* p = StatusPanel(index)) p->setText(text);
}

QMdiSubWindow* TMainForm::AddChild(QWidget* child) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget())) return frame;
  if (auto* family = qobject_cast<TFamilyWindow*>(child)) family->ScrollContents();
  QMdiSubWindow* frame = MdiArea1->addSubWindow(child);
  // Closing a child hides it; the program's windows live until the end.
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  return frame;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  if (watched == PowerIndication && event->type() == QEvent::MouseButtonRelease) {
    platform::RunHandler([this] { PowerIndicationClick(); });
    return true;
  }
  if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      platform::RunHandler([this] { List1KeyDown(13); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- buffer ------------------------------------------------------------------

namespace {

// The hex window (made when there is none, replacing any other buffer
// window).
void EnsureHexWindow() {
  if (FileWin) return;
  CloseBufferWindows();
  FileWin = new TFileWin();
}

// A new buffer in the hex window: all FF, "noname.bin", 64 KB job, shown
// maximised in front.
void ShowNewBuffer(std::string& fileName) {
  buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  buffer::ClearPartialLoad();
  fileName = "noname.bin";
  FileWin->setWindowTitle(QString::fromStdString(fileName));
  FileWin->ShowWindow(true);
  FileWin->Data = DataBuffer;
  FileWin->EndAddress = 0xFFFF;
  FileWin->PageSize = 256;
  FileWin->Redraw();
  FileWin->EditLock = 0;
  FileWin->ShowWindow(true);
}

}  // namespace

void TMainForm::FileNew() {
  if (!FileWin) {
    EnsureHexWindow();
    ShowNewBuffer(FileName);
    return;
  }
  // An existing window is only made visible again; families call this in
  // every set-up and their own window keeps the front.
  FileWin->ShowWindow(true, false);
}

void TMainForm::B1Click() {
  EnsureHexWindow();
  // Unlike FileNew, a new buffer is cleared also when the window exists.
  ShowNewBuffer(FileName);
}

void TMainForm::SpeedButton8Click() {
  if (!FileWin) return;
  if (int64_t(FileWin->ViewStart) + FileWin->PageSize + 1 < FileWin->EndAddress) {
    FileWin->ViewStart += FileWin->PageSize + 1;
    FileWin->DrawPage();
  }
}

void TMainForm::SpeedButton10Click() {
  if (!FileWin) return;
  if (FileWin->ViewStart >= FileWin->PageSize) {
    FileWin->ViewStart -= FileWin->PageSize + 1;
    FileWin->DrawPage();
  }
}

void TMainForm::MainFillClick() {
  if (FileWin) FileWin->FillClick();
}

void TMainForm::N11Click() {
  if (FileWin) FileWin->MaxAddrClick();
}

// --- windows -------------------------------------------------------------------

void TMainForm::WindowTile() { MdiArea1->tileSubWindows(); }

void TMainForm::WindowCascade() { MdiArea1->cascadeSubWindows(); }

void TMainForm::WindowArrange() {
  // Lines up the minimised children along the bottom of the area.
  int x = 0;
  for (QMdiSubWindow* w : MdiArea1->subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, MdiArea1->viewport()->height() - w->height());
    x += w->width();
  }
}

void TMainForm::FileWin1Click() {
  // Hex window, then small fuse map, then SVF: the last existing one keeps the focus.
  for (BufferSlot slot : {BufferSlot::Hex, BufferSlot::PldFile, BufferSlot::Svf}) {
    if (TBufferWindow* w = BufferWindow(slot)) {
      w->ShowWindow();
      if (QWidget* area = w->TextArea()) area->setFocus();
    }
  }
}

void TMainForm::BeforClick() {
  FileWin1Click();
  WindowTile();
  LoadSettings();
  ProgClick();
}

// --- print, exit, help, self check --------------------------------------------

void TMainForm::FilePrint() {
  if (!platform::RunPrintDialog()) return;
  QMdiSubWindow* current = MdiArea1->currentSubWindow();
  if (!current) return;
  // Only buffer windows have a text to print.
  auto* window = qobject_cast<TBufferWindow*>(current->widget());
  if (!window) return;
  if (QTextDocument* doc = window->TextDocument()) platform::PrintText(*doc, "");
}

void TMainForm::FilePrintSetup() { platform::RunPrintSetupDialog(); }

void TMainForm::FileExit() { close(); }

void TMainForm::FormClose() { SaveSettings(); }

void TMainForm::closeEvent(QCloseEvent* event) {
  platform::RunHandler([this] { FormClose(); });
  event->accept();
  emit Closed();
}

namespace {

// A help file of the program directory: a missing file says which file was
// looked for, and a file nothing could open says so.
void OpenHelpFile(const char* name, const std::vector<std::string>& viewers) {
  const std::string path = platform::ProgramPath(name);
  if (!platform::ProgramFileExists(name)) {
    platform::ShowMessage(std::string(app::texts::kHelpFileMissing) + path);
    return;
  }
  std::string viewer = platform::FindViewer(viewers);
  if (viewer.empty()) viewer = "xdg-open";
  if (!platform::StartDetached(viewer, {path})) platform::ShowMessage(std::string(app::texts::kHelpViewerMissing) + path);
}

}  // namespace

void TMainForm::HelpSearch() { OpenHelpFile("MARLIXHLP.HLP", {}); }

void TMainForm::HelpAbout() { OpenHelpFile("MARLIXHLP.HLP", {}); }

void TMainForm::N5Click() { OpenHelpFile("Config.chm", {"xchm", "kchmviewer"}); }

void TMainForm::N8Click() {
  platform::ShowMessage(QStringLiteral("设备正常"));
  platform::MessageBeep();
  platform::Tone(300, 200);
}

void TMainForm::L1Click() {
  if (auto& open = app::TruthTableOpener()) open();
}
