// What the PIC models answer of their pins, driven with raw pin and supply
// commands (no image, no link code): every catalogued PIC model answers the
// three pin questions; the midrange model's RB7 is an output while a read
// shifts out, so a driver left on it is a fight; the PIC18 model refuses and
// logs MCLR at VIHH before VDD; the PIC17 model logs its TEST input high
// while VDD is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "proto/Commands.h"
#include "sim/ChipCatalog.h"
#include "sim/MidrangePic.h"
#include "sim/Pic17Chip.h"
#include "sim/Pic18Chip.h"
#include "sim/Programmer.h"

namespace {

// Raw commands to a programmer with one chip in the socket, each sent at once.
struct Bench {
  explicit Bench(std::shared_ptr<sim::ChipModel> c) : p(sim::Model::Yomi), chip(std::move(c)) {
    p.setStrict(true);
    p.addDevice(chip);
  }
  void send(std::vector<uint8_t> bytes) { p.bulkWrite(bytes); }
  void ctl(uint8_t fn, int a) { send({OpCtlWrite, fn, uint8_t(a), 0}); }
  void pin(int socketPin, int level) { send({uint8_t(level ? OpPinHigh : OpPinLow), uint8_t(socketPin)}); }
  int socket(int chipPin) const { return chip->socketPin(chipPin); }
  bool fightsOn(int socketPin) const {
    const auto c = p.contentions();
    const std::string needle = "socket pin " + std::to_string(socketPin) + " ";
    return std::any_of(c.begin(), c.end(), [&](const std::string& t) { return t.find(needle) != std::string::npos; });
  }

  sim::Programmer p;
  std::shared_ptr<sim::ChipModel> chip;
};

TEST(PicModelPins, EveryCataloguedPicModelAnswersForItsPins) {
  const sim::ChipFamily pic[] = {sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30,
                                 sim::ChipFamily::Pic17, sim::ChipFamily::Pic18};
  int seen = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (std::find(std::begin(pic), std::end(pic), e->family) == std::end(pic)) continue;
    for (const bool adapter : {false, true}) {
      if (adapter && !e->adapter) continue;
      SCOPED_TRACE(e->part + (adapter ? " on its adapter" : ""));
      const auto model = e->make(adapter);
      ASSERT_NE(model, nullptr);
      EXPECT_TRUE(model->answersOutputs());
      EXPECT_TRUE(model->answersRunning());
      EXPECT_TRUE(model->answersRatings());
      ++seen;
    }
  }
  EXPECT_GT(seen, 0);
}

// A PIC16F84A entered VDD first with RB6/RB7 held low by their drivers, then
// Read Data from Program Memory (04h) clocked in bit by bit. The chip drives
// RB7 from the data frame's first rising clock edge: a driver still on it
// then fights the chip; released before that edge, nothing fights.
TEST(PicModelPins, TheDataLineIsTheChipsOutputWhileAReadShiftsOut) {
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "RB7 released" : "RB7 still driven");
    const sim::MidrangePart& part = *sim::FindMidrangePart("PIC16F84A");
    auto chip = std::make_shared<sim::MidrangePic>(part);
    Bench b(chip);
    const int clock = b.socket(chip->pins().clock), data = b.socket(chip->pins().data);
    b.ctl(CtlVccLevel, 50);
    b.ctl(CtlVppLevel, 125);
    b.ctl(CtlGndPin, b.socket(chip->pins().vss));
    b.pin(clock, 0);
    b.pin(data, 0);
    b.ctl(CtlVccPin, b.socket(chip->pins().vdd));
    b.ctl(CtlVppPin, b.socket(chip->pins().mclr));
    ASSERT_TRUE(chip->inProgrammingMode());
    for (int bit = 0; bit < 6; ++bit) {
      b.pin(clock, 1);
      b.pin(data, (0x04 >> bit) & 1);
      b.pin(clock, 0);
    }
    EXPECT_FALSE(b.fightsOn(data)) << "the command's bits are the chip's inputs";
    if (released) b.ctl(CtlPinRelease, data);
    b.pin(clock, 1);
    EXPECT_EQ(b.fightsOn(data), !released);
  }
}

// The PIC18 entry wants VDD first: MCLR at VIHH with VDD off is logged and
// no entry follows when VDD comes; MCLR taken down and raised again with
// VDD on enters.
TEST(PicModelPins, Pic18RefusesMclrAtVihhBeforeVdd) {
  auto chip = std::make_shared<sim::Pic18Chip>(*sim::FindPic18Part("PIC18F242"));
  Bench b(chip);
  const int mclr = b.socket(1), vdd = b.socket(20), vss2 = b.socket(8), pgc = b.socket(27), pgd = b.socket(28);
  b.ctl(CtlVccLevel, 50);
  b.ctl(CtlVppLevel, 125);
  b.ctl(CtlGndPin, b.socket(19));
  b.pin(vss2, 0);
  b.pin(pgc, 0);
  b.pin(pgd, 0);
  b.ctl(CtlVppPin, mclr);
  b.ctl(CtlVccPin, vdd);
  EXPECT_FALSE(chip->inProgrammingMode());
  const auto& v = chip->violations();
  EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const std::string& t) {
    return t.find("MCLR at VIHH before VDD") != std::string::npos;
  })) << ::testing::PrintToString(v);
  b.ctl(CtlVppPin, 0);
  b.pin(mclr, 0);
  b.ctl(CtlPinRelease, mclr);
  b.ctl(CtlVppPin, mclr);
  EXPECT_TRUE(chip->inProgrammingMode());
  EXPECT_EQ(chip->entries(), 1);
}

// TEST is an input of the PIC17C4x (the image's line, handed to the model):
// raised before VDD, or left high as VDD goes, it feeds the unpowered chip.
// Taken low before VDD goes, nothing is logged.
TEST(PicModelPins, Pic17LogsTestHighWhileVddIsOff) {
  auto chip = std::make_shared<sim::Pic17Chip>("PIC17C44", 8192);
  Bench b(chip);
  const auto count = [&](const char* what) {
    const auto& v = chip->violations();
    return std::count_if(v.begin(), v.end(), [what](const std::string& t) { return t.find(what) != std::string::npos; });
  };
  b.ctl(CtlVccLevel, 50);
  b.ctl(CtlGndPin, b.socket(10));
  chip->image(b.p, true, false, 0xFFFF);
  EXPECT_EQ(count("TEST driven high with VDD off"), 1);
  chip->image(b.p, false, false, 0xFFFF);
  b.ctl(CtlVccPin, b.socket(1));
  chip->image(b.p, true, false, 0xFFFF);
  b.ctl(CtlVccPin, 0);
  EXPECT_EQ(count("VDD removed with TEST high"), 1);
  chip->image(b.p, false, false, 0xFFFF);
  b.ctl(CtlVccPin, b.socket(1));
  chip->image(b.p, true, false, 0xFFFF);
  chip->image(b.p, false, false, 0xFFFF);
  b.ctl(CtlVccPin, 0);
  EXPECT_EQ(count("TEST"), 2) << ::testing::PrintToString(chip->violations());
}

}  // namespace
