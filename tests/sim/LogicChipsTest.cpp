// The simulated 74/40-series logic chips and the tester's image "ictest.bit":
// truth-table rows by chip pin from the datasheets, the power rules, the
// knobs (stuck output, dead chip, reversed chip), the flip-flops' edges, and
// the image's port latches, apply register, pin map and samples.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "proto/Commands.h"
#include "sim/IcTestImage.h"
#include "sim/LogicChips.h"
#include "sim/Programmer.h"

namespace {
namespace logic_chips {

// A programmer with one chip seated at the bottom of the socket.
struct Bench {
  explicit Bench(const char* type) : chip(sim::MakeLogicChip(type)) {
    if (chip) p.addDevice(chip);
  }
  // Vcc at `mv` on the chip's supply pin (or `vccPin`), ground on pin 20.
  void Power(int mv, int vccPin = 0, int gndPin = 20) {
    sim::Supplies& s = p.mutableSupplies();
    s.vccPin = vccPin ? vccPin : chip->vccSocketPin();
    s.vccLevel = mv / 100;
    s.gndPin = gndPin;
    p.suppliesChanged();
  }
  void Drive(const std::map<int, int>& chipPins) {
    for (const auto& [pin, level] : chipPins) p.drivePin(chip->socketPin(pin), level);
  }
  int Read(int chipPin) { return p.readPin(chip->socketPin(chipPin)); }

  sim::Programmer p{sim::Model::Drux};
  std::shared_ptr<sim::LogicChip> chip;
};

TEST(LogicChips, TruthTableRowsByChipPin) {
  struct Case {
    const char* type;
    std::map<int, int> in;   // chip pin -> level
    std::map<int, int> out;  // chip pin -> expected level
  };
  const Case cases[] = {
      {"7400", {{1, 1}, {2, 1}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {12, 0}, {13, 0}}, {{3, 0}, {6, 1}, {8, 1}, {11, 1}}},
      {"7402", {{2, 0}, {3, 0}, {5, 1}, {6, 0}, {8, 0}, {9, 1}, {11, 1}, {12, 1}}, {{1, 1}, {4, 0}, {10, 0}, {13, 0}}},
      {"7404", {{1, 0}, {3, 1}, {5, 0}, {9, 1}, {11, 0}, {13, 1}}, {{2, 1}, {4, 0}, {6, 1}, {8, 0}, {10, 1}, {12, 0}}},
      {"7408", {{1, 1}, {2, 1}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {12, 0}, {13, 0}}, {{3, 1}, {6, 0}, {8, 0}, {11, 0}}},
      {"7432", {{1, 1}, {2, 1}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {12, 0}, {13, 0}}, {{3, 1}, {6, 1}, {8, 1}, {11, 0}}},
      {"7486", {{1, 1}, {2, 1}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {12, 0}, {13, 0}}, {{3, 0}, {6, 1}, {8, 1}, {11, 0}}},
      {"4011", {{1, 1}, {2, 1}, {5, 0}, {6, 1}, {8, 1}, {9, 1}, {12, 0}, {13, 0}}, {{3, 0}, {4, 1}, {10, 0}, {11, 1}}},
      {"4001", {{1, 0}, {2, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 1}, {12, 0}, {13, 0}}, {{3, 1}, {4, 0}, {10, 0}, {11, 1}}},
      // 74138: C B A = 1 0 1 with G1 high and both G2 low: Y5# low only.
      {"74138", {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 1}},
       {{15, 1}, {14, 1}, {13, 1}, {12, 1}, {11, 1}, {10, 0}, {9, 1}, {7, 1}}},
      {"74138", {{1, 1}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 1}}, {{10, 1}}},  // G2A# high: disabled
      // 74157: S low selects A, S high selects B; strobe high forces low.
      {"74157", {{1, 0}, {15, 0}, {2, 1}, {3, 0}, {5, 0}, {6, 1}, {11, 1}, {10, 0}, {14, 0}, {13, 1}},
       {{4, 1}, {7, 0}, {9, 1}, {12, 0}}},
      {"74157", {{1, 1}, {15, 0}, {2, 1}, {3, 0}, {5, 0}, {6, 1}, {11, 1}, {10, 0}, {14, 0}, {13, 1}},
       {{4, 0}, {7, 1}, {9, 0}, {12, 1}}},
      {"74157", {{1, 1}, {15, 1}, {3, 1}, {6, 1}, {10, 1}, {13, 1}}, {{4, 0}, {7, 0}, {9, 0}, {12, 0}}},
  };
  for (const Case& c : cases) {
    Bench b(c.type);
    ASSERT_TRUE(b.chip) << c.type;
    b.Power(5000);
    b.Drive(c.in);
    for (const auto& [pin, level] : c.out) EXPECT_EQ(b.Read(pin), level) << c.type << " pin " << pin;
  }
}

TEST(LogicChips, OutputsNeedSupplyOnTheVccPinGroundOnPin20AndALevelInRange) {
  struct Case {
    const char* what;
    const char* type;
    int mv, vccPin, gndPin;
    bool reversed;
    bool drives;
  };
  const Case cases[] = {
      {"74 part at 5 V", "7400", 5000, 0, 20, false, true},
      {"74 part at 2.5 V (HC range)", "7400", 2500, 0, 20, false, true},
      {"74 part at 1.5 V", "7400", 1500, 0, 20, false, false},
      {"40 part at 2.5 V (below its range)", "4011", 2500, 0, 20, false, false},
      {"40 part at 3.3 V", "4011", 3300, 0, 20, false, true},
      {"supply on the 16-pin Vcc pin", "7400", 5000, 28, 20, false, false},
      {"no ground", "7400", 5000, 0, 0, false, false},
      {"16-pin part on pin 28", "74157", 5000, 0, 20, false, true},
      {"20-pin part on pin 30", "74245", 5000, 0, 20, false, true},
      {"20-pin part with the 14-pin supply", "74245", 5000, 27, 20, false, false},
      {"reversed: supply on its ground pin", "7400", 5000, 0, 20, true, false},
  };
  for (const Case& c : cases) {
    Bench b(c.type);
    b.chip->setReversed(c.reversed);
    b.Power(c.mv, c.vccPin, c.gndPin);
    bool any = false;
    for (int k = 1; k <= b.chip->pinCount(); ++k) any = any || b.chip->outputLevel(k) >= 0;
    EXPECT_EQ(b.chip->powered(b.p), c.drives) << c.what;
    if (!c.drives) {
      EXPECT_FALSE(any) << c.what;
    }
  }
}

TEST(LogicChips, SeatedAtTheBottomWithGroundOnPin20) {
  struct Case {
    const char* type;
    int pin1Socket, gndSocket, vccSocket;
  };
  for (const Case& c : {Case{"7400", 14, 20, 27}, Case{"74157", 13, 20, 28}, Case{"74245", 11, 20, 30}}) {
    auto chip = sim::MakeLogicChip(c.type);
    EXPECT_EQ(chip->socketPin(1), c.pin1Socket) << c.type;
    EXPECT_EQ(chip->socketPin(chip->gndChipPin()), c.gndSocket) << c.type;
    EXPECT_EQ(chip->socketPin(chip->vccChipPin()), c.vccSocket) << c.type;
    EXPECT_EQ(chip->chipPinAt(c.vccSocket), chip->pinCount()) << c.type;
    chip->setReversed(true);
    EXPECT_EQ(chip->socketPin(chip->gndChipPin()), c.vccSocket) << c.type;
  }
  EXPECT_EQ(sim::MakeLogicChip("7499"), nullptr);
}

TEST(LogicChips, StuckOutputAndDeadChip) {
  Bench b("7400");
  b.chip->setStuckOutput(6, 1);
  b.Power(5000);
  b.Drive({{1, 1}, {2, 1}, {4, 1}, {5, 1}});
  EXPECT_EQ(b.Read(3), 0);
  EXPECT_EQ(b.Read(6), 1);  // NAND of 1, 1 should be 0

  Bench dead("7400");
  dead.chip->setDead(true);
  dead.Power(5000);
  dead.Drive({{1, 1}, {2, 1}, {3, 1}});
  EXPECT_EQ(dead.chip->outputLevel(3), -1);
  EXPECT_EQ(dead.Read(3), 1);  // the programmer's own level
}

TEST(LogicChips, FlipFlopsTakeDOnTheRisingEdgeAndObeyTheirAsyncInputs) {
  // 4013: SET/RESET active high; 7474: PRE#/CLR# active low.
  struct Pins {
    const char* type;
    int d, clock, set, reset, q, qBar;
    int active;  // level of an active set/reset
  };
  for (const Pins& f : {Pins{"4013", 5, 3, 6, 4, 1, 2, 1}, Pins{"7474", 2, 3, 4, 1, 5, 6, 0}}) {
    Bench b(f.type);
    b.Power(5000);
    const int idle = !f.active;
    b.Drive({{f.set, idle}, {f.reset, f.active}, {f.clock, 0}, {f.d, 1}});
    EXPECT_EQ(b.Read(f.q), 0) << f.type << " reset";
    EXPECT_EQ(b.Read(f.qBar), 1) << f.type;
    b.Drive({{f.set, f.active}});
    EXPECT_EQ(b.Read(f.q), 1) << f.type << " set and reset: both high";
    EXPECT_EQ(b.Read(f.qBar), 1) << f.type;
    b.Drive({{f.set, idle}});
    EXPECT_EQ(b.Read(f.q), 0) << f.type << " reset alone again";
    b.Drive({{f.reset, idle}});
    EXPECT_EQ(b.Read(f.q), 0) << f.type << " no edge yet";
    b.Drive({{f.clock, 1}});
    EXPECT_EQ(b.Read(f.q), 1) << f.type << " rising edge takes D";
    b.Drive({{f.d, 0}});
    b.Drive({{f.clock, 0}});
    EXPECT_EQ(b.Read(f.q), 1) << f.type << " falling edge keeps Q";
    b.Drive({{f.clock, 1}});
    EXPECT_EQ(b.Read(f.q), 0) << f.type;
    EXPECT_EQ(b.Read(f.qBar), 1) << f.type;
  }
}

TEST(LogicChips, TransceiverFollowsDirAndIsolatesWithOeHigh) {
  Bench b("74245");
  b.Power(5000);
  // A -> B: A1 (pin 2) = 1, A8 (pin 9) = 0 appear on B1 (pin 18), B8 (pin 11).
  b.Drive({{1, 1}, {19, 0}, {2, 1}, {9, 0}, {18, 1}, {11, 1}});
  EXPECT_EQ(b.Read(18), 1);
  EXPECT_EQ(b.Read(11), 0);
  EXPECT_EQ(b.chip->outputLevel(2), -1);
  // B -> A.
  b.Drive({{1, 0}, {2, 1}, {18, 0}, {11, 1}});
  EXPECT_EQ(b.Read(2), 0);
  EXPECT_EQ(b.Read(9), 1);
  // OE# high: neither side driven.
  b.Drive({{19, 1}});
  for (int k = 2; k <= 18; ++k) EXPECT_EQ(b.chip->outputLevel(k), -1) << k;
}

// ---- The tester's image ----------------------------------------------------------------

struct ImageBench : Bench {
  explicit ImageBench(const char* type) : Bench(type) {
    p.setStrict(true);
    p.setFpgaRegister(FpgaScanMode, 0xFF);  // as the connection leaves it: loading clears it
    p.loadImage("ictest.bit");
    image = dynamic_cast<sim::IcTestImage*>(p.image());
  }
  void Run(std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> v(bytes);
    p.bulkWrite(v);
  }
  // Ports 1..3 := the 24-bit group, apply, then the three samples.
  uint32_t ApplyAndSample(uint32_t group) {
    Run({uint8_t(OpPortWriteN(2)), uint8_t(group >> 8), uint8_t(OpPortWriteN(1)), uint8_t(group),
         uint8_t(OpPortWriteN(3)), uint8_t(group >> 16), OpFpgaWrite, 0x15, 0xFF, OpSample4, OpSample3, OpSample2,
         OpSendReply});
    std::vector<uint8_t> reply(64);
    p.bulkRead(reply);
    return uint32_t(reply[0]) << 16 | uint32_t(reply[1]) << 8 | reply[2];
  }
  sim::IcTestImage* image = nullptr;
};

TEST(IcTestImage, GroupBitsMapToPins9To19And21To33) {
  EXPECT_EQ(sim::IcTestImage::SocketPinOfBit(0), 9);
  EXPECT_EQ(sim::IcTestImage::SocketPinOfBit(10), 19);
  EXPECT_EQ(sim::IcTestImage::SocketPinOfBit(11), 21);
  EXPECT_EQ(sim::IcTestImage::SocketPinOfBit(23), 33);

  ImageBench b("7400");
  ASSERT_NE(b.image, nullptr);
  // Ports alone reach no pin; the apply register drives all 24 at once.
  b.Run({uint8_t(OpPortWriteN(1)), 0x01, uint8_t(OpPortWriteN(3)), 0x80});
  EXPECT_EQ(b.p.drivenLevel(9), -1);
  EXPECT_EQ(b.image->latched(), 0x800001u);
  b.Run({OpFpgaWrite, 0x15, 0xFF});
  EXPECT_EQ(b.p.drivenLevel(9), 1);
  EXPECT_EQ(b.p.drivenLevel(10), 0);
  EXPECT_EQ(b.p.drivenLevel(33), 1);
  EXPECT_EQ(b.p.drivenLevel(20), -1);  // the ground pin has no driver in the image
  EXPECT_TRUE(b.p.violations().empty());
  b.Run({OpFpgaWrite, 0x15, 0x01});
  EXPECT_EQ(b.p.violations().size(), 1u);
}

TEST(IcTestImage, SamplesReadChipOutputsOverTheWeakDrive) {
  ImageBench b("7400");
  b.Power(5000, 27);
  // 7400 at socket 14..27: 1A 14 (bit 5), 1B 15 (bit 6), 1Y 16 (bit 7).
  // Everything driven 1 (converted group: bit 11 is pin 21).
  const uint32_t allHigh = 0xFFFFFF;
  uint32_t got = b.ApplyAndSample(allHigh);
  // All NAND outputs low: 1Y 16 (bit 7), 2Y 19 (bit 10), 3Y 21 (bit 11), 4Y 24 (bit 14).
  EXPECT_EQ(got, allHigh & ~(1u << 7 | 1u << 10 | 1u << 11 | 1u << 14));
  // 1A low: 1Y goes high.
  got = b.ApplyAndSample(allHigh & ~(1u << 5));
  EXPECT_EQ(got & (1u << 7), 1u << 7);
  EXPECT_EQ(got & (1u << 5), 0u);
  // Unpowered: every pin reads what the image drives, the Vcc pin (27,
  // bit 17) driven low or high: its logic driver is no supply.
  b.Power(0, 27);
  EXPECT_EQ(b.ApplyAndSample(0x585A5A), 0x585A5Au);
  EXPECT_EQ(b.ApplyAndSample(0x5A5A5A), 0x5A5A5Au) << "the 7400 does not run on its Vcc pin's driver";
  EXPECT_EQ(b.image->applies(), 4u);
}

}  // namespace logic_chips
}  // namespace
