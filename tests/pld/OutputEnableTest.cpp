// The PLD models outside edit mode run their design: which output pins a
// powered GAL16V8 or 22V10 drives, by its architecture fuses and output
// enable terms (the data sheets' output macrocell modes), seen as the
// contentions a driver on every output pin opens.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/GalChip.h"
#include "sim/Pld22V10Chip.h"

namespace {

struct Bench {
  explicit Bench(const char* part) : chip(sim::ChipCatalog::seat(p, part)) {}
  sim::Programmer p{sim::Model::Drux};
  sim::SeatedChip chip;

  // Vcc and ground on, the programmer's drivers low on `pins` (chip pins),
  // then the chip pins that fight them.
  std::set<int> Fighting(int vcc, int gnd, const std::vector<int>& pins, int vppPin = 0, int vppLevel = 0) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = chip->socketPin(gnd);
    s.vccLevel = 50;
    s.vccPin = chip->socketPin(vcc);
    s.vppLevel = vppLevel;
    s.vppPin = vppPin ? chip->socketPin(vppPin) : 0;
    p.suppliesChanged();
    for (int pin : pins) p.drivePin(chip->socketPin(pin), 0);
    std::set<int> fighting;
    for (const std::string& c : p.contentions()) {
      const size_t at = c.find("chip pin ");
      if (at != std::string::npos) fighting.insert(std::stoi(c.substr(at + 9)));
    }
    return fighting;
  }
};

TEST(PldOutputEnable, AGal16V8DrivesTheOutputsItsArchitectureEnables) {
  constexpr int a = 32 * 64;  // the array's fuses
  const auto fuse = [](sim::GalChip& g, int n, int v) { g.memories()[0].write(uint32_t(n), uint32_t(v)); };
  struct Case {
    const char* name;
    std::function<void(sim::GalChip&)> program;
    int oe;  // level on /OE (pin 11)
    std::set<int> fighting;
  };
  const std::vector<Case> cases = {
      // Erased: complex mode, every first term without an input is true.
      {"erased", [](sim::GalChip&) {}, 1, {12, 13, 14, 15, 16, 17, 18, 19}},
      // Simple mode, AC1 1 (input) on all but OLMC 7 (pin 12).
      {"simple", [&](sim::GalChip& g) {
         fuse(g, a + 145, 0);
         fuse(g, a + 72 + 7, 0);
       }, 1, {12}},
      // Complex mode, OLMC 0's enable term (term 0) disabled by its PTD
      // fuse, OLMC 7's (term 56) holding input column 30 and its complement.
      {"complex, two terms false", [&](sim::GalChip& g) {
         fuse(g, a + 80, 0);
         fuse(g, 30 + 56 * 32, 0);
         fuse(g, 31 + 56 * 32, 0);
       }, 1, {13, 14, 15, 16, 17, 18}},
      // Registered mode, every OLMC registered: /OE decides.
      {"registered, /OE high", [&](sim::GalChip& g) {
         fuse(g, a + 144, 0);
         for (int n = 0; n < 8; ++n) fuse(g, a + 72 + n, 0);
       }, 1, {}},
      {"registered, /OE low", [&](sim::GalChip& g) {
         fuse(g, a + 144, 0);
         for (int n = 0; n < 8; ++n) fuse(g, a + 72 + n, 0);
       }, 0, {12, 13, 14, 15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b("GAL16V8B");
    auto& gal = *b.chip.as<sim::GalChip>();
    c.program(gal);
    b.p.drivePin(b.chip->socketPin(11), c.oe);
    EXPECT_EQ(b.Fighting(20, 10, {12, 13, 14, 15, 16, 17, 18, 19}), c.fighting);
  }
  // In edit mode (12 V on pin 2, P/V high) the erased chip drives nothing.
  Bench edit("GAL16V8B");
  edit.p.drivePin(edit.chip->socketPin(19), 1);
  EXPECT_EQ(edit.Fighting(20, 10, {12, 13, 14, 15, 16, 17, 18}, 2, 120), std::set<int>{});
}

TEST(PldOutputEnable, A22V10DrivesTheOutputsItsEnableTermsAllow) {
  // Erased: every output enabled. The enable term of the last macrocell
  // (term 122, pin 14) holding input column 42 and its complement: that
  // output off.
  Bench erased("ATF22V10B");
  const std::vector<int> outputs = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  EXPECT_EQ(erased.Fighting(24, 12, outputs), std::set<int>(outputs.begin(), outputs.end()));
  Bench off("ATF22V10B");
  auto fuses = off.chip->memories()[0];
  fuses.write(42 + 44 * 122, 0);
  fuses.write(43 + 44 * 122, 0);
  EXPECT_EQ(off.Fighting(24, 12, outputs), std::set<int>(outputs.begin() + 1, outputs.end()));
}

}  // namespace
