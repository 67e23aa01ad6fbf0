// The baseline (12-bit) PIC windows: the row tables and configuration
// words against gputils; end to end on simulated chips, strict, with
// gpasm-built HEX files (code, __config, __idlocs): Auto with the IDs and
// the configuration, a pass counted, Read giving the program back, the
// calibration word kept, the bulk erases, the side file; the failure table
// of every window.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/pic/BaselineProfiles.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/ui/BaselineWindows.h"
#include "link/ErrorFlag.h"
#include "platform/ui/Dialogs.h"
#include "sim/BaselinePic.h"
#include "sim/ChipCatalog.h"
#include "sim/PicIcspImage.h"
#include "support/Gputils.h"
#include "support/WindowBench.h"

namespace {

using pic::BaselineLayout;
using pic::BaselineRow;

// ---- Rows and configuration words ---------------------------------------------------------

struct Table {
  const char* window;
  std::span<const BaselineRow> rows;
  std::vector<const char*> gpasm;  // gputils' part of each row with a chip
};

TEST(BaselineRows, SelfCheck) {
  const std::vector<Table> tables = {
      {"TP12c508x", pic::P12c508Rows(), {"12c508a", "12c509a"}},
      {"TP16c505x", pic::P16c505Rows(), {"16c505"}},
      {"TP12f508x", pic::P12f508Rows(), {"12f508", "12f509", "12f510"}},
      {"TP16c54x", pic::P16c54Rows(), {"16c54", "16c56", "16c58"}},
      {"TP16c57x", pic::P16c57Rows(), {"16c55", "16c57"}},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.window);
    EXPECT_STREQ(t.rows[0].name, "Exit");
    EXPECT_FALSE(t.rows[0].hasChip());
    ASSERT_EQ(t.rows.size(), t.gpasm.size() + 1);
    for (size_t i = 1; i < t.rows.size(); ++i) {
      const BaselineRow& r = t.rows[i];
      SCOPED_TRACE(r.name);
      for (int pin : {int(r.vppPin), int(r.vccPin), int(r.gndPin)}) EXPECT_TRUE(pin >= 1 && pin <= 40) << pin;
      // The check takes in the supply pins but Vpp where the window leaves it out.
      EXPECT_TRUE((r.contactMask >> (r.vccPin - 1)) & 1);
      EXPECT_TRUE((r.contactMask >> (r.gndPin - 1)) & 1);
      bool imageKnown = false;
      for (const auto& img : sim::IcspPackageImages()) imageKnown |= std::string(img.image) == r.image;
      for (const auto& img : sim::ParallelPicImages()) imageKnown |= std::string(img.image) == r.image;
      EXPECT_TRUE(imageKnown) << r.image;
      if (const auto s = testsupport::GpasmPartSummary(t.gpasm[i - 1])) EXPECT_EQ(s->programWords, r.words());
    }
  }
  // The list-driven packages: pins inside the socket, the mask on the chip's supply pins.
  for (auto packages : {pic::P16f50x1Packages(), pic::P16f5xPackages()}) {
    for (const pic::BaselinePackage& p : packages) {
      SCOPED_TRACE(p.code);
      if (p.noContact) {
        EXPECT_EQ(p.contactMask, 0u);
        continue;
      }
      EXPECT_TRUE((p.contactMask >> (p.vccPin - 1)) & 1);
      EXPECT_TRUE((p.contactMask >> (p.gndPin - 1)) & 1);
    }
  }
  for (const auto& [gpasm, words] : std::vector<std::pair<const char*, int>>{{"16f54", 512}, {"16f57", 2048}, {"16f505", 1024}})
    if (const auto s = testsupport::GpasmPartSummary(gpasm)) EXPECT_EQ(s->programWords, words) << gpasm;
}

// Every box combination and oscillator item against the part's header.
TEST(BaselineRows, ConfigurationWordsMatchGputils) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Box {
    const char* ticked;
    const char* unticked;
  };
  struct Layout {
    BaselineLayout layout;
    const char* part;
    std::vector<const char*> oscillators;
    std::vector<Box> boxes;
    uint16_t stored = 0x0FFF;  // the bits the part keeps
  };
  const std::vector<Layout> layouts = {
      {BaselineLayout::C508, "12c508a", {"_LP_OSC", "_XT_OSC", "_IntRC_OSC", "_ExtRC_OSC"},
       {{"_CP_ON", "_CP_OFF"}, {"_WDT_ON", "_WDT_OFF"}, {"_MCLRE_ON", "_MCLRE_OFF"}}},
      {BaselineLayout::F508, "12f510", {"_LP_OSC", "_XT_OSC", "_IntRC_OSC", "_ExtRC_OSC"},
       {{"_CP_ON", "_CP_OFF"}, {"_WDT_ON", "_WDT_OFF"}, {"_MCLRE_ON", "_MCLRE_OFF"}, {"_IOSCFS_ON", "_IOSCFS_OFF"}}},
      {BaselineLayout::F5x, "16f57", {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"},
       {{"_CP_ON", "_CP_OFF"}, {"_WDT_ON", "_WDT_OFF"}}},
      // The parallel windows clear bits 3-11 for protection; the part keeps bits 0-3.
      {BaselineLayout::C54, "16c54", {"_LP_OSC", "_XT_OSC", "_HS_OSC", "_RC_OSC"},
       {{"_CP_ON", "_CP_OFF"}, {"_WDT_ON", "_WDT_OFF"}}, 0x000F},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.part);
    const auto sym = testsupport::GpasmHeaderSymbols(l.part);
    for (int osc = 0; osc < 4; ++osc) {
      for (int64_t boxes = 0; boxes < (int64_t(1) << l.boxes.size()); ++boxes) {
        uint32_t expected = sym.at(l.oscillators[size_t(osc)]);
        for (size_t b = 0; b < l.boxes.size(); ++b)
          expected &= sym.at((boxes >> b) & 1 ? l.boxes[b].ticked : l.boxes[b].unticked);
        const uint16_t word = pic::ComposeBaselineConfig(l.layout, boxes, osc);
        ASSERT_EQ(word & l.stored, expected & l.stored) << "boxes " << boxes << " oscillator " << osc;
        int64_t back = 0;
        int backOsc = -1;
        pic::DecomposeBaselineConfig(l.layout, word, back, backOsc);
        ASSERT_EQ(back, boxes);
        ASSERT_EQ(backOsc, osc);
      }
    }
  }
  // PIC16C505: a ticked box programs its bits to 0; FOSC2:0 in boxes 1-3,
  // the seventh box the code protection of bits 6-11 with the fifth's bit 4.
  const auto sym = testsupport::GpasmHeaderSymbols("16c505");
  const char* osc[8] = {"_LP_OSC", "_XT_OSC", "_HS_OSC", nullptr, "_IntRC_OSC_RB4EN", "_IntRC_OSC_CLKOUTEN",
                        "_ExtRC_OSC_RB4EN", "_ExtRC_OSC_CLKOUTEN"};
  for (int64_t boxes = 0; boxes < 128; ++boxes) {
    const int fosc = int(~boxes & 7);
    if (!osc[fosc]) continue;
    const bool cp = (boxes & 0x10) && (boxes & 0x40);
    if (bool(boxes & 0x10) != bool(boxes & 0x40)) continue;  // half protected: no equate
    const uint32_t expected = sym.at(osc[fosc]) & sym.at(boxes & 8 ? "_WDT_OFF" : "_WDT_ON") &
                              sym.at(cp ? "_CP_ON" : "_CP_OFF") & sym.at(boxes & 0x20 ? "_MCLRE_OFF" : "_MCLRE_ON");
    ASSERT_EQ(pic::ComposeBaselineConfig(BaselineLayout::C505, boxes, 0) & 0x0FFF, expected) << boxes;
  }
}

// ---- End to end --------------------------------------------------------------------------

const char* kList =
    "# baseline PIC test list\n"
    "MPU MICROCHIP PIC16C54,P16C54 1\n"
    "MPU MICROCHIP PIC16C57,P16C57 2\n"
    "MPU MICROCHIP PIC12C508A,P12C508 1\n"
    "MPU MICROCHIP PIC12C509A,P12C508 2\n"
    "MPU MICROCHIP PIC16C505,P16C505 1\n"
    "MPU MICROCHIP PIC12F509,P12F508 2\n"
    "MPU MICROCHIP PIC16F505,PIC16F5XX 3 fla=1024 cfg=0 pkg=14\n"
    "MPU MICROCHIP PIC12F509 8PIN,PIC16F5XX 2 fla=1024 cfg=0 pkg=8\n"
    "MPU MICROCHIP PIC16F505 NO PKG,PIC16F5XX 3 fla=1024 cfg=0\n"
    "MPU MICROCHIP PIC16F57,PIC16F5X 2 fla=2048 pkg=29\n"
    "MPU MICROCHIP PIC16F57 WITH ID,PIC16F5X 2#05,00 fla=2048 pkg=29\n"
    "MPU MICROCHIP PIC16F54,PIC16F5X 1 fla=512 pkg=18\n";

class Baseline : public testsupport::WindowBench {
 public:
  Baseline()
      : WindowBench(kList, {"pic16dip08", "pic16dip14", "pic16dip18", "pic16dip29", "pic16c54dip18", "pic16c57dip28"}) {}

  void SetUp() override {
    WindowBench::SetUp();
    p().setStrict(true);
    p().clearViolations();
    MainForm->FileName = dir.path() + "/prog.hex";
  }
  void TearDown() override {
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();
    DeleteWindows();
    WindowBench::TearDown();
  }
  static void DeleteWindows() {
    delete P16c54x;
    delete P16c57x;
    delete P12c508x;
    delete P16c505x;
    delete P12f508x;
    delete P16f50x1;
    delete P16f5x;
  }

  sim::BaselinePic* Seat(const char* part, std::set<int> bent = {}) {
    seated = sim::ChipCatalog::seat(p(), part, {.bent = std::move(bent)});
    EXPECT_TRUE(seated) << part;
    chip = seated.as<sim::BaselinePic>();
    return chip;
  }
  TBaselineWindow* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    if (model.rfind("PIC12C", 0) == 0) return P12c508x;
    if (model.rfind("PIC16C505", 0) == 0) return P16c505x;
    if (model.rfind("PIC16C54", 0) == 0) return P16c54x;
    if (model.rfind("PIC16C57", 0) == 0) return P16c57x;
    if (model.find("8PIN") != std::string::npos) return P16f50x1;
    if (model.rfind("PIC12F", 0) == 0) return P12f508x;
    if (model.rfind("PIC16F505", 0) == 0) return P16f50x1;
    return P16f5x;
  }
  bool LoadHex(const char* gpasmPart, const std::string& source) {
    auto hex = testsupport::GpasmAssemble(dir.path(), gpasmPart, source);
    if (!hex) return false;
    MainForm->FileName = *hex;
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
    return true;
  }
  static uint16_t BufferWordAt(int n) { return uint16_t(DataBuffer[2 * n] | (DataBuffer[2 * n + 1] & 0x0F) << 8); }
  int Passes() const {
    const std::string t = MainForm->Edit1->text().toStdString();
    return t.empty() ? 0 : std::stoi(t);
  }
  bool SuppliesOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }

  using WindowBench::dialogs;
  using WindowBench::dir;
  using WindowBench::p;

  sim::SeatedChip seated;
  sim::BaselinePic* chip = nullptr;
};

// Code at 0, the IDs 1234h, the configuration word, and a last program
// word (where the calibration-word parts keep theirs).
std::string Source(const char* gpasm, int words, const char* config) {
  char last[16];
  std::snprintf(last, sizeof last, "0x%x", words - 2);
  return std::string("        include p") + gpasm + ".inc\n        __config " + config +
         "\n        __idlocs 0x1234\n"
         "        org 0\n"
         "        movlw 0x55\n"
         "        movwf 0x10\n"
         "        goto 0\n"
         "        org " + last +
         "\n        retlw 0xA5\n"
         "        movlw 0x3C\n";
}

struct AutoCase {
  const char* model;
  const char* part;
  const char* gpasm;
  const char* config;    // the equates the boxes are set for
  uint16_t configWord;   // the word the chip keeps then
  std::function<void(TBaselineWindow*)> boxes;
  bool preProgrammed;    // flash: a used chip, erased by the Auto chain
};

TEST_F(Baseline, AutoProgramsCodeIdsAndConfigurationAndReadGivesThemBack) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  const auto c508 = [](TBaselineWindow* w) {  // protected, watchdog off, MCLR on, IntRC
    w->CheckBox1->setChecked(true);
    w->CheckBox2->setChecked(false);
    w->CheckBox3->setChecked(true);
    w->RadioGroup1->SetItemIndex(2);
  };
  const auto c54 = [](TBaselineWindow* w) {  // not protected, watchdog on, XT
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(true);
    w->RadioGroup1->SetItemIndex(1);
  };
  const std::vector<AutoCase> cases = {
      {"PIC16C54", "PIC16C54", "16c54", "_CP_OFF & _WDT_ON & _XT_OSC", 0x000D, c54, false},
      {"PIC16C57", "PIC16C57", "16c57", "_CP_OFF & _WDT_ON & _XT_OSC", 0x000D, c54, false},
      {"PIC12C508A", "PIC12C508A", "12c508a", "_CP_ON & _WDT_OFF & _MCLRE_ON & _IntRC_OSC", 0x0012, c508, false},
      {"PIC12C509A", "PIC12C509A", "12c509a", "_CP_ON & _WDT_OFF & _MCLRE_ON & _IntRC_OSC", 0x0012, c508, false},
      {"PIC16C505", "PIC16C505", "16c505", "_WDT_OFF & _IntRC_OSC_RB4EN", 0x0FF4,
       [](TBaselineWindow* w) {
         w->CheckBox1->setChecked(true);   // FOSC0 0
         w->CheckBox2->setChecked(true);   // FOSC1 0
         w->CheckBox4->setChecked(true);   // WDT 0
       },
       false},
      {"PIC12F509", "PIC12F509", "12f509", "_CP_ON & _WDT_OFF & _MCLRE_ON & _IntRC_OSC", 0x0012, c508, true},
      {"PIC16F505", "PIC16F505", "16f505", "_WDT_OFF", 0x0037,
       [](TBaselineWindow* w) { w->Find<QCheckBox>("CheckBox4")->setChecked(true); }, true},
      {"PIC16F57", "PIC16F57", "16f57", "_CP_OFF & _WDT_ON & _HS_OSC", 0x000E,
       [](TBaselineWindow* w) {
         w->CheckBox1->setChecked(false);
         w->CheckBox2->setChecked(true);
         w->RadioGroup1->SetItemIndex(2);
       },
       true},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    const int words = chip->part().words;
    const bool calibration = chip->part().calibration;
    const uint16_t factory = calibration ? chip->calibrationWord() : 0;
    if (c.preProgrammed) {
      for (int n = 0; n < words; ++n) chip->setProgramWord(n, uint16_t(n * 5));
      if (calibration) chip->setProgramWord(words - 1, factory);
      chip->setConfigWord(0);
      // The PIC16F5x erase clears the IDs too (the others' erase leaves them).
      if (!calibration)
        for (int k = 0; k < 4; ++k) chip->setIdWord(k, 0x0005);
    }
    TBaselineWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    // The hex window covers the program image (a HEX save takes it all in).
    EXPECT_EQ(FileWin->EndAddress, 2 * words - 1);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.gpasm, words, c.config)));
    c.boxes(w);
    if (w->Edit1) w->Edit1->setText("1234");
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    const int user = calibration ? words - 1 : words;
    for (int n = 0; n < user; ++n) ASSERT_EQ(chip->programWord(n), BufferWordAt(n)) << "word " << n;
    EXPECT_EQ(chip->programWord(words - 2), 0x0A5 | 0x800) << "retlw 0xA5";
    if (calibration) {
      // The buffer's last word (movlw 0x3C) is not the chip's: the factory word stays.
      EXPECT_EQ(BufferWordAt(words - 1), 0x0C3C);
      EXPECT_EQ(chip->calibrationWord(), factory);
    }
    EXPECT_EQ(chip->configWord() & 0x0FFF, (c.configWord | (0x0FFF & ~chip->configImplemented())) & 0x0FFF);
    if (c.part != std::string("PIC16F57")) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k) & 0x0F, (0x1234 >> (12 - 4 * k)) & 0x0F) << k;
    } else {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k), 0x0FFF) << "the second bulk erase clears the IDs";
      EXPECT_EQ(chip->idErases(), 1);
    }
    // Read gives the program back, the upper nibbles cleared; a protected
    // chip's code is refused and the buffer keeps what it had.
    buffer::FillBuffer(0, 0x1000, 0xFF);
    w->ReadToFileClick();
    if (std::string(c.config).find("_CP_ON") != std::string::npos) {
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_TRUE(SuppliesOff());
      for (int a = 0; a < 2 * words; ++a) ASSERT_EQ(DataBuffer[a], 0xFF) << "buffer byte " << a;
    } else {
      EXPECT_EQ(ErrorFlag, 0);
      for (int n = 0; n < words; ++n) ASSERT_EQ(BufferWordAt(n), chip->programWord(n)) << "read word " << n;
      EXPECT_EQ(DataBuffer[2 * words - 1] & 0xF0, 0);
    }
    if (c.part != std::string("PIC16F57") && c.part != std::string("PIC16F505")) {
      w->RdConfigClick();
      EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
    }
    DeleteWindows();
  }
}

// gpasm's configuration word (0FFFh, byte 1FFEh) and IDs (after the last
// program word) go into the window's boxes and ID field at the load, with
// the status line saying so (kept over 读写); Auto, the controls untouched,
// leaves the file's word and IDs in the chip. The PIC16F5x window, which
// writes no IDs, names them.
TEST_F(Baseline, TheFilesConfigurationAndIdsAreProgrammed) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Case {
    const char* model;
    const char* gpasm;
    const char* config;
    bool ids;  // the window writes the IDs
  };
  for (const Case& c : {Case{"PIC16C54", "16c54", "_CP_OFF & _WDT_OFF & _HS_OSC", true},
                        Case{"PIC12C508A", "12c508a", "_CP_OFF & _WDT_ON & _MCLRE_OFF & _XT_OSC", true},
                        Case{"PIC16C505", "16c505", "_WDT_OFF & _MCLRE_OFF & _XT_OSC", true},
                        Case{"PIC12F509", "12f509", "_CP_OFF & _WDT_OFF & _MCLRE_ON & _ExtRC_OSC", true},
                        Case{"PIC16F505", "16f505", "_WDT_OFF & _MCLRE_OFF & _HS_OSC", true},
                        Case{"PIC16F57", "16f57", "_CP_OFF & _WDT_OFF & _XT_OSC", false}}) {
    SCOPED_TRACE(c.model);
    Seat(c.model);
    const int words = chip->part().words;
    TBaselineWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.gpasm, words, c.config)));
    const uint16_t fileWord = uint16_t(DataBuffer[0x1FFE] | DataBuffer[0x1FFF] << 8);
    const std::string note = w->StatusText();
    char taken[64];
    std::snprintf(taken, sizeof taken, "配置字(0FFFh)=%04x已装入配置位", fileWord);
    EXPECT_NE(note.find(taken), std::string::npos) << note;
    std::snprintf(taken, sizeof taken, "ID(%03Xh-%03Xh)=1234已装入ID", words, words + 3);
    EXPECT_EQ(note.find(taken) != std::string::npos, c.ids) << note;
    EXPECT_EQ(note.find("不写入器件") != std::string::npos, !c.ids) << note;
    w->SetupDevice();  // 读写
    EXPECT_EQ(w->StatusText(), note);
    const int before = Passes();
    w->Button1Click();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), before + 1);
    const uint16_t stored = chip->configImplemented();
    EXPECT_EQ(chip->configWord() & stored & 0x0FFF, fileWord & stored & 0x0FFF) << "the chip's word is the file's";
    if (c.ids)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k) & 0x0F, (0x1234 >> (12 - 4 * k)) & 0x0F) << k;
    DeleteWindows();
  }
}

// The flash erase keeps the calibration word: every word but the last reads
// FFFh after it, the last one what it held.
TEST_F(Baseline, FlashEraseKeepsTheCalibrationWord) {
  for (const char* model : {"PIC12F509", "PIC16F505"}) {
    SCOPED_TRACE(model);
    Seat(model);
    const uint16_t factory = chip->calibrationWord();
    for (int n = 0; n < 1023; ++n) chip->setProgramWord(n, 0x0123);
    TBaselineWindow* w = Choose(model);
    w->EraseClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->bulkErases(), 1);
    for (int n = 0; n < 1023; ++n) ASSERT_EQ(chip->programWord(n), 0x0FFF) << n;
    EXPECT_EQ(chip->calibrationWord(), factory);
    DeleteWindows();
  }
}

// The flash erase keeps only a calibration instruction (MOVLW k): a last
// word that is none (one a failed erase left blank) refuses the erase with
// the value read; an over-current between the erase and the write-back
// names the word in the status, the window keeps it, and the next erase
// writes it back.
TEST_F(Baseline, TheCalibrationWordIsKeptUntilWrittenBack) {
  struct OverCurrentAfterErase : sim::SocketDevice {
    explicit OverCurrentAfterErase(sim::BaselinePic* c) : chip(c) {}
    void suppliesChanged(sim::Programmer& p) override {
      if (armed && chip->bulkErases() > 0) {
        armed = false;
        p.setOverCurrent(true);
      }
    }
    sim::BaselinePic* chip;
    bool armed = true;
  };
  for (const char* model : {"PIC12F509", "PIC16F505"}) {
    SCOPED_TRACE(model);
    Seat(model);
    const uint16_t factory = chip->calibrationWord();
    chip->setProgramWord(0, 0x0123);
    auto watch = std::make_shared<OverCurrentAfterErase>(chip);
    p().addDevice(watch);
    TBaselineWindow* w = Choose(model);
    ErrorFlag = 0;
    w->EraseClick();
    p().setOverCurrent(false);
    EXPECT_EQ(ErrorFlag, 1);
    char status[64];
    std::snprintf(status, sizeof status, "校准字%03x未写回! 请重新擦除", unsigned(factory));
    EXPECT_EQ(w->StatusText(), status);
    EXPECT_EQ(chip->calibrationWord(), 0x0FFF) << "the erase took it";
    EXPECT_TRUE(SuppliesOff());
    w->EraseClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(chip->calibrationWord(), factory);
    EXPECT_EQ(chip->programWord(0), 0x0FFF);
    // Written back and let go: a chip without its word is refused.
    chip->setProgramWord(chip->part().words - 1, 0x0FFF);
    const int erases = chip->bulkErases();
    w->EraseClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "校准字fff不是MOVLW(Cxxh), 未擦除!");
    EXPECT_EQ(chip->bulkErases(), erases);
    p().removeDevice(watch.get());
    DeleteWindows();
  }
}

// What a failed erase held belongs to the chip it came from: another
// PIC12F509 whose last word reads blank and whose configuration word is not
// erased is refused untouched; a new set-up drops the word.
TEST_F(Baseline, AHeldWordGoesOnlyToTheChipItCameFrom) {
  struct OverCurrentAfterErase : sim::SocketDevice {
    explicit OverCurrentAfterErase(sim::BaselinePic* c) : chip(c) {}
    void suppliesChanged(sim::Programmer& p) override {
      if (armed && chip->bulkErases() > 0) {
        armed = false;
        p.setOverCurrent(true);
      }
    }
    sim::BaselinePic* chip;
    bool armed = true;
  };
  Seat("PIC12F509");
  chip->setProgramWord(chip->part().words - 1, 0x0C55);
  chip->setConfigWord(0x0FEA);
  auto watch = std::make_shared<OverCurrentAfterErase>(chip);
  p().addDevice(watch);
  TBaselineWindow* w = Choose("PIC12F509");
  ErrorFlag = 0;
  w->EraseClick();
  p().setOverCurrent(false);
  p().removeDevice(watch.get());
  ASSERT_EQ(w->StatusText(), "校准字c55未写回! 请重新擦除");

  Seat("PIC12F509");  // another chip, its word lost, its configuration its own
  chip->setProgramWord(chip->part().words - 1, 0x0FFF);
  chip->setProgramWord(0, 0x0123);
  chip->setConfigWord(0x0FEE);  // not erased, not protected
  ErrorFlag = 0;
  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "校准字fff不是MOVLW(Cxxh), 未擦除!");
  EXPECT_EQ(chip->bulkErases(), 0);
  EXPECT_EQ(chip->calibrationWord(), 0x0FFF);
  EXPECT_EQ(chip->programWord(0), 0x0123);
  EXPECT_TRUE(SuppliesOff());

  // The first chip as the failed erase left it (all erased), under a new set-up.
  Seat("PIC12F509");
  chip->setProgramWord(chip->part().words - 1, 0x0FFF);
  w = Choose("PIC12F509");
  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(chip->bulkErases(), 0);
  DeleteWindows();
}

// What the flash windows show at set-up and after a configuration read:
// the 14- and 20-pin seats drawn, "Bad Package! " for a line without
// "pkg=", the 8M/4M box the PIC12F510's alone, and the calibration word
// beside the configuration word.
TEST_F(Baseline, SetupAndConfigurationReadShowWhatTheWindowsShow) {
  std::vector<std::vector<int>> drawings;
  const family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showSocket = [&](int row, int pins, int ignored, int end) { drawings.push_back({row, pins, ignored, end}); };
  family::SetHost(spy);
  Choose("PIC16F505");
  Choose("PIC16C505");
  EXPECT_EQ(drawings, (std::vector<std::vector<int>>{{8, 14, 0, 1}, {8, 14, 0, 1}}));
  dialogs.clear();
  Choose("PIC16F505 NO PKG");
  EXPECT_TRUE(dialogs.saw("Bad Package! "));
  family::SetHost(host);

  // The one-time-programmable parts' words take the document's pulses: the
  // speed radio does nothing and stays disabled.
  EXPECT_FALSE(Choose("PIC12C508A")->RadioGroup2->isEnabled());
  EXPECT_FALSE(Choose("PIC16C57")->RadioGroup2->isEnabled());
  TBaselineWindow* w = Choose("PIC12F509");
  EXPECT_FALSE(w->CheckBox4->isEnabled());
  EXPECT_TRUE(w->RadioGroup2->isEnabled());
  Seat("PIC12F509");
  for (int k = 0; k < 4; ++k) chip->setIdWord(k, uint16_t(k + 1));
  const uint16_t factory = chip->calibrationWord();
  w->RdConfigClick();
  char status[64];
  std::snprintf(status, sizeof status, "Config=%04x,Osccal=%04x", chip->configWord() & 0xFF, unsigned(factory));
  EXPECT_EQ(w->StatusText(), status);
  EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
}

TEST_F(Baseline, SideFilesRoundTrip) {
  Seat("PIC12C508A");
  TBaselineWindow* w = Choose("PIC12C508A");
  w->CheckBox1->setChecked(true);
  w->CheckBox2->setChecked(false);
  w->CheckBox3->setChecked(true);
  w->RadioGroup1->SetItemIndex(3);
  w->Edit1->setText("beef");
  EXPECT_EQ(w->SideFileBytes(), std::string("1013beef", 8));
  w->close();
  DeleteWindows();
  P12c508x = new TP12c508x(nullptr);
  EXPECT_TRUE(P12c508x->CheckBox1->isChecked());
  EXPECT_FALSE(P12c508x->CheckBox2->isChecked());
  EXPECT_TRUE(P12c508x->CheckBox3->isChecked());
  EXPECT_EQ(P12c508x->RadioGroup1->ItemIndex(), 3);

  DeleteWindows();
  P16c505x = new TP16c505x(nullptr);
  P16c505x->ApplySideFile("1010011ab");
  EXPECT_EQ(P16c505x->SideFileBytes(), "1010011ffff") << "the ID is not read back";
}

// Failures: ErrorFlag 1, no pass, the supplies off.
TEST_F(Baseline, EveryFailureStopsAutoWithoutAPass) {
  struct FailureCase {
    const char* name;
    const char* model;
    const char* part;
    std::function<void(Baseline&)> fault;
    const char* status;
    const char* message = "";
  };
  // Every bit programmed but CP (bit 3; bit 4 on the 14-pin parts): a
  // protected chip is refused before its blank check.
  const auto configProgrammed = [](Baseline& t) { t.chip->setConfigWord(0x0018); };
  // The PIC16C505 keeps copies of CP in bits 11-6 (its header's _CP_ON).
  const auto configProgrammed505 = [](Baseline& t) { t.chip->setConfigWord(0x0FD0); };
  // The last word a window programs (the one before the calibration word).
  const auto lastProgrammed = [](Baseline& t) {
    const int user = int(t.chip->memories()[0].cells);
    t.chip->setProgramWord(user - 1, 0x0FFE);
  };
  // Bit 11 of the last programmed word never goes to 0.
  const auto stuckHigh = [](Baseline& t) {
    const int user = int(t.chip->memories()[0].cells);
    t.chip->stickBits(0, uint32_t(user - 1), 0x800, 1);
  };
  const std::vector<FailureCase> cases = {
      {"config not blank", "PIC16C54", "PIC16C54", configProgrammed, "配置字不空!"},
      {"program not blank", "PIC16C57", "PIC16C57", lastProgrammed, "程序区不空!"},
      {"word never programs", "PIC16C54", "PIC16C54", stuckHigh, "01ff:编程失败!"},
      {"config not blank", "PIC12C508A", "PIC12C508A", configProgrammed, "CONFIG 不空!"},
      {"program not blank", "PIC12C508A", "PIC12C508A", lastProgrammed, "器件不空!"},
      {"word never programs", "PIC12C508A", "PIC12C508A", stuckHigh, "01fe:编程失败!"},
      {"config not blank", "PIC16C505", "PIC16C505", configProgrammed505, "CONFIG 不空!"},
      {"word never programs", "PIC16C505", "PIC16C505", stuckHigh, "03fe:编程失败!"},
      {"verify mismatch", "PIC12F509", "PIC12F509", stuckHigh, "校对出错!"},
      {"verify mismatch", "PIC16F505", "PIC16F505", stuckHigh, "校对出错!"},
      {"verify mismatch", "PIC16F57", "PIC16F57", stuckHigh, "校对出错!"},
      {"wrong ID answered No", "PIC16F57 WITH ID", "PIC16F57",
       [](Baseline& t) { t.dialogs.answers.push_back(platform::Answer::No); }, "", "型号不对，继续吗?"},
      {"no package", "PIC16F505 NO PKG", "PIC16F505", nullptr, ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.model);
    Seat(c.part);
    TBaselineWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, 0x1000, 0x00);  // every bit programmed
    dialogs.clear();
    if (c.fault) c.fault(*this);
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    if (*c.status) {
      EXPECT_EQ(w->StatusText(), c.status);
    }
    if (*c.message) {
      EXPECT_TRUE(dialogs.saw(c.message));
    }
    EXPECT_TRUE(SuppliesOff());
    p().clearViolations();
    DeleteWindows();
  }
}

// A write without an open hex window is refused (TP16f5x too), the chip untouched.
TEST_F(Baseline, WriteWithoutAHexWindowIsRefused) {
  Seat("PIC16F54");
  TBaselineWindow* w = Choose("PIC16F54");
  delete FileWin;
  FileWin = nullptr;
  dialogs.clear();
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(chip->programWord(0), 0x0FFF);
  EXPECT_TRUE(SuppliesOff());
}

}  // namespace

