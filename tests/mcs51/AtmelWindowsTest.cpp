// The AT89x8252, AT89S5x, AT89C5xWD and AT89S8253 windows end to end on
// strict simulated chips (written from their datasheets), chosen through
// the selection dialog from a device list of our own: load a HEX file, Auto,
// the chip equals the buffer (EEPROM and fuses on the S8253), the lock bits
// as chosen, no timing or rating violation, the pass counted, Read gives
// it back; then per window the failures that end a pass without counting
// it, with the supplies off whenever a message is shown; and what each
// window adds (lock modes, lock-bit read, device-list numbers, fuses).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/mcs51/ui/At89c5wd.h"
#include "families/mcs51/ui/At89s5x.h"
#include "families/mcs51/ui/At89s8253.h"
#include "families/mcs51/ui/At89x8252.h"
#include "link/ContactOptions.h"
#include "sim/At89c5xChip.h"
#include "sim/ChipCatalog.h"
#include "ParallelBench.h"
#include "link/Link.h"

namespace {

const char* kDeviceList =
    "# Atmel 8051 test list\n"
    "MPU ATMEL AT89LS8252,AT89X8252 1#1e,72,ff,ff\n"
    "MPU ATMEL AT89LS8252-CODE,AT89X8252 2#1e,72,ff,ff\n"
    "MPU ATMEL AT89LS8252*P44,AT89X8252 1#1e,72,ff,ff\n"
    "MPU ATMEL AT89LS53,AT89X8252 3#1e,53,ff,ff\n"
    "MPU ATMEL AT89LS53-WRONGID,AT89X8252 3#1e,52,ff,ff\n"
    "MPU ATMEL AT89S51,AT89S5X 1#1e,51,06,ff\n"
    "MPU ATMEL AT89S52,AT89S5X 2#1e,52,06,ff\n"
    "MPU ATMEL AT89S52*P44,AT89S5X 2#1e,52,06,ff\n"
    "MPU ATMEL AT89S53,AT89S5X 3#1e,53,ff,ff\n"
    "MPU ATMEL AT89C55WD,P89C5WD 0#1e,55,ff,ff fla=20480\n"
    "MPU ATMEL AT89C51RC,P89C5WD 2#1e,51,07,ff fla=32768\n"
    "MPU ATMEL AT89C51RC-NOFLA,P89C5WD 0#1e,51,07,ff\n"
    "MPU ATMEL AT89S8253,AT89S8253 1#1e,73,ff,ff\n"
    "MPU ATMEL AT89S8253*P44,AT89S8253 1#1e,73,ff,ff\n"
    "MPU ATMEL AT89S8253-WRONGID,AT89S8253 1#1e,99,ff,ff\n";

class AtmelWindows : public mcs51test::ParallelBench {
 protected:
  AtmelWindows()
      : ParallelBench(kDeviceList,
                      {{"AT89X8252", mcs51test::Slot(At89x8252x)},
                       {"AT89S5X", mcs51test::Slot(At89s5x1)},
                       {"P89C5WD", mcs51test::Slot(At89c5xwd)},
                       {"AT89S8253", mcs51test::Slot(At89s8253x)}},
                      {"kivteskat51plcc44"}) {}

  sim::At89c5xChip& Chip() { return seated.as<sim::At89c5xSocket>()->chip(); }

  // Lock mode (radio) or lock boxes (bits 0..2).
  static void ChooseLock(TParallel51Window* w, int modeOrBoxes) {
    if (w->RadioGroup1) {
      w->RadioGroup1->SetItemIndex(modeOrBoxes);
      return;
    }
    for (int i = 0; i < 3; ++i) w->Find<QCheckBox>(("CheckBox" + std::to_string(i + 1)).c_str())->setChecked(modeOrBoxes >> i & 1);
  }
};

struct EndToEnd {
  const char* model;
  const char* part;
  int codeBytes;    // the row's code (and, on the 8252, its EEPROM after it)
  int eepromBytes;  // in a region of its own (the S8253)
  int lock;         // lock mode item, or lock boxes (S8253)
  int lockBits;     // on the chip afterwards
  bool lockRead;    // the window reads the row's lock bits
};

const EndToEnd kEndToEnd[] = {
    {"AT89LS8252", "AT89S8252", 0x2800, 0, 0, 1, false},
    {"AT89LS8252*P44", "AT89S8252", 0x2800, 0, 2, 7, false},
    {"AT89LS53", "AT89S53", 0x3000, 0, 1, 3, false},
    {"AT89S51", "AT89S51", 0x1000, 0, 0, 1, true},
    {"AT89S52*P44", "AT89S52", 0x2000, 0, 2, 7, true},
    {"AT89S53", "AT89S53", 0x3000, 0, 1, 3, false},  // its own pulses in this window, no lock read
    {"AT89C55WD", "AT89C55WD", 0x5000, 0, 0, 1, true},
    {"AT89C51RC", "AT89C51RC", 0x8000, 0, 2, 7, true},
    {"AT89S8253", "AT89S8253", 0x3000, 0x800, 1, 1, false},
    {"AT89S8253*P44", "AT89S8253", 0x3000, 0x800, 7, 7, false},
};

TEST_F(AtmelWindows, AutoProgramsLocksAndCountsAndReadGivesItBack) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    EXPECT_EQ(FileWin->EndAddress, c.codeBytes + c.eepromBytes - 1);
    const std::vector<uint8_t> image = LoadHex(c.codeBytes + c.eepromBytes, 5);
    // A used chip: old contents only the erase clears, the last byte too.
    for (size_t a = 0; a < Chip().memory().size(); a += 7) Chip().memory()[a] = 0x00;
    Chip().memory().back() = 0x00;
    if (!Chip().eeprom().empty()) Chip().eeprom().back() = 0x00;
    TickAll(w);
    ChooseLock(w, c.lock);
    if (w->CheckBox4 && c.eepromBytes) {  // S8253 fuses: x2 clock and external clock left unticked
      w->CheckBox5->setChecked(false);
      w->CheckBox7->setChecked(false);
    }
    dialogs.clear();
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    Chip().settle(p().clock().nowNs());
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + c.codeBytes, Chip().memory().begin()))
        << "the chip equals the buffer";
    if (c.eepromBytes) {
      EXPECT_TRUE(std::equal(image.begin() + c.codeBytes, image.end(), Chip().eeprom().begin()));
      EXPECT_EQ(Chip().fuses(), 0x0A) << "bits 0 and 2 enabled (0), 1 and 3 not";
    }
    EXPECT_EQ(Chip().lockBits(), c.lockBits);
    EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
    EXPECT_TRUE(seated->overRatings().empty());
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();

    // Read it back into a cleared buffer: lock bit 1 alone still reads.
    // Lock bit 2 disables verify (the chip answers FFh): a window that
    // reads the lock bits refuses the chip and leaves the buffer alone.
    // (The other rows' parts have no lock read; their read is not judged
    // here.)
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    const size_t n = size_t(c.codeBytes + c.eepromBytes);
    if (c.lockBits == 1) {
      EXPECT_EQ(ErrorFlag, 0);
      EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
    } else if (c.lockRead) {
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
      EXPECT_TRUE(std::all_of(DataBuffer, DataBuffer + n, [](uint8_t b) { return b == 0x00; }));
    }
    EXPECT_TRUE(SuppliesOff());
  }
}

// One row per window for the failures (its smallest).
struct FailureRow {
  const char* model;
  const char* part;
  const char* wrongId;  // a list line of the same chip with another ID (nullptr: the window checks none)
};

const FailureRow kFailureRows[] = {
    {"AT89LS53", "AT89S53", "AT89LS53-WRONGID"},
    {"AT89S51", "AT89S51", nullptr},
    {"AT89C55WD", "AT89C55WD", nullptr},
    {"AT89S8253", "AT89S8253", "AT89S8253-WRONGID"},
};

TEST_F(AtmelWindows, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, WrongId, BentPin, OverCurrent, LinkFailure };
  for (const FailureRow& row : kFailureRows) {
    for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                    Fault::LinkFailure}) {
      if (f == Fault::WrongId && !row.wrongId) continue;
      SCOPED_TRACE(std::string(row.model) + " fault " + std::to_string(int(f)));
      const std::string model = f == Fault::WrongId ? row.wrongId : row.model;
      TParallel51Window* w = Open(model, row.part, f == Fault::BentPin ? std::set<int>{30} : std::set<int>{});
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->HasRow());
      const std::vector<uint8_t> image = LoadHex(FileWin->EndAddress + 1, 9);
      TickAll(w);
      ChooseLock(w, 0);
      const uint32_t last = uint32_t(Chip().part().size - 1);
      switch (f) {
        case Fault::NotBlank:
          StepBox(w, "erase")->setChecked(false);
          Chip().memory()[last] = 0x7F;  // the chip's last byte
          break;
        case Fault::Mismatch:
          // A bit of the chip's last byte stuck at 1 where the file has a 0.
          seated->stickBits(0, last, ~image[last] & 0xFF, 1);
          break;
        case Fault::WrongId: dialogs.answers = {platform::Answer::No}; break;
        case Fault::BentPin:
          lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; });
          break;
        case Fault::OverCurrent: p().setOverCurrent(true); break;
        case Fault::LinkFailure: p().faults().failNextReads = 1; break;
      }
      const int before = Passes();
      w->Button1Click();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), before) << "no pass counted";
      EXPECT_TRUE(SuppliesOff());
      EXPECT_TRUE(seated->overRatings().empty());
      Chip().settle(p().clock().nowNs());
      switch (f) {
        case Fault::NotBlank:
          EXPECT_EQ(w->StatusText(), "不空!");
          EXPECT_EQ(Chip().writesDone(), 0);
          break;
        case Fault::Mismatch: {
          char text[64];
          std::snprintf(text, sizeof text, "%04x:出错! (文件=%02x,器件=%02x)", last, image[last], image[last] | (~image[last] & 0xFF));
          EXPECT_EQ(w->StatusText(), text);
          EXPECT_EQ(Chip().lockBits(), 0) << "no lock after a failed verify";
          break;
        }
        case Fault::WrongId:
          EXPECT_TRUE(dialogs.saw("型号不对，继续吗?")) << testing::PrintToString(dialogs.texts());
          EXPECT_EQ(Chip().writesDone(), 0);
          break;
        case Fault::BentPin:
        case Fault::OverCurrent:
          EXPECT_EQ(Chip().erasesDone() + Chip().writesDone(), 0);
          break;
        case Fault::LinkFailure: EXPECT_FALSE(dialogs.shown.empty()); break;
      }
      p().setOverCurrent(false);
      p().faults() = {};
      lnk::SetContactOptionsSource(nullptr);
      dialogs.clear();
      dialogs.answers.clear();
    }
  }
}

// The parts with a lock read (AT89S51/S52 in the AT89S5x window, AT89C55WD
// and AT89C51RC in the WD window): Read, Blank and Verify read the lock
// bits first. Lock bits 1 and 2 (verify disabled): refused before a byte is
// read, the buffer untouched; lock bit 1 alone: read as usual.
TEST_F(AtmelWindows, ReadBlankAndVerifyRefuseAChipLockedAgainstReadOut) {
  struct Case {
    const char* model;
    const char* part;
    const char* blankRefusal;  // the WD window keeps its own text for any lock bit
  };
  const Case cases[] = {
      {"AT89S51", "AT89S51", family::kChipProtectedText},
      {"AT89S52", "AT89S52", family::kChipProtectedText},
      {"AT89C55WD", "AT89C55WD", "加了密的器件!"},
      {"AT89C51RC", "AT89C51RC", "加了密的器件!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    LoadHex(FileWin->EndAddress + 1, 3);
    const int last = Chip().part().size - 1;
    Chip().memory()[size_t(last)] = 0x5A;  // what a read would fetch into the buffer's last byte
    Chip().setLockBits(3);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    const std::vector<std::pair<void (TParallel51Window::*)(), std::string>> refused = {
        {&TParallel51Window::ReadRom, family::kChipProtectedText},
        {&TParallel51Window::BlankClick, c.blankRefusal},
        {&TParallel51Window::VerifyClick, family::kChipProtectedText},
    };
    for (const auto& [run, text] : refused) {
      ErrorFlag = 0;
      (w->*run)();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), text);
      EXPECT_TRUE(SuppliesOff());
    }
    EXPECT_EQ(DataBuffer[last], 0x00) << "nothing read into the buffer";
    Chip().setLockBits(1);
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(DataBuffer[last], 0x5A);
    EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
  }
}

// A write onto a chip whose lock bit 1 is programmed (further programming
// disabled, read-out still on, so the read-out check lets it by): never
// "OK". A window that reads the lock bits refuses before writing; a part
// without a lock read fails the read-back of what it wrote. The chip holds
// the file already but for its last byte (the S8253: the last EEPROM
// byte), so only a read-back that reaches the end finds it.
TEST_F(AtmelWindows, AWriteOntoAChipLockedAgainstProgrammingNeverEndsOk) {
  struct Case {
    const char* model;
    const char* part;
    int codeBytes;
    int eepromBytes;
    const char* refusal;  // refused before writing with this text (nullptr: the read-back fails)
  };
  const Case cases[] = {
      {"AT89S52", "AT89S52", 0x2000, 0, family::kChipProtectedText},
      {"AT89C55WD", "AT89C55WD", 0x5000, 0, family::kChipProtectedText},
      {"AT89S53", "AT89S53", 0x3000, 0, nullptr},
      {"AT89LS8252", "AT89S8252", 0x2800, 0, nullptr},
      {"AT89S8253", "AT89S8253", 0x3000, 0x800, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(c.codeBytes + c.eepromBytes, 6);
    std::copy(image.begin(), image.begin() + c.codeBytes, Chip().memory().begin());
    std::copy(image.begin() + c.codeBytes, image.end(), Chip().eeprom().begin());
    uint8_t& last = c.eepromBytes ? Chip().eeprom().back() : Chip().memory()[size_t(c.codeBytes - 1)];
    last = uint8_t(~image.back());
    Chip().setLockBits(1);
    dialogs.clear();
    ExpectFailedWrite(w);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    if (c.refusal)
      EXPECT_EQ(w->StatusText(), c.refusal);
    else
      EXPECT_EQ(w->StatusText().rfind(AddressPrefix(uint32_t(c.codeBytes + c.eepromBytes - 1)), 0), 0u) << w->StatusText();
    Chip().settle(p().clock().nowNs());
    EXPECT_EQ(Chip().writesDone(), 0);
    EXPECT_EQ(last, uint8_t(~image.back()));
  }
}

// The lock reads the bits of its mode back: a chip that takes lock bit 1 and
// not lock bit 2 fails "加密失败!" (a read-back content with any bit set
// would pass it). The AT89S53 row, without a lock read, reads its code back
// instead: verify still on after the pulses fails too. The AT89S5x Auto
// locks by default.
TEST_F(AtmelWindows, TheLockReadsItsBitsBackAndTheS5xAutoLocksByDefault) {
  for (const char* part : {"AT89S52", "AT89S53"}) {
    SCOPED_TRACE(part);
    TParallel51Window* w = Open(part, part);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(StepBox(w, "lock")->isChecked());
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 1) << "lock bits 1 and 2";
    const std::vector<uint8_t> image = LoadHex(FileWin->EndAddress + 1, 4);
    std::copy(image.begin(), image.begin() + Chip().part().size, Chip().memory().begin());
    seated->stickBits(1, 0, 0x2, 0);  // lock bit 2 never programs
    const int before = Passes();
    w->SecrityClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "加密失败!");
    EXPECT_EQ(Chip().lockBits(), 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
  }
}

TEST_F(AtmelWindows, The8252LocksOneBitPerByteAndLeavesVppAt45Volts) {
  // Mode 1 (LB1) sends 7Fh; mode 2 adds BFh (LB2); mode 3 adds DFh (LB3).
  // (80h and 40h used to program LB3 already in mode 2.)
  for (auto [mode, bits] : {std::pair{0, 1}, {1, 3}, {2, 7}}) {
    SCOPED_TRACE(mode);
    TParallel51Window* w = Open("AT89LS8252-CODE", "AT89S8252");
    ASSERT_NE(w, nullptr);
    w->RadioGroup1->SetItemIndex(mode);
    w->SecrityClick();
    EXPECT_EQ(Chip().lockBits(), bits);
    EXPECT_EQ(w->StatusText(), mode == 0 ? "方式1，没有加密" : "OK");
    EXPECT_TRUE(SuppliesOff());
  }
  TParallel51Window* w = Open("AT89LS8252", "AT89S8252");
  EXPECT_EQ(w->windowTitle(), "AT89x8252/89x53");
  EXPECT_NE(w->CancelBtn, nullptr);
  EXPECT_EQ(w->RadioGroup2, nullptr) << "no write-speed choice";
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "探测厂家和型号的代码 = 1e,72,ff");
  EXPECT_EQ(p().supplies().vppLevel, 45) << "Vpp left at 4.5 V after the identification";
  // The chip is left unpowered and undriven: no supply, no clock, every
  // pin low or released (a pin held high would feed it through its diodes).
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(p().supplies().clockPin, 0);
  for (int pin = 1; pin <= 40; ++pin) EXPECT_LE(p().drivenLevel(pin), 0) << "socket pin " << pin;
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
  // A set-up drives the window's pins again low, whatever level they kept
  // while another window had them released.
  for (int pin = 1; pin <= 40; ++pin) {
    lnk::ProgramLink().PinHigh(pin);
    lnk::ProgramLink().SetPinReleased(pin, 1);
  }
  Open("AT89S52", "AT89S52");
  for (int pin = 1; pin <= 40; ++pin) EXPECT_LE(p().drivenLevel(pin), 0) << "socket pin " << pin;
}

TEST_F(AtmelWindows, TheS5xReadsItsIdsAtThreeBlocksAndErasesThroughTheWholeCycle) {
  TParallel51Window* w = Open("AT89S52", "AT89S52");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->Speed, nullptr);
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "探测厂家和型号的代码 = 1e,52,06");
  EXPECT_EQ(ReadSignature[2], 0x06);
  Chip().memory()[0x1FFF] = 0x00;
  w->EraseClick();
  Chip().settle(p().clock().nowNs());
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), "结束");
  EXPECT_EQ(Chip().memory()[0x1FFF], 0xFF) << "Vcc stayed on through the 500 ms erase";
  EXPECT_EQ(Chip().erasesDone(), 1);
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
}

TEST_F(AtmelWindows, TheWdWindowReadsItsLockBitsAndKeepsPin40AtItsRating) {
  TParallel51Window* w = Open("AT89C55WD", "AT89C55WD");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(VariantIndex, 0);
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "Lock= 00");
  // A locked chip: the blank check refuses before reading.
  Chip().setLockBits(2);
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "加了密的器件!");
  // A lock bit that stays set through the erase.
  seated->stickBits(1, 0, 0x2, 1);
  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "擦除失败!需要重新操作。");
  EXPECT_TRUE(SuppliesOff());
  // Erase and lock ran at Vcc 6.5 V: no pin above its rating (pin 40 never saw 12 V).
  EXPECT_TRUE(seated->overRatings().empty());
  EXPECT_EQ(p().supplies().vpp2Pin, 0);
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});

  // A device-list line without fla= is refused at set-up: nothing runs.
  TParallel51Window* refused = Open("AT89C51RC-NOFLA", "AT89C51RC");
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(refused->HasRow());
  EXPECT_NE(refused->StatusText().find("fla="), std::string::npos) << refused->StatusText();
  refused->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().writesDone(), 0);

  // Auto with the write ticked and no buffer window: nothing of the chain runs.
  TParallel51Window* wd = Open("AT89C51RC", "AT89C51RC");
  delete FileWin;
  dialogs.clear();
  wd->Button1Click();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(Chip().erasesDone(), 0);
  EXPECT_EQ(ErrorFlag, 1);
}

TEST_F(AtmelWindows, TheS8253FusesAndLockBoxesAreTheComplementsOfTheTicks) {
  TParallel51Window* w = Open("AT89S8253", "AT89S8253");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1->text().toStdString(), "Code:0000h to 2fffh,   Data:3000h to 37ffh");
  // All four fuse boxes ticked: F0h programs every fuse; a read ticks them again.
  w->ConfigClick();
  EXPECT_EQ(w->StatusText(), "写配置 OK");
  EXPECT_EQ(Chip().fuses(), 0x0);
  for (QCheckBox* b : {w->CheckBox4, w->CheckBox5, w->CheckBox6, w->CheckBox7}) b->setChecked(false);
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "Fuse = f0");
  for (QCheckBox* b : {w->CheckBox4, w->CheckBox5, w->CheckBox6, w->CheckBox7}) EXPECT_TRUE(b->isChecked());
  // All three lock boxes: F8h.
  w->SecrityClick();
  EXPECT_EQ(Chip().lockBits(), 7);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(SeatedViolations(), std::vector<std::string>{});
  // Lock bit 1 stops the fuse write too: the read-back fails it, over the
  // highest fuse bit as well.
  w->CheckBox7->setChecked(false);
  ErrorFlag = 0;
  w->ConfigClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "写配置失败! (写入=08, 读出=00)");
  EXPECT_EQ(Chip().fuses(), 0x0);
  EXPECT_TRUE(SuppliesOff());
  // With no buffer window the write refuses before it touches the chip.
  TParallel51Window* fresh = Open("AT89S8253*P44", "AT89S8253");
  delete FileWin;
  ErrorFlag = 0;
  fresh->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(fresh->StatusText(), "必须打开文件才能执行写操作！");
  EXPECT_EQ(p().supplies().vppPin, 0);
  EXPECT_EQ(fresh->Target().package.vppPin, 33) << "Vpp on the adapter's EA contact";
}

}  // namespace
