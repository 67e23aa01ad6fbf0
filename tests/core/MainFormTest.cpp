// The main window: layout and captions, its own commands (self check,
// help, printing, the truth-table opener) and the handler guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <memory>
#include <utility>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/ui/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/Printing.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

struct Started {
  std::string program;
  std::vector<std::string> args;
};

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<TMainForm>();
    platform::SetStarterForTests([this](const std::string& p, const std::vector<std::string>& a) {
      started_.push_back({p, a});
      return true;
    });
  }
  void TearDown() override {
    platform::SetStarterForTests(nullptr);
    main_.reset();
  }
  std::unique_ptr<TMainForm> main_;
  std::vector<Started> started_;
  testsupport::ScriptedDialogs dialogs_;
};

}  // namespace

TEST_F(MainFormTest, MenusSpeedBarAndPanels) {
  EXPECT_EQ(MainForm, main_.get());
  EXPECT_EQ(main_->windowTitle(), "Marlix Ver 3.25");
  // The menus the window shows are the menu table's rows, in order.
  QStringList menus, tableMenus;
  QList<QAction*> shown;
  for (QAction* a : main_->menuBar()->actions()) {
    menus << a->text();
    for (QAction* item : a->menu()->actions())
      if (!item->isSeparator()) shown << item;
  }
  int at = 0;
  for (const app::MenuEntry& e : app::MainMenuTable()) {
    if (e.name == nullptr) {
      tableMenus << QString::fromUtf8(e.caption);
      continue;
    }
    if (*e.name == 0) continue;
    ASSERT_LT(at, shown.size()) << e.name;
    QAction* a = shown[at++];
    EXPECT_EQ(a, (*main_).*e.action) << e.name;
    EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
    EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.key))) << e.name;
  }
  EXPECT_EQ(at, shown.size());
  EXPECT_EQ(menus, tableMenus);
  EXPECT_FALSE(main_->L1->isEnabled());

  struct Hint { QToolButton* button; const char* hint; } hints[] = {
      {main_->SpeedButton1, "装载文件到缓冲区"}, {main_->SpeedButton2, "存盘缓冲区数据"},
      {main_->SpeedButtonHelp, "Topic Search"},   {main_->SpeedButton4, "选择器件型号 "},
      {main_->SpeedButton6, "读/写等操作"},        {main_->SpeedButton7, "测试系统连接"},
      {main_->SpeedButton5, "预先填充缓冲区"},    {main_->SpeedButton8, "查看缓冲区的数据"},
      {main_->SpeedButton10, "查看缓冲区的数据"}};
  for (const auto& h : hints) EXPECT_EQ(h.button->toolTip(), QString::fromUtf8(h.hint));

  EXPECT_EQ(main_->Label2->text(), "型号：");
  EXPECT_EQ(main_->Label1->text(), "计数器:");
  EXPECT_EQ(main_->Edit1->text(), "0");
  EXPECT_EQ(main_->Label6->text(), "适配器:");
  EXPECT_EQ(main_->Label4->text(), "不需要");
  EXPECT_EQ(main_->Label3->text(), "设备名称:");
  EXPECT_EQ(main_->PowerIndication->title(), "电源状态:未知");
  EXPECT_TRUE(main_->PowerIndication->isHidden());
  EXPECT_EQ(main_->PowerProgressBar1->maximum(), 100);
  EXPECT_TRUE(main_->Panel1->isHidden());
  EXPECT_TRUE(main_->Panel2->isHidden());
  for (int i = 0; i < 4; ++i) EXPECT_NE(main_->StatusPanel(i), nullptr);
  main_->SetStatusPanel(2, "ATMEL");
  EXPECT_EQ(main_->StatusPanel(2)->text(), "ATMEL");
  main_->ShowHint("装载文件到缓冲区");
  EXPECT_EQ(main_->StatusLine->currentMessage(), "装载文件到缓冲区");
}

TEST_F(MainFormTest, StartUpFillsTheFirstMegabyteAndSetsTheProgramDir) {
  DataBuffer[0] = 0;
  DataBuffer[0xFFFFF] = 0;
  DataBuffer[0x100000] = 0x33;
  TMainForm second;
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_EQ(DataBuffer[0xFFFFF], 0xFF);
  EXPECT_EQ(DataBuffer[0x100000], 0x33);
  EXPECT_EQ(platform::ProgramDir().back(), '/');
  EXPECT_TRUE(second.FileName.empty());
  EXPECT_EQ(second.pos(), QPoint(1, 1));
}

TEST_F(MainFormTest, SelfCheckMenuShowsAndBeeps) {
  const int beeps = platform::BeepCount(), tones = platform::ToneCount();
  main_->N8->trigger();
  EXPECT_EQ(dialogs_.texts(), std::vector<std::string>{"设备正常"});
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_EQ(platform::ToneCount(), tones + 1);
}

TEST_F(MainFormTest, HelpOpensFilesFoundWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.write("marlixhlp.hlp", "help");
  dir.write("CONFIG.CHM", "chm");
  platform::SetProgramDir(dir.path());
  main_->HelpSearch();
  main_->HelpAbout();
  main_->N5Click();
  ASSERT_EQ(started_.size(), 3u);
  EXPECT_EQ(started_[0].args, std::vector<std::string>{dir.path() + "/marlixhlp.hlp"});
  EXPECT_EQ(started_[1].args, started_[0].args);
  EXPECT_EQ(started_[2].args, std::vector<std::string>{dir.path() + "/CONFIG.CHM"});

  // Missing files: nothing is started; the message names the file looked for.
  testsupport::TempDir empty;
  platform::SetProgramDir(empty.path());
  started_.clear();
  main_->HelpSearch();
  main_->N5Click();
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(dialogs_.texts(), (std::vector<std::string>{"找不到帮助文件: " + empty.path() + "/MARLIXHLP.HLP",
                                                        "找不到帮助文件: " + empty.path() + "/Config.chm"}));

  // A file that nothing could open says so.
  platform::SetProgramDir(dir.path());
  platform::SetStarterForTests([](const std::string&, const std::vector<std::string>&) { return false; });
  dialogs_.clear();
  main_->HelpAbout();
  EXPECT_EQ(dialogs_.texts(), std::vector<std::string>{"没有可以打开帮助文件的程序: " + dir.path() + "/marlixhlp.hlp"});
}

TEST_F(MainFormTest, PrintsTheActiveBufferWindowToPdf) {
  testsupport::TempDir dir;
  const std::string pdf = dir.path() + "/page.pdf";
  main_->FileNew();
  platform::Printer().setOutputFormat(QPrinter::PdfFormat);
  platform::Printer().setOutputFileName(QString::fromStdString(pdf));

  dialogs_.onModal = [](QDialog&) { return int(QDialog::Rejected); };
  main_->FilePrint();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));

  dialogs_.onModal = [](QDialog&) { return int(QDialog::Accepted); };
  main_->FilePrint();
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5) == "%PDF-");
  EXPECT_GT(f.size(), 500);
}

TEST_F(MainFormTest, TruthTableMenuUsesTheInstalledOpener) {
  // The program's opener is put back after the test: a later test in this
  // process opens the scanner through the menu.
  auto installed = app::SetTruthTableOpener(nullptr);
  main_->L1Click();  // nothing installed: nothing happens
  int opened = 0;
  app::SetTruthTableOpener([&] { ++opened; });
  main_->L1Click();
  main_->L1Click();
  app::SetTruthTableOpener(std::move(installed));
  EXPECT_EQ(opened, 2);
}

TEST_F(MainFormTest, FileNewLeavesAFamilyWindowInFront) {
  main_->show();
  main_->FileNew();
  auto* family = new QWidget;
  QMdiSubWindow* frame = main_->AddChild(family);
  app::ShowChildWindow(family);
  ASSERT_EQ(main_->MdiArea()->currentSubWindow(), frame);
  main_->FileNew();  // a family's set-up: the hex window exists already
  EXPECT_EQ(main_->MdiArea()->currentSubWindow(), frame);
  main_->B1Click();  // the user's new buffer comes to the front
  EXPECT_EQ(main_->MdiArea()->currentSubWindow(), FileWin->Frame());
}
