// The 22V10 and AMI 22CV10 edit-mode models driven pin by pin. Their
// edit-mode signals are derived from the programmer's sequences (the parts'
// programming documents are not public); the fuse layout is the public
// 22V10 JEDEC map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/Ami22cv10Chip.h"
#include "sim/Pld22V10Chip.h"
#include "sim/Programmer.h"

namespace {
namespace pld22v10_chip {

using sim::Pld22V10Chip;

class V10Bench {
 public:
  explicit V10Bench(int vppMv = 12500) : p(sim::Model::Yomi), chip(std::make_shared<Pld22V10Chip>(sim::kAtf22V10BPart)) {
    p.seat(chip);
    chip->setStrict(true);
    sim::Supplies& s = p.mutableSupplies();
    s.vccLevel = 50;
    s.vccPin = chip->socketPin(Pld22V10Chip::kVcc);
    s.gndPin = chip->socketPin(Pld22V10Chip::kGnd);
    s.vppLevel = vppMv / 100;
    s.vppPin = chip->socketPin(Pld22V10Chip::kVpp);
    p.suppliesChanged();
    for (int pin = 1; pin <= 40; ++pin) p.drivePin(pin, 0);
    pin(Pld22V10Chip::kStb, 1);
  }
  void pin(int chipPin, int level) { p.drivePin(chip->socketPin(chipPin), level); }
  void shift(const std::vector<uint8_t>& bits) {
    for (uint8_t b : bits) {
      pin(Pld22V10Chip::kSdin, b);
      pin(Pld22V10Chip::kSclk, 1);
      pin(Pld22V10Chip::kSclk, 0);
    }
  }
  void shiftRow(int row) {
    for (int i = 0; i < 6; ++i) shift({uint8_t((row >> i) & 1)});
  }
  void strobe(bool program, uint64_t ms) {
    pin(Pld22V10Chip::kPv, program);
    pin(Pld22V10Chip::kStb, 0);
    p.clock().advanceMs(ms);
    pin(Pld22V10Chip::kStb, 1);
    pin(Pld22V10Chip::kPv, 0);
  }
  std::vector<uint8_t> unload(int count) {
    std::vector<uint8_t> bits;
    for (int k = 0; k < count; ++k) {
      bits.push_back(uint8_t(p.readPin(chip->socketPin(Pld22V10Chip::kSdout))));
      pin(Pld22V10Chip::kSclk, 1);
      pin(Pld22V10Chip::kSclk, 0);
    }
    return bits;
  }
  std::vector<uint8_t> readRow(int row, int count) {
    shiftRow(row);
    strobe(false, 0);
    return unload(count);
  }

  sim::Programmer p;
  std::shared_ptr<Pld22V10Chip> chip;
};

std::vector<uint8_t> Pattern(int count, int seed) {
  std::vector<uint8_t> bits;
  for (int k = 0; k < count; ++k) bits.push_back(uint8_t(((k * 5 + seed) % 3) != 0));
  return bits;
}

TEST(Pld22V10ChipSpecDerivedSignals, RowsSBitsAndUesLandOnThePublicMapAndReadBack) {
  V10Bench b;
  const std::vector<uint8_t> row43 = Pattern(132, 1);
  b.shift(row43);
  b.shiftRow(43);
  b.strobe(true, 10);
  const std::string f = b.chip->fuses();
  for (int k = 0; k < 132; ++k) ASSERT_EQ(f[size_t(43 + 44 * k)], char('0' + row43[size_t(k)])) << k;
  EXPECT_EQ(b.readRow(43, 132), row43);

  // The architecture row: chip bit 2k is fuse 5808 + 2k + 1.
  std::vector<uint8_t> sbits(20, 1);
  sbits[0] = 0;   // fuse 5809
  sbits[19] = 0;  // fuse 5826
  b.pin(Pld22V10Chip::kArch, 1);
  b.shift(sbits);
  b.strobe(true, 10);
  EXPECT_EQ(b.chip->fuses().substr(5808, 20), "10111111111111111101");
  b.strobe(false, 0);
  std::vector<uint8_t> back = b.unload(24);
  b.pin(Pld22V10Chip::kArch, 0);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 20), sbits);
  EXPECT_EQ(std::vector<uint8_t>(back.begin() + 20, back.end()), std::vector<uint8_t>(4, 1));

  // The UES on row 44 at 5828 .. 5891; the rest of its row is not stored.
  std::vector<uint8_t> ues = Pattern(132, 2);
  b.shift(ues);
  b.shiftRow(44);
  b.strobe(true, 10);
  for (int k = 0; k < 64; ++k) ASSERT_EQ(b.chip->fuses()[size_t(5828 + k)], char('0' + ues[size_t(k)])) << k;
  EXPECT_EQ(b.chip->rowsProgrammed(), 3);

  // Security hides the array and the S-bits, not the UES.
  b.shift({0, 1, 1, 1, 1, 1});
  b.shiftRow(61);
  b.strobe(true, 10);
  EXPECT_TRUE(b.chip->secured());
  EXPECT_EQ(b.readRow(43, 132), std::vector<uint8_t>(132, 1));
  std::vector<uint8_t> uesBack = b.readRow(44, 64);
  EXPECT_EQ(uesBack, std::vector<uint8_t>(ues.begin(), ues.begin() + 64));

  // The bulk erase: every fuse 1, security cleared.
  b.pin(Pld22V10Chip::kErase, 1);
  b.strobe(true, 50);
  b.pin(Pld22V10Chip::kErase, 0);
  EXPECT_EQ(b.chip->fuses(), std::string(5892, '1'));
  EXPECT_FALSE(b.chip->secured());
  EXPECT_TRUE(b.chip->violations().empty());
}

TEST(Pld22V10ChipSpecDerivedSignals, ShortPulsesShortRowsAndWrongEditVoltagesProgramNothing) {
  {
    V10Bench b;
    b.shift(Pattern(132, 3));
    b.shiftRow(0);
    b.strobe(true, 9);  // under 10 ms
    b.shift(Pattern(131, 3));  // one bit short
    b.shiftRow(0);
    b.strobe(true, 40);
    b.pin(Pld22V10Chip::kErase, 1);
    b.strobe(true, 49);  // under 50 ms
    EXPECT_EQ(b.chip->shortPulses(), 2);
    EXPECT_EQ(b.chip->shortRows(), 1);
    EXPECT_EQ(b.chip->fuses(), std::string(5892, '1'));
  }
  V10Bench high(13500);
  high.shift(Pattern(132, 4));
  high.shiftRow(0);
  high.strobe(true, 40);
  EXPECT_EQ(high.chip->fuses(), std::string(5892, '1'));
  EXPECT_EQ(high.chip->pulsesOutsideEdit(), 1);
  EXPECT_FALSE(high.chip->violations().empty()) << "the edit voltage is logged";
  EXPECT_TRUE(high.chip->overRated());
}

// The AMI: a row in through pins 19/18 and a 350 ms-class pulse on pin 21,
// read back by column groups on the outputs.
TEST(Ami22cv10ChipSpecDerivedSignals, ARowProgramsAndReadsBackByColumnGroups) {
  using sim::Ami22cv10Chip;
  sim::Programmer p(sim::Model::Yomi);
  auto chip = std::make_shared<Ami22cv10Chip>(sim::kAmi22cv10Part);
  p.seat(chip);
  chip->setStrict(true);
  sim::Supplies& s = p.mutableSupplies();
  s.vccLevel = 50;
  s.vccPin = chip->socketPin(Ami22cv10Chip::kVcc);
  s.gndPin = chip->socketPin(Ami22cv10Chip::kGnd);
  s.vppLevel = 145;
  s.vppPin = chip->socketPin(Ami22cv10Chip::kVpp);
  p.suppliesChanged();
  auto pin = [&](int chipPin, int level) { p.drivePin(chip->socketPin(chipPin), level); };
  for (int n = 2; n <= 23; ++n)
    if (n != 12) pin(n, 0);
  pin(Ami22cv10Chip::kEnable, 1);
  pin(Ami22cv10Chip::kStrobe, 1);
  const std::vector<uint8_t> data = Pattern(132, 5);
  auto clockIn = [&](uint8_t bit) {
    pin(Ami22cv10Chip::kSdin, bit);
    pin(Ami22cv10Chip::kSclk, 1);
    pin(Ami22cv10Chip::kSclk, 0);
  };
  for (uint8_t bit : data) clockIn(bit);
  for (int i = 0; i < 6; ++i) clockIn(uint8_t((43 >> i) & 1));
  auto pulse = [&](uint64_t ms) {
    pin(Ami22cv10Chip::kProgram, 1);
    pin(Ami22cv10Chip::kStrobe, 0);
    p.clock().advanceMs(ms);
    pin(Ami22cv10Chip::kStrobe, 1);
    pin(Ami22cv10Chip::kProgram, 0);
  };
  pulse(99);  // under the model's 100 ms
  EXPECT_EQ(chip->shortPulses(), 1);
  for (uint8_t bit : data) clockIn(bit);
  for (int i = 0; i < 6; ++i) clockIn(uint8_t((43 >> i) & 1));
  pulse(350);
  EXPECT_EQ(chip->rowsProgrammed(), 1);
  // Group 16 (terms 128-135): column 43 is the 44th byte of the group.
  const int outs[8] = {30, 31, 17, 18, 19, 21, 22, 23};  // socket pins of bits 0..7
  const int group = 16;
  for (int i = 0; i < 5; ++i) pin(7 + i, (group >> i) & 1);
  pin(Ami22cv10Chip::kRead, 1);
  uint8_t byte = 0;
  for (int column = 0; column <= 43; ++column) {
    pin(Ami22cv10Chip::kColumn, 1);
    byte = 0;
    for (int k = 0; k < 8; ++k)
      if (p.readPin(outs[k]) > 0) byte |= uint8_t(1u << k);
    pin(Ami22cv10Chip::kColumn, 0);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ((byte >> k) & 1, data[size_t(128 + k)]) << "term " << 128 + k;
  EXPECT_EQ(byte >> 4, 0x0F) << "terms 132-135 do not exist and read 1";
  EXPECT_TRUE(chip->violations().empty());
}

}  // namespace pld22v10_chip
}  // namespace
