// The PIC17C4x window: packages, contact masks and the configuration
// locations against gputils' p17c44.inc and 17c44_g.lkr; end to end on the
// simulated PIC17C44, strict, from a gpasm-built HEX file: Auto with the
// ticked configuration bits, Read giving the words back, "Config:%02x",
// the hex window over the whole image, the ".c48" boxes, the failure table.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/Operation.h"
#include "families/pic/P17Profile.h"
#include "families/pic/ui/P17Window.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "sim/Pic17Chip.h"
#include "support/Gputils.h"
#include "support/WindowBench.h"

namespace {
namespace p17c4x {

family::Selection Select(int variant, std::string params) {
  family::Selection s;
  s.variant = variant;
  s.params = std::move(params);
  return s;
}

std::set<int> PinsOf(uint64_t mask) {
  std::set<int> pins;
  for (int pin = 1; pin <= 64; ++pin)
    if ((mask >> (pin - 1)) & 1) pins.insert(pin);
  return pins;
}

std::set<int> Range(int first, int last) {
  std::set<int> s;
  for (int p = first; p <= last; ++p) s.insert(p);
  return s;
}

TEST(P17Tables, PackagesAndContactMasks) {
  EXPECT_EQ(PinsOf(pic::P17ContactMask(1)), Range(7, 33));
  EXPECT_EQ(PinsOf(pic::P17ContactMask(2)), Range(1, 40));
  std::set<int> three = Range(1, 21);
  for (int p : Range(23, 42)) three.insert(p);
  three.insert({47, 48});
  EXPECT_EQ(PinsOf(pic::P17ContactMask(3)), three);
  for (int pm : {0, 4, 8}) EXPECT_EQ(pic::P17ContactMask(pm), 0u) << pm;

  struct Case {
    int pkg;
    const char* image;
    int vpp, vcc, gnd;
  };
  for (const Case& c : {Case{40, "pic17dip40.bit", 12, 21, 30}, Case{45, "pic17TQFP44.bit", 11, 21, 31},
                        Case{44, "pic17PLCC44.bit", 33, 42, 31}}) {
    SCOPED_TRACE(c.pkg);
    const pic::P17Row r = pic::CaptureP17Row(Select(1, "fla=8192 pm=2 pkg=" + std::to_string(c.pkg)));
    EXPECT_STREQ(r.image, c.image);
    EXPECT_EQ(std::vector<int>({r.vppPin, r.vccPin, r.gndPin}), std::vector<int>({c.vpp, c.vcc, c.gnd}));
    EXPECT_EQ(r.showImage, c.pkg == 40);
    EXPECT_EQ(r.lastCode, 0x3FFF);
    EXPECT_EQ(r.mask, pic::P17ContactMask(2));
    EXPECT_TRUE(sim::IsImageRegistered(c.image));
  }
  EXPECT_FALSE(pic::CaptureP17Row(Select(1, "fla=8192 pm=2")).hasChip());
  EXPECT_FALSE(pic::CaptureP17Row(Select(1, "fla=8192 pkg=41")).hasChip());
  EXPECT_THROW(pic::CaptureP17Row(Select(20, "fla=8192 pkg=40")), std::out_of_range);
}

// The boxes program FE00h + bit: PM0, PM1 and PM2 together give gputils'
// _PMC_MODE (7FAFh: bits 4, 6 and 15 at 0), the oscillator and watchdog
// boxes bits 0-3; the configuration locations are 17c44_g.lkr's FE00h-FE0Fh.
TEST(P17Tables, ConfigurationLocationsAgainstGputils) {
  EXPECT_EQ(pic::P17ConfigLocation(5), -1);
  std::set<int> used;
  for (int box = 0; box < 8; ++box)
    if (pic::P17ConfigLocation(box) >= 0) used.insert(pic::P17ConfigLocation(box));
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 6, 15}));
  const auto symbols = testsupport::GpasmHeaderSymbols("17c44");
  if (symbols.empty()) GTEST_SKIP() << "gputils not installed";
  const uint32_t pmc = symbols.at("_PMC_MODE");
  uint32_t fromBoxes = 0xFFFF;
  for (int box : {4, 6, 7}) fromBoxes &= ~(1u << pic::P17ConfigLocation(box));
  EXPECT_EQ(pmc, fromBoxes);
  EXPECT_EQ(symbols.at("_XT_OSC"), 0xFFFFu & ~(1u << pic::P17ConfigLocation(0)));
  std::ifstream lkr("/usr/share/gputils/lkr/17c44_g.lkr");
  if (!lkr) return;
  std::stringstream text;
  text << lkr.rdbuf();
  EXPECT_NE(text.str().find("START=0xFE00   END=0xFE0F"), std::string::npos);
}

const char* const kList =
    "MPU MICROCHIP PIC17C44,P17C4X 1 #00 00 00 00 fla=8192 pkg=40 pm=2\n"
    "MPU MICROCHIP PIC17C44 NO PKG,P17C4X 2 #00 00 00 00 fla=8192 pm=2\n"
    "MPU MICROCHIP PIC17C42,P17C4X 1 #00 00 00 00 fla=2048 pkg=40 pm=2\n";

class P17 : public testsupport::WindowBench {
 public:
  P17() : WindowBench(kList, {"pic17dip40"}) {}

  void SetUp() override {
    WindowBench::SetUp();
    p().setStrict(true);
    MainForm->FileName = dir.path() + "/prog.hex";
  }
  void TearDown() override {
    if (chip) EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    delete P17c4x;
    WindowBench::TearDown();
  }
  sim::Pic17Chip* Seat(std::set<int> bent = {}, const char* part = "PIC17C44") {
    seated = sim::ChipCatalog::seat(p(), part, {.bent = std::move(bent)});
    EXPECT_TRUE(seated);
    chip = seated.as<sim::Pic17Chip>();
    return chip;
  }
  TP17c4x* Choose(const std::string& model = "PIC17C44") {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    return P17c4x;
  }
  int Passes() const {
    const std::string t = MainForm->Edit1->text().toStdString();
    return t.empty() ? 0 : std::stoi(t);
  }
  bool SuppliesOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }
  static void Boxes(TP17c4x* w, std::set<int> ticked) {
    for (int n = 1; n <= 8; ++n) w->Box(n)->setChecked(ticked.count(n) > 0);
  }
  static uint16_t Word(int w) { return uint16_t(DataBuffer[2 * w] | DataBuffer[2 * w + 1] << 8); }

  using WindowBench::dialogs;
  using WindowBench::dir;
  using WindowBench::p;

  sim::SeatedChip seated;
  sim::Pic17Chip* chip = nullptr;
};

TEST_F(P17, AutoProgramsAGpasmFileAndTheTickedBitsAndReadGivesThemBack) {
  Seat();
  TP17c4x* w = Choose();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x3FFF) << "a saved HEX file covers the whole image";
  const auto hex = testsupport::GpasmAssemble(dir.path(), "17c44",
                                              "        include p17c44.inc\n"
                                              "        org 0\n"
                                              "        movlw 0x55\n"
                                              "        goto 0\n"
                                              "        org 0x1fff\n"
                                              "        retlw 0xa5\n"
                                              "        end\n");
  if (!hex) GTEST_SKIP() << "gputils not installed";
  MainForm->FileName = *hex;
  MainForm->LoadStart = 0;
  MainForm->LoadHexFile();
  ASSERT_NE(Word(0x1FFF), 0xFFFF);
  // PM0, PM1, PM2 ticked: the microcontroller mode of gputils' _PMC_MODE.
  Boxes(w, {5, 7, 8});
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_TRUE(SuppliesOff());
  auto m = chip->memories();
  for (int a : {0, 1, 31, 32, 0x1FFF}) EXPECT_EQ(m[0].read(uint32_t(a)), Word(a)) << a;
  EXPECT_EQ(chip->configWord(), 0x7FAF);
  w->RdConfigClick();
  EXPECT_EQ(w->StatusText(), "Config:2f");
  // PM2:PM0 = 000 is the code-protected microcontroller: Read refuses and
  // the buffer keeps what it had.
  buffer::FillBuffer(0, 0x3FFF, 0);
  w->ReadToFileClick();
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(ErrorFlag, 1);
  for (int a = 0; a < 8192; ++a)
    if (Word(a) != 0) {
      ADD_FAILURE() << "word " << a;
      break;
    }
  EXPECT_TRUE(SuppliesOff());
}

// gpasm's configuration word (FE00h, bytes 1FC00h-1FC01h) goes into the
// boxes at the load, with the status line saying so (kept over 读写); Auto,
// the boxes untouched, leaves the file's word in the chip. A word at
// FE01h-FE0Fh, which no toolchain writes, is named and nothing is taken.
TEST_F(P17, TheFilesConfigurationWordIsProgrammed) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  Seat();
  TP17c4x* w = Choose();
  ASSERT_NE(w, nullptr);
  Boxes(w, {});
  const auto load = [&](const char* extra) {
    const auto hex = testsupport::GpasmAssemble(dir.path(), "17c44",
                                                std::string("        include p17c44.inc\n"
                                                            "        __config _MC_MODE & _WDT_64 & _RC_OSC\n") +
                                                    extra + "        org 0\n        goto 0\n",
                                                "inhx32");
    ASSERT_TRUE(hex);
    MainForm->FileName = *hex;
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
  };
  load("");
  const uint16_t fileWord = uint16_t(DataBuffer[0x1FC00] | DataBuffer[0x1FC01] << 8);
  ASSERT_EQ(fileWord, 0xFFE5);  // PM0 (bit 4), WDTPS1 (bit 3), FOSC1 (bit 1) at 0
  const std::string note = w->StatusText();
  EXPECT_NE(note.find("配置字(FE00h)=ffe5已装入配置位"), std::string::npos) << note;
  EXPECT_EQ(note.find("不写入器件"), std::string::npos) << note;
  w->SetupDevice();  // 读写
  EXPECT_EQ(w->StatusText(), note);
  const int before = Passes();
  w->Button1Click();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_EQ(chip->configWord(), fileWord) << "the chip's word is the file's";

  load("        org 0xfe03\n        dw 0xfffe\n");
  EXPECT_NE(w->StatusText().find("配置字(FE00h-FE0Fh)"), std::string::npos) << w->StatusText();
  EXPECT_NE(w->StatusText().find("不写入器件"), std::string::npos) << w->StatusText();
}

// Every box ticked: the seven locations with a box are programmed; FE05h
// ("-") and FE07h-FE0Eh keep their 1.
TEST_F(P17, OnlyTheBoxedLocationsArePulsed) {
  Seat();
  TP17c4x* w = Choose();
  ASSERT_NE(w, nullptr);
  Boxes(w, {1, 2, 3, 4, 5, 6, 7, 8});
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->configWord(), 0x7FA0);
  w->RdConfigClick();
  EXPECT_EQ(w->StatusText(), "Config:20");
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(P17, BoxesAreKeptInTheSideFile) {
  Seat();
  TP17c4x* w = Choose();
  ASSERT_NE(w, nullptr);
  Boxes(w, {1, 6, 8});
  w->close();
  delete P17c4x;
  TP17c4x* again = Choose();
  ASSERT_NE(again, nullptr);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(again->Box(n)->isChecked(), n == 1 || n == 6 || n == 8) << n;
}

TEST_F(P17, EveryFailureStopsAutoWithoutAPass) {
  struct FailureCase {
    const char* name;
    const char* model;
    std::function<void(P17&)> fault;
    std::set<std::string> steps;
    const char* status;
    const char* message = "";
  };
  const std::set<std::string> blank = {"CheckBoxBlank"}, verify = {"CheckBoxVer"};
  const auto lastWord = [](P17& t) { t.chip->memories()[0].write(8191, 0x7FFF); };
  const std::vector<FailureCase> cases = {
      {"non-blank", "PIC17C44", lastWord, blank, "不空!"},
      {"verify mismatch in the high bits", "PIC17C44", lastWord, verify, "校对出错!"},
      {"bent pin", "PIC17C44", [](P17& t) { t.Seat({40}); }, blank, ""},
      {"over-current", "PIC17C44", [](P17& t) { t.p().setOverCurrent(true); }, blank, "", "超过了限制的电流"},
      {"link failure", "PIC17C44", [](P17& t) { t.p().faults().failNextReads = 1; }, blank, ""},
      {"no package", "PIC17C44 NO PKG", nullptr, blank, ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Seat();
    TP17c4x* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 0x4000; ++i) DataBuffer[i] = 0xFF;
    for (const char* b : {"CheckBoxBlank", "CheckBoxWrite", "CheckBoxVer", "CheckBoxConfig"})
      w->Find<QCheckBox>(b)->setChecked(c.steps.count(b) > 0);
    dialogs.clear();
    if (c.fault) c.fault(*this);
    const int before = Passes();
    w->Button1Click();
    p().setOverCurrent(false);
    p().faults().failNextReads = 0;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    if (*c.status) EXPECT_EQ(w->StatusText(), c.status);
    if (*c.message) EXPECT_TRUE(dialogs.saw(c.message));
    EXPECT_TRUE(SuppliesOff());
    delete P17c4x;
  }
}

// The PIC17C42 has no PM2 (DS30412, configuration word; gputils'
// p17c42.inc: _PMC_MODE FFAFh): its PM2 box is disabled, and ticked it
// takes no part in the configuration write; with PM1:PM0 programmed the
// part is protected and Blank, Read and Verify are refused. The window
// once gave it the PIC17C42A/43/44's layout, under which FFAFh read "OK".
TEST_F(P17, ThePic17c42HasNoPm2AndItsProtectedModeIsRefused) {
  Seat({}, "PIC17C42");
  TP17c4x* w = Choose("PIC17C42");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Box(8)->isEnabled()) << "PM2";
  for (int n : {1, 2, 3, 4, 5, 7}) EXPECT_TRUE(w->Box(n)->isEnabled()) << n;
  Boxes(w, {5, 7, 8});
  ErrorFlag = 0;
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->configWord(), 0xFFAF);
  EXPECT_TRUE(chip->codeProtected());
  for (auto click : {&TP17c4x::BlankClick, &TP17c4x::ReadToFileClick, &TP17c4x::VerifyClick}) {
    ErrorFlag = 0;
    const int before = Passes();
    (w->*click)();
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_TRUE(SuppliesOff());
  }
  delete P17c4x;
  Seat();
  EXPECT_TRUE(Choose()->Box(8)->isEnabled()) << "the PIC17C44's PM2";
}

}  // namespace p17c4x
}  // namespace
