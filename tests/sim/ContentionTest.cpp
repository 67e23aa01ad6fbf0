// The contention rule of the simulated socket: at every instant, a pin
// where the programmer's driver and the chip disagree is logged with its
// pin and duration. Each rule fires on a faulty sequence and stays quiet
// on the sound one beside it: a driver against a memory's enabled data
// output and an 8051's bus, a second supply or ground pin held against its
// net, a chip running outside its programming mode (an 8051 clocked before
// RST, a PIC or AVR with its reset pin let go, a PIC that leaves with Vpp
// before VDD), and A9 of a part without an identifier mode above its
// rating.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"

namespace {
namespace contention {

// A chip of the catalogue in a Drux's socket, driven in its own chip pin
// numbers; the supplies switch as the programmer's registers do.
struct Socket {
  explicit Socket(const char* part) : p(sim::Model::Drux), chip(sim::ChipCatalog::seat(p, part)) {}
  int at(int chipPin) const { return chip->socketPin(chipPin); }
  void drive(int chipPin, int level) { p.drivePin(at(chipPin), level); }
  void supply(int sim::Supplies::*pin, int chipPin, int sim::Supplies::*level = nullptr, int mv = 0) {
    sim::Supplies& s = p.mutableSupplies();
    s.*pin = chipPin == 0 ? 0 : at(chipPin);
    if (level) s.*level = mv / 100;
    p.suppliesChanged();
  }
  void vcc(int chipPin, int mv = 5000) { supply(&sim::Supplies::vccPin, chipPin, &sim::Supplies::vccLevel, mv); }
  void vpp(int chipPin, int mv = 12500) { supply(&sim::Supplies::vppPin, chipPin, &sim::Supplies::vppLevel, mv); }
  void gnd(int chipPin) { supply(&sim::Supplies::gndPin, chipPin); }
  void clock(int chipPin) { supply(&sim::Supplies::clockPin, chipPin); }
  void waitUs(uint64_t us) { p.clock().advanceUs(us); }
  // The logged contentions that contain `fragment`.
  std::vector<std::string> fights(const std::string& fragment) const {
    std::vector<std::string> found;
    for (const std::string& c : p.contentions())
      if (c.find(fragment) != std::string::npos) found.push_back(c);
    return found;
  }
  sim::Programmer p;
  sim::SeatedChip chip;
};

struct Case {
  const char* name;
  const char* part;
  std::function<void(Socket&)> steps;
  const char* logged;  // a fragment of the contention, "" for none
};

void Expect(const Case& c) {
  SCOPED_TRACE(c.name);
  Socket s(c.part);
  ASSERT_TRUE(s.chip);
  c.steps(s);
  s.vcc(0);  // what is still on ends
  const std::vector<std::string> all = s.p.contentions();
  if (*c.logged == 0) {
    EXPECT_EQ(all, std::vector<std::string>{});
  } else {
    EXPECT_EQ(s.fights(c.logged).size(), 1u) << ::testing::PrintToString(all);
  }
}

// One excursion, its pin and duration; one over at the instant it began is
// none; the same fight again and again is kept so many times, then counted.
TEST(Contention, AnExcursionIsLoggedWithItsPinAndDurationAndRepeatsAreCounted) {
  Socket s("AT27C512");  // CE# 20, OE# 22, D7 on chip pin 19, Vcc 28, GND 14
  s.gnd(14);
  s.drive(20, 0);
  s.drive(22, 0);
  s.vcc(28);
  s.drive(19, 0);  // against D7 for 2 ms
  s.waitUs(2000);
  s.drive(19, -1);
  s.drive(19, 0);  // released and taken again at one instant: nothing more
  s.drive(19, -1);
  ASSERT_EQ(s.p.contentions().size(), 1u);
  const std::string first = s.p.contentions()[0];
  EXPECT_NE(first.find("socket pin 25 holds chip pin 19 by its driver against the chip's enabled output, for 2.000 ms"),
            std::string::npos)
      << first;
  for (int n = 0; n < sim::Programmer::kContentionsKept + 3; ++n) {
    s.drive(19, 0);
    s.waitUs(n == sim::Programmer::kContentionsKept + 1 ? 7 : 1);
    s.drive(19, -1);
  }
  s.drive(19, 1);  // on now
  const std::vector<std::string> all = s.p.contentions();
  ASSERT_EQ(all.size(), size_t(sim::Programmer::kContentionsKept) + 1);
  EXPECT_NE(all[all.size() - 2].find("; 4 more, the longest for 7.000 us"), std::string::npos) << all[all.size() - 2];
  EXPECT_NE(all.back().find(", still on"), std::string::npos) << all.back();
  s.waitUs(3);
  sim::ChipCatalog::unseat(s.p);  // what the chip held open ends as it leaves
  const std::vector<std::string> after = s.p.contentions();
  ASSERT_EQ(after.size(), size_t(sim::Programmer::kContentionsKept));
  EXPECT_NE(after.back().find("; 5 more, the longest for 7.000 us"), std::string::npos) << after.back();
}

// A memory drives its data pins while CE# and OE# are low with Vcc on.
TEST(Contention, ADriverAgainstAMemorysEnabledDataOutput) {
  const auto powerUp = [](Socket& s, bool busReleased) {
    s.gnd(14);
    s.drive(20, 0);
    s.drive(22, 0);
    for (int d : {11, 12, 13, 15, 16, 17, 18, 19}) s.drive(d, busReleased ? -1 : 0);
    s.vcc(28);
    s.waitUs(100);
  };
  for (const Case& c : {
           Case{"bus released before the outputs come on", "AT27C512", [&](Socket& s) { powerUp(s, true); }, ""},
           Case{"bus held low as Vcc rises", "AT27C512", [&](Socket& s) { powerUp(s, false); },
                "holds chip pin 19 by its driver against the chip's enabled output, for 100.000 us"},
           Case{"D7 driven after a read cycle while OE# stays low", "AT27C512",
                [&](Socket& s) {
                  powerUp(s, true);
                  s.drive(19, 1);
                  s.waitUs(1);
                  s.drive(22, 1);
                },
                "holds chip pin 19 by its driver against the chip's enabled output, for 1.000 us"},
           Case{"OE# high before the bus is driven", "AT27C512",
                [&](Socket& s) {
                  powerUp(s, true);
                  s.drive(22, 1);
                  s.drive(19, 1);
                  s.waitUs(1);
                },
                ""},
       })
    Expect(c);
}

// A supply pin of a net bonded inside (a second VDD, AVCC) held low while
// the supply feeds another; a second ground pin driven high while the
// first is grounded.
TEST(Contention, ASecondSupplyPinHeldAgainstItsNet) {
  // PIC16F877A: VDD 32 and 11, VSS 31 and 12, MCLR 1 held low.
  const auto pic = [](int vdd2, int vss2) {
    return [=](Socket& s) {
      s.drive(1, 0);
      s.drive(11, vdd2);
      s.drive(12, vss2);
      s.gnd(31);
      s.vcc(32);
      if (vdd2 == -1) s.drive(11, 1);  // up with Vcc
      s.waitUs(50);
      if (vdd2 == -1) s.drive(11, -1);  // let go before Vcc goes
      s.vcc(0);
    };
  };
  for (const Case& c : {
           Case{"VDD2 released, then up with Vcc", "PIC16F877A", pic(-1, 0), ""},
           Case{"VDD2 held low under Vcc", "PIC16F877A", pic(0, 0),
                "socket pin 11 holds supply pin 11 low while the supply net is fed, for 50.0"},
           Case{"VSS2 driven high", "PIC16F877A", pic(-1, 1),
                "drives ground pin 12 high while the ground net is grounded"},
           // ATmega8: AVCC (20) beside VCC (7), RESET (1) held low.
           Case{"AVCC held low under Vcc", "ATMEGA8",
                [](Socket& s) {
                  s.drive(1, 0);
                  s.drive(20, 0);
                  s.gnd(8);
                  s.vcc(7);
                  s.waitUs(10);
                },
                "holds supply pin 20 low while the supply net is fed"},
           // dsPIC30F2010: the last of its other VDD pins (AVDD 28).
           Case{"AVDD held low under Vcc", "DSPIC30F2010",
                [](Socket& s) {
                  s.drive(1, 0);
                  s.drive(13, -1);
                  s.drive(28, 0);
                  s.gnd(19);
                  s.vcc(20);
                  s.waitUs(10);
                },
                "holds supply pin 28 low while the supply net is fed"},
       })
    Expect(c);
}

// An 8051 (AT89S52: RST 9, XTAL1 19, GND 20, EA 31, Vcc 40) runs out of
// reset: its datasheet powers up with RST high before the clock and powers
// off with XTAL1 low before RST. With EA low it fetches from outside and
// drives ALE, PSEN, P0 and P2.
TEST(Contention, An8051ClockedOutOfResetRuns) {
  const auto up = [](bool rstFirst) {
    return [=](Socket& s) {
      s.drive(9, 0);
      s.drive(19, 0);
      s.drive(31, 1);
      s.gnd(20);
      s.vcc(40);
      if (rstFirst) s.drive(9, 1);
      s.clock(19);
      s.waitUs(2100);
      s.drive(9, 1);
    };
  };
  const auto off = [](bool xtalLow) {
    return [=](Socket& s) {
      s.drive(19, 0);
      s.drive(31, 1);
      s.gnd(20);
      s.drive(9, 1);
      s.vcc(40);
      s.clock(19);
      s.waitUs(100);
      s.clock(0);
      s.drive(19, xtalLow ? 0 : -1);
      s.drive(9, 0);
      s.waitUs(1100);
      s.vcc(0);
    };
  };
  // Clocked for 5 us with RST low; with EA low, P2.7 (pin 28) driven low.
  const auto clockedOutOfReset = [](bool eaLow) {
    return [=](Socket& s) {
      if (eaLow) s.drive(28, 0);
      s.drive(31, eaLow ? 0 : 1);
      s.gnd(20);
      s.drive(9, 0);
      s.vcc(40);
      s.clock(19);
      s.waitUs(5);
      s.drive(9, 1);
    };
  };
  const auto p591 = [](int psen) {
    return [=](Socket& s) {
      s.drive(29, psen);
      s.drive(31, 1);
      s.drive(19, 0);
      s.drive(9, 0);
      s.gnd(20);
      s.vcc(40);
      s.drive(19, -1);
      s.clock(19);
      s.waitUs(3000);
      s.clock(0);
      s.drive(19, 0);
    };
  };
  for (const Case& c : {
           Case{"RST high before the clock", "AT89S52", up(true), ""},
           Case{"the clock before RST", "AT89S52", up(false),
                "runs its program outside its programming mode (RST low with Vcc on and the clock on XTAL1; "
                "reset pin 9), for 2.100 ms"},
           Case{"XTAL1 low before RST at power-off", "AT89S52", off(true), ""},
           Case{"XTAL1 let go at power-off", "AT89S52", off(false), "XTAL1 floating; reset pin 9), for 1.100 ms"},
           Case{"EA low: the last P2 pin fetches against its driver", "AT89S52", clockedOutOfReset(true),
                "holds chip pin 28 by its driver against the chip's enabled output, for 5.000 us"},
           Case{"the same on a Philips part", "P87C51", clockedOutOfReset(false),
                "RST low with Vcc on and the clock on XTAL1"},
           // The 87C591 programs with RST low and PSEN low: clocked there it
           // is in its programming mode; PSEN high, the same levels run it.
           Case{"the 87C591 clocked in its programming state", "P87C591", p591(0), ""},
           Case{"the 87C591 clocked with RST low outside it", "P87C591", p591(1),
                "RST low with Vcc on and the clock on XTAL1; reset pin 9), for 3.000 ms"},
       })
    Expect(c);
}

// PICs and AVRs out of reset with VDD on outside their programming mode:
// MCLR or RESET let go (the programmer's pull holds it up), and a part
// that enters with Vpp first leaving with Vpp first.
TEST(Contention, APicOrAvrOutOfResetOutsideItsProgrammingModeRuns) {
  const auto vddFirst = [](int mclr, int vdd, int vss, int resetLevel) {
    return [=](Socket& s) {
      s.drive(mclr, resetLevel);
      s.gnd(vss);
      s.vcc(vdd);
      s.waitUs(115);
      s.drive(mclr, -1);  // the entry takes it
      s.vpp(mclr);
    };
  };
  // PIC12F629 (MCLR 4, VDD 1, VSS 8): Vpp before VDD, then leaves.
  const auto vppFirst = [](bool vddOffFirst) {
    return [=](Socket& s) {
      s.drive(4, -1);
      s.drive(6, 0);
      s.drive(7, 0);
      s.gnd(8);
      s.vpp(4, 12500);
      s.vcc(1);
      s.waitUs(100);
      if (vddOffFirst) s.vcc(0);
      s.vpp(0, 0);
      s.waitUs(2200);
      s.vcc(0);
    };
  };
  for (const Case& c : {
           Case{"PIC16F877A MCLR held low until Vpp", "PIC16F877A", vddFirst(1, 32, 31, 0), ""},
           Case{"PIC16F877A MCLR let go before VDD", "PIC16F877A", vddFirst(1, 32, 31, -1),
                "(MCLR not held low with VDD on; reset pin 1), for 115.0"},
           Case{"PIC18F452 MCLR let go before VDD", "PIC18F452", vddFirst(1, 32, 31, -1), "MCLR not held low"},
           Case{"dsPIC30F2010 MCLR let go before VDD", "DSPIC30F2010", vddFirst(1, 20, 19, -1), "MCLR not held low"},
           Case{"ATmega8 RESET held low until 12 V", "ATMEGA8", vddFirst(1, 7, 8, 0), ""},
           Case{"ATmega8 RESET let go before Vcc", "ATMEGA8", vddFirst(1, 7, 8, -1),
                "(RESET not held low with Vcc on; reset pin 1), for 115.0"},
           Case{"PIC12F629 leaves with VDD first", "PIC12F629", vppFirst(true), ""},
           Case{"PIC12F629 leaves with Vpp first", "PIC12F629", vppFirst(false),
                "(VDD on outside programming mode, MCLR possibly configured as an input; reset pin 4), for 2.200 ms"},
           Case{"PIC16C505 MCLR let go before VDD", "PIC16C505", vddFirst(4, 1, 14, -1), "MCLR not held low"},
           Case{"PIC12C508A leaves with VDD first", "PIC12C508A", vppFirst(true), ""},
           Case{"PIC12C508A leaves with Vpp first", "PIC12C508A", vppFirst(false),
                "VDD on outside programming mode"},
       })
    Expect(c);
}

// Let go for less than any of these oscillators needs to start, a reset
// pin runs nothing: an entry's release of MCLR just before its Vpp.
TEST(Contention, OutOfResetForLessThanAMicrosecondRunsNothing) {
  for (const uint64_t ns : {999u, 1000u}) {
    Socket s("PIC16F877A");
    s.drive(1, 0);
    s.gnd(31);
    s.vcc(32);
    s.drive(1, -1);
    s.p.clock().advanceNs(ns);
    s.vpp(1);
    EXPECT_EQ(s.fights("MCLR not held low").size(), ns < 1000 ? 0u : 1u) << ns;
  }
}

// A9 of a part without an identifier mode is rated as its other pins: the
// 12.5 V of a code read is above it; a CMOS EPROM's A9 takes it.
TEST(Contention, TwelveVoltsOnA9AboveTheRatingOfAPartWithoutIdentifier) {
  struct Rating {
    const char* part;
    int a9;  // chip pin
    bool over;
  };
  for (const Rating& r : {Rating{"2716", 22, true}, Rating{"2816A", 22, true}, Rating{"AT27C512", 24, false}}) {
    SCOPED_TRACE(r.part);
    Socket s(r.part);
    s.vpp(r.a9, 12500);
    EXPECT_EQ(s.chip->overRated(), r.over);
    if (r.over) EXPECT_EQ(s.chip->overRatings()[0].chipPin, r.a9);
  }
}

}  // namespace contention
}  // namespace
