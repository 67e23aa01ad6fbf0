// The contention rule of the simulated socket: at every instant, a pin
// where the programmer's driver and the chip disagree is logged with its
// pin and duration. Each rule fires on a faulty sequence and stays quiet
// on the sound one beside it: a driver against a memory's enabled data
// output and an 8051's bus, a second supply or ground pin held against its
// net, a chip running outside its programming mode (an 8051 clocked before
// RST, a PIC or AVR with its reset pin let go, a PIC that leaves with Vpp
// before VDD), and A9 of a part without an identifier mode above its
// rating.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "families/common/ui/ProfiledWindow.h"
#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "support/ContentionTrace.h"
#include "support/KnownDeviations.h"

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

// A logic chip drives its outputs while it is powered: an IC tester that
// drives an output pin then fights it (the last gate's output, pin 11 of
// a 7400); on its inputs, or with the chip unpowered, nothing fights.
TEST(Contention, ADriverAgainstAPoweredLogicChipsOutput) {
  const auto powered = [](Socket& s) {
    s.gnd(7);
    s.vcc(14);
  };
  for (const Case& c : {
           Case{"the last gate's output driven while powered", "7400",
                [&](Socket& s) {
                  powered(s);
                  s.drive(11, 0);
                  s.waitUs(5);
                  s.drive(11, -1);
                },
                "holds chip pin 11 by its driver against the chip's enabled output, for 5.000 us"},
           Case{"only the inputs driven", "7400",
                [&](Socket& s) {
                  for (int in : {1, 2, 4, 5, 9, 10, 12, 13}) s.drive(in, 1);
                  powered(s);
                  s.waitUs(5);
                  for (int in : {1, 2, 4, 5, 9, 10, 12, 13}) s.drive(in, 0);
                },
                ""},
           Case{"the output held low before Vcc and let go before it rises", "7400",
                [&](Socket& s) {
                  s.gnd(7);
                  s.drive(11, 0);
                  s.waitUs(5);
                  s.drive(11, -1);
                  s.vcc(14);
                  s.waitUs(5);
                },
                ""},
       })
    Expect(c);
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
  // Each excursion apart from the next: one let go of and taken again at
  // one instant never stopped fighting.
  for (int n = 0; n < sim::Programmer::kContentionsKept + 3; ++n) {
    s.drive(19, 0);
    s.waitUs(n == sim::Programmer::kContentionsKept + 1 ? 7 : 1);
    s.drive(19, -1);
    s.waitUs(1);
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

// What the pins hold when an instant is over is what fights: a driver let
// go of and taken again at one instant (two pin events of one command)
// fought all along, one excursion.
TEST(Contention, AnExcursionGoesOnThroughAReleaseAndRetakeAtOneInstant) {
  Socket s("AT27C512");
  s.gnd(14);
  s.drive(20, 0);
  s.drive(22, 0);
  s.vcc(28);
  s.drive(19, 0);
  s.waitUs(2);
  s.drive(19, -1);
  s.drive(19, 0);
  s.waitUs(3);
  s.drive(19, -1);
  s.waitUs(1);
  const std::vector<std::string> all = s.p.contentions();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find(", for 5.000 us"), std::string::npos) << all[0];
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

// A serial memory's data-out comes on and goes off with its own state (a
// read shifting out) while the programmer's drivers stand still: a driver
// that holds SO from before fights it from the clock edge that turns it on
// until CS# turns it off, and no longer.
TEST(Contention, ADriverAgainstASerialMemorysDataOut) {
  // AT25040: CS# 1, SO 2, WP# 3, GND 4, SI 5, SCK 6, HOLD# 7, VCC 8.
  const auto readStatus = [](Socket& s, int so) {
    s.gnd(4);
    for (int c : {1, 3, 7}) s.drive(c, 1);
    s.drive(6, 0);
    s.drive(5, 0);
    s.drive(2, so);
    s.vcc(8);
    s.waitUs(100);
    s.drive(1, 0);
    for (int bit = 7; bit >= 0; --bit) {  // RDSR (05h); SO comes on at the last falling edge
      s.drive(5, (0x05 >> bit) & 1);
      s.waitUs(1);
      s.drive(6, 1);
      s.waitUs(1);
      s.drive(6, 0);
    }
    s.waitUs(5);
    s.drive(1, 1);
    s.waitUs(5);
  };
  for (const Case& c : {
           Case{"SO released", "AT25040", [&](Socket& s) { readStatus(s, -1); }, ""},
           Case{"SO held low from before", "AT25040", [&](Socket& s) { readStatus(s, 0); },
                "holds chip pin 2 by its driver against the chip's enabled output, for 5.000 us"},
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

// A VDD-first PIC whose configuration word has MCLRE programmed to 0 has
// its reset tied to VDD inside: it runs from VDD up until MCLR reaches
// Vihh, though MCLR is held low; erased (MCLRE 1) the low MCLR holds it.
// The configuration word keeps every other bit erased.
TEST(Contention, APicWithMclreProgrammedToZeroRunsWhateverMclrDoes) {
  struct Part {
    const char* name;
    int mclr, vdd, vss;
    uint32_t erased, mclre;
  };
  for (const Part& part : {Part{"PIC16F628", 4, 14, 5, 0x3DFF, 0x20}, Part{"PIC16F737", 1, 20, 19, 0x39FF, 0x20},
                           Part{"PIC12F508", 4, 1, 8, 0x01F, 0x10}, Part{"PIC12F509", 4, 1, 8, 0x01F, 0x10},
                           Part{"PIC16F505", 4, 1, 14, 0x03F, 0x20}, Part{"PIC16C505", 4, 1, 14, 0xFFF, 0x20}}) {
    for (const bool port : {false, true}) {
      const std::string name = std::string(part.name) + (port ? " MCLRE 0" : " MCLRE 1");
      const std::string logged = port ? "(VDD on outside programming mode with MCLRE 0 (MCLR an input, reset tied "
                                        "to VDD); reset pin " + std::to_string(part.mclr) + "), for 115.0"
                                      : "";
      Expect({name.c_str(), part.name,
              [&](Socket& s) {
                s.chip->configuration()->write(0, port ? part.erased & ~part.mclre : part.erased);
                s.drive(part.mclr, 0);
                s.gnd(part.vss);
                s.vcc(part.vdd);
                s.waitUs(115);
                s.drive(part.mclr, -1);
                s.vpp(part.mclr);
              },
              logged.c_str()});
    }
  }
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

namespace trace {

// The chip family's enumerator as the test folders' trace instantiations
// spell it (a family added to the catalogue must be named here: -Wswitch).
const char* Enumerator(sim::ChipFamily f) {
  using F = sim::ChipFamily;
  switch (f) {
    case F::Eprom: return "Eprom";
    case F::JedecFlash: return "JedecFlash";
    case F::Mcs51: return "Mcs51";
    case F::Avr: return "Avr";
    case F::AvrPage: return "AvrPage";
    case F::MidrangePic: return "MidrangePic";
    case F::Gal: return "Gal";
    case F::Logic: return "Logic";
    case F::Sonix: return "Sonix";
    case F::S3f: return "S3f";
    case F::Hc908: return "Hc908";
    case F::Cpld: return "Cpld";
    case F::Em78: return "Em78";
    case F::Mdt: return "Mdt";
    case F::MdtIsp: return "MdtIsp";
    case F::PageFlash: return "PageFlash";
    case F::PageEeprom: return "PageEeprom";
    case F::PackageFlash: return "PackageFlash";
    case F::FirmwareHub: return "FirmwareHub";
    case F::SerialMemory: return "SerialMemory";
    case F::Pld22V10: return "Pld22V10";
    case F::Ami22cv10: return "Ami22cv10";
    case F::Sram: return "Sram";
    case F::HoltekOtp: return "HoltekOtp";
    case F::Cr80p: return "Cr80p";
    case F::SonixOtp: return "SonixOtp";
    case F::BaselinePic: return "BaselinePic";
    case F::DsPic30: return "DsPic30";
    case F::Pic17: return "Pic17";
    case F::Sst89: return "Sst89";
    case F::Pic18: return "Pic18";
    case F::Mcs51Ldrom: return "Mcs51Ldrom";
  }
  return "";
}

// Whether a source instantiates the contention trace: the macro, a prefix,
// then the suite (spaces ignored). Read by hand: a recursive regex runs out
// of stack on a whole file.
bool Instantiates(const std::string& text) {
  const std::string macro = std::string("INSTANTIATE_TEST_SUITE_P") + "(";
  for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + 1)) {
    std::string args;
    for (size_t i = at + macro.size(); i < text.size() && args.size() < 64 && text[i] != ')'; ++i)
      if (!std::isspace(static_cast<unsigned char>(text[i]))) args += text[i];
    const size_t comma = args.find(',');
    if (comma != std::string::npos && args.compare(comma + 1, 16, "ContentionTrace,") == 0) return true;
  }
  return false;
}

// The test folders whose sources instantiate the contention trace over
// PowerDownCases, each with the text of its instantiating file.
std::map<std::string, std::string> TraceFolders() {
  std::map<std::string, std::string> folders;
  const std::filesystem::path tests = std::filesystem::path(MARLIX_SOURCE_DIR) / "tests";
  for (const auto& dir : std::filesystem::directory_iterator(tests)) {
    if (!dir.is_directory() || dir.path().filename() == "support") continue;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      if (f.path().extension() != ".cpp") continue;
      std::ifstream in(f.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (Instantiates(text) && text.find("PowerDownCases(") != std::string::npos)
        folders[dir.path().filename().string()] += text;
    }
  }
  return folders;
}

bool Names(const std::string& text, sim::ChipFamily f) {
  const std::string name = std::string("ChipFamily::") + Enumerator(f);
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if (end >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) return true;
  }
  return false;
}

// Every catalogued row is traced: its family is instantiated by exactly one
// test folder, and the row seats on its programmer as the trace seats it
// (the trace skips no row: one that cannot be seated or chosen fails it).
TEST(ContentionTraceRows, EveryFamilysCataloguedRowsAreTraced) {
  const std::map<std::string, std::string> folders = TraceFolders();
  ASSERT_FALSE(folders.empty());
  std::map<sim::ChipFamily, int> catalogued, traced;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    for (const std::string& line : e->listings) {
      ++catalogued[e->family];
      const bool adapter = line.find("*P44") != std::string::npos || line.find("*Q44") != std::string::npos;
      sim::Programmer p(e->programmer);
      if (sim::ChipCatalog::seat(p, e->part, {.adapter = adapter})) ++traced[e->family];
    }
  }
  for (const auto& [family, rows] : catalogued) {
    SCOPED_TRACE(Enumerator(family));
    std::vector<std::string> folder;
    for (const auto& [name, text] : folders)
      if (Names(text, family)) folder.push_back(name);
    EXPECT_EQ(folder.size(), 1u) << "folders tracing the family: " << ::testing::PrintToString(folder);
    // The rows PowerDownCases gives the folder are the catalogue's.
    EXPECT_EQ(testsupport::PowerDownCases({family}).size(), size_t(rows));
    EXPECT_EQ(traced[family], rows);
  }
}

// The trace's own body on a job of the test's own: the EPROM's data bus
// driven with CE# and OE# low and Vcc on (only D7, the last data pin)
// fails the trace; with OE# high, or a pin above its rating, as shown.
class TraceBody : public testsupport::ProgramBench {
 public:
  TraceBody() : ProgramBench(Row().listing + "\n", Row().programmer) {}
  static testsupport::ConformanceCase Row() {
    for (const testsupport::ConformanceCase& c : testsupport::PowerDownCases({sim::ChipFamily::Eprom}))
      if (c.part == "AT27C512") return c;
    return {};
  }
};

TEST_F(TraceBody, AJobThatFightsTheChipOrGoesAboveItsRatingFailsTheTrace) {
  // AT27C512: CE# 20, OE# 22, D7 on chip pin 19, Vcc 28, GND 14.
  struct Job {
    const char* name;
    int oe;          // OE#'s level while D7 is driven
    int d7Vpp;       // 100 mV units of Vpp switched onto D7 (0: its driver)
    const char* contention;  // a fragment of the finding, "" for none
    const char* overRating;
  };
  for (const Job& job : {
           Job{"D7 driven with the outputs on", 0, 0, "holds chip pin 19 by its driver against the chip's enabled output", ""},
           Job{"D7 driven with OE# high", 1, 0, "", ""},
           Job{"14 V on D7 with OE# high", 1, 140, "", "chip pin 19 (socket pin"},
       }) {
    SCOPED_TRACE(job.name);
    testsupport::TraceFindings found;
    const auto fight = [&](testsupport::ProgramBench& b, TProfiledWindow&) {
      sim::Programmer& p = b.p();
      const auto at = [&](int c) { return b.chip->socketPin(c); };
      for (int c = 1; c <= b.chip->seat().chipPins(); ++c) p.drivePin(at(c), -1);
      sim::Supplies& s = p.mutableSupplies();
      s.gndPin = at(14);
      s.vccPin = at(28);
      s.vccLevel = 50;
      p.suppliesChanged();
      p.drivePin(at(20), 0);
      p.drivePin(at(22), job.oe);
      if (job.d7Vpp != 0) {
        sim::Supplies& v = p.mutableSupplies();
        v.vppPin = at(19);
        v.vppLevel = job.d7Vpp;
        p.suppliesChanged();
      } else {
        p.drivePin(at(19), 1);
      }
      p.clock().advanceUs(10);
      sim::Supplies& off = p.mutableSupplies();
      off.vppPin = off.vppLevel = 0;
      p.suppliesChanged();
      p.drivePin(at(19), -1);
      p.drivePin(at(22), 1);
      p.drivePin(at(20), 1);
      sim::Supplies& down = p.mutableSupplies();
      down.vccPin = down.vccLevel = 0;
      p.suppliesChanged();
      p.drivePin(at(22), -1);
      p.drivePin(at(20), -1);
    };
    // The trace's own assertion fails the test: once, with the finding.
    const char* finding = *job.contention != 0 ? job.contention : job.overRating;
    if (*finding == 0) {
      found = testsupport::TraceRow(*this, Row(), fight);
    } else {
      EXPECT_NONFATAL_FAILURE(found = testsupport::TraceRow(*this, Row(), fight), finding);
    }
    const auto has = [](const std::vector<std::string>& log, const char* fragment) {
      return std::any_of(log.begin(), log.end(), [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
    };
    if (*job.contention == 0) {
      EXPECT_EQ(found.contentions, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(has(found.contentions, job.contention)) << ::testing::PrintToString(found.contentions);
    }
    if (*job.overRating == 0) {
      EXPECT_EQ(found.overRatings, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(has(found.overRatings, job.overRating)) << ::testing::PrintToString(found.overRatings);
    }
    EXPECT_EQ(found.clean(), *job.contention == 0 && *job.overRating == 0);
    Unseat();
    p().clearContentions();
  }
}

// The matcher tolerates only what an entry names whole: its window, part,
// step, chip pin, text, and no longer than its bound. The same finding
// with any one of them other is reported, and so is one still on.
TEST(KnownDeviationMatcher, ToleratesOnlyWhatAnEntryNamesWhole) {
  const testsupport::KnownDeviation entry{"111", "TWin", "PART1", "runs its program", "a test entry",
                                          "Auto|Read", 7, 2.5};
  const testsupport::Finding named{"the chip runs its program outside its programming mode", "Read", 7, 2500000};
  EXPECT_TRUE(testsupport::Tolerates(entry, "TWin", "part1", named));
  struct Other {
    const char* what;
    std::string window = "TWin", part = "PART1";
    testsupport::Finding finding;
  };
  const auto with = [&](auto change) {
    testsupport::Finding f = named;
    change(f);
    return f;
  };
  for (const Other& o : {
           Other{"another window", "TWin2", "PART1", named},
           Other{"another part", "TWin", "PART2", named},
           Other{"another step", "TWin", "PART1", with([](auto& f) { f.step = "ID"; })},
           Other{"no step marked", "TWin", "PART1", with([](auto& f) { f.step.clear(); })},
           Other{"another pin", "TWin", "PART1", with([](auto& f) { f.chipPin = 8; })},
           Other{"no pin", "TWin", "PART1", with([](auto& f) { f.chipPin = 0; })},
           Other{"one nanosecond longer", "TWin", "PART1", with([](auto& f) { f.durationNs = 2500001; })},
           Other{"still on", "TWin", "PART1", with([](auto& f) { f.stillOn = true; })},
           Other{"another text", "TWin", "PART1", with([](auto& f) { f.text = "holds chip pin 7 by its driver"; })},
       })
    EXPECT_FALSE(testsupport::Tolerates(entry, o.window, o.part, o.finding)) << o.what;
  // A step list is split at its bars, not searched as text.
  EXPECT_FALSE(testsupport::Tolerates(entry, "TWin", "PART1", with([](auto& f) { f.step = "Au"; })));
  EXPECT_TRUE(testsupport::Tolerates(entry, "TWin", "PART1", with([](auto& f) { f.step = "Auto"; })));
}

// Every excursion entry of the list is bounded: a named part, the steps it
// begins in, its chip pin and a measured duration.
TEST(KnownDeviationMatcher, EveryExcursionEntryNamesItsPartStepsPinAndDuration) {
  for (const testsupport::KnownDeviation& d : testsupport::KnownDeviations()) {
    const std::string violation = d.violation;
    if (violation.empty() || violation.rfind("conformance: ", 0) == 0) continue;
    SCOPED_TRACE(std::string(d.window) + " " + d.chip + ": " + violation);
    EXPECT_NE(std::string(d.chip), "*");
    EXPECT_NE(std::string(d.steps), "");
    EXPECT_GT(d.chipPin, 0);
    EXPECT_GT(d.maxMs, 0);
  }
}

}  // namespace trace
}  // namespace
