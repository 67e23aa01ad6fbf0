// The simulated P87LPC76x at the level of the image's steps: written from
// the window's programming guide (steps, 30 us pulse, RST at 10.8 V after
// Vcc), its configuration and security bits from the public 87LPC76x
// datasheets. The window tests drive it through the image; here: the rules
// it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "proto/Lp76xCommands.h"
#include "sim/ChipCatalog.h"
#include "sim/Lp76xChip.h"
#include "sim/Programmer.h"

namespace {
namespace lp76x_chip {

struct Drive {
  explicit Drive(const char* part) : chip(sim::ChipCatalog::seat(p, part)) {}

  sim::Lp76xChip& c() { return *chip.as<sim::Lp76xChip>(); }
  int pins() { return c().part().pins; }
  void vcc(bool on) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = chip->socketPin(sim::Lp76xChip::VssPin(pins()));
    s.vccLevel = 50;
    s.vccPin = on ? chip->socketPin(sim::Lp76xChip::VddPin(pins())) : 0;
    p.suppliesChanged();
  }
  void rst(int mv) {
    sim::Supplies& s = p.mutableSupplies();
    s.vppLevel = mv / 100;
    s.vppPin = mv ? chip->socketPin(sim::Lp76xChip::RstPin(pins())) : 0;
    p.suppliesChanged();
  }
  void steps(std::initializer_list<uint8_t> operands) {
    for (uint8_t s : operands) c().step(p, s);
  }
  void address(int a) { steps({LpStepAddressLow, uint8_t(a), LpStepAddressHigh, uint8_t(a >> 8)}); }
  void program(int a, uint8_t d, uint64_t pulseUs = 30) {
    address(a);
    steps({LpStepData, d, LpStepPulseStart});
    p.clock().advanceUs(pulseUs);
    steps({LpStepPulseEnd});
  }
  uint8_t read(int a) {
    address(a);
    steps({LpStepRead});
    return c().readByte(p);
  }

  sim::Programmer p{sim::Model::Drux};
  sim::SeatedChip chip;
};

TEST(Lp76xChip, ProgramsOnlyOnesToZerosWithAFullPulseInsideTheMode) {
  Drive d("P87LPC762");
  d.vcc(true);
  d.rst(10800);
  ASSERT_TRUE(d.c().inMode());
  d.program(0x7FF, 0xF0);  // the last byte
  d.program(0x7FF, 0x0F);
  EXPECT_EQ(d.read(0x7FF), 0x00) << "EPROM: bits only go from 1 to 0";
  d.program(0x7FE, 0x00, 29);  // too short: logged, dropped
  EXPECT_EQ(d.read(0x7FE), 0xFF);
  d.program(0x800, 0x00);  // past the code memory
  EXPECT_EQ(d.read(0xFC30), sim::kLp76xManufacturer);
  EXPECT_EQ(d.read(0xFC31), 0x62);
  EXPECT_EQ(d.c().bytesProgrammed(), 2);
  ASSERT_EQ(d.chip->violations().size(), 2u);
  EXPECT_NE(d.chip->violations()[0].find("29.0 us"), std::string::npos) << d.chip->violations()[0];
  EXPECT_NE(d.chip->violations()[1].find("0800h"), std::string::npos) << d.chip->violations()[1];
}

TEST(Lp76xChip, TheModeNeedsVccBeforeRstAndEndsWithEither) {
  Drive d("P87LPC760");
  d.vcc(false);
  d.rst(10800);  // RST before Vcc
  d.vcc(true);
  EXPECT_FALSE(d.c().inMode());
  EXPECT_EQ(d.c().readByte(d.p), 0xFF);
  d.steps({LpStepRead});  // a step outside the mode
  EXPECT_EQ(d.chip->violations().size(), 2u);
  d.rst(0);
  d.rst(12000);  // above the RST window
  EXPECT_FALSE(d.c().inMode());
  d.rst(0);
  d.rst(10800);
  EXPECT_TRUE(d.c().inMode());
  d.vcc(false);  // Vcc off under RST
  EXPECT_FALSE(d.c().inMode());
  EXPECT_EQ(d.chip->violations().size(), 4u);
}

TEST(Lp76xChip, SecurityBitsHideTheCodeButNotTheConfigurationOrTheUserCode) {
  Drive d("P87LPC764");
  d.vcc(true);
  d.rst(10800);
  d.program(0xFFF, 0x5A);
  d.program(0xFCFF, 0xA5);
  d.program(0xFD00, 0x7A);
  d.program(0xFD01, 0x7F);  // one security bit
  EXPECT_TRUE(d.c().secured());
  EXPECT_EQ(d.read(0xFFF), 0x00);
  EXPECT_EQ(d.read(0xFCFF), 0xA5);
  EXPECT_EQ(d.read(0xFD00), 0x7A);
  EXPECT_EQ(d.read(0xFD01), 0x7F);
  d.program(0x000, 0x00);  // refused once secured
  d.program(0xFD01, 0x00);  // the unused UCFG2 bits stay 1
  EXPECT_EQ(d.c().memory()[0], 0xFF);
  EXPECT_EQ(d.c().config()[1], 0x7F);
  EXPECT_EQ(d.chip->violations().size(), 2u);
}

// Out of reset (RST high: "Active low reset", VDD on, outside the mode)
// the part runs on the oscillator UCFG1's FOSC chooses: on its internal RC
// oscillator whatever X1 does; on a crystal or an external clock from the
// programmer's clock on X1 or with X1 floating (no crystal in the socket),
// and not with X1 held low.
TEST(Lp76xChip, RunsOnEveryOscillatorChoiceUnlessX1IsHeld) {
  enum class X1 { Floating, HeldLow, Clocked };
  for (const uint8_t fosc : {uint8_t(7), uint8_t(3), uint8_t(2), uint8_t(1), uint8_t(0)}) {
    for (const X1 x1 : {X1::Floating, X1::HeldLow, X1::Clocked}) {
      SCOPED_TRACE("FOSC " + std::to_string(fosc) + ", X1 " + std::to_string(int(x1)));
      Drive d("P87LPC764");
      d.c().config()[0] = uint8_t(0xB8 | fosc);  // RPD 0: the reset pin's function on
      const int rst = d.chip->socketPin(sim::Lp76xChip::RstPin(d.pins()));
      const int x1Pin = d.chip->socketPin(sim::Lp76xChip::X1Pin(d.pins()));
      ASSERT_EQ(x1Pin, 11) << "X1 beside VSS";
      d.p.drivePin(rst, 0);
      if (x1 == X1::HeldLow) d.p.drivePin(x1Pin, 0);
      d.vcc(true);
      if (x1 == X1::Clocked) {
        d.p.mutableSupplies().clockPin = x1Pin;
        d.p.suppliesChanged();
      }
      d.p.drivePin(rst, 1);
      d.p.clock().advanceUs(2000);
      d.p.drivePin(rst, 0);
      d.p.mutableSupplies().clockPin = 0;
      d.vcc(false);
      const bool runs = fosc == 3 || x1 != X1::HeldLow;
      const std::vector<std::string> fights = d.p.contentions();
      const auto ran = std::count_if(fights.begin(), fights.end(), [](const std::string& f) {
        return f.find("runs its program outside its programming mode") != std::string::npos;
      });
      EXPECT_EQ(ran, runs ? 1 : 0) << ::testing::PrintToString(fights);
    }
  }
}

// The protection answer: UCFG2's security bits are the protection memory,
// the protected state is both programmed (as the window's Sec leaves it),
// and in it the code reads 00h and takes no program pulse.
TEST(Lp76xChip, AnswersItsSecurityAsItsProtection) {
  Drive d("P87LPC762");
  ASSERT_TRUE(d.chip->answersProtection());
  const sim::ChipModel::ProtectionAnswer* answer = d.chip->protectionAnswer();
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->read, sim::ChipModel::WhileProtected::ReadsZeros);
  EXPECT_EQ(answer->write, sim::ChipModel::WhileProtected::Ignored);
  const std::optional<sim::ChipModel::Memory> security = d.chip->protection();
  ASSERT_TRUE(security);
  EXPECT_EQ(security->read(0), 0xFFu) << "unprogrammed";
  d.c().memory()[0x7FF] = 0x5A;
  ASSERT_TRUE(d.chip->protectFully());
  EXPECT_EQ(d.c().config()[1], 0x3F);
  EXPECT_EQ(security->read(0), 0x3Fu);
  d.vcc(true);
  d.rst(10800);
  EXPECT_EQ(d.read(0x7FF), 0x00);
  d.program(0x7FF, 0x00);
  EXPECT_EQ(d.c().memory()[0x7FF], 0x5A);
}

}  // namespace lp76x_chip
}  // namespace
