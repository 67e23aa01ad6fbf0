// The page-write flash and EEPROM models against their datasheets, driven
// pin by pin in virtual time: a page load within the byte-load cycle
// programs its page; the strict rules (a byte after the load closed, a
// write during the cycle, a byte outside the page, a sector with bytes not
// loaded, a write right after power-up, power lost in the cycle) are
// logged and the action dropped; software data protection as shipped, on
// and off, over power; the flash's software chip erase and product ID; the
// EEPROM's 12 V chip clear and its timing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/PageWriteChip.h"

namespace {

using sim::PageWriteChip;

constexpr uint64_t kUs = 1000, kMs = 1000000;

// A chip of the catalogue seated on a fresh programmer, driven in chip pin
// numbers.
struct Drive {
  sim::Programmer p{sim::Model::Drux};
  sim::SeatedChip seated;
  PageWriteChip* chip = nullptr;

  explicit Drive(const char* part, bool strict = true) {
    seated = sim::ChipCatalog::seat(p, part, {.strict = strict});
    chip = seated.as<PageWriteChip>();
  }
  const sim::PagePart& part() const { return chip->part(); }
  int pins() const { return part().pins; }
  int at(int chipPin) const { return chip->socketPin(chipPin); }
  void pin(int chipPin, int level) { p.drivePin(at(chipPin), level); }
  void wait(uint64_t ns) { p.clock().advanceNs(ns); }
  std::array<int, 8> data() const {
    return pins() == 32 ? std::array<int, 8>{13, 14, 15, 17, 18, 19, 20, 21}
                        : std::array<int, 8>{11, 12, 13, 15, 16, 17, 18, 19};
  }

  // Vcc on, the controls high (none before Vcc: it would feed the
  // unpowered chip), then the power-up write delay.
  void powerUp() {
    supply(50, at(pins()));
    pin(part().ce, 1);
    pin(part().oe, 1);
    pin(part().we, 1);
    wait(6 * kMs);
  }
  // Every pin low, then Vcc off (no pin left high on the unpowered chip).
  void powerDown() {
    for (int c = 1; c < pins(); ++c) pin(c, 0);
    supply(0, 0);
  }
  void supply(int vccLevel, int vccPin) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = at(pins() / 2);
    s.vccLevel = vccLevel;
    s.vccPin = vccPin;
    p.suppliesChanged();
  }
  void vpp(int chipPin, int mv) {
    sim::Supplies& s = p.mutableSupplies();
    s.vppLevel = mv / 100;
    s.vppPin = chipPin ? at(chipPin) : 0;
    p.suppliesChanged();
  }
  void address(uint32_t a) {
    for (size_t i = 0; i < part().address.size(); ++i) pin(part().address[i], int((a >> i) & 1));
  }
  // One byte load strobed on WE# with CE# low (OE# high).
  void load(uint32_t a, uint8_t d) {
    address(a);
    for (int bit = 0; bit < 8; ++bit) pin(data()[size_t(bit)], (d >> bit) & 1);
    pin(part().ce, 0);
    pin(part().we, 0);
    wait(100);
    pin(part().we, 1);
    pin(part().ce, 1);
    wait(kUs);
  }
  void loads(std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    for (const auto& [a, d] : bytes) load(a, d);
  }
  // A whole page of `value + offset` at `base`, `gapNs` between the loads.
  void page(uint32_t base, uint8_t value, uint64_t gapNs = 10 * kUs) {
    for (uint32_t i = 0; i < part().page; ++i) {
      load(base + i, uint8_t(value + i));
      wait(gapNs);
    }
  }
  uint8_t read(uint32_t a) {
    for (int d : data()) pin(d, -1);
    address(a);
    pin(part().ce, 0);
    pin(part().oe, 0);
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (p.readPin(at(data()[size_t(bit)])) > 0) v |= uint8_t(1u << bit);
    pin(part().oe, 1);
    pin(part().ce, 1);
    return v;
  }
  // An event: the chip catches up with the time.
  void tick() { p.readPin(at(1)); }
  // Past the part's program cycle (and the load's close).
  void settle() {
    wait(part().writeCycleNs + 1 * kMs);
    read(0);
  }
  bool violated(const std::string& part) const {
    for (const std::string& v : chip->violations())
      if (v.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST(PageWriteChip, APageLoadedWithinTheByteLoadCycleIsProgrammed) {
  for (const char* part : {"AT29C256", "AT29C040A", "W29C020", "AT28C256", "HN58C65"}) {
    SCOPED_TRACE(part);
    Drive d(part);
    d.chip->setProtectedState(false);
    d.powerUp();
    const uint32_t base = d.chip->size() - d.part().page;  // the last page
    d.page(base, 0x30, d.part().byteLoadNs - 2 * kUs);
    d.wait(d.part().byteLoadNs);
    d.tick();
    EXPECT_TRUE(d.chip->busy());  // the load closed, the cycle runs
    d.settle();
    for (uint32_t i = 0; i < d.part().page; i += 7) EXPECT_EQ(d.read(base + i), uint8_t(0x30 + i)) << i;
    EXPECT_EQ(d.read(base + d.part().page - 1), uint8_t(0x30 + d.part().page - 1));
    EXPECT_EQ(d.read(0), 0xFF);
    EXPECT_EQ(d.chip->programs(), 1);
    EXPECT_TRUE(d.chip->violations().empty()) << d.chip->violations().front();
  }
}

TEST(PageWriteChip, StrictRulesAreLoggedAndTheActionDropped) {
  struct Case {
    const char* what;
    const char* part;
    std::function<void(Drive&)> act;
    const char* violation;
    uint32_t cell;   // a cell the dropped action would have changed
    uint8_t before;  // what it holds, before and after
  };
  const Case cases[] = {
      {"a byte after the load closed", "AT28C256",
       [](Drive& d) {
         d.load(0x100, 0x11);
         d.wait(200 * kUs);
         d.load(0x101, 0x22);
       },
       "after the load closed", 0x101, 0x5A},
      {"a write during the cycle", "AT28C256",
       [](Drive& d) {
         d.load(0x100, 0x11);
         d.wait(1 * kMs);
         d.load(0x2000, 0x22);
       },
       "while busy with the page program", 0x2000, 0x5A},
      {"a byte outside the page of its load", "AT28C256", [](Drive& d) { d.loads({{0x100, 0x11}, {0x140, 0x22}}); },
       "outside the page", 0x140, 0x5A},
      {"a sector with bytes not loaded", "AT29C256", [](Drive& d) { d.loads({{0x100, 0x11}, {0x101, 0x22}}); },
       "2 of 64 bytes loaded", 0x100, 0xA5},
      {"a write right after Vcc came up", "AT28C256",
       [](Drive& d) {
         d.supply(0, 0);
         d.supply(50, d.at(28));
         d.wait(1 * kMs);
         d.load(0x100, 0x11);
       },
       "writes are inhibited", 0x100, 0xA5},
      {"Vcc removed in the cycle", "W29C020",
       [](Drive& d) {
         d.page(0x100, 0x40);
         d.wait(1 * kMs);
         d.supply(0, 0);
       },
       "Vcc removed while busy", 0x100, 0xA5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d(c.part);
    d.chip->setProtectedState(false);
    d.chip->array()[c.cell] = c.before;
    d.powerUp();
    c.act(d);
    d.supply(50, d.at(d.pins()));
    d.settle();
    EXPECT_TRUE(d.violated(c.violation)) << (d.chip->violations().empty() ? "none" : d.chip->violations().front());
    EXPECT_EQ(d.chip->array()[c.cell], c.before);
  }
}

TEST(PageWriteChip, DataProtectionAsShippedOnAndOffOverPower) {
  for (const char* part : {"AT29C256", "W29C020", "AT28C256"}) {
    SCOPED_TRACE(part);
    Drive d(part);
    const bool eeprom = d.part().kind == sim::PageKind::Eeprom;
    // W29C020 comes protected, the Atmel parts do not.
    EXPECT_EQ(d.chip->protectedState(), std::string(part) == "W29C020");
    d.chip->setProtectedState(true);
    d.powerUp();
    // A plain load is not written; the EEPROM runs its timer (reads poll).
    d.page(0x200, 0x10);
    d.wait(d.part().byteLoadNs + 10 * kUs);
    d.tick();
    EXPECT_EQ(d.chip->busy(), eeprom);
    d.settle();
    EXPECT_EQ(d.read(0x200), 0xFF);
    EXPECT_EQ(d.chip->protectedLoadsRefused(), 1);
    // Off: AA 55 80 AA 55 20 and the page after it is written; the code is not.
    d.loads({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x20}});
    d.page(0x200, 0x20);
    d.settle();
    EXPECT_FALSE(d.chip->protectedState());
    EXPECT_EQ(d.read(0x200), 0x20);
    EXPECT_EQ(d.chip->array()[0x5555], 0xFF);
    // On: AA 55 A0 leads a written page and leaves the chip protected, over a power cycle.
    d.loads({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}});
    d.page(0x200, 0x30);
    d.settle();
    EXPECT_EQ(d.read(0x200 + 5), 0x35);
    d.powerDown();
    d.powerUp();
    EXPECT_TRUE(d.chip->protectedState());
    d.page(0x200, 0x40);
    d.settle();
    EXPECT_EQ(d.read(0x200), 0x30);
    EXPECT_TRUE(d.chip->violations().empty()) << d.chip->violations().front();
  }
}

TEST(PageWriteChip, FlashChipEraseAndProductId) {
  Drive d("AT29C010A");
  std::fill(d.chip->array().begin(), d.chip->array().end(), 0x00);
  d.powerUp();
  d.loads({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}});
  EXPECT_EQ(d.read(0), 0x1F);
  EXPECT_EQ(d.read(1), 0xD5);
  d.loads({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}});
  EXPECT_EQ(d.read(1), 0x00);
  d.vpp(d.part().a9, 12000);  // the hardware ID
  EXPECT_EQ(d.read(1), 0xD5);
  d.vpp(0, 0);
  d.loads({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
  EXPECT_EQ(d.read(0x1FFFF) & 0x80, 0x00);  // DQ7 low while erasing
  d.wait(d.part().chipEraseNs);
  EXPECT_EQ(d.read(0x1FFFF), 0xFF);
  EXPECT_EQ(d.read(0), 0xFF);
  EXPECT_EQ(d.chip->chipErases(), 1);
  EXPECT_FALSE(d.chip->overRated());
  EXPECT_TRUE(d.chip->violations().empty()) << d.chip->violations().front();
}

TEST(PageWriteChip, ChipClearAt12VOnOeWithItsTiming) {
  struct Case {
    const char* what;
    uint64_t setupNs, pulseNs, holdNs;
    int oeMv;
    const char* violation;  // nullptr: the chip is cleared
  };
  const Case cases[] = {
      {"datasheet timing", 10 * kMs, 20 * kMs, 20 * kMs, 12000, nullptr},
      {"a WE# pulse under 10 ms", 10 * kMs, 5 * kMs, 20 * kMs, 12000, "under 10 ms (tW)"},
      {"WE# right after CE# low", 1 * kMs, 20 * kMs, 20 * kMs, 12000, "under 5 ms (tS)"},
      {"12 V dropped under 10 ms after WE#", 10 * kMs, 20 * kMs, 2 * kMs, 12000, "under 10 ms (tH)"},
      {"OE# above its 12.5 V", 10 * kMs, 20 * kMs, 20 * kMs, 13000, "OE# (chip clear) at 13.00 V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d("AT28C256");
    std::fill(d.chip->array().begin(), d.chip->array().end(), 0x5A);
    d.powerUp();
    d.vpp(d.part().oe, c.oeMv);
    d.pin(d.part().ce, 0);
    d.wait(c.setupNs);
    d.pin(d.part().we, 0);
    d.wait(c.pulseNs);
    d.pin(d.part().we, 1);
    d.wait(c.holdNs);
    d.vpp(0, 0);
    d.pin(d.part().ce, 1);
    EXPECT_EQ(d.chip->chipClears(), c.violation ? 0 : 1);
    EXPECT_EQ(d.chip->array()[0x7FFF], c.violation ? 0x5A : 0xFF);
    if (c.violation) {
      EXPECT_TRUE(d.violated(c.violation)) << (d.chip->violations().empty() ? "none" : d.chip->violations().front());
    } else {
      EXPECT_TRUE(d.chip->violations().empty()) << d.chip->violations().front();
    }
    EXPECT_FALSE(d.chip->overRated());
  }
}

}  // namespace
