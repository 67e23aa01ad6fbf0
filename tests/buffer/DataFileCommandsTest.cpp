// The load and save commands, the fill/end/sum dialog and find/replace
// through the windows, on the offscreen platform with scripted dialogs.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/ui/Main.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "app/ui/FindReplace.h"
#include "buffer/HexFile.h"
#include "buffer/LoadState.h"
#include "buffer/ui/InputDlg.h"
#include "buffer/ui/fformat.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "platform/Paths.h"

namespace {

class DataFileCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_unique<TMainForm>();
    // The format dialog answers OK after the test's own changes.
    script_.onModal = [this](QDialog& d) {
      if (auto* f = qobject_cast<TFileFormat*>(&d)) {
        if (onFormat) onFormat(*f);
        if (f->FormatIndex() >= 0) f->OKBtnClick();
        return f->result();
      }
      if (auto* in = qobject_cast<TInputHexDlg*>(&d)) {
        if (!onInput) return int(QDialog::Rejected);
        onInput(*in);
        return in->result();
      }
      return int(QDialog::Rejected);
    };
  }
  void TearDown() override {
    CloseBufferWindows();
    main_.reset();
  }

  void Load(const std::string& path) {
    script_.openPaths = {path};
    main_->LoadFileClick();
  }
  void Save(const std::string& path) {
    script_.savePaths = {path};
    main_->SaveBufClick();
  }
  std::string Line(int i) const { return FileWin->RichEdit1->document()->findBlockByNumber(i).text().toStdString(); }
  void PlaceCaret(int line, int column) {
    QTextCursor c = FileWin->RichEdit1->textCursor();
    c.setPosition(FileWin->RichEdit1->document()->findBlockByNumber(line).position() + column);
    FileWin->RichEdit1->setTextCursor(c);
  }

  // Messages and questions shown (file dialogs and modal windows not counted).
  int Messages() const {
    int n = 0;
    for (const auto& d : script_.shown)
      if (d.kind == platform::DialogKind::Message || d.kind == platform::DialogKind::MessageBox ||
          d.kind == platform::DialogKind::Question)
        ++n;
    return n;
  }

  testsupport::ScriptedDialogs script_;
  testsupport::TempDir dir_;
  std::unique_ptr<TMainForm> main_;
  std::function<void(TFileFormat&)> onFormat;
  std::function<void(TInputHexDlg&)> onInput;
};

// A stand-in for a fuse-map or text buffer window.
class TextWindow : public TBufferWindow {
 public:
  TextWindow() {
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RegisterBufferWindow(BufferSlot::Svf, this);
  }
  ~TextWindow() override { UnregisterBufferWindow(BufferSlot::Svf); }
  QPlainTextEdit* RichEdit1;
};

TEST_F(DataFileCommandsTest, LoadHexShowsItThenSaveBinAndHexReadBackEqual) {
  std::string bytes;
  for (int i = 0; i < 0x123; ++i) bytes.push_back(char(i * 3 + 1));
  std::string hex;
  buffer::WriteIntelHex(hex, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                        int64_t(bytes.size()) - 1);
  const std::string hexPath = dir_.write("in.hex", hex);
  Load(hexPath);
  ASSERT_NE(FileWin, nullptr);
  EXPECT_EQ(main_->FileName, hexPath);
  EXPECT_EQ(main_->FormatCode, ".HEX");
  EXPECT_EQ(main_->LoadedEnd, 0x122);
  EXPECT_EQ(FileWin->EndAddress, 0x122);
  EXPECT_EQ(Line(0).substr(0, 24), "     0:  01 04 07 0a 0d ");
  EXPECT_EQ(Line(1).substr(0, 12), "    10:  31 ");
  uint32_t sum = 0;
  for (char c : bytes) sum += uint8_t(c);
  EXPECT_EQ(FileWin->Checksum, sum);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%8x", sum);
  EXPECT_EQ(FileWin->Edit2->text().toStdString(), shown);
  EXPECT_EQ(DataBuffer[0x123], 0xFF);  // the pre-fill

  // Save as BIN (range 0 .. end offered by the dialog) and as HEX.
  Save(dir_.path() + "/out.bin");
  EXPECT_EQ(dir_.read("out.bin"), bytes);
  EXPECT_EQ(main_->FileName, dir_.path() + "/out.bin");
  Save(dir_.path() + "/out.hex");
  EXPECT_EQ(dir_.read("out.hex"), hex);

  // Both read back equal through the load command.
  std::memset(DataBuffer, 0, DataBufferSize);
  Load(dir_.path() + "/out.bin");
  EXPECT_EQ(FileWin->EndAddress, 0x122);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(DataBuffer), bytes.size()), bytes);
  std::memset(DataBuffer, 0, DataBufferSize);
  Load(dir_.path() + "/out.hex");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(DataBuffer), bytes.size()), bytes);
  EXPECT_EQ(Messages(), 0);
}

TEST_F(DataFileCommandsTest, LaneLoadAtAStartAndUnknownExtensionsAsBin) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes.push_back(char(0xA0 + i));
  const std::string path = dir_.write("x.dat", bytes);
  onFormat = [](TFileFormat& f) {
    EXPECT_EQ(f.FormatIndex(), int(buffer::FormatItem::Bin));
    EXPECT_TRUE(f.RadioGroup2->isEnabled());
    f.RadioGroup2->SetItemIndex(3);  // 16位第二字节(8位)
    f.Edit1->setText("1000");
  };
  Load(path);
  ASSERT_NE(FileWin, nullptr);
  EXPECT_EQ(main_->LoadStart, 0x1000);
  EXPECT_EQ(FileWin->EndAddress, 0x1007);
  EXPECT_EQ(DataBuffer[0x1000], 0xA1);
  EXPECT_EQ(DataBuffer[0x1007], 0xAF);
  EXPECT_EQ(DataBuffer[0x0FFF], 0xFF);
}

TEST_F(DataFileCommandsTest, RefusedLoadsKeepTheFileNameAndTheBuffer) {
  main_->FileNew();
  DataBuffer[0] = 0x42;
  const std::string name = main_->FileName;
  const std::string path = dir_.write("a.bin", "\x11\x22");
  onFormat = [](TFileFormat& f) { f.Edit1->setText("1000002"); };  // beyond the buffer
  Load(path);
  EXPECT_TRUE(script_.saw("缓冲区开始地址超出缓冲区范围"));
  EXPECT_EQ(DataBuffer[0], 0x42);
  EXPECT_EQ(main_->FileName, name);

  script_.clear();
  onFormat = [](TFileFormat& f) { f.RadioGroup1->SetItemIndex(int(buffer::FormatItem::Hex)); };
  Load(dir_.path() + "/missing.hex");
  EXPECT_TRUE(script_.saw("不能打开文件:\n" + dir_.path() + "/missing.hex"));
  EXPECT_EQ(main_->FileName, name);

  // Cancel in the format dialog: nothing happens.
  script_.clear();
  onFormat = [](TFileFormat& f) { f.CancelBtnClick(); };
  Load(path);
  EXPECT_EQ(DataBuffer[0], 0x42);
  EXPECT_EQ(main_->FileName, name);
  EXPECT_EQ(Messages(), 0);

  // An .SVF file never loads into the buffer as BIN.
  onFormat = nullptr;
  Load(dir_.write("x.svf", "STATE RESET;\n"));
  EXPECT_EQ(DataBuffer[0], 0x42);
}

TEST_F(DataFileCommandsTest, HexFileTooBigKeepsTheEnd) {
  main_->FileNew();
  const std::string path = dir_.write("big.hex", ":0200000480007A\r\n:0100000011EE\r\n:00000001FF");
  Load(path);
  EXPECT_TRUE(script_.saw("文件太大!"));
  EXPECT_EQ(FileWin->EndAddress, 0xFFFF);
  EXPECT_EQ(DataBuffer[0], 0xFF);
}

// The save dialog starts in the data file's folder (its side files are
// there); the load dialog and a save of a new buffer in the program's.
TEST_F(DataFileCommandsTest, TheSaveDialogStartsInTheDataFilesFolder) {
  const std::string programDir = platform::ProgramDir();
  platform::SetProgramDir(dir_.path() + "/");
  main_->FileNew();
  const std::string data = dir_.write("work/prog.hex", ":0100000011EE\r\n:00000001FF");
  Load(data);
  script_.clear();
  Save("");
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].folder, dir_.path() + "/work");
  script_.clear();
  Load("");
  EXPECT_EQ(script_.shown[0].folder, dir_.path() + "/");
  main_->B1Click();  // noname.bin
  script_.clear();
  Save("");
  EXPECT_EQ(script_.shown[0].folder, dir_.path() + "/");
  platform::SetProgramDir(programDir);
}

// A load that ends with an error keeps what it read, but the title says the
// load failed; a whole load puts the title back.
TEST_F(DataFileCommandsTest, AFailedLoadIsNamedInTheTitle) {
  main_->FileNew();
  const std::string cut = dir_.write("cut.hex", ":0100000011EE\r\n:0100010022");
  Load(cut);
  EXPECT_TRUE(script_.saw("2行错误格式！"));
  EXPECT_EQ(DataBuffer[0], 0x11);
  EXPECT_EQ(FileWin->windowTitle().toStdString(), cut + "  [装载出错: 2行错误格式！]");
  const std::string whole = dir_.write("whole.hex", ":0100000011EE\r\n:00000001FF");
  Load(whole);
  EXPECT_EQ(FileWin->windowTitle().toStdString(), whole);
  // A JEDEC file replaces the buffer as well: the failed load is gone, and
  // no write asks about it.
  Load(cut);
  ASSERT_TRUE(buffer::CurrentPartialLoad());
  Load(dir_.write("small.jed", "\x02GAL16V8*\nQF2194*\nL0032 01000000 1*\nN 1111*\nC0000*\x03"));
  EXPECT_FALSE(buffer::CurrentPartialLoad());
}

TEST_F(DataFileCommandsTest, SavesThatWriteNothingTellTheUserAndKeepTheName) {
  main_->FileNew();
  const std::string name = main_->FileName;
  struct Case { const char* file; const char* text; };
  const Case cases[] = {
      {"/a.cds", "不能用这个格式存盘！"},
      {"/a.mhx", "不能用这个格式存盘！"},
      {"/a.jed", "不能用这个格式存盘！"},  // no fuse-map window
      {"/no/such/dir/a.bin", "不能打开文件:\n"},
      {"/no/such/dir/a.hex", "不能打开文件:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    script_.clear();
    Save(dir_.path() + c.file);
    EXPECT_TRUE(script_.saw(c.text));
    EXPECT_EQ(main_->FileName, name);
  }
  // A cancelled save dialog changes nothing either.
  script_.savePaths.clear();
  main_->SaveBufClick();
  EXPECT_EQ(main_->FileName, name);
}

TEST_F(DataFileCommandsTest, SaveRangesAreClampedAndHexNeedsARangeWithoutHexWindow) {
  main_->FileNew();
  for (int i = 0; i < 16; ++i) DataBuffer[DataBufferLastIndex - 15 + i] = uint8_t(i);
  onFormat = [](TFileFormat& f) {
    f.Edit1->setText("1000000");
    f.Edit2->setText("7fffffff");
  };
  Save(dir_.path() + "/tail.bin");
  EXPECT_EQ(dir_.read("tail.bin").size(), 2u);  // 1000000 .. 1000001
  // An end of 80000000h or more is no negative number: it is cut to the
  // buffer as well, the last byte included.
  for (const char* end : {"80000000", "ffffffff"}) {
    SCOPED_TRACE(end);
    onFormat = [end](TFileFormat& f) {
      f.Edit1->setText("1000000");
      f.Edit2->setText(end);
    };
    Save(dir_.path() + "/high.bin");
    EXPECT_EQ(dir_.read("high.bin"), std::string("\x0e\x0f", 2));
    EXPECT_EQ(main_->FileName, dir_.path() + "/high.bin");
  }
  // A start above the end writes nothing, says so and keeps the file name.
  script_.clear();
  onFormat = [](TFileFormat& f) {
    f.Edit1->setText("20");
    f.Edit2->setText("1f");
  };
  Save(dir_.path() + "/none.bin");
  EXPECT_TRUE(script_.saw("没有存盘"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir_.path() + "/none.bin")));
  EXPECT_EQ(main_->FileName, dir_.path() + "/high.bin");

  // No hex window: the HEX save takes the dialog's end, or refuses.
  CloseBufferWindows();
  ASSERT_EQ(FileWin, nullptr);
  DataBuffer[0] = 0x12;
  onFormat = [](TFileFormat& f) { f.Edit2->setText("0"); };
  Save(dir_.path() + "/one.hex");
  EXPECT_EQ(dir_.read("one.hex"), ":0100000012ED\r\n:00000001FF");
  script_.clear();
  onFormat = [](TFileFormat& f) { f.Edit2->setText("none"); };
  Save(dir_.path() + "/none.hex");
  EXPECT_TRUE(script_.saw("没有存盘"));
  EXPECT_EQ(main_->FileName, dir_.path() + "/one.hex");
}

TEST_F(DataFileCommandsTest, FillEndAndSumThroughTheDialog) {
  main_->FileNew();
  onInput = [](TInputHexDlg& d) {
    d.Edit1->setText("10");
    d.Edit2->setText("1f");
    d.Edit3->setText("1a5");
    d.OKBtnClick();
  };
  FileWin->FillClick();
  EXPECT_EQ(DataBuffer[0x0F], 0xFF);
  EXPECT_EQ(DataBuffer[0x10], 0xA5);
  EXPECT_EQ(DataBuffer[0x1F], 0xA5);
  EXPECT_EQ(DataBuffer[0x20], 0xFF);
  EXPECT_EQ(Line(1).substr(0, 12), "    10:  a5 ");  // redrawn

  FileWin->N1Click();
  EXPECT_TRUE(script_.saw("Sum=00000a50"));

  onInput = [](TInputHexDlg& d) {
    d.Edit2->setText("FFFFFFFF");
    d.OKBtnClick();
  };
  FileWin->MaxAddrClick();
  EXPECT_EQ(FileWin->EndAddress, int32_t(DataBufferLastIndex));
  EXPECT_FALSE(InputHexDlg->Edit1->isEnabled());

  // Dismissed (close box, Escape or Cancel): nothing is filled.
  onInput = [](TInputHexDlg& d) { d.reject(); };
  DataBuffer[0x10] = 0x01;
  FileWin->FillClick();
  EXPECT_EQ(DataBuffer[0x10], 0x01);
  EXPECT_EQ(InputHexDlg->Accepted, 0);
}

TEST_F(DataFileCommandsTest, FindWalksTheMatchesAndReplaceSetsAByte) {
  main_->FileNew();
  FindDialog1()->SetFindText("ff");
  main_->OnFind();
  EXPECT_EQ(main_->FindPos, 9);
  EXPECT_EQ(FileWin->RichEdit1->textCursor().selectedText(), "ff");
  main_->S2Click();  // F3 repeats it
  EXPECT_EQ(main_->FindPos, 12);

  FindDialog1()->SetFindText("zz");
  main_->OnFind();
  EXPECT_LT(main_->FindPos, 0);
  EXPECT_TRUE(script_.saw("不能再找到"));
  EXPECT_EQ(FileWin->RichEdit1->textCursor().position(), 0);

  // Replace: the byte under the caret.
  ReplaceDialog1()->SetFindText("ff");
  ReplaceDialog1()->SetReplaceText("7f");
  PlaceCaret(2, 12);  // cell 1 of line 2
  main_->OnRePlace();
  EXPECT_EQ(DataBuffer[0x21], 0x7F);
  // The checksum the window keeps follows the replaced byte (ff0000 less 80h).
  PlaceCaret(3, 9);
  EXPECT_EQ(FileWin->Edit2->text(), "  feff80");
  script_.clear();
  ReplaceDialog1()->SetReplaceText("7ff");
  main_->OnRePlace();
  EXPECT_TRUE(script_.saw("替换字数必须是2个"));
  script_.clear();
  ReplaceDialog1()->SetReplaceText("00");
  PlaceCaret(0, 9);
  main_->OnRePlace();
  EXPECT_TRUE(script_.saw("不能替换!"));
  EXPECT_EQ(DataBuffer[0], 0xFF);
}

TEST_F(DataFileCommandsTest, ReplaceAfterFindNextSetsTheFoundByte) {
  main_->FileNew();
  ReplaceDialog1()->SetFindText("ff");
  ReplaceDialog1()->SetReplaceText("a5");
  main_->OnRePlaceFind();  // column 9: the first cell's first digit is refused
  EXPECT_EQ(FileWin->CursorColumn, 9);
  main_->OnRePlace();
  EXPECT_TRUE(script_.saw("不能替换!"));
  main_->OnRePlaceFind();  // column 12
  EXPECT_EQ(FileWin->CursorColumn, 12);
  main_->OnRePlace();
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_EQ(DataBuffer[1], 0xA5);
  EXPECT_EQ(Line(0).substr(0, 15), "     0:  ff a5 ");
}

TEST_F(DataFileCommandsTest, StreamReaderAndWriterOfTheMainWindow) {
  main_->FileNew();
  std::istringstream in(":020000000102FB\r\n:00000001FF");
  EXPECT_TRUE(main_->ReadIntelHex(in));
  EXPECT_EQ(main_->LoadedEnd, 1);
  EXPECT_EQ(FileWin->EndAddress, 1);
  // A stream that leaves the end where it was: the checksum shown is the
  // new bytes', not the one kept from before.
  FileWin->Redraw();
  ASSERT_EQ(FileWin->Edit2->text(), "       3");
  std::istringstream again(":02000000A0B0AE\r\n:00000001FF");
  EXPECT_TRUE(main_->ReadIntelHex(again));
  EXPECT_EQ(FileWin->EndAddress, 1);
  PlaceCaret(0, 12);
  EXPECT_EQ(FileWin->Edit2->text(), "     150");
  const uint8_t two[2] = {0x01, 0x02};
  std::ostringstream out;
  main_->WriteIntelHex(out, two, 1);
  EXPECT_EQ(out.str(), ":020000000102FB\r\n:00000001FF");
  out.str("");
  main_->WriteIntelHex(out, DataBuffer + DataBufferLastIndex, 0x7FFFFFFF);  // cut to the buffer
  EXPECT_EQ(out.str().substr(0, 9), ":01000000");
}

TEST_F(DataFileCommandsTest, ReplaceRefusesWindowsOtherThanTheHexWindow) {
  main_->FileNew();
  CloseBufferWindows();
  auto* w = new TextWindow;
  w->RichEdit1->setPlainText("ab ff cd");
  ReplaceDialog1()->SetFindText("ff");
  main_->OnRePlaceFind();
  EXPECT_EQ(main_->FindPos, 3);
  DataBuffer[0] = 0x11;
  ReplaceDialog1()->SetReplaceText("00");
  main_->OnRePlace();
  EXPECT_TRUE(script_.saw("不能替换!"));
  EXPECT_EQ(w->RichEdit1->toPlainText(), "ab ff cd");
  EXPECT_EQ(DataBuffer[0], 0x11);
  delete w;
}

}  // namespace
