// The simulated P87LPC76x at the level of the image's steps: written from
// the window's programming guide (steps, 30 us pulse, RST at 10.8 V after
// Vcc), its configuration and security bits from the public 87LPC76x
// datasheets. The window tests drive it through the image; here: the rules
// it keeps.
#include <gtest/gtest.h>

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

}  // namespace lp76x_chip
}  // namespace
