// The later page-mode windows end to end on strict simulated chips: the
// ATmega48/88/168 window (extended fuse), the ATtiny2313 window (PAGEL on
// BS1's line), the ATmega161/162/163 windows and the ATmega162 fuse grid
// with its ".c48" side file; their rows against avr-libc and avrdude.conf.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <fstream>
#include <iterator>

#include "AvrBench.h"
#include "families/avr/AvrEngine.h"
#include "families/avr/Profiles.h"
#include "families/avr/ui/Atmega161.h"
#include "families/avr/ui/Atmega48.h"
#include "sim/AvrImage.h"
#include "support/AvrOracle.h"

namespace {
namespace page_variants {

const char* kPageList =
    "# AVR page-mode test list\n"
    "MPU ATMEL ATmega48,ATMEGA48 1 #1E 92 05 00 pkg=28\n"
    "MPU ATMEL ATmega168,ATMEGA48 3 #1E 94 06 00 pkg=28\n"
    "MPU ATMEL ATtiny2313,ATTINY2313 1 #1E 91 0A 00\n"
    "MPU ATMEL ATmega163,ATMEGA163 3 #1E 94 02 00\n"
    "MPU ATMEL ATmega162-163W,ATMEGA163 2 #1E 94 04 00\n"
    "MPU ATMEL ATmega161,ATMEGA161 1 #1E 94 01 00\n"
    "MPU ATMEL ATmega162-161W,ATMEGA161 2 #1E 94 04 00\n"
    "MPU ATMEL ATmega163-161W,ATMEGA161 3 #1E 94 02 00\n"
    "MPU ATMEL ATmega162,ATMEGA162 2 #1E 94 04 00\n"
    "MPU ATMEL ATmega162*P44,ATMEGA162 2 #1E 94 04 00\n";

enum class Win { Mega48, Tiny2313, Mega163, Mega161, Mega162 };

TAvrParallelWindow* WindowOf(Win w) {
  switch (w) {
    case Win::Mega48: return Atmega48x;
    case Win::Tiny2313: return Atiny2313x;
    case Win::Mega163: return Atmega163x;
    case Win::Mega161: return Atmega161x;
    case Win::Mega162: return Atmega162x;
  }
  return nullptr;
}

// Vcc levels (100 mV units) while Vcc is on a pin, in order of change.
struct VccWatch : sim::SocketDevice {
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    if (s.vccPin && (levels.empty() || levels.back() != s.vccLevel)) levels.push_back(s.vccLevel);
  }
  std::vector<int> levels;
};

class PageVariants : public avrtest::Bench {
 protected:
  PageVariants() : Bench(kPageList) {}

  void SetUp() override {
    Bench::SetUp();
    testsupport::WriteStandInImage(dir.path(), ModelDrux, "Atiny2313dip20");
  }

  void TearDown() override {
    if (watch) p().removeDevice(watch.get());
    Close(Atmega48x);
    Close(Atiny2313x);
    Close(Atmega163x);
    Close(Atmega161x);
    Close(Atmega162x);
    Bench::TearDown();
  }

  sim::AvrPageChip& Page() { return seated.as<sim::AvrPageSocketChip>()->chip(); }
  static QCheckBox* Box(TAvrParallelWindow* w, int n) {
    return w->Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str());
  }
  // Ticks the boxes as the bytes ask (a ticked box programs its bit, 0).
  static void Tick(TAvrParallelWindow* w, uint8_t low, uint8_t high, uint8_t lock, uint8_t ext) {
    const uint8_t bytes[4] = {low, high, lock, ext};  // CheckBox1.., 9.., 17.., 25..
    for (int b = 0; b < 4; ++b)
      for (int i = 0; i < 8; ++i)
        if (QCheckBox* box = Box(w, 8 * b + i + 1)) box->setChecked(!((bytes[b] >> i) & 1));
  }
  // The grid as the bytes ask ("1" unprogrammed).
  static void SetGrid(TAtmega162x* w, uint8_t low, uint8_t high, uint8_t ext, uint8_t lock) {
    const uint32_t bits = uint32_t(low) | uint32_t(high) << 8 | uint32_t(ext) << 16 | uint32_t(lock) << 24;
    for (int r = 0; r < 32; ++r) w->StringGrid1->item(r, 1)->setText((bits >> r) & 1 ? "1" : "0");
  }
  static uint32_t Grid(TAtmega162x* w) {
    uint32_t bits = 0;
    for (int r = 0; r < 32; ++r)
      if (w->StringGrid1->item(r, 1)->text() == "1") bits |= 1u << r;
    return bits;
  }
  VccWatch& Watch() {
    watch = std::make_shared<VccWatch>();
    p().addDevice(watch);
    return *watch;
  }
  std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::shared_ptr<VccWatch> watch;
};

struct Part {
  const char* model;
  const char* part;
  bool adapter;
  Win window;
  int flashBytes, eepromBytes, flashPage, eepromPage;  // eepromPage 0: byte by byte
  uint8_t low, high, ext, lock;  // fuse bytes as ticked (the window's), lock byte written
  int fuseBytes;                 // fuse bytes the window writes on this part
  const char* fuseRead;
  const char* id;
};

// Ticks giving these fuse bytes; the reserved bits come out 1 whatever the
// boxes say (the ATmega48's extended bits 1-7, the ATmega168's 3-7).
const Part kParts[] = {
    {"ATmega48", "ATmega48", false, Win::Mega48, 4096, 256, 64, 4, 0xE2, 0xD7, 0xFE, 0x3E, 3,
     "Fuse low=e2,Fuse Hi=d7,Fuse Ext=fe,Lock=fe", "ID: 1e,92,05"},
    {"ATmega168", "ATmega168", false, Win::Mega48, 16384, 512, 128, 4, 0xE2, 0xD7, 0xFD, 0x3E, 3,
     "Fuse low=e2,Fuse Hi=d7,Fuse Ext=fd,Lock=fe", "ID: 1e,94,06"},
    {"ATtiny2313", "ATtiny2313", false, Win::Tiny2313, 2048, 128, 32, 4, 0xE4, 0x9F, 0xFE, 0x3E, 3,
     "Fuse low=e4,Fuse Hi=9f,Fuse Ext=fe,Lock=fe", "ID: 1e,91,0a"},
    {"ATmega163", "ATmega163", false, Win::Mega163, 16384, 512, 128, 0, 0xD4, 0xFA, 0xFF, 0x3E, 2,
     "Fuse low=d4,Fuse Hi=fa,Lock=fe", "ID: 1e,94,02"},
    {"ATmega162-163W", "ATmega162", false, Win::Mega163, 16384, 512, 128, 4, 0xE2, 0x99, 0xFF, 0x3E, 2,
     "Fuse low=e2,Fuse Hi=99,Lock=fe", "ID: 1e,94,04"},
    {"ATmega161", "ATmega161", false, Win::Mega161, 16384, 512, 128, 0, 0xD9, 0xFF, 0xFF, 0x3E, 1,
     "Fuse=d9,Lock=fe", "ID: 1e,94,01"},
    {"ATmega162-161W", "ATmega162", false, Win::Mega161, 16384, 512, 128, 4, 0xE2, 0x99, 0xFF, 0x3E, 1,
     "Fuse=e2,Lock=fe", "ID: 1e,94,04"},
    {"ATmega162", "ATmega162", false, Win::Mega162, 16384, 512, 128, 4, 0xE2, 0x91, 0xF3, 0x3E, 3,
     "Fuse low=e2,Fuse Hi=91,Lock=fe,Ext Fuse=f3", "ID: 1e,94,04"},
    {"ATmega162*P44", "ATmega162", true, Win::Mega162, 16384, 512, 128, 4, 0xE2, 0x91, 0xF3, 0x3E, 3,
     "Fuse low=e2,Fuse Hi=91,Lock=fe,Ext Fuse=f3", "ID: 1e,94,04"},
};

// HEX with flash and EEPROM, Auto: the chip equals the buffer (with the
// calibration byte where the window places it), its fuse bytes and lock as
// ticked, the EEPROM in pages where the part has them, one pass; Read gives
// it back and the fuse read shows the bytes; ID.
TEST_F(PageVariants, AutoProgramsEverythingAsTickedAndReadGivesItBack) {
  for (const Part& c : kParts) {
    SCOPED_TRACE(c.model);
    std::vector<uint8_t> image = LoadHexImage(c.flashBytes, c.eepromBytes, 9);
    SeatPart(c.part, {.adapter = c.adapter});
    Page().flash()[c.flashBytes - 2] = 0x00;  // not blank: Auto erases first
    Page().setFuses(0xFF, 0xFF, 0xFF);
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, c.flashBytes + c.eepromBytes - 1);
    if (c.window == Win::Mega162) {
      SetGrid(Atmega162x, c.low, c.high, c.ext, 0xFE);  // LB1 alone: the chip stays readable
    } else {
      Tick(w, c.low, c.high, c.lock, c.ext);
    }
    if (c.window == Win::Tiny2313) Atiny2313x->ComboBox1->setCurrentText("8MH");
    dialogs.clear();
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    // The calibration windows read their byte into the last flash byte first.
    if (c.window == Win::Mega48) image[size_t(c.flashBytes - 1)] = Page().part().calibration[0];
    if (c.window == Win::Tiny2313) image[size_t(c.flashBytes - 1)] = Page().part().calibration[1];
    EXPECT_TRUE(Page().flash() == std::vector<uint8_t>(image.begin(), image.begin() + c.flashBytes));
    EXPECT_TRUE(Page().eeprom() == std::vector<uint8_t>(image.begin() + c.flashBytes, image.end()));
    EXPECT_EQ(Page().pageWrites(), c.flashBytes / c.flashPage);
    if (c.eepromPage) {
      EXPECT_EQ(Page().eepromPageWrites(), c.eepromBytes / c.eepromPage);
    } else {
      EXPECT_EQ(Page().eepromByteWrites(), c.eepromBytes);
    }
    EXPECT_EQ(Page().fuseLow(), c.low);
    if (c.fuseBytes > 1) {
      EXPECT_EQ(Page().fuseHigh(), c.high);
    }
    if (c.fuseBytes > 2) {
      EXPECT_EQ(Page().fuseExt(), c.ext);
    }
    EXPECT_EQ(Page().lock(), uint8_t(c.lock | 0xC0));
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});

    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "OK");
    w->RdDataClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_TRUE(BufferCopy(0, image.size()) == image);
    w->ReadFuseClick();
    EXPECT_EQ(w->StatusText(), c.fuseRead);
    if (c.window != Win::Mega162) {
      EXPECT_EQ(Box(w, 6)->isChecked(), !((c.low >> 5) & 1));
      EXPECT_TRUE(Box(w, 17)->isChecked());   // LB1
      EXPECT_FALSE(Box(w, 18)->isChecked());  // LB2
    }
    if (c.window == Win::Mega161) {
      Atmega161x->ReadIDClick();
    } else if (c.window == Win::Mega162) {
      Atmega162x->ReadIDClick();
    } else {
      w->Button2Click();
    }
    EXPECT_EQ(w->StatusText(), c.id);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// The captions follow the part set up, and a box stands for a bit the part
// has or is disabled: the ATmega48's extended byte has SELFPRGEN alone, the
// ATmega168's the boot bits; the ATmega162 in the ATmega163 window shows its
// own fuse names, every box enabled (the 163's "SPIEN", "BODEN", "BODLEV"
// would sit on its SUT1, CKOUT and CKDIV8). Each caption names the bit
// avr-libc names in that place.
TEST_F(PageVariants, BoxesCarryThePartsOwnBitNames) {
  struct Case {
    const char* model;
    Win window;
    const char* header;
    int fuseBoxes;  // low (8), high (16)
    int extBoxes;
    std::vector<int> disabled;  // CheckBoxn disabled
  };
  const Case cases[] = {
      {"ATmega48", Win::Mega48, "iom48.h", 16, 3, {19, 20, 21, 22, 23, 24, 26, 27}},
      {"ATmega168", Win::Mega48, "iom168.h", 16, 3, {23, 24}},
      {"ATtiny2313", Win::Tiny2313, "iotn2313.h", 16, 3, {19, 20, 21, 22, 23, 24, 26, 27}},
      {"ATmega163", Win::Mega163, "iom163.h", 16, 0, {5, 12, 13, 14, 15, 16, 23, 24}},
      {"ATmega162-163W", Win::Mega163, "iom162.h", 16, 0, {23, 24}},
      {"ATmega161", Win::Mega161, "iom161.h", 8, 0, {4, 5, 8}},
      {"ATmega162-161W", Win::Mega161, "iom162.h", 8, 0, {}},
  };
  // The windows' spellings of avr-libc's names.
  const auto libcName = [](std::string n) {
    for (const char* from : {"BOTLEVELR", "BODLEVER"})
      if (n.rfind(from, 0) == 0) n = "BODLEVEL" + n.substr(std::string(from).size());
    if (n == "BODLEV") n = "BODLEVEL";
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    const auto libc = testsupport::ReadAvrLibcHeader(c.header);
    for (int n = 1; n <= 27; ++n) {
      QCheckBox* box = Box(w, n);
      const bool fuse = n <= c.fuseBoxes || (n >= 25 && n < 25 + c.extBoxes);
      if (!box) continue;
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), n) != c.disabled.end();
      EXPECT_EQ(box->isEnabled(), !disabled) << n;
      if (!fuse || !libc || !box->isEnabled()) continue;
      const int byte = n <= 8 ? 0 : n <= 16 ? 1 : 2;
      const int bit = (n - 1) % 8;
      const auto& names = libc->fuseByteBits[size_t(byte)].empty() && byte == 0 ? libc->fuseBits
                                                                                  : libc->fuseByteBits[size_t(byte)];
      const auto it = names.find(libcName(box->text().toStdString()));
      EXPECT_TRUE(it != names.end() && it->second == bit) << "CheckBox" << n << " " << box->text().toStdString();
    }
  }
  Choose("ATmega48");
  EXPECT_EQ(Box(Atmega48x, 25)->text().toStdString(), "SELFPRGEN");
  EXPECT_EQ(Box(Atmega48x, 26)->text().toStdString(), "-(未用)");
  Choose("ATmega168");
  EXPECT_EQ(Box(Atmega48x, 26)->text().toStdString(), "BOOTSZ0");
}

// What the mended steps leave on the chip: the ATmega162's EEPROM in 4-byte
// pages (without the latch it programs nothing); a fuse write that leaves
// the unticked ATmega162 bits as they were asked (SPIEN, JTAGEN kept); the
// ATmega161's read at 3.3 V and every entry after it at 5 V; the
// ATmega163's verify at 3.3 V and the writes after it at 5 V; the ATtiny2313
// lock guard; the ATmega163 refused in the AT90S8515 seat.
TEST_F(PageVariants, MendedStepsLeaveTheChipAsTheDatasheetAsks) {
  // The ATmega162 in the ATmega161 window: EEPROM pages, one fuse byte.
  LoadHexImage(16384, 512, 4);
  SeatPart("ATmega162");
  Page().setFuses(0x62, 0x99, 0xFF);
  Choose("ATmega162-161W");
  Atmega161x->WrDataClick();
  EXPECT_EQ(Page().eepromPageWrites(), 128);
  EXPECT_EQ(Page().eeprom()[511], DataBuffer[16384 + 511]);
  Tick(Atmega161x, 0xE2, 0xFF, 0xFF, 0xFF);
  Atmega161x->WtFuseClick();
  EXPECT_EQ(Page().fuseLow(), 0xE2);
  EXPECT_EQ(Page().fuseHigh(), 0x99);  // SPIEN and JTAGEN stay programmed
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});

  // The ATmega161: reads at 3.3 V, then an erase and a write at 5 V.
  SeatPart("ATmega161");
  Choose("ATmega161");
  VccWatch& levels = Watch();
  Atmega161x->ReadRom();
  Atmega161x->EraseClick();
  Atmega161x->WriteClick();
  EXPECT_EQ(levels.levels, (std::vector<int>{50, 33, 50}));
  EXPECT_EQ(Page().erases(), 1);
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  p().removeDevice(watch.get());
  watch.reset();

  // The ATmega163: verify at the chosen 3.3 V, the EEPROM written after it at 5 V.
  SeatPart("ATmega163");
  Choose("ATmega163");
  Atmega163x->WriteClick();
  VccWatch& verify = Watch();
  Atmega163x->VeriyVolt->setCurrentText("校对电压3.3V");
  Atmega163x->VerifyClick();
  EXPECT_EQ(Atmega163x->StatusText(), "正确!");
  Atmega163x->WrDataClick();
  EXPECT_EQ(verify.levels, (std::vector<int>{50, 33, 50}));
  EXPECT_EQ(Page().eepromByteWrites(), 512);
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});

  // The ATtiny2313 lock with LB1 and LB2 unticked: told, nothing written,
  // the pass still counted.
  SeatPart("ATtiny2313");
  Choose("ATtiny2313");
  Box(Atiny2313x, 17)->setChecked(false);
  Box(Atiny2313x, 18)->setChecked(false);
  dialogs.clear();
  ErrorFlag = 0;
  Atiny2313x->SecrityClick();
  EXPECT_TRUE(dialogs.saw("请先预设置LB0,LB1"));
  EXPECT_EQ(Page().lockWrites(), 0);
  EXPECT_EQ(ErrorFlag, 0);

  // The ATmega163 in the ATmega161 window's seat: refused before any supply.
  SeatPart("ATmega163");
  dialogs.clear();
  Choose("ATmega163-161W");
  EXPECT_TRUE(dialogs.saw("请选用ATmega163窗口"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_FALSE(Page().inProgrammingMode());
}

// The grid window's side file: closing with a.hex writes a.c48 (the form
// name, CR LF, 32 state bytes); a file of another window, a cut file or
// one with a foreign state keeps the defaults and survives closing.
TEST_F(PageVariants, TheGridKeepsItsSideFileAndLeavesOthersAlone) {
  const std::string hex = dir.write("a.hex", ":00000001FF\n");
  const std::string c48 = dir.path() + "/a.c48";
  MainForm->FileName = hex;
  Choose("ATmega162");
  ASSERT_NE(Atmega162x, nullptr);
  EXPECT_EQ(Grid(Atmega162x), avr::kAtmega162GridDefaults);
  SetGrid(Atmega162x, 0xE2, 0x91, 0xF3, 0x3C);
  Atmega162x->close();
  const std::string states = FileBytes(c48);
  ASSERT_EQ(states.size(), 44u);
  EXPECT_EQ(states.substr(0, 12), "Atmega162x\r\n");
  EXPECT_EQ(states[12], '\0');      // CKSEL0 programmed
  EXPECT_EQ(states[13], '\1');      // CKSEL1 not
  EXPECT_EQ(states[12 + 24], '\0');  // LB1
  Close(Atmega162x);

  // Read back when the window is made again.
  Choose("ATmega162");
  EXPECT_EQ(Grid(Atmega162x), 0x3CF391E2u);
  Close(Atmega162x);

  // Another window's file: the defaults, and the file stays as it was.
  const std::string foreign = std::string("Em78p458x\r\n") + std::string(32, '\0');
  dir.write("a.c48", foreign);
  Choose("ATmega162");
  EXPECT_EQ(Grid(Atmega162x), avr::kAtmega162GridDefaults);
  Atmega162x->close();
  EXPECT_EQ(FileBytes(c48), foreign);
  Close(Atmega162x);

  // Cut after 20 states, or a state that is neither 00h nor 01h: not this
  // window's layout, so nothing of it reaches the grid (no fuse or lock
  // bit from a missing or foreign byte), and closing leaves it as it is.
  for (const std::string& other : {std::string("Atmega162x\r\n") + std::string(20, '\0'),
                                   std::string("Atmega162x\r\n") + std::string(31, '\1') + '\2'}) {
    dir.write("a.c48", other);
    Choose("ATmega162");
    EXPECT_EQ(Grid(Atmega162x), avr::kAtmega162GridDefaults);
    Atmega162x->close();
    EXPECT_EQ(FileBytes(c48), other);
    EXPECT_NE(Atmega162x->StatusText().find("a.c48"), std::string::npos) << Atmega162x->StatusText();
    Close(Atmega162x);
  }
}

// Each window stops Auto on a chip that stays programmed after the erase
// and on a verify mismatch, with the supplies off and no pass (the bent
// pin, over-current and link failures: the conformance suite).
TEST_F(PageVariants, NonBlankAndMismatchStopAutoWithoutAPass) {
  struct Case {
    const char* model;
    const char* part;
    Win window;
    int flashBytes, eepromBytes;
  };
  const Case cases[] = {{"ATmega48", "ATmega48", Win::Mega48, 4096, 256},
                        {"ATtiny2313", "ATtiny2313", Win::Tiny2313, 2048, 128},
                        {"ATmega163", "ATmega163", Win::Mega163, 16384, 512},
                        {"ATmega161", "ATmega161", Win::Mega161, 16384, 512},
                        {"ATmega162", "ATmega162", Win::Mega162, 16384, 512}};
  for (const Case& c : cases) {
    for (const bool blank : {true, false}) {
      SCOPED_TRACE(std::string(c.model) + (blank ? " not blank" : " mismatch"));
      LoadHexImage(c.flashBytes, c.eepromBytes, 2);
      SeatPart(c.part);
      // A flash byte of the last block keeps a bit the erase cannot clear,
      // or will not take a programmed bit (the last byte holds the
      // calibration byte of the windows that read one).
      const uint32_t last = uint32_t(c.flashBytes - 2);
      if (blank) {
        seated->stickBits(0, last, 0x80, 0);
      } else {
        DataBuffer[last] = 0x00;
        seated->stickBits(0, last, 0x01, 1);
      }
      Choose(c.model);
      TAvrParallelWindow* w = WindowOf(c.window);
      const int passes = Passes();
      w->Button1Click();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), blank ? "器件不空!" : "校对出错！");
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    }
  }
}

// The rows against their parts: sizes and pages (avrdude.conf and the chip
// model), RESET, Vcc and GND and every image line on the part's datasheet
// pins in its seat, the contact mask over the package.
TEST(PageVariantRows, RowsAgreeWithTheirParts) {
  struct Case {
    const avr::AvrRow& row;
    const char* part;
    const char* conf;
    avr::AvrSetup setup;
  };
  const Case cases[] = {
      {avr::Atmega48Rows()[1], "ATmega48", "ATmega48", avr::WithPackage(avr::Atmega48Rows()[1], avr::Atmega48PackageFor(28))},
      {avr::Atmega48Rows()[2], "ATmega88", "ATmega88", avr::WithPackage(avr::Atmega48Rows()[2], avr::Atmega48PackageFor(28))},
      {avr::Atmega48Rows()[3], "ATmega168", "ATmega168", avr::WithPackage(avr::Atmega48Rows()[3], avr::Atmega48PackageFor(28))},
      {avr::Atiny2313Rows()[1], "ATtiny2313", "ATtiny2313", {.row = avr::Atiny2313Rows()[1], .placements = {}}},
      {avr::Atmega161Rows()[1], "ATmega161", "ATmega161", avr::Atmega163Seat(avr::Atmega161Rows()[1])},
      {avr::Atmega161Rows()[2], "ATmega162", "ATmega162", avr::Atmega161Seat(avr::Atmega161Rows()[2], "ATMEL: ATmega162")},
      {avr::Atmega161Rows()[3], "ATmega163", "ATmega163", avr::Atmega163Seat(avr::Atmega161Rows()[3])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const avr::AvrRow& row = c.setup.row;
    const sim::AvrPagePart* part = sim::FindAvrPagePart(c.part);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(row.flashLast + 1, part->flashBytes);
    EXPECT_EQ(row.eepromLast + 1, part->eepromBytes);
    EXPECT_EQ(row.flashPage, part->flashPageBytes);
    EXPECT_EQ(row.eepromPage, part->eepromPageBytes);
    EXPECT_EQ(row.bits->fuseBytes, part->fuseBytes);
    if (const auto conf = testsupport::FindAvrdudePart(c.conf)) {
      EXPECT_EQ(conf->flashSize, part->flashBytes);
      EXPECT_EQ(conf->eepromSize, part->eepromBytes);
      EXPECT_EQ(conf->flashPageSize, row.flashPage);
      EXPECT_EQ(conf->signature, (std::array<int, 3>{part->signature[0], part->signature[1], part->signature[2]}));
    }
    const sim::AvrHvPins& pins = sim::PinoutOf(part->package);
    const sim::Seat seat = sim::AvrPageSeat(part->package);
    EXPECT_EQ(row.resetPin, seat.socketPin(pins.reset));
    EXPECT_EQ(row.vccPin, seat.socketPin(pins.vcc[0]));
    EXPECT_EQ(row.gndPin, seat.socketPin(pins.gnd[0]));
    for (int chipPin = 1; chipPin <= seat.chipPins(); ++chipPin)
      EXPECT_TRUE((row.contactMask >> (seat.socketPin(chipPin) - 1)) & 1) << chipPin;
    const sim::AvrImageMap* map = sim::FindAvrImageMap(row.image);
    ASSERT_NE(map, nullptr) << row.image;
    const std::pair<int, int> lines[] = {
        {row.lines.oe, pins.oe},   {row.lines.wr, pins.wr},   {row.lines.bs1, pins.bs1},
        {row.lines.xa0, pins.xa0}, {row.lines.xa1, pins.xa1}, {row.lines.xtal1, pins.xtal1},
        {row.lines.progEnable, pins.reset}, {row.lines.pagel, pins.pagel}, {row.lines.bs2, pins.bs2}};
    for (const auto& [line, chipPin] : lines) EXPECT_EQ(map->linePins[size_t(line)], seat.socketPin(chipPin)) << line;
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(map->dataPins[size_t(bit)], seat.socketPin(pins.data[size_t(bit)]));
    // Every named bit is one the part has; every reserved bit is one it lacks.
    const uint8_t masks[3] = {part->fuseLowMask, part->fuseHighMask, part->fuseExtMask};
    for (int k = 0; k < row.bits->fuseBytes; ++k)
      for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row.bits->fuse[size_t(k)][size_t(i)].use != avr::BitUse::Reserved, bool((masks[k] >> i) & 1))
            << "fuse byte " << k << " bit " << i;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(row.bits->lock[size_t(i)].use != avr::BitUse::Reserved, bool((part->lockMask >> i) & 1)) << i;
  }
}

}  // namespace page_variants
}  // namespace
