// The other microcontrollers in the socket run their program with VDD on,
// out of reset and outside their programming mode: the pin rules see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"

namespace {
namespace mcu_running {

// A catalogued chip in a Drux's socket, its supplies set as the
// programmer's registers set them (socket pins).
struct Socket {
  explicit Socket(const char* part) : p(sim::Model::Drux), chip(sim::ChipCatalog::seat(p, part)) {}
  void set(int sim::Supplies::*pin, int socketPin, int sim::Supplies::*level = nullptr, int mv = 0) {
    sim::Supplies& s = p.mutableSupplies();
    s.*pin = socketPin;
    if (level) s.*level = mv / 100;
    p.suppliesChanged();
  }
  std::vector<std::string> runs() const {
    std::vector<std::string> found;
    for (const std::string& c : p.contentions())
      if (c.find("runs its program") != std::string::npos) found.push_back(c);
    return found;
  }
  sim::Programmer p;
  sim::SeatedChip chip;
};

struct Part {
  const char* name;
  int vdd, vss, reset;  // socket pins; reset: the pin the programming voltage goes on
};

// VDD on for 115 us with the reset pin driven low (or let go of), then the
// programming voltage onto it, then everything off.
std::vector<std::string> Session(const Part& part, int resetLevel) {
  Socket s(part.name);
  if (!s.chip) return {"not catalogued"};
  s.p.drivePin(part.reset, resetLevel);
  s.set(&sim::Supplies::gndPin, part.vss);
  s.set(&sim::Supplies::vccPin, part.vdd, &sim::Supplies::vccLevel, 5000);
  s.p.clock().advanceUs(115);
  s.p.drivePin(part.reset, -1);  // the programming voltage takes it
  s.set(&sim::Supplies::vppPin, part.reset, &sim::Supplies::vppLevel, 12000);
  s.p.clock().advanceUs(100);
  // Vpp goes with the driver low again: the chip stays in reset until VDD
  // has gone.
  s.p.drivePin(part.reset, 0);
  s.set(&sim::Supplies::vppPin, 0, &sim::Supplies::vppLevel, 0);
  s.p.clock().advanceUs(100);
  s.set(&sim::Supplies::vccPin, 0);
  return s.runs();
}

// Every OTP-MCU model runs once VDD is on and its reset pin is let go of,
// and not while the programmer holds the pin low or the programming voltage
// is on it; the reason names the reset pin.
TEST(McuRunning, TheChipRunsOutOfResetWithVddOnAndNotWhileTheResetPinIsHeldLow) {
  const Part parts[] = {
      {"EM78P156", 25, 16, 15},  {"EM78P458", 26, 15, 22},  {"EM78P451", 38, 1, 2},    {"MDT2005", 25, 16, 15},
      {"MDT2020", 8, 10, 34},    {"MDT10P73", 26, 14, 7},   {"MDT10P74", 32, 31, 1},   {"MDT10P53", 17, 24, 20},
      {"HT48RA0-3", 8, 10, 12},  {"HT48R05A-1", 32, 37, 31}, {"CR80P200", 8, 10, 7},   {"CR80P100", 25, 16, 14},
      {"SN8P1604", 8, 10, 9},    {"SN8P1602", 25, 16, 15},  {"SN8P2604A", 8, 10, 34},  {"SN8P2602A", 25, 16, 15},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    EXPECT_EQ(Session(part, 0), std::vector<std::string>{});
    const std::vector<std::string> loose = Session(part, -1);
    ASSERT_EQ(loose.size(), 1u) << ::testing::PrintToString(loose);
    // The whole time VDD was on before the programming voltage came.
    EXPECT_NE(loose[0].find("reset pin released"), std::string::npos) << loose[0];
    EXPECT_NE(loose[0].find("for 115.0"), std::string::npos) << loose[0];
  }
}

}  // namespace mcu_running
}  // namespace
