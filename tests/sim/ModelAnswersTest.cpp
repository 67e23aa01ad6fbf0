// What the models answer of their pins in the states the windows' tests do
// not reach, driven with raw pin and supply changes: the dsPIC30F's PGD is
// its output while a REGOUT shifts VISI out, so a driver left on it then is
// a fight; the LPC900, powered with RST low and then released without the
// ICP entry's pulses, runs its code, while the entry's short pulses run
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/DsPic30Chip.h"
#include "sim/Lpc900Chip.h"
#include "sim/Programmer.h"

namespace {
namespace model_answers {

bool Mentions(const std::vector<std::string>& texts, const std::string& needle) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(needle) != std::string::npos; });
}

// A dsPIC30F2010 entered into ICSP (VDD, then 12 V on MCLR), one REGOUT
// with PGD held by the programmer's driver or let go of, then the next
// frame after the wait the engine leaves for the reply. Held, the chip's
// output fights the driver for the frame's data clocks; let go of, the
// chip's first VISI bit is on the pin and nothing fights.
TEST(ModelAnswers, TheDsPic30DrivesPgdWhileARegoutShiftsOut) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "PGD held low" : "PGD let go of");
    sim::Programmer p(sim::Model::Drux);
    const sim::SeatedChip seated = sim::ChipCatalog::seat(p, "DSPIC30F2010");
    ASSERT_TRUE(seated);
    auto& chip = *seated.as<sim::DsPic30Chip>();
    const sim::DsPic30Part& part = chip.part();
    const int pgd = chip.socketPin(part.pinPgd);
    p.drivePin(chip.socketPin(part.pinPgc), 0);
    p.drivePin(pgd, held ? 0 : -1);
    p.drivePin(chip.socketPin(part.pinMclr), -1);
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = chip.socketPin(part.pinVss);
    s.vccLevel = 50;
    s.vppLevel = 120;
    s.vccPin = chip.socketPin(part.pinVdd);
    p.suppliesChanged();
    s.vppPin = chip.socketPin(part.pinMclr);
    p.suppliesChanged();
    ASSERT_TRUE(chip.inIcsp());
    chip.six(p, 0x2A5A50);  // MOV #A5A5h, W0
    chip.six(p, 0x883C20);  // MOV W0, VISI
    EXPECT_EQ(chip.regout(p), 0xA5A5);
    if (!held) EXPECT_EQ(p.readPin(pgd), 1) << "VISI's LSb on PGD";
    p.clock().advanceUs(5);
    chip.six(p, 0x000000);
    EXPECT_EQ(p.readPin(pgd), held ? 0 : 1) << "PGD the programmer's again";
    const std::vector<std::string> fights = p.contentions();
    EXPECT_EQ(Mentions(fights, "(PGD)"), held) << ::testing::PrintToString(fights);
  }
}

// The P89LPC932A1 powered with RST low: released (RST high) for 2 ms
// without the entry it runs; the entry's pulses (each high for 250 ns, less
// than the RC oscillator needs) and RST left high after them enter ICP and
// run nothing.
TEST(ModelAnswers, TheLpc900RunsOnceRstIsReleasedWithoutTheEntry) {
  for (const bool entry : {false, true}) {
    SCOPED_TRACE(entry ? "the entry's pulses" : "RST released");
    sim::Programmer p(sim::Model::Drux);
    const sim::SeatedChip seated = sim::ChipCatalog::seat(p, "P89LPC932A1");
    ASSERT_TRUE(seated);
    auto& chip = *seated.as<sim::Lpc900Chip>();
    const sim::LpcPart& part = chip.part();
    const int rst = chip.socketPin(part.rst);
    p.drivePin(rst, 0);
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = chip.socketPin(part.vss);
    s.vccLevel = 33;
    s.vccPin = chip.socketPin(part.vdd);
    p.suppliesChanged();
    p.clock().advanceUs(10);
    if (entry) {
      for (int i = 0; i < 3; ++i) {
        p.drivePin(rst, 1);
        p.clock().advanceNs(250);
        p.drivePin(rst, 0);
        p.clock().advanceNs(250);
      }
    }
    p.drivePin(rst, 1);
    p.clock().advanceUs(2000);
    EXPECT_EQ(chip.inIcp(), entry);
    p.drivePin(rst, 0);
    s.vccPin = 0;
    p.suppliesChanged();
    const std::vector<std::string> fights = p.contentions();
    EXPECT_EQ(Mentions(fights, "runs its program outside its programming mode"), !entry)
        << ::testing::PrintToString(fights);
  }
}

}  // namespace model_answers
}  // namespace
