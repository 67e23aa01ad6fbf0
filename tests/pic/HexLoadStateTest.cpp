// A HEX file the PIC16F877A window is given, as a user gives it: a file cut
// short is not programmed with a pass unless the user says so, and the
// assembler's configuration word, which the window takes from its boxes,
// is named in the status line once.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FixedBench.h"
#include "app/ui/MainSettings.h"
#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"
#include "buffer/LoadState.h"
#include "buffer/ui/FileW.h"
#include "families/common/PartialLoad.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/ui/ListWindows.h"
#include "link/ErrorFlag.h"

namespace {
namespace hex_load_state {

const char* kList =
    "MPU MICROCHIP PIC16F877A,PIC1687XA 8#0e,20 fla=8192 ee=256 dly=1 cfg=1 pkg=40\n"
    "MPU MICROCHIP PIC16F737,PIC16F 4#0b,a0 fla=4096 cfg=7 cf2=1 pkg=28\n"
    "MPU MICROCHIP PIC16F886,PIC16F882 4#20,60 fla=8192 ee=256 dly=3 pkg=28\n"
    "MPU MICROCHIP PIC12F675,PIC12F 2#0f,c0 fla=1024 ee=128 dly=3 pkg=8\n";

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

// Runs `click` with the program's own message boxes and answers the first
// question with a key press, as a user at the keyboard would; returns the
// button the box offered as its default.
QMessageBox::StandardButton AnswerByKey(int key, const std::function<void()>& click) {
  platform::QtDialogProvider qt;
  platform::DialogProvider* previous = platform::InstallDialogProvider(&qt);
  QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shownDefault = box->standardButton(box->defaultButton());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    if (box->isVisible()) box->done(QMessageBox::Yes);  // the key did nothing: let the test see a yes
  });
  click();
  platform::InstallDialogProvider(previous);
  return shownDefault;
}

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

  // Enter or Esc on the question: No, nothing is programmed.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    const int passes = Passes();
    EXPECT_EQ(AnswerByKey(key, [&] { w->Button1Click(); }), QMessageBox::No);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(w->StatusText(), family::kPartialLoadRefusedText);
    EXPECT_EQ(chip->programWord(0), 0x3FFF) << "the chip was not touched";
    AnswerByKey(key, [&] { w->WriteClick(); });
    EXPECT_EQ(chip->programWord(0), 0x3FFF);
  }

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

// gpasm puts the configuration word at 2007h (byte 400Eh), the IDs at
// 2000h and the data EEPROM words at 2100h (4200h): the window takes the
// word into its boxes, the IDs into its field and the EEPROM into its data
// area, says so in its own status line, and Auto programs them; the line
// is still there when the user comes back to the window (读写), also when
// the file was loaded before the window was set up.
TEST_F(HexLoadState, TheAssemblersConfigurationIdsAndEepromAreProgrammed) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  // Brown-out off and the high bits of the word as the boxes make them.
  const uint16_t fileWord = pictest::GputilsWord("16f877a", {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_LVP_OFF", "_BODEN_OFF"});
  char word[8];
  std::snprintf(word, sizeof word, "%04x", fileWord);
  const std::string source = std::string("        __config 0x") + word +
                             "\n"
                             "        __idlocs 0x1234\n"
                             "        org 0x2100\n"
                             "        de 0x5a, 0xa5\n"
                             "        org 0\n"
                             "        goto 0\n";
  Seat("PIC16F877A");
  TListPicWindow* w = Choose();
  const uint16_t boxesBefore = pic::ComposeConfig(w->CurrentOptions(), w->Row().layout);
  ASSERT_NE(boxesBefore, fileWord) << "the file's word must differ from the window's own";
  ASSERT_TRUE(LoadHex("16f877a", source));
  const std::string note = w->StatusText();
  EXPECT_NE(note.find(std::string("配置字(2007h)=") + word + "已装入配置位"), std::string::npos) << note;
  EXPECT_NE(note.find("ID(2000h-2003h)=1234"), std::string::npos) << note;
  EXPECT_NE(note.find("数据EEPROM(2100h)"), std::string::npos) << note;
  EXPECT_EQ(note.find("不写入器件"), std::string::npos) << note;
  EXPECT_TRUE(dialogs.shown.empty()) << "told in the status line, not in a box";
  EXPECT_EQ(pic::ComposeConfig(w->CurrentOptions(), w->Row().layout), fileWord);

  // 读写 brings the window back with the line kept.
  w->SetupDevice();
  EXPECT_EQ(w->StatusText(), note);
  w->CheckBoxConfig->setChecked(true);
  ExpectAutoPasses(w);
  EXPECT_EQ(chip->configWord(), fileWord) << "the chip's configuration is the file's";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k), pic::IdLocations(0x1234)[size_t(k)]);
  EXPECT_EQ(chip->dataByte(0), 0x5A);
  EXPECT_EQ(chip->dataByte(1), 0xA5);

  // Loaded before the window is set up: the set-up takes it.
  DeleteWindows();
  ASSERT_TRUE(LoadHex("16f877a", source));
  w = Choose();
  EXPECT_NE(w->StatusText().find("配置字(2007h)"), std::string::npos) << w->StatusText();
  EXPECT_EQ(pic::ComposeConfig(w->CurrentOptions(), w->Row().layout), fileWord);

  // A file of code only leaves nothing to name, and the ID is the checksum again.
  ASSERT_TRUE(LoadHex("16f877a", "        org 0\n        goto 0\n"));
  EXPECT_EQ(w->StatusText().find("配置字(2007h)"), std::string::npos) << w->StatusText();
}

// A word the window's boxes cannot express is named with the word the
// boxes make, and the second word (2008h), which the window has no boxes
// for, is named as not written.
TEST_F(HexLoadState, WhatTheWindowCannotTakeIsNamed) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  Seat("PIC16F877A");
  TListPicWindow* w = Choose();
  ASSERT_TRUE(LoadHex("16f877a", "        __config 0x3fff\n        org 0x2008\n        dw 0x3ffe\n        org 0\n        goto 0\n"));
  const std::string note = w->StatusText();
  EXPECT_NE(note.find("第二配置字(2008h)=3ffe"), std::string::npos) << note;
  EXPECT_NE(note.find("不写入器件"), std::string::npos) << note;
}

// The second configuration word (2008h) goes where the window has it: the
// PIC16F7x7's three boxes (a "cf2=" line), the PIC16F88x grid's second
// row; Auto writes it, also after 读写 (the grid's set-up marks its named
// bits again).
TEST_F(HexLoadState, TheSecondConfigurationWordIsProgrammedWhereTheWindowHasIt) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Case {
    const char* model;
    const char* gpasm;
    std::vector<const char*> config1;
    uint16_t config2;  // FCMEN, IESO, BORSEN off (PIC16F737); BOR 2.1 V, WRT half (PIC16F886)
  };
  for (const Case& c : {Case{"PIC16F737", "16f737", {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_BOREN_OFF"}, 0x3FBC},
                        Case{"PIC16F886", "16f886", {"_HS_OSC", "_WDT_OFF", "_LVP_OFF", "_BOR_OFF"}, 0x38FF}}) {
    SCOPED_TRACE(c.model);
    const uint16_t config1 = pictest::GputilsWord(c.gpasm, c.config1);
    char words[128];
    std::snprintf(words, sizeof words, "        __config 0x2007, 0x%04x\n        __config 0x2008, 0x%04x\n", config1,
                  c.config2);
    Seat(c.model);
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", c.model);
    TListPicWindow* w = c.model == std::string("PIC16F737") ? static_cast<TListPicWindow*>(P16fx) : P16f882n;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(LoadHex(c.gpasm, std::string(words) + "        org 0\n        goto 0\n"));
    const std::string note = w->StatusText();
    char taken[64];
    std::snprintf(taken, sizeof taken, "第二配置字(2008h)=%04x已装入配置位", c.config2);
    EXPECT_NE(note.find(taken), std::string::npos) << note;
    EXPECT_EQ(note.find("不写入器件"), std::string::npos) << note;
    w->SetupDevice();  // 读写
    EXPECT_EQ(w->StatusText(), note);
    w->CheckBoxConfig->setChecked(true);
    ExpectAutoPasses(w);
    EXPECT_EQ(chip->configWord(), config1);
    EXPECT_EQ(chip->configWord2(), c.config2) << "the chip's second word is the file's";
    DeleteWindows();
  }
}

// A HEX file saved from the buffer after a PIC16F877A read-back (its
// configuration area 4000h-41FFh all 00h) and remembered as the data file:
// the next start reloads it, and the PIC12F675 window takes nothing from
// it (the user never gave it to that chip), so Auto leaves the part
// neither code- nor data-protected. Nor does a load the user made with the
// PIC16F877A chosen give it to the PIC12F675 window; a load made with the
// PIC12F675 chosen does, and names the file.
TEST_F(HexLoadState, OnlyALoadTheUserMadeForTheChipGivesItTheFilesConfiguration) {
  buffer::FillBuffer(0, 0x41FF, 0x00);
  for (uint32_t a = 0; a < 0x800; a += 2) DataBuffer[a] = 0x0A;  // program words 000Ah ... (a 877A's read)
  const std::string path = dir.path() + "/readback.hex";
  ASSERT_TRUE(buffer::SaveIntelHexFile(path, 0x41FF).ok);
  buffer::FillBuffer(0, 0x41FF, 0xFF);
  MainForm->FileName = path;
  MainForm->LoadStart = 0;
  ASSERT_TRUE(app::ReloadRememberedDataFile());
  ASSERT_EQ(DataBuffer[0x400E], 0x00) << "the buffer holds the file";

  struct Case {
    const char* what;
    std::function<void()> load;   // before the PIC12F675 window is chosen
    bool taken;
  };
  const std::vector<Case> cases = {
      {"the start-up's reload", [] {}, false},
      {"a load for the PIC16F877A", [&] {
         Seat("PIC16F877A");
         Choose();
         MainForm->LoadHexFile();
       }, false},
      {"a load for the PIC12F675", [&] {
         Seat("PIC12F675");
         TypeDlg->SetCategoryItem(2);
         TypeDlg->Radio1OnClick();
         PickInLists("MICROCHIP", "PIC12F675");
         MainForm->LoadHexFile();
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    DeleteWindows();
    Seat("PIC12F675");
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", "PIC12F675");
    TListPicWindow* w = P12fxxx;
    ASSERT_NE(w, nullptr);
    const std::string note = w->StatusText();
    const uint16_t boxes = pic::ComposeConfig(w->CurrentOptions(), w->Row().layout);
    if (c.taken) {
      EXPECT_NE(note.find("HEX文件 readback.hex 中配置字(2007h)=0000已装入配置位"), std::string::npos) << note;
      EXPECT_EQ(boxes & 0x0180, 0) << "the file's CP and CPD";
      EXPECT_EQ(w->Edit1->text().toStdString(), "0000") << "the file's IDs";
      continue;
    }
    EXPECT_EQ(note.find("已装入"), std::string::npos) << note;
    EXPECT_EQ(boxes & 0x0180, 0x0180) << "CP (bit 7) and CPD (bit 8) of the form, not the file's";
    EXPECT_NE(w->Edit1->text().toStdString(), "0000");
    w->CheckBoxConfig->setChecked(true);
    w->Button1Click();
    Settle();
    EXPECT_EQ(chip->configWord() & 0x0180, 0x0180) << std::hex << chip->configWord();
  }
}

}  // namespace hex_load_state
}  // namespace
