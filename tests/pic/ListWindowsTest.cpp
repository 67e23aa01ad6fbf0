// The list-driven 14-bit PIC windows end to end on simulated chips,
// strict: device-list lines with their keys, a gpasm-built HEX file (code,
// data EEPROM, IDs), Auto with the configuration from the boxes, a pass
// counted, the chip holding the buffer, Read giving it back; the keys'
// edge cases; every failure stops without a pass and with the supplies
// off.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>

#include "families/common/KeyTexts.h"
#include "families/common/Operation.h"
#include "families/pic/CodeProtection.h"
#include "FixedBench.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/ListProfiles.h"
#include "families/pic/ui/ListWindows.h"
#include "link/ErrorFlag.h"
#include "platform/ui/Dialogs.h"

namespace {
namespace list_windows {

const char* kList =
    "# list-driven 14-bit PIC test list\n"
    "MPU MICROCHIP PIC16F877,PIC16FEE 8#09,a0 fla=8192 ee=256 dly=4 pkg=40\n"
    "MPU MICROCHIP PIC16F873,PIC16FEE 4#09,60 fla=4096 ee=128 dly=4 pkg=28\n"
    "MPU MICROCHIP PIC16F877 OTHER ID,PIC16FEE 8#09,e0 fla=8192 ee=256 dly=4 pkg=40\n"
    "MPU MICROCHIP PIC16F877 NO FLA,PIC16FEE 8#09,a0 ee=256 dly=4 pkg=40\n"
    "MPU MICROCHIP PIC16F877 NO PKG,PIC16FEE 8#09,a0 fla=8192 ee=256 dly=4\n"
    "MPU MICROCHIP PIC16F877 NO EE,PIC16FEE 8#09,a0 fla=8192 dly=4 pkg=40\n"
    "MPU MICROCHIP PIC16F877 EE1,PIC16FEE 8#09,a0 fla=8192 ee=1 dly=4 pkg=40\n"
    "MPU MICROCHIP PIC16F877 PLCC,PIC16FEE 8#09,a0 fla=8192 ee=256 dly=4 pkg=44\n"
    "MPU MICROCHIP PIC16F877A,PIC1687XA 8#0e,20 fla=8192 ee=256 dly=1 cfg=1 pkg=40\n"
    "MPU MICROCHIP PIC16F877A OTHER ID,PIC1687XA 8#0e,00 fla=8192 ee=256 dly=1 cfg=1 pkg=40\n"
    "MPU MICROCHIP PIC16F877A NO FLA,PIC1687XA 8#0e,20 ee=256 dly=1 pkg=40\n"
    "MPU MICROCHIP PIC16F873A,PIC1687XA 4#0e,40 fla=4096 ee=128 dly=1 pkg=28\n"
    "MPU MICROCHIP PIC16F874A,PIC1687XA 5#0e,60 fla=4096 ee=128 dly=1 pkg=40\n"
    "MPU MICROCHIP PIC16F876A,PIC1687XA 7#0e,00 fla=8192 ee=256 dly=1 pkg=28\n"
    "MPU MICROCHIP PIC16F628A,P16F628A 2#10,60 fla=2048 ee=128 dly=4 pkg=18\n"
    "MPU MICROCHIP PIC16F628A OTHER ID,P16F628A 2#10,40 fla=2048 ee=128 dly=4 pkg=18\n"
    "MPU MICROCHIP PIC16F628A NO PKG,P16F628A 2#10,60 fla=2048 ee=128 dly=4\n"
    "MPU MICROCHIP PIC16F684,PIC12F6XX 2#10,80 fla=2048 ee=256 dly=3 cfg=2 pkg=14\n"
    "MPU MICROCHIP PIC16F684 OTHER ID,PIC12F6XX 2#10,a0 fla=2048 ee=256 dly=3 cfg=2 pkg=14\n"
    "MPU MICROCHIP PIC16F690,PIC12F6XX 2#10,80 fla=2048 ee=256 dly=3 cfg=2 pkg=20\n"
    "MPU MICROCHIP PIC16F636,PIC12F6XX 2#10,80 fla=2048 ee=256 dly=3 cfg=2 pkg=14\n"
    "MPU MICROCHIP PIC16F999,PIC12F6XX 2#10,80 fla=2048 ee=256 dly=3 cfg=2 pkg=14\n"
    "MPU MICROCHIP PIC16F999 NO TABLE,PIC12F6XX 2#10,80 fla=2048 ee=256 dly=3 cfg=4 pkg=14\n"
    "MPU MICROCHIP PIC12F683,PIC12F6XX 2#04,60 fla=2048 ee=256 dly=3 cfg=2 pkg=8\n"
    "MPU MICROCHIP PIC12F683 NO FLA,PIC12F6XX 2#04,60 ee=256 dly=3 cfg=2 pkg=8\n"
    "MPU MICROCHIP PIC16F737,PIC16F 4#0b,a0 fla=4096 cfg=7 cf2=1 pkg=28\n"
    "MPU MICROCHIP PIC16F737 OTHER ID,PIC16F 4#0b,e0 fla=4096 cfg=7 cf2=1 pkg=28\n"
    "MPU MICROCHIP PIC16F737 NO PKG,PIC16F 4#0b,a0 fla=4096 cfg=7 cf2=1\n"
    "MPU MICROCHIP PIC16F73,PIC16F 4#06,00 fla=4096 cfg=2 pkg=28\n";

class ListWindows : public pictest::Bench {
 public:
  ListWindows() : Bench(kList) {}

  TListPicWindow* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    if (model.rfind("PIC16F87", 0) == 0 && model.size() > 9 && model[9] == 'A') return P16f87xa1;
    if (model.rfind("PIC16F87", 0) == 0) return P16fEEx;
    if (model.rfind("PIC16F628A", 0) == 0) return P16f628a1;
    if (model.rfind("PIC16F7", 0) == 0) return P16fx;
    return P12f16f6xx1;
  }
  // Ticks the boxes of the bits a word has at 0 (bits 0-13).
  static void TickForWord(TListPicWindow* w, uint16_t word) {
    for (int n = 1; n <= 14; ++n) w->ConfigBox(n)->setChecked((word >> (n - 1) & 1) == 0);
  }
};

using pictest::GputilsWord;
using pictest::Source;

struct AutoCase {
  const char* model;
  const char* part;
  const char* gpasm;
  int words, dataBytes;
  bool protectedChip;  // a used chip whose erase must clear the protection too
  std::vector<const char*> config;  // gputils equates of the word the boxes give
  int config2 = -1;                 // the second word expected, as gputils gives it (-1: none)
};

TEST_F(ListWindows, AutoProgramsCodeDataIdsAndConfigurationAndReadGivesThemBack) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  const AutoCase cases[] = {
      {"PIC16F877", "PIC16F877", "16f877", 8192, 256, true,
       {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_CP_OFF", "_BODEN_ON", "_LVP_OFF", "_CPD_OFF", "_WRT_ENABLE_ON",
        "_DEBUG_OFF"}},
      {"PIC16F873", "PIC16F873", "16f873", 4096, 128, true,
       {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF", "_BODEN_OFF", "_LVP_OFF", "_CPD_OFF", "_WRT_ENABLE_ON",
        "_DEBUG_OFF"}},
      {"PIC16F877A", "PIC16F877A", "16f877a", 8192, 256, true,
       {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_CP_OFF", "_BOREN_ON", "_LVP_OFF", "_CPD_OFF", "_WRT_OFF",
        "_DEBUG_OFF"}},
      {"PIC16F628A", "PIC16F628A", "16f628a", 2048, 128, false,
       {"_INTOSC_OSC_NOCLKOUT", "_WDT_OFF", "_PWRTE_ON", "_MCLRE_ON", "_BOREN_ON", "_LVP_OFF", "_CPD_OFF",
        "_CP_OFF"}},
      {"PIC16F684", "PIC16F684", "16f684", 2048, 256, false,
       {"_INTOSCIO", "_WDT_OFF", "_PWRTE_ON", "_MCLRE_ON", "_CP_OFF", "_CPD_OFF", "_BOD_ON", "_IESO_OFF",
        "_FCMEN_ON"}},
      {"PIC12F683", "PIC12F683", "12f683", 2048, 256, false,
       {"_INTOSCIO", "_WDT_OFF", "_PWRTE_ON", "_MCLRE_OFF", "_CP_OFF", "_CPD_OFF", "_BOD_ON", "_IESO_ON",
        "_FCMEN_OFF"}},
      // The second word: BORSEN ticked, FCMEN and IESO not.
      {"PIC16F737", "PIC16F737", "16f737", 4096, 0, true,
       {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_MCLRE_ON", "_BOREN_ON", "_BORV_42", "_CCP2_RC1", "_CP_OFF",
        "_DEBUG_OFF"},
       0x3FBF},
      {"PIC16F73", "PIC16F73", "16f73", 4096, 0, true, {"_RC_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF", "_BODEN_ON"}},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    chip->setProgramWord(100, 0x0000);
    if (c.dataBytes) chip->setDataByte(40, 0x00);
    chip->setIdWord(0, 0x0000);
    if (c.protectedChip) chip->setConfigWord(0);
    TListPicWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, 0xFFFF, 0xFF);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.dataBytes)));
    DataBuffer[2 * (c.words - 1)] = 0xBC;
    DataBuffer[2 * (c.words - 1) + 1] = 0xEA;  // 2ABCh once bits 6 and 7 are cleared
    if (c.dataBytes) {
      EXPECT_EQ(DataBuffer[0x4201], 0x22) << "the assembler's EEPROM words folded";
      EXPECT_EQ(DataBuffer[0x4200 + c.dataBytes - 1], 0x44);
    }
    const uint16_t config = GputilsWord(c.gpasm, c.config);
    TickForWord(w, config);
    if (auto* f = dynamic_cast<TP16fx*>(w); f && c.config2 >= 0) f->CheckBox19->setChecked(true);
    w->Edit1->setText("1234");
    ExpectAutoPasses(w);
    ExpectChipHoldsTheImage(c.words, c.dataBytes);
    // The bits the part has are the file's; the others read as its data
    // sheet says (bits 12-9 of the PIC16F628A read 0).
    const uint16_t implemented = chip->configImplemented();
    EXPECT_EQ(chip->configWord() & implemented, config & implemented) << std::hex << chip->configWord() << " " << config;
    if (c.config2 >= 0) {
      EXPECT_EQ(chip->configWord2(), c.config2);
    }
    ExpectReadGivesItBack(w, c.words);
    if (c.dataBytes) {
      w->RdDataClick();
      EXPECT_EQ(DataBuffer[0x4200 + c.dataBytes - 1], 0x44);
    }
    TickForWord(w, 0x3FFF);
    w->Edit1->setText("0000");
    w->RdConfigClick();
    EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
    for (int n = 1; n <= 14; ++n) EXPECT_EQ(w->ConfigBox(n)->isChecked(), (chip->configWord() >> (n - 1) & 1) == 0) << n;
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    DeleteWindows();
  }
}

// The keys' edge cases at set-up: the data controls follow "ee=", the
// second word's boxes "cf2=", the captions "cfg=", the package its
// picture or drawing.
// A list-driven row finds its part's protection bits in the configuration
// table (PIC16F636: CP bit 6, CPD bit 7, as on the PIC16F684 seated for
// it), or where the table has no row for it in the caption table of its
// line (PIC16F999 with cfg=2: CP bit 6, CPD bit 7), and refuses a
// protected part; a row whose part no table gives (cfg=4: a table without
// captions) refuses Read, Blank and Verify on an unprotected part too: its
// protection is unknown, never "none". Before, both read "OK" (the rows'
// mask was the calibration windows' only).
TEST_F(ListWindows, RowsReadTheirPartsProtectionAndRefuseAPartWithoutOne) {
  const struct {
    const char* model;
    uint16_t config;  // the chip's configuration word
    std::string status;  // empty: not refused
  } cases[] = {{"PIC16F636", 0x3FBF, family::kChipProtectedText},
               {"PIC16F636", 0x3F7F, ""},  // CPD alone: the code reads
               {"PIC16F999", 0x3FBF, family::kChipProtectedText},
               {"PIC16F999", 0x3F7F, ""},
               {"PIC16F999 NO TABLE", 0x3FFF, pic::ProtectionUnknownText("PIC16F999")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.config));
    Seat("PIC16F684");
    for (int n = 0; n < 2048; ++n) chip->setProgramWord(n, uint16_t(0x2A00 | (n & 0xFF)));
    chip->setConfigWord(c.config);
    TListPicWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    for (family::OpId id : {family::op::Read, family::op::Blank, family::op::Verify}) {
      SCOPED_TRACE(id);
      buffer::FillBuffer(0, 0x1000, 0x00);
      ErrorFlag = 0;
      w->Run(id);
      if (!c.status.empty()) {
        EXPECT_EQ(w->StatusText(), c.status);
        EXPECT_EQ(ErrorFlag, 1);
        EXPECT_EQ(DataBuffer[2 * 0x7FF], 0x00) << "a word kept";
      } else if (id == family::op::Read) {
        EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
        EXPECT_NE(DataBuffer[2 * 0x7FF], 0x00) << "the last word read";
      }
      EXPECT_TRUE(SuppliesOff());
    }
  }
}

// The PIC16F87xA window's boxes are those of the bits the chosen part has:
// a bit no setting of its gputils header (p16f873a/874a/876a/877a.inc)
// touches is disabled, the "CP0"/"CP1" of bits 4, 5 and 12 among them
// (code protection is bit 13 alone on these parts). Ticked all the same,
// the configuration write leaves them unprogrammed. Before, a user who
// ticked the first "CP0"/"CP1" pair wrote a word that protects nothing.
TEST_F(ListWindows, ThePic16f87xaBoxesOfBitsThePartLacksAreDisabledAndNotWritten) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  for (const char* part : {"PIC16F873A", "PIC16F874A", "PIC16F876A", "PIC16F877A"}) {
    SCOPED_TRACE(part);
    std::string header = std::string(part).substr(3);
    for (char& c : header) c = char(std::tolower(static_cast<unsigned char>(c)));
    uint16_t meaningful = 0;
    for (const auto& [name, value] : testsupport::GpasmHeaderSymbols(header))
      if (name.rfind("_", 0) == 0 && name.rfind("__", 0) != 0 && name.rfind("_CONFIG", 0) != 0 && name.rfind("_IDLOC", 0) != 0 &&
          name.rfind("_DEVID", 0) != 0 && value <= 0x3FFF)
        meaningful |= uint16_t(~value & 0x3FFF);
    ASSERT_EQ(meaningful & 0x3030, 0x2000) << "gputils: CP in bit 13 alone";
    Seat("PIC16F877A");
    TListPicWindow* w = Choose(part);
    ASSERT_NE(w, nullptr);
    for (int n = 1; n <= 14; ++n)
      EXPECT_EQ(w->ConfigBox(n)->isEnabled(), ((meaningful >> (n - 1)) & 1) != 0) << "box " << n;
  }
  TListPicWindow* w = Choose("PIC16F877A");
  for (int n = 1; n <= 16; ++n) w->ConfigBox(n)->setChecked(true);
  ErrorFlag = 0;
  w->Run(family::op::WriteConfig);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // Every box the part has ticked (programmed, 0); bits 4, 5, 12, 14, 15 not.
  EXPECT_EQ(w->StatusText(), "Config = d030 ");
}

TEST_F(ListWindows, SetUpFollowsTheLinesKeys) {
  std::vector<std::string> pictures;
  std::vector<std::vector<int>> drawings;
  const family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showPlacement = [&](const std::string& name) { pictures.push_back(name); };
  spy.showSocket = [&](int row, int pins, int ignored, int end) { drawings.push_back({row, pins, ignored, end}); };
  family::SetHost(spy);

  Seat("PIC16F877");
  TListPicWindow* w = Choose("PIC16F877 NO EE");
  EXPECT_FALSE(w->RdData->isEnabled());
  EXPECT_FALSE(w->WrData->isEnabled());
  EXPECT_FALSE(w->RadioGroup2->isEnabled());
  EXPECT_FALSE(w->CheckBoxrWrData->isEnabled());
  EXPECT_FALSE(w->CheckBoxrWrData->isChecked());
  EXPECT_EQ(w->ConfigBox(12)->text().toStdString(), "DEBUG");
  EXPECT_FALSE(w->ConfigBox(15)->isEnabled());
  // "ee=1" leaves no data EEPROM the engine works on (its last index is 0):
  // the data controls go with it, and Auto passes without a data step.
  w = Choose("PIC16F877 EE1");
  EXPECT_FALSE(w->RdData->isEnabled());
  EXPECT_FALSE(w->WrData->isEnabled());
  EXPECT_FALSE(w->CheckBoxrWrData->isEnabled());
  EXPECT_FALSE(w->CheckBoxrWrData->isChecked()) << "a data step that will not run shows unticked";
  w->CheckBoxErase->setChecked(false);
  w->CheckBoxBlank->setChecked(false);
  w->CheckBoxConfig->setChecked(false);
  ExpectAutoPasses(w);
  w->CheckBoxErase->setChecked(true);
  w->CheckBoxBlank->setChecked(true);
  w->CheckBoxConfig->setChecked(true);
  w = Choose("PIC16F877");
  EXPECT_TRUE(w->RdData->isEnabled());
  EXPECT_TRUE(w->CheckBoxrWrData->isEnabled());
  EXPECT_TRUE(w->CheckBoxrWrData->isChecked()) << "the user's choice back";
  // An unticked choice is kept the same way.
  w->CheckBoxrWrData->setChecked(false);
  w = Choose("PIC16F877 EE1");
  EXPECT_FALSE(w->CheckBoxrWrData->isChecked());
  w = Choose("PIC16F877");
  EXPECT_FALSE(w->CheckBoxrWrData->isChecked()) << "the user's choice back";
  w->CheckBoxrWrData->setChecked(true);
  EXPECT_EQ(buffer::ProgramImage().jobEnd, 0x4300);
  pictures.clear();
  Choose("PIC16F877 PLCC");
  EXPECT_EQ(pictures, std::vector<std::string>{"p44b.bmp"});

  auto* fx = static_cast<TP16fx*>(Choose("PIC16F737"));
  EXPECT_TRUE(fx->Find<QGroupBox>("GroupBox3")->isVisibleTo(fx));
  EXPECT_EQ(fx->CheckBox19->text().toStdString(), "BORSEN");
  EXPECT_EQ(fx->ConfigBox(13)->text().toStdString(), "CCPMX");
  EXPECT_EQ(buffer::ProgramImage().jobEnd, 0x1FFF) << "the hex window covers the program image";
  fx = static_cast<TP16fx*>(Choose("PIC16F73"));
  EXPECT_FALSE(fx->Find<QGroupBox>("GroupBox3")->isVisibleTo(fx));

  drawings.clear();
  auto* six = static_cast<TP12f16f6xx1*>(Choose("PIC12F683"));
  EXPECT_EQ(six->Package->text().toStdString(), "封装：8 pin");
  Choose("PIC16F684");
  Choose("PIC16F690");
  EXPECT_EQ(six->Package->text().toStdString(), "封装：14/20 pin");
  EXPECT_EQ(drawings, (std::vector<std::vector<int>>{{17, 8, 0, 0}, {8, 14, 0, 1}, {5, 20, 0, 1}}));
  EXPECT_EQ(six->Row().vppPin, 30);
  family::SetHost(host);
}

// The configuration word's side file: two bytes in text mode, the high one
// first, a 0Ah byte stored as 0Dh 0Ah; nothing else (one window writes a
// ".fee").
TEST_F(ListWindows, TheFeeFileKeepsTheWordThroughClosingAndANewWindow) {
  Seat("PIC16F877");
  TListPicWindow* w = Choose("PIC16F877");
  TickForWord(w, 0x3F0A);
  w->close();
  const std::string fee = pic::SideFileName(MainForm->FileName, ".fee");
  std::ifstream raw(fee, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\xFF\x0D\x0A", 3)) << "boxes 15 and 16 unticked: bits 14 and 15 set";
  DeleteWindows();
  P16fEEx = new TP16fEEx(nullptr);
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(P16fEEx->ConfigBox(n)->isChecked(), (0x3F0A >> (n - 1) & 1) == 0) << n;
}

// The set-up's refusals of a line without "fla=" or "pkg=".
const std::string kNoFla = family::key_text::Missing("fla="), kNoPkg = family::key_text::Missing("pkg=");

// Failures: each ends with ErrorFlag 1, counts no pass and leaves the
// supplies off; a line without "fla=" or "pkg=" is refused at once.
TEST_F(ListWindows, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  ExpectEachFailureStopsAuto(
      {
          {"program not blank", "PIC16F877", "PIC16F877", LastWordProgrammed, "器件不空!", ""},
          {"program not blank", "PIC16F877A", "PIC16F877A", LastWordProgrammed, "器件不空!", ""},
          {"program not blank", "PIC16F628A", "PIC16F628A", LastWordProgrammed, "器件不空!", ""},
          {"program not blank", "PIC12F683", "PIC12F683", LastWordProgrammed, "器件不空!", ""},
          {"program not blank", "PIC16F737", "PIC16F737", LastWordProgrammed, "器件不空!", ""},
          {"configuration not blank", "PIC16F873", "PIC16F873", ConfigProgrammed, "CONFIG 不空!", ""},
          {"configuration not blank", "PIC16F877A", "PIC16F877A", ConfigProgrammed, "CONFIG 不空!", ""},
          {"configuration not blank", "PIC16F628A", "PIC16F628A", ConfigProgrammed, "CONFIG 不空!", ""},
          {"configuration not blank", "PIC16F684", "PIC16F684", ConfigProgrammed, "CONFIG 不空!", ""},
          {"configuration not blank", "PIC16F737", "PIC16F737", ConfigProgrammed, "控制字（CONFIG） 不空!", ""},
          {"verify: a stuck bit at the last word", "PIC16F877", "PIC16F877", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F877A", "PIC16F877A", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F628A", "PIC16F628A", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F684", "PIC16F684", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F737", "PIC16F737", StuckBit, "校对出错!", "", {}, true},
          {"wrong ID answered No", "PIC16F877 OTHER ID", "PIC16F877", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F877A OTHER ID", "PIC16F877A", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F628A OTHER ID", "PIC16F628A", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F684 OTHER ID", "PIC16F684", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F737 OTHER ID", "PIC16F737", AnswerNo, "", "型号不对，继续吗?"},
          {"bent pin", "PIC16F877", "PIC16F877", {}, "", "ShowBadPin", {40}},
          {"bent pin", "PIC16F628A", "PIC16F628A", {}, "", "ShowBadPin", {24}},
          {"bent pin: MCLR of the turned 14-pin seat", "PIC16F684", "PIC16F684", {}, "", "ShowBadPin", {30}},
          {"bent pin", "PIC12F683", "PIC12F683", {}, "", "ShowBadPin", {23}},
          {"over-current", "PIC16F877A", "PIC16F877A", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F628A", "PIC16F628A", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F684", "PIC16F684", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F737", "PIC16F737", OverCurrent, "", "超过了限制的电流"},
          {"link failure", "PIC16F873", "PIC16F873", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16F628A", "PIC16F628A", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC12F683", "PIC12F683", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16F73", "PIC16F73", LinkFails, "", "Read USB bad!"},
          {"no fla=", "PIC16F877 NO FLA", "PIC16F877", {}, kNoFla.c_str(), ""},
          {"no fla=", "PIC16F877A NO FLA", "PIC16F877A", {}, kNoFla.c_str(), ""},
          {"no fla=", "PIC12F683 NO FLA", "PIC12F683", {}, kNoFla.c_str(), ""},
          {"no pkg=", "PIC16F877 NO PKG", "PIC16F877", {}, kNoPkg.c_str(), ""},
          {"no pkg=", "PIC16F628A NO PKG", "PIC16F628A", {}, kNoPkg.c_str(), ""},
          {"no pkg=", "PIC16F737 NO PKG", "PIC16F737", {}, kNoPkg.c_str(), ""},
      },
      [this](const std::string& model) { return Choose(model); });
}

}  // namespace list_windows
}  // namespace
