// The parallel memory bus image and the byte-wide memory models: EPROM
// (27C256, 27C512, 27C010) and 5 V JEDEC flash (29F010, 29F040), driven by
// raw command bytes as a window would send them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "proto/Commands.h"
#include "link/Queue.h"
#include "support/ViolationFilter.h"
#include "sim/ByteWideEprom.h"
#include "sim/JedecFlash.h"
#include "sim/MemoryBusImage.h"
#include "sim/SocketBoard.h"
#include "support/SimLink.h"

namespace {

constexpr int kEpromMap[12] = {31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 35, 5};  // A8..A19 of the EPROM windows
constexpr int kFlashMap[11] = {31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 5};      // A8..A18 of the flash windows

uint8_t Rev(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1 << i)) r |= uint8_t(0x80 >> i);
  return r;
}

// A test bench: a programmer with the bus image, the socket board and a chip.
struct Bench {
  testsupport::SimLink link{sim::Model::Drux};
  sim::Programmer& p = link.programmer();
  Bench() {
    p.trace().setEnabled(false);
    p.loadImage("vudorur.bit");
    sim::InstallSocketBoard(p);
  }
  void Ctl(uint8_t fn, uint8_t v) {
    FlushQueue();
    QueueCmd4(OpCtlWrite, fn, v, 0);
    FlushQueue();
  }
  void Pin(int pin, bool high) { QueueCmd2(high ? OpPinHigh : OpPinLow, uint8_t(pin)); }
  void Address(uint32_t a, const int* map, int bits) {
    QueueCmd2(OpPortWriteN(1), Rev(uint8_t(a)));
    for (int i = 0; i < bits; ++i) Pin(map[i], (a >> (8 + i)) & 1);
  }
  void Power(int vccPin, int vppMv = 0, int vppPin = 0) {
    Ctl(CtlGndPin, 20);
    Ctl(CtlVccLevel, 50);
    Ctl(CtlVccPin, uint8_t(vccPin));
    Ctl(CtlVppLevel, uint8_t(vppMv / 100));
    Ctl(CtlVppPin, uint8_t(vppPin));
  }
  std::vector<uint8_t> Block(uint32_t a, const int* map, int bits) {
    Ctl(CtlBusDirection, 12);
    Address(a, map, bits);
    QueueCmd1(BusReadBlock1K);
    FlushQueue();
    std::vector<uint8_t> b(1024);
    lnk::ReadBlock1K(b);
    return b;
  }
  uint8_t Sample() {
    QueueCmd1(OpSample3);
    std::array<uint8_t, 64> r{};
    ReadReply(r);
    return r[0];
  }
};

TEST(MemoryBusImage, PortsDriveTheSocketPinsOfTheWiring) {
  Bench b;
  QueueCmd2(OpPortWriteN(1), 0x80);  // A0 high: socket pin 16
  FlushQueue();
  for (int pin = 9; pin <= 16; ++pin) EXPECT_EQ(b.p.drivenLevel(pin), pin == 16 ? 1 : 0) << pin;
  QueueCmd2(OpPortWriteN(1), 0x01);  // A7 high: socket pin 9
  b.Ctl(CtlBusDirection, 15);
  QueueCmd2(OpPortWriteN(2), 0x81);
  FlushQueue();
  EXPECT_EQ(b.p.drivenLevel(9), 1);
  EXPECT_EQ(b.p.drivenLevel(16), 0);
  const int data[8] = {17, 18, 19, 21, 22, 23, 24, 25};
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(b.p.drivenLevel(data[bit]), bit == 0 || bit == 7 ? 1 : 0);
  b.Ctl(CtlBusDirection, 12);
  QueueCmd2(OpPortWriteN(2), 0x00);  // reading: the data pins are let go
  FlushQueue();
  for (int pin : data) EXPECT_EQ(b.p.drivenLevel(pin), -1);
  // An empty socket reads FFh.
  const std::vector<uint8_t> block = b.Block(0, kFlashMap, 11);
  EXPECT_EQ(std::count(block.begin(), block.end(), 0xFF), 1024);
}

// A data port drives its latched byte from the instant its direction turns
// to output, and lets go at the instant it turns back: the byte was
// written while the port was an input, and no port write follows the
// turns (a port that waited for its next write would leave a memory's
// enabled outputs undisturbed by a driver it should meet, or drive stale
// bits against them).
TEST(DataPort, FollowsItsDirectionAtTheInstantItTurns) {
  struct Case {
    const char* name;
    sim::Model model;
    const char* image;  // nullptr: the model's own logic
    int port;
    std::array<int, 8> pins;  // bit 0 first
    uint8_t output, input;    // the bus direction values
  };
  const Case cases[] = {
      {"the bus image's data port", sim::Model::Drux, "vudorur.bit", 2, {17, 18, 19, 21, 22, 23, 24, 25}, 15, 12},
      {"the Wux's port 0", sim::Model::Wux, nullptr, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::SimLink link{c.model};
    sim::Programmer& p = link.programmer();
    p.trace().setEnabled(false);
    if (c.image) p.loadImage(c.image);
    const auto direction = [&](uint8_t v) {
      QueueCmd4(OpCtlWrite, CtlBusDirection, v, 0);
      FlushQueue();
    };
    const auto levels = [&] {
      std::vector<int> l;
      for (int pin : c.pins) l.push_back(p.drivenLevel(pin));
      return l;
    };
    const std::vector<int> released(8, -1), latched = {1, 0, 1, 0, 0, 1, 0, 1};  // A5h
    direction(c.input);
    QueueCmd2(OpPortWriteN(c.port), 0xA5);
    FlushQueue();
    EXPECT_EQ(levels(), released) << "an input port drives nothing";
    direction(c.output);
    EXPECT_EQ(levels(), latched) << "turned to output, the port drives its latch";
    direction(c.input);
    EXPECT_EQ(levels(), released) << "turned back, it lets go";
    direction(c.output);
    EXPECT_EQ(levels(), latched) << "and drives the same latch again";
  }
}

// ---- EPROM ---------------------------------------------------------------------

// Programs `data` from address a with `pulses` program pulses of `pulseUs`
// each per byte (the 2716's active high on CE/PGM, the others' active low on
// their strobe), Vpp on from the caller.
void ProgramEprom(Bench& b, const sim::ByteWideEprom& chip, uint32_t a, const std::vector<uint8_t>& data,
                  int pulseUs, int pulses = 1) {
  const bool nmos = chip.kind() == sim::EpromKind::E2716;
  b.Ctl(CtlBusDirection, 15);
  b.Address(a, kEpromMap, 12);
  b.Pin(26, nmos ? false : true);
  b.Pin(28, true);
  if (chip.strobeSocketPin() == 35) b.Pin(35, true);
  b.Ctl(CtlVppPin, uint8_t(chip.vppSocketPin()));
  for (uint8_t v : data) {
    QueueCmd2(OpPortWriteN(2), v);
    QueueCmd1(OpWait10us);  // the data set up (tDS)
    if (!nmos) b.Pin(26, false);
    for (int k = 0; k < pulses; ++k) {
      b.Pin(chip.strobeSocketPin(), nmos);
      int us = pulseUs;
      for (; us >= 10000; us -= 10000) QueueCmd1(OpWait10ms);
      for (; us >= 10; us -= 10) QueueCmd1(OpWait10us);
      b.Pin(chip.strobeSocketPin(), !nmos);
      FlushQueue();  // each pulse from a packet start: no packet pause inside it
    }
    QueueCmd1(OpWait10us);  // the data held (tDH)
    QueueCmd1(BusNextAddress);
  }
  FlushQueue();
  b.Ctl(CtlVppPin, 0);
}

std::vector<uint8_t> ReadEprom(Bench& b, uint32_t a) {
  b.Pin(26, false);
  b.Pin(28, false);
  return b.Block(a, kEpromMap, 12);
}

// Each part programs with its datasheet pulse only: shorter, longer or too
// many pulses, or Vpp outside its window, are logged and (strict) program
// nothing.
TEST(ByteWideEprom, ProgramsWithTheDatasheetPulseOnlyAndBitsOnlyFall) {
  struct Case {
    sim::EpromKind kind;
    int vccPin, vppMv, vccMv;  // the datasheet's programming levels
    uint32_t orMask;
    int pulseUs;        // the datasheet pulse
    int shortPulseUs;   // below its window
    int longPulseUs;    // above its window
  } cases[] = {
      {sim::EpromKind::C256, 34, 13000, 6500, 0xFFFF8000, 100, 50, 1000},
      {sim::EpromKind::C512, 34, 13000, 6500, 0xFFFF0000, 100, 50, 1000},
      {sim::EpromKind::C010, 36, 13000, 6500, 0xFFFE0000, 100, 90, 110},
      {sim::EpromKind::C020, 36, 13000, 6500, 0xFFFC0000, 100, 90, 110},
      {sim::EpromKind::C040, 36, 13000, 6500, 0xFFF80000, 100, 90, 110},
      {sim::EpromKind::E2716, 32, 25000, 5000, 0xFFFFF800, 50000, 40000, 60000},
  };
  for (const Case& c : cases) {
    Bench b;
    auto chip = std::make_shared<sim::ByteWideEprom>(c.kind);
    chip->setStrict(true);
    SCOPED_TRACE(chip->name());
    b.p.addDevice(chip);
    b.Power(c.vccPin, c.vppMv);
    b.Ctl(CtlVccLevel, uint8_t(c.vccMv / 100));
    b.Ctl(CtlVppPin, 0);
    const uint32_t a = 0x400 | c.orMask;
    ProgramEprom(b, *chip, a, {0x12, 0x34, 0xF0}, c.pulseUs);
    b.Ctl(CtlVccPin, 0);  // a new power-up: the 2716 takes one pulse a byte in each
    for (int pin = 1; pin <= 40; ++pin) b.Pin(pin, false);  // (a high pin would hold Vcc up)
    FlushQueue();
    b.Ctl(CtlVccPin, uint8_t(c.vccPin));
    ProgramEprom(b, *chip, a + 2, {0x0F}, c.pulseUs);  // F0h & 0Fh = 00h
    // (The bench's power cycle leaves its lines high: not the rule here.)
    EXPECT_TRUE(testsupport::WithoutUnpoweredPinRules(*chip).empty()) << chip->violations().front();
    ProgramEprom(b, *chip, a + 3, {0x55}, c.shortPulseUs);
    ProgramEprom(b, *chip, a + 6, {0x55}, c.longPulseUs);
    EXPECT_EQ(chip->refusedPulses(), 2);
    const std::vector<std::string> violations = testsupport::WithoutUnpoweredPinRules(*chip);
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_NE(violations[0].find("program pulse"), std::string::npos) << violations[0];
    const std::vector<uint8_t> r = ReadEprom(b, a);
    EXPECT_EQ(r[0], 0x12);
    EXPECT_EQ(r[1], 0x34);
    EXPECT_EQ(r[2], 0x00);
    EXPECT_EQ(r[3], 0xFF);
    EXPECT_EQ(chip->array()[0x401], 0x34);
    EXPECT_FALSE(chip->overRated());
    // More pulses on one byte than the part allows, and Vpp outside its window.
    chip->clearViolations();
    ProgramEprom(b, *chip, a + 4, {0x00}, c.pulseUs, chip->maxPulses() + 1);
    EXPECT_EQ(chip->violations().size(), 1u);
    b.Ctl(CtlVppLevel, uint8_t((c.vppMv - 2000) / 100));
    ProgramEprom(b, *chip, a + 5, {0x00}, c.pulseUs);
    ASSERT_EQ(chip->violations().size(), 2u);
    EXPECT_NE(chip->violations()[1].find("Vpp"), std::string::npos) << chip->violations()[1];
    EXPECT_EQ(ReadEprom(b, a)[5], 0xFF);
  }
}

// The CMOS parts' datasheet window: Vcc 6.5 V and Vpp 13.0 V +-0.25 V while
// a pulse programs. The 5 V and 12.7 V the EPROM window once used, and
// data that changes less than 2 us before the pulse, program nothing
// (strict) and are logged; data changed less than 2 us after it is logged.
TEST(ByteWideEprom, TheDatasheetLevelsAndTheDataSetupAndHoldAreChecked) {
  const struct {
    const char* name;
    int vccMv, vppMv;
    bool setup, hold;
    const char* logged;  // "" for none
  } cases[] = {
      {"datasheet levels", 6500, 13000, true, true, ""},
      {"Vcc 5 V", 5000, 13000, true, true, "Vcc at"},
      {"Vpp 12.7 V", 6500, 12700, true, true, "Vpp at"},
      {"no data setup", 6500, 13000, false, true, "data set up"},
      {"no data hold", 6500, 13000, true, false, "data held"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512);
    chip->setStrict(true);
    b.p.addDevice(chip);
    b.Power(34, c.vppMv);
    b.Ctl(CtlVccLevel, uint8_t(c.vccMv / 100));
    b.Ctl(CtlVppPin, 0);
    b.Ctl(CtlBusDirection, 15);
    b.Address(0xFFFF0000, kEpromMap, 12);
    b.Pin(26, true);
    b.Pin(28, true);
    b.Ctl(CtlVppPin, uint8_t(chip->vppSocketPin()));
    for (uint8_t v : {uint8_t(0x12), uint8_t(0x34)}) {
      QueueCmd2(OpPortWriteN(2), v);
      if (c.setup) QueueCmd1(OpWait10us);
      b.Pin(26, false);
      for (int i = 0; i < 10; ++i) QueueCmd1(OpWait10us);
      b.Pin(26, true);
      if (c.hold) QueueCmd1(OpWait10us);
      QueueCmd1(BusNextAddress);
    }
    // One transfer: the second byte's data follows the first strobe with
    // no transfer time between them.
    FlushQueue();
    b.Ctl(CtlVppPin, 0);
    const bool acts = std::string(c.logged).empty() || std::string(c.logged) == "data held";
    EXPECT_EQ(chip->array()[0], acts ? 0x12 : 0xFF);
    if (std::string(c.logged).empty()) {
      EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    } else {
      ASSERT_FALSE(chip->violations().empty());
      EXPECT_NE(chip->violations()[0].find(c.logged), std::string::npos) << chip->violations()[0];
    }
  }
}

// The AT27C sheets: Vcc goes on before or with Vpp and off after or with
// it; the verify reads between program pulses are at the programming Vcc
// (6.5 V), not at the 5.0 V of the final read.
TEST(ByteWideEprom, SupplyOrderAndTheVerifyVccBetweenPulsesAreChecked) {
  const struct {
    const char* name;
    bool vppFirst, vccOffFirst;
    int verifyVccMv;     // Vcc of a read between two pulses (0: none)
    const char* logged;  // "" for none
  } cases[] = {
      {"datasheet order and verify", false, false, 6500, ""},
      {"Vpp before Vcc", true, false, 0, "Vpp on before Vcc"},
      {"Vcc removed before Vpp", false, true, 0, "Vcc removed before Vpp"},
      {"verify at 5.0 V", false, false, 5000, "program verify read at Vcc 5000 mV between program pulses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C256);
    chip->setStrict(true);
    b.p.addDevice(chip);
    const uint8_t vpp = uint8_t(chip->vppSocketPin());
    b.Ctl(CtlGndPin, 20);
    b.Ctl(CtlVccLevel, 65);
    b.Ctl(CtlVppLevel, 130);
    if (c.vppFirst) b.Ctl(CtlVppPin, vpp);
    b.Ctl(CtlVccPin, 34);
    ProgramEprom(b, *chip, 0xFFFF8000, {0x12}, 100);
    if (c.verifyVccMv != 0) {
      b.Ctl(CtlVccLevel, uint8_t(c.verifyVccMv / 100));
      EXPECT_EQ(ReadEprom(b, 0xFFFF8000)[0], 0x12);
      b.Ctl(CtlVccLevel, 65);
      ProgramEprom(b, *chip, 0xFFFF8001, {0x34}, 100);
    }
    if (c.vccOffFirst) {
      b.Ctl(CtlVppPin, vpp);
      b.Ctl(CtlVccPin, 0);
    }
    b.Ctl(CtlVppPin, 0);
    b.Ctl(CtlVccPin, 0);
    const std::vector<std::string> logged = testsupport::WithoutUnpoweredPinRules(*chip);
    if (std::string(c.logged).empty()) {
      EXPECT_EQ(logged, std::vector<std::string>{});
    } else {
      ASSERT_EQ(logged.size(), 1u) << chip->violations().front();
      EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    }
  }
}

TEST(ByteWideEprom, WeakCellNeedsSeveralPulsesAndStuckBitsStay) {
  Bench b;
  auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512);
  chip->weakCells[0x10] = 3;
  chip->stickBits(0, 0x11, 0x01, 1);
  b.p.addDevice(chip);
  b.Power(34, 13000);
  b.Ctl(CtlVccLevel, 65);
  b.Ctl(CtlVppPin, 0);
  ProgramEprom(b, *chip, 0xFFFF0010, {0x00, 0x00}, 100);
  EXPECT_EQ(chip->array()[0x10], 0xFF);  // one pulse of three
  EXPECT_EQ(chip->array()[0x11], 0x01);
  ProgramEprom(b, *chip, 0xFFFF0010, {0x00}, 100);
  ProgramEprom(b, *chip, 0xFFFF0010, {0x00}, 100);
  EXPECT_EQ(chip->array()[0x10], 0x00);
}

TEST(ByteWideEprom, SignatureWithTwelveVoltsOnA9AndOverRatingIsRecorded) {
  Bench b;
  auto chip = std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512);
  b.p.addDevice(chip);
  b.Power(34, 12000, 30);  // 12 V on A9 (socket pin 30)
  b.Pin(26, false);
  b.Pin(28, false);
  b.Ctl(CtlBusDirection, 12);
  b.Address(0xFFFF0000, kEpromMap, 0);
  EXPECT_EQ(b.Sample(), 0x1E);
  b.Address(0xFFFF0001, kEpromMap, 0);
  EXPECT_EQ(b.Sample(), 0x0D);
  EXPECT_FALSE(chip->overRated());
  // 21 V on OE#/Vpp and 12 V on CE# are beyond the ratings.
  b.Ctl(CtlVppPin, 0);
  b.Ctl(CtlVppLevel, 210);
  b.Ctl(CtlVppPin, 28);
  b.Ctl(CtlVppLevel, 120);
  b.Ctl(CtlVppPin, 26);
  ASSERT_EQ(chip->overRatings().size(), 2u);
  EXPECT_EQ(chip->overRatings()[0].socketPin, 28);
  EXPECT_EQ(chip->overRatings()[0].millivolts, 21000);
  EXPECT_EQ(chip->overRatings()[1].socketPin, 26);
}

// ---- JEDEC flash ------------------------------------------------------------------

struct FlashBench : Bench {
  std::shared_ptr<sim::JedecFlash> chip;
  explicit FlashBench(sim::FlashKind kind = sim::FlashKind::F040) {
    chip = std::make_shared<sim::JedecFlash>(kind);
    p.addDevice(chip);
    Power(36);
    Ctl(CtlBusDirection, 15);
    Pin(26, false);
    Pin(28, true);
    Pin(35, true);
    FlushQueue();
  }
  void Program(uint32_t a, uint8_t v) {
    QueueCmd2(BusWrite5555, 0xAA);
    QueueCmd2(BusWrite2AAA, 0x55);
    QueueCmd2(BusWrite5555, 0xA0);
    Address(a, kFlashMap, 11);
    QueueCmd2(OpPortWriteN(2), v);
    QueueCmd1(BusWriteStrobe);
    FlushQueue();
  }
  void Command(std::initializer_list<std::pair<bool, uint8_t>> cycles) {
    for (auto [at5555, v] : cycles) QueueCmd2(at5555 ? BusWrite5555 : BusWrite2AAA, v);
    FlushQueue();
  }
  std::vector<uint8_t> Read(uint32_t a) {
    Pin(28, false);
    std::vector<uint8_t> r = Block(a, kFlashMap, 11);
    Pin(28, true);
    Ctl(CtlBusDirection, 15);
    return r;
  }
  // In transfers of half a second at most, as the link waits for one.
  void Wait100ms(int n) {
    for (int i = 0; i < n; ++i) {
      QueueCmd1(OpWait100ms);
      if (i % 5 == 4) FlushQueue();
    }
    FlushQueue();
  }
};

TEST(JedecFlash, ProgramsAndReadsThroughTheUnlockCycles) {
  FlashBench b;
  b.chip->setDelaysZero();
  b.Program(0x7FFFF, 0x5A);
  b.Program(0x00001, 0xA5);
  b.Program(0x00001, 0xFF);  // 1 over 0 cannot be programmed: DQ5, busy until reset
  EXPECT_TRUE(b.chip->busy());
  b.Command({{true, 0xF0}});
  EXPECT_FALSE(b.chip->busy());
  EXPECT_EQ(b.Read(0x7FC00)[0x3FF], 0x5A);
  EXPECT_EQ(b.Read(0)[1], 0xA5);
  EXPECT_EQ(b.chip->array()[1], 0xA5);
}

TEST(JedecFlash, AChipThatNeverFinishesStaysBusy) {
  FlashBench b;
  b.chip->setDelaysZero();
  b.chip->setNeverFinishes(true);
  b.Program(0x100, 0x12);
  b.Wait100ms(1);
  b.Read(0);
  EXPECT_TRUE(b.chip->busy());
  b.Command({{true, 0xF0}});  // a reset is not taken while busy
  EXPECT_TRUE(b.chip->busy());
}

TEST(JedecFlash, BusyStatusPollsAndTogglesAndWritesWaitForIt) {
  FlashBench b;
  b.chip->programNs = 50000000;  // 50 ms: every transfer costs a USB frame
  b.Program(0x100, 0x12);
  b.Pin(28, false);
  b.Ctl(CtlBusDirection, 12);
  const uint8_t s1 = b.Sample();
  b.Pin(28, true);  // a new read cycle
  b.Pin(28, false);
  const uint8_t s2 = b.Sample();
  EXPECT_EQ(s1 & 0x80, 0x80);  // DQ7: complement of bit 7 of 12h
  EXPECT_NE(s1 & 0x40, s2 & 0x40);  // DQ6 toggles
  b.Pin(28, true);
  b.Ctl(CtlBusDirection, 15);
  b.Program(0x101, 0x34);  // arrives while busy: ignored, and logged
  EXPECT_EQ(b.chip->writesIgnoredWhileBusy(), 4);
  ASSERT_EQ(b.chip->violations().size(), 4u);
  EXPECT_NE(b.chip->violations()[0].find("write cycle while busy with the byte program"), std::string::npos);
  b.Wait100ms(1);
  EXPECT_EQ(b.Read(0)[0x100], 0x12);
  EXPECT_EQ(b.chip->array()[0x101], 0xFF);
}

TEST(JedecFlash, ChipEraseTakesItsTimeAndPowerLossAbandonsIt) {
  FlashBench b;
  b.chip->array()[0x20000] = 0x00;
  b.chip->protectedSectors[7] = true;
  b.chip->array()[0x70000] = 0x00;
  const auto erase = [&] { b.Command({{true, 0xAA}, {false, 0x55}, {true, 0x80}, {true, 0xAA}, {false, 0x55}, {true, 0x10}}); };
  erase();
  b.Wait100ms(30);  // 3 s of the 8 s typical
  EXPECT_TRUE(b.chip->busy());
  EXPECT_EQ(b.Read(0x20000)[0] & 0x80, 0x00);  // DQ7 reads 0 while erasing
  b.Ctl(CtlVccPin, 0);
  EXPECT_EQ(b.chip->interrupted(), 1);
  EXPECT_EQ(b.chip->array()[0x20000], 0x00);
  const std::vector<std::string> violations = testsupport::WithoutUnpoweredPinRules(*b.chip);
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("Vcc removed while busy with the chip erase"), std::string::npos);
  b.Ctl(CtlVccPin, 36);
  erase();
  b.Wait100ms(80);
  b.Read(0);  // the chip notices the time at its next access
  EXPECT_FALSE(b.chip->busy());
  EXPECT_EQ(b.chip->array()[0x20000], 0xFF);
  EXPECT_EQ(b.chip->array()[0x70000], 0x00);  // protected sector kept
  // A protected sector is not programmed either.
  b.chip->setDelaysZero();
  b.Program(0x70001, 0x00);
  EXPECT_EQ(b.chip->array()[0x70001], 0xFF);
  // Sector erase of sector 2 only.
  b.chip->array()[0x20000] = 0x00;
  b.chip->array()[0x30000] = 0x00;
  b.Command({{true, 0xAA}, {false, 0x55}, {true, 0x80}, {true, 0xAA}, {false, 0x55}});
  b.Address(0x20000, kFlashMap, 11);
  QueueCmd2(OpPortWriteN(2), 0x30);
  QueueCmd1(BusWriteStrobe);
  FlushQueue();
  EXPECT_EQ(b.chip->array()[0x20000], 0xFF);
  EXPECT_EQ(b.chip->array()[0x30000], 0x00);
}

TEST(JedecFlash, AutoselectByCommandAndByTwelveVoltsOnA9) {
  FlashBench b(sim::FlashKind::F010);
  b.chip->protectedSectors[1] = true;
  b.Command({{true, 0xAA}, {false, 0x55}, {true, 0x90}});
  std::vector<uint8_t> id = b.Read(0x4000);
  EXPECT_EQ(id[0], 0x01);
  EXPECT_EQ(id[1], 0x20);
  EXPECT_EQ(id[2], 0x01);  // sector 1 protected
  b.Command({{true, 0xF0}});
  EXPECT_EQ(b.Read(0)[0], 0xFF);
  b.Ctl(CtlVppLevel, 120);
  b.Ctl(CtlVppPin, 30);
  id = b.Read(0);
  EXPECT_EQ(id[0], 0x01);
  EXPECT_EQ(id[1], 0x20);
  EXPECT_FALSE(b.chip->overRated());
}

// The datasheet's maximum times, given to a chip: a 64 s chip erase and a
// byte that takes 300 us.
TEST(JedecFlash, TakesItsMaximumTimesWhenGivenThem) {
  FlashBench b;
  EXPECT_EQ(b.chip->timing().chipEraseMaxNs, 64000000000ull);
  EXPECT_EQ(b.chip->timing().programMaxNs, 300000ull);
  b.chip->chipEraseNs = b.chip->timing().chipEraseMaxNs;
  b.chip->array()[0] = 0;
  b.Command({{true, 0xAA}, {false, 0x55}, {true, 0x80}, {true, 0xAA}, {false, 0x55}, {true, 0x10}});
  b.Wait100ms(630);
  b.Read(0);
  EXPECT_TRUE(b.chip->busy());
  b.Wait100ms(11);
  EXPECT_EQ(b.Read(0)[0], 0xFF);
  EXPECT_FALSE(b.chip->busy());
  b.chip->slowBytes[0x10] = b.chip->timing().programMaxNs;
  b.Program(0x10, 0x5A);
  EXPECT_TRUE(b.chip->busy());
  QueueCmd1(OpWait1ms);
  FlushQueue();
  EXPECT_EQ(b.Read(0)[0x10], 0x5A);
  EXPECT_TRUE(b.chip->violations().empty());
}

// The boot-block 29F002T: RESET# on pin 1 (socket pin 5). At 12 V it lifts
// the sector protection for as long as it stays; low, it resets the chip.
TEST(JedecFlash, BootBlockResetPinUnprotectsAtTwelveVoltsAndResetsLow) {
  FlashBench b(sim::FlashKind::F002T);
  b.chip->setDelaysZero();
  EXPECT_EQ(b.chip->sectors().size(), 7u);
  EXPECT_EQ(b.chip->sectorOf(0x3FFFF), 6u);
  EXPECT_EQ(b.chip->sectorOf(0x39FFF), 4u);
  b.chip->protectedSectors[6] = true;  // the 16 KB boot block
  // Address bit 18 drives socket pin 5: set, it holds RESET# high.
  b.Program(0x7C000, 0x00);
  EXPECT_EQ(b.chip->array()[0x3C000], 0xFF);
  b.Ctl(CtlVppLevel, 120);
  b.Ctl(CtlVppPin, 5);
  b.Program(0x7C000, 0x00);
  EXPECT_EQ(b.chip->array()[0x3C000], 0x00);
  b.chip->array()[0x3C001] = 0x00;
  b.Command({{true, 0xAA}, {false, 0x55}, {true, 0x80}, {true, 0xAA}, {false, 0x55}, {true, 0x10}});
  EXPECT_EQ(b.chip->array()[0x3C001], 0xFF);  // chip erase takes the boot block too
  EXPECT_FALSE(b.chip->overRated());
  b.Ctl(CtlVppPin, 0);
  // RESET# low: no output.
  b.chip->array()[0] = 0x12;
  EXPECT_EQ(b.Read(0)[0], 0xFF);
  EXPECT_EQ(b.Read(0x40000)[0], 0x12);
  EXPECT_TRUE(b.chip->violations().empty());
}

TEST(MemoryBusImage, BlockCounterWrapsInsideItsKilobyte) {
  FlashBench b;
  for (uint32_t a = 0; a < 0x800; ++a) b.chip->array()[a] = uint8_t(a >> 2);
  const std::vector<uint8_t> r = b.Read(0x500);
  EXPECT_EQ(r[0], uint8_t(0x500 >> 2));
  EXPECT_EQ(r[0x2FF], uint8_t(0x7FF >> 2));
  EXPECT_EQ(r[0x300], uint8_t(0x400 >> 2));  // wrapped to 400h, not on to 800h
}

}  // namespace
