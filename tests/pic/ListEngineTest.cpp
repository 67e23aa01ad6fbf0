// The list-driven windows' engine on simulated chips: the word wait from
// "dly=" in both speeds against the part's programming time, the fast-write
// box halving it never below one step, the PIC16F87xA's two erase items.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

#include "families/pic/FixedProfiles.h"
#include "families/pic/FixedRows.h"
#include "families/pic/ListProfiles.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/MidrangeTexts.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "sim/MidrangePic.h"
#include "sim/PicIcspImage.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"
#include "platform/Paths.h"
#include "sim/Image.h"

namespace {

class ListEngine : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
 protected:
  void SetUp() override {
    // The images the engine loads at set-up (a missing one ends it).
    platform::SetProgramDir(dir.path());
    for (const std::string& image : sim::RegisteredImages()) testsupport::WriteStandInImage(dir.path(), ModelYomi, image);
    TVi3::Model = ModelYomi;
    TVi3::Connected = 1;
  }
  void TearDown() override { TVi3::Connected = 0; }
  void Seat(const char* part, bool strict = true) {
    link.programmer().unseat();
    chip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart(part));
    chip->setStrict(strict);
    for (const auto& pkg : sim::IcspPackageImages())
      if (pkg.clock == chip->socketPin(chip->pins().clock) && pkg.data == chip->socketPin(chip->pins().data))
        link.programmer().loadImage(pkg.image);
    link.programmer().addDevice(chip);
    TVi3::SetVccMillivolts(5000);
    TVi3::SetVppMillivolts(12700);
    FlushQueue();
  }
  // Writes 16 words through the window's engine on the line's row (the
  // part named, so that the write finds its protection bits).
  family::Result WriteWords(const pic::MidrangeWindow& window, const pic::ListTable& table, const char* model,
                            const char* params, int speed, int fast) {
    family::Selection s{.variant = 2, .model = model, .params = params};
    testsupport::PlainJob plain{pic::CaptureListRow(table, s)};
    plain.selection = s;
    plain.options.Set(pic::option::kSpeed, speed);
    plain.options.Set(pic::option::kFastWrite, fast);
    pic::MidrangeEngine engine(window);
    EXPECT_TRUE(engine.Setup(plain.job).ok());
    std::memset(DataBuffer, 0x00, 32);
    return engine.Run(family::op::Write, plain.job);
  }

  testsupport::SimLink link{sim::Model::Yomi};
  std::shared_ptr<sim::MidrangePic> chip;
};

// The PIC16F628A needs up to 4 ms per word: "dly=" 2 is too short unless the
// slow speed doubles it.
TEST_F(ListEngine, TheSlowSpeedDoublesTheLinesWaitAndTheStrictChipTellsAShortOne) {
  struct Case {
    const char* params;
    int speed;
    bool enough;
  };
  for (const Case& c : {Case{"fla=16 ee=128 dly=2 pkg=18", 0, false}, Case{"fla=16 ee=128 dly=2 pkg=18", 1, true},
                        Case{"fla=16 ee=128 dly=4 pkg=18", 0, true}}) {
    SCOPED_TRACE(std::string(c.params) + " speed " + std::to_string(c.speed));
    Seat("PIC16F628A", false);
    const family::Result r = WriteWords(pic::P16f628aWindow(), pic::P16f628aTable(), "PIC16F628A", c.params, c.speed, 0);
    EXPECT_TRUE(r.ok()) << r.message;
    chip->settle(link.programmer().clock().nowNs());
    EXPECT_EQ(chip->violations().empty(), c.enough);
    EXPECT_EQ(chip->programWord(15) == 0x0000, c.enough) << "the last word written";
  }
}

// A line's long "dly=" in the slow speed (200 ms a word), and one longer
// than the link's time-out by itself (1.1 s a word): the words go in
// transfers none of which holds more of the programmer's time than the link
// waits for its reply, and every word takes.
TEST_F(ListEngine, LongWordWaitsGoInTransfersTheLinkWaitsFor) {
  for (const char* params : {"fla=16 ee=128 dly=100 pkg=18", "fla=16 ee=128 dly=1100 pkg=18"}) {
    SCOPED_TRACE(params);
    Seat("PIC16F628A");
    link.programmer().resetCounters();
    const family::Result r = WriteWords(pic::P16f628aWindow(), pic::P16f628aTable(), "PIC16F628A", params, 1, 0);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_LE(link.programmer().counters().longestTransferNs, link.programmer().timing().transferLimitNs);
    EXPECT_EQ(chip->programWord(15), 0x0000) << "the last word written";
  }
}

// "快速写" halves the wait, rounding down, but never below one step.
TEST_F(ListEngine, TheFastWriteBoxHalvesTheWaitButNeverBelowOneStep) {
  const auto timeOf = [&](const char* params, int fast) {
    Seat("PIC16F684", false);
    const uint64_t start = link.programmer().clock().nowNs();
    WriteWords(pic::P12f16f6xxWindow(), pic::P12f16f6xxTable(), "PIC16F684", params, 0, fast);
    return link.programmer().clock().nowNs() - start;
  };
  timeOf("fla=16 dly=1 pkg=14", 1);  // the first run loads the image; the runs compared find it in place
  const uint64_t one = timeOf("fla=16 dly=1 pkg=14", 1);
  EXPECT_EQ(one, timeOf("fla=16 dly=2 pkg=14", 1)) << "a wait of 1 keeps its step";
  EXPECT_EQ(one, timeOf("fla=16 dly=1 pkg=14", 0));
  EXPECT_GT(timeOf("fla=16 dly=6 pkg=14", 0), timeOf("fla=16 dly=6 pkg=14", 1));
  EXPECT_GE(timeOf("fla=16 dly=2 pkg=14", 0) - one, 16u * 1000000) << "a step of 1 ms per word";
  // The part's 2.5 ms: "dly=" 6 halved is enough, 5 halved is not.
  Seat("PIC16F684", false);
  WriteWords(pic::P12f16f6xxWindow(), pic::P12f16f6xxTable(), "PIC16F684", "fla=16 dly=6 pkg=14", 0, 1);
  chip->settle(link.programmer().clock().nowNs());
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  EXPECT_EQ(chip->programWord(15), 0x0000);
  Seat("PIC16F684", false);
  WriteWords(pic::P12f16f6xxWindow(), pic::P12f16f6xxTable(), "PIC16F684", "fla=16 dly=5 pkg=14", 0, 1);
  chip->settle(link.programmer().clock().nowNs());
  EXPECT_FALSE(chip->violations().empty());
}

// A code-protected PIC16F628A: an item with the program memory erases from
// the configuration area and ends with the protection clear; the data
// item alone, which cannot clear it, is refused before anything is erased.
TEST_F(ListEngine, AProtectedChipsEraseClearsTheProtectionOrIsRefused) {
  for (int item : {0, 1, 2}) {
    SCOPED_TRACE(item);
    Seat("PIC16F628A");
    chip->setProgramWord(2047, 0x0000);
    chip->setDataByte(127, 0x00);
    chip->setConfigWord(0x1F7F);  // CP (bit 13) programmed, low-voltage programming off
    family::Selection s{.variant = 2, .model = "PIC16F628A", .params = "fla=2048 ee=128 dly=4 pkg=18"};
    testsupport::PlainJob plain{pic::CaptureListRow(pic::P16f628aTable(), s)};
    plain.selection = s;
    plain.options.Set(pic::option::kEraseMode, item);
    pic::MidrangeEngine engine(pic::P16f628aWindow());
    const family::Result r = engine.Run(family::op::Erase, plain.job);
    chip->settle(link.programmer().clock().nowNs());
    if (item == 1) {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(plain.report.LastStatus(), pic::text::kProtectedItem);
      EXPECT_EQ(chip->programWord(2047), 0x0000) << "nothing erased";
      EXPECT_EQ(chip->configWord() & 0x2000, 0);
    } else {
      EXPECT_TRUE(r.ok()) << plain.report.LastStatus();
      EXPECT_EQ(chip->programWord(2047), 0x3FFF);
      EXPECT_EQ(chip->configWord() & 0x2100, 0x2100) << "CP and CPD clear";
    }
    EXPECT_EQ(link.programmer().supplies().vccPin, 0);
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
  }
}

// The same on a fixed window (TP16f628x, PIC16F628 with CP programmed):
// only the erase of everything (item 3) takes the protection off; the
// others are refused before anything is erased.
TEST_F(ListEngine, AFixedWindowsProtectedChipTakesOnlyTheWholeErase) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    Seat("PIC16F628");
    chip->setProgramWord(2047, 0x0000);
    chip->setConfigWord(0x03FF);  // CP1:CP0 (13-10) programmed
    testsupport::PlainJob plain{pic::P16f628Rows()[2]};
    plain.selection.model = "PIC16F628";
    plain.options.Set(pic::option::kEraseMode, mode);
    pic::MidrangeEngine engine(pic::P16f628Window());
    const family::Result r = engine.Run(family::op::Erase, plain.job);
    chip->settle(link.programmer().clock().nowNs());
    if (mode < 3) {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(plain.report.LastStatus(), pic::text::kProtectedItem);
      EXPECT_EQ(chip->programWord(2047), 0x0000) << "nothing erased";
    } else {
      EXPECT_TRUE(r.ok()) << plain.report.LastStatus();
      EXPECT_EQ(chip->programWord(2047), 0x3FFF);
      EXPECT_EQ(chip->configWord() & 0x3D00, 0x3D00) << "CP and CPD clear";
    }
    EXPECT_EQ(link.programmer().supplies().vccPin, 0);
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
  }
}

// Chip Erase after Load Data keeps the IDs and the configuration; after
// Load Configuration it takes them too, protection included.
TEST_F(ListEngine, ThePic16f87xaErasesWithOrWithoutTheConfigurationByItsItem) {
  for (int item : {0, 1}) {
    SCOPED_TRACE(item);
    Seat("PIC16F877A");
    chip->setProgramWord(8191, 0x0000);
    chip->setDataByte(255, 0x00);
    chip->setIdWord(3, 0x0000);
    chip->setConfigWord(0x3F7F);  // low-voltage programming off
    family::Selection s{
        .variant = 8, .model = "PIC16F877A", .params = "fla=8192 ee=256 dly=1 pkg=40", .expectedSignature = {0x0E, 0x20}};
    testsupport::PlainJob plain{pic::CaptureListRow(pic::P16f87xaTable(), s)};
    plain.selection = s;
    plain.options.Set(pic::option::kEraseMode, item);
    pic::MidrangeEngine engine(pic::P16f87xaWindow());
    EXPECT_TRUE(engine.Run(family::op::Erase, plain.job).ok()) << plain.report.LastStatus();
    chip->settle(link.programmer().clock().nowNs());
    EXPECT_EQ(chip->programWord(8191), 0x3FFF);
    EXPECT_EQ(chip->dataByte(255), 0xFF);
    EXPECT_EQ(chip->idWord(3), item == 1 ? 0x3FFF : 0x0000);
    EXPECT_EQ(chip->configWord(), item == 1 ? 0x3FFF : 0x3F7F);
    EXPECT_EQ(link.programmer().supplies().vccPin, 0);
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  }
}

}  // namespace

namespace {

// Every power-up checks the supplies: a fault in the erase's or the
// verify's entry ends the handler with the supplies off.
TEST_F(ListEngine, OverCurrentAfterEachPowerUpEndsTheHandlerWithTheSuppliesOff) {
  struct Case {
    const char* what;
    const char* part;
    const pic::MidrangeWindow& window;
    const pic::ListTable& table;
    const char* params;
    family::OpId op;
    std::deque<bool> answers;  // the ID check's entry, then the power-ups
  };
  const Case cases[] = {
      {"PIC16F87xA erase", "PIC16F877A", pic::P16f87xaWindow(), pic::P16f87xaTable(), "fla=8192 ee=256 dly=1 pkg=40",
       family::op::Erase, {true, false}},
      {"PIC16F62xA erase: the data erase's entry", "PIC16F628A", pic::P16f628aWindow(), pic::P16f628aTable(),
       "fla=2048 ee=128 dly=4 pkg=18", family::op::Erase, {true, true, false}},
      {"PIC12F6xx verify", "PIC16F684", pic::P12f16f6xxWindow(), pic::P12f16f6xxTable(),
       "fla=2048 ee=256 dly=3 pkg=14", family::op::Verify, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seat(c.part);
    chip->setProgramWord(0, 0x0000);
    family::Selection s{.variant = 2, .params = c.params};
    testsupport::PlainJob plain{pic::CaptureListRow(c.table, s)};
    plain.selection = s;
    plain.options.Set(pic::option::kEraseMode, 2);
    pic::MidrangeEngine engine(c.window);
    ASSERT_TRUE(engine.Setup(plain.job).ok());
    plain.services.overCurrentAnswers = c.answers;
    const family::Result r = engine.Run(c.op, plain.job);
    EXPECT_EQ(r.errorFlag, 1);
    EXPECT_TRUE(plain.services.overCurrentAnswers.empty()) << "every power-up checked";
    EXPECT_EQ(link.programmer().supplies().vccPin, 0);
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
  }
}

}  // namespace
