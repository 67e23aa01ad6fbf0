// The 8051 commands of the parallel bus images against a seated AT89C52:
// port 0 as the address low byte, the 256-byte block read stepping it,
// BusDataOut / BusStrobeRead on P0, and BusByteOut / BusSampleData on the
// 20-pin parts' data lines without any pulse, let go of by the chip's bus
// direction.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "proto/Commands.h"
#include "link/Queue.h"
#include "sim/At89c5xChip.h"
#include "sim/Mcs51Bus.h"
#include "sim/SocketBoard.h"
#include "support/SimLink.h"

namespace {

using testsupport::SimLink;

void Ctl(uint8_t fn, uint8_t value) {
  FlushQueue();
  QueueCmd4(OpCtlWrite, fn, value, 0);
  FlushQueue();
}
void Pin(int pin, int level) { QueueCmd2(level ? OpPinHigh : OpPinLow, uint8_t(pin)); }

// Powers the chip in read mode (RST high, PSEN low, PROG high, EA high,
// P2.6 P2.7 low, P3.6 P3.7 high) with the address high byte `high`.
void ReadMode(int vccPin, int high) {
  Ctl(CtlGndPin, 20);
  Ctl(CtlVccLevel, 50);
  Ctl(CtlVccPin, uint8_t(vccPin));
  Ctl(CtlClockPin, 19);
  for (auto [pin, level] : std::vector<std::pair<int, int>>{
           {9, 1}, {29, 0}, {30, 1}, {31, 1}, {27, 0}, {28, 0}, {16, 1}, {17, 1}})
    Pin(pin, level);
  for (int i = 0; i < 6; ++i) Pin(21 + i, high >> i & 1);
  FlushQueue();
}

TEST(Mcs51Bus, BlockReadStepsTheLowByteUnderBothImages) {
  struct Case {
    const char* image;
    sim::At89c5xSeat seat;
    int vccPin;
  };
  for (const Case& c : {Case{"vudorur.bit", sim::At89c5xSeat::Dip40, 40},
                        Case{"kivteskat51plcc44.bit", sim::At89c5xSeat::Adapter44, 42}}) {
    SCOPED_TRACE(c.image);
    SimLink link(sim::Model::Drux);
    auto& p = link.programmer();
    p.loadImage(c.image);
    auto chip = sim::SeatAt89c5x(p, sim::kAt89c52Part, c.seat);
    for (int a = 0; a < 0x2000; ++a) chip->chip().memory()[size_t(a)] = uint8_t(a * 7 + (a >> 8));
    ReadMode(c.vccPin, 0x13);
    QueueCmd2(OpPortWriteN(0), 0x80);  // a block that starts mid-page wraps inside it
    std::array<uint8_t, 256> block{};
    ReadBlock256(block);
    for (int k = 0; k < 256; ++k) {
      const int a = 0x1300 | ((0x80 + k) & 0xFF);
      ASSERT_EQ(block[size_t(k)], chip->chip().memory()[size_t(a)]) << "offset " << k;
    }
    // Port 0 is back at its start: the next block reads the same bytes.
    std::array<uint8_t, 256> again{};
    ReadBlock256(again);
    EXPECT_EQ(again, block);
    EXPECT_TRUE(p.violations().empty()) << p.violations().front();
  }
}

TEST(Mcs51Bus, DataOutHoldsP0AndStrobeReadSamplesTheChip) {
  SimLink link(sim::Model::Zeph);
  auto& p = link.programmer();
  p.loadImage("vudorur.bit");
  auto chip = sim::SeatAt89c5x(p, sim::kAt89c51Part, sim::At89c5xSeat::Dip40);
  chip->chip().memory()[0x25] = 0xC3;
  QueueCmd2(BusDataOut, 0xA5);
  FlushQueue();
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(p.drivenLevel(39 - bit), 0xA5 >> bit & 1) << "P0." << bit;
  ReadMode(40, 0);
  QueueCmd2(OpPortWriteN(0), 0x25);
  QueueCmd1(BusStrobeRead);
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 0xC3);
  EXPECT_EQ(p.drivenLevel(39), -1) << "the strobe read releases P0";
}

// Drives the 20-pin parts' data lines like a chip would.
struct LineDriver : sim::SocketDevice {
  uint8_t value = 0;
  int pinLevel(sim::Programmer&, int pin) override {
    return pin >= 22 && pin <= 29 ? (value >> (pin - 22) & 1) : -1;
  }
};

TEST(Mcs51Bus, ByteLinesOutAndSampledWithoutAPulse) {
  SimLink link(sim::Model::Yomi);
  auto& p = link.programmer();
  p.loadImage("vudorur.bit");
  QueueCmd2(BusByteOut, 0x3C);
  FlushQueue();
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(p.drivenLevel(22 + bit), 0x3C >> bit & 1);
  auto lines = std::make_shared<LineDriver>();
  lines->value = 0x96;
  p.addDevice(lines);
  std::array<int, 49> before{};
  for (int pin = 1; pin <= 40; ++pin) before[size_t(pin)] = p.drivenLevel(pin);
  QueueCmd1(BusSampleData);
  QueueCmd1(BusSampleData);
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 0x96);
  EXPECT_EQ(ReplyBuffer[1], 0x96);
  for (int pin = 1; pin <= 40; ++pin) {
    if (pin >= 22 && pin <= 29) continue;
    EXPECT_EQ(p.drivenLevel(pin), before[size_t(pin)]) << "pin " << pin << " moved";
  }
}

// The bus direction that gives the data lines to the chip (bit 1 clear: 9)
// lets go of the byte BusByteOut put on them at once; 15 keeps it; a line a
// pin command has taken since stays as that command left it.
TEST(Mcs51Bus, TheChipsBusDirectionLetsGoOfTheByteLines) {
  struct Case {
    int direction;
    int pinTaken;  // a line driven low by a pin command after the byte (0: none)
    uint8_t released;
  };
  for (const Case& c : {Case{15, 0, 0x00}, Case{9, 0, 0xFF}, Case{9, 29, 0x7F}}) {
    SCOPED_TRACE(c.direction * 100 + c.pinTaken);
    SimLink link(sim::Model::Yomi);
    auto& p = link.programmer();
    p.loadImage("vudorur.bit");
    Ctl(CtlBusDirection, 15);
    QueueCmd2(BusByteOut, 0xA5);
    if (c.pinTaken != 0) Pin(c.pinTaken, 0);
    Ctl(CtlBusDirection, uint8_t(c.direction));
    for (int bit = 0; bit < 8; ++bit) {
      const int pin = 22 + bit;
      const int expected = (c.released >> bit & 1) ? -1 : pin == c.pinTaken ? 0 : 0xA5 >> bit & 1;
      EXPECT_EQ(p.drivenLevel(pin), expected) << "pin " << pin;
    }
  }
}
}  // namespace
