// The memory windows' failures: each stops with its text and never counts a
// pass; the range fields cannot reach outside the buffer or the chip, and
// write and verify pair the same file and device bytes.
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <set>

#include "link/ContactOptions.h"

#include "MemoryFixture.h"
#include "families/common/RangeField.h"

namespace {
namespace memory_failures {

using memtest::Bench;

class MemoryFailures : public Bench {
 protected:
  std::string PassCount() { return MainForm->Edit1->text().toStdString(); }
};

TEST_F(MemoryFailures, ChipFailuresStopAutoWithTheirTextAndCountNoPass) {
  // Buffer bytes 102h and 203h hold a 0 in bit 0 where a stuck cell stays 1.
  auto verifyText = [](uint32_t at) {
    char want[64];
    std::snprintf(want, sizeof want, "%06x:出错! (文件=%02x,器件=%02x)", at, DataBuffer[at], DataBuffer[at] | 1);
    return std::string(want);
  };
  struct Case {
    const char* name;
    std::function<void(sim::ByteWideEprom&)> prepare;  // chip state before Auto
    bool blank, write, verify;                          // ticked steps
    std::function<std::string()> status;
  } cases[] = {
      {"non-blank chip", [](sim::ByteWideEprom& c) { c.array()[0x1234] = 0x5A; }, true, true, true,
       [] { return std::string("001234:出错! 器件不空=5a"); }},
      {"stuck bit found by the write's read-back", [](sim::ByteWideEprom& c) { c.stickBits(0, 0x0102, 0x01, 1); },
       true, true, true, [&] { return verifyText(0x0102); }},
      {"stuck bit found by verify",
       [](sim::ByteWideEprom& c) {
         for (uint32_t a = 0; a < c.size(); ++a) c.array()[a] = DataBuffer[a];
         c.array()[0x0203] |= 0x01;
       },
       false, false, true, [&] { return verifyText(0x0203); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillPattern(0x10000, 1);
    DataBuffer[0x0102] &= 0xFE;
    DataBuffer[0x0203] &= 0xFE;
    auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512);
    c.prepare(*chip);
    Seat(chip);
    Choose("ATMEL", "AT27C512R");
    ASSERT_NE(P27x, nullptr);
    P27x->CheckBox2->setChecked(c.blank);
    P27x->CheckBox3->setChecked(c.write);
    P27x->CheckBox4->setChecked(c.verify);
    const std::string passes = PassCount();
    P27x->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(P27x->StatusText(), c.status());
    // The chain stopped at the first failing block (its bytes and the stuck
    // one's further pulses up to the part's ten).
    if (c.blank) {
      EXPECT_LE(chip->goodPulses(), 0x400 + 9);
    }
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(p().supplies().vppPin, 0);
  }
}

// An over-current found at a block's 12 V rise inside a 4 Mbit write: the
// message is shown with the address field on the last block the write
// reported (the second, 000400), which the field's steps of a 256th of the
// range (2 KB) passed over, not on the first.
const char* const kWithAt27c040 =
    "EPR ATMEL AT27C010,P27 16 #1E 05 00 00\n"
    "EPR ATMEL AT27C040,P27 18 #1E 0B 00 00\n";

class LargeEpromFailures : public Bench {
 protected:
  LargeEpromFailures() : Bench(kWithAt27c040) {}
};

// Holds an over-current once the chip has taken a pulse on the first byte
// of the second block.
class TripInSecondBlock : public sim::SocketDevice {
 public:
  explicit TripInSecondBlock(const sim::ByteWideEprom& chip) : chip_(chip) {}
  void pinDriven(sim::Programmer& p, int, int) override {
    if (tripped_ || chip_.array()[0x400] == 0xFF) return;
    tripped_ = true;
    p.setOverCurrent(true);
  }

 private:
  const sim::ByteWideEprom& chip_;
  bool tripped_ = false;
};

TEST_F(LargeEpromFailures, AnOverCurrentInsideTheWriteIsToldWithTheLastBlockShown) {
  FillPattern(0x800);
  DataBuffer[0x400] = 0x00;
  auto chip = SeatPart<sim::ByteWideEprom>("AT27C040");
  ASSERT_NE(chip, nullptr);
  Choose("ATMEL", "AT27C040");
  ASSERT_NE(P27x, nullptr);
  auto* address = P27x->Find<QLineEdit>(P27x->profile().addressName);
  ASSERT_NE(address, nullptr);
  std::string shownAtMessage = "(no message)";
  const auto check = dialogs.onShow;
  dialogs.onShow = [&](const testsupport::ShownDialog& d) {
    if (check) check(d);
    if (shownAtMessage == "(no message)") shownAtMessage = address->text().toStdString();
  };
  auto trip = std::make_shared<TripInSecondBlock>(*chip);
  p().addDevice(trip);
  ErrorFlag = 0;
  P27x->Run(family::op::Write);
  p().removeDevice(trip.get());
  p().setOverCurrent(false);
  dialogs.onShow = check;
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(shownAtMessage, family::FormatAddress(0x400, P27x->profile().addressDigits));
  EXPECT_EQ(p().supplies().vppPin, 0);
}

TEST_F(MemoryFailures, WrongSignatureIsRefused) {
  auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C010);
  Choose("ATMEL", "AT27C010");
  ASSERT_NE(P27x, nullptr);
  chip->setSignature(0x1E, 0x99);
  Seat(chip);
  P27x->MFGClick();
  EXPECT_EQ(P27x->Edit4->text(), "1e,99");
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P27x->StatusText(), "型号不对! R=(1e,99)  S=(1e,05)");
  chip->setSignature(0x1E, 0x05);
  P27x->MFGClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(P27x->Edit4->text(), "1e,05");
}

TEST_F(MemoryFailures, RangeFieldsStayInsideTheBufferAndTheChip) {
  auto chip = SeatPart<sim::JedecFlash>("AM29F040");
  Choose("AMD", "AM29F040");
  ASSERT_NE(P29fxxx, nullptr);
  FillPattern(0x100000, 5);
  auto set = [&](const char* file, const char* device, const char* length) {
    P29fxxx->Edit1->setText(file);
    P29fxxx->OnExit1();
    P29fxxx->Edit2->setText(device);
    P29fxxx->OnExit2();
    P29fxxx->Edit3->setText(length);
    P29fxxx->OnExit3();
  };
  // A file start past the buffer: refused, nothing programmed.
  set("fffff0", "0", "400");
  P29fxxx->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P29fxxx->StatusText(), family::kRangeOutsideBufferText);
  EXPECT_EQ(chip->programs(), 0);
  set("0", "0", "400");
  P29fxxx->Edit1->setText("-10");
  P29fxxx->OnExit1();
  P29fxxx->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P29fxxx->StatusText(), family::kRangeOutsideBufferText);

  // File start 123h, device start 0: write and verify pair buffer 123h + i
  // with device i (not buffer 100h + i for the write).
  set("123", "0", "400");
  P29fxxx->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  P29fxxx->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
  EXPECT_EQ(chip->array()[0], DataBuffer[0x123]);
  EXPECT_EQ(chip->array()[0x3FF], DataBuffer[0x522]);

  // Device start 123h rounds down to 100h and the file start moves with it.
  set("10123", "40123", "100");
  P29fxxx->WriteClick();
  EXPECT_EQ(chip->array()[0x40100], DataBuffer[0x10100]);
  EXPECT_EQ(chip->array()[0x40123], DataBuffer[0x10123]);
  P29fxxx->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();

  // Whole blocks stop at the chip's end instead of wrapping to its start.
  const int before = chip->programs();
  set("0", "7ff00", "400");
  P29fxxx->WriteClick();
  EXPECT_EQ(chip->programs() - before, 0x100);
  EXPECT_EQ(chip->array()[0x7FF00], DataBuffer[0]);
}

TEST_F(MemoryFailures, BentPinStopsAtTheContactCheckAndReversedChipAtOverCurrent) {
  struct Case {
    const char* name;
    std::set<int> bent;
    bool reversed;
    bool checkContacts;  // the settings' contact check before operations
    std::string told;    // what the user is shown
  } cases[] = {
      {"bent pin", {12}, false, true, "ShowBadPin"},
      {"reversed chip, contact check on", {}, true, true, "没有正确安放器件！\n"},
      {"reversed chip, contact check off", {}, true, false, ""},  // the over-current text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clear();
    Setting1->CheckBox4->setChecked(c.checkContacts);
    FillPattern(0x10000, 4);
    auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512);
    Seat(chip, c.bent, c.reversed);
    Choose("ATMEL", "AT27C512R");
    ASSERT_NE(P27x, nullptr);
    const std::string passes = PassCount();
    const std::string before = P27x->StatusText();
    P27x->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(chip->goodPulses(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    if (!c.told.empty()) {
      EXPECT_EQ(dialogs.shown[0].text, c.told);
      EXPECT_EQ(before, "OK ");
      EXPECT_EQ(P27x->StatusText(), "操作失败");  // the refusal replaces the earlier "OK"
    }
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(p().supplies().vppPin, 0);
    EXPECT_FALSE(p().overCurrent());
  }
  Setting1->CheckBox4->setChecked(true);
}

// Mass production over three chips, the third one not blank: two passes are
// counted and the bad chip stops the chain with its text.
TEST_F(MemoryFailures, MassProductionCountsGoodChipsAndStopsAtTheBadOne) {
  FillPattern(0x10000, 6);
  std::vector<std::shared_ptr<sim::ByteWideEprom>> chips;
  for (int i = 0; i < 3; ++i) chips.push_back(std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512));
  chips[2]->array()[0x2345] = 0x00;
  Choose("ATMEL", "AT27C512R");
  ASSERT_NE(P27x, nullptr);
  size_t next = 0;
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    ++waits;
    if (next >= chips.size()) return 0;
    Seat(chips[next++]);
    return 1;
  });
  Setting1->CheckBox3->setChecked(true);
  const std::string passes = PassCount();
  const int before = passes.empty() ? 0 : std::stoi(passes);
  P27x->Button1Click();
  Setting1->CheckBox3->setChecked(false);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(PassCount(), std::to_string(before + 2));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P27x->StatusText(), "002345:出错! 器件不空=00");
  // The two good chips hold the buffer as it was before each pass's stamp.
  EXPECT_EQ(chips[0]->array()[0x8000], DataBuffer[0x8000]);
  EXPECT_EQ(chips[1]->array()[0x8000], DataBuffer[0x8000]);
  EXPECT_EQ(chips[2]->goodPulses(), 0);
}

}  // namespace memory_failures
}  // namespace
