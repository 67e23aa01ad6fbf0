// The AVR SPI programming interface on its own clock: the echo, the
// out-of-step chip, the write times and a write cut by Vcc off.
#include <gtest/gtest.h>

#include <string_view>

#include "sim/AvrSerialChip.h"

namespace {

struct Memory : sim::AvrSerialMemory {
  std::vector<uint8_t> f = std::vector<uint8_t>(2048, 0xFF), e = std::vector<uint8_t>(128, 0xFF);
  uint8_t fuseByte = 0xDF, locks = 0xFF;
  std::vector<uint8_t>& flash() override { return f; }
  std::vector<uint8_t>& eeprom() override { return e; }
  uint8_t fuse(int) override { return fuseByte; }
  void setFuse(int, uint8_t v) override { fuseByte = uint8_t(v | 0xDE); }
  uint8_t lockBits() override { return locks; }
  void setLockBits(uint8_t v) override { locks = uint8_t(v | 0xFC); }
  std::array<uint8_t, 3> signature() override { return {0x1E, 0x91, 0x03}; }
  uint8_t calibration(int) override { return 0xFF; }
  // The AT90S2343's one fuse and lock read: LB1 bit 7, LB2 bit 6, SPIEN 5, RCEN 0.
  uint8_t readAs(const char*, uint8_t stored) override { return stored; }
  uint8_t bitsOf(const char* name) override { return std::string_view(name) == "lock" ? 0xC0 : 0x21; }
};

constexpr sim::AvrSerialTiming kTiming = {9'000'000, 9'000'000, 18'000'000, 9'000'000, 9'000'000};

struct Drive {
  explicit Drive(bool strict) { log.setStrict(strict); }
  Memory m;
  sim::ViolationLog log;
  sim::AvrSpiPort spi{sim::AvrSpiSet::At90s2323, kTiming, m, log};
  uint64_t t = 0;
  bool powered = false, reset = true, sck = false;

  void pins(bool mosi = false) { spi.update(t, powered, reset, sck, mosi); }
  void power(bool on) {
    powered = on;
    pins();
  }
  void resetLevel(bool high) {
    reset = high;
    pins();
  }
  // One byte, MSB first; the byte the chip shifted out meanwhile.
  uint8_t shift(uint8_t out) {
    uint8_t in = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const bool mosi = (out >> bit) & 1;
      pins(mosi);
      t += 4000;
      in = uint8_t(in << 1 | spi.miso());
      sck = true;
      pins(mosi);
      t += 4000;
      sck = false;
      pins(mosi);
    }
    return in;
  }
  std::array<uint8_t, 4> instruction(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return {shift(a), shift(b), shift(c), shift(d)};
  }
  void waitMs(double ms) {
    t += uint64_t(ms * 1e6);
    spi.settle(t);
  }
};

TEST(AvrSpiPort, EchoOutOfStepAndReset) {
  Drive d(true);
  d.power(true);
  d.resetLevel(false);
  EXPECT_EQ(d.instruction(0xAC, 0x53, 0x00, 0x00)[2], 0x53);
  EXPECT_EQ(d.instruction(0x30, 0x00, 0x02, 0x00)[3], 0x03);  // signature byte 2

  // One stray clock: no echo however often the enable comes, until a RESET
  // pulse puts the chip back in step.
  d.spi.setStrayBits(1);
  d.resetLevel(true);
  d.resetLevel(false);
  for (int i = 0; i < 4; ++i) EXPECT_NE(d.instruction(0xAC, 0x53, 0x00, 0x00)[2], 0x53);
  d.spi.setStrayBits(0);
  d.resetLevel(true);
  d.resetLevel(false);
  EXPECT_EQ(d.instruction(0xAC, 0x53, 0x00, 0x00)[2], 0x53);
  EXPECT_TRUE(d.log.empty());
}

// The last flash word's high byte and then the EEPROM's last byte: each
// written after the part's 9 ms; an instruction that comes early is refused
// (strict); a write that Vcc off cuts short is lost.
TEST(AvrSpiPort, WritesKeepTheirTimeAndVccOffLosesThem) {
  struct Case {
    const char* what;
    double waitMs;
    bool cutByVccOff;
    uint8_t expected;
    bool violation;
  };
  const Case cases[] = {{"full time", 9.0, false, 0x5A, false},
                        {"next instruction early", 8.0, false, 0x5A, true},
                        {"Vcc off early", 8.0, true, 0xFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d(true);
    d.power(true);
    d.resetLevel(false);
    d.instruction(0xAC, 0x53, 0x00, 0x00);
    d.instruction(0x48, 0x03, 0xFF, 0x5A);  // word 3FFh, high byte
    d.waitMs(c.waitMs);
    if (c.cutByVccOff) {
      d.power(false);
    } else {
      d.instruction(0xC0, 0x00, 0x7F, 0x11);  // the EEPROM's last byte next
      d.waitMs(9.0);
      d.power(false);
    }
    EXPECT_EQ(d.m.f[0x7FF], c.expected);
    EXPECT_EQ(!d.log.empty(), c.violation);
    if (!c.cutByVccOff) { EXPECT_EQ(d.m.e[0x7F], c.violation ? 0xFF : 0x11); }
  }
}

}  // namespace
