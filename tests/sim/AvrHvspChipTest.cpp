// The 8-pin AVR parts in high-voltage serial mode, driven pin by pin: the
// entry conditions, the first-instruction delay, the write times and a
// write cut by the 12 V going off.
#include <gtest/gtest.h>

#include "sim/AvrHvspChip.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"

namespace {
namespace avr_hvsp_chip {

using Pins = sim::AvrHvspPins;

struct Drive {
  explicit Drive(const char* part) : chip(sim::ChipCatalog::seat(p, part)) {}
  sim::Programmer p{sim::Model::Drux};
  sim::SeatedChip chip;
  sim::AvrHvspChip& hv() { return *chip.as<sim::AvrHvspChip>(); }

  int at(int chipPin) { return chip->socketPin(chipPin); }
  void drive(int chipPin, int level) { p.drivePin(at(chipPin), level); }
  void power(bool on) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = on ? at(Pins{}.gnd) : 0;
    s.vccLevel = 50;
    s.vccPin = on ? at(Pins{}.vcc) : 0;
    p.suppliesChanged();
  }
  void twelveVolts(bool on) {
    sim::Supplies& s = p.mutableSupplies();
    s.vppLevel = 120;
    s.vppPin = on ? at(Pins{}.reset) : 0;
    p.suppliesChanged();
  }
  // The entry: RESET held at 0 V from before Vcc (or left to float),
  // `toggles` SCI pulses, SDI at `sdi`, the 12 V `afterVccUs` after Vcc
  // (the driver lets go of RESET just before the 12 V is switched on).
  struct Entry {
    int toggles = 6;
    int sdi = 0;
    bool resetHeld = true;
    uint64_t afterVccUs = 30;
    uint64_t sdoReleaseUs = 10;  // SDO let go of this long after the 12 V
  };
  void enter(const Entry& e) {
    const Pins q;
    for (int pin : {q.sci, q.sii, q.sdo}) drive(pin, 0);
    drive(q.sdi, e.sdi);
    if (e.resetHeld) drive(q.reset, 0);
    power(true);
    for (int i = 0; i < e.toggles; ++i) {
      drive(q.sci, 1);
      drive(q.sci, 0);
    }
    p.clock().advanceUs(e.afterVccUs);
    drive(q.reset, -1);
    twelveVolts(true);
    // The Prog_enable pins kept a while; SDO let go of.
    p.clock().advanceUs(e.sdoReleaseUs);
    drive(q.sdo, -1);
    if (e.sdoReleaseUs < 20) p.clock().advanceUs(20 - e.sdoReleaseUs);
    drive(q.sdi, 0);
  }
  void enter(int toggles, int sdi = 0) { enter({.toggles = toggles, .sdi = sdi}); }
  uint8_t frame(uint8_t sdi, uint8_t sii) {
    const Pins q;
    uint8_t out = 0;
    for (int i = 0; i < 11; ++i) {
      const bool data = i >= 1 && i <= 8;
      drive(q.sci, 0);
      drive(q.sdi, data ? (sdi >> (8 - i)) & 1 : 0);
      drive(q.sii, data ? (sii >> (8 - i)) & 1 : 0);
      p.clock().advanceUs(1);
      if (data) out = uint8_t(out << 1 | (p.readPin(at(q.sdo)) > 0 ? 1 : 0));
      drive(q.sci, 1);
      p.clock().advanceUs(1);
    }
    drive(q.sci, 0);
    return out;
  }
  uint8_t signature(uint8_t n) {
    frame(0x08, 0x4C);
    frame(n, 0x0C);
    frame(0x00, 0x68);
    return frame(0x00, 0x6C);
  }
};

// The entry each datasheet asks: the ATtiny12 four SCI toggles with RESET
// at 0 V and SDI low before the 12 V; the ATtiny13 what both revisions of
// its datasheet ask (2535E: RESET at 0 V and six SCI toggles; 2535J and the
// ATtiny13A's 8126F: the 12 V 20-60 us after Vcc), and 300 us before its
// first instruction.
TEST(AvrHvspChip, EntryAsEachDatasheetAsks) {
  using E = Drive::Entry;
  struct Case {
    const char* what;
    const char* part;
    E entry;
    uint64_t waitUs;
    bool enters;
  };
  const Case cases[] = {
      {"four toggles", "ATtiny12", {.toggles = 4}, 10, true},
      {"three toggles", "ATtiny12", {.toggles = 3}, 10, false},
      {"SDI high", "ATtiny12", {.toggles = 4, .sdi = 1}, 10, false},
      {"RESET floating while SCI toggles", "ATtiny12", {.toggles = 4, .resetHeld = false}, 10, false},
      {"12 V 12 ms after Vcc", "ATtiny12", {.toggles = 4, .afterVccUs = 12100}, 10, true},
      {"as both revisions ask", "ATtiny13", {}, 300, true},
      {"five toggles", "ATtiny13", {.toggles = 5}, 300, false},
      {"RESET floating", "ATtiny13", {.resetHeld = false}, 300, false},
      {"12 V 10 us after Vcc", "ATtiny13", {.afterVccUs = 10}, 300, false},
      {"12 V 12.1 ms after Vcc", "ATtiny13", {.afterVccUs = 12100}, 300, false},
      {"12 V 55 us after Vcc", "ATtiny13", {.afterVccUs = 55}, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + ": " + c.what);
    Drive d(c.part);
    d.enter(c.entry);
    EXPECT_EQ(d.hv().inMode(), c.enters);
    EXPECT_EQ(d.chip->violations().empty(), c.enters);
    d.p.clock().advanceUs(c.waitUs);
    const uint8_t id2 = d.signature(2);
    if (c.enters) { EXPECT_EQ(id2, d.hv().part().signature[2]); }
  }
  // The ATtiny13's first instruction no sooner than 300 us after the 12 V.
  Drive d("ATtiny13");
  d.enter({});
  d.p.clock().advanceUs(100);
  d.signature(2);
  EXPECT_FALSE(d.chip->violations().empty());
}

// SDO is the chip's output in the mode (RDY/BSY): the entry holds it low
// with the other Prog_enable pins as the 12 V comes and must let go of it
// as the chip takes it: the ATtiny13 once its Prog_enable signature is
// latched (the pins kept 10 us), the others by their first instruction's
// time. A driver left on it is a contention from then to its release, seen
// although no pin event falls between; let go of inside the ATtiny13's
// 10 us the signature is not latched.
TEST(AvrHvspChip, TheEntryMustLetGoOfSdoBeforeTheChipDrivesIt) {
  struct Case {
    const char* part;
    uint64_t releaseUs;
    uint64_t foughtUs;  // 0: no contention
    bool enters;
  };
  const Case cases[] = {
      {"ATtiny13", 10, 0, true},    {"ATtiny13", 20, 10, true},    {"ATtiny13", 1000, 990, true},  // from 10 us on
      {"ATtiny13", 5, 0, false},    {"ATtiny12", 1, 0, true},
      {"ATtiny12", 1000, 992, true},  // from 8 us on
      {"AT90S2343HV", 210000, 209992, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " SDO let go of after " + std::to_string(c.releaseUs) + " us");
    Drive d(c.part);
    d.enter({.sdoReleaseUs = c.releaseUs});
    EXPECT_EQ(d.hv().inMode(), c.enters);
    const int sdo = d.at(Pins{}.sdo);
    uint64_t fought = 0;
    for (const auto& k : d.p.contentionLog())
      if (k.pin == sdo) fought += k.durationNs;
    EXPECT_EQ(fought, c.foughtUs * 1000);
    // Once let go of, the chip drives it: ready.
    if (c.enters) EXPECT_EQ(d.p.readPin(sdo), 1);
  }
}

// The 12 V reaches RESET only while the programmer's driver lets go of the
// pin: held low against the selected 12 V the pin stays at 0 V (the
// over-rating scan sees 0 V there), no entry, and it is logged. Released
// long before the 12 V, RESET floats up: no entry either.
TEST(AvrHvspChip, ADriverHoldingResetLowKeepsTheTwelveVoltsOffAndIsLogged) {
  Drive d("ATtiny13");
  const Pins q;
  for (int pin : {q.sci, q.sii, q.sdo, q.sdi}) d.drive(pin, 0);
  d.drive(q.reset, 0);
  d.twelveVolts(true);  // selected before Vcc, the pin held at 0 V
  d.power(true);
  EXPECT_FALSE(d.hv().inMode());
  EXPECT_FALSE(d.chip->overRated());
  ASSERT_EQ(d.chip->violations().size(), 1u);
  EXPECT_NE(d.chip->violations()[0].find("driver holds it at 0 V"), std::string::npos) << d.chip->violations()[0];

  // Released in the switch's own transfer RESET is still at 0 V when the
  // 12 V comes; released 25 us before, it has floated up.
  for (const int earlyUs : {0, 25}) {
    SCOPED_TRACE(earlyUs);
    Drive e("ATtiny13");
    for (int pin : {q.sci, q.sii, q.sdo, q.sdi}) e.drive(pin, 0);
    e.drive(q.reset, 0);
    e.power(true);
    for (int i = 0; i < 6; ++i) {
      e.drive(q.sci, 1);
      e.drive(q.sci, 0);
    }
    e.p.clock().advanceUs(30 - earlyUs);
    e.drive(q.reset, -1);
    e.p.clock().advanceUs(earlyUs);
    e.twelveVolts(true);
    EXPECT_EQ(e.hv().inMode(), earlyUs == 0);
    EXPECT_EQ(e.chip->violations().empty(), earlyUs == 0);
  }
}

// The last flash word's high byte: written after the part's time; a frame
// during it is refused; the 12 V off before its end loses it.
TEST(AvrHvspChip, WritesKeepTheirTimeAndTheTwelveVoltsOffLosesThem) {
  struct Case {
    const char* what;
    uint64_t waitUs;
    bool cut;
    uint8_t expected;
    bool violation;
  };
  const Case cases[] = {{"full time", 4500, false, 0x5A, false},
                        {"frame early", 4000, false, 0x5A, true},
                        {"12 V off early", 4000, true, 0xFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d("ATtiny12");
    d.enter(4);
    d.p.clock().advanceUs(100);
    for (auto [sdi, sii] : {std::pair{0x10, 0x4C}, {0x01, 0x1C}, {0xFF, 0x0C}, {0x5A, 0x3C}, {0x00, 0x74}, {0x00, 0x7C}})
      d.frame(uint8_t(sdi), uint8_t(sii));
    d.p.clock().advanceUs(c.waitUs);
    if (c.cut) d.twelveVolts(false);
    else d.frame(0x00, 0x4C);
    d.p.clock().advanceUs(5000);
    d.power(false);
    EXPECT_EQ(d.hv().flash()[0x3FF], c.expected);
    EXPECT_EQ(!d.chip->violations().empty(), c.violation);
  }
}

}  // namespace avr_hvsp_chip
}  // namespace
