// A HEX file the PIC16F877A window is given, as a user gives it: a file cut
// short is not programmed with a pass unless the user says so, and the
// assembler's configuration word, which the window takes from its boxes,
// is named in the status line once.
#include <QCheckBox>
#include <QLineEdit>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "FixedBench.h"
#include "buffer/LoadState.h"
#include "buffer/ui/FileW.h"
#include "families/common/PartialLoad.h"
#include "families/pic/ui/ListWindows.h"
#include "link/ErrorFlag.h"

namespace {
namespace hex_load_state {

const char* kList = "MPU MICROCHIP PIC16F877A,PIC1687XA 8#0e,20 fla=8192 ee=256 dly=1 cfg=1 pkg=40\n";

using platform::Answer;
using platform::DialogKind;

class HexLoadState : public pictest::Bench {
 public:
  HexLoadState() : Bench(kList) {}

  void TearDown() override {
    buffer::ClearPartialLoad();
    Bench::TearDown();
  }

  TListPicWindow* Choose() {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", "PIC16F877A");
    return P16f87xa1;
  }

  // The file at `path` cut in the middle of its record `record` (from 1).
  static void CutInRecord(const std::string& path, int record) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find(':');
    for (int r = 1; r < record && at != std::string::npos; ++r) at = text.find(':', at + 1);
    ASSERT_NE(at, std::string::npos);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, at + 9);
  }

  int Questions() const {
    int n = 0;
    for (const auto& d : dialogs.shown) n += d.kind == DialogKind::Question;
    return n;
  }
};

// Code over several records, so that the cut leaves the first ones loaded.
std::string LongSource() {
  std::string s = "        org 0\n";
  for (int i = 0; i < 64; ++i) s += "        movlw " + std::to_string(i) + "\n";
  return s + "        goto 0\n";
}

TEST_F(HexLoadState, ACutFileIsProgrammedOnlyWhenTheUserSaysSo) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  Seat("PIC16F877A");
  TListPicWindow* w = Choose();
  ASSERT_NE(w, nullptr);
  auto hex = testsupport::GpasmAssemble(dir.path(), "16f877a", LongSource());
  ASSERT_TRUE(hex);
  CutInRecord(*hex, 3);
  MainForm->FileName = *hex;
  MainForm->LoadStart = 0;
  MainForm->LoadHexFile();
  ASSERT_TRUE(dialogs.saw("3行错误格式！"));
  EXPECT_EQ(DataBuffer[0], 0x00) << "the records before the error stay loaded";
  ASSERT_NE(FileWin, nullptr);
  EXPECT_TRUE(FileWin->windowTitle().contains(QStringLiteral("装载出错: 3行错误格式！"))) << FileWin->windowTitle().toStdString();
  dialogs.clear();

  // No: nothing is programmed, no pass, the status line says why.
  const int before = Passes();
  dialogs.answers = {Answer::No};
  w->Button1Click();
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(dialogs.saw("没有完整装载"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_EQ(w->StatusText(), family::kPartialLoadRefusedText);
  EXPECT_EQ(chip->programWord(0), 0x3FFF) << "the chip was not touched";
  EXPECT_TRUE(SuppliesOff());
  // The write button asks too.
  dialogs.clear();
  dialogs.answers = {Answer::No};
  w->WriteClick();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(chip->programWord(0), 0x3FFF);

  // Yes: programmed and counted; the answer holds for the next pass.
  dialogs.clear();
  dialogs.answers = {Answer::Yes};
  ExpectAutoPasses(w);
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(chip->programWord(0), BufferWordAt(0));
  dialogs.clear();
  ExpectAutoPasses(w);
  EXPECT_EQ(Questions(), 0);
}

TEST_F(HexLoadState, AWholeLoadOrAnEditEndsTheFailedLoad) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  Seat("PIC16F877A");
  TListPicWindow* w = Choose();
  auto hex = testsupport::GpasmAssemble(dir.path(), "16f877a", LongSource());
  ASSERT_TRUE(hex);
  const std::string cut = dir.path() + "/cut.hex";
  std::ifstream in(*hex, std::ios::binary);
  std::ofstream(cut, std::ios::binary) << in.rdbuf();
  CutInRecord(cut, 2);
  const auto load = [&](const std::string& path) {
    MainForm->FileName = path;
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
  };
  load(cut);
  ASSERT_TRUE(buffer::CurrentPartialLoad());
  load(*hex);
  EXPECT_FALSE(buffer::CurrentPartialLoad());
  EXPECT_EQ(FileWin->windowTitle().toStdString(), *hex);

  load(cut);
  ASSERT_TRUE(buffer::CurrentPartialLoad());
  FileWin->BufferEdited();  // the user typed over a byte or filled a range
  EXPECT_FALSE(buffer::CurrentPartialLoad());
  EXPECT_EQ(FileWin->windowTitle().toStdString(), cut);
  dialogs.clear();
  ExpectAutoPasses(w);
  EXPECT_EQ(Questions(), 0);
}

// gpasm puts the configuration word at 2007h (byte 400Eh) and the IDs at
// 2000h; the window programs the word of its boxes and the ID of its field,
// and says so once, with the file's word, whether the file is loaded after
// the window is set up or before.
TEST_F(HexLoadState, TheAssemblersConfigurationWordIsNamedOnceWithWhereTheWindowTakesItsOwn) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  const uint16_t fileWord = pictest::GputilsWord("16f877a", {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_LVP_OFF"});
  char word[8];
  std::snprintf(word, sizeof word, "%04x", fileWord);
  const std::string source = std::string("        __config 0x") + word +
                             "\n"
                             "        __idlocs 0x1234\n"
                             "        org 0\n"
                             "        goto 0\n";
  Seat("PIC16F877A");
  TListPicWindow* w = Choose();
  ASSERT_TRUE(LoadHex("16f877a", source));
  const std::string note = w->StatusText();
  EXPECT_NE(note.find(std::string("配置字(2007h)=") + word), std::string::npos) << note;
  EXPECT_NE(note.find("ID(2000h-2003h)"), std::string::npos) << note;
  EXPECT_NE(note.find("不写入器件"), std::string::npos) << note;
  EXPECT_NE(note.find("配置字取自本窗口的配置位"), std::string::npos) << note;
  EXPECT_TRUE(dialogs.shown.empty()) << "told in the status line, not in a box";

  // Once: a later set-up does not repeat it.
  w->SetupDevice();
  EXPECT_EQ(w->StatusText().find("2007h"), std::string::npos);

  // Loaded before the window is set up: the set-up names it.
  DeleteWindows();
  ASSERT_TRUE(LoadHex("16f877a", source));
  w = Choose();
  EXPECT_NE(w->StatusText().find("配置字(2007h)"), std::string::npos) << w->StatusText();

  // A file of code only leaves nothing to name.
  ASSERT_TRUE(LoadHex("16f877a", "        org 0\n        goto 0\n"));
  EXPECT_EQ(w->StatusText().find("不写入器件"), std::string::npos) << w->StatusText();
}

}  // namespace hex_load_state
}  // namespace
