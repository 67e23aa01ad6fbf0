// The midrange engine without a window, on simulated chips: the OTP word
// algorithm's pulses (N to read back, 3N more) and replies, a word that
// never reads back, and the over-current check after every power-up of the
// handlers that had none.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "families/pic/FixedProfiles.h"
#include "families/pic/FixedRows.h"
#include "families/pic/MidrangeEngine.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "sim/MidrangePic.h"
#include "sim/PicIcspImage.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {

class MidrangeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    TVi3::Model = ModelYomi;
    TVi3::Connected = 1;
  }
  void TearDown() override { TVi3::Connected = 0; }
  // Seats the part on the image of its package, at the window's levels.
  void Seat(const char* part, int vccMv, int vppMv) {
    chip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart(part));
    chip->setStrict(true);
    for (const auto& pkg : sim::IcspPackageImages())
      if (pkg.clock == chip->socketPin(chip->pins().clock) && pkg.data == chip->socketPin(chip->pins().data))
        link.programmer().loadImage(pkg.image);
    link.programmer().addDevice(chip);
    TVi3::SetVccMillivolts(vccMv);
    TVi3::SetVppMillivolts(vppMv);
    FlushQueue();
  }
  bool SuppliesOff() {
    return link.programmer().supplies().vccPin == 0 && link.programmer().supplies().vppPin == 0;
  }
  void SetWord(int n, uint16_t w) {
    DataBuffer[2 * n] = uint8_t(w);
    DataBuffer[2 * n + 1] = uint8_t(w >> 8);
  }

  testsupport::SimLink link{sim::Model::Yomi};
  std::shared_ptr<sim::MidrangePic> chip;
};

TEST_F(MidrangeEngine, OtpWordsTakeTheirPulsesAndThreeTimesAsManyMoreInOneReplyEach) {
  Seat("PIC16C622", 5000, 12000);
  constexpr int kRow = 11;  // "11:PIC16C622 (2K)"
  testsupport::PlainJob plain{pic::P16c6xRows()[kRow]};
  plain.selection.model = "PIC16C622";
  pic::MidrangeEngine engine(pic::P16c6xWindow());
  std::memset(DataBuffer, 0xFF, 0x1000);
  SetWord(0, 0x1234);
  SetWord(1, 0x2345);   // a slow word: three pulses to read back
  SetWord(2047, 0x0ABC);  // the last word
  chip->setPulsesNeeded(1, 3);
  link.programmer().resetCounters();
  family::Result r = engine.Run(family::op::Write, plain.job);
  EXPECT_TRUE(r.ok()) << plain.report.LastStatus();
  EXPECT_EQ(chip->programWord(0), 0x1234);
  EXPECT_EQ(chip->programWord(1), 0x2345);
  EXPECT_EQ(chip->programWord(2), 0x3FFF);
  EXPECT_EQ(chip->programWord(2047), 0x0ABC);
  EXPECT_EQ(chip->pulses(), 4 + 12 + 4) << "1 + 3, 3 + 9, 1 + 3; no pulse for an erased word";
  EXPECT_EQ(link.programmer().counters().readTransfers, 1u + 3u)
      << "the configuration word's (the protection read), then one reply per programmed word";
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();

  // A word that does not read back after 25 pulses stops the write at it.
  link.programmer().unseat();
  Seat("PIC16C622", 5000, 12000);
  chip->setPulsesNeeded(1, 30);
  r = engine.Run(family::op::Write, plain.job);
  EXPECT_EQ(r.outcome, family::Outcome::ChipFailed);
  EXPECT_EQ(r.errorFlag, 1);
  EXPECT_EQ(plain.report.LastStatus(), "0001:编程失败!");
  EXPECT_EQ(chip->pulses(), 4 + 25);
  EXPECT_EQ(chip->programWord(2047), 0x3FFF) << "nothing after it";
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(MidrangeEngine, OverCurrentAfterEveryPowerUpEndsTheHandlerWithTheSuppliesOff) {
  struct Case {
    const char* what;
    const char* part;
    const pic::MidrangeWindow& window;
    const pic::MidrangeRow& row;
    family::OpId op;
    std::deque<bool> answers;  // in turn: the ID check's entry, the power-ups
    int vppMv;
  };
  const Case cases[] = {
      {"PIC16F87x erase: the data erase's entry", "PIC16F873", pic::P16f87xWindow(), pic::P16f87xRows()[4],
       family::op::Erase, {true, true, false}, 12700},
      {"PIC16F87x verify", "PIC16F873", pic::P16f87xWindow(), pic::P16f87xRows()[4], family::op::Verify,
       {true, false}, 12700},
      {"PIC16F87x data write: the read-back's entry", "PIC16F873", pic::P16f87xWindow(), pic::P16f87xRows()[4],
       family::op::WriteData, {true, true, false}, 12700},
      {"PIC16C6x write", "PIC16C622", pic::P16c6xWindow(), pic::P16c6xRows()[11], family::op::Write, {false},
       12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seat(c.part, 5000, c.vppMv);
    chip->setProgramWord(0, 0x0000);
    if (chip->part().dataBytes > 0) chip->setDataByte(0, 0x00);
    std::memset(DataBuffer, 0x11, 0x4400);
    testsupport::PlainJob plain{c.row};
    plain.selection.model = c.part;
    plain.selection.expectedSignature = {0x09, 0x60, 0, 0};
    plain.services.overCurrentAnswers = c.answers;
    plain.services.overCurrentOk = true;
    pic::MidrangeEngine engine(c.window);
    const family::Result r = engine.Run(c.op, plain.job);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorFlag, 1);
    EXPECT_TRUE(plain.services.overCurrentAnswers.empty()) << "every power-up checked";
    EXPECT_TRUE(SuppliesOff());
    chip->settle(link.programmer().clock().nowNs());
    if (c.op == family::op::Write) {
      EXPECT_EQ(chip->programWord(1), 0x3FFF) << "nothing written";
    }
    link.programmer().unseat();
  }
}

}  // namespace
