// TP16f87x, TP16f628x, TP16f7x1 and TP16c6x end to end on simulated chips,
// strict: a gpasm-built HEX file (code, data EEPROM, IDs), Auto with the
// configuration from the window's boxes, a pass counted, the chip holding
// the buffer to its last word, Read giving it back; the OTP parts by pulses
// and verify at the programming VDD, with the serial number at "add=";
// every failure stops without a pass and with the supplies off.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <map>

#include "families/common/KeyTexts.h"
#include "platform/FileRead.h"
#include "FixedBench.h"
#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/FixedProfiles.h"
#include "families/pic/MidrangeEngine.h"
#include "link/ErrorFlag.h"
#include "platform/ui/Dialogs.h"

namespace {
namespace fixed_windows {

// The bytes of a file as they are on the disk.
std::string FileText(const std::string& path) {
  std::string text;
  platform::ReadFile(path, 1 << 16, text);
  return text;
}

using pictest::Bench;

class FixedWindows : public Bench {};

using pictest::GputilsWord;
using pictest::Source;

struct AutoCase {
  const char* model;     // the device-list model ("add=256" for the PIC16C74A)
  const char* part;      // the chip seated
  const char* gpasm;     // gputils' name
  bool adapter;
  int words, dataBytes;
  std::function<void(TFixedPicWindow*)> controls;
  std::vector<const char*> config;  // gputils equates of the word the boxes give
};

TEST_F(FixedWindows, AutoProgramsCodeDataIdsAndConfigurationAndReadGivesThemBack) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  std::vector<std::string> pictures;
  family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showPlacement = [&](const std::string& name) { pictures.push_back(name); };
  family::SetHost(spy);
  const std::vector<AutoCase> cases = {
      {"PIC16F877", "PIC16F877", "16f877", false, 8192, 256,
       [](TFixedPicWindow* w) {
         auto* f = static_cast<TP16f87x*>(w);
         f->CheckBox2->setChecked(false);  // watchdog off
         f->CheckBox3->setChecked(true);   // power-up timer on
         f->CheckBox5->setChecked(false);  // no low-voltage programming
         f->RadioGroup1->SetItemIndex(2);
       },
       {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_CP_OFF", "_BODEN_ON", "_LVP_OFF", "_CPD_OFF", "_WRT_ENABLE_ON",
        "_DEBUG_OFF"}},
      {"PIC16F873", "PIC16F873", "16f873", false, 4096, 128, [](TFixedPicWindow*) {},
       {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF", "_BODEN_ON", "_LVP_ON", "_CPD_OFF", "_WRT_ENABLE_ON",
        "_DEBUG_OFF"}},
      {"PIC16F628", "PIC16F628", "16f628", false, 2048, 128,
       [](TFixedPicWindow* w) {
         w->CheckBox2->setChecked(false);
         w->CheckBox3->setChecked(true);
         w->RadioGroup1->SetItemIndex(7);  // "ER RA6=CLK out"
       },
       {"_ER_OSC_CLKOUT", "_WDT_OFF", "_PWRTE_ON", "_CP_OFF", "_BODEN_ON", "_LVP_ON", "_CPD_OFF", "_MCLRE_ON"}},
      {"PIC16F73", "PIC16F73", "16f73", false, 4096, 0,
       [](TFixedPicWindow* w) {
         w->CheckBox4->setChecked(false);  // no brown-out reset
         w->RadioGroup1->SetItemIndex(3);
       },
       {"_RC_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF", "_BODEN_OFF"}},
      {"PIC16F77", "PIC16F77", "16f77", false, 8192, 0, [](TFixedPicWindow*) {},
       {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF", "_BODEN_ON"}},
      {"PIC16C74A", "PIC16C74A", "16c74a", false, 4096, 0,
       [](TFixedPicWindow* w) {
         w->CheckBox2->setChecked(false);
         w->CheckBox3->setChecked(true);
         w->RadioGroup1->SetItemIndex(2);
       },
       {"_HS_OSC", "_WDT_OFF", "_PWRTE_ON", "_BODEN_ON", "_CP_OFF"}},
      {"PIC16C74A *P44", "PIC16C74A", "16c74a", true, 4096, 0, [](TFixedPicWindow*) {},
       {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_BODEN_ON", "_CP_OFF"}},
      // The non-A part: PWRTE active high, bit 6 0, no brown-out reset (the
      // box is disabled and ticked: it changes nothing).
      {"PIC16C64", "PIC16C64", "16c64", false, 2048, 0, [](TFixedPicWindow*) {},
       {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF"}},
  };
  auto& serials = static_cast<pic::MidrangeEngine&>(*pic::P16c6xProfile().engine).serials();
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part, c.adapter);
    const bool otp = std::string(c.part).rfind("PIC16C", 0) == 0;
    const bool flash = !otp;
    if (flash) {  // a used, protected chip: the erase must clear it
      chip->setProgramWord(100, 0x0000);
      if (c.dataBytes) chip->setDataByte(40, 0x00);
      chip->setConfigWord(0);
    }
    pictures.clear();
    TFixedPicWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(pictures, c.adapter ? std::vector<std::string>{"p44b.bmp"} : std::vector<std::string>{});
    buffer::FillBuffer(0, 0xFFFF, 0xFF);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.dataBytes)));
    // The last word of the chip with its top bit, behind its neighbour.
    DataBuffer[2 * (c.words - 1)] = 0xBC;
    DataBuffer[2 * (c.words - 1) + 1] = 0xEA;  // 2ABCh once bits 6 and 7 are cleared
    if (c.dataBytes) {
      EXPECT_EQ(DataBuffer[0x4200], 0x11) << "the assembler's EEPROM words folded";
      EXPECT_EQ(DataBuffer[0x4202], 0x33);
      EXPECT_EQ(DataBuffer[0x4200 + c.dataBytes - 1], 0x44);
      EXPECT_EQ(DataBuffer[0x4203], 0xFF);
    }
    c.controls(w);
    w->Edit1->setText("1234");
    serials.Seed(11);
    ExpectAutoPasses(w);
    // The serial number of the pass at add=256: the low bytes of words 80h-83h.
    if (otp && std::string(c.part) == "PIC16C74A") {
      pic::SerialSource expect;
      expect.Seed(11);
      const uint32_t serial = expect.Next();
      for (int i = 0; i < 4; ++i) EXPECT_EQ(chip->programWord(0x80 + i), 0x3F00 | ((serial >> (8 * i)) & 0xFF)) << i;
    }
    if (otp) {
      EXPECT_EQ(chip->pulseLevels(), std::set<int>{5000}) << "programmed at the programming VDD";
    }
    ExpectChipHoldsTheImage(c.words, c.dataBytes);
    EXPECT_EQ(chip->programWord(0), 0x3055);  // movlw 0x55
    const uint16_t config = GputilsWord(c.gpasm, c.config);
    EXPECT_EQ(chip->configWord(), config) << std::hex << chip->configWord() << " " << config;

    // Read gives it back; the configuration read shows the boxes.
    ExpectReadGivesItBack(w, c.words);
    if (auto* flashWindow = dynamic_cast<TFlashPicWindow*>(w); flashWindow && c.dataBytes) {
      flashWindow->RdDataClick();
      EXPECT_EQ(DataBuffer[0x4201], 0x22);
      EXPECT_EQ(DataBuffer[0x4200 + c.dataBytes - 1], 0x44);
      EXPECT_EQ(DataBuffer[0x4200 + c.dataBytes], 0x00) << "nothing past the chip's data";
    }
    const int oscillator = w->RadioGroup1->ItemIndex();
    const bool watchdog = w->CheckBox2->isChecked();
    w->RadioGroup1->SetItemIndex(0);
    w->CheckBox2->setChecked(!watchdog);
    w->Edit1->setText("0000");
    w->RdConfigClick();
    EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), oscillator);
    EXPECT_EQ(w->CheckBox2->isChecked(), watchdog);
    EXPECT_EQ(w->StatusText(), QString::asprintf("Config = %04x", config).toStdString());

    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    DeleteWindows();
  }
  family::SetHost(host);
}

// The boxes each set-up leaves enabled, and the word the clicks give in the
// status line.
TEST_F(FixedWindows, SetUpEnablesTheBoxesThePartHasAndClicksShowTheWord) {
  struct Case {
    const char* model;
    const char* part;
    std::map<int, bool> enabled;  // CheckBox(n) enabled
  };
  const Case cases[] = {
      {"PIC16F877", "PIC16F877", {{5, true}, {6, true}, {7, true}, {8, false}}},
      {"PIC16F875", "PIC16F877", {{5, false}, {6, false}, {7, false}, {8, false}}},  // no ID in the line
      {"PIC16C74A", "PIC16C74A", {{4, true}}},
      {"PIC16C64", "PIC16C64", {{4, false}}},  // the part has no brown-out reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    TFixedPicWindow* w = Choose(c.model);
    for (const auto& [n, on] : c.enabled) EXPECT_EQ(w->ConfigBox(n)->isEnabled(), on) << n;
    DeleteWindows();
  }
  // Ticking "禁止DEBUG" clears bit 11 alone.
  Seat("PIC16F877");
  auto* w = static_cast<TP16f87x*>(Choose("PIC16F877"));
  w->CheckBox8->click();  // a click while disabled does nothing
  w->CheckBox8->setEnabled(true);
  w->CheckBox8->click();
  EXPECT_EQ(w->StatusText(), "Config = 37fd");
}

// The word-form ".CON" of a list window beside the data file: the OTP
// window of the PIC16C64 takes none of it (its box form is 8 bytes), so
// its configuration write programs the form's default word, code
// protection off, into the one-time-programmable part.
TEST_F(FixedWindows, AWordFormConFileNeverProtectsAnOtpPart) {
  const std::string con = pic::SideFileName(MainForm->FileName, ".CON");
  P16f628a1 = new TP16f628a1(nullptr);
  P16f628a1->close();
  ASSERT_FALSE(FileText(con).empty()) << "the list window wrote its two bytes";
  DeleteWindows();
  Seat("PIC16C64");
  TFixedPicWindow* w = Choose("PIC16C64");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->CheckBox1->isChecked()) << "加密位（Sec） ticked from a foreign file";
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->configWord(), GputilsWord("16c64", {"_XT_OSC", "_WDT_ON", "_PWRTE_OFF", "_CP_OFF"}))
      << std::hex << chip->configWord();
}

TEST_F(FixedWindows, SideFileRoundTripsThroughClosingAndANewWindow) {
  Seat("PIC16F628");
  auto* w = static_cast<TP16f628x*>(Choose("PIC16F628"));
  w->CheckBox1->setChecked(true);
  w->CheckBox2->setChecked(false);
  w->CheckBox3->setChecked(true);
  w->RadioGroup1->SetItemIndex(6);
  w->Edit1->setText("a\n7");
  w->close();
  const std::string con = pic::SideFileName(MainForm->FileName, ".CON");
  EXPECT_EQ(FileText(con), std::string("1016a\r\n7", 8) + '\0' + "\r\nTP16f628x\r\n");
  DeleteWindows();
  P16f628x = new TP16f628x(nullptr);
  EXPECT_TRUE(P16f628x->CheckBox1->isChecked());
  EXPECT_FALSE(P16f628x->CheckBox2->isChecked());
  EXPECT_TRUE(P16f628x->CheckBox3->isChecked());
  EXPECT_EQ(P16f628x->RadioGroup1->ItemIndex(), 6);
}

const std::string kFarSerial = family::key_text::NotForRow("add=", 8186);

// The failures: each ends with ErrorFlag 1, counts no pass and leaves the
// supplies off.
TEST_F(FixedWindows, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  ExpectEachFailureStopsAuto(
      {
          {"program not blank at the last word", "PIC16F877", "PIC16F877", LastWordProgrammed, "器件不空!", ""},
          {"program not blank at the last word", "PIC16F628", "PIC16F628", LastWordProgrammed, "器件不空!", ""},
          {"program not blank at the last word", "PIC16F73", "PIC16F73", LastWordProgrammed, "器件不空!", ""},
          {"program not blank at the last word", "PIC16C74A", "PIC16C74A", LastWordProgrammed, "器件不空!", ""},
          {"configuration not blank", "PIC16F873", "PIC16F873", ConfigProgrammed, "CONFIG 不空!", ""},
          {"configuration not blank", "PIC16F73", "PIC16F73", ConfigProgrammed, "控制字（CONFIG） 不空!", ""},
          {"configuration not blank", "PIC16C64", "PIC16C64", ConfigProgrammed, "CONFIG 不空!", ""},
          {"verify: a stuck bit at the last word", "PIC16F877", "PIC16F877", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F628", "PIC16F628", StuckBit, "校对出错!", "", {}, true},
          {"verify: a stuck bit at the last word", "PIC16F73", "PIC16F73", StuckBit, "校对出错!", "", {}, true},
          // The OTP word never reads back: the write stops at its address.
          {"a word that never verifies", "PIC16C74A", "PIC16C74A", StuckBit, "0fff:编程失败!", "", {}, true},
          {"wrong ID answered No", "PIC16F873 OTHER ID", "PIC16F873", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F628 OTHER ID", "PIC16F628", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F73 OTHER ID", "PIC16F73", AnswerNo, "", "型号不对，继续吗?"},
          {"bent pin", "PIC16F877", "PIC16F877", {}, "", "ShowBadPin", {39}},
          {"bent pin", "PIC16F628", "PIC16F628", {}, "", "ShowBadPin", {23}},
          {"bent pin", "PIC16F73", "PIC16F73", {}, "", "ShowBadPin", {34}},
          {"bent pin", "PIC16C74A", "PIC16C74A", {}, "", "ShowBadPin", {40}},
          {"over-current", "PIC16F877", "PIC16F877", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F628", "PIC16F628", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F73", "PIC16F73", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16C74A", "PIC16C74A", OverCurrent, "", "超过了限制的电流"},
          {"link failure", "PIC16F873", "PIC16F873", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16F628", "PIC16F628", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16F73", "PIC16F73", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16C64", "PIC16C64", LinkFails, "", "Read USB bad!"},
          {"no chip in the row", "PIC16F875", "PIC16F877", {}, pic::text::kNoChip, ""},
          // Refused at set-up: the four words from "add=" leave the row's program image.
          {"serial number outside the program", "PIC16C74A FAR", "PIC16C74A", {}, kFarSerial.c_str(), ""},
      },
      [this](const std::string& model) { return Choose(model); });
}

// A variant outside a table never reaches a window.
TEST_F(FixedWindows, TheDispatcherRefusesAVariantOutsideTheTable) {
  struct Case {
    const char* key;
    int rows;
  };
  for (const Case& c : {Case{"P16F87X", 9}, Case{"P16F628", 3}, Case{"P16F7X", 9}, Case{"P16C61", 17}}) {
    for (int variant : {c.rows - 1, c.rows}) {
      app::SelectedDevice::SetParamString(std::string(c.key) + " " + std::to_string(variant));
      const auto r = app::DispatchSelectedDevice();
      EXPECT_EQ(r.window != nullptr, variant < c.rows) << c.key << " " << variant;
    }
  }
}

}  // namespace fixed_windows
}  // namespace
