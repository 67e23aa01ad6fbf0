// The AVR high-voltage serial windows end to end on strict simulated chips:
// the ATtiny11/12/15 window, the ATtiny13 window and the 12 V AT90S2323/2343
// window; fuse and lock bits from the ticks, the calibration byte, the
// failures, and the rows against avrdude.conf and avr-libc.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

#include "AvrBench.h"
#include "families/avr/AvrHvsp.h"
#include "families/common/Operation.h"
#include "families/avr/ui/AtinyHv.h"
#include "sim/AvrHvspChip.h"
#include "support/AvrOracle.h"

namespace {
namespace hvsp_windows {

const char* kHvspList =
    "# AVR high-voltage serial test list\n"
    "MPU ATMEL ATtiny11,ATTINY1 1 #1E 90 04 00\n"
    "MPU ATMEL ATtiny12,ATTINY1 2 #1E 90 05 00\n"
    "MPU ATMEL ATtiny15,ATTINY1 3 #1E 90 06 00\n"
    "MPU ATMEL ATtiny13,ATTINY13 1 #1E 90 07 00\n"
    "MPU ATMEL AT90S2323,AT90S2323HI 1 #1E 91 02 00\n"
    "MPU ATMEL AT90S2343,AT90S2323HI 2 #1E 91 03 00\n";

enum class Win { Tiny1x, Tiny13x, Hi2323 };

class HvspWindows : public avrtest::Bench {
 protected:
  HvspWindows() : Bench(kHvspList) {}

  void SetUp() override {
    Bench::SetUp();
    for (const char* image : {"Atiny12", "Atiny15"}) testsupport::WriteStandInImage(dir.path(), ModelDrux, image);
    dialogs.onShow = [this](const testsupport::ShownDialog& d) {
      if (!SuppliesOff()) shownWithSupply.push_back(d.text);
    };
  }
  void TearDown() override {
    dialogs.onShow = nullptr;
    EXPECT_EQ(shownWithSupply, std::vector<std::string>{}) << "a dialog showed with a supply on";
    Close(Atiny1x);
    Close(Atiny13x);
    Close(At90s2323Hix);
    Bench::TearDown();
  }

  static TAvrHvspWindow* Window(Win w) {
    if (w == Win::Tiny1x) return Atiny1x;
    if (w == Win::Tiny13x) return Atiny13x;
    return At90s2323Hix;
  }
  sim::AvrHvspChip& Chip() { return *seated.as<sim::AvrHvspChip>(); }
  void SeatHv(const char* part, std::set<int> bent = {}) {
    Unseat();
    std::string error;
    seated = sim::ChipCatalog::seat(p(), part, {.bent = std::move(bent)}, &error);
    ASSERT_TRUE(seated) << error;
  }
  static void Tick(TAvrHvspWindow* w, int fuseTicks, bool lb1, bool lb2) {
    for (int n = 1; n <= 8; ++n)
      if (QCheckBox* box = w->CheckBox(n)) box->setChecked((fuseTicks >> (n - 1)) & 1);
    w->Lb1->setChecked(lb1);
    w->Lb2->setChecked(lb2);
  }
  static std::vector<std::string> Captions(TAvrHvspWindow* w) {
    std::vector<std::string> c;
    for (int n = 1; n <= 8; ++n)
      if (QCheckBox* box = w->CheckBox(n)) c.push_back(box->text().toStdString());
    return c;
  }

  std::vector<std::string> shownWithSupply;
};

// Each caption the window shows names the bit avr-libc puts there (under
// avr-libc's spelling of the name); "-" boxes stand for no bit.
void ExpectLibcBits(const std::vector<std::string>& captions, const char* header, int fuseByte, bool spienRcen) {
  const auto libc = testsupport::ReadAvrLibcHeader(header);
  if (!libc) return;
  const std::map<std::string, std::string> spelling = {
      {"RSTDSBL", "RSTDISBL"}, {"SELFPRGEN", "SPMEN"}, {"RCEN 内部RC", "RCEN"}};
  const auto& bits = libc->fuseByteBits[1].empty() ? libc->fuseBits : libc->fuseByteBits[size_t(fuseByte)];
  for (size_t i = 0; i < captions.size(); ++i) {
    if (captions[i] == "-") continue;
    const std::string name = spelling.count(captions[i]) ? spelling.at(captions[i]) : captions[i];
    const int bit = spienRcen ? (i == 0 ? 5 : 0) : int(i);
    ASSERT_TRUE(bits.count(name)) << name << " in " << header;
    EXPECT_EQ(bits.at(name), bit) << name;
  }
}

struct Part {
  const char* model;
  const char* part;
  Win window;
  int flashBytes, eepromBytes;
  int ticks;          // fuse boxes ticked, bit 0 = CheckBox1
  bool lb1, lb2;
  uint8_t fuse;       // the byte the boxes stand for, as the chip then holds it
  uint8_t lockBits;   // LB1 bit 0, LB2 bit 1 (0 programmed)
  int calibration;    // the chip's byte at the last flash address; -1: no calibration step
  std::vector<std::string> captions;
  const char* id;
  const char* header;
};

// HEX with flash and EEPROM, Auto (the calibration step first where the
// window has it): the chip equals the buffer with the calibration byte in
// the last flash byte, fuse and lock bits as ticked, one pass counted; Read
// gives it back; ID.
TEST_F(HvspWindows, AutoProgramsEverythingAsTickedAndReadGivesItBack) {
  const Part parts[] = {
      // CKSEL0, CKSEL1, SPIEN ticked: DCh; LB1 alone.
      {"ATtiny12", "ATtiny12", Win::Tiny1x, 1024, 64, 0x23, true, false, 0xDC, 0b10, 0x5A,
       {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "RSTDSBL", "SPIEN", "BODEN", "BODLEVEL"}, "ID: 1e,90,05", "iotn12.h"},
      // CKSEL0 and SPIEN; the "-" box 3 ticked stays 1: DEh; LB2 alone.
      {"ATtiny15", "ATtiny15", Win::Tiny1x, 1024, 64, 0x25, false, true, 0xDE, 0b01, 0x6B,
       {"CKSEL0", "CKSEL1", "-", "-", "RSTDSBL", "SPIEN", "BODEN", "BODLEVEL"}, "ID: 1e,90,06", "iotn15.h"},
      // The fuse high byte: BODLEVEL0 ticked: FDh; no lock box: no lock bit.
      {"ATtiny13", "ATtiny13", Win::Tiny13x, 1024, 64, 0x02, false, false, 0xFD, 0b11, 0x53,
       {"RSTDISBL", "BODLEVEL0", "BODLEVEL1", "DWEN", "SELFPRGEN", "-", "-", "-"}, "ID: 1e,90,07", "iotn13.h"},
      // SPIEN and RCEN ticked: DEh; LB1 alone.
      {"AT90S2343", "AT90S2343HV", Win::Hi2323, 2048, 128, 0b11, true, false, 0xDE, 0b10, -1,
       {"SPIEN", "RCEN 内部RC"}, "ID: 1e,91,03", "io2343.h"},
  };
  uint64_t tiny12Gap = 0;
  for (const Part& c : parts) {
    SCOPED_TRACE(c.model);
    std::vector<uint8_t> image = LoadHexImage(c.flashBytes, c.eepromBytes, 7);
    SeatHv(c.part);
    Chip().flash()[5] = 0x00;  // not blank: Auto erases first
    Choose(c.model);
    TAvrHvspWindow* w = Window(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, c.flashBytes + c.eepromBytes - 1);
    EXPECT_EQ(EepromOffset, c.flashBytes);
    EXPECT_EQ(w->Note->text().toStdString(), c.window == Win::Hi2323 ? "EEPROM地址：0800" : "EEPROM地址：0400");
    EXPECT_EQ(Captions(w), c.captions);
    ExpectLibcBits(Captions(w), c.header, c.window == Win::Tiny13x ? 1 : 0, c.window == Win::Hi2323);
    if (c.calibration >= 0) { EXPECT_EQ(w->Edit1->text().toStdString(), "03ff"); }
    Tick(w, c.ticks, c.lb1, c.lb2);
    dialogs.clear();
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    if (c.calibration >= 0) image[size_t(c.flashBytes - 1)] = uint8_t(c.calibration);
    EXPECT_TRUE(Chip().flash() == std::vector<uint8_t>(image.begin(), image.begin() + c.flashBytes));
    EXPECT_TRUE(Chip().eeprom() == std::vector<uint8_t>(image.begin() + c.flashBytes, image.end()));
    EXPECT_EQ(c.window == Win::Tiny13x ? Chip().fuseHigh() : Chip().fuseLow(), c.fuse);
    EXPECT_EQ(Chip().lockBits(), c.lockBits);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    // The ATtiny15's frames are each followed by two 10 us waits more than
    // the ATtiny12's.
    if (std::string(c.part) == "ATtiny12") tiny12Gap = Chip().shortestFrameGapNs();
    if (std::string(c.part) == "ATtiny15") { EXPECT_GE(Chip().shortestFrameGapNs(), tiny12Gap + 20'000); }

    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "OK");
    w->RdDataClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_TRUE(BufferCopy(0, image.size()) == image);
    if (c.window != Win::Hi2323) {
      Tick(w, 0, c.lb1, c.lb2);
      w->ReadFuseClick();
      char text[16];
      std::snprintf(text, sizeof text, "Fuse=%02x", c.fuse);
      EXPECT_EQ(w->StatusText(), text);
      EXPECT_EQ(w->CheckBox(1)->isChecked(), !(c.fuse & 1));
    }
    w->IDClick();
    EXPECT_EQ(w->StatusText(), c.id);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// Ticks to the bytes the chip then holds (a fresh chip for each): the 12 V
// AT90S window's fuse byte, the ATtiny13's fuse high byte (its "-" bits
// written 1) and lock bits at the ATtiny13's own positions, the ATtiny12's
// lock bits at its.
TEST_F(HvspWindows, TicksGiveTheFuseAndLockBytesThePartsDefine) {
  struct Case {
    const char* model;
    const char* part;
    Win window;
    bool lock;  // the lock boxes, else the fuse boxes
    int ticks;
    uint8_t expected;  // fuse byte, or lock bits (LB1 bit 0, LB2 bit 1)
  };
  const Case cases[] = {
      {"AT90S2343", "AT90S2343HV", Win::Hi2323, false, 0b11, 0xDE},
      {"AT90S2343", "AT90S2343HV", Win::Hi2323, false, 0b10, 0xFE},
      {"AT90S2343", "AT90S2343HV", Win::Hi2323, false, 0b00, 0xFF},
      {"ATtiny13", "ATtiny13", Win::Tiny13x, false, 0xFF, 0xE0},
      {"ATtiny13", "ATtiny13", Win::Tiny13x, false, 0x00, 0xFF},
      {"ATtiny13", "ATtiny13", Win::Tiny13x, true, 0b00, 0b11},
      {"ATtiny13", "ATtiny13", Win::Tiny13x, true, 0b01, 0b10},
      {"ATtiny13", "ATtiny13", Win::Tiny13x, true, 0b10, 0b01},
      {"ATtiny12", "ATtiny12", Win::Tiny1x, true, 0b01, 0b10},
      {"ATtiny12", "ATtiny12", Win::Tiny1x, true, 0b11, 0b00},
  };
  LoadHexImage(1024, 64, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.lock ? " lock " : " fuse ") + std::to_string(c.ticks));
    SeatHv(c.part);
    Choose(c.model);
    TAvrHvspWindow* w = Window(c.window);
    if (c.lock) {
      Tick(w, 0, c.ticks & 1, c.ticks & 2);
      w->SecrityClick();
      EXPECT_EQ(Chip().lockBits(), c.expected);
    } else {
      Tick(w, c.ticks, false, false);
      w->WtFuseClick();
      EXPECT_EQ(w->StatusText(), "OK!");
      EXPECT_EQ(c.window == Win::Tiny13x ? Chip().fuseHigh() : Chip().fuseLow(), c.expected);
      // The ATtiny13's fuse low byte is left as it was.
      if (c.window == Win::Tiny13x) { EXPECT_EQ(Chip().fuseLow(), 0x6A); }
    }
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// The ATtiny13 as the window leaves it by default: Auto ticks both lock
// boxes, so the chip ends in lock mode 3 (it then reads 00h). Read, Blank
// and Verify read its lock bits first and refuse it; the buffer keeps the
// file.
TEST_F(HvspWindows, AChipTheDefaultAutoLockedIsNeverReadAsOk) {
  const std::vector<uint8_t> image = LoadHexImage(1024, 64, 3);
  SeatHv("ATtiny13");
  Choose("ATtiny13");
  TAvrHvspWindow* w = Window(Win::Tiny13x);
  ASSERT_NE(w, nullptr);
  w->Button1Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  ASSERT_EQ(Chip().lockBits(), 0) << "LB1 and LB2 programmed";
  for (auto run : {&TAvrHvspWindow::ReadRom, &TAvrHvspWindow::BlankClick, &TAvrHvspWindow::VerifyClick}) {
    ErrorFlag = 0;
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_TRUE(SuppliesOff());
  }
  EXPECT_TRUE(BufferCopy(0, 1023) == std::vector<uint8_t>(image.begin(), image.begin() + 1023))
      << "the file stays in the buffer (its last byte holds the calibration byte)";
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});
}

// The 12 V AT90S2323/2343 window reads its lock bits back where the parts'
// one fuse and lock read gives them (LB1 bit 7, LB2 bit 6, 1004 Table 16):
// a lock that took passes whatever the bits the parts do not have read, one
// that did not take fails without a pass.
TEST_F(HvspWindows, TheAt90s2343LockReadBackLooksWhereItsReadPutsTheLockBits) {
  struct Case {
    int otherBits;  // what the bits neither fuse nor lock read as
    bool held;      // the lock bits stay unprogrammed
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(std::string("other bits ") + std::to_string(c.otherBits) + (c.held ? ", lock held" : ""));
    SeatHv("AT90S2343HV");
    seated->setOtherConfigBits(c.otherBits);
    if (c.held) ASSERT_TRUE(seated->holdProtection());
    Choose("AT90S2343");
    Tick(At90s2323Hix, 0b01, true, true);
    ErrorFlag = 0;
    At90s2323Hix->SecrityClick();
    EXPECT_EQ(ErrorFlag, c.held ? 1 : 0) << At90s2323Hix->StatusText();
    EXPECT_EQ(At90s2323Hix->StatusText(), c.held ? family::kProtectionNotTakenText : "OK");
    EXPECT_EQ(Chip().lockBits(), c.held ? 0b11 : 0b00);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// Each window's failures: a chip that stays programmed after the erase, a
// verify mismatch in the last flash byte's high bit, a bent SDI pin, an
// over-current, a reply that never comes, the calibration address 0: no
// pass, ErrorFlag 1, supplies off.
TEST_F(HvspWindows, FailuresStopAutoWithSuppliesOffAndNoPass) {
  enum Fault { NotBlank, Mismatch, BentPin, OverCurrent, NoReply, CalibrationZero };
  struct Under {
    const char* model;
    const char* part;
    Win window;
    int flashBytes, eepromBytes;
  };
  const Under windows[] = {{"ATtiny12", "ATtiny12", Win::Tiny1x, 1024, 64},
                            {"ATtiny13", "ATtiny13", Win::Tiny13x, 1024, 64},
                            {"AT90S2343", "AT90S2343HV", Win::Hi2323, 2048, 128}};
  for (const Under& win : windows) {
    for (Fault f : {NotBlank, Mismatch, BentPin, OverCurrent, NoReply, CalibrationZero}) {
      if (f == CalibrationZero && win.window == Win::Hi2323) continue;
      SCOPED_TRACE(std::string(win.model) + " fault " + std::to_string(int(f)));
      LoadHexImage(win.flashBytes, win.eepromBytes, 3);
      SeatHv(win.part, f == BentPin ? std::set<int>{27} : std::set<int>{});
      // The chip's last byte, or the one before where the calibration step
      // puts its byte there.
      const uint32_t last = uint32_t(win.flashBytes - (win.window == Win::Hi2323 ? 1 : 2));
      if (f == NotBlank) seated->stickBits(0, last, 0x80, 0);
      if (f == Mismatch) {
        DataBuffer[last] = 0x00;
        seated->stickBits(0, last, 0x80, 1);
      }
      Choose(win.model);
      TAvrHvspWindow* w = Window(win.window);
      if (f == CalibrationZero) w->Edit1->setText("0");
      if (f == OverCurrent) p().setOverCurrent(true);
      if (f == NoReply) p().faults().failNextReads = 1;
      dialogs.clear();
      ErrorFlag = 0;
      const int passes = Passes();
      w->Button1Click();
      p().setOverCurrent(false);
      p().faults().failNextReads = 0;
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      const std::string status = w->StatusText();
      if (f == NotBlank) { EXPECT_EQ(status, "器件不空!"); }
      if (f == Mismatch) { EXPECT_EQ(status, "校对出错！"); }
      if (f == OverCurrent) { EXPECT_TRUE(dialogs.saw("超过了限制的电流")); }
      if (f == CalibrationZero) { EXPECT_EQ(status, "校准地址不能等于0"); }
      EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    }
  }
}

// A chip turned round in the socket with the user's contact check off (its
// VCC on the ground contact, PB0 on RESET's): the check of the ground, Vcc
// and RESET pins before the 12 V finds it, and the 12 V never comes.
TEST_F(HvspWindows, ATurnedChipNeverSeesTwelveVoltsWithTheContactCheckOff) {
  for (const auto& [model, window] : {std::pair{"ATtiny13", Win::Tiny13x}, {"ATtiny12", Win::Tiny1x}}) {
    SCOPED_TRACE(model);
    LoadHexImage(1024, 64, 3);
    Setting1->CheckBox4->setChecked(false);
    Unseat();
    seated = sim::ChipCatalog::seat(p(), model, {.reversed = true});
    ASSERT_TRUE(seated);
    Choose(model);
    TAvrHvspWindow* w = Window(window);
    ExpectTurnedChipRefusedBeforeTwelveVolts([w] { w->Button1Click(); });
  }
  Setting1->CheckBox4->setChecked(true);
}

// The ATtiny11 has no RC calibration byte: its calibration step leaves the
// buffer's last flash byte as the file had it, and Auto goes on.
TEST_F(HvspWindows, TheAttiny11CalibrationStepLeavesTheBufferAlone) {
  LoadHexImage(1024, 0, 4);
  DataBuffer[0x3FF] = 0x5C;
  SeatHv("ATtiny11");
  Choose("ATtiny11");
  ASSERT_NE(Atiny1x, nullptr);
  Atiny1x->RdCalibrateClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Atiny1x->StatusText(), "该器件没有RC校准字节，缓冲区不变");
  EXPECT_EQ(DataBuffer[0x3FF], 0x5C);
  Atiny1x->Button1Click();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Chip().flash()[0x3FF], 0x5C);
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});
}

// The ATtiny11 has no EEPROM (its datasheet with the ATtiny12's): the
// buffer ends with its flash, the EEPROM buttons and Auto step are off,
// and Auto programs the flash whatever the buffer holds after it (bytes a
// file for another part left there); an EEPROM operation asked anyway is
// refused before any supply. The ATtiny12 chosen next has its EEPROM back,
// the step ticked as the user left it.
TEST_F(HvspWindows, TheAttiny11HasNoEepromToWriteOrRead) {
  const std::vector<uint8_t> image = LoadHexImage(1024, 0, 4);
  buffer::FillBuffer(0x400, 0x43F, 0x5A);
  SeatHv("ATtiny11");
  Choose("ATtiny11");
  ASSERT_NE(Atiny1x, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x3FF);
  for (const char* name : {"RdData", "WrData"}) {
    ASSERT_NE(Atiny1x->Find<QPushButton>(name), nullptr) << name;
    EXPECT_FALSE(Atiny1x->Find<QPushButton>(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Atiny1x->CheckBoxrWrData->isEnabled());
  EXPECT_FALSE(Atiny1x->CheckBoxrWrData->isChecked());
  const int passes = Passes();
  Atiny1x->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << Atiny1x->StatusText();
  EXPECT_EQ(Atiny1x->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(Chip().flash() == std::vector<uint8_t>(image.begin(), image.begin() + 1024));
  ErrorFlag = 0;
  Atiny1x->WrDataClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Atiny1x->StatusText(), "该器件没有EEPROM");
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});

  SeatHv("ATtiny12");
  Choose("ATtiny12");
  EXPECT_EQ(FileWin->EndAddress, 0x43F);
  EXPECT_TRUE(Atiny1x->CheckBoxrWrData->isEnabled());
  EXPECT_TRUE(Atiny1x->CheckBoxrWrData->isChecked());
  EXPECT_TRUE(Atiny1x->Find<QPushButton>("WrData")->isEnabled());
}

// The rows and the chip models against avrdude.conf (t11, t12, t13, t15,
// 2343) and avr-libc: sizes, signatures, no wait below the part's write
// delay, each fuse caption on the bit avr-libc names. avrdude.conf gives
// the ATtiny11 64 bytes of EEPROM; its datasheet and avr-libc give none,
// and so do its row and its model.
TEST(HvspRows, RowsAndModelsAgreeWithAvrdudeAndAvrLibc) {
  struct Case {
    const avr::HvspRow& row;
    const char* model;
    const char* conf;
    const char* header;
  };
  const Case cases[] = {
      {avr::Atiny1xRows()[1], "ATtiny11", "ATtiny11", "iotn11.h"},
      {avr::Atiny1xRows()[2], "ATtiny12", "ATtiny12", "iotn12.h"},
      {avr::Atiny1xRows()[3], "ATtiny15", "ATtiny15", "iotn15.h"},
      {avr::Atiny13xRows()[1], "ATtiny13", "ATtiny13", "iotn13.h"},
      {avr::At90s2323HiRows()[1], "AT90S2323HV", nullptr, "io2323.h"},
      {avr::At90s2323HiRows()[2], "AT90S2343HV", "AT90S2343", "io2343.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.name);
    const sim::AvrHvspPart* part = sim::FindAvrHvspPart(c.model);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->flashBytes, c.row.flashLast + 1);
    EXPECT_EQ(part->eepromBytes, c.row.layout().eepromSize());
    EXPECT_EQ(c.row.vppPin, 11);
    EXPECT_EQ(c.row.vccPin, sim::AvrHvspSeat().vcc);
    EXPECT_EQ(c.row.gndPin, sim::AvrHvspSeat().gnd);
    for (int pin : sim::AvrHvspSeat().pins) EXPECT_TRUE((c.row.contactMask >> (pin - 1)) & 1) << pin;
    if (c.conf) {
      if (const auto conf = testsupport::FindAvrdudePart(c.conf)) {
        EXPECT_EQ(conf->signature, (std::array<int, 3>{part->signature[0], part->signature[1], part->signature[2]}));
        EXPECT_EQ(conf->flashSize, c.row.flashLast + 1);
        if (part->eepromBytes > 0) {
          EXPECT_EQ(conf->eepromSize, c.row.eepromLast + 1);
        }
        EXPECT_GE(c.row.flashUs, conf->flashMinWriteDelayUs);
        EXPECT_GE(c.row.eepromUs, conf->eepromMinWriteDelayUs);
        EXPECT_EQ(conf->flashPageSize, part->flashPageBytes);
        EXPECT_EQ(conf->eepromPageSize, part->eepromPageBytes);
        if (conf->flashMinWriteDelayUs > 0) {
          EXPECT_EQ(part->flashNs, uint64_t(conf->flashMinWriteDelayUs) * 1000);
        }
      }
    }
    if (const auto libc = testsupport::ReadAvrLibcHeader(c.header)) {
      EXPECT_EQ(libc->signature, (std::array<int, 3>{part->signature[0], part->signature[1], part->signature[2]}));
      EXPECT_EQ(libc->flashEnd, c.row.flashLast);
      EXPECT_EQ(libc->e2End, part->eepromBytes == 0 ? 0 : part->eepromBytes - 1);
    }
  }
}

}  // namespace hvsp_windows
}  // namespace
