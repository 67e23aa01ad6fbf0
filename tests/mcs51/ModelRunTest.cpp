// Every 8051 model says when the chip runs its program in the socket, by
// its data sheet's reset: out of reset with Vcc on, clocked (or with XTAL1
// floating, or on its own RC oscillator) and outside its programming mode,
// its ports may drive against any pin. Each part is powered once with its
// reset pin at the running level (logged on its reset pin) and once held in
// reset (nothing logged).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/Lp76xChip.h"
#include "sim/Lpc900Chip.h"
#include "sim/Programmer.h"

namespace {

struct Part {
  const char* name;
  int vcc, gnd, rst;  // chip pins
  int xtal1;          // chip pin the clock goes to; 0: the part runs on its own oscillator
  int resetLevel;     // the RST level that holds the chip in reset, as `says` gives it
  const char* says = "";  // the data sheet's reset
  int vccMv = 5000;
  std::function<void(sim::ChipModel&)> prepare = {};
};

// The 80C51's reset, which the 40-pin parts keep (Atmel AT89C51, RST): "A
// high on this pin for two machine cycles while the oscillator is running
// resets the device."
constexpr const char* k80c51 = "80C51: RST high resets";
// Atmel AT89C2051, RST: "Holding the RST pin high for two machine cycles
// while the oscillator is running resets the device."
constexpr const char* k2051 = "AT89C2051: RST high resets";

// Powers the part with RST at `rstLevel` for 2 ms (XTAL1 clocked, or let go
// when `floating`), then switches Vcc off; returns the contentions logged.
std::vector<std::string> Power(const Part& part, int rstLevel, bool floating = false) {
  sim::Programmer p(sim::Model::Drux);
  sim::SeatedChip chip = sim::ChipCatalog::seat(p, part.name);
  if (!chip) return {"not catalogued"};
  if (part.prepare) part.prepare(*chip);
  const auto at = [&](int chipPin) { return chip->socketPin(chipPin); };
  sim::Supplies& s = p.mutableSupplies();
  s.gndPin = at(part.gnd);
  p.suppliesChanged();
  p.drivePin(at(part.rst), rstLevel);
  s.vccPin = at(part.vcc);
  s.vccLevel = part.vccMv / 100;
  p.suppliesChanged();
  if (part.xtal1 != 0 && !floating) {
    s.clockPin = at(part.xtal1);
    p.suppliesChanged();
  }
  p.clock().advanceUs(2000);
  s.clockPin = 0;
  p.suppliesChanged();
  if (part.xtal1 != 0) p.drivePin(at(part.xtal1), 0);
  p.drivePin(at(part.rst), part.resetLevel);
  s.vccPin = 0;
  p.suppliesChanged();
  return p.contentions();
}

std::vector<std::string> Running(const std::vector<std::string>& fights) {
  std::vector<std::string> found;
  for (const std::string& f : fights)
    if (f.find("runs its program outside its programming mode") != std::string::npos) found.push_back(f);
  return found;
}

// UCFG1 with FOSC 011, the 87LPC76x on its internal RC oscillator, and
// RPD 0: P1.5 its reset input.
void InternalRc(sim::ChipModel& chip) { static_cast<sim::Lp76xChip&>(chip).config()[0] = 0xBB; }

const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = {
      // 40-pin parts in DIP 40: RST 9 (high: reset), XTAL1 19.
      {"SM2951", 40, 20, 9, 19, 1, k80c51},
      {"MSU2964", 40, 20, 9, 19, 1, k80c51},
      {"SM59128", 40, 20, 9, 19, 1, k80c51},
      {"STC89C52RC", 40, 20, 9, 19, 1, k80c51},
      {"STC89LE51AD", 40, 20, 9, 19, 1, k80c51},
      {"TP2804", 40, 20, 9, 19, 1, k80c51},
      {"P89C51RD2-ISP", 40, 20, 9, 19, 1, k80c51},
      // 20-pin parts: RST 1, XTAL1 5.
      {"AT89C2051", 20, 10, 1, 5, 1, k2051},
      {"97C2051", 20, 10, 1, 5, 1, k2051},
      {"LS2051", 20, 10, 1, 5, 1, k2051},
      // On their own oscillators.
      {"STC12C2052", 20, 10, 1, 0, 1, "STC12C2052AD: RST, the 80C51's reset (high resets)"},
      {"SM59R16A2", 1, 2, 5, 0, 1, k80c51},
      {"P87LPC760", 11, 3, 2, 0, 0, "P87LPC764 data: \"Active low reset.\"", 5000, InternalRc},
      // Active-low resets.
      {"W79E825", 3, 2, 1, 0, 0, "W79E825: /RST, active low"},
      {"P89LPC932A1", 21, 7, 6, 0, 0,
       "P89LPC932A1, RST: \"When functioning as a reset input, a LOW on this pin resets the microcontroller\"", 3300},
  };
  return parts;
}

TEST(Mcs51ModelRun, OutOfResetThePartRunsAndHeldInResetItDoesNot) {
  for (const Part& part : Parts()) {
    SCOPED_TRACE(std::string(part.name) + ": " + part.says);
    const std::vector<std::string> run = Running(Power(part, 1 - part.resetLevel));
    ASSERT_EQ(run.size(), 1u) << ::testing::PrintToString(run);
    EXPECT_NE(run[0].find("reset pin " + std::to_string(part.rst) + "), for 2.000 ms"), std::string::npos) << run[0];
    EXPECT_EQ(Running(Power(part, part.resetLevel)), std::vector<std::string>{});
  }
}

// A floating XTAL1 may oscillate on what it picks up: out of reset the
// parts run without the programmer's clock; the XTAL1 held low stops them
// (the parts are static down to 0 Hz).
TEST(Mcs51ModelRun, AFloatingXtal1RunsAPartOutOfReset) {
  for (const Part& part : {Part{"SM8951A", 40, 20, 9, 19, 1}, Part{"AT89C2051", 20, 10, 1, 5, 1},
                           Part{"LS2051", 20, 10, 1, 5, 1}}) {
    SCOPED_TRACE(part.name);
    EXPECT_EQ(Running(Power(part, 0, true)).size(), 1u);
  }
}

// The 87LPC76x runs on its UCFG1 oscillator choice: on the internal RC
// oscillator with nothing on X1 (above); erased (FOSC 111, an external
// clock) from the clock on X1 or with X1 (chip pin 4) floating. Erased,
// RPD is 1 too: the reset function of P1.5 off, the pin holds nothing and
// the part runs whatever RST does.
TEST(Mcs51ModelRun, The87Lpc76xRunsOnAnExternalClockOrAFloatingX1AndErasedWhateverRstDoes) {
  const Part erased = {"P87LPC760", 11, 3, 2, 4, 0};
  for (const int rst : {0, 1}) {
    SCOPED_TRACE("RST " + std::to_string(rst));
    EXPECT_EQ(Running(Power(erased, rst)).size(), 1u);
    EXPECT_EQ(Running(Power(erased, rst, true)).size(), 1u);
  }
}

// The LPC9xx's P1.5/RST (P89LPC922 data): "During a power-up sequence, the
// RPE selection is overridden and this pin will always function as a reset
// input. An external circuit connected to this pin should not hold this pin
// LOW during a power-on sequence as this will keep the device in reset."
// Once the part has left its power-on reset, UCFG1's RPE (bit 6) decides:
// 1, RST low resets it; 0, RST is a port input and the part runs until Vdd
// goes. The programming mode's entry comes only in the power-on sequence.
TEST(Mcs51ModelRun, TheLpc9xxResetPinIsItsResetInThePowerOnSequenceAndAfterItAsRpeSays) {
  struct Lpc {
    const char* name;
    int vdd, vss, rst;
  };
  using Steps = std::vector<std::pair<int, uint64_t>>;  // RST level, then ns at it
  const Steps entry = {{1, 250}, {0, 250}, {1, 250}, {0, 250}, {1, 1'000'000}};  // the third rise and RST left high
  const auto then = [](Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    Steps steps;  // from power-up (the first level is RST's as Vdd rises); Vdd off after the last
    uint8_t ucfg1;
    int runs;
    uint64_t runNs;  // all runs together
    bool icp;
  };
  const Steps highThenLow = {{1, 2'000'000}, {0, 2'000'000}};
  const Steps released = then({{0, 100'000}, {1, 2'000'000}, {0, 100'000}}, entry);
  const std::vector<Case> cases = {
      {"RST high from power-up, then low", highThenLow, 0x40, 1, 2'000'000, false},
      {"RST high from power-up, then low", highThenLow, 0x00, 1, 4'000'000, false},
      // Released for 2 ms, the part has started: the pulses after it enter
      // nothing.
      {"released, then the entry's pulses", released, 0x40, 2, 3'000'000, false},
      {"released, then the entry's pulses", released, 0x00, 1, 3'101'000, false},
      {"held low from power-up", {{0, 2'000'000}}, 0x00, 0, 0, false},
      {"the entry from power-up, RST low after it", then(then({{0, 100'000}}, entry), {{0, 500'000}}), 0x00, 0, 0,
       true},
      {"the entry from power-up, RST low after it", then(then({{0, 100'000}}, entry), {{0, 500'000}}), 0x40, 0, 0,
       true},
  };
  for (const Lpc& part : {Lpc{"P89LPC932A1", 21, 7, 6}, Lpc{"P89LPC901", 1, 8, 4}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(part.name) + ", UCFG1 " + std::to_string(c.ucfg1) + ": " + c.what);
      sim::Programmer p(sim::Model::Drux);
      sim::SeatedChip chip = sim::ChipCatalog::seat(p, part.name);
      ASSERT_TRUE(chip);
      auto& lpc = static_cast<sim::Lpc900Chip&>(*chip);
      lpc.config()[0] = c.ucfg1;
      sim::Supplies& s = p.mutableSupplies();
      s.gndPin = chip->socketPin(part.vss);
      p.suppliesChanged();
      p.drivePin(chip->socketPin(part.rst), c.steps.front().first);
      s.vccPin = chip->socketPin(part.vdd);
      s.vccLevel = 33;
      p.suppliesChanged();
      for (const auto& [level, ns] : c.steps) {
        p.drivePin(chip->socketPin(part.rst), level);
        p.clock().advanceNs(ns);
      }
      const bool icp = lpc.inIcp();
      s.vccPin = 0;
      p.suppliesChanged();
      p.drivePin(chip->socketPin(part.rst), 0);
      int runs = 0;
      uint64_t runNs = 0;
      for (const sim::Programmer::Contention& f : p.contentionLog())
        if (f.what.find("runs its program outside its programming mode") != std::string::npos) {
          ++runs;
          runNs += f.durationNs;
        }
      EXPECT_EQ(runs, c.runs) << ::testing::PrintToString(p.contentions());
      EXPECT_EQ(runNs, c.runNs);
      EXPECT_EQ(icp, c.icp);
    }
  }
}

}  // namespace
