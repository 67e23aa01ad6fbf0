// What the datasheet chip models show about some procedures of these
// windows as they are written: each test pins the behaviour down so a
// change to the procedure is a conscious one.
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>

#include "MemoryFixture.h"

namespace {

using memtest::Bench;

class ProcedureEvidence : public Bench {};

// The 27010 .. 27080 rows build the program pulse from 10 us steps (one to
// five of them); a 27C010 wants 100 us pulses: with "最快" nothing is
// programmed and the write's read-back stops at the first byte; with "最慢"
// only the pulses that a USB packet gap happens to stretch program.
TEST_F(ProcedureEvidence, Eprom27C010RowsPulseTooShort) {
  FillPattern(0x20000, 2);
  auto chip = Seat(std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C010));
  Choose("ATMEL", "AT27C010");
  ASSERT_NE(P27x, nullptr);
  P27x->WriteClick();  // "最快": 1 x 10 us
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(chip->goodPulses(), 0);
  EXPECT_EQ(chip->shortPulses(), 0x400);
  char want[64];
  std::snprintf(want, sizeof want, "000000:出错! (文件=%02x,器件=ff)", DataBuffer[0]);
  EXPECT_EQ(P27x->StatusText(), want);
  P27x->SetSpeedIndex(4);  // "最慢": 5 x 10 us
  P27x->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_LT(chip->goodPulses(), 0x200);
}

// Erase gives the chip erase 3 s (30 x 100 ms) without polling, then
// switches Vcc off; a 29F040's typical chip erase is 8 s: the erase is cut
// off, the window says "OK" and the blank check that follows fails.
TEST_F(ProcedureEvidence, Flash29F040EraseWaitShorterThanTheChipErase) {
  auto chip = Seat(std::make_shared<sim::JedecFlash>(sim::FlashKind::F040));
  chip->array()[0x12345] = 0x00;
  Choose("AMD", "AM29F040");
  ASSERT_NE(P29fxxx, nullptr);
  P29fxxx->EraseClick();
  EXPECT_EQ(P29fxxx->StatusText(), "OK");
  EXPECT_EQ(chip->chipErases(), 1);
  EXPECT_EQ(chip->interrupted(), 1);
  P29fxxx->BlankClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P29fxxx->StatusText(), "012345:出错! 器件不空=00");
  // With an erase time inside the wait the same steps pass.
  chip->chipEraseNs = 2000000000ull;
  P29fxxx->EraseClick();
  P29fxxx->BlankClick();
  EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
}

// The "upr=1" unprotect switches the 12 V Vpp driver from OE# to WE#
// (socket pin 35); a 29F040 takes 12.5 V on A9 and OE# only, 7 V elsewhere.
TEST_F(ProcedureEvidence, Flash29F040UnprotectPutsTwelveVoltsOnWriteEnable) {
  auto chip = Seat(std::make_shared<sim::JedecFlash>(sim::FlashKind::F040));
  Choose("AMD", "AM29F040 UPR1");
  ASSERT_NE(P29fxxx, nullptr);
  P29fxxx->UnProtectChipClick();
  EXPECT_EQ(P29fxxx->StatusText(), "终止");
  ASSERT_FALSE(chip->overRatings().empty());
  EXPECT_EQ(chip->overRatings().front().socketPin, 35);
  EXPECT_EQ(chip->overRatings().front().millivolts, 12000);
  // The "upr=0" procedure (12 V on A9) stays inside the ratings.
  auto fresh = Seat(std::make_shared<sim::JedecFlash>(sim::FlashKind::F040));
  Choose("AMD", "AM29F040");
  P29fxxx->UnProtectChipClick();
  EXPECT_FALSE(fresh->overRated());
}

// "tmp=5" puts the Vpp driver on socket pin 5 during erase and write: chip
// pin 1, RESET# (12 V: temporary unprotect) on the boot-block parts it is
// meant for, but A18 (7 V) on a 29F040.
TEST_F(ProcedureEvidence, Flash29F040TmpFiveRaisesA18ToTwelveVolts) {
  auto chip = Seat(std::make_shared<sim::JedecFlash>(sim::FlashKind::F040));
  chip->setDelaysZero();
  Choose("AMD", "AM29F040 TMP5");
  ASSERT_NE(P29fxxx, nullptr);
  P29fxxx->EraseClick();
  ASSERT_FALSE(chip->overRatings().empty());
  EXPECT_EQ(chip->overRatings().front().socketPin, 5);
  EXPECT_EQ(chip->overRatings().front().millivolts, 12000);
}

}  // namespace
