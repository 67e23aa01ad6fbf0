// The five EM78P windows end to end on simulated OTP chips, strict: Auto
// programs the buffer and the configuration from the controls, counts the
// pass, Read gives the words back; the side files round-trip; every failure
// stops without a pass and with the supplies off; the EM78P458's mass
// production programs three chips with three serial numbers. The chips'
// entry lines and frames are the ones the windows drive (no public
// programming guide): the tests that rest on them say so.
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "Em78Bench.h"
#include "app/ui/Setting.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/common/ReadBack.h"
#include "families/common/SideFile.h"
#include "families/mcu_other/Em78SideFiles.h"
#include "families/pic/ui/Pic18Windows.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"

namespace {

using em78test::Bench;

class Em78Windows : public Bench {
 public:
  std::string SideFile(const char* extension) { return family::SideFileName(MainForm->FileName, extension); }
  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void ClickGridRow(TEm78Window* w, int row) {
    auto* grid = static_cast<TEm78GridWindow*>(w);
    grid->StringGrid1->setCurrentCell(row, 1);
    grid->StringGrid1Click();
  }
};

// Each window's configuration controls set away from their defaults, and the
// words its configuration space must then hold.
struct WindowCase {
  const char* model;
  const char* part;
  int words;
  std::function<void(TEm78Window*)> setControls;
  std::vector<uint32_t> config;
  const char* composed;  // Msg after the last control change
};

const std::vector<WindowCase>& Cases() {
  static const std::vector<WindowCase> cases = {
      {"EM78P156", "EM78P156", 1024,
       [](TEm78Window* w) {
         auto* o = static_cast<TEm78OptionWindow*>(w);
         o->CheckSec->setChecked(true);
         o->RadioGroup1->SetItemIndex(0);  // "内部RC振荡": bits 12 and 7 clear
       },
       {0x0D7F}, "Config = 0d7f"},
      {"EM78P447SA", "EM78P447", 4096,
       [](TEm78Window* w) {
         static_cast<TEm78p447*>(w)->CheckTYP->setChecked(true);
         static_cast<TEm78OptionWindow*>(w)->RadioGroup2->SetItemIndex(0);  // "2 Clocks": bit 10 clear
       },
       {0x1BBF}, "Config = 1bbf"},
      {"EM78P451P", "EM78P451", 4096,
       [](TEm78Window* w) {
         auto* o = static_cast<TEm78p451x*>(w);
         o->CheckWtd->setChecked(true);
         o->CheckBox3->setChecked(true);
         o->RadioGroup1->SetItemIndex(0);  // "RC振荡": bit 12 clear
       },
       {0x07EF}, "Config = 07ef"},
      {"EM78P153", "EM78P153", 512,
       [](TEm78Window* w) {
         for (int row : {0, 9, 14, 15}) Em78Windows::ClickGridRow(w, row);
       },
       // 1FFCh with RCM0 "0", RCM1 "1"; then rows 2-14 ("CS" row 9 and
       // "RESET" row 14 cleared); row 15 never reaches the chip.
       {0x1FFE, 0x0F7F, 0x0153}, "Config = 3dfe"},
      {"EM78P458", "EM78P458", 1024,
       [](TEm78Window* w) {
         for (int row : {0, 12, 13, 16, 28, 31}) Em78Windows::ClickGridRow(w, row);
       },
       // Rows 0-12, then rows 16-28; rows 13 and 31 stay off the chip.
       {0x0FFE, 0x0FFE}, "R1 = cffe,  R2 = 6ffe"},
  };
  return cases;
}

TEST_F(Em78Windows, AutoProgramsBufferAndControlsAsTheWindowsDriveThemAndReadGivesThemBack) {
  unsigned seed = 1;
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    TEm78Window* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 2 * c.words - 1);
    const std::vector<uint16_t> image = FillWords(c.words, seed++);
    c.setControls(w);
    EXPECT_EQ(w->StatusText(), c.composed);
    w->CheckBoxVer->setChecked(true);
    const int before = Passes();
    w->Button2Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    for (int n = 0; n < c.words; ++n) ASSERT_EQ(chip->core().word(n), image[size_t(n)]) << "word " << n;
    for (size_t j = 0; j < c.config.size(); ++j) EXPECT_EQ(chip->core().config(int(j)), c.config[j]) << "config " << j;
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadToFileClick();
    EXPECT_EQ(w->StatusText(), "OK");
    for (int n = 0; n < c.words; ++n) ASSERT_EQ(BufferWordAt(n), image[size_t(n)]) << "read word " << n;
    EXPECT_EQ(DataBuffer[2 * c.words], 0x00);  // nothing past the chip
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    Unseat();
  }
}

// The 28-pin rows of the 156 window take four clocks after Vpp before word 0
// (the entry as the window drives it); a wrong count would shift every word.
TEST_F(Em78Windows, The156WindowsTwentyEightPinRowProgramsFromWordZero) {
  Seat("EM78P447");
  TEm78Window* w = Choose("EM78P247SA");
  ASSERT_EQ(w, Em78p156);
  const std::vector<uint16_t> image = FillWords(2048, 7);
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  for (int n = 0; n < 2048; ++n) ASSERT_EQ(chip->core().word(n), image[size_t(n)]) << n;
  EXPECT_EQ(chip->core().word(2048), 0x1FFF);
  w->VerifyClick();
  EXPECT_EQ(w->StatusText(), "OK");
}

TEST_F(Em78Windows, ReadConfigShowsTheChipsWordAndTheGridWindowsTheirRegisters) {
  Seat("EM78P156");
  auto* w156 = static_cast<TEm78OptionWindow*>(Choose("EM78P156"));
  // Bit 12 set with bit 7 clear: "晶体震荡"; bits 10 and 8 clear: "2 Clocks",
  // "低频"; PTB (9) and HLP (6) clear: ticked; the watchdog bit (11) set.
  chip->core().setConfig(0, 0x183F);
  w156->RdConfigClick();
  EXPECT_EQ(w156->StatusText(), "Config =183f");
  EXPECT_EQ(w156->RadioGroup1->ItemIndex(), 2);
  EXPECT_EQ(w156->RadioGroup2->ItemIndex(), 0);
  EXPECT_EQ(w156->RadioGroup3->ItemIndex(), 0);
  EXPECT_TRUE(w156->CheckSec->isChecked());
  EXPECT_TRUE(static_cast<TEm78p156*>(w156)->CheckHLP->isChecked());
  EXPECT_FALSE(w156->CheckWtd->isChecked());
  EXPECT_EQ(w156->ConfigWord(), 0x183Fu);

  Seat("EM78P153");
  TEm78Window* w153 = Choose("EM78P153");
  chip->core().setConfig(0, 0x1FFD);
  chip->core().setConfig(1, 0x0ABC);
  w153->RdConfigClick();
  EXPECT_EQ(w153->StatusText(), "R1=1ffd   R2=0abc   ID=0153");
  EXPECT_EQ(w153->ConfigWord(), 0xFFFFu);  // the grid is not changed
  EXPECT_EQ(ErrorFlag, 0);
}

// Choosing the verify level holds it for the whole comparison; "校对电压4.5V"
// verifies at 5 V, and the level returns to 5 V afterwards.
TEST_F(Em78Windows, VerifyRunsAtTheChosenLevel) {
  const struct {
    int item;
    int mv;
  } levels[] = {{0, 5000}, {1, 3300}, {2, 2500}};
  for (auto l : levels) {
    SCOPED_TRACE(l.item);
    Seat("EM78P156");
    auto* w = static_cast<TEm78OptionWindow*>(Choose("EM78P156"));
    FillWords(1024, 3);
    for (int k = 0; k < 1024; ++k) chip->core().setWord(k, BufferWordAt(k));  // programmed before
    w->VeriyVolt->setCurrentIndex(l.item);
    w->VerifyClick();
    EXPECT_EQ(w->StatusText(), "OK");
    // The configuration probe and every program word were read at this level.
    EXPECT_EQ(chip->core().readLevelsMv(), std::set<int>{l.mv});
    EXPECT_EQ(p().supplies().vccLevel, 50);
  }
}

// A buffer whose odd bytes carry bits above the word's 13: the serial verify
// masks them (the chip gives at most 1Fh there), the 451 compares every bit.
TEST_F(Em78Windows, HighBitsOfTheOddBytesPassTheSerialVerifyAndFailThe451s) {
  const struct {
    const char* model;
    const char* part;
    int words;
    const char* verify;
  } cases[] = {{"EM78P156", "EM78P156", 1024, "OK"}, {"EM78P451P", "EM78P451", 4096, "校对出错!"}};
  for (auto c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    TEm78Window* w = Choose(c.model);
    FillWords(c.words, 5);
    DataBuffer[2 * c.words - 1] |= 0xE0;  // the last word's odd byte
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0);
    w->VerifyClick();
    EXPECT_EQ(w->StatusText(), c.verify);
    EXPECT_EQ(ErrorFlag, std::string(c.verify) == "OK" ? 0 : 1);
    // The upper three bits never reach the chip.
    EXPECT_EQ(chip->core().word(c.words - 1), BufferWordAt(c.words - 1));
  }
}

TEST_F(Em78Windows, TheDefaultAutoOfThe156DoesNotVerifyAndThe451sTicksEveryStep) {
  Seat("EM78P156");
  TEm78Window* w = Choose("EM78P156");
  EXPECT_FALSE(w->CheckBoxVer->isChecked());
  FillWords(1024, 2);
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  // No verify step: the write's own read-back is the only program read after it.
  const int entries = chip->core().entries();
  // Blank (configuration, program), the write and its read-back (the
  // configuration probe, the program), the configuration read first (an
  // OTP word), its write from an entry of its own and its read-back.
  EXPECT_EQ(entries, 8);
  Seat("EM78P451");
  TEm78Window* w451 = Choose("EM78P451P");
  EXPECT_TRUE(w451->CheckBoxVer->isChecked());
}

TEST_F(Em78Windows, SideFilesRoundTripThroughClosingAndANewWindow) {
  // ".EMC": two bytes, high first, then the writing window's class on a
  // line; the 156 and 451 read their own back when made.
  uint32_t defaults447 = 0;
  {
    TEm78p447 fresh(nullptr);
    defaults447 = fresh.ConfigWord();
  }
  Seat("EM78P156");
  auto* w = static_cast<TEm78OptionWindow*>(Choose("EM78P156"));
  w->RadioGroup1->SetItemIndex(0);  // "内部RC振荡": bits 12 and 7 clear
  w->CheckWtd->setChecked(true);
  w->CheckWtdClick();
  EXPECT_EQ(w->StatusText(), "Config = 077f");
  w->close();
  EXPECT_EQ(FileBytes(SideFile(".EMC")), std::string("\x07\x7f\nTEm78p156\n", 13));
  EXPECT_TRUE(SuppliesOff());
  DeleteWindows();
  auto* again = new TEm78p156(nullptr);
  Em78p156 = again;
  EXPECT_EQ(again->RadioGroup1->ItemIndex(), 0);
  EXPECT_TRUE(again->CheckWtd->isChecked());
  EXPECT_EQ(again->ConfigWord(), 0x077Fu);
  // The 447 gives bit 7 another meaning (its HLP box): it leaves the 156's
  // file alone and says so.
  auto* other = new TEm78p447(nullptr);
  Em78p447 = other;
  EXPECT_EQ(other->ConfigWord(), defaults447);
  EXPECT_EQ(other->StatusText(), family::SideFileIgnoredText(SideFile(".EMC")));
  std::filesystem::remove(SideFile(".EMC"));

  // The 153 writes ".EMC" with its grid word and never reads it back.
  Seat("EM78P153");
  TEm78Window* w153 = Choose("EM78P153");
  ClickGridRow(w153, 1);
  ClickGridRow(w153, 15);
  EXPECT_EQ(w153->StatusText(), "Config = 7ffd");
  w153->close();
  EXPECT_EQ(FileBytes(SideFile(".EMC")), std::string("\x7f\xfd\nTEm78p153x\n", 14));
  DeleteWindows();
  Em78p153x = new TEm78p153x(nullptr);
  EXPECT_EQ(Em78p153x->ConfigWord(), 0xFFFFu);

  // ".c48": the form name line, then 32 row bytes, rows 13-15 and 29-31 kept too.
  Seat("EM78P458");
  TEm78Window* w458 = Choose("EM78P458");
  for (int row : {2, 14, 31}) ClickGridRow(w458, row);
  w458->close();
  std::string rows(32, '\x01');
  rows[2] = rows[14] = rows[31] = '\x00';
  EXPECT_EQ(FileBytes(SideFile(".c48")), "Em78p458x\r\n" + rows);
  DeleteWindows();
  Em78p458x = new TEm78p458x(nullptr);
  EXPECT_EQ(Em78p458x->ConfigWord(), ~((1u << 2) | (1u << 14) | (1u << 31)));
  // A short file is not the window's layout: every row keeps its "1"; so
  // is another form's file.
  {
    std::ofstream(SideFile(".c48"), std::ios::binary) << "Em78p458x\n" << std::string("\x00\x01\x00", 3);
  }
  DeleteWindows();
  Em78p458x = new TEm78p458x(nullptr);
  EXPECT_EQ(Em78p458x->ConfigWord(), 0xFFFFFFFFu);
  {
    std::ofstream(SideFile(".c48"), std::ios::binary) << "P18fxx2\r\n" << std::string(32, '\x00');
  }
  DeleteWindows();
  Em78p458x = new TEm78p458x(nullptr);
  EXPECT_EQ(Em78p458x->ConfigWord(), 0xFFFFFFFFu);
}

// A PIC18 window's ".c48" beside the data file: the EM78P458 window takes
// none of it and, closing, leaves it as it is (the status line says so).
TEST_F(Em78Windows, TheEm78p458LeavesAPic18WindowsC48Alone) {
  auto* pic18 = new TP18fxx2(nullptr);
  pic18->ConfigBuffer[0] = 0x00;  // a configuration of its own
  pic18->close();
  delete pic18;
  const std::string path = SideFile(".c48");
  const std::string before = FileBytes(path);
  ASSERT_EQ(before.substr(0, 9), "P18fxx2\r\n");
  Seat("EM78P458");
  TEm78Window* w = Choose("EM78P458");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ConfigWord(), 0xFFFFFFFFu) << "every row keeps its \"1\"";
  ClickGridRow(w, 3);
  w->close();
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(w->StatusText(), family::SideFileLeftAloneText(path));
}

// The failures: each ends with ErrorFlag 1, counts no pass and leaves the
// supplies off.
TEST_F(Em78Windows, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  struct Case {
    const char* name;
    const char* model;
    const char* part;
    int words;
    std::function<void(Em78Windows&)> fault;
    const char* status;   // Msg afterwards ("" : not checked)
    const char* message;  // a message shown ("" : none)
  };
  const Case cases[] = {
      {"program not blank at the last word", "EM78P156", "EM78P156", 1024,
       [](Em78Windows& t) { t.chip->core().setWord(1023, 0x0FFF); }, "程序不空!", ""},
      {"configuration not blank", "EM78P451P", "EM78P451", 4096,
       [](Em78Windows& t) { t.chip->core().setConfig(0, 0x1FFE); }, "配置不空！", ""},
      {"verify: bit 12 stuck at the last word", "EM78P153", "EM78P153", 512,
       [](Em78Windows& t) { t.chip->core().setStuckBits(0x1000); }, "校对出错!", ""},
      {"bent pin", "EM78P451P", "EM78P451", 4096, [](Em78Windows& t) { t.Seat("EM78P451", {30}); }, "", ""},
      {"bent pin", "EM78P153", "EM78P153", 512, [](Em78Windows& t) { t.Seat("EM78P153", {33}); }, "", ""},
      {"bent pin", "EM78P458", "EM78P458", 1024, [](Em78Windows& t) { t.Seat("EM78P458", {23}); }, "", ""},
      {"over-current", "EM78P447SA", "EM78P447", 4096, [](Em78Windows& t) { t.chip->setShorted(true); }, "",
       "超过了限制的电流"},
      {"over-current", "EM78P153", "EM78P153", 512, [](Em78Windows& t) { t.chip->setShorted(true); }, "",
       "超过了限制的电流"},
      {"over-current", "EM78P458", "EM78P458", 1024, [](Em78Windows& t) { t.chip->setShorted(true); }, "",
       "超过了限制的电流"},
      {"link failure", "EM78P458", "EM78P458", 1024, [](Em78Windows& t) { t.p().faults().failNextReads = 1; }, "",
       "Read USB bad!"},
      {"not a .CDS file, answered No", "EM78P156", "EM78P156", 1024,
       [](Em78Windows& t) {
         MainForm->FileName = t.dir.path() + "/prog.hex";
         t.dialogs.answers.push_back(platform::Answer::No);
       },
       "操作失败", "文件后缀不是“*.CDS”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.model);
    Seat(c.part);
    TEm78Window* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    FillWords(c.words, 9);
    w->CheckBoxVer->setChecked(true);
    c.fault(*this);
    dialogs.clear();
    const int before = Passes();
    w->Button2Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_NE(w->StatusText(), "正常结束");
    if (*c.status) {
      EXPECT_EQ(w->StatusText(), c.status);
    }
    if (*c.message) {
      EXPECT_TRUE(dialogs.saw(c.message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
    }
    EXPECT_TRUE(SuppliesOff());
    p().faults().failNextReads = 0;
    MainForm->FileName = dir.path() + "/prog.cds";
    chip->setShorted(false);
    p().setOverCurrent(false);
    p().clearViolations();
    DeleteWindows();
  }
}

// The option write reads its words back as "读配置位" reads them, over all
// 13 bits: a bit it programs that stays blank (bit 12 of the 156's word,
// of the 153's second word) fails "写配置位" and Auto with no pass.
TEST_F(Em78Windows, AnOptionBitThatDoesNotTakeFailsTheWriteAndAuto) {
  struct Case {
    size_t window;  // of Cases()
    int cell;
    bool viaAuto;
  };
  for (const Case& c : {Case{0, 0, false}, Case{0, 0, true}, Case{3, 1, false}}) {
    const WindowCase& k = Cases()[c.window];
    SCOPED_TRACE(std::string(k.model) + (c.viaAuto ? " Auto" : " 写配置位"));
    ASSERT_EQ(k.config[size_t(c.cell)] & 0x1000, 0u) << "the write programs bit 12";
    Seat(k.part);
    TEm78Window* w = Choose(k.model);
    ASSERT_NE(w, nullptr);
    FillWords(k.words, 5);
    k.setControls(w);
    chip->stickBits(1, uint32_t(c.cell), 0x1000, 1);
    const int before = Passes();
    ErrorFlag = 0;
    if (c.viaAuto) w->Button2Click();
    else w->WtConfigClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(Passes(), before);
    if (!c.viaAuto) EXPECT_EQ(w->StatusText().rfind(family::kConfigurationNotTakenText, 0), 0u) << w->StatusText();
    EXPECT_TRUE(SuppliesOff());
    DeleteWindows();
  }
}

// The parts are one-time programmable: "写配置位" on a chip whose option
// word already has a bit programmed that the window's word leaves blank
// (its highest one; the 153's second word, the last the write reads) is
// refused before anything is programmed, naming the word, and the chip
// keeps what it held (the lowest bit the word programs still blank).
TEST_F(Em78Windows, AnOptionWordTheChipHoldsOtherwiseIsRefusedBeforeTheWrite) {
  for (const auto& [window, cell] : {std::pair<size_t, size_t>{0, 0}, {3, 1}}) {
    const WindowCase& k = Cases()[window];
    SCOPED_TRACE(k.model);
    Seat(k.part);
    TEm78Window* w = Choose(k.model);
    ASSERT_NE(w, nullptr);
    FillWords(k.words, 5);
    k.setControls(w);
    const uint32_t word = k.config[cell];
    uint32_t top = 0x1000, low = 1;
    while (top != 0 && (word & top) == 0) top >>= 1;
    while (low < 0x2000 && (word & low) != 0) low <<= 1;
    ASSERT_NE(top, 0u);
    ASSERT_LT(low, 0x2000u);
    const uint32_t held = (word | low) & 0x1FFF & ~top;
    chip->core().setConfig(int(cell), held);
    ErrorFlag = 0;
    w->WtConfigClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    const std::string named = std::string(cell == 0 ? "option 0: " : "option 1: ") + family::kCellNotWritableText;
    EXPECT_EQ(w->StatusText().rfind(named, 0), 0u) << w->StatusText();
    EXPECT_EQ(chip->core().config(int(cell)), held);
    EXPECT_TRUE(SuppliesOff());
    DeleteWindows();
  }
}

TEST_F(Em78Windows, AWriteWithoutABufferWindowFailsWithErrorFlagSet) {
  Seat("EM78P156");
  TEm78Window* w = Choose("EM78P156");
  CloseBufferWindows();
  ASSERT_EQ(FileWin, nullptr);
  ErrorFlag = 0;
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(chip->core().entries(), 0);
}

// The AQ row gives no socket pins: the window says so and refuses, switching
// nothing onto the socket; the image and levels are set up all the same.
TEST_F(Em78Windows, The451AqRowIsRefused) {
  Seat("EM78P451");
  TEm78Window* w = Choose("EM78P451AQ");
  ASSERT_EQ(w, Em78p451x);
  EXPECT_EQ(w->StatusText(), "此型号不能在本窗口操作!");
  EXPECT_EQ(p().image()->name(), "em78p451.bit");
  EXPECT_EQ(p().supplies().vccLevel, 50);
  for (auto handler : {&TEm78Window::BlankClick, &TEm78Window::WriteClick, &TEm78Window::ReadToFileClick}) {
    ErrorFlag = 0;
    (w->*handler)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "此型号不能在本窗口操作!");
  }
  const int before = Passes();
  w->Button2Click();
  EXPECT_EQ(Passes(), before);
  EXPECT_EQ(chip->core().entries(), 0);
  EXPECT_TRUE(SuppliesOff());
}

// Mass production on the 458: the chip in the socket is programmed at once,
// the wait comes between chips, and every good chip is counted and gets its
// own serial number.
TEST_F(Em78Windows, The458MassProductionCountsAndNumbersEveryChip) {
  Seat("EM78P458");
  TEm78Window* w = Choose("EM78P458");
  FillWords(1024, 4);
  Setting1->CheckBox1->setChecked(true);  // serial numbers at 10h, two bytes, low byte first
  Setting1->Edit1->setText("10");
  Setting1->Edit5->setText("2");
  Setting1->Edit2->setText("100");
  Setting1->Edit6->setText("1");
  Setting1->CheckBox6->setChecked(true);
  Setting1->StampBuffer(false);
  Setting1->CheckBox3->setChecked(true);
  std::vector<std::shared_ptr<sim::Em78Chip>> done;
  std::vector<int> chipsAtWait;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    chipsAtWait.push_back(chip->core().wordsProgrammed() > 0 ? 1 : 0);
    done.push_back(chip);
    if (done.size() == 3) return 0;
    Seat("EM78P458");
    return 1;
  });
  const int before = Passes();
  w->Button2Click();
  lnk::SetMassProductionWait(nullptr);
  Setting1->CheckBox3->setChecked(false);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(chipsAtWait, (std::vector<int>{1, 1, 1}));  // no wait before the first chip
  EXPECT_EQ(Passes(), before + 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(done[i]->core().word(8), 0x100 + i) << "chip " << i;
    EXPECT_EQ(done[i]->core().word(1023), BufferWordAt(1023));
  }
}

TEST_F(Em78Windows, The153ShowsItsPlacementPictureAtEverySetUp) {
  std::vector<std::string> shown;
  family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showPlacement = [&](const std::string& name) { shown.push_back(name); };
  family::SetHost(spy);
  Seat("EM78P153");
  Choose("EM78P153");
  Choose("EM78P153");
  Choose("EM78P458");
  family::SetHost(host);
  EXPECT_EQ(shown, (std::vector<std::string>{"em78p153.bmp", "em78p153.bmp"}));
}

}  // namespace
