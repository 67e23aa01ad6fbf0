// The other microcontrollers in the socket run their program with VDD on,
// out of reset and outside their programming mode: the pin rules see it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Hc908Chip.h"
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

constexpr int kNever = 1 << 30;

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

// The MC68HC908QT4 (QY/QT data sheet): "RSTEN" is "cleared by a power-on
// reset only", so pin 4 (PTA3/RST) is a port pin after one and holding it
// low keeps nothing in reset; "monitor mode may be entered after a
// power-on reset (POR)" ($FFFE-$FFFF programmed: IRQ = VTST; erased: the
// forced monitor mode), "the rising edge of the internal RST signal latches
// the monitor mode" (the end of the power-on reset, 4096 + 32 cycles of
// 9.8304 MHz), and "if the voltage applied to the IRQ is less than VTST,
// the MCU will come out of reset in user mode". "If monitor mode was
// entered with VTST on IRQ, then the COP is disabled as long as VTST is
// applied to IRQ": its reset (after 2^18 - 2^4 cycles, 26.7 ms) brings
// the part out in user mode. Pin 4 held low throughout each case.
TEST(McuRunning, TheQt4LeavesItsPowerOnResetInUserModeUnlessTheMonitorEntryHoldsAsItEnds) {
  // DIP8 turned at socket row 14: VDD 24, VSS 17, IRQ 14, PTA1 15, PTA3/RST 27.
  const struct {
    const char* what;
    bool programmed;   // the reset vector
    int vtstUs;        // VTST onto IRQ this long after VDD; < 0 before it; kNever: never
    bool pta1High;     // PTA1 high 1 us after VDD
    int vtstOffForMs;  // VTST off after 2 ms, VDD held on for this long; 0: VTST stays
    bool runs;
  } cases[] = {
      {"pin 4 low, no VTST", true, kNever, true, 0, true},
      {"VTST before VDD, PTA1 high", true, -1, true, 0, false},
      {"VTST inside the power-on reset", true, 200, true, 0, false},
      {"VTST after the power-on reset", true, 1000, true, 0, true},
      {"VTST before VDD, PTA1 low", true, -1, false, 0, true},
      {"erased reset vector, no VTST: the forced monitor", false, kNever, false, 0, false},
      {"VTST off, VDD on for 20 ms: within the COP's time", true, -1, true, 20, false},
      {"VTST off, VDD on for 30 ms: the COP's reset", true, -1, true, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Socket s("MC68HC908QT4");
    auto* qt4 = s.chip.as<sim::Hc908Chip>();
    ASSERT_NE(qt4, nullptr);
    if (c.programmed) {
      qt4->setFlash(0xFFFE, 0xEE);
      qt4->setFlash(0xFFFF, 0x00);
    }
    const auto vtst = [&] { s.set(&sim::Supplies::vppPin, 14, &sim::Supplies::vppLevel, 7500); };
    s.p.drivePin(27, 0);
    s.p.drivePin(15, 0);
    s.set(&sim::Supplies::gndPin, 17);
    if (c.vtstUs < 0) vtst();
    s.set(&sim::Supplies::vccPin, 24, &sim::Supplies::vccLevel, 5000);
    s.p.clock().advanceUs(1);
    if (c.pta1High) s.p.drivePin(15, 1);
    if (c.vtstUs >= 0 && c.vtstUs != kNever) {
      s.p.clock().advanceUs(uint64_t(c.vtstUs));
      vtst();
    }
    s.p.clock().advanceMs(2);
    s.p.drivePin(15, 0);  // PTA1 may change once the mode is latched
    EXPECT_EQ(qt4->inMonitor(), !c.runs || c.vtstOffForMs > 0);
    if (c.vtstOffForMs > 0) {
      s.set(&sim::Supplies::vppPin, 0);
      s.p.clock().advanceMs(uint64_t(c.vtstOffForMs));
      s.p.drivePin(15, 1);  // events on the chip's pins before VDD goes
      s.p.drivePin(15, 0);
    }
    EXPECT_EQ(qt4->config1() & 0x01, 0) << "RSTEN after a power-on reset";
    s.set(&sim::Supplies::vccPin, 0);
    s.set(&sim::Supplies::vppPin, 0);
    const std::vector<std::string> runs = s.runs();
    EXPECT_EQ(runs.size(), c.runs ? 1u : 0u) << ::testing::PrintToString(runs);
    if (c.runs && !runs.empty()) {
      EXPECT_NE(runs[0].find("user mode"), std::string::npos) << runs[0];
      // From the reset's end: the power-on reset's, or the COP's 26.665 ms
      // after VTST went at 2.001 ms.
      EXPECT_EQ(runs[0].rfind(c.vtstOffForMs > 0 ? "28.666040 ms:" : "0.420000 ms:", 0), 0u) << runs[0];
    }
  }
}

}  // namespace mcu_running
}  // namespace
