// The OTP word-array chip core with its datasheet rules and knobs, and the
// EM78P images and chips under the EM78P protocol. The entry lines, the
// space select and the frames are the ones the windows drive (there is no
// public programming guide for these parts): tests resting on them
// say "as the windows drive it".
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "families/mcu_other/Em78Protocol.h"
#include "families/mcu_other/Em78Rows.h"
#include "link/ErrorFlag.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "sim/Em78Chip.h"
#include "sim/OtpWordChip.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {

using sim::OtpSpace;
using sim::OtpWordChip;

OtpWordChip::Power On(int vppMv) { return {.vdd = true, .vddMv = 5000, .vss = true, .vpp = vppMv > 0, .vppMv = vppMv}; }

// Enters programming mode of `space` and clocks the address to word `a`.
void EnterAt(OtpWordChip& chip, OtpSpace space, int a, uint64_t& t) {
  chip.powerChanged(On(0), space, t += 1000);
  chip.powerChanged(On(12000), space, t += 1000);
  for (int i = 0; i < chip.part().leadClocks + a * chip.part().clocksPerStep; ++i) chip.clock(t += 100);
}

TEST(OtpWordChip, ProgrammingFollowsTheDatasheetRules) {
  struct Case {
    const char* name;
    int vppMv;
    uint64_t strobeNs;
    uint32_t first, second;
    uint32_t expect;
    bool violation;
  } cases[] = {
      {"bits only leave blank", 12000, 10000, 0x1234, 0x0F0F, 0x0204, false},
      {"a blank word changes nothing", 12500, 20000, 0x0ABC, 0x1FFF, 0x0ABC, false},
      {"Vpp below 12 V", 11900, 10000, 0x0000, 0x0000, 0x1FFF, true},
      {"Vpp above 12.5 V", 12600, 10000, 0x0000, 0x0000, 0x1FFF, true},
      {"strobe under 10 us", 12000, 9999, 0x0000, 0x0000, 0x1FFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtpWordChip chip({.name = "t", .words = 16});
    uint64_t t = 0;
    EnterAt(chip, OtpSpace::Program, 15, t);  // the last word
    chip.powerChanged(On(c.vppMv), OtpSpace::Program, t);
    chip.program(c.first, c.strobeNs, t += 100);
    chip.program(c.second, c.strobeNs, t += 100);
    EXPECT_EQ(chip.word(15), c.expect);
    EXPECT_EQ(!chip.violations().empty(), c.violation);
    EXPECT_EQ(chip.word(14), 0x1FFFu);
  }
}

TEST(OtpWordChip, AddressEntryAndKnobs) {
  OtpWordChip chip({.name = "t", .words = 4, .configShipped = {0x1FFF, 0x0153}, .configReadOnly = 0b10});
  uint64_t t = 0;
  // Vpp before VDD: no programming mode, and recorded.
  chip.powerChanged({.vss = true, .vpp = true, .vppMv = 12000}, OtpSpace::Program, t += 1000);
  EXPECT_FALSE(chip.inMode());
  EXPECT_EQ(chip.violations().size(), 1u);
  chip.powerChanged({}, OtpSpace::Program, t += 1000);
  // Before the lead clocks the counter is short of word 0: a write there is refused.
  chip.powerChanged(On(0), OtpSpace::Program, t += 1000);
  chip.powerChanged(On(12000), OtpSpace::Program, t += 1000);
  EXPECT_EQ(chip.address(), -1);
  chip.program(0, 10000, t += 100);
  EXPECT_EQ(chip.violations().size(), 2u);
  EXPECT_TRUE(chip.blank());
  chip.clock(t);
  chip.clock(t);
  EXPECT_EQ(chip.address(), 0);
  chip.clock(t);
  EXPECT_EQ(chip.address(), 0);  // two clocks a step
  chip.clock(t);
  EXPECT_EQ(chip.address(), 1);
  // A power cycle starts over at word 0 of the space chosen then.
  chip.powerChanged(On(0), OtpSpace::Config, t += 1000);
  EXPECT_FALSE(chip.inMode());
  EnterAt(chip, OtpSpace::Config, 1, t);
  EXPECT_EQ(chip.space(), OtpSpace::Config);
  EXPECT_EQ(chip.read(t), 0x0153u);
  chip.program(0, 10000, t);  // a read-only word keeps its value
  EXPECT_EQ(chip.config(1), 0x0153u);
  // Past the end the read wraps and is recorded.
  chip.clock(t);
  chip.clock(t);
  EXPECT_EQ(chip.read(t), 0x1FFFu);
  EXPECT_EQ(chip.violations().size(), 3u);
  // A stuck bit never leaves blank; VDD off under Vpp is recorded.
  OtpWordChip stuck({.name = "s", .words = 2});
  stuck.setStuckBits(0x1000);
  EnterAt(stuck, OtpSpace::Program, 1, t);
  stuck.program(0x0000, 10000, t);
  EXPECT_EQ(stuck.word(1), 0x1000u);
  stuck.powerChanged({.vss = true, .vpp = true, .vppMv = 12000}, OtpSpace::Program, t);
  EXPECT_EQ(stuck.violations().size(), 1u);
}

// Another family's array: 14-bit words blank at 0, bits only rise.
TEST(OtpWordChip, BlankValueAndWidthAreParameters) {
  OtpWordChip chip({.name = "z", .wordBits = 14, .blank = 0, .words = 8, .configShipped = {0}});
  EXPECT_TRUE(chip.blank());
  uint64_t t = 0;
  EnterAt(chip, OtpSpace::Program, 7, t);
  chip.program(0x2005, 10000, t);
  chip.program(0x0002, 10000, t);
  EXPECT_EQ(chip.word(7), 0x2007u);
  chip.program(0xFFFF, 10000, t);
  EXPECT_EQ(chip.word(7), 0x3FFFu);
}

class Em78Protocol : public ::testing::Test {
 protected:
  void Start(sim::Model simModel, ProgrammerModel model, const char* part) {
    link.reset();  // the old link puts its transport back first
    link = std::make_unique<testsupport::SimLink>(simModel);
    TVi3::Model = model;
    TVi3::Connected = 1;
    chip = sim::MakeEm78Chip(part);
    link->programmer().loadImage(chip->part().image);
    link->programmer().addDevice(chip);
  }
  void TearDown() override {
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  std::unique_ptr<testsupport::SimLink> link;
  std::shared_ptr<sim::Em78Chip> chip;
};

// The select line at the moment Vpp rises picks the space, as the windows
// drive it: word 0 of the configuration space, or of program memory.
TEST_F(Em78Protocol, SelectLineAtVppPicksTheSpaceAsTheWindowsDriveIt) {
  struct Case {
    mcu_other::Em78Kind kind;
    mcu_other::Em78Lines lines;
    const char* part;
  } cases[] = {
      {mcu_other::Em78Kind::P156, {mcu_other::Em78Scheme::Serial, mcu_other::Em78Power::Levels, mcu_other::Em78Entry::Master}, "EM78P156"},
      {mcu_other::Em78Kind::P153, {mcu_other::Em78Scheme::Serial, mcu_other::Em78Power::None, mcu_other::Em78Entry::P153}, "EM78P153"},
      {mcu_other::Em78Kind::P458, {mcu_other::Em78Scheme::Serial, mcu_other::Em78Power::None, mcu_other::Em78Entry::P458}, "EM78P458"},
      {mcu_other::Em78Kind::P451, {mcu_other::Em78Scheme::Port, mcu_other::Em78Power::VccOnly, mcu_other::Em78Entry::Port}, "EM78P451"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Start(sim::Model::Drux, ModelDrux, c.part);
    chip->core().setConfig(0, 0x0A5A);
    chip->core().setWord(0, 0x1234);
    chip->core().setWord(1, 0x0FED);
    const mcu_other::Em78Row& row = mcu_other::Em78Rows(c.kind)[1];
    lnk::Link& l = lnk::ProgramLink();
    l.SetVccMillivolts(5000);
    l.SetVppMillivolts(12000);
    l.SetGndPin(row.GndPin);
    testsupport::PlainServices services;
    mcu_other::Em78Protocol proto(l, services, c.lines, row);
    std::array<uint8_t, 64> reply{};
    const auto word = [&](int j) {
      return c.lines.scheme == mcu_other::Em78Scheme::Serial ? (reply[2 * j] << 8 | reply[2 * j + 1])
                                                             : (reply[2 * j + 1] << 8 | reply[2 * j]);
    };
    proto.PowerUp();
    proto.EnterMode(mcu_other::Em78Space::Config);
    proto.ReadDirection();
    proto.ReadWordFrame();
    proto.ReadReply(reply);
    proto.Off();
    EXPECT_EQ(word(0), 0x0A5A);
    proto.PowerUp();
    proto.EnterMode(mcu_other::Em78Space::Program);
    proto.ReadDirection();
    proto.ReadWordFrame();
    proto.ReadWordFrame();
    proto.ReadReply(reply);
    proto.Off();
    EXPECT_EQ(word(0), 0x1234);
    EXPECT_EQ(word(1), 0x0FED);
    EXPECT_TRUE(link->programmer().violations().empty()) << link->programmer().violations().front();
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  }
}

// The 458's entry waits before Vpp by programmer model: 15 ms on the Quib,
// 10 ms on the Drux and later, none on the older models.
TEST_F(Em78Protocol, The458WaitsBeforeVppByProgrammerModel) {
  struct Spy : sim::SocketDevice {
    uint64_t gndAt = 0, vppAt = 0;
    void suppliesChanged(sim::Programmer& p) override {
      if (p.supplies().gndPin == 15 && gndAt == 0) gndAt = p.clock().nowNs();
      if ((p.supplies().vppPin & 0x7F) == 22 && vppAt == 0) vppAt = p.clock().nowNs();
    }
  };
  struct Case {
    sim::Model sim;
    ProgrammerModel model;
    double extraMs;
  } cases[] = {{sim::Model::Werl, ModelWerl, 0},   {sim::Model::Yomi, ModelYomi, 0}, {sim::Model::Quib, ModelQuib, 15},
               {sim::Model::Drux, ModelDrux, 10},  {sim::Model::Pelt, ModelPelt, 10}};
  double baseMs = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    Start(c.sim, c.model, "EM78P458");
    auto spy = std::make_shared<Spy>();
    link->programmer().addDevice(spy);
    const mcu_other::Em78Row& row = mcu_other::Em78Rows(mcu_other::Em78Kind::P458)[1];
    testsupport::PlainServices services;
    mcu_other::Em78Protocol proto(lnk::ProgramLink(), services,
                                  {mcu_other::Em78Scheme::Serial, mcu_other::Em78Power::None,
                                   mcu_other::Em78Entry::P458},
                                  row);
    lnk::ProgramLink().SetVccMillivolts(4400);
    lnk::ProgramLink().SetVppMillivolts(12000);
    proto.EnterMode(mcu_other::Em78Space::Program);
    proto.Off();
    ASSERT_GT(spy->vppAt, spy->gndAt);
    const double gapMs = double(spy->vppAt - spy->gndAt) / 1e6;
    if (baseMs < 0) baseMs = gapMs;
    EXPECT_NEAR(gapMs - baseMs, c.extraMs, 0.2);
    EXPECT_EQ(chip->core().entries(), 1);
  }
}

}  // namespace
