// The EPROM and OTP 8051 windows (87C5x, 87C591, V87C5x, DS87C520) and the
// DS89C4x0 flash window end to end on strict simulated chips. The
// quick-pulse model is written from the 87C51-family datasheets (Intel
// 87C51/87C54, Philips 87C5x, 87C51Rx+); the 97C5x pulse count, the
// 6-clock bit, the 87C591's RST level and security read, the Dallas
// watchdog byte and the DS89C4x0's erase time are derived from what the
// windows do (their public programming text is thin), so their tests check
// what a window adds and the mended faults.
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "EngineBench.h"
#include "ParallelBench.h"
#include "families/common/Operation.h"
#include "families/mcs51/EpromProfiles.h"
#include "families/mcs51/EpromRows.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/ui/Ds87c520.h"
#include "families/mcs51/ui/Ds89c4x0.h"
#include "families/mcs51/ui/Phi87c58.h"
#include "families/mcs51/ui/Phi87c591.h"
#include "families/mcs51/ui/v87c58.h"
#include "buffer/ui/RadioGroup.h"
#include "sim/QuickPulse51Chip.h"
#include "support/TempDir.h"

namespace {
namespace eprom_windows {

const char* kDeviceList =
    "# EPROM and OTP 8051 test list\n"
    "MPU PHILIPS P87C51,PHI8758 2#15,92,ff,ff\n"
    "MPU PHILIPS P87C58,PHI8758 6#15,98,ff,ff\n"
    "MPU PHILIPS P87C58*P44,PHI8758 6#15,98,ff,ff\n"
    "MPU PHILIPS P87C51RD+,PHI8758 13#15,9b,ff,ff clk=6\n"
    "MPU PHILIPS P87C51RD+12,PHI8758 13#15,9b,ff,ff clk=12\n"
    "MPU INTEL 87C54,PHI8758 5#89,54,ff,ff\n"
    "MPU OTP 97C51,PHI8758 14#da,51,ff,ff\n"
    "MPU OTP 97C51-WRONGID,PHI8758 14#da,52,ff,ff\n"
    "MPU PHILIPS P87C591,PHI87591 1#15,c1,ff,ff\n"
    "MPU OTP V87C58,V87C58 2#15,98,ff,ff\n"
    "MPU OTP V87C58-WRONGID,V87C58 2#15,99,ff,ff\n"
    "MPU PHILIPS P87C591-WRONGID,PHI87591 1#15,c2,ff,ff\n"
    "MPU DALLAS DS89C430-WRONGID,DS89C4X0 2#da,31,02,ff\n"
    "MPU DALLAS DS87C520,DS87C520 1#da,20,01,ff\n"
    "MPU DALLAS DS87C520*P44,DS87C520 1#da,20,01,ff\n"
    "MPU DALLAS DS87C520-WRONGID,DS87C520 1#da,21,01,ff\n"
    "MPU DALLAS DS89C430,DS89C4X0 2#da,30,02,ff\n"
    "MPU DALLAS DS89C450,DS89C4X0 4#da,50,02,ff\n"
    "MPU DALLAS DS89C450*P44,DS89C4X0 4#da,50,02,ff\n";

class EpromWindows : public mcs51test::ParallelBench {
 protected:
  EpromWindows()
      : ParallelBench(kDeviceList,
                      {{"PHI8758", mcs51test::Slot(Phi875x)},
                       {"PHI87591", mcs51test::Slot(Phi87c591x)},
                       {"V87C58", mcs51test::Slot(V87c58x)},
                       {"DS87C520", mcs51test::Slot(Ds87c520x)},
                       {"DS89C4X0", mcs51test::Slot(Ds89c4xx)}},
                      {"kivteskat51plcc44", "p51dip40", "p51plcc44"}) {}

  sim::QuickPulse51Chip& Chip() { return ParallelBench::Chip<sim::QuickPulse51Chip>(); }
  void Tick(TParallel51Window* w, const char* box, bool on) { w->Find<QCheckBox>(box)->setChecked(on); }
};

// ---- Row tables ---------------------------------------------------------------------

TEST(EpromRows, TablesHoldTheirPartsPulsesAndLockFlags) {
  using mcs51::Row;
  struct Table {
    std::span<const Row> rows;
    const mcs51::Recipe& recipe;
    std::vector<int> lastAddresses;
    std::vector<int> pulses;  // per byte (0: flash, one pulse)
  };
  const Table tables[] = {
      {mcs51::Phi875xRows(), mcs51::Phi875xRecipe(),
       {0, 0xFFF, 0xFFF, 0x1FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF,
        0xFFF, 0x1FFF, 0x3FFF, 0x7FFF},
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 25, 25, 25, 25}},
      {mcs51::Phi87c591Rows(), mcs51::Phi87c591Recipe(), {0, 0x3FFF}, {5, 5}},
      {mcs51::V87c58Rows(), mcs51::V87c58Recipe(), {0, 0x3FFF, 0x7FFF}, {5, 5, 5}},
      {mcs51::Ds89c4xxRows(), mcs51::Ds89c4xxRecipe(), {0, 0x3FFF, 0x3FFF, 0x7FFF, 0xFFFF}, {1, 1, 1, 1, 1}},
      {mcs51::Ds87c520Rows(), mcs51::Ds87c520Recipe(), {0, 0x3FFF}, {5, 5}},
  };
  for (const Table& t : tables) {
    ASSERT_EQ(t.rows.size(), t.lastAddresses.size());
    EXPECT_STREQ(t.rows[0].name, "Exit");
    for (size_t i = 0; i < t.rows.size(); ++i) {
      SCOPED_TRACE(t.rows[i].name);
      EXPECT_EQ(t.rows[i].lastAddress, t.lastAddresses[i]);
      EXPECT_EQ(mcs51::BytePulses(t.rows[i], t.recipe), t.pulses[i]);
      // The address lines reach the row's last byte (A15 on pin 15).
      EXPECT_LE(t.rows[i].lastAddress, (1 << mcs51::AddressBits(t.recipe.address)) - 1);
    }
    for (int pin : mcs51::DrivenPins(t.recipe)) EXPECT_TRUE(pin >= 1 && pin <= 40) << "pin " << pin;
  }
  // The external-execution lock bit: the 87C5x rows, not the 97C5x.
  for (size_t i = 1; i < mcs51::Phi875xRows().size(); ++i)
    EXPECT_EQ(mcs51::Phi875xRows()[i].flags >> mcs51::eprom::kExternalLockBit & 1, i <= 13 ? 1 : 0) << i;
  // Intel's parts take 25 pulses whatever the row.
  ASSERT_EQ(mcs51::Phi875xRecipe().makerPulses.size(), 1u);
  EXPECT_EQ(mcs51::Phi875xRecipe().makerPulses[0].first, 0x89);
  EXPECT_EQ(mcs51::kLockPulses, 25);
}

TEST(EpromRows, DecodeSecurityReversesTheLowBitsAndSwapsTheHighOnes) {
  EXPECT_EQ(mcs51::DecodeSecurity(0x80, 0x01), 0x60);
  EXPECT_EQ(mcs51::DecodeSecurity(0x40, 0x20), 0x81);
  EXPECT_EQ(mcs51::DecodeSecurity(0x00, 0x38), 0x07);
  EXPECT_EQ(mcs51::DecodeSecurity(0xC0, 0x3F), 0xFF);
}

TEST(EpromRows, TheDs89WindowRefusesEveryOperationOnWerlAndXafo) {
  for (ProgrammerModel model : {ModelWerl, ModelXafo}) {
    mcs51test::EngineBench b(mcs51::CapturedRow{mcs51::Ds89c4xxRows()[4], mcs51::kDip40Column});
    b.session->model = model;
    auto engine = mcs51::Ds89c4xxProfile().engine;
    EXPECT_EQ(engine->Setup(b.job).outcome, family::Outcome::Refused);
    EXPECT_EQ(b.report.statuses.back(), "暂时不能支持！");
    for (family::OpId op : {family::op::Read, family::op::Write, family::op::Erase, family::op::Protect,
                            family::op::Identify, family::op::WriteConfig}) {
      const family::Result r = engine->Run(op, b.job);
      EXPECT_EQ(r.outcome, family::Outcome::Refused);
      EXPECT_EQ(r.message, "暂时不能支持！");
    }
    EXPECT_TRUE(b.Queued().empty()) << "nothing sent";
  }
}

TEST(EpromRows, TheDs89EraseSaysWhenItTurnsToTheOptionMemory) {
  mcs51test::EngineBench b(mcs51::CapturedRow{mcs51::Ds89c4xxRows()[4], mcs51::kDip40Column});
  b.AnswerBlocks();
  const family::Result r = mcs51::Ds89c4xxProfile().engine->Run(family::op::Erase, b.job);
  EXPECT_EQ(r.outcome, family::Outcome::Done) << r.message;
  const auto& s = b.report.statuses;
  const auto code = std::find(s.begin(), s.end(), "擦除程序...");
  const auto option = std::find(s.begin(), s.end(), "擦除Option...");
  ASSERT_NE(option, s.end()) << testing::PrintToString(s);
  EXPECT_LT(code, option) << "the code memory first";
  EXPECT_EQ(s.back(), "OK");
}

// ---- End to end ---------------------------------------------------------------------

struct EndToEnd {
  const char* model;
  const char* part;
  int lockBits;        // what the window's lock leaves (Auto's lock step ticked)
  uint8_t watchdog;    // the watchdog byte after Auto
  int pulsesPerByte;   // of the last byte written
};

const EndToEnd kEndToEnd[] = {
    {"P87C51", "P87C51", 7, 0xFF, 5},
    {"P87C58*P44", "P87C58", 7, 0xFF, 5},
    {"P87C51RD+", "P87C51RD+", 7, 0xFF, 5},
    {"87C54", "I87C54", 3, 0xFF, 25},  // Intel: 25 pulses; no external-execution bit (maker 89h)
    {"97C51", "97C51", 3, 0xFF, 25},   // no external-execution bit on a part whose maker byte is not 15h
    {"P87C591", "P87C591", 7, 0xFF, 5},
    {"V87C58", "V87C58", 1, 0xFF, 5},   // its one lock pattern
    {"DS87C520", "DS87C520", 2, 0xF7, 5},
    {"DS87C520*P44", "DS87C520", 2, 0xF7, 5},
    {"DS89C450", "DS89C450", 2, 0xF7, 1},
    {"DS89C450*P44", "DS89C450", 2, 0xF7, 1},
};

TEST_F(EpromWindows, AutoProgramsCodeLocksAndWatchdogCountsThePassAndReadGivesItBack) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    const int size = Chip().part().size;
    const std::vector<uint8_t> image = LoadHex(size, 5);
    TickAll(w);
    if (QCheckBox* watchdog = w->Find<QCheckBox>("CheckBox4"); watchdog && c.watchdog != 0xFF)
      watchdog->setChecked(true);
    const int before = Passes();
    dialogs.clear();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Chip().memory(), image) << "the chip equals the buffer";
    EXPECT_EQ(Chip().lockBits(), c.lockBits);
    EXPECT_EQ(Chip().watchdogByte(), c.watchdog);
    EXPECT_EQ(Chip().pulsesOfLastByte(), c.pulsesPerByte);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
    EXPECT_TRUE(seated->overRatings().empty());
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();

    // Read gives it back, or FFh once lock bit 2 is set; the 87C591, which
    // reads its security bits, refuses that read instead.
    const bool readsLock = std::string(c.part) == "P87C591";
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    Chip().setLockBits(c.lockBits & (readsLock ? 1 : ~2));
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
    if (c.lockBits & 2) {
      Chip().setLockBits(c.lockBits);
      ErrorFlag = 0;
      w->ReadRom();
      if (readsLock) {
        EXPECT_EQ(ErrorFlag, 1);
        EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "the buffer kept";
      } else {
        EXPECT_EQ(DataBuffer[0], 0xFF);
        EXPECT_EQ(DataBuffer[size - 1], 0xFF);
      }
    }
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(EpromWindows, FailuresEndThePassWithoutCountingIt) {
  // Bent pins, over-current and link failures of every row: the
  // conformance suite. Here the chip's own failures per window.
  struct Case {
    const char* model;
    const char* part;
    Fault fault;
    const char* question;  // the identification question a wrong chip asks
  };
  const Case cases[] = {
      {"P87C58", "P87C58", Fault::NotBlank, nullptr},
      {"P87C58", "P87C58", Fault::Mismatch, nullptr},
      {"97C51-WRONGID", "97C51", Fault::WrongId, "型号不对，继续吗?"},
      {"P87C591", "P87C591", Fault::NotBlank, nullptr},
      {"P87C591", "P87C591", Fault::Mismatch, nullptr},
      {"V87C58", "V87C58", Fault::NotBlank, nullptr},
      {"V87C58", "V87C58", Fault::Mismatch, nullptr},
      {"DS87C520", "DS87C520", Fault::NotBlank, nullptr},
      {"DS87C520", "DS87C520", Fault::Mismatch, nullptr},
      {"DS89C430", "DS89C430", Fault::NotBlank, nullptr},
      {"DS89C430", "DS89C430", Fault::Mismatch, nullptr},
      {"P87C591-WRONGID", "P87C591", Fault::WrongId, "型号不对，继续吗?"},
      {"V87C58-WRONGID", "V87C58", Fault::WrongId, "型号不对，继续吗?"},
      {"DS89C430-WRONGID", "DS89C430", Fault::WrongId, "型号不对，继续吗?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " fault " + std::to_string(int(c.fault)));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(Chip().part().size, 9);
    TickAll(w);
    if (QCheckBox* erase = StepBox(w, "erase")) erase->setChecked(false);
    Inject(c.fault, image);
    ExpectFailedAuto(w);
    EXPECT_EQ(Chip().lockBits(), 0) << "a failed chip is not locked";
    if (c.fault == Fault::NotBlank) EXPECT_EQ(w->StatusText(), "不空!");
    if (c.question) {
      EXPECT_TRUE(dialogs.saw(c.question)) << testing::PrintToString(dialogs.texts());
      EXPECT_EQ(Chip().progPulses(), 0u) << "a refused chip gets no pulse";
    }
    dialogs.clear();
    dialogs.answers.clear();
  }
}

// No read shows these parts' locks (the 87C591's aside): the write reads
// its bytes back, so a chip that did not take them never ends the write
// "OK" - one whose lock refuses the programming or reads all ones, and one
// whose last byte has a bit that will not program.
TEST_F(EpromWindows, AWriteThatDidNotTakeFailsByItsReadBack) {
  struct Case {
    const char* model;
    const char* part;
    int lockBits;  // 0: the stuck bit in the last byte instead
  };
  const Case cases[] = {
      {"P87C58", "P87C58", 1},       // security bit 1: no further programming, verify still on
      {"97C51", "97C51", 3},         // bits 1 and 2: no programming, reads FFh
      {"V87C58", "V87C58", 1},       // the lock this window programs
      {"DS87C520", "DS87C520", 2},   // level 3: reads all ones
      {"DS89C450", "DS89C450", 1},   // the flash part refuses the bytes
      {"P87C51RD+", "P87C51RD+", 0},
      {"DS87C520*P44", "DS87C520", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " lock " + std::to_string(c.lockBits));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(Chip().part().size, 3);
    Chip().setLockBits(c.lockBits);
    const uint32_t last = c.lockBits ? 0 : Inject(Fault::Mismatch, image);
    ExpectFailedWrite(w);
    if (c.lockBits == 0) {
      EXPECT_EQ(w->StatusText().rfind(AddressPrefix(last), 0), 0u) << w->StatusText() << ": the last byte is the one that failed";
      EXPECT_EQ(Chip().memory()[last - 1], image[last - 1]) << "written up to it";
    }
  }
}

// The 87C591 reads its security bits: a read or write of a chip whose bits
// forbid it is refused before anything is read or programmed, with the
// shared text; bit 1 alone forbids only the write.
TEST_F(EpromWindows, The87c591RefusesWhatItsSecurityBitsForbid) {
  struct Case {
    int lockBits;
    bool readable;
  };
  for (const Case& c : {Case{4, false}, Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.lockBits);
    TParallel51Window* w = Open("P87C591", "P87C591");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(Chip().part().size, 7);
    Chip().memory() = image;
    Chip().setLockBits(c.lockBits);
    for (const auto& [name, click] : kReadAndWriteButtons) {
      SCOPED_TRACE(name);
      const bool write = std::string(name) == "Write";
      const bool blank = std::string(name) == "Blank";
      const uint64_t pulses = Chip().progPulses();
      ErrorFlag = 0;
      (w->*click)();
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(Chip().progPulses(), pulses) << "nothing programmed";
      if (c.readable && !write) {
        EXPECT_EQ(ErrorFlag, blank ? 1 : 0) << w->StatusText();  // the chip holds the image: not blank
        continue;
      }
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    }
    if (c.readable) EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gave the code";
  }
}

// The 87C591 reads its security bits before every read and write: 加密
// reads them back after its pulses as "读加密位" reads them. A bit that did
// not take fails 加密 and Auto (its 加密 ticked at start, as in every
// window that reads its protection) counts no pass; a part locked further
// than asked passes.
TEST_F(EpromWindows, The87c591ReadsItsSecurityBitsBackAfterTheProtect) {
  TParallel51Window* w = Open("P87C591", "P87C591");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(StepBox(w, "lock")->isChecked()) << "Auto's 加密 ticked at start";
  // Every box ticked on a sound chip: all three bits, read back.
  w->CheckBox5->setChecked(true);
  w->CheckBox6->setChecked(true);
  w->CheckBox7->setChecked(true);
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip().lockBits(), 7);
  // The last bit programmed (external execution) held.
  Open("P87C591", "P87C591");
  Chip().setLockBits(3);
  ASSERT_TRUE(seated->holdProtection());
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(w->StatusText(), family::kProtectionNotTakenText);
  EXPECT_TRUE(SuppliesOff());
  for (const family::AutoStepSpec& step : w->profile().autoSteps)
    w->Find<QCheckBox>(step.boxName)->setChecked(std::string(step.name) == "lock");
  ExpectFailedAuto(w);
  // Locked further than asked: bit 1 alone asked of a part with all three.
  Open("P87C591", "P87C591");
  Chip().setLockBits(7);
  w->CheckBox5->setChecked(true);
  w->CheckBox6->setChecked(false);
  w->CheckBox7->setChecked(false);
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
}

// ---- 87C5x ------------------------------------------------------------------------------

TEST_F(EpromWindows, The87c5xLocksInOrderWarnsWithoutTheExternalBitAndStopsOnOverCurrent) {
  TParallel51Window* w = Open("P87C58", "P87C58");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "51 MPU 0 to 7fff");
  // The external-execution box left clear on a 15h part: the warning once
  // the supplies are off, the other two bits programmed.
  Tick(w, "CheckBox7", false);
  dialogs.clear();
  w->SecrityClick();
  EXPECT_TRUE(dialogs.saw("没有设置“禁止外部程序”，程序可能不能运行！")) << testing::PrintToString(dialogs.texts());
  EXPECT_EQ(Chip().lockBits(), 3);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();

  // An over-current in the first lock pulse: the lock stops there.
  Chip().setLockBits(0);
  Tick(w, "CheckBox7", true);
  p().setOverCurrent(true);
  w->SecrityClick();
  p().setOverCurrent(false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().lockBits(), 0) << "no later box pulses again";
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(EpromWindows, The87c51RdPlusProgramsItsUpperHalfAndItsSixClockBit) {
  TParallel51Window* w = Open("P87C51RD+", "P87C51RD+");
  ASSERT_NE(w, nullptr);
  std::vector<uint8_t> image(0x10000, 0xFF);
  for (size_t a = 0x8000; a < image.size(); ++a) image[a] = uint8_t(a >> 4);
  LoadHexImage(image);
  w->WriteClick();
  EXPECT_EQ(Chip().memory(), image) << "8000h-FFFFh are not 0000h-7FFFh";
  EXPECT_EQ(Chip().memory()[0x0000], 0xFF);
  auto* win = static_cast<TPhi875x*>(w);
  ASSERT_TRUE(w->RadioGroup1->isEnabled()) << "clk=6";
  w->RadioGroup1->SetItemIndex(1);  // "12 Clock": nothing written, the status cleared
  w->ConfigClick();
  EXPECT_EQ(w->StatusText(), "");
  EXPECT_EQ(Chip().clockByte(), 0xFF);
  win->Button3Click();
  EXPECT_EQ(w->StatusText(), "12 Clock(ff)");
  w->RadioGroup1->SetItemIndex(0);
  w->ConfigClick();
  EXPECT_EQ(w->StatusText(), "Config 6 Clock OK");
  win->Button3Click();
  EXPECT_EQ(w->StatusText(), "6 Clock(ef)");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();

  EXPECT_FALSE(w->RadioGroup1->isHidden());
  EXPECT_TRUE(win->CheckBox8->isEnabled());

  // A part without "clk=6" (none, or another number): the group hidden and
  // disabled, the Auto step disabled, nothing written.
  for (const char* model : {"P87C58", "P87C51RD+12"}) {
    SCOPED_TRACE(model);
    Open(model, model == std::string("P87C58") ? "P87C58" : "P87C51RD+");
    EXPECT_FALSE(w->RadioGroup1->isEnabled());
    EXPECT_TRUE(w->RadioGroup1->isHidden());
    EXPECT_FALSE(win->CheckBox8->isEnabled());
    w->RadioGroup1->SetItemIndex(0);
    w->ConfigClick();
    EXPECT_EQ(w->StatusText(), "");
    EXPECT_EQ(Chip().clockByte(), 0xFF);
  }
}

// ---- 87C591 and V87C5x --------------------------------------------------------------------

TEST_F(EpromWindows, The87c591ReadsByStrobesAndShowsItsSecurityBits) {
  TParallel51Window* w = Open("P87C591", "P87C591");
  ASSERT_NE(w, nullptr);
  Chip().memory()[0x3FFF] = 0x42;
  p().resetCounters();
  w->ReadRom();
  EXPECT_EQ(DataBuffer[0x3FFF], 0x42);
  EXPECT_GE(p().counters().readTransfers, 256u) << "256 blocks of 64 strobes";
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "15,c1,ff");
  Chip().setLockBits(5);
  static_cast<TPhi87c591x*>(w)->ReadIDClick();
  EXPECT_EQ(w->StatusText(), "Secrity=05");
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(EpromWindows, TheV87WindowDiscardsItsFirstStrobeAndLocksWithOnePattern) {
  TParallel51Window* w = Open("V87C58", "V87C58");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<QCheckBox>("CheckBox7"), nullptr) << "no lock boxes";
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "15,98");
  Chip().memory()[0] = 0x11;
  Chip().memory()[0xFF] = 0x22;
  w->ReadRom();
  EXPECT_EQ(DataBuffer[0], 0x11) << "the byte at FFh read first is not the first of the buffer";
  EXPECT_EQ(DataBuffer[0xFF], 0x22);
  w->SecrityClick();
  EXPECT_EQ(Chip().lockBits(), 1);
  EXPECT_EQ(w->StatusText(), "end");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
}

// ---- Dallas --------------------------------------------------------------------------------

TEST_F(EpromWindows, TheDs89WindowErasesTwiceReadsItsWatchdogAndKeepsIdleLevelZero) {
  TParallel51Window* w = Open("DS89C450", "DS89C450");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Read1->isHidden()) << "built and kept hidden";
  EXPECT_TRUE(w->Button2->isHidden());
  Chip().memory()[0xFFFF] = 0x00;
  dialogs.answers = {};
  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip().codeErases(), 1);
  EXPECT_EQ(Chip().optionErases(), 1);
  EXPECT_EQ(Chip().memory()[0xFFFF], 0xFF);
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "ID= da,50,02,  Watchdog=ff");
  // Watchdog box clear: nothing sent.
  w->ConfigClick();
  EXPECT_EQ(w->StatusText(), "Disable Watchdog!");
  EXPECT_EQ(Chip().watchdogByte(), 0xFF);
  // "1.不加密": the pulse with the idle mode pins programs nothing.
  w->RadioGroup1->SetItemIndex(0);
  w->SecrityClick();
  EXPECT_EQ(Chip().lockBits(), 0);
  w->RadioGroup1->SetItemIndex(3);
  w->SecrityClick();
  EXPECT_EQ(Chip().lockBits(), 4);
  EXPECT_EQ(p().supplies().vppPin, 0) << "no Vpp on any pin";
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  EXPECT_TRUE(seated->overRatings().empty()) << "EA a logic high, never Vpp";
}

TEST_F(EpromWindows, TheDs87c520LocksWithVppOnEaAndAsksNoLockedQuestion) {
  TParallel51Window* w = Open("DS87C520*P44", "DS87C520");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Erase, nullptr) << "no erase";
  p().trace().setEnabled(true);
  p().trace().clear();
  w->SecrityClick();  // default level 3: lock bit 2
  EXPECT_EQ(Chip().lockBits(), 2);
  std::set<int> vppPins;
  for (const auto& e : p().trace().eventsOf("vpp_pin")) vppPins.insert(e.value);
  EXPECT_TRUE(vppPins.count(33)) << "EA/Vpp of the adapter";
  EXPECT_FALSE(vppPins.count(31)) << "socket pin 31 is not EA on the adapter";
  EXPECT_EQ(Chip().pulsesOfLastWrite(), 25);
  // Another identification: the one question, before the read.
  Open("DS87C520-WRONGID", "DS87C520");
  dialogs.answers = {platform::Answer::No};
  dialogs.clear();
  w->ReadRom();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"型号不正确，继续吗?"});
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());
}

// ---- PROG pulses through sigrok-cli ----------------------------------------------------------

TEST_F(EpromWindows, SigrokMeasuresHundredMicrosecondPulsesAndTheirCountPerByte) {
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli not installed";
  struct Case {
    const char* model;
    const char* part;
    int pulses;
  };
  for (const Case& c : {Case{"P87C51", "P87C51", 5}, Case{"97C51", "97C51", 25}}) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    LoadHex(2, 1);  // two bytes: the write stops at the job end
    p().trace().setEnabled(true);
    p().trace().clear();
    w->WriteClick();
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/prog.vcd";
    {
      std::ofstream out(path);
      ASSERT_TRUE(p().trace().writeVcd(out, {1000, true}));
    }
    QProcess proc;
    proc.start(sigrok, {"-I", "vcd", "-i", QString::fromStdString(path), "-P", "timing:data=pin30", "-A",
                        "timing=time"});
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString out = QString::fromUtf8(proc.readAllStandardOutput());
    // The timing decoder gives the length of each level: every PROG low
    // lasts 100 us (the trace's 1 us steps), every high between two
    // pulses of a byte at least 10 us.
    int hundred = 0, shortHighs = 0;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
      const QRegularExpressionMatch m = QRegularExpression("timing-1: ([0-9.]+) μs").match(line);
      if (!m.hasMatch()) continue;
      const double us = m.captured(1).toDouble();
      if (us >= 99 && us <= 104) ++hundred;
      if (us < 10) ++shortHighs;
    }
    EXPECT_EQ(hundred, c.pulses * 2) << "two bytes written" << out.left(600).toStdString();
    EXPECT_EQ(shortHighs, 0);
    EXPECT_EQ(Chip().progPulses(), uint64_t(c.pulses * 2));
    EXPECT_EQ(Chip().pulsesOfLastByte(), c.pulses);
    EXPECT_EQ(Chip().memory()[1], DataBuffer[1]);
  }
}

}  // namespace eprom_windows
}  // namespace
