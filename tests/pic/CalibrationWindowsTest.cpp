// The calibration-keeping windows (TP12fxxx, TP16f630x) and the
// list-driven OTP window (TP16cxxx1) end to end on simulated chips,
// strict: Auto keeps the oscillator calibration word and the band-gap
// bits whatever the buffer holds, on the chip-erase path too; the OTP
// window's grid goes into the configuration word and through its ".c48"
// file; every failure stops without a pass and with the supplies off.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "FixedBench.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/SideFile.h"
#include "families/pic/ListProfiles.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/ui/ListWindows.h"
#include "link/ErrorFlag.h"

namespace {
namespace calibration_windows {

const char* kList =
    "# calibration-keeping and OTP PIC test list\n"
    "MPU MICROCHIP PIC12F675,PIC12F 2#0f,c0 fla=1024 ee=128 dly=3 pkg=8\n"
    "MPU MICROCHIP PIC12F675 OTHER ID,PIC12F 2#0f,80 fla=1024 ee=128 dly=3 pkg=8\n"
    "MPU MICROCHIP PIC12F629,PIC12F 1#0f,80 fla=1024 dly=3 pkg=8\n"
    "MPU MICROCHIP PIC16F630,PIC16F630 1#10,c0 fla=1024 ee=128 dly=3 pkg=14\n"
    "MPU MICROCHIP PIC16F630 OTHER ID,PIC16F630 1#10,e0 fla=1024 ee=128 dly=3 pkg=14\n"
    "MPU MICROCHIP PIC16F886,PIC16F882 4#20,60 fla=8192 ee=256 dly=3 pkg=28\n"
    "MPU MICROCHIP PIC16F886 OTHER ID,PIC16F882 4#20,40 fla=8192 ee=256 dly=3 pkg=28\n"
    "MPU MICROCHIP PIC16C622,P16CXXX 11 fla=2048 cfg=1 pkg=18\n"
    "MPU MICROCHIP PIC16C74A *P44,P16CXXX 6 fla=4096 cfg=3 pkg=44\n";

constexpr uint16_t kOscCal = 0x3480;  // the models' factory RETLW 80h

class CalibrationWindows : public pictest::Bench {
 public:
  CalibrationWindows() : Bench(kList) {}

  TFixedPicWindow* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    if (model.rfind("PIC12F", 0) == 0) return P12fxxx;
    if (model.rfind("PIC16F630", 0) == 0) return P16f630x;
    if (model.rfind("PIC16F88", 0) == 0) return P16f882n;
    return P16cxxx1;
  }
  static void TickForWord(TListPicWindow* w, uint16_t word) {
    for (int n = 1; n <= 12; ++n) w->ConfigBox(n)->setChecked((word >> (n - 1) & 1) == 0);
  }
  // The last word the user programs (the calibration word follows it).
  static void LastUserWordProgrammed(Bench& t) {
    t.chip->setProgramWord(t.chip->part().programWords - 2, 0x1FFF);
  }
  static void LastUserWordStuck(Bench& t) {
    t.chip->stickBits(0, uint32_t(t.chip->part().programWords - 2), 0x2000, 1);
  }
  static void OtpLastWordProgrammed(Bench& t) { t.chip->setProgramWord(t.chip->part().programWords - 1, 0x1FFF); }
  static void OtpLastWordStuck(Bench& t) {
    t.chip->stickBits(0, uint32_t(t.chip->part().programWords - 1), 0x2000, 1);
  }
};

using pictest::GputilsWord;
using pictest::Source;

struct CalibrationCase {
  const char* model;
  const char* part;
  const char* gpasm;
  int dataBytes;      // what the line gives ("ee=")
  uint16_t bandGap;   // the chip's bits 12-13 before Auto
};

// Auto over a used chip, the buffer's last word other than the chip's:
// the calibration word and the band-gap bits come back as the chip had
// them, everything else equals the buffer; the PIC12F629 line without
// "ee=" takes the chip-erase path.
TEST_F(CalibrationWindows, AutoKeepsTheCalibrationWordAndBandGapBits) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  const CalibrationCase cases[] = {
      {"PIC12F675", "PIC12F675", "12f675", 128, 0x2000},
      {"PIC12F629", "PIC12F629", "12f629", 0, 0x3000},
      {"PIC16F630", "PIC16F630", "16f630", 128, 0x1000},
  };
  for (const CalibrationCase& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    chip->setConfigWord(uint16_t(0x01F7 | c.bandGap));  // WDT off, BG as the factory left it
    chip->setProgramWord(100, 0x0000);
    chip->setProgramWord(1022, 0x0123);
    chip->setIdWord(0, 0x0000);
    auto* w = static_cast<TListPicWindow*>(Choose(c.model));
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, 0xFFFF, 0xFF);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.dataBytes)));
    DataBuffer[2 * 1022] = 0x34;
    DataBuffer[2 * 1022 + 1] = 0x12;  // the last word the user programs
    DataBuffer[2 * 1023] = 0xBC;
    DataBuffer[2 * 1023 + 1] = 0x2A;  // the calibration word: the chip keeps its own
    const uint16_t config = GputilsWord(c.gpasm, {"_INTRC_OSC_NOCLKOUT", "_WDT_OFF", "_PWRTE_ON", "_MCLRE_OFF",
                                                  "_BOREN_ON", "_CP_OFF", "_CPD_OFF"});
    TickForWord(w, config);
    w->Edit1->setText("1234");
    ExpectAutoPasses(w);
    for (int n = 0; n < 1023; ++n) ASSERT_EQ(chip->programWord(n), BufferWordAt(n)) << "word " << n;
    EXPECT_EQ(chip->programWord(1022), 0x1234);
    EXPECT_EQ(chip->oscCalWord(), kOscCal);
    EXPECT_EQ(chip->configWord() & 0x3000, c.bandGap);
    EXPECT_EQ(chip->configWord() & 0x01FF, config & 0x01FF);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k), pic::IdLocations(0x1234)[size_t(k)]);
    for (int i = 0; i < c.dataBytes; ++i) ASSERT_EQ(chip->dataByte(i), DataBuffer[0x4200 + i]) << "data " << i;
    EXPECT_EQ(chip->cyclesAborted(), 0);
    // Read gives the program back, the calibration word as the chip has it.
    buffer::FillBuffer(0, 0x4400, 0x00);
    w->ReadToFileClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(BufferWordAt(1022), 0x1234);
    EXPECT_EQ(BufferWordAt(1023), kOscCal);
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    DeleteWindows();
  }
}

// The configuration write keeps the chip's band-gap bits whatever the
// boxes say, and the window keeps the merged word.
TEST_F(CalibrationWindows, TheConfigurationWriteKeepsTheChipsBandGapBits) {
  Seat("PIC12F675");
  chip->setConfigWord(0x21FF);
  auto* w = static_cast<TListPicWindow*>(Choose("PIC12F675"));
  for (int n = 1; n <= 16; ++n) w->ConfigBox(n)->setChecked(false);
  w->ConfigBox(14)->setChecked(true);  // BG1 ticked: the chip's own stays
  w->ConfigBox(4)->setChecked(true);   // WDTEN
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->configWord() & 0x31FF, 0x21F7);
  EXPECT_FALSE(w->ConfigBox(14)->isChecked());
  EXPECT_FALSE(w->ConfigBox(13)->isEnabled());
  EXPECT_TRUE(SuppliesOff());
}

// Failures: each ends with ErrorFlag 1, counts no pass and leaves the
// supplies off.
TEST_F(CalibrationWindows, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  ExpectEachFailureStopsAuto(
      {
          {"program not blank below the calibration word", "PIC12F675", "PIC12F675", LastUserWordProgrammed,
           "器件不空!", ""},
          {"program not blank below the calibration word", "PIC16F630", "PIC16F630", LastUserWordProgrammed,
           "器件不空!", ""},
          {"configuration not blank", "PIC12F629", "PIC12F629", ConfigProgrammed, "CONFIG 不空!", ""},
          {"verify: a stuck high bit below the calibration word", "PIC12F675", "PIC12F675", LastUserWordStuck,
           "校对出错!", "", {}, true},
          {"verify: a stuck high bit below the calibration word", "PIC16F630", "PIC16F630", LastUserWordStuck,
           "校对出错!", "", {}, true},
          {"wrong ID answered No", "PIC12F675 OTHER ID", "PIC12F675", AnswerNo, "", "型号不对，继续吗?"},
          {"wrong ID answered No", "PIC16F630 OTHER ID", "PIC16F630", AnswerNo, "", "型号不对，继续吗?"},
          {"bent pin", "PIC12F675", "PIC12F675", {}, "", "ShowBadPin", {23}},
          {"bent pin: MCLR of the turned 14-pin seat", "PIC16F630", "PIC16F630", {}, "", "ShowBadPin", {30}},
          {"over-current", "PIC12F629", "PIC12F629", OverCurrent, "", "超过了限制的电流"},
          {"over-current", "PIC16F630", "PIC16F630", OverCurrent, "", "超过了限制的电流"},
          {"link failure", "PIC12F675", "PIC12F675", LinkFails, "", "Read USB bad!"},
          {"link failure", "PIC16F630", "PIC16F630", LinkFails, "", "Read USB bad!"},
          {"program not blank", "PIC16F886", "PIC16F886", LastWordProgrammed, "器件不空!", ""},
          {"configuration not blank", "PIC16F886", "PIC16F886", ConfigProgrammed, "CONFIG 不空!", ""},
          {"verify: a stuck bit at the last word", "PIC16F886", "PIC16F886", StuckBit, "校对出错!", "", {}, true},
          {"wrong ID answered No", "PIC16F886 OTHER ID", "PIC16F886", AnswerNo, "", "型号不对，继续吗?"},
          {"bent pin", "PIC16F886", "PIC16F886", {}, "", "ShowBadPin", {34}},
          {"over-current", "PIC16F886", "PIC16F886", OverCurrent, "", "超过了限制的电流"},
          {"link failure", "PIC16F886", "PIC16F886", LinkFails, "", "Read USB bad!"},
          {"program not blank", "PIC16C622", "PIC16C622", OtpLastWordProgrammed, "器件不空!", ""},
          // The word's own read-back finds it before the verify.
          {"a stuck high bit at the last word", "PIC16C622", "PIC16C622", OtpLastWordStuck, "", "", {}, true},
          {"bent pin", "PIC16C622", "PIC16C622", {}, "", "ShowBadPin", {24}},
          {"over-current", "PIC16C622", "PIC16C622", OverCurrent, "", "超过了限制的电流"},
          {"link failure", "PIC16C622", "PIC16C622", LinkFails, "", "Read USB bad!"},
      },
      [this](const std::string& model) { return Choose(model); });
}

// A supply change after the first bulk erase turns the over-current on:
// the failure lands between the erase and the calibration word's write-back.
struct OverCurrentAfterErase : sim::SocketDevice {
  explicit OverCurrentAfterErase(sim::MidrangePic* c) : chip(c) {}
  void suppliesChanged(sim::Programmer& p) override {
    if (armed && chip->bulkErases() > 0) {
      armed = false;
      p.setOverCurrent(true);
    }
  }
  sim::MidrangePic* chip;
  bool armed = true;
};

// Before any erase that keeps the calibration the word and 2007h are read:
// a code-protected chip (its program memory reads 0000h) or a last word that
// is no RETLW is refused with the value read, nothing erased; the chip-erase
// path (no "ee=") and the bulk erases alike.
TEST_F(CalibrationWindows, AnEraseThatCannotKeepTheCalibrationIsRefusedBeforeItStarts) {
  struct Case {
    const char* what;
    const char* model;
    uint16_t config;    // 2007h before (CP bit 7 = 0: protected)
    uint16_t lastWord;  // the calibration word as the chip holds it
    const char* status;
  };
  const Case cases[] = {
      {"protected, chip erase", "PIC12F629", 0x3000 | 0x017F, kOscCal, "器件已加密(CP): 校准字读出为0000, 无法保存, 未擦除!"},
      {"protected, bulk erases", "PIC12F675", 0x2000 | 0x017F, kOscCal,
       "器件已加密(CP): 校准字读出为0000, 无法保存, 未擦除!"},
      {"calibration already lost", "PIC12F675", 0x21FF, 0x3FFF, "校准字3fff不是RETLW(34xxh), 未擦除!"},
      {"no calibration instruction", "PIC16F630", 0x21FF, 0x0000, "校准字0000不是RETLW(34xxh), 未擦除!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seat(c.model);
    chip->setConfigWord(c.config);
    chip->setProgramWord(1023, c.lastWord);
    chip->setProgramWord(5, 0x0000);
    auto* w = static_cast<TListPicWindow*>(Choose(c.model));
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), c.status);
    EXPECT_EQ(chip->bulkErases(), 0);
    EXPECT_EQ(chip->oscCalWord(), c.lastWord);
    EXPECT_EQ(chip->programWord(5), 0x0000);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    DeleteWindows();
  }
}

// A protected data EEPROM (CPD) and program + data chosen: the erase runs
// from the configuration area, the one erase that clears CPD, and the
// calibration word and band-gap bits come back; data alone is refused.
TEST_F(CalibrationWindows, AProtectedDataEepromIsErasedFromTheConfigurationArea) {
  for (int item : {2, 1}) {
    SCOPED_TRACE(item == 2 ? "program + data" : "data alone");
    Seat("PIC12F675");
    chip->setConfigWord(0x20FF);  // CPD (bit 8) programmed, BG 10
    chip->setProgramWord(1022, 0x0000);
    chip->setDataByte(127, 0x00);
    auto* w = static_cast<TListPicWindow*>(Choose("PIC12F675"));
    w->RadioGroup2->SetItemIndex(item);
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    if (item == 2) {
      EXPECT_EQ(ErrorFlag, 0);
      EXPECT_EQ(w->StatusText(), "OK");
      EXPECT_EQ(chip->programWord(1022), 0x3FFF);
      EXPECT_EQ(chip->dataByte(127), 0xFF);
      EXPECT_FALSE(chip->dataProtected());
      EXPECT_EQ(chip->oscCalWord(), kOscCal);
      EXPECT_EQ(chip->configWord() & 0x3000, 0x2000);
    } else {
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), "数据区已加密(CPD): 请选择\"程序+数据\"整片擦除, 未擦除!");
      EXPECT_EQ(chip->bulkErases(), 0);
      EXPECT_EQ(chip->dataByte(127), 0x00);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    DeleteWindows();
  }
}

// An over-current between the erase and the write-back: the status names
// the word not yet written back and the window keeps it; the next erase
// (the chip's last word now blank) writes it back, band-gap bits with it,
// and the window lets it go.
TEST_F(CalibrationWindows, AFailureAfterTheEraseKeepsTheWordAndARetryWritesItBack) {
  for (const char* model : {"PIC12F629", "PIC12F675"}) {
    SCOPED_TRACE(model);
    Seat(model);
    chip->setConfigWord(0x21FF);
    chip->setProgramWord(0, 0x0000);
    auto watch = std::make_shared<OverCurrentAfterErase>(chip);
    p().addDevice(watch);
    auto* w = static_cast<TListPicWindow*>(Choose(model));
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    p().setOverCurrent(false);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "校准字3480(BG=2)未写回! 请重新擦除");
    EXPECT_EQ(chip->oscCalWord(), 0x3FFF) << "the erase took it";
    EXPECT_TRUE(SuppliesOff());
    w->EraseClick();
    Settle();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(chip->oscCalWord(), kOscCal);
    EXPECT_EQ(chip->configWord() & 0x3000, 0x2000);
    EXPECT_EQ(chip->programWord(0), 0x3FFF);
    // Written back: a chip that has lost its word is refused again.
    chip->setProgramWord(1023, 0x3FFF);
    w->EraseClick();
    EXPECT_EQ(ErrorFlag, 1);
    p().removeDevice(watch.get());
    DeleteWindows();
  }
}

// What a failed erase held belongs to the chip it came from (its 2006h and
// 2007h). Another PIC12F629 in the socket, its last word blank and its own
// band-gap bits intact, and a PIC12F675 whose 2007h reads as the first
// chip's, are refused and left as they were (they never get the first
// chip's 3455h and BG = 3); a new set-up drops the word, so the first
// chip's next erase is refused too.
TEST_F(CalibrationWindows, AHeldWordGoesOnlyToTheChipItCameFrom) {
  Seat("PIC12F629");
  chip->setConfigWord(0x31FF);
  chip->setProgramWord(1023, 0x3455);
  chip->setProgramWord(0, 0x0000);
  auto watch = std::make_shared<OverCurrentAfterErase>(chip);
  p().addDevice(watch);
  auto* w = static_cast<TListPicWindow*>(Choose("PIC12F629"));
  ErrorFlag = 0;
  w->EraseClick();
  Settle();
  p().setOverCurrent(false);
  p().removeDevice(watch.get());
  ASSERT_EQ(w->StatusText(), "校准字3455(BG=3)未写回! 请重新擦除");

  // A chip change, its last word blank.
  struct Other {
    const char* part;
    uint16_t config;
  };
  for (const Other& o : {Other{"PIC12F629", 0x11FF}, Other{"PIC12F675", 0x31FF}}) {
    SCOPED_TRACE(o.part);
    Seat(o.part);
    chip->setConfigWord(o.config);
    chip->setProgramWord(1023, 0x3FFF);
    chip->setProgramWord(0, 0x0000);
    ErrorFlag = 0;
    w->EraseClick();  // the PIC12F675's ID question answered yes
    Settle();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "校准字3fff不是RETLW(34xxh), 未擦除!");
    EXPECT_EQ(chip->bulkErases(), 0);
    EXPECT_EQ(chip->oscCalWord(), 0x3FFF);
    EXPECT_EQ(chip->configWord() & 0x3000, o.config & 0x3000) << "its own band-gap bits";
    EXPECT_EQ(chip->programWord(0), 0x0000);
    EXPECT_TRUE(SuppliesOff());
  }
  DeleteWindows();

  // The first chip as the failed erase left it, under a new set-up.
  Seat("PIC12F629");
  chip->setConfigWord(0x31FF);
  chip->setProgramWord(1023, 0x3FFF);
  auto* again = static_cast<TListPicWindow*>(Choose("PIC12F629"));
  again->EraseClick();
  Settle();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(chip->bulkErases(), 0);
  DeleteWindows();
}

// A code-protected chip reads its calibration word as 0000h: the window
// asks (the supplies off) for the word to write back, with an empty field
// (the word an erase read from the chip before it was protected is no word
// for it now); a typed word that is no RETLW is asked for again, and the
// erase then takes the whole chip and writes the given word back with the
// chip's own band-gap bits. Cancel leaves the chip as it was.
TEST_F(CalibrationWindows, AProtectedChipsEraseWritesBackTheWordTheUserGives) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "given");
    Seat("PIC12F675");
    chip->setProgramWord(1023, 0x3455);
    auto* w = static_cast<TListPicWindow*>(Choose("PIC12F675"));
    // An erase of the chip unprotected first: it reads the word 3455h.
    w->EraseClick();
    Settle();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    chip->setProgramWord(5, 0x0000);
    chip->setConfigWord(0x1000 | 0x017F);  // CP (bit 7) programmed, BG 01
    std::vector<std::string> prefilled;
    std::vector<std::string> typed = {"12AB", "3456h"};
    dialogs.onModal = [&](QDialog& d) {
      auto* edit = d.findChild<QLineEdit*>("CalibrationEdit");
      if (!edit) return int(QDialog::Rejected);
      EXPECT_TRUE(SuppliesOff()) << "asked with a supply on";
      prefilled.push_back(edit->text().toStdString());
      if (cancel || typed.empty()) return int(QDialog::Rejected);
      edit->setText(QString::fromStdString(typed.front()));
      typed.erase(typed.begin());
      return int(QDialog::Accepted);
    };
    dialogs.clear();
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    dialogs.onModal = nullptr;
    if (cancel) {
      EXPECT_EQ(prefilled, std::vector<std::string>{""});
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), "器件已加密(CP): 校准字读出为0000, 无法保存, 未擦除!");
      EXPECT_EQ(chip->programWord(5), 0x0000);
      EXPECT_EQ(chip->configWord() & 0x0080, 0) << "still protected";
    } else {
      EXPECT_EQ(prefilled, (std::vector<std::string>{"", "12AB"}));
      EXPECT_TRUE(dialogs.saw("输入的校准字\"12AB\"不是RETLW(34xxh)!"));
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_EQ(w->StatusText(), "OK");
      EXPECT_EQ(chip->oscCalWord(), 0x3456);
      EXPECT_EQ(chip->configWord() & 0x3000, 0x1000) << "the chip's own band-gap bits";
      EXPECT_NE(chip->configWord() & 0x0080, 0) << "no longer protected";
      EXPECT_EQ(chip->programWord(5), 0x3FFF);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    DeleteWindows();
  }
}

// The question offers only the word the user gave for this very chip (the
// same 2006h and 2007h): the user gives 3456h for a protected PIC16F630,
// and the erase stops on an over-current before it touches the chip. The
// same chip is offered the word again; a PIC16F676 with the same 2007h, a
// PIC16F630 with another 2007h, a set-up, or another chip in between gets
// an empty field, and the word is never written into another chip
// unasked.
TEST_F(CalibrationWindows, TheQuestionOffersOnlyTheWordGivenForThisVeryChip) {
  constexpr uint16_t kProtected = 0x2000 | 0x017F;  // CP (bit 7) programmed, BG 10
  struct Case {
    const char* what;
    std::function<void(TListPicWindow*)> between;
    std::string offered;
  };
  const std::vector<Case> cases = {
      {"the same chip", [](TListPicWindow*) {}, "3456"},
      {"a PIC16F676, 2007h the same", [&](TListPicWindow*) {
         Seat("PIC16F676");
         chip->setConfigWord(kProtected);
       }, ""},
      {"the PIC16F630 with another 2007h", [&](TListPicWindow*) {
         chip->setConfigWord(kProtected & ~0x0004);  // FOSC2 as well
       }, ""},
      {"a set-up", [](TListPicWindow* w) { w->SetupDevice(); }, ""},
      {"another chip asked about in between", [&](TListPicWindow* w) {
         const uint16_t config = chip->configWord();
         Seat("PIC16F676");
         chip->setConfigWord(kProtected);
         dialogs.onModal = [](QDialog&) { return int(QDialog::Rejected); };
         w->EraseClick();
         Seat("PIC16F630");
         chip->setConfigWord(config);
       }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seat("PIC16F630");
    chip->setConfigWord(kProtected);
    auto* w = static_cast<TListPicWindow*>(Choose("PIC16F630"));
    ASSERT_NE(w, nullptr);
    std::vector<std::string> prefilled;
    // The word given, then an over-current before the erase reaches the chip.
    dialogs.onModal = [&](QDialog& d) {
      auto* edit = d.findChild<QLineEdit*>("CalibrationEdit");
      if (!edit) return int(QDialog::Rejected);
      prefilled.push_back(edit->text().toStdString());
      edit->setText("3456");
      p().setOverCurrent(true);
      return int(QDialog::Accepted);
    };
    w->EraseClick();
    Settle();
    p().setOverCurrent(false);
    ASSERT_EQ(prefilled, std::vector<std::string>{""});
    ASSERT_EQ(ErrorFlag, 1);
    ASSERT_EQ(chip->configWord() & 0x0080, 0) << "the chip untouched";
    c.between(w);
    prefilled.clear();
    dialogs.onModal = [&](QDialog& d) {
      if (auto* edit = d.findChild<QLineEdit*>("CalibrationEdit")) prefilled.push_back(edit->text().toStdString());
      return int(QDialog::Rejected);
    };
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    dialogs.onModal = nullptr;
    EXPECT_EQ(prefilled, std::vector<std::string>{c.offered}) << "asked once, offered this";
    EXPECT_EQ(chip->configWord() & 0x0080, 0) << "still protected: nothing written unasked";
    EXPECT_TRUE(SuppliesOff());
    DeleteWindows();
  }
}

// A word given for one chip is written back to it and then dropped: the
// next chip of the lot (the same 2006h and 2007h, its program memory
// protected as well) is asked with an empty field, never offered the word
// of the chip before.
TEST_F(CalibrationWindows, AGivenWordWrittenBackServesNoOtherChip) {
  constexpr uint16_t kProtected = 0x2000 | 0x017F;  // CP (bit 7) programmed, BG 10
  for (const char* model : {"PIC16F630", "PIC12F675"}) {
    SCOPED_TRACE(model);
    Seat(model);
    chip->setConfigWord(kProtected);
    auto* w = static_cast<TListPicWindow*>(Choose(model));
    ASSERT_NE(w, nullptr);
    std::vector<std::string> prefilled;
    dialogs.onModal = [&](QDialog& d) {
      auto* edit = d.findChild<QLineEdit*>("CalibrationEdit");
      if (!edit) return int(QDialog::Rejected);
      prefilled.push_back(edit->text().toStdString());
      edit->setText("3456");
      return int(QDialog::Accepted);
    };
    w->EraseClick();
    Settle();
    ASSERT_EQ(prefilled, std::vector<std::string>{""});
    ASSERT_EQ(chip->oscCalWord(), 0x3456) << "chip A has the word given for it";
    ASSERT_NE(chip->configWord() & 0x0080, 0) << "chip A erased";
    // Chip B: the same part, the same 2007h, protected.
    Seat(model);
    chip->setConfigWord(kProtected);
    prefilled.clear();
    dialogs.onModal = [&](QDialog& d) {
      if (auto* edit = d.findChild<QLineEdit*>("CalibrationEdit")) prefilled.push_back(edit->text().toStdString());
      return int(QDialog::Rejected);
    };
    ErrorFlag = 0;
    w->EraseClick();
    Settle();
    dialogs.onModal = nullptr;
    EXPECT_EQ(prefilled, std::vector<std::string>{""}) << "asked once, nothing offered";
    EXPECT_EQ(chip->oscCalWord() & 0x00FF, kOscCal & 0x00FF) << "chip B keeps its own word";
    EXPECT_EQ(chip->configWord() & 0x0080, 0) << "still protected: nothing written unasked";
    EXPECT_TRUE(SuppliesOff());
    DeleteWindows();
  }
}

TEST(CalibrationWord, TheTypedWordMustBeARetlw) {
  EXPECT_EQ(pic::ParseRetlw("3455"), 0x3455);
  EXPECT_EQ(pic::ParseRetlw(" 34ab "), 0x34AB);
  EXPECT_EQ(pic::ParseRetlw("0x34FF"), 0x34FF);
  EXPECT_EQ(pic::ParseRetlw("3400h"), 0x3400);
  for (const char* bad : {"", "3455x", "345", "34555", "1234", "3555", "0x3455h", "zz55", "0000"})
    EXPECT_EQ(pic::ParseRetlw(bad), std::nullopt) << bad;
}

// The PIC16F628A window's ".CON" with its LVP box (bit 7) ticked: bit 7 is
// CP in the PIC12F675 window, which takes no file another window wrote, so
// its box stays as the form has it and its configuration write leaves the
// chip unprotected.
TEST_F(CalibrationWindows, AnotherWindowsConFileNeverProtectsThe12F675) {
  P16f628a1 = new TP16f628a1(nullptr);
  P16f628a1->ConfigBox(8)->setChecked(true);
  P16f628a1->close();
  DeleteWindows();
  Seat("PIC12F675");
  auto* w = static_cast<TListPicWindow*>(Choose("PIC12F675"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->ConfigBox(8)->isChecked()) << "CP ticked from the 16F628A window's file";
  ErrorFlag = 0;
  w->WtConfigClick();
  Settle();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_NE(chip->configWord() & 0x0080, 0) << std::hex << chip->configWord();
  EXPECT_TRUE(SuppliesOff());
  DeleteWindows();
}

// An erase that says "OK" has erased the chip: a program bit that stays
// programmed (the high bit of the last word the user programs) fails it.
TEST_F(CalibrationWindows, AnEraseThatLeavesAProgrammedBitFails) {
  Seat("PIC12F675");
  chip->setProgramWord(1022, 0x1FFF);
  chip->stickBits(0, 1022, 0x2000, 0);
  auto* w = static_cast<TListPicWindow*>(Choose("PIC12F675"));
  w->EraseClick();
  Settle();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "擦除后检查出错: 器件未被擦除!");
  EXPECT_EQ(chip->oscCalWord(), kOscCal);
  EXPECT_TRUE(SuppliesOff());
}

// The PIC16F88x grid: clicks toggle named bits and explain them, an
// unnamed bit blanks and is written as 1; Auto writes 2007h and 2008h as
// the grid asks and leaves 2009h, the factory's calibration, alone; a
// read shows all three words.
TEST_F(CalibrationWindows, TheGridWritesTheAskedWordsAndLeavesTheCalibrationWord) {
  Seat("PIC16F886");
  const uint16_t calibration = 0x2A5C;
  auto* w = static_cast<TP16f882n*>(Choose("PIC16F886"));
  ASSERT_NE(w, nullptr);
  const auto click = [&](int row, int column) {
    w->StringGrid1->setCurrentCell(row, column);
    w->StringGrid1Click();
    return w->ConfigMsg->text().toStdString();
  };
  EXPECT_EQ(w->StringGrid1->item(1, 8)->text().toStdString(), "1") << "named bits marked at set-up";
  EXPECT_EQ(click(1, 8), pic::text::kCpOn);
  EXPECT_EQ(click(1, 8), pic::text::kCpOff);
  EXPECT_EQ(click(1, 8), pic::text::kCpOn);   // CP (bit 6) programmed
  EXPECT_EQ(click(1, 11), "WDTEN = 0");       // bit 3
  EXPECT_EQ(click(2, 6), "BOR4V = 0");        // 2008h bit 8
  EXPECT_EQ(click(2, 14), pic::text::kUnnamedBit);
  EXPECT_EQ(w->StringGrid1->item(2, 14)->text().toStdString(), " ");
  EXPECT_EQ(click(3, 1), "— = 0");            // the em dash names 2009h's bit 13
  EXPECT_EQ(w->StringGrid1->item(3, 9)->text().toStdString(), "1") << "\" POR2\" is a name";
  w->Edit1->setText("1234");
  buffer::FillBuffer(0, 0x4400, 0x00);
  for (int n = 0; n < 8192; ++n) DataBuffer[2 * n] = uint8_t(n);
  ExpectAutoPasses(w);
  EXPECT_EQ(chip->configWord(), 0x3FB7);
  EXPECT_EQ(chip->configWord2(), 0x3EFF) << "the blanked bit 0 written as 1";
  EXPECT_EQ(chip->programWord(8191), 0x00FF);
  // The configuration write alone: IDs, 2004h-2006h, 2007h, 2008h; 2009h never.
  const int cycles = chip->cyclesDone();
  w->WtConfigClick();
  Settle();
  EXPECT_EQ(chip->cyclesDone() - cycles, 9);
  EXPECT_EQ(w->StatusText(), "OK") << "a good write ends on its result";
  w->RdConfigClick();
  EXPECT_EQ(w->StatusText(), QString::asprintf("3fb7,3eff,%04x,", calibration).toStdString());
  EXPECT_EQ(w->ConfigWords[2], calibration);
  EXPECT_EQ(w->StringGrid1->item(3, 1)->text().toStdString(), "1");
  EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  EXPECT_TRUE(SuppliesOff());
}

// The ".CON" file holds 2007h as last read: a 0Ah byte goes out as 0Dh 0Ah
// and comes back as 0Ah.
TEST_F(CalibrationWindows, TheConFileKeepsTheWordLastReadWithItsLineFeedByte) {
  Seat("PIC16F886");
  chip->setConfigWord(0x3F0A);
  auto* w = static_cast<TP16f882n*>(Choose("PIC16F886"));
  w->RdConfigClick();
  EXPECT_EQ(w->SavedConfig, 0x3F0A);
  w->close();
  std::ifstream raw(pic::SideFileName(MainForm->FileName, ".CON"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>()),
            std::string("\x3F\x0D\x0A\r\nTP16f882n\r\n", 16));
  DeleteWindows();
  P16f882n = new TP16f882n(nullptr);
  EXPECT_EQ(P16f882n->SavedConfig, 0x3F0A);
  EXPECT_EQ(P16f882n->StatusText(), "0000,0000,0000,");
  DeleteWindows();
}

// The OTP window: Auto with the grid's word, in the socket and on the
// PLCC adapter; the grid's names follow "cfg="; the grid goes through
// the ".c48" file.
TEST_F(CalibrationWindows, OtpAutoProgramsTheGridsWordAndTheC48FileKeepsTheGrid) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct OtpCase {
    const char* model;
    const char* part;
    const char* gpasm;
    int words;
    bool adapter;
    int extraRow;  // a further row cleared (-1: none); rows 0 and 2 always
  };
  for (const OtpCase& c : {OtpCase{"PIC16C622", "PIC16C622", "16c622", 2048, false, -1},
                           OtpCase{"PIC16C74A *P44", "PIC16C74A", "16c74a", 4096, true, 6}}) {
    SCOPED_TRACE(c.model);
    Seat(c.part, c.adapter);
    std::remove(pic::SideFileName(MainForm->FileName, ".c48").c_str());  // the last case's grid
    auto* w = static_cast<TP16cxxx1*>(Choose(c.model));
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, 0xFFFF, 0xFF);
    ASSERT_TRUE(LoadHex(c.gpasm, Source(0)));
    DataBuffer[2 * (c.words - 1)] = 0xBC;
    DataBuffer[2 * (c.words - 1) + 1] = 0x2A;
    for (int r : {0, 2}) {
      w->StringGrid1->setCurrentCell(r, 1);
      w->StringGrid1Click();
    }
    const unsigned extra = c.extraRow >= 0 ? 1u << c.extraRow : 0u;
    if (c.extraRow >= 0) {
      w->StringGrid1->setCurrentCell(c.extraRow, 1);
      w->StringGrid1Click();
      EXPECT_EQ(w->StringGrid1->item(8, 0)->text().toStdString(), "CP") << "cfg=3 names";
      EXPECT_EQ(w->StringGrid1->item(6, 0)->text().toStdString(), "BODEN");
    } else {
      EXPECT_EQ(w->StringGrid1->item(4, 0)->text().toStdString(), "CP0") << "cfg=1 names";
    }
    const uint16_t expected = uint16_t(0x3FFA & ~extra);
    EXPECT_EQ(w->StatusText(), QString::asprintf("Config = %04x", 0xFFFA & ~extra).toStdString());
    w->Edit1->setText("1234");
    ExpectAutoPasses(w);
    for (int n = 0; n < c.words; ++n) ASSERT_EQ(chip->programWord(n), BufferWordAt(n)) << "word " << n;
    EXPECT_EQ(chip->programWord(c.words - 1), 0x2ABC);
    EXPECT_EQ(chip->configWord(), expected);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(chip->idWord(k), pic::IdLocations(0x1234)[size_t(k)]);
    ExpectReadGivesItBack(w, c.words);
    w->RdConfigClick();
    EXPECT_EQ(w->StatusText(), QString::asprintf("Config:%04x, user ID:1234", unsigned(expected)).toStdString());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    // The grid through closing and a new window.
    w->close();
    DeleteWindows();
    P16cxxx1 = new TP16cxxx1(nullptr);
    for (int r = 0; r < 16; ++r)
      EXPECT_EQ(P16cxxx1->StringGrid1->item(r, 1)->text().toStdString(),
                (0xFFFA & ~extra) >> r & 1 ? "1" : "0") << r;
    DeleteWindows();
  }
}

// Another window's ".c48" file survives closing and leaves the grid at
// its defaults (the status line says it was left); a file of this window's
// name line with a state byte other than 00h and 01h is not this window's
// layout and leaves the grid at its defaults too.
TEST_F(CalibrationWindows, AForeignC48FileSurvivesAndAnOddStateByteLeavesTheGrid) {
  const std::string data = MainForm->FileName;
  const std::string path = family::SideFileName(data, ".c48");
  std::vector<uint8_t> states(32, 0);
  ASSERT_EQ(family::WriteSideFile(data, family::C48Format("Atmega162x", 32), states), family::SideFileWrite::Written);
  std::ifstream before(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  P16cxxx1 = new TP16cxxx1(nullptr);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(P16cxxx1->StringGrid1->item(r, 1)->text().toStdString(), "1") << r;
  P16cxxx1->StringGrid1->setCurrentCell(3, 1);
  P16cxxx1->StringGrid1Click();
  P16cxxx1->close();
  EXPECT_EQ(P16cxxx1->StatusText(), family::SideFileLeftAloneText(path));
  DeleteWindows();
  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);

  std::filesystem::remove(path);
  states.assign(16, 0);
  states[15] = 0x07;
  states[1] = 0x01;
  const family::SideFileFormat any = family::C48Format("P16cxxx1", 16, family::ByteSet::Any());
  ASSERT_EQ(family::WriteSideFile(data, any, states), family::SideFileWrite::Written);
  P16cxxx1 = new TP16cxxx1(nullptr);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(P16cxxx1->StringGrid1->item(r, 1)->text().toStdString(), "1") << r;
  DeleteWindows();
  // Without the odd byte it is the window's own.
  states[15] = 0x00;
  ASSERT_EQ(family::WriteSideFile(data, any, states), family::SideFileWrite::Written);
  P16cxxx1 = new TP16cxxx1(nullptr);
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(P16cxxx1->StringGrid1->item(r, 1)->text().toStdString(), r == 1 ? "1" : "0") << r;
  DeleteWindows();
}

}  // namespace calibration_windows
}  // namespace
