// The PIC16C84 family engine without its window, on a simulated PIC16F84A:
// the ID question asked with the supplies off, an over-current found after
// a power-up inside an operation, and the row without a chip.
#include <gtest/gtest.h>

#include <memory>

#include "families/pic/P16c8xEngine.h"
#include "link/ui/Com.h"
#include "link/Queue.h"
#include "sim/MidrangePic.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {

constexpr int kF84ARow = 6;

class P16c8xEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    TVi3::Model = ModelYomi;
    TVi3::Connected = 1;
    link.programmer().loadImage("pic16dip18.bit");
    chip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart("PIC16F84A"));
    chip->setProgramWord(0, 0x0000);
    link.programmer().addDevice(chip);
    TVi3::SetVccMillivolts(5000);
    TVi3::SetVppMillivolts(12500);
    FlushQueue();
    plain.selection.variant = kF84ARow;
    plain.selection.model = "PIC16F84A";
    plain.selection.expectedSignature = {0x05, 0x60, 0, 0};
  }
  void TearDown() override { TVi3::Connected = 0; }
  void ExpectSuppliesOff(const char* what) {
    EXPECT_EQ(link.programmer().supplies().vccPin, 0) << what;
    EXPECT_EQ(link.programmer().supplies().vppPin, 0) << what;
  }

  testsupport::SimLink link{sim::Model::Yomi};
  std::shared_ptr<sim::MidrangePic> chip;
  testsupport::PlainJob plain{pic::P16c8xRows()[kF84ARow]};
  pic::P16c8xEngine engine;
};

TEST_F(P16c8xEngine, AnotherChipsIdIsAskedAboutWithTheSuppliesOff) {
  plain.selection.expectedSignature = {0x05, 0x40, 0, 0};  // a PIC16F83's
  bool suppliesOffWhenAsked = false;
  plain.report.onAsk = [&] {
    suppliesOffWhenAsked = link.programmer().supplies().vccPin == 0 && link.programmer().supplies().vppPin == 0;
  };
  // No: nothing is read; yes: the blank check goes on and finds the word.
  plain.report.answers = {false, true};
  family::Result r = engine.Run(family::op::Blank, plain.job);
  EXPECT_EQ(plain.report.questions, std::vector<std::string>{pic::text::kWrongChip});
  EXPECT_TRUE(suppliesOffWhenAsked);
  EXPECT_EQ(r.outcome, family::Outcome::Refused);
  EXPECT_EQ(r.errorFlag, 1);
  EXPECT_EQ(plain.options.Get(pic::option::kReadSignature), 0x6005);
  r = engine.Run(family::op::Blank, plain.job);
  EXPECT_EQ(r.outcome, family::Outcome::ChipFailed);
  EXPECT_EQ(plain.report.LastStatus(), pic::text::kNotBlank);
  ExpectSuppliesOff("after the blank check");
}

TEST_F(P16c8xEngine, OverCurrentAfterAPowerUpInsideTheWorkFailsTheOperation) {
  struct Case {
    family::OpId op;
    std::deque<bool> answers;  // ID check, power-up, ...
    const char* what;
  };
  const Case cases[] = {
      {family::op::Blank, {true, true, false}, "the blank check's second entry"},
      {family::op::Erase, {true, false}, "the erase's power-up"},
  };
  for (const Case& c : cases) {
    plain.services.overCurrentAnswers = c.answers;
    const family::Result r = engine.Run(c.op, plain.job);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.errorFlag, 1) << c.what;
    EXPECT_NE(plain.report.LastStatus(), pic::text::kBlank) << c.what;
    ExpectSuppliesOff(c.what);
  }
  chip->settle(link.programmer().clock().nowNs());
  EXPECT_EQ(chip->programWord(0), 0x0000) << "nothing erased";
}

TEST_F(P16c8xEngine, TheRowWithoutAChipRefusesEveryOperation) {
  testsupport::PlainJob exitRow{pic::P16c8xRows()[0]};
  for (family::OpId op : {family::op::Read, family::op::Blank, family::op::Erase, family::op::Write,
                          family::op::Verify, family::op::ReadConfig, family::op::WriteConfig, family::op::ReadData,
                          family::op::WriteData, family::op::Identify}) {
    const family::Result r = engine.Run(op, exitRow.job);
    EXPECT_EQ(r.outcome, family::Outcome::Refused) << op;
    EXPECT_EQ(r.errorFlag, 1) << op;
    EXPECT_EQ(exitRow.report.LastStatus(), pic::text::kNoChip) << op;
  }
  EXPECT_EQ(chip->entries(), 0);
}

}  // namespace
