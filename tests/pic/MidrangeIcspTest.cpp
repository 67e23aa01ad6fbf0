// The midrange ICSP engine against the simulated PIC images and chip
// models: frame bytes, command forms, the six entry orders, word and EEPROM
// byte recipes, configuration area, erase recipes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "families/pic/MidrangeIcsp.h"
#include "link/ui/Com.h"
#include "link/Queue.h"
#include "sim/MidrangePic.h"
#include "sim/PicIcspImage.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {
namespace midrange_icsp {

using Bytes = std::vector<uint8_t>;
using pic::MidrangeIcsp;

// The rises' current checks: within limits.
testsupport::PlainServices services;

pic::IcspProfile C8xProfile() {
  pic::IcspProfile p;
  p.erase = pic::OldBulkErase();
  return p;
}

class Icsp : public ::testing::Test {
 protected:
  void SetUp() override {
    TVi3::Model = ModelYomi;
    TVi3::Connected = 1;
    link.programmer().loadImage("pic16dip18.bit");
  }
  void TearDown() override { TVi3::Connected = 0; }
  std::shared_ptr<sim::MidrangePic> Seat(const char* part) {
    auto chip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart(part));
    link.programmer().addDevice(chip);
    TVi3::SetVccMillivolts(5000);
    TVi3::SetVppMillivolts(12500);
    FlushQueue();
    return chip;
  }
  sim::PicIcspImage* Image() { return dynamic_cast<sim::PicIcspImage*>(link.programmer().image()); }
  void Settle(sim::MidrangePic& chip) { chip.settle(link.programmer().clock().nowNs()); }

  testsupport::SimLink link{sim::Model::Yomi};
};

TEST(IcspFrames, DataWordsAndCommandForms) {
  lnk::DiscardQueue();
  MidrangeIcsp plain(lnk::ProgramLink(), C8xProfile(), {15, 25, 16}, services);
  plain.SendCommandData(0x02, 0x3FFF);
  plain.SendCommandData(0x02, 0xFFFF);
  plain.SendCommandData(0x00, 0x00FF);
  EXPECT_EQ(Bytes(CommandQueue, CommandQueue + CommandQueueLength),
            (Bytes{0x33, 0x02, 0xFE, 0x7F, 0x33, 0x02, 0xFE, 0xFF, 0x33, 0x00, 0xFE, 0x01}));
  lnk::DiscardQueue();
  pic::IcspProfile f0 = C8xProfile();
  f0.form = pic::CommandForm::F0;
  MidrangeIcsp f(lnk::ProgramLink(), f0, {15, 25, 16}, services);
  const struct {
    uint8_t plain, expect;
  } forms[] = {{0x00, 0xF0}, {0x02, 0xF2}, {0x03, 0xF3}, {0x04, 0xF4}, {0x05, 0xF5}, {0x06, 0xF6},
               {0x08, 0x08}, {0x18, 0x18}, {0x01, 0x01}, {0x07, 0x07}};
  for (auto c : forms) {
    EXPECT_EQ(f.Code(c.plain), c.expect) << int(c.plain);
    EXPECT_EQ(plain.Code(c.plain), c.plain);
  }
}

TEST_F(Icsp, EntryOrdersAgainstVddFirstAndVppFirstParts) {
  struct Case {
    pic::EntryOrder order;
    bool entersVddFirst, entersVppFirst;
    size_t modeWrites;
  };
  const Case cases[] = {
      {pic::EntryOrder::VccFirst, true, false, 1},          {pic::EntryOrder::VccFirstWait, true, false, 1},
      {pic::EntryOrder::VccFirstNoMode, true, false, 0},    {pic::EntryOrder::VccFirstNoGround, false, false, 1},
      {pic::EntryOrder::VppFirst, false, true, 1},          {pic::EntryOrder::VppFirstNoGround, false, false, 1},
  };
  static sim::MidrangePart vppFirst = *sim::FindMidrangePart("PIC16F84A");
  vppFirst.vppFirst = true;
  for (const Case& c : cases) {
    for (const bool wantsVppFirst : {false, true}) {
      link.programmer().unseat();
      link.programmer().loadImage("pic16dip18.bit");
      TVi3::SetGndPin(0);
      auto chip = std::make_shared<sim::MidrangePic>(wantsVppFirst ? vppFirst : *sim::FindMidrangePart("PIC16F84A"));
      link.programmer().addDevice(chip);
      TVi3::SetVccMillivolts(5000);
      TVi3::SetVppMillivolts(12500);
      pic::IcspProfile profile = C8xProfile();
      profile.entry = c.order;
      MidrangeIcsp icsp(lnk::ProgramLink(), profile, {15, 25, 16}, services);
      icsp.Enter();
      FlushQueue();
      const std::string what = std::to_string(int(c.order)) + (wantsVppFirst ? " vpp-first part" : " vdd-first part");
      EXPECT_EQ(chip->inProgrammingMode(), wantsVppFirst ? c.entersVppFirst : c.entersVddFirst) << what;
      EXPECT_EQ(Image()->icspModeWrites().size(), c.modeWrites) << what;
      EXPECT_EQ(Image()->starts(), 1);
      icsp.Leave();
      EXPECT_FALSE(chip->inProgrammingMode());
      EXPECT_EQ(link.programmer().supplies().vppPin, 0);
      EXPECT_EQ(link.programmer().supplies().vccPin, 0);
    }
  }
}

TEST_F(Icsp, WritesReadsAndConfiguresBothParts) {
  for (const char* part : {"PIC16C84", "PIC16F84A"}) {
    link.programmer().unseat();
    auto chip = Seat(part);
    MidrangeIcsp icsp(lnk::ProgramLink(), C8xProfile(), {15, 25, 16}, services);
    icsp.Enter();
    for (int n = 0; n < 40; ++n) {
      icsp.WriteWord(uint16_t(0x2000 + n * 3));
      if (n % 8 == 7) FlushQueue();
    }
    icsp.Leave();
    icsp.Enter();
    uint8_t reply[64];
    icsp.ReadProgramBlock(reply, 32);
    for (int k = 0; k < 32; ++k) ASSERT_EQ(pic::ReplyWord(reply, k), 0x2000 + k * 3) << part << " word " << k;
    icsp.Leave();
    // Configuration area: IDs, then the word; a slow speed factor too.
    icsp.Enter();
    icsp.WriteConfigurationArea({1, 2, 3, 4}, 0x3FF9, 2);
    icsp.Leave();
    icsp.Enter();
    const auto words = icsp.ReadConfigurationArea();
    icsp.Leave();
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[3], 4);
    EXPECT_EQ(words[7], chip->configWord()) << part;
    EXPECT_EQ(words[7] & 0x1F, 0x19) << part;
    // Data EEPROM bytes, read back with Read Data.
    icsp.Enter();
    for (uint8_t b : {0x11, 0x22, 0x33}) icsp.WriteDataByte(b);
    icsp.Leave();
    icsp.Enter();
    icsp.ReadDataBlock(reply, 3);
    icsp.Leave();
    EXPECT_EQ(reply[0], 0x11);
    EXPECT_EQ(reply[2], 0x22);
    EXPECT_EQ(reply[4], 0x33);
    EXPECT_EQ(chip->cyclesAborted(), 0) << part;
    EXPECT_TRUE(link.programmer().violations().empty()) << link.programmer().violations().front();
  }
}

TEST_F(Icsp, EraseRecipesMatchTheParts) {
  struct Case {
    const char* part;
    bool newCommands;  // BulkEraseCommands, else the old sequence
    int which;         // 0 program, 1 data, 2 all
    bool protectedChip;
    bool programErased, dataErased, cpCleared;
  };
  const Case cases[] = {
      {"PIC16C84", false, 0, false, true, false, false},
      {"PIC16C84", false, 1, false, false, true, false},
      {"PIC16C84", false, 2, true, true, true, true},
      {"PIC16F84A", true, 0, false, true, false, false},
      {"PIC16F84A", true, 1, false, false, true, false},
      {"PIC16F84A", true, 2, true, true, true, true},
      {"PIC16F84A", false, 2, true, false, false, false},  // the old sequence does nothing on an F84A
  };
  for (const Case& c : cases) {
    link.programmer().unseat();
    auto chip = Seat(c.part);
    chip->setProgramWord(9, 0x0001);
    chip->setDataByte(9, 0x01);
    if (c.protectedChip) chip->setConfigWord(0);
    const pic::EraseRecipes r = c.newCommands ? pic::BulkEraseCommands() : pic::OldBulkErase();
    MidrangeIcsp icsp(lnk::ProgramLink(), C8xProfile(), {15, 25, 16}, services);
    icsp.Enter();
    icsp.QueueRecipe(c.which == 0 ? r.program : c.which == 1 ? r.data : r.all);
    icsp.Leave();
    Settle(*chip);
    const std::string what = std::string(c.part) + " " + std::to_string(c.which);
    EXPECT_EQ(chip->programWord(9) == 0x3FFF, c.programErased) << what;
    EXPECT_EQ(chip->dataByte(9) == 0xFF, c.dataErased) << what;
    if (c.protectedChip) {
      EXPECT_EQ(!chip->codeProtected(), c.cpCleared) << what;
    }
    EXPECT_EQ(chip->cyclesAborted(), 0) << what;
  }
}

}  // namespace midrange_icsp
}  // namespace
