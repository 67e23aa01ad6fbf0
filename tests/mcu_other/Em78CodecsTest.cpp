// The pieces the EM78P windows share with the other MCU windows: the 7-bit
// halves, the option maps of the five configuration layouts, the ".EMC" and
// ".c48" codecs, the wait-after-pass Auto form and the 1 ms wait queue.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "families/common/AutoRunner.h"
#include "families/common/Job.h"
#include "families/mcu_other/Em78Config.h"
#include "families/common/SideFile.h"
#include "families/mcu_other/Em78SideFiles.h"
#include "families/mcu_other/SevenBitHalves.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "support/TempDir.h"

namespace {

using mcu_other::Em78Kind;

TEST(SevenBitHalves, PairsBecomeTheWordImage) {
  struct Case {
    std::vector<uint8_t> in;
    int bits;
    std::vector<uint8_t> out;
  } cases[] = {
      // (s0 & 7Fh) | (s1 & 3Fh) << 7 for 13 bits; bit 7 of s0 and bits 6-7 of s1 are not the word's.
      {{0xFF, 0xFF}, 13, {0xFF, 0x1F}},
      {{0x80, 0x01}, 13, {0x80, 0x00}},
      {{0x7F, 0x40}, 13, {0x7F, 0x00}},
      {{0x00, 0x3F}, 13, {0x80, 0x1F}},
      // 14-bit words keep s1's bit 6; the trailing odd byte is left alone.
      {{0x12, 0x7F, 0x34, 0x00, 0xAB}, 14, {0x92, 0x3F, 0x34, 0x00, 0xAB}},
  };
  for (auto& c : cases) {
    mcu_other::HalvesToWordImage(c.in, c.bits);
    EXPECT_EQ(c.in, c.out);
  }
}

// One composition table per layout: controls -> the words written, and the
// word read back -> the controls.
TEST(Em78Configuration, OptionLayoutsComposeAndShowTheWord) {
  struct Case {
    Em78Kind kind;
    std::map<std::string, int64_t> options;
    uint32_t word;
    const char* text;
  } cases[] = {
      // 156: RadioGroup1 items clear bits 12+7, 12, none; boxes (PTB 9, WDT 11, HLP 6) clear theirs.
      {Em78Kind::P156, {{"RadioGroup1", 2}, {"RadioGroup2", 1}, {"RadioGroup3", 1}, {"GroupBox1", 0}}, 0x1FFF, "Config = 1fff"},
      {Em78Kind::P156, {{"RadioGroup1", 0}, {"RadioGroup2", 1}, {"RadioGroup3", 1}, {"GroupBox1", 0}}, 0x0F7F, "Config = 0f7f"},
      {Em78Kind::P156, {{"RadioGroup1", 1}, {"RadioGroup2", 0}, {"RadioGroup3", 0}, {"GroupBox1", 7}}, 0x00BF, "Config = 00bf"},
      // 447: RadioGroup1 item 0 clears 12; boxes PTB 9, WDT 11, HLP 7, TYP 6.
      {Em78Kind::P447, {{"RadioGroup1", 0}, {"RadioGroup2", 1}, {"RadioGroup3", 1}, {"GroupBox1", 0b1100}}, 0x0F3F, "Config = 0f3f"},
      {Em78Kind::P447, {{"RadioGroup1", 1}, {"RadioGroup2", 1}, {"RadioGroup3", 0}, {"GroupBox1", 0b0011}}, 0x14FF, "Config = 14ff"},
      // 451: boxes WDT 11, PTB 9, RCT 7, HLP 6, DEL1 5, DEL0 4.
      {Em78Kind::P451, {{"RadioGroup1", 1}, {"RadioGroup2", 1}, {"RadioGroup3", 1}, {"GroupBox1", 0b111100}}, 0x1F0F, "Config = 1f0f"},
      {Em78Kind::P451, {{"RadioGroup1", 0}, {"RadioGroup2", 0}, {"RadioGroup3", 0}, {"GroupBox1", 0b000011}}, 0x00FF, "Config = 00ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    family::Options o;
    o.values = c.options;
    EXPECT_EQ(mcu_other::ComposeConfig(c.kind, o), c.text);
    EXPECT_EQ(o.Get(mcu_other::kConfigWord), c.word);
    EXPECT_EQ(mcu_other::ConfigWordsToWrite(c.kind, o), std::vector<uint16_t>{uint16_t(c.word)});
    family::Options shown;
    mcu_other::ShowConfig(c.kind, c.word, shown);
    for (const auto& [name, value] : c.options) EXPECT_EQ(shown.Get(name), value) << name;
  }
  // The 156 reads bit 12 set as "晶体震荡" whatever bit 7 holds; bit 12
  // clear with bit 7 clear as "内部RC振荡".
  family::Options o;
  mcu_other::ShowConfig(Em78Kind::P156, 0x1000, o);
  EXPECT_EQ(o.Get("RadioGroup1"), 2);
  mcu_other::ShowConfig(Em78Kind::P156, 0x0000, o);
  EXPECT_EQ(o.Get("RadioGroup1"), 0);
  EXPECT_EQ(o.Get("GroupBox1"), 0b111);
}

TEST(Em78Configuration, GridLayoutsCutTheirWordsFromTheRows) {
  struct Case {
    Em78Kind kind;
    uint32_t rows;
    std::vector<uint16_t> words;
    const char* text;
  } cases[] = {
      // 153: 1FFCh plus rows 0-1, then rows 2-14; row 15 is never written.
      {Em78Kind::P153, 0xFFFF, {0x1FFF, 0x1FFF}, "Config = ffff"},
      {Em78Kind::P153, 0x0000, {0x1FFC, 0x0000}, "Config = 0000"},
      {Em78Kind::P153, 0x7FFE, {0x1FFE, 0x1FFF}, "Config = 7ffe"},
      {Em78Kind::P153, 0x8001, {0x1FFD, 0x0000}, "Config = 8001"},
      // 458: rows 0-12, then rows 16-28; rows 13-15 and 29-31 never written.
      {Em78Kind::P458, 0xFFFFFFFF, {0x1FFF, 0x1FFF}, "R1 = ffff,  R2 = ffff"},
      {Em78Kind::P458, 0xE000E000, {0x0000, 0x0000}, "R1 = e000,  R2 = e000"},
      {Em78Kind::P458, 0x10001000, {0x1000, 0x1000}, "R1 = 1000,  R2 = 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    family::Options o;
    o.Set(mcu_other::kGrid, c.rows);
    EXPECT_EQ(mcu_other::ComposeConfig(c.kind, o), c.text);
    EXPECT_EQ(uint32_t(o.Get(mcu_other::kConfigWord)), c.rows);
    EXPECT_EQ(mcu_other::ConfigWordsToWrite(c.kind, o), c.words);
  }
  EXPECT_EQ(mcu_other::GridCaptions(Em78Kind::P153).size(), 16u);
  EXPECT_EQ(mcu_other::GridCaptions(Em78Kind::P458).size(), 32u);
  EXPECT_STREQ(mcu_other::GridCaptions(Em78Kind::P458)[28], "SIGN2");
}

TEST(Em78SideFiles, EmcAndC48Layouts) {
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/a.hex";
  std::string note;
  EXPECT_EQ(mcu_other::SaveEmcFile(data, "TEm78p156", 0x1A5C), std::nullopt);
  EXPECT_EQ(dir.read("a.EMC"), std::string("\x1A\x5C\nTEm78p156\n", 13));
  EXPECT_EQ(mcu_other::ReadEmcFile(data, "TEm78p156", note), 0x1A5C);
  EXPECT_EQ(note, "");
  // Another window's file is not read (its bits mean other options).
  EXPECT_FALSE(mcu_other::ReadEmcFile(data, "TEm78p447", note));
  EXPECT_NE(note, "");
  // The two bytes alone (an earlier version's file, another tool's) are
  // read without "加密位PTB" (bit 9 read as 1) and written back with the
  // name; the previous version's file (the name in front) is read as it is.
  struct Taken {
    std::string file;
    uint16_t word;
  };
  for (const Taken& t : {Taken{std::string("\x00\x00", 2), 0x0200}, Taken{std::string("\x1C\xF0", 2), 0x1EF0},
                         Taken{std::string("TEm78p156\n\x1C\xF0", 12), 0x1CF0}}) {
    SCOPED_TRACE(testing::PrintToString(t.file));
    dir.write("b.EMC", t.file);
    EXPECT_EQ(mcu_other::ReadEmcFile(dir.path() + "/b.hex", "TEm78p156", note), t.word);
    EXPECT_EQ(note, "");
    EXPECT_EQ(mcu_other::SaveEmcFile(dir.path() + "/b.hex", "TEm78p156", 0x1234), std::nullopt);
    EXPECT_EQ(dir.read("b.EMC"), std::string("\x12\x34\nTEm78p156\n", 13));
  }
  // A short, empty or long file, or another window's, is left alone, and no
  // file is nothing.
  for (const std::string& other : {std::string("\x12", 1), std::string(), std::string("\x12\x34\x56", 3),
                                  std::string("\x12\x34\nTEm78p447\n", 13), std::string("TEm78p156\n\x12", 11),
                                  std::string("\x12\x34\nTEm78p156", 12)}) {
    dir.write("b.EMC", other);
    EXPECT_FALSE(mcu_other::ReadEmcFile(dir.path() + "/b.hex", "TEm78p156", note)) << other.size();
    EXPECT_NE(note, "") << other.size();
    EXPECT_TRUE(mcu_other::SaveEmcFile(dir.path() + "/b.hex", "TEm78p156", 0x1234)) << other.size();
    EXPECT_EQ(dir.read("b.EMC"), other);
  }
  EXPECT_FALSE(mcu_other::ReadEmcFile(dir.path() + "/none.hex", "TEm78p156", note));
  EXPECT_EQ(note, "");

  std::vector<uint8_t> rows(32, 1);
  rows[0] = rows[31] = 0;
  const family::SideFileFormat f = mcu_other::Em78p458Format();
  ASSERT_EQ(family::WriteSideFile(data, f, rows), family::SideFileWrite::Written);
  EXPECT_EQ(dir.read("a.c48").substr(0, 11), "Em78p458x\r\n");
  EXPECT_EQ(family::ReadOwnSideFile(data, f), rows);
  struct Case {
    std::string text;
    std::optional<std::vector<uint8_t>> rows;
  } cases[] = {
      {"Em78p458x\n" + std::string(32, '\x01'), std::vector<uint8_t>(32, 1)},  // LF after the name
      {"Em78p458x\n" + std::string("\x00\x01", 2), std::nullopt},              // short
      {"Em78p458x\r\n" + std::string(40, '\x01'), std::nullopt},               // long
      {"Em78p458x\r\n" + std::string(31, '\x01') + "\x02", std::nullopt},     // a value no row has
      {"Em78p458x", std::nullopt},                                                // no line end
      {"P18fxx2\r\n" + std::string(32, '\x00'), std::nullopt},                   // another form's file
  };
  for (const Case& c : cases) {
    dir.write("b.c48", c.text);
    EXPECT_EQ(family::ReadOwnSideFile(dir.path() + "/b.hex", f), c.rows) << c.text.substr(0, 9);
  }
}

// The third Auto form: the chip in the socket first, then the wait before
// each further chip; a failed pass ends it without a count.
TEST(AutoRunner, WaitAfterPassProgramsTheFirstChipAtOnce) {
  struct Case {
    const char* name;
    bool mass;
    std::vector<int> waitAnswers;  // per wait
    int failAt;                    // pass that fails (-1: none)
    int passes, waits;
  } cases[] = {
      {"mass production off", false, {}, -1, 1, 0},
      {"three chips", true, {1, 1, 0}, -1, 3, 3},
      {"the second chip fails", true, {1, 1}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int flag = 0, pass = 0, waits = 0, done = 0;
    std::vector<std::string> log;
    family::AutoStep step{"write", nullptr, [&] {
                            log.push_back("write");
                            flag = pass == c.failAt ? 1 : 0;
                            ++pass;
                          }};
    family::AutoHooks hooks;
    hooks.errorFlag = [&] { return flag; };
    hooks.setErrorFlag = [&](int v) { flag = v; };
    hooks.massProduction = [&] { return c.mass; };
    hooks.waitForChip = [&] {
      log.push_back("wait");
      return size_t(waits) < c.waitAnswers.size() ? c.waitAnswers[size_t(waits++)] : 0;
    };
    hooks.passDone = [&] { ++done; };
    family::AutoOptions options;
    options.form = family::AutoForm::WaitAfterPass;
    const family::AutoResult r = family::RunAuto({step}, options, hooks);
    EXPECT_EQ(r.passes, c.passes);
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(waits, c.waits);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "write");
  }
}

TEST(LinkWaits, QueueWaitMsQueuesOneMillisecondStepsWithoutAFlush) {
  for (int count : {60, 300}) {
    lnk::DiscardQueue();
    lnk::ProgramLink().QueueWaitMs(count);
    ASSERT_EQ(CommandQueueLength, count);
    for (int i = 0; i < count; ++i) ASSERT_EQ(CommandQueue[i], OpWait1ms);
    lnk::ProgramLink().QueueWaitMs(0);
    lnk::ProgramLink().QueueWaitMs(-5);
    EXPECT_EQ(CommandQueueLength, count);
  }
  lnk::DiscardQueue();
}

}  // namespace
