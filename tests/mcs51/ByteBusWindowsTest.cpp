// The 20-pin byte-bus windows (89Cx051, 97C205x, SyncMOS 89C4051), the
// IS89C5xA command-latch window and the PKS-01 window end to end on strict
// simulated chips. The AT89C1051/2051/4051 model is written from Atmel's
// datasheets; the 97C205x, SyncMOS, IS89C5xA and PKS-01/P89C54 models are
// derived from what the windows do (their public programming text is
// thin), so their tests check what a window adds and the mended faults,
// not the vendor's timing.
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "EngineBench.h"
#include "ParallelBench.h"
#include "families/mcs51/ByteBusRows.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/ui/IS89c52a.h"
#include "families/mcs51/ui/P2051.h"
#include "families/mcs51/ui/P97c2051.h"
#include "families/mcs51/ui/Pks010.h"
#include "families/mcs51/ui/Sm894051.h"
#include "proto/Commands.h"
#include "sim/LatchParallel51Chip.h"
#include "sim/TwentyPinChip.h"

namespace {
namespace byte_bus_windows {

const char* kDeviceList =
    "# byte-bus 8051 test list\n"
    "MPU ATMEL AT89C1051,P2051 1#1e,11,ff,ff\n"
    "MPU ATMEL AT89C2051,P2051 2#1e,21,ff,ff\n"
    "MPU ATMEL AT89C4051,P2051 3#1e,41,ff,ff\n"
    "MPU OTP 97C1051,P97C2051 1#97,11,ff,ff\n"
    "MPU OTP 97C2051,P97C2051 2#97,21,ff,ff\n"
    "MPU OTP 97C2051-WRONGID,P97C2051 2#97,11,ff,ff\n"
    "MPU SYNCMOS SM89C2051,SM894051 2\n"
    "MPU SYNCMOS SM89C4051,SM894051 3\n"
    "MPU ISSI IS89C52A,IS89C52 2#d5,52,ff,ff\n"
    "MPU ISSI IS89C52A*P44,IS89C52 2#d5,52,ff,ff\n"
    "MPU ISSI IS89LV51A,IS89C52 3#d5,51,ff,ff\n"
    "MPU PKS PKS-01,PKS010 1\n"
    "MPU PKS PKS-01*P44,PKS010 1\n"
    "MPU PHILIPS P89C54,PKS010 2\n"
    "MPU PHILIPS P89C58,PKS010 3\n";

class ByteBusWindows : public mcs51test::ParallelBench {
 protected:
  ByteBusWindows()
      : ParallelBench(kDeviceList,
                      {{"P2051", mcs51test::Slot(P2051x)},
                       {"P97C2051", mcs51test::Slot(P97c205x)},
                       {"SM894051", mcs51test::Slot(Sm894051x)},
                       {"IS89C52", mcs51test::Slot(IS89c52ax)},
                       {"PKS010", mcs51test::Slot(Pks010a)}},
                      {"kivteskat51plcc44", "p51dip40", "p51plcc44"}) {}
};

// ---- Row tables ---------------------------------------------------------------------

TEST(ByteBusRows, TablesFitTheirPartsAndTheSocket) {
  using mcs51::Row;
  struct Table {
    std::span<const Row> rows;
    std::vector<int> lastAddresses;
    const mcs51::Recipe& recipe;
  };
  const Table tables[] = {
      {mcs51::P2051Rows(), {0, 0x3FF, 0x7FF, 0xFFF}, mcs51::P2051Recipe()},
      {mcs51::P97c2051Rows(), {0, 0x3FF, 0x7FF}, mcs51::P97c2051Recipe()},
      {mcs51::Sm894051Rows(), {0, 0x3FF, 0x7FF, 0xFFF}, mcs51::Sm894051Recipe()},
      {mcs51::Is89c52aRows(), {0, 0xFFF, 0x1FFF, 0xFFF, 0x1FFF}, mcs51::Is89c52aRecipe()},
      {mcs51::Pks010Rows(), {0, 0x1FFF, 0x3FFF, 0x7FFF}, mcs51::Pks010Recipe()},
  };
  for (const Table& t : tables) {
    ASSERT_EQ(t.rows.size(), t.lastAddresses.size());
    EXPECT_STREQ(t.rows[0].name, "Exit");
    for (size_t i = 0; i < t.rows.size(); ++i) {
      SCOPED_TRACE(t.rows[i].name);
      EXPECT_EQ(t.rows[i].lastAddress, t.lastAddresses[i]);
      EXPECT_LE(std::string(t.rows[i].name).size(), 15u);
      // The address lines reach the whole row, or the row is refused.
      const bool counts = t.recipe.address.kind == mcs51::AddressOut::Kind::Counter;
      if (!counts && !t.rows[i].refused) EXPECT_LE(t.rows[i].lastAddress, (1 << mcs51::AddressBits(t.recipe.address)) - 1);
    }
    // A 20-pin window drives no pin outside the chip's.
    if (t.recipe.dip == &mcs51::kTwentyPinColumn)
      for (int pin : mcs51::DrivenPins(t.recipe)) EXPECT_TRUE(pin >= 11 && pin <= 30) << "pin " << pin;
  }
  EXPECT_EQ(mcs51::ContactMask(mcs51::kTwentyPinColumn), 0x3FFFFC00u);
  EXPECT_EQ(mcs51::Is89c52aVccMv()[3], 3300);
  EXPECT_EQ(mcs51::AddressBits(mcs51::Is89c52aRecipe().address), 13) << "A12 on P2.4";
  EXPECT_NE(mcs51::Pks010Rows()[3].refused, nullptr) << "the P89C58 needs A14/A15";
  EXPECT_EQ(mcs51::P97c2051Rows()[2].memory, mcs51::Memory::Otp);
}

// ---- End to end ---------------------------------------------------------------------

struct EndToEnd {
  const char* model;
  const char* part;
  int codeBytes;      // the row's code as the window programs it
  const char* title;  // the window's title after the set-up
};

const EndToEnd kEndToEnd[] = {
    {"AT89C2051", "AT89C2051", 0x800, "P205x"},
    {"AT89C4051", "AT89C4051", 0x1000, "P205x"},
    {"97C2051", "97C2051", 0x800, "P97c205x"},
    {"SM89C4051", "SM89C4051", 0x1000, "Syncmos 4051"},
    {"IS89C52A", "IS89C52A", 0x2000, "IS89c52ax"},
    {"IS89C52A*P44", "IS89C52A", 0x2000, "IS89c52ax"},
    {"IS89LV51A", "IS89LV51A", 0x1000, "IS89c52ax"},
    {"PKS-01", "PKS-01", 0x1FFF, "PKS: PKS-01"},
    {"PKS-01*P44", "PKS-01", 0x1FFF, "PKS: PKS-01*P44"},
    {"P89C54", "P89C54-PKS", 0x3FFF, "PHILIPS: P89C54"},
};

TEST_F(ByteBusWindows, AutoProgramsTheChipCountsThePassAndReadGivesItBack) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    EXPECT_EQ(w->windowTitle().toStdString(), c.title);
    const std::vector<uint8_t> image = LoadHex(c.codeBytes, 3);
    TickAll(w);
    if (QCheckBox* lock = StepBox(w, "lock")) lock->setChecked(false);
    const int before = Passes();
    dialogs.clear();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(ChipCode(), image) << "the chip equals the buffer";
    EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
    EXPECT_TRUE(seated->overRatings().empty());
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(ByteBusWindows, FailuresEndThePassWithoutCountingIt) {
  // Bent pins, over-current and link failures of every row: the
  // conformance suite. Here the chip's own failures per window.
  struct Case {
    const char* model;
    const char* part;
    Fault fault;
    const char* status;  // what the window says
  };
  const Case cases[] = {
      {"AT89C2051", "AT89C2051", Fault::NotBlank, "器件不空!"},
      {"AT89C2051", "AT89C2051", Fault::Mismatch, nullptr},
      {"97C2051", "97C2051", Fault::NotBlank, "器件不空!"},
      {"97C2051", "97C2051", Fault::Mismatch, nullptr},
      {"97C2051-WRONGID", "97C2051", Fault::WrongId, nullptr},
      {"SM89C2051", "SM89C2051", Fault::NotBlank, "器件不空!"},
      {"SM89C2051", "SM89C2051", Fault::Mismatch, nullptr},
      {"IS89C52A", "IS89C52A", Fault::NotBlank, "不空!"},
      {"IS89C52A", "IS89C52A", Fault::Mismatch, nullptr},
      {"PKS-01", "PKS-01", Fault::NotBlank, "不空!"},
      {"PKS-01", "PKS-01", Fault::Mismatch, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " fault " + std::to_string(int(c.fault)));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 9);
    TickAll(w);
    if (QCheckBox* erase = StepBox(w, "erase")) erase->setChecked(false);
    const uint32_t last = Inject(c.fault, image);
    ExpectFailedAuto(w);
    if (c.status) EXPECT_EQ(w->StatusText(), c.status);
    if (c.fault == Fault::Mismatch) {
      char text[64];
      std::snprintf(text, sizeof text, "%04x:出错! (文件=%02x,器件=%02x)", last, image[last], 0xFF);
      EXPECT_EQ(w->StatusText(), text);
    }
    if (c.fault == Fault::WrongId) {
      EXPECT_TRUE(dialogs.saw("型号不对，继续吗?")) << testing::PrintToString(dialogs.texts());
      EXPECT_EQ(seated.as<sim::TwentyPinChip>()->writesDone(), 0);
    }
    dialogs.clear();
    dialogs.answers.clear();
  }
}

// ---- 89Cx051 and 97C205x ------------------------------------------------------------

TEST_F(ByteBusWindows, A2051ReadsIn32RepliesAndProgramsAt12Volts) {
  TParallel51Window* w = Open("AT89C2051", "AT89C2051");
  ASSERT_NE(w, nullptr);
  LoadHex(0x800, 4);
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  // 12 V on RST/VPP, inside the datasheet's 11.5-12.5 V (13 V was outside
  // it: no byte took).
  EXPECT_EQ(p().supplies().vppLevel, 120);
  EXPECT_EQ(Chip<sim::TwentyPinChip>().writesDone(), 0x800);
  // The contact check and the over-current check at each supply rise read
  // too: the erase has them and no reply of its own.
  const auto rises = [this] { return uint64_t(p().supplyRises(sim::Supply::Vpp) + p().supplyRises(sim::Supply::Vcc)); };
  p().resetCounters();
  p().resetSupplyRises();
  w->EraseClick();
  const uint64_t contact = p().counters().readTransfers - rises();
  w->WriteClick();
  p().resetCounters();
  p().resetSupplyRises();
  w->ReadRom();
  EXPECT_EQ(p().counters().readTransfers - contact - rises(), 32u) << "64 samples a reply";
  EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x800, Chip<sim::TwentyPinChip>().memory().begin()));
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "1e,21");
  // Lock mode 2 programs both bits: the code then reads FFh.
  w->RadioGroup1->SetItemIndex(1);
  w->SecrityClick();
  EXPECT_EQ(Chip<sim::TwentyPinChip>().lockBits(), 3);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_TRUE(SuppliesOff());
  // The slowest write delay: 6 ms a byte.
  w->RadioGroup2->SetItemIndex(2);
  Chip<sim::TwentyPinChip>().setLockBits(0);
  const uint64_t start = p().clock().nowNs();
  w->WriteClick();
  EXPECT_GE(p().clock().nowNs() - start, 0x800 * 6000000ull);
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
}

TEST_F(ByteBusWindows, The97c2051Gets25PulsesAByteAndItsLockFollowsTheReadBack) {
  TParallel51Window* w = Open("97C2051", "97C2051");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Erase, nullptr) << "no erase";
  EXPECT_EQ(w->profile().autoOptions.form, family::AutoForm::SinglePass);
  const std::vector<uint8_t> image = LoadHex(0x800, 6);
  w->WriteClick();
  EXPECT_EQ(w->StatusText(), "写终止");
  auto& chip = Chip<sim::TwentyPinChip>();
  EXPECT_EQ(chip.progPulses(), 25 * 0x800);
  EXPECT_EQ(chip.memory(), image);
  EXPECT_EQ(p().supplies().vccLevel, 50) << "its own Vcc level (5 V)";

  // The lock reads 129 bytes back: FFh everywhere after lock bit 2.
  w->SecrityClick();
  EXPECT_EQ(chip.lockBits(), 3);
  EXPECT_EQ(w->StatusText(), "加密成功!");
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_TRUE(SuppliesOff());
  // Lock bit 2 that does not take: the code still reads: a failed lock.
  Open("97C2051", "97C2051");
  Chip<sim::TwentyPinChip>().memory()[0x80] = 0x00;  // inside the 129 bytes read back
  seated->stickBits(1, 0, 0x2, 0);
  w->SecrityClick();
  EXPECT_EQ(w->StatusText(), "加密失败！");
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());

  // Blank leaves the supplies off; verify without a buffer window refuses.
  w->BlankClick();
  EXPECT_TRUE(SuppliesOff());
  delete FileWin;
  dialogs.clear();
  w->VerifyClick();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行操作！"));
  EXPECT_EQ(ErrorFlag, 1);
}

// No document gives a lock read of the 97C205x: the write reads its bytes
// back, so a locked part (written on after the question about its FF FF
// signature) and one byte that does not take at the last address fail it.
TEST_F(ByteBusWindows, The97c2051WriteReadsItsBytesBackSoALockedPartOrTheLastByteNotTakingFailsIt) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "last byte");
    TParallel51Window* w = Open("97C2051", "97C2051");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(0x800, 12);
    auto& chip = Chip<sim::TwentyPinChip>();
    if (locked) {
      chip.setLockBits(3);
      dialogs.answers = {platform::Answer::Yes};  // go on with the write
    } else {
      chip.memory()[0x7FF] = 0x00;  // a bit the file has at 1 that the chip holds at 0
      ASSERT_NE(image[0x7FF], 0x00);
    }
    ExpectFailedWrite(w);
    if (!locked) EXPECT_EQ(w->StatusText().rfind(AddressPrefix(0x7FF), 0), 0u) << w->StatusText();
    dialogs.clear();
  }
}

// ---- SyncMOS ------------------------------------------------------------------------

TEST(SyncMosFrame, AProgramFrameCarriesAddressDataAndCommand) {
  // The frame for 5Ah at 1234h: 12h, 34h, 5Ah, 23h on the data lines.
  mcs51test::EngineBench b(mcs51::CapturedRow{mcs51::Sm894051Rows()[3], mcs51::kTwentyPinColumn});
  mcs51::Frame frame(mcs51::Sm894051Recipe(), b.job);
  frame.SetAddress(0x1234);
  b.Clear();
  frame.ProgramByte(0x5A);
  const std::vector<uint8_t> q = b.Queued();
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < q.size(); ++i)
    if (q[i] == BusByteOut) bytes.push_back(q[++i]);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x12, 0x34, 0x5A, 0x23}));
}

TEST_F(ByteBusWindows, TheSyncMosWindowReadsByFramesAndErasesAt5Volts) {
  TParallel51Window* w = Open("SM89C4051", "SM89C4051");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ID, nullptr) << "no identification";
  auto& chip = Chip<sim::TwentyPinChip>();
  // The erase has the contact check and the over-current check at each
  // supply rise, and no reply of its own.
  const auto rises = [this] { return uint64_t(p().supplyRises(sim::Supply::Vpp) + p().supplyRises(sim::Supply::Vcc)); };
  p().resetCounters();
  p().resetSupplyRises();
  w->EraseClick();
  const uint64_t contact = p().counters().readTransfers - rises();
  EXPECT_EQ(chip.erasesDone(), 1);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_EQ(p().supplies().vccLevel, 44) << "Vcc back at 4.4 V";
  chip.memory()[0xFFF] = 0x12;
  p().resetCounters();
  p().resetSupplyRises();
  w->ReadRom();
  // 64 replies and an over-current check at each rise.
  EXPECT_EQ(p().counters().readTransfers - contact - rises(), 64u) << "a frame a byte, 64 bytes a reply";
  EXPECT_EQ(DataBuffer[0xFFF], 0x12);
  w->SecrityClick();
  EXPECT_EQ(chip.lockBits(), 3);
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
}

// ---- IS89C5xA -----------------------------------------------------------------------

TEST_F(ByteBusWindows, TheIs89c52aHoldsDistinctDataAtBothHalvesAndLocksByItsBoxes) {
  TParallel51Window* w = Open("IS89C52A", "IS89C52A");
  ASSERT_NE(w, nullptr);
  auto* is = static_cast<TIS89c52ax*>(w);
  ASSERT_NE(is->Speed, nullptr);
  EXPECT_NE(is->Signate, nullptr);
  std::vector<uint8_t> image(0x2000);
  for (size_t a = 0; a < image.size(); ++a) image[a] = uint8_t(a < 0x1000 ? 0x11 : 0xEE);
  LoadHexImage(image);
  is->Speed->setCurrentIndex(1);  // two more 10 us in every PROG pulse
  w->WriteClick();
  auto& chip = Chip<sim::LatchParallel51Chip>();
  EXPECT_EQ(chip.memory()[0x0000], 0x11);
  EXPECT_EQ(chip.memory()[0x1000], 0xEE) << "A12 on P2.4: 1000h is not 0000h";
  EXPECT_EQ(chip.memory(), image);
  is->SignateClick();
  EXPECT_EQ(w->StatusText(), "厂家和型号的代码 = d5,52,ff");
  // No lock box: no lock command, still "加密结束".
  for (QCheckBox* b : {is->LB1, is->LB2, is->LB3}) b->setChecked(false);
  const size_t commands = chip.commands().size();
  w->SecrityClick();
  EXPECT_EQ(w->StatusText(), "加密结束");
  EXPECT_EQ(chip.commands().size(), commands);
  is->LB2->setChecked(true);
  w->SecrityClick();
  EXPECT_EQ(chip.lockBits(), 2);
  // The erase: eleven rounds, the bar stepping 0 to 10.
  w->EraseClick();
  EXPECT_EQ(chip.erasesDone(), 11);
  EXPECT_EQ(chip.lockBits(), 0);
  EXPECT_EQ(w->StatusText(), "擦除结束");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
  // The LV rows work at 3.3 V; the model field names the row, its supply with it.
  Open("IS89LV51A", "IS89LV51A");
  EXPECT_EQ(w->Edit7->text().toStdString(), "IS89LV51A 3.3v");
  w->ReadRom();
  EXPECT_EQ(p().supplies().vccLevel, 33);
}

// ---- PKS-01 --------------------------------------------------------------------------

TEST_F(ByteBusWindows, ThePksWindowLeavesTheSecurityByteToTheLockAndRefusesTheP89c58) {
  TParallel51Window* w = Open("PKS-01", "PKS-01");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Edit7, nullptr) << "the device name is in the title";
  // A buffer that differs from the chip only at the last address verifies.
  const std::vector<uint8_t> image = LoadHex(0x2000, 8);
  w->WriteClick();
  auto& chip = Chip<sim::LatchParallel51Chip>();
  EXPECT_EQ(chip.securityByte(), 0xFF) << "the write leaves the security byte";
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), "OK");
  // The lock programs 00h there (A0..A13 all ones).
  w->SecrityClick();
  EXPECT_EQ(chip.securityByte(), 0x00);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});

  // The P89C58 row: refused with a message, nothing switched.
  Open("P89C58", "P89C58-PKS");
  p().trace().setEnabled(true);  // the bench keeps no trace by default
    p().trace().clear();
  dialogs.clear();
  w->Button1Click();
  w->ReadRom();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("本窗口没有A14/A15地址线, 不能操作此型号!"));
  for (const auto& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0);
  for (const auto& e : p().trace().eventsOf("vpp_pin")) EXPECT_EQ(e.value, 0);
  EXPECT_EQ(Chip<sim::LatchParallel51Chip>().writesDone(), 0);
}

}  // namespace byte_bus_windows
}  // namespace
