// The MDT chip models and their images under the MDT protocols. No public
// datasheet or programming guide of these parts was at hand: the
// entry, the clocks per word, the frames and the shortest strobes are
// derived from what the windows drive, so every test here says "as the
// windows drive them" — it pins the model the windows are checked against.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "families/mcu_other/MdtProtocol.h"
#include "families/mcu_other/MdtRows.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "sim/ChipCatalog.h"
#include "sim/MdtChips.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {
namespace mdt_chip {

using mcu_other::MdtKind;

class MdtChips : public ::testing::Test {
 protected:
  std::shared_ptr<sim::OtpWordChip> Start(const char* part, const char* image) {
    link.reset();
    link = std::make_unique<testsupport::SimLink>(sim::Model::Drux);
    TVi3::Model = ModelDrux;
    TVi3::Connected = 1;
    link->programmer().loadImage(image);
    const sim::SeatedChip seated = sim::ChipCatalog::seat(link->programmer(), part);
    chip = std::dynamic_pointer_cast<sim::OtpWordChip>(seated.model);
    lnk::Link& l = lnk::ProgramLink();
    l.StartJob();  // as a window's set-up starts, whatever an earlier test's failure left
    l.SetVccMillivolts(5000);
    l.SetVppMillivolts(12000);
    return chip;
  }
  void TearDown() override {
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
  }
  std::unique_ptr<testsupport::SimLink> link;
  std::shared_ptr<sim::OtpWordChip> chip;
};

// The MDT20xx counts eight clocks to word 0 (the four of its
// entry and the first frame's four), the MDT2051 four; each strobe programs
// the half the half select names; a strobe shorter than the part's
// shortest leaves the word blank and is recorded.
TEST_F(MdtChips, ParallelEntryClocksAndHalvesAsTheWindowsDriveThem) {
  const struct {
    const char* part;
    MdtKind kind;
    int row;
    bool entryClocks;
    int pulseMs;
    uint32_t word1;   // what word 1 holds afterwards
    bool violation;
    bool configToo;   // then the configuration word through mode 1
  } cases[] = {
      {"MDT2005", MdtKind::P20xx, 1, true, 1, 0x2ABC, false, true},
      {"MDT2020", MdtKind::P20xx, 4, true, 2, 0x2ABC, false, true},
      {"MDT2051", MdtKind::P2051, 1, false, 4, 0x2ABC, false, true},
      {"MDT2051", MdtKind::P2051, 1, true, 4, 0x1555, false, false},  // four clocks too many: every word one on
      {"MDT2051", MdtKind::P2051, 1, false, 3, 0x3FFF, true, false},  // 3 ms: shorter than its 4 ms
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " pulse " + std::to_string(c.pulseMs));
    Start(c.part, "mdt2000.bit");
    const mcu_other::MdtParallelRow& row = mcu_other::MdtParallelRows(c.kind)[size_t(c.row)];
    lnk::ProgramLink().SetGndPin(row.GndPin);
    testsupport::PlainServices services;
    mcu_other::MdtParallelProtocol p(lnk::ProgramLink(), services, row, c.entryClocks, c.pulseMs);
    p.PowerUp();
    p.EnterMode(0);
    p.ApplyVpp();
    p.SetLine63(false);
    p.WriteWordFrame(0x1555);
    p.WriteWordFrame(0x2ABC);
    p.Off();
    EXPECT_EQ(chip->word(1), c.word1);
    EXPECT_EQ(!chip->violations().empty(), c.violation);
    // The configuration word through mode 1, read back in two halves.
    if (!c.configToo) continue;
    p.PowerUp();
    p.EnterMode(1);
    p.ApplyVpp();
    p.SetLine63(false);
    p.WriteWordFrame(0x3A5C);
    p.Off();
    p.PowerUp();
    p.EnterMode(1);
    p.ApplyVpp();
    p.SetLine63(true);
    p.ReadWordFrame();
    std::array<uint8_t, 64> reply{};
    lnk::ProgramLink().ReadReply(reply);
    p.Off();
    EXPECT_EQ(chip->config(0), 0x3A5Cu);
    EXPECT_EQ(reply[0], 0x5C);  // bits 0-6, bit 7 reads 0
    EXPECT_EQ(reply[1], 0x74);  // bits 7-13
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  }
}

// The in-system chip takes five command bits and, for the
// commands that carry them, eight data bits; the space selection, the
// loaded halves, the pulses and the read-out as the windows drive them. A
// frame sent while line 3 is low never reaches the chip; an unknown command
// is recorded.
TEST_F(MdtChips, InSystemFramesAsTheWindowsDriveThem) {
  namespace cmd = mcu_other::mdt_isp;
  Start("MDT10P43", "mdt10p18pin.bit");
  const mcu_other::MdtIspRow& row = mcu_other::MdtIspRows(MdtKind::Ispx)[5];
  testsupport::PlainServices services;
  mcu_other::MdtIspProtocol p(lnk::ProgramLink(), services, row, false);
  p.PowerUp();
  p.ApplyVpp();
  p.SelectSpace(0);
  p.WriteWordFrame(0x2ABC);
  p.WriteWordFrame(0x1543);
  p.SelectSpace(1);
  p.WriteWordFrame(0x0F0F);
  p.SelectSpace(0);
  p.ReadWordFrame();
  p.ReadWordFrame();
  std::array<uint8_t, 64> reply{};
  lnk::ProgramLink().ReadReply(reply);
  EXPECT_EQ(mcu_other::DecodeWord(reply[0], reply[1]), 0x2ABC);
  EXPECT_EQ(mcu_other::DecodeWord(reply[2], reply[3]), 0x1543);
  EXPECT_EQ(reply[0] & 1, 0);  // the leading 0 of each half
  EXPECT_EQ(chip->word(1), 0x1543u);
  EXPECT_EQ(chip->config(0), 0x0F0Fu);
  EXPECT_EQ(chip->strobesNs().size(), 6u);  // two pulses a word
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();

  auto* isp = dynamic_cast<sim::MdtIspChip*>(chip.get());
  ASSERT_NE(isp, nullptr);
  const size_t taken = isp->commands().size();
  lnk::ProgramLink().FpgaLineClear(3);
  p.SendIspCommand(cmd::kNextWord);
  lnk::ProgramLink().FlushQueue();
  EXPECT_EQ(isp->commands().size(), taken);
  lnk::ProgramLink().FpgaLineSet(3);
  p.SendIspCommand(0x1F);
  p.Off();
  ASSERT_FALSE(chip->violations().empty());
  EXPECT_NE(chip->violations().front().find("unknown command 31"), std::string::npos);
}

}  // namespace mdt_chip
}  // namespace
