// The AVR SPI windows end to end on strict simulated chips: the
// AT90S2323/2343 window and the ATtiny26 window (its 20-pin image and the
// 40-pin one); the handshake, the failures, the mended waits, lock form and
// reset-pin guard; and sigrok-cli's spi and avr_isp decoders reading the
// trace of an ATtiny26 Auto.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <fstream>
#include <regex>

#include "AvrBench.h"
#include "families/avr/AvrSpi.h"
#include "families/common/Profile.h"
#include "families/avr/ui/At90s2323.h"
#include "sim/AvrSerialChip.h"
#include "support/AvrOracle.h"

namespace {
namespace spi_windows {

const char* kSpiList =
    "# AVR SPI test list\n"
    "MPU ATMEL AT90S2323,AT90S2323 1 #1E 91 02 00\n"
    "MPU ATMEL AT90S2343,AT90S2323 2 #1E 91 03 00\n"
    "MPU ATMEL ATtiny26,ATTINY2 1 #1E 91 09 00 pkg=20\n"
    "MPU ATMEL ATtiny26-40,ATTINY2 1 #1E 91 09 00 pkg=40\n";

class SpiWindows : public avrtest::Bench {
 protected:
  SpiWindows() : Bench(kSpiList) {}

  void SetUp() override {
    Bench::SetUp();
    for (const char* image : {"at90s2323", "ATdip20spi", "ATmeg161spi"})
      testsupport::WriteStandInImage(dir.path(), ModelDrux, image);
    dialogs.onShow = [this](const testsupport::ShownDialog& d) {
      if (!SuppliesOff()) shownWithSupply.push_back(d.text);
    };
  }
  void TearDown() override {
    dialogs.onShow = nullptr;
    EXPECT_EQ(shownWithSupply, std::vector<std::string>{}) << "a dialog showed with a supply on";
    Close(At90s2323x);
    Close(Atiny2x);
    Bench::TearDown();
  }

  sim::AvrSpiPort& Spi() {
    if (auto* c = seated.as<sim::AvrSerialChip>()) return c->spi();
    return seated.as<sim::AvrTiny26Chip>()->spi();
  }
  std::vector<uint8_t>& FlashOf() {
    if (auto* c = seated.as<sim::AvrSerialChip>()) return c->flash();
    return seated.as<sim::AvrTiny26Chip>()->chip().flash();
  }
  std::vector<uint8_t>& EepromOf() {
    if (auto* c = seated.as<sim::AvrSerialChip>()) return c->eeprom();
    return seated.as<sim::AvrTiny26Chip>()->chip().eeprom();
  }
  void SeatSerial(const char* part, bool adapter = false, std::set<int> bent = {}) {
    Unseat();
    std::string error;
    seated = sim::ChipCatalog::seat(p(), part, {.bent = std::move(bent), .adapter = adapter}, &error);
    ASSERT_TRUE(seated) << error;
  }
  static void Tick(TAvrSpiWindow* w, int64_t fuseTicks, bool lb1, bool lb2) {
    for (int n = 1; n <= 16; ++n)
      if (auto* box = w->Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str()))
        box->setChecked((fuseTicks >> (n - 1)) & 1);
    w->Lb1->setChecked(lb1);
    w->Lb2->setChecked(lb2);
  }

  std::vector<std::string> shownWithSupply;
};

struct Part {
  const char* model;
  const char* part;
  bool adapter;
  bool tiny26;
  int64_t ticks;  // fuse boxes ticked, bit 0 = CheckBox1
  bool lb1, lb2;
  uint8_t fuseLow, fuseHigh;  // as the chip then holds them (AT90S: the fuse byte with LB bits 1)
  uint8_t locks;              // LB1 bit 0, LB2 bit 1
  const char* fuseRead;
  const char* id;
};

// Ticks to the bytes the chip then holds.
const Part kParts[] = {
    // RCEN ticked (bit 0 programmed), SPIEN ticked (read only, stays
    // programmed); LB1 alone.
    {"AT90S2343", "AT90S2343", false, false, 0b11, true, false, 0xDE, 0, 0xFE, "Fuse=5e", "ID: 1e,91,03"},
    // FSTRT unticked; no lock bit.
    {"AT90S2323", "AT90S2323", false, false, 0b01, false, false, 0xDF, 0, 0xFF, "Fuse=df", "ID: 1e,91,02"},
    // CKSEL0, CKSEL1, CKSEL3, SUT0 programmed (E4h); SPIEN only in the high
    // byte (F7h); LB1 alone (the datasheet's form: byte 4 FEh).
    {"ATtiny26", "ATtiny26", false, true, 0x081B, true, false, 0xE4, 0xF7, 0xFE, "Fuse=f7,e4", "ID: 1e,91,09"},
    {"ATtiny26-40", "ATtiny26", true, true, 0x081B, true, false, 0xE4, 0xF7, 0xFE, "Fuse=f7,e4", "ID: 1e,91,09"},
};

// HEX with flash and EEPROM, Auto: the chip equals the buffer, its fuse and
// lock bits as ticked, one pass; Read gives it back; ID; the ATtiny26's four
// calibration bytes at 7FCh..7FFh.
TEST_F(SpiWindows, AutoProgramsEverythingAsTickedAndReadGivesItBack) {
  for (const Part& c : kParts) {
    SCOPED_TRACE(c.model);
    std::vector<uint8_t> image = LoadHexImage(2048, 128, 5);
    SeatSerial(c.part, c.adapter);
    FlashOf()[7] = 0x00;  // not blank: Auto erases first
    Choose(c.model);
    TAvrSpiWindow* w = c.tiny26 ? static_cast<TAvrSpiWindow*>(Atiny2x) : At90s2323x;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 0x87F);
    EXPECT_EQ(EepromOffset, 0x800);
    if (!c.tiny26) {
      EXPECT_EQ(w->CheckBox2->text().toStdString(), std::string(c.part) == "AT90S2343" ? "RCEN" : "FSTRT");
      EXPECT_EQ(w->Note->text().toStdString(), "文件缓冲区800h=数据(EEPROM)0000h");
    } else {
      EXPECT_EQ(w->Note->text().toStdString(), "EEPROM地址：0800");
      EXPECT_EQ(w->Edit1->text().toStdString(), "07fc");
    }
    Tick(w, c.ticks, c.lb1, c.lb2);
    dialogs.clear();
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(FlashOf() == std::vector<uint8_t>(image.begin(), image.begin() + 2048));
    EXPECT_TRUE(EepromOf() == std::vector<uint8_t>(image.begin() + 2048, image.end()));
    if (auto* s = seated.as<sim::AvrSerialChip>()) {
      EXPECT_EQ(s->fuses(), c.fuseLow);
      EXPECT_EQ(s->locks(), c.locks);
    } else {
      sim::AvrPageChip& t = seated.as<sim::AvrTiny26Chip>()->chip();
      EXPECT_EQ(t.fuseLow(), c.fuseLow);
      EXPECT_EQ(t.fuseHigh(), c.fuseHigh);
      EXPECT_EQ(t.lock() & 0x03, c.locks & 0x03);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});

    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "OK");
    w->RdDataClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_TRUE(BufferCopy(0, image.size()) == image);
    Tick(w, 0, false, false);
    w->ReadFuseClick();
    EXPECT_EQ(w->StatusText(), c.fuseRead);
    EXPECT_TRUE(w->CheckBox1->isChecked() == ((c.ticks & 1) != 0) || c.tiny26);
    if (!c.tiny26) {
      EXPECT_EQ(w->Lb1->isChecked(), c.lb1);
      EXPECT_EQ(w->Lb2->isChecked(), c.lb2);
    }
    w->Button2Click();
    EXPECT_EQ(w->StatusText(), c.id);
    if (c.tiny26) {
      Atiny2x->RdCalibrateClick();
      EXPECT_EQ(w->StatusText(), "Calibration: a2,a6,aa,af");
      EXPECT_EQ(BufferCopy(0x7FC, 4), (std::vector<uint8_t>{0xA2, 0xA6, 0xAA, 0xAF}));
      EXPECT_EQ(ErrorFlag, 0);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// A chip that echoes 53h only on the third attempt goes on; an empty socket
// gives the message with the supplies already off, no pass, and Auto stops
// at its first step.
TEST_F(SpiWindows, HandshakeGoesOnAtTheThirdEchoAndAnEmptySocketIsTold) {
  LoadHexImage(2048, 128, 1);
  SeatSerial("AT90S2343");
  Choose("AT90S2343");
  Spi().ignoreEnables(2);
  At90s2323x->ReadRom();
  EXPECT_EQ(At90s2323x->StatusText(), "OK");
  EXPECT_EQ(ErrorFlag, 0);

  Unseat();
  dialogs.clear();
  const int passes = Passes();
  At90s2323x->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"没有器件或者是坏的器件!"});
  EXPECT_TRUE(SuppliesOff());
  At90s2323x->Button3Click();  // "Rst": the handshake alone
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(ErrorFlag, 1);
}

// Each window's failures: a chip that stays programmed after the erase, a
// verify mismatch, no echo (out of step in the AT90S window, which gives no
// further reset pulse; never ready in the ATtiny26 window), a bent SCK pin
// (the ATtiny26 window's contact check covers no pin), an over-current, a
// reply that never comes: no pass, supplies off.
TEST_F(SpiWindows, FailuresStopAutoWithSuppliesOffAndNoPass) {
  enum Fault { NotBlank, Mismatch, NoEcho, BentSck, OverCurrent, NoReply };
  struct Window {
    const char* model;
    const char* part;
    bool tiny26;
    int sckPin;
  };
  const Window windows[] = {{"AT90S2343", "AT90S2343", false, 23}, {"ATtiny26", "ATtiny26", true, 11}};
  for (const Window& win : windows) {
    for (Fault f : {NotBlank, Mismatch, NoEcho, BentSck, OverCurrent, NoReply}) {
      if (f == BentSck && !win.tiny26) continue;
      SCOPED_TRACE(std::string(win.model) + " fault " + std::to_string(int(f)));
      LoadHexImage(2048, 128, 3);
      SeatSerial(win.part, false, f == BentSck ? std::set<int>{win.sckPin} : std::set<int>{});
      if (f == NotBlank) seated->stickBits(0, 0x7FE, 0x80, 0);
      if (f == Mismatch) {
        DataBuffer[0x7FE] = 0x00;
        seated->stickBits(0, 0x7FE, 0x01, 1);
      }
      if (f == NoEcho) {
        if (win.tiny26) Spi().ignoreEnables(1000);
        else Spi().setStrayBits(1);
      }
      Choose(win.model);
      TAvrSpiWindow* w = win.tiny26 ? static_cast<TAvrSpiWindow*>(Atiny2x) : At90s2323x;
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
      if (f == NotBlank) {
        EXPECT_EQ(status, "器件不空!");
      } else if (f == Mismatch) {
        EXPECT_EQ(status, "校对出错！");
      } else if (f == NoEcho || f == BentSck) {
        EXPECT_TRUE(dialogs.saw("没有器件或者是坏的器件!")) << status << " " << dialogs.texts().size();
      } else if (f == OverCurrent) {
        EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
      }
      EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    }
  }
}

// The mended steps: the AT90S2343's fuse and the ATtiny26's lock written
// and kept (their write times run before Vcc goes off); the reset-pin
// guard; four calibration bytes must fit the device image.
TEST_F(SpiWindows, WritesOutlastTheirCycleAndTheGuardsHold) {
  LoadHexImage(2048, 128, 2);
  SeatSerial("AT90S2343");
  Choose("AT90S2343");
  Tick(At90s2323x, 0b11, false, false);
  At90s2323x->WtFuseClick();
  EXPECT_EQ(At90s2323x->StatusText(), "OK!");
  EXPECT_EQ(seated.as<sim::AvrSerialChip>()->fuses(), 0xDE);
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});

  SeatSerial("ATtiny26");
  Choose("ATtiny26");
  sim::AvrPageChip& t26 = seated.as<sim::AvrTiny26Chip>()->chip();
  // LB2 alone: LB1 stays unprogrammed.
  Tick(Atiny2x, 0x0800, false, true);
  Atiny2x->SecrityClick();
  EXPECT_EQ(t26.lock() & 0x03, 0x01);
  // RSTDIS ticked with "保护复位脚": refused, nothing written.
  const uint8_t high = t26.fuseHigh();
  Atiny2x->CheckBox(13)->setChecked(true);
  dialogs.clear();
  Atiny2x->WtFuseClick();
  EXPECT_TRUE(dialogs.saw("串行编程方式，不能禁止外部复位！"));
  EXPECT_EQ(t26.fuseHigh(), high);
  // Auto with every step ticked: refused before its first, the chip as it was.
  for (const family::AutoStepSpec& s : Atiny2x->profile().autoSteps)
    if (QCheckBox* box = Atiny2x->Find<QCheckBox>(s.boxName)) box->setChecked(true);
  FlashOf()[7] = 0x00;
  const std::vector<uint8_t> flash = FlashOf(), eeprom = EepromOf();
  dialogs.clear();
  const int passes = Passes();
  Atiny2x->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(dialogs.saw("串行编程方式，不能禁止外部复位！")) << Atiny2x->StatusText();
  EXPECT_TRUE(FlashOf() == flash);
  EXPECT_TRUE(EepromOf() == eeprom);
  EXPECT_EQ(t26.fuseHigh(), high);
  Atiny2x->ProRst->setChecked(false);
  Atiny2x->WtFuseClick();
  EXPECT_EQ(t26.fuseHigh() & 0x10, 0);  // RSTDISBL programmed as asked
  // Calibration bytes from 87Dh would end past the device image: refused,
  // the buffer unchanged.
  Atiny2x->Edit1->setText("087d");
  Atiny2x->RdCalibrateClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Atiny2x->StatusText(), "校准地址超出范围!");
  Atiny2x->Edit1->setText("0");
  Atiny2x->RdCalibrateClick();
  EXPECT_EQ(Atiny2x->StatusText(), "校准地址不能等于0");
  EXPECT_EQ(seated->violations(), std::vector<std::string>{});

  // No buffer window: a write is refused, ErrorFlag 1.
  delete FileWin;
  ErrorFlag = 0;
  Atiny2x->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
}

// sigrok-cli's spi decoder (clock, MOSI and MISO from the trace) and its
// avr_isp decoder over an ATtiny26 Auto: programming enable, chip erase,
// every page load and page write, the two fuse writes and the lock write
// in the datasheet's form.
TEST_F(SpiWindows, SigrokDecodesTheAtiny26AutoFromTheTrace) {
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli not installed";
  LoadHexImage(2048, 128, 8);
  SeatSerial("ATtiny26");
  Choose("ATtiny26");
  Tick(Atiny2x, 0x081B, true, false);
  // Blank check and verify left out: the trace stays small.
  Atiny2x->CheckBoxBlank->setChecked(false);
  Atiny2x->CheckBoxVer->setChecked(false);
  p().trace().clear();
  p().trace().setEnabled(true);
  Atiny2x->Button1Click();
  p().trace().setEnabled(false);
  ASSERT_EQ(ErrorFlag, 0) << Atiny2x->StatusText();
  const std::string path = dir.path() + "/t26.vcd";
  {
    std::ofstream out(path);
    ASSERT_TRUE(p().trace().writeVcd(out, {1000, true}));
  }
  QProcess proc;
  proc.setProcessChannelMode(QProcess::MergedChannels);
  proc.start(sigrok, {"-I", "vcd", "-i", QString::fromStdString(path), "-P",
                      "spi:clk=pin11:mosi=pin9:miso=pin10,avr_isp", "-A", "spi=mosi-data,avr_isp"});
  ASSERT_TRUE(proc.waitForFinished(300000));
  const std::string out = proc.readAllStandardOutput().toStdString();
  // The MOSI bytes as 4-byte instructions.
  std::vector<std::array<int, 4>> frames;
  std::array<int, 4> frame{};
  int n = 0;
  const std::regex byte("spi-1: ([0-9A-Fa-f]{2})");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), byte); it != std::sregex_iterator(); ++it) {
    frame[size_t(n++)] = std::stoi((*it)[1], nullptr, 16);
    if (n == 4) {
      frames.push_back(frame);
      n = 0;
    }
  }
  const auto count = [&](auto match) { return std::count_if(frames.begin(), frames.end(), match); };
  EXPECT_GE(count([](const auto& f) { return f[0] == 0xAC && f[1] == 0x53; }), 4);  // one per operation
  EXPECT_EQ(count([](const auto& f) { return f[0] == 0xAC && (f[1] & 0xE0) == 0x80; }), 1);  // erase
  EXPECT_EQ(count([](const auto& f) { return f[0] == 0x40 || f[0] == 0x48; }), 2048);          // page loads
  EXPECT_EQ(count([](const auto& f) { return f[0] == 0x4C; }), 64);                            // page writes
  EXPECT_EQ(count([](const auto& f) { return f == std::array<int, 4>{0xAC, 0xA0, 0x00, 0xE4}; }), 1);
  EXPECT_EQ(count([](const auto& f) { return f == std::array<int, 4>{0xAC, 0xA8, 0x00, 0xF7}; }), 1);
  EXPECT_EQ(count([](const auto& f) { return f == std::array<int, 4>{0xAC, 0xE0, 0x00, 0xFE}; }), 1);  // LB1 alone
  EXPECT_NE(out.find("avr_isp-1: Programming enable"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("avr_isp-1: Chip erase"), std::string::npos);
}

// The rows against avrdude.conf (AT90S2343, ATtiny26) and avr-libc
// (io2323.h: avrdude.conf 7.1 has no AT90S2323): sizes, signatures, and no
// wait below the part's write delay.
TEST(SpiRows, RowsAgreeWithAvrdudeAndAvrLibc) {
  struct Case {
    const avr::SpiRow& row;
    const char* conf;
    const char* header;
    std::array<int, 3> signature;
  };
  const Case cases[] = {{avr::At90s2323Rows()[1], nullptr, "io2323.h", {0x1E, 0x91, 0x02}},
                        {avr::At90s2323Rows()[2], "AT90S2343", "io2343.h", {0x1E, 0x91, 0x03}},
                        {avr::Atiny2xRows()[1], "ATtiny26", "iotn26.h", {0x1E, 0x91, 0x09}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.name);
    EXPECT_STREQ(avr::At90s2323Rows()[0].name, "Exit");
    if (c.conf) {
      if (const auto conf = testsupport::FindAvrdudePart(c.conf)) {
        EXPECT_EQ(conf->signature, c.signature);
        EXPECT_EQ(conf->flashSize, c.row.flashLast + 1);
        EXPECT_EQ(conf->eepromSize, c.row.eepromLast + 1);
        EXPECT_EQ(conf->flashPageSize, c.row.pageBytes);
        EXPECT_GE(c.row.flashMs * 1000, conf->flashMinWriteDelayUs);
        EXPECT_GE(c.row.eepromMs * 1000, conf->eepromMinWriteDelayUs);
      }
    }
    if (const auto libc = testsupport::ReadAvrLibcHeader(c.header)) {
      EXPECT_EQ(libc->signature, c.signature);
      EXPECT_EQ(libc->flashEnd, c.row.flashLast);
      EXPECT_EQ(libc->e2End, c.row.eepromLast);
    }
  }
}

}  // namespace spi_windows
}  // namespace
