// The Philips P89C5x windows (TPhi89c5x, TPhi89new, TPhi89c51rx2), the
// P89C51Rx2 control-word window and the Atmel RD2-type windows end to end
// on strict simulated chips. The Philips model takes from the public
// datasheets the 5 V / 12 V-tolerant Vpp, the security bits, status byte,
// boot vector and clock bit; its mode codes and the control-word
// addressing are derived from the windows (the parallel table is not in the
// public text), as is the RD2 model's interface around the RD2 family's
// pages, HSB, soft registers and identification page.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "EngineBench.h"
#include "ParallelBench.h"
#include "families/common/Operation.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/PhilipsRd2Rows.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/ui/At89c51rc2.h"
#include "families/mcs51/ui/At89c51rd2.h"
#include "families/mcs51/ui/Phi89c51.h"
#include "families/mcs51/ui/Phi89c51rx2i.h"
#include "families/mcs51/ui/Phi89c51rx2xx.h"
#include "families/mcs51/ui/Phi89new1.h"
#include "families/mcs51/ui/t89c51rd2.h"
#include "link/Models.h"
#include "proto/Commands.h"
#include "sim/PhilipsFlashChip.h"
#include "sim/Rd2FlashChip.h"
#include "support/RecordingTransport.h"

namespace {
namespace philips_rd2_windows {

const char* kDeviceList =
    "# Philips and RD2 test list\n"
    "MPU PHILIPS P89C52UBPN,PHI89C51 2#15,c2,52,ff\n"
    "MPU PHILIPS P89C51RD2,PHI89C51 12#15,c2,8c,ff\n"
    "MPU PHILIPS P89C51RD2*P44,PHI89C51 12#15,c2,8c,ff\n"
    "MPU PHILIPS P89C51RD2-WRONGID,PHI89C51 12#15,c2,8b,ff\n"
    "MPU PHILIPS P89C52X2,PHI89NEW 14#15,c2,d2,ff\n"
    "MPU PHILIPS P89C58BP,PHI89NEW 4#15,c2,ff,ff\n"
    "MPU PHILIPS P89C52X2-WRONGID,PHI89NEW 14#15,c2,d3,ff\n"
    "MPU PHILIPS P89C51RB2,PHI89RX2 2#15,c2,8a,ff\n"
    "MPU PHILIPS P89C51RB2-WRONGID,PHI89RX2 2#15,c2,89,ff\n"
    "MPU PHILIPS P89C51RD2XX,P89C51RX2XX 4#15,c2,8c,ff\n"
    "MPU PHILIPS P89C51RD2XX*P44,P89C51RX2XX 4#15,c2,8c,ff vcc=5000\n"
    "MPU PHILIPS P89C51RD2XX-WRONGID,P89C51RX2XX 4#15,c2,8d,ff\n"
    "MPU ATMEL AT89C51RD2,AT89C51RD2 4\n"
    "MPU ATMEL AT89C51RD2-OSC,AT89C51RD2 4 osc=1\n"
    "MPU ATMEL T89C51RC2,T89C51RC2 3\n"
    "MPU ATMEL T89C51RD2,T89C51RD2 4\n"
    "MPU ATMEL T89C51RD2*P44,T89C51RD2 4\n";

class PhilipsRd2Windows : public mcs51test::ParallelBench {
 protected:
  PhilipsRd2Windows()
      : ParallelBench(kDeviceList,
                      {{"PHI89C51", mcs51test::Slot(Phi89c5x)},
                       {"PHI89NEW", mcs51test::Slot(Phi89new)},
                       {"PHI89RX2", mcs51test::Slot(Phi89c51rx2)},
                       {"P89C51RX2XX", mcs51test::Slot(Phi89c51rx2xx1)},
                       {"AT89C51RD2", mcs51test::Slot(At89c51rd2x)},
                       {"T89C51RC2", mcs51test::Slot(T89c51rc2x)},
                       {"T89C51RD2", mcs51test::Slot(T89c51rd2x)}},
                      {"kivteskat51plcc44"}) {}

};

// ---- Row tables ---------------------------------------------------------------------

TEST(PhilipsRd2Rows, TablesHoldTheirPartsAndFlags) {
  using mcs51::Row;
  struct Table {
    std::span<const Row> rows;
    std::vector<int> lastAddresses;
  };
  const std::vector<int> rx = {0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
  std::vector<int> c5x = {0, 0xFFF, 0x1FFF, 0x3FFF, 0x7FFF};
  c5x.insert(c5x.end(), rx.begin(), rx.end());
  std::vector<int> fresh = c5x;
  fresh.insert(fresh.end(), {0xFFF, 0x1FFF, 0x3FFF, 0x7FFF});
  const Table tables[] = {{mcs51::Phi89c5xRows(), c5x},
                          {mcs51::Phi89newRows(), fresh},
                          {mcs51::Phi89rx2Rows(), {0, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF}},
                          {mcs51::Rd2Rows(), {0, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF}}};
  for (const Table& t : tables) {
    ASSERT_EQ(t.rows.size(), t.lastAddresses.size());
    EXPECT_STREQ(t.rows[0].name, "Exit");
    for (size_t i = 0; i < t.rows.size(); ++i) {
      SCOPED_TRACE(t.rows[i].name);
      EXPECT_EQ(t.rows[i].lastAddress, t.lastAddresses[i]);
      EXPECT_LE(std::string(t.rows[i].name).size(), 16u);
    }
  }
  // Status byte and boot vector exactly on the Rx+/Rx2 rows; the clock bit
  // on the X2 rows of TPhi89new; the P89C58BP takes F8h/FEh.
  for (size_t i = 1; i < mcs51::Phi89c5xRows().size(); ++i)
    EXPECT_EQ(mcs51::Phi89c5xRows()[i].flags & 1, i > 4 ? 1 : 0) << i;
  for (size_t i = 13; i <= 16; ++i) EXPECT_EQ(mcs51::Phi89newRows()[i].flags, 1 << mcs51::philips::kClockBit);
  EXPECT_EQ(mcs51::Phi89newRows()[4].flags, 1 << mcs51::philips::kThirdIdBit);
  // Every address reaches A15.
  for (const mcs51::Recipe* r : {&mcs51::Phi89c5xRecipe(), &mcs51::Phi89newRecipe(), &mcs51::Phi89rx2Recipe(),
                                 &mcs51::Phi89rx2xxRecipe(), &mcs51::At89c51rd2Recipe(), &mcs51::T89c51rd2Recipe()})
    EXPECT_EQ(mcs51::AddressBits(r->address), 16);
  // The HSB of the default boxes (LB0, LB1, LB2) is F8h; none ticked FFh.
  EXPECT_EQ(mcs51::Hsb(mcs51::At89c51rd2HsbBits(), 0x07), 0xF8);
  EXPECT_EQ(mcs51::Hsb(mcs51::At89c51rd2HsbBits(), 0x00), 0xFF);
  EXPECT_EQ(mcs51::Hsb(mcs51::T89c51rc2HsbBits(), 1 << 5), 0x7F) << "x2: bit 7";
  EXPECT_EQ(mcs51::Hsb(mcs51::T89c51rd2HsbBits(), 1 << 3), 0xDF) << "BLLB: bit 5";
}

// ---- End to end ----------------------------------------------------------------------

struct Philips {
  const char* model;
  const char* part;
  int security;  // boxes ticked (bit n-1: security bit n)
  bool clock;    // the clock box
  const char* status;
  const char* vector;
  uint8_t wantStatus, wantVector, wantClock;
  const char* readConfig;  // what "读配置" shows afterwards (nullptr: none)
};

const Philips kPhilips[] = {
    {"P89C51RD2", "P89C51RD2", 1, false, "00", "fc", 0x00, 0xFC, 0xFF, "Lock=01,Stat=00,Vect=fc"},
    {"P89C51RD2*P44", "P89C51RD2", 1, false, "1fc", "0", 0xFC, 0x00, 0xFF, "Lock=01,Stat=fc,Vect=00"},
    {"P89C52UBPN", "P89C52U", 1, false, "00", "fc", 0xFF, 0xFF, 0xFF, nullptr},  // no configuration on rows 1-4
    {"P89C52X2", "P89C52X2", 1, true, "", "", 0xFF, 0xFF, 0x00, nullptr},
    {"P89C58BP", "P89C58BP", 1, false, "", "", 0xFF, 0xFF, 0xFF, nullptr},
    {"P89C51RB2", "P89C51RB2", 1, true, "00", "fc", 0x00, 0xFC, 0x80, "Lock=01,Stat=00,Vect=fc,Clock=fe"},
    {"P89C51RD2XX", "P89C51RD2XX", 1, true, "00", "fc", 0x00, 0xFC, 0x00, "Status=00,Vect=fc,Config=fe,Lock=01"},
    {"P89C51RD2XX*P44", "P89C51RD2XX", 1, false, "a5", "fc", 0xA5, 0xFC, 0xFF, "Status=a5,Vect=fc,Config=ff,Lock=01"},
};

TEST_F(PhilipsRd2Windows, PhilipsAutoProgramsCodeConfigurationAndSecurity) {
  for (const Philips& c : kPhilips) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 4);
    const sim::ChipModel::Memory code = seated->memories()[0];
    for (uint32_t a = 0; a < code.cells; a += 5) code.write(a, 0x00);  // a used chip
    TickAll(w);
    Boxes(w, c.security, 3);
    if (QCheckBox* clock = w->Find<QCheckBox>("CheckBox4")) clock->setChecked(c.clock);
    if (w->Find<QLineEdit>("Edit1")) {
      SetText(w, "Edit1", c.status);
      SetText(w, "Edit2", c.vector);
    }
    const int before = Passes();
    dialogs.clear();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    auto& chip = Chip<sim::PhilipsFlashChip>();
    EXPECT_EQ(chip.memory(), image) << "the chip equals the buffer";
    EXPECT_EQ(chip.security(), c.security);
    EXPECT_EQ(chip.status(), c.wantStatus);
    EXPECT_EQ(chip.bootVector(), c.wantVector);
    EXPECT_EQ(chip.clock(), c.wantClock);
    // What the part does with them at its next reset: a status byte other
    // than 00h starts the boot loader; the 6-clock bit runs six clocks.
    EXPECT_EQ(chip.startsBootLoader(), chip.part().isp && c.wantStatus != 0x00);
    EXPECT_EQ(chip.clocksPerCycle(), c.wantClock == 0xFF ? 12 : 6);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
    EXPECT_TRUE(seated->overRatings().empty());
    if (c.readConfig) {
      w->Button2Click();
      EXPECT_EQ(w->StatusText(), c.readConfig);
    }
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
  }
}

struct Rd2 {
  const char* model;
  const char* part;
  int hsbBoxes;
  uint8_t wantHsb;
  bool ssb;
};

const Rd2 kRd2[] = {
    {"AT89C51RD2", "AT89C51RD2", 0x01, 0xFE, true},
    {"T89C51RC2", "T89C51RC2", 0x09, 0x76, false},  // LB0, XRAM; 7Fh after the erase
    {"T89C51RD2", "T89C51RD2", 0x09, 0x5E, true},    // LB0, BLLB
    {"T89C51RD2*P44", "T89C51RD2", 0x01, 0x7E, true},
};

TEST_F(PhilipsRd2Windows, Rd2AutoProgramsPagesHsbAndSoftRegisters) {
  for (const Rd2& c : kRd2) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 6);
    TickAll(w);
    Boxes(w, c.hsbBoxes, 8);
    SetText(w, "Edit1", "ff");
    SetText(w, "Edit2", "1fc");
    if (c.ssb) SetText(w, "Edit4", "a5");
    const int before = Passes();
    dialogs.clear();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    auto& chip = Chip<sim::Rd2FlashChip>();
    EXPECT_EQ(chip.memory(), image);
    EXPECT_EQ(chip.hsb(), c.wantHsb);
    EXPECT_EQ(chip.bsv(), 0xFC) << "the low byte of 1fc";
    EXPECT_EQ(chip.ssb(), c.ssb ? 0xA5 : 0xFF);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
    auto* rd2 = dynamic_cast<TPhilips51Window*>(w);
    rd2->ReadXAFClick();
    char text[96];
    std::snprintf(text, sizeof text, "BSB=ff,BSV=fc,HSB=%02x,SSB=%02x; ID=58,d7,ec", c.wantHsb, c.ssb ? 0xA5 : 0xFF);
    EXPECT_EQ(w->StatusText(), text);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
  }
}

TEST_F(PhilipsRd2Windows, FailuresEndThePassWithoutCountingIt) {
  // Bent pins, over-current and link failures of every listed row: the
  // conformance suite.
  struct Case {
    const char* model;
    const char* part;
    Fault fault;
  };
  const Case cases[] = {
      {"P89C51RD2", "P89C51RD2", Fault::NotBlank},          {"P89C51RD2", "P89C51RD2", Fault::Mismatch},
      {"P89C51RD2-WRONGID", "P89C51RD2", Fault::WrongId},   {"P89C52X2-WRONGID", "P89C52X2", Fault::WrongId},
      {"P89C51RB2-WRONGID", "P89C51RB2", Fault::WrongId},   {"P89C51RD2XX", "P89C51RD2XX", Fault::Mismatch},
      {"P89C51RD2XX-WRONGID", "P89C51RD2XX", Fault::WrongId}, {"T89C51RD2", "T89C51RD2", Fault::NotBlank},
      {"T89C51RC2", "T89C51RC2", Fault::Mismatch},          {"AT89C51RD2", "AT89C51RD2", Fault::Mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " fault " + std::to_string(int(c.fault)));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 9);
    TickAll(w);
    if (QCheckBox* erase = StepBox(w, "erase")) erase->setChecked(c.fault == Fault::Mismatch);
    if (QCheckBox* init = StepBox(w, "init")) init->setChecked(false);
    Inject(c.fault, image);
    ExpectFailedAuto(w);
    if (c.fault == Fault::NotBlank) EXPECT_EQ(w->StatusText(), "不空!");
    if (c.fault == Fault::WrongId) {
      EXPECT_TRUE(dialogs.saw("型号不对，继续吗?")) << testing::PrintToString(dialogs.texts());
      EXPECT_EQ(seated->memories()[0].read(0), 0xFF) << "nothing written";
    }
    dialogs.clear();
    dialogs.answers.clear();
  }
}

// Every one of these windows reads the part's lock before a read or write
// (the Philips security bits in the configuration read, the RD2 HSB): a
// level that disables the verify refuses Read, blank check, verify and
// write; one that only disables programming refuses the write and leaves
// the code readable. Refused with the shared text, before anything is read
// or programmed.
TEST_F(PhilipsRd2Windows, ALockedChipIsRefusedBeforeAnyReadOrWrite) {
  struct Case {
    const char* model;
    const char* part;
    uint32_t lock;  // the protection cell: Philips bits set when programmed, the HSB clear
    bool readable;
  };
  const Case cases[] = {
      {"P89C52UBPN", "P89C52U", 0x03, false},        // level 3
      {"P89C52X2", "P89C52X2", 0x07, false},         // level 4
      {"P89C51RB2", "P89C51RB2", 0x03, false},
      {"P89C51RD2XX", "P89C51RD2XX", 0x07, false},   // the control-word window: its byte at 3000h
      {"P89C51RD2", "P89C51RD2", 0x01, true},        // level 2: the write only
      {"AT89C51RD2", "AT89C51RD2", 0xFB, false},     // LB2
      {"T89C51RC2", "T89C51RC2", 0xFD, false},       // LB1
      {"T89C51RD2*P44", "T89C51RD2", 0xFE, true},    // LB0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const sim::ChipModel::Memory code = seated->memories()[0];
    const std::vector<uint8_t> image = LoadHex(int(code.cells), 5);
    for (uint32_t a = 0; a < code.cells; ++a) code.write(a, image[a]);
    seated->protection()->write(0, c.lock);
    for (const auto& [name, click] : kReadAndWriteButtons) {
      SCOPED_TRACE(name);
      const bool write = std::string(name) == "Write";
      buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
      std::copy(image.begin(), image.end(), DataBuffer);
      if (write) seated->protection()->write(0, c.lock);
      ErrorFlag = 0;
      const int before = Passes();
      (w->*click)();
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(Passes(), before);
      if (c.readable && !write) {
        if (std::string(name) != "Blank") EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
        continue;
      }
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
      EXPECT_EQ(seated->protection()->read(0), c.lock) << "nothing changed on the chip";
    }
    EXPECT_EQ(ChipCode(), image) << "nothing programmed";
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  }
}

// Each Philips window reads its security bits before every read and write:
// 加密 reads them back the same way after it programs them. A bit that did
// not take fails 加密 (ErrorFlag 1, the protection text) and Auto, whose
// 加密 step is ticked at start as in every window that reads its
// protection, counts no pass; a part locked further than asked passes.
TEST_F(PhilipsRd2Windows, SecurityBitsThatDoNotTakeFailTheProtectAndAuto) {
  const std::pair<const char*, const char*> cases[] = {{"P89C52UBPN", "P89C52U"},
                                                       {"P89C52X2", "P89C52X2"},
                                                       {"P89C51RB2", "P89C51RB2"},
                                                       {"P89C51RD2XX", "P89C51RD2XX"}};
  for (const auto& [model, part] : cases) {
    SCOPED_TRACE(model);
    TParallel51Window* w = Open(model, part);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(StepBox(w, "lock")->isChecked()) << "Auto's 加密 ticked at start";
    // Bit 3 alone asked, on a chip that keeps its bits as they are.
    Boxes(w, 0x04, 3);
    ASSERT_TRUE(seated->holdProtection());
    ErrorFlag = 0;
    const int before = Passes();
    w->SecrityClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(w->StatusText(), family::kProtectionNotTakenText);
    EXPECT_TRUE(SuppliesOff());
    for (const family::AutoStepSpec& step : w->profile().autoSteps)
      w->Find<QCheckBox>(step.boxName)->setChecked(std::string(step.name) == "lock");
    ExpectFailedAuto(w);
    EXPECT_EQ(Passes(), before);
    // A part locked further than asked (bits 1 and 2 already, bit 3 now).
    Open(model, part);
    seated->protection()->write(0, 0x03);
    Boxes(w, 0x04, 3);
    dialogs.answers = {platform::Answer::Yes};
    ErrorFlag = 0;
    w->SecrityClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(seated->protection()->read(0), 0x07u);
    dialogs.answers.clear();
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  }
}

// The 6/12 clock box is the X2 rows': on another row of TPhi89new it is
// disabled, and a tick it kept from an X2 line takes no part in 写配置 (the
// row has no clock bit, and nothing is read back of one): the security bits
// are programmed and read back, the write ends without a failure, and Auto
// with it counts a pass.
TEST_F(PhilipsRd2Windows, TheClockBoxOfAnX2LineTakesNoPartOnARowWithoutTheBit) {
  TParallel51Window* w = Open("P89C52X2", "P89C52X2");
  ASSERT_NE(w, nullptr);
  w->CheckBox4->setChecked(true);
  Open("P89C58BP", "P89C58BP");
  ASSERT_FALSE(w->CheckBox4->isEnabled());
  w->CheckBox4->setChecked(true);  // greyed, as an earlier line left it
  Boxes(w, 0x07, 3);
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(seated->protection()->read(0), 0x07u);
  Open("P89C58BP", "P89C58BP");
  w->CheckBox4->setChecked(true);
  Boxes(w, 0x07, 3);
  for (const family::AutoStepSpec& step : w->profile().autoSteps)
    w->Find<QCheckBox>(step.boxName)->setChecked(std::string(step.name) == "lock");
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
}

// ---- What the windows add ----------------------------------------------------------

TEST_F(PhilipsRd2Windows, AStatusThatIsNotHexadecimalProgramsNothing) {
  for (const char* model : {"P89C51RD2", "P89C51RB2", "P89C51RD2XX", "T89C51RD2"}) {
    SCOPED_TRACE(model);
    const bool rd2 = std::string(model) == "T89C51RD2";
    TParallel51Window* w = Open(model, model);
    ASSERT_NE(w, nullptr);
    p().trace().setEnabled(true);  // the bench keeps no trace by default
    p().trace().clear();
    SetText(w, rd2 ? "Edit2" : "Edit1", "xyz");
    dialogs.clear();
    ErrorFlag = 0;
    w->ConfigClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw("输入的不是十六进制数!"));
    for (const auto& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0) << "nothing switched on";
  }
}

TEST_F(PhilipsRd2Windows, TheRd2WriteGoesByPagesAndStopsPastTheJobEnd) {
  TParallel51Window* w = Open("T89C51RD2", "T89C51RD2");
  ASSERT_NE(w, nullptr);
  LoadHex(0x10000, 2);
  w->WriteClick();
  EXPECT_EQ(Chip<sim::Rd2FlashChip>().pagesWritten(), 512) << "512 pages of 128 bytes";
  Open("T89C51RD2", "T89C51RD2");
  LoadHex(0x10000, 2);
  FileWin->EndAddress = 0x1000;  // the page at 1000h starts at the job end: written; the next is past it
  w->WriteClick();
  EXPECT_EQ(Chip<sim::Rd2FlashChip>().pagesWritten(), 0x1000 / 128 + 1);
  EXPECT_EQ(Chip<sim::Rd2FlashChip>().memory()[0x1080], 0xFF);
  // A clicked HSB box shows the byte the boxes make.
  auto* at = static_cast<TRd2Window*>(Open("AT89C51RD2", "AT89C51RD2"));
  Boxes(at, 0x07, 8);
  at->CheckBox1Click();
  EXPECT_EQ(at->StatusText(), "Set HSB = f8");
  EXPECT_FALSE(at->CheckBox6->isEnabled()) << "OSC without osc=";
  Open("AT89C51RD2-OSC", "AT89C51RD2");
  EXPECT_TRUE(at->CheckBox6->isEnabled());
  at->SecrityClick();
  EXPECT_EQ(at->StatusText(), "HSB=f8 OK");
  EXPECT_EQ(Chip<sim::Rd2FlashChip>().hsb(), 0xF8);
  at->RdSecClick();
  EXPECT_EQ(at->StatusText(), "HSB = f8");
}

TEST_F(PhilipsRd2Windows, TheT89AutoTouchesNoChipWithoutABufferWindowAndReadingTheHsbKeepsTheBoxes) {
  // A write step without a buffer window: the erase before it would have
  // left the chip empty for a write that refuses.
  for (const char* model : {"T89C51RD2", "T89C51RC2"}) {
    SCOPED_TRACE(model);
    TParallel51Window* w = Open(model, model);
    ASSERT_NE(w, nullptr);
    auto& chip = Chip<sim::Rd2FlashChip>();
    std::fill(chip.memory().begin(), chip.memory().end(), uint8_t(0x5A));
    TickAll(w);
    delete FileWin;
    dialogs.clear();
    w->Button1Click();
    EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！")) << testing::PrintToString(dialogs.texts());
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(chip.erases(), 0);
    EXPECT_EQ(std::count(chip.memory().begin(), chip.memory().end(), 0x5A), std::ptrdiff_t(chip.memory().size()));
  }
  // "读加密" shows the chip's HSB; the boxes keep the user's choice, and the
  // next "加 密" programs it.
  auto* at = static_cast<TRd2Window*>(Open("AT89C51RD2", "AT89C51RD2"));
  Boxes(at, 0x07, 8);
  at->RdSecClick();
  EXPECT_EQ(at->StatusText(), "HSB = ff");
  EXPECT_EQ(at->HardwareSecurityByte(), 0xF8);
  at->SecrityClick();
  EXPECT_EQ(Chip<sim::Rd2FlashChip>().hsb(), 0xF8);
}

// Blank check and verify of the two Philips windows that route Vpp: on the
// Sarn through the Vcc-pin register with bit 7 (a Vpp-pin write there would
// leave EA without its 5 V).
TEST(PhilipsQueue, BlankAndVerifyRouteVppOntoEaThroughTheVccRegisterOnTheSarn) {
  struct Case {
    const char* name;
    const mcs51::Recipe& recipe;
    mcs51::Row row;
  };
  const Case cases[] = {{"TPhi89new", mcs51::Phi89newRecipe(), mcs51::Phi89newRows()[4]},
                        {"TPhi89c51rx2", mcs51::Phi89rx2Recipe(), mcs51::Phi89rx2Rows()[4]}};
  for (const Case& c : cases) {
    for (bool verify : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (verify ? " verify" : " blank"));
      mcs51test::EngineBench b(mcs51::CapturedRow{c.row, mcs51::kDip40Column});
      b.session->model = ModelSarn;
      testsupport::RecordingTransport sent;
      b.session->transport = &sent;
      b.session->connected = 1;
      mcs51::Frame frame(c.recipe, b.job);
      frame.Play(verify ? c.recipe.verifyOp.enter : c.recipe.blankOp.enter);
      const std::vector<uint8_t> all = sent.allBytes();
      const std::vector<uint8_t> routed = {OpCtlWrite, CtlVccPin, 0x80 | 31};
      EXPECT_NE(std::search(all.begin(), all.end(), routed.begin(), routed.end()), all.end());
    }
  }
}

TEST_F(PhilipsRd2Windows, TheControlWordWindowPutsVppOnTheAdaptersEaContact) {
  TParallel51Window* w = Open("P89C51RD2XX*P44", "P89C51RD2XX");
  ASSERT_NE(w, nullptr);
  p().trace().setEnabled(true);  // the bench keeps no trace by default
    p().trace().clear();
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "探测厂家和型号的代码 = 15,c2,8c");
  std::set<int> vppPins;
  for (const auto& e : p().trace().eventsOf("vpp_pin"))
    if (e.value) vppPins.insert(e.value);
  // Vpp on the adapter's EA contact, never on socket pin 31 (not EA there;
  // the contact scan uses pin 20).
  EXPECT_TRUE(vppPins.count(33));
  EXPECT_FALSE(vppPins.count(31));
  // Only CheckBox2: 0xFF at 4000h (security bit 2) alone.
  Boxes(w, 0x2, 3);
  w->SecrityClick();
  EXPECT_EQ(Chip<sim::PhilipsFlashChip>().security(), 0x2);
  // A new chip reads its status blank and its boot vector as shipped (FCh).
  Open("P89C51RD2XX", "P89C51RD2XX");
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "Status=ff,Vect=fc,Config=ff,Lock=00");
}

// 初始化 clears the status byte and boot vector with the array and reads
// both back on the rows whose parts have them: there a status byte whose
// top bit stays programmed fails it, with the supplies off, and a good chip
// passes; a row whose part has neither (P89C52U, rows 1-4) passes and puts
// no configuration read of them to the chip.
TEST_F(PhilipsRd2Windows, TheInitialiseReadsTheStatusByteAndBootVectorBackOnlyOnRowsWithThem) {
  struct Case {
    const char* model;
    const char* part;
    bool stuck;  // the status byte's top bit stays programmed
    bool read;   // the row's part has them: they are read back
  };
  for (const Case& k : {Case{"P89C51RD2", "P89C51RD2", true, true}, Case{"P89C51RD2", "P89C51RD2", false, true},
                        Case{"P89C52UBPN", "P89C52U", false, false}}) {
    SCOPED_TRACE(std::string(k.model) + (k.stuck ? ", the status byte stuck" : ""));
    auto* w = static_cast<TPhilips51Window*>(Open(k.model, k.part));
    ASSERT_NE(w, nullptr);
    if (k.stuck) ASSERT_TRUE(seated->stickConfigurationBits(0, 0x80, 0));  // cell 0: the status byte
    ErrorFlag = 0;
    w->InitClick();
    EXPECT_EQ(ErrorFlag, k.stuck ? 1 : 0) << w->StatusText();
    const std::string notTaken = mcs51::texts::kConfigNotTaken;
    if (k.stuck) EXPECT_EQ(w->StatusText().rfind(notTaken.substr(0, notTaken.find(" (")), 0), 0u) << w->StatusText();
    else EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_TRUE(SuppliesOff());
    const auto& chip = Chip<sim::PhilipsFlashChip>();
    EXPECT_EQ(chip.configurationSamples(1) > 0, k.read) << chip.configurationSamples(1);
    EXPECT_EQ(chip.configurationSamples(2) > 0, k.read) << chip.configurationSamples(2);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  }
}

TEST_F(PhilipsRd2Windows, ThePhilipsWindowsConfigureByRowAndErasePerTheirPulses) {
  TParallel51Window* c5x = Open("P89C51RD2", "P89C51RD2");
  ASSERT_NE(c5x, nullptr);
  c5x->CheckCon->setChecked(false);
  Open("P89C52UBPN", "P89C52U");
  EXPECT_FALSE(c5x->Config->isEnabled()) << "rows 1 to 4 have no status byte";
  EXPECT_FALSE(c5x->CheckCon->isEnabled());
  EXPECT_FALSE(c5x->CheckCon->isChecked());
  // A row with a status byte ticks "写配置 " again, whatever the box showed.
  Open("P89C51RD2", "P89C51RD2");
  EXPECT_TRUE(c5x->Config->isEnabled());
  EXPECT_TRUE(c5x->CheckCon->isEnabled());
  EXPECT_TRUE(c5x->CheckCon->isChecked());
  auto& chip = Chip<sim::PhilipsFlashChip>();
  chip.memory()[0xFFFF] = 0x00;
  c5x->EraseClick();
  EXPECT_EQ(chip.memory()[0xFFFF], 0xFF);
  EXPECT_EQ(ErrorFlag, 0);
  static_cast<TPhilips51Window*>(c5x)->InitClick();
  EXPECT_EQ(c5x->StatusText(), "OK");
  // A P89C58BP whose third byte reads F8h writes without a question.
  TParallel51Window* fresh = Open("P89C58BP", "P89C58BP");
  LoadHex(0x100, 1);
  dialogs.clear();
  fresh->WriteClick();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
  EXPECT_EQ(Chip<sim::PhilipsFlashChip>().memory()[0], DataBuffer[0]);
  EXPECT_FALSE(fresh->CheckBox4->isEnabled()) << "the 6/12 clock box is the X2 rows'";
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
}

}  // namespace philips_rd2_windows
}  // namespace
