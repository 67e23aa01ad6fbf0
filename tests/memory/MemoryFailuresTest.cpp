// The memory windows' failures: each stops with its text and never counts a
// pass; the range fields cannot reach outside the buffer or the chip, and
// write and verify pair the same file and device bytes.
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <functional>

#include "MemoryFixture.h"
#include "families/common/RangeField.h"

namespace {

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
      {"stuck bit found by the write's read-back", [](sim::ByteWideEprom& c) { c.stuckOnes[0x0102] = 0x01; },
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
    if (c.blank) EXPECT_LE(chip->goodPulses(), 0x400);  // the chain stopped at the first failing block
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(p().supplies().vppPin, 0);
  }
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
  auto chip = std::make_shared<sim::JedecFlash>(sim::FlashKind::F040);
  chip->setDelaysZero();
  Seat(chip);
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

}  // namespace
