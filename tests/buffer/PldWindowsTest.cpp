// The fuse window, the large JEDEC window and the SVF window, opened through
// the .JED / .SVF load: which window a file reaches, the one-buffer-window
// rule, and what each window shows and lets the user do.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/fformat.h"
#include "buffer/Jedec.h"
#include "buffer/ui/LargePldFile.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "buffer/ui/SvfFile.h"
#include "buffer/SvfText.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/WorkGrowth.h"

namespace {

struct PldWindows : testing::Test {
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  void TearDown() override { CloseBufferWindows(); }

  // A small JEDEC file: fuse 33 and fuse 40 set.
  std::string SmallJed(const std::string& name = "small.jed") {
    return dir.write(name, "\x02GAL16V8*\nQF2194*\nL0032 01000000 1*\nN 1111*\nC0000*\x03");
  }
  // A JEDEC file just over 8,192 bytes, with a note in GBK.
  std::string LargeJed(size_t bytes = 8193) {
    std::string text = "N \xd7\xa2\xca\xcd*\r\nQF64*\r\nL0000 01100000000000000000000000000000*\r\n";
    while (text.size() + 7 + 8 <= bytes) text += "N pad*\r\n";
    text += std::string(bytes - 7 - text.size(), 'N');
    text += "\r\nC0000";
    return dir.write("large.jed", text);
  }
  void Type(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
  }
};

TEST_F(PldWindows, SmallJedecOpensTheFuseWindowWithNumberedRows) {
  buffer::FillBuffer(0, 0x3000, 0xFF);
  ASSERT_TRUE(buffer::LoadJedecFile(SmallJed()));
  ASSERT_NE(PldFileW, nullptr);
  EXPECT_EQ(PldFileW->windowTitle(), QString::fromStdString(dir.path() + "/small.jed"));
  EXPECT_EQ(DataBuffer[33], '1');
  EXPECT_EQ(DataBuffer[40], '1');
  EXPECT_EQ(DataBuffer[36], '0');  // the note's 1s are not fuses
  // 32 fuses by 64 rows: 69 rows L0000 .. L2176.
  QTextDocument* doc = PldFileW->RichEdit1->document();
  ASSERT_EQ(doc->blockCount(), 69);
  EXPECT_EQ(doc->findBlockByNumber(1).text(), "L0032 01000000100000000000000000000000");
  EXPECT_TRUE(doc->findBlockByNumber(68).text().startsWith("L2176 "));
  // Fuse checksum: byte 4 = 02h, byte 5 = 01h.
  EXPECT_EQ(PldFileW->Edit2->text(), "0003");
  EXPECT_EQ(PldFileW->Edit1->text(), "0 ");  // caret on the first fuse
}

TEST_F(PldWindows, TypingInTheFuseWindowSetsOneFuse) {
  ASSERT_TRUE(buffer::LoadJedecFile(SmallJed()));
  QTextEdit* edit = PldFileW->RichEdit1;
  auto caretAt = [&](int line, int column) {
    QTextCursor c(edit->document()->findBlockByNumber(line));
    c.setPosition(c.position() + column);
    edit->setTextCursor(c);
  };
  caretAt(1, 6);  // column 6 of row 1: fuse RowLength
  EXPECT_EQ(PldFileW->Edit1->text(), "32 ");
  Type(edit, Qt::Key_1, "1");
  EXPECT_EQ(DataBuffer[32], '1');
  EXPECT_EQ(edit->document()->findBlockByNumber(1).text().mid(6, 3), "110");
  EXPECT_EQ(PldFileW->Edit1->text(), "33 ");  // overtype: on to the next fuse
  Type(edit, Qt::Key_0, "0");
  EXPECT_EQ(DataBuffer[33], '0');

  // Column 5 and the row number take nothing; neither do other keys.
  caretAt(2, 5);
  Type(edit, Qt::Key_1, "1");
  caretAt(2, 2);
  Type(edit, Qt::Key_1, "1");
  caretAt(2, 7);
  Type(edit, Qt::Key_A, "a");
  EXPECT_EQ(edit->document()->findBlockByNumber(2).text(), "L0064 " + QString(32, '0'));
  EXPECT_EQ(DataBuffer[64], '0');
  EXPECT_EQ(DataBuffer[65], '0');
  // Locked: nothing.
  PldFileW->EditLock = 1;
  caretAt(2, 6);
  Type(edit, Qt::Key_1, "1");
  EXPECT_EQ(DataBuffer[64], '0');

  // The map saves through the .JED save as a JEDEC file.
  // A device window names the part's fuses; the file holds those only.
  PldFileW->PartFuses = 64;
  VariantIndex = 0;
  ASSERT_TRUE(buffer::SaveJedecFile(dir.path() + "/out.jed"));
  const std::string out = dir.read("out.jed");
  EXPECT_EQ(out.substr(0, out.find('\x03') + 1),
            "\x02GAL16V8\nHalvo*\nQF64*\nF0*\nL0000 \n" + std::string(32, '0') + "\n1000000010000000" +
                std::string(16, '0') + "*\nC0002*\n\x03");
  // A file that cannot be written is a failed save, with a message.
  dialogs.clear();
  EXPECT_FALSE(buffer::SaveJedecFile(dir.path() + "/no/such/dir/out.jed"));
  EXPECT_TRUE(dialogs.saw("out.jed"));
}

TEST_F(PldWindows, LargeJedecOpensTheTextWindowAndKeepsItsBytes) {
  ASSERT_TRUE(buffer::LoadJedecFile(SmallJed()));
  buffer::FillBuffer(0, 0x3000, 0x5A);
  const std::string path = LargeJed();
  const std::string bytes = dir.read("large.jed");
  ASSERT_EQ(bytes.size(), 8193u);
  ASSERT_TRUE(buffer::LoadJedecFile(path));
  EXPECT_EQ(PldFileW, nullptr);  // the fuse window was closed
  ASSERT_NE(LargePldFileW, nullptr);
  EXPECT_EQ(DataBuffer[0], 0x5A);  // the buffer is not touched
  EXPECT_EQ(LargePldFileW->RichEdit1->document()->findBlockByNumber(2).text(),
            "L0000 01100000000000000000000000000000*");
  EXPECT_EQ(LargePldFileW->RichEdit1->document()->findBlockByNumber(0).text(), QString::fromUtf8("N 注释*"));  // GBK note

  // Save writes the same bytes back.
  ASSERT_TRUE(buffer::SaveJedecFile(dir.path() + "/copy.jed"));
  EXPECT_EQ(dir.read("copy.jed"), bytes);

  // Streams and the panel summary.
  std::vector<uint8_t> out(65535);
  EXPECT_EQ(LargePldFileW->FusesToStreams(out, 2), 1);
  EXPECT_EQ(out[0], 0x02);  // two bytes a stream: stream 1 starts at byte 2
  EXPECT_EQ(out[2], 0x01);
  EXPECT_EQ(LargePldFileW->PanelCaption(), "Lines:1,Len:0004,Sum:0003");
  EXPECT_EQ(LargePldFileW->FirstFuseLine, 2);
  EXPECT_EQ(LargePldFileW->GroupsPerLine, 1);

  // Caret display and line selection.
  LargePldFileW->SelectLine(4);
  EXPECT_EQ(LargePldFileW->RichEdit1->textCursor().blockNumber(), 3);
  EXPECT_EQ(LargePldFileW->Label1->text(), "Line: 3");
  EXPECT_EQ(LargePldFileW->Label2->text(), "LineAddr: 1");
  LargePldFileW->SelectLine(1);
  EXPECT_EQ(LargePldFileW->Label2->text(), " ");
  LargePldFileW->SelectLine(100000);
  EXPECT_EQ(LargePldFileW->RichEdit1->textCursor().blockNumber(), 0);

  // A text without a fuse list is refused with the message.
  LargePldFileW->SetText(buffer::JedecText::FromBytes("N nothing*\n"));
  EXPECT_EQ(LargePldFileW->GroupsToBytes(out), 0);
  EXPECT_TRUE(dialogs.saw("JEDEC格式不对!"));

  // A chip read back as streams becomes the text.
  const uint8_t streams[] = {0x80, 0x01};
  LargePldFileW->StreamsToJedec(streams, 16, 1);
  EXPECT_EQ(LargePldFileW->RichEdit1->document()->blockCount(), 21);
  EXPECT_EQ(LargePldFileW->RichEdit1->document()->findBlockByNumber(19).text(), "C0081*");
}

TEST_F(PldWindows, TheSizeDecidesTheWindow) {
  ASSERT_TRUE(buffer::LoadJedecFile(LargeJed(8192)));
  EXPECT_NE(PldFileW, nullptr);
  EXPECT_EQ(LargePldFileW, nullptr);
  ASSERT_TRUE(buffer::LoadJedecFile(LargeJed(8193)));
  EXPECT_EQ(PldFileW, nullptr);
  EXPECT_NE(LargePldFileW, nullptr);

  dialogs.clear();
  EXPECT_FALSE(buffer::LoadJedecFile(dir.path() + "/missing.jed"));
  EXPECT_FALSE(dialogs.shown.empty());
  EXPECT_NE(LargePldFileW, nullptr);  // a failed load leaves the window there
}

TEST_F(PldWindows, SvfOpensTheSvfWindowAndNumbersWrappedLines) {
  ASSERT_TRUE(buffer::LoadJedecFile(LargeJed()));
  std::string longLine = "SDR 2000 TDI (" + std::string(600, 'F') + ");";
  const std::string path = dir.write("x.svf", "! test\r\nSTATE RESET;\r\n" + longLine + "\r\nRUNTEST 10 TCK;\r\n");
  ASSERT_TRUE(buffer::LoadSvfFile(path));
  EXPECT_EQ(LargePldFileW, nullptr);
  ASSERT_NE(SvfFileW, nullptr);
  EXPECT_EQ(SvfFileW->windowTitle(), QString::fromStdString(path));
  QPlainTextEdit* edit = SvfFileW->RichEdit1;
  ASSERT_EQ(edit->document()->blockCount(), 4);
  EXPECT_EQ(edit->document()->findBlockByNumber(3).text(), "RUNTEST 10 TCK;");

  // Clicking into the first line shows line 1.
  SvfFileW->resize(400, 300);
  QPoint inFirstLine = edit->cursorRect(QTextCursor(edit->document()->firstBlock())).center();
  QMouseEvent press(QEvent::MouseButtonPress, inFirstLine, edit->viewport()->mapToGlobal(inFirstLine), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit->viewport(), &press);
  EXPECT_EQ(SvfFileW->Panel1->text(), "Line:1");

  // The long line wraps: the line after it is numbered past its rows.
  const int64_t rowsOfLong = SvfFileW->DisplayedLine(3) - SvfFileW->DisplayedLine(2);
  EXPECT_GT(rowsOfLong, 1);
  QTextCursor last(edit->document()->findBlockByNumber(3));
  edit->setTextCursor(last);
  Type(edit, Qt::Key_Right, QString());
  EXPECT_EQ(SvfFileW->Panel1->text(), QString("Line:%1").arg(3 + rowsOfLong));

  // Another .svf (lower or upper case) replaces the text in the same window.
  TSvfFileW* same = SvfFileW;
  ASSERT_TRUE(buffer::LoadSvfFile(dir.write("y.SVF", "TRST OFF;\n")));
  EXPECT_EQ(SvfFileW, same);
  EXPECT_EQ(edit->toPlainText(), "TRST OFF;");
  EXPECT_TRUE(buffer::IsSvfPath(path));

  // A file that cannot be read keeps the text.
  EXPECT_FALSE(buffer::LoadSvfFile(dir.path() + "/none.svf"));
  EXPECT_EQ(edit->toPlainText(), "TRST OFF;");

  // A JEDEC load closes the SVF window.
  ASSERT_TRUE(buffer::LoadJedecFile(SmallJed()));
  EXPECT_EQ(SvfFileW, nullptr);
  EXPECT_NE(PldFileW, nullptr);
}

// A vector of a million hex digits on one line opens, is numbered and is
// walked through; the lines after it are numbered past all the rows it
// takes, as the panel shows them. Opening and walking cost in proportion to
// the line's length: a quarter of the digits takes about a quarter of the
// work.
TEST_F(PldWindows, MillionDigitSvfLineOpensAndIsNavigatedQuickly) {
  int64_t rows = 0;
  auto openAndWalk = [&](int digits) {
    const std::string path =
        dir.write("long.svf", "STATE RESET;\r\nSDR 4000000 TDI (" + std::string(size_t(digits), 'F') + ");\r\nRUNTEST 10 TCK;\r\n");
    ASSERT_TRUE(buffer::LoadSvfFile(path));
    ASSERT_NE(SvfFileW, nullptr);
    SvfFileW->resize(640, 420);
    SvfFileW->ShowWindow();
    QApplication::processEvents();
    QPlainTextEdit* edit = SvfFileW->RichEdit1;
    rows = SvfFileW->DisplayedLine(2) - SvfFileW->DisplayedLine(1);
    // Into the long line, a few pages through it, then to the end of the text.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_End}) {
      const Qt::KeyboardModifiers mod = key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier;
      QKeyEvent press(QEvent::KeyPress, key, mod);
      QApplication::sendEvent(edit, &press);
      QKeyEvent release(QEvent::KeyRelease, key, mod);
      QApplication::sendEvent(edit, &release);
      QApplication::processEvents();
    }
  };
  // The work counted, not the time: the characters the numbering laid out
  // at n and at 4n digits grow as the text does (a walk that laid the long
  // line out again for every row it crossed would grow with its square).
  // The last run is the million-digit one the checks below look at.
  openAndWalk(250000);
  const int64_t small = SvfFileW->CharactersLaidOut();
  openAndWalk(1000000);
  const int64_t large = SvfFileW->CharactersLaidOut();
  ASSERT_GT(small, 250000);
  EXPECT_LT(double(large) / double(small), testsupport::kLinearGrowthLimit);
  // The long word is wrapped anywhere: wrapped at blanks, the layout of a
  // line without blanks costs the square of its length.
  EXPECT_EQ(SvfFileW->RichEdit1->wordWrapMode(), QTextOption::WrapAnywhere);
  QPlainTextEdit* edit = SvfFileW->RichEdit1;
  EXPECT_GT(rows, 1000);  // the line is wrapped, not one row
  EXPECT_EQ(edit->textCursor().blockNumber(), 2);
  EXPECT_EQ(SvfFileW->Panel1->text(), QString("Line:%1").arg(SvfFileW->DisplayedLine(2)));
  EXPECT_EQ(SvfFileW->DisplayedLine(2), 2 + rows);
  // Ordinary files keep the break at blanks.
  EXPECT_FALSE(buffer::WrapsAnywhere("SDR 64 TDI (" + std::string(16, 'F') + ");\n"));
  EXPECT_TRUE(buffer::WrapsAnywhere(std::string(1000000, 'F')));
}

// The load command of the main window: each file reaches its window inside
// the main window, and each window closes the buffer window before it.
TEST_F(PldWindows, TheLoadCommandOpensOneBufferWindowAfterAnother) {
  auto main = std::make_unique<TMainForm>();
  dialogs.onModal = [](QDialog& d) {
    auto* format = qobject_cast<TFileFormat*>(&d);
    if (!format) return int(QDialog::Rejected);
    format->OKBtnClick();  // the format the extension selected
    return format->result();
  };
  auto load = [&](const std::string& path) {
    dialogs.openPaths = {path};
    main->LoadFileClick();
  };
  main->FileNew();
  ASSERT_NE(FileWin, nullptr);

  load(SmallJed());
  EXPECT_EQ(FileWin, nullptr);
  ASSERT_NE(PldFileW, nullptr);
  EXPECT_NE(PldFileW->Frame(), nullptr);  // a child of the main window
  EXPECT_EQ(DataBuffer[33], '1');
  EXPECT_EQ(main->FileName, dir.path() + "/small.jed");

  load(LargeJed());
  EXPECT_EQ(PldFileW, nullptr);
  ASSERT_NE(LargePldFileW, nullptr);
  EXPECT_NE(LargePldFileW->Frame(), nullptr);

  load(dir.write("p.svf", "STATE IDLE;\n"));
  EXPECT_EQ(LargePldFileW, nullptr);
  ASSERT_NE(SvfFileW, nullptr);
  EXPECT_EQ(SvfFileW->RichEdit1->toPlainText(), "STATE IDLE;");
  EXPECT_EQ(ActiveBufferWindow(), SvfFileW);

  load(SmallJed("again.jed"));
  EXPECT_EQ(SvfFileW, nullptr);
  ASSERT_NE(PldFileW, nullptr);

  // Saving as .JED writes the fuse map; the hex window replaces the fuse window.
  dialogs.savePaths = {dir.path() + "/saved.jed"};
  main->SaveBufClick();
  EXPECT_EQ(main->FileName, dir.path() + "/saved.jed");
  EXPECT_NE(dir.read("saved.jed").find("L0000 \n"), std::string::npos);
  main->FileNew();
  EXPECT_EQ(PldFileW, nullptr);
  EXPECT_NE(FileWin, nullptr);
  CloseBufferWindows();
}

}  // namespace
