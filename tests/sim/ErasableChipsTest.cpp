// The datasheet rules of the electrically erasable EPROM, 12 V flash,
// SST28SF and byte-write EEPROM models, driven by raw command bytes on the
// parallel bus image: what a window must never do is logged and, strict,
// has no effect.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "link/Link.h"
#include "link/Queue.h"
#include "proto/Commands.h"
#include "sim/BootBlockFlash.h"
#include "sim/Eeprom28ByteChip.h"
#include "sim/ErasableEprom.h"
#include "sim/Flash28F010.h"
#include "sim/Sst28sfFlash.h"
#include "sim/SocketBoard.h"
#include "support/SimLink.h"

namespace {
namespace erasable_chips {

constexpr int kFlashMap[11] = {31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 5};  // A8..A18, 32-pin parts
constexpr int k28Map[7] = {31, 30, 27, 29, 8, 32, 7};                  // A8..A14, 28-pin parts

struct Bench {
  testsupport::SimLink link{sim::Model::Sarn};
  sim::Programmer& p = link.programmer();
  const int* map = kFlashMap;
  int bits = 11;
  uint32_t orMask = 0;  // address lines above the part held high
  uint8_t strobe = BusWriteStrobe;

  explicit Bench(std::shared_ptr<sim::ChipModel> chip) {
    p.trace().setEnabled(false);
    p.loadImage("vudorur.bit");
    sim::InstallSocketBoard(p);
    chip->setStrict(true);
    p.addDevice(chip);
  }
  void Use28Pins() {
    map = k28Map;
    bits = 7;
    strobe = BusWriteStrobeAlt;
  }
  void Ctl(uint8_t fn, uint8_t v) {
    FlushQueue();
    QueueCmd4(OpCtlWrite, fn, v, 0);
    FlushQueue();
  }
  void Pin(int pin, bool high) { QueueCmd2(high ? OpPinHigh : OpPinLow, uint8_t(pin)); }
  // Powered for writing: CE# low, OE# and WE# high, the bus driving.
  void Power(int vccPin) {
    Ctl(CtlGndPin, 20);
    Ctl(CtlVccLevel, 50);
    Ctl(CtlVccPin, uint8_t(vccPin));
    Ctl(CtlBusDirection, 15);
    Pin(26, false);
    Pin(28, true);
    Pin(35, true);
    Pin(33, true);
  }
  void Vpp(int mv, int pin) {
    Ctl(CtlVppLevel, uint8_t(mv / 100));
    Ctl(CtlVppPin, uint8_t(pin));
  }
  void Address(uint32_t a) {
    a |= orMask;
    QueueCmd2(OpPortWriteN(1), lnk::kBitReverse[a & 0xFF]);
    for (int i = 0; i < bits; ++i) Pin(map[i], (a >> (8 + i)) & 1);
  }
  // One write cycle (CE# low, OE# high) of v at a, queued only.
  void Write(uint32_t a, uint8_t v) {
    Address(a);
    QueueCmd2(OpPortWriteN(2), v);
    QueueCmd1(strobe);
  }
  void WaitUs(int us) {
    for (; us >= 10000; us -= 10000) QueueCmd1(OpWait10ms);
    for (; us > 0; us -= 10) QueueCmd1(OpWait10us);
  }
  uint8_t Read(uint32_t a) {
    Ctl(CtlBusDirection, 12);
    Address(a);
    Pin(28, false);
    QueueCmd1(OpSample3);
    Pin(28, true);
    std::array<uint8_t, 64> r{};
    ReadReply(r);
    Ctl(CtlBusDirection, 15);
    return r[0];
  }
  bool Logged(const sim::ChipModel& chip, const char* part) {
    for (const std::string& v : chip.violations())
      if (v.find(part) != std::string::npos) return true;
    return false;
  }
};

// 28F010: commands only with 12 V on Vpp; a program shorter than 10 us, and
// an erase pulse while a byte is not 00h, have no effect.
TEST(Flash28F010, CommandsNeedVppAndTheQuickPulseTimesAndAnEraseNeedsEveryByteAtZero) {
  auto chip = std::make_shared<sim::Flash28F010>();
  Bench b(chip);
  b.Power(36);
  b.Write(0x10, 0x40);
  b.Write(0x10, 0x00);
  b.Write(0x10, 0x00);
  EXPECT_EQ(b.Read(0x10), 0xFF) << "no Vpp: a read-only memory";
  b.Vpp(12000, 5);
  b.Write(0x10, 0x40);
  FlushQueue();  // the data and the next command in one packet: a few commands apart
  for (uint8_t v : {0x12, 0x00}) {
    QueueCmd2(OpPortWriteN(2), v);
    QueueCmd1(BusWriteStrobe);
  }
  EXPECT_EQ(b.Read(0x10), 0xFF);
  EXPECT_TRUE(b.Logged(*chip, "program pulse"));
  b.Write(0x10, 0x40);
  b.Write(0x10, 0x12);
  b.WaitUs(10);
  b.Write(0x10, 0x00);
  EXPECT_EQ(b.Read(0x10), 0x12);
  chip->clearViolations();
  b.Write(0, 0x20);
  b.Write(0, 0x20);
  b.WaitUs(10000);
  b.Write(0, 0xA0);
  b.Write(0, 0x00);
  EXPECT_EQ(b.Read(0x10), 0x12) << "over-erase refused";
  EXPECT_TRUE(b.Logged(*chip, "over-erase"));
  EXPECT_EQ(chip->erasePulses(), 0);
}

// W27E010: an erase pulse outside 95-105 ms, or the 21st after power-up,
// has no effect; a good one erases.
TEST(ErasableEprom, W27eErasesOnlyWithItsDatasheetPulse) {
  auto chip = std::make_shared<sim::ErasableEprom>(sim::ErasableKind::W27E010);
  chip->array()[0x100] = 0x00;
  Bench b(chip);
  b.Power(36);
  const auto pulse = [&](int us) {
    b.Ctl(CtlBusDirection, 15);
    b.Address(0);
    b.Pin(30, true);
    b.Vpp(14000, 5);
    b.Ctl(CtlVppPin, 0x80 | 30);  // the Sarn's second Vpp pin: A9
    b.Pin(35, false);
    b.WaitUs(us);
    b.Pin(35, true);
    FlushQueue();
  };
  pulse(50000);
  EXPECT_EQ(chip->array()[0x100], 0x00);
  EXPECT_TRUE(b.Logged(*chip, "erase pulse"));
  for (int i = 1; i < 20; ++i) {
    chip->erasePulsesNeeded = 0;  // never erases: only the count goes on
    pulse(100000);
  }
  chip->clearViolations();
  chip->erasePulsesNeeded = 1;
  pulse(100000);  // the 21st
  EXPECT_TRUE(b.Logged(*chip, "erase pulse 21"));
  EXPECT_EQ(chip->array()[0x100], 0x00);
  b.Ctl(CtlVccPin, 0);  // a new power-up
  b.Ctl(CtlVccPin, 36);
  chip->clearViolations();
  pulse(100000);
  EXPECT_EQ(chip->array()[0x100], 0xFF);
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
}

// AT28C64: a byte written while the last one is still being written is
// ignored (and logged); the chip clear takes a WE# pulse of 10 ms with 12 V
// on OE#.
TEST(Eeprom28ByteChip, WritesWaitForTheLastOneAndTheChipClearForItsPulse) {
  auto chip = std::make_shared<sim::Eeprom28ByteChip>(sim::Eeprom28Kind::C64);
  Bench b(chip);
  b.Use28Pins();
  b.Power(34);
  b.Write(0x1FFF, 0x12);
  b.Write(0x0000, 0x34);  // within the 1 ms write
  b.WaitUs(1000);
  b.Write(0x0001, 0x56);
  b.WaitUs(1000);
  EXPECT_EQ(b.Read(0x1FFF), 0x12);
  EXPECT_EQ(b.Read(0x0000), 0xFF);
  EXPECT_EQ(b.Read(0x0001), 0x56);
  EXPECT_TRUE(b.Logged(*chip, "byte write while busy"));
  const auto clear = [&](int us) {
    b.Pin(28, true);
    b.Vpp(12000, 28);
    b.Pin(33, false);
    b.WaitUs(us);
    b.Pin(33, true);
    b.Ctl(CtlVppPin, 0);
  };
  clear(5000);
  EXPECT_EQ(b.Read(0x1FFF), 0x12);
  clear(10000);
  EXPECT_EQ(b.Read(0x1FFF), 0xFF);
  EXPECT_EQ(chip->chipClears(), 1);
  EXPECT_FALSE(chip->overRated());
}

// SST28SF040A: protected at power-up; the seven reads lift it; the byte
// program is 10h (40h programs nothing).
TEST(Sst28sfFlash, ProtectedAtPowerUpAndProgrammedWithTenHex) {
  auto chip = std::make_shared<sim::Sst28sfFlash>();
  Bench b(chip);
  b.Power(36);
  const auto program = [&](uint8_t command, uint32_t a, uint8_t v) {
    b.Write(a, command);
    b.Write(a, v);
    b.WaitUs(40);
  };
  program(0x10, 0x100, 0x00);
  EXPECT_EQ(b.Read(0x100), 0xFF);
  EXPECT_TRUE(chip->isProtected());
  b.Ctl(CtlBusDirection, 12);
  b.Pin(28, false);
  for (uint32_t a : {0x1823u, 0x1820u, 0x1822u, 0x0418u, 0x041Bu, 0x0419u, 0x041Au}) {
    b.Address(a);
    b.Pin(26, true);
    b.Pin(26, false);
  }
  b.Pin(28, true);
  b.Ctl(CtlBusDirection, 15);
  EXPECT_FALSE(chip->isProtected());
  b.Pin(26, false);
  program(0x40, 0x100, 0x00);
  EXPECT_EQ(b.Read(0x100), 0xFF);
  program(0x10, 0x101, 0x00);
  EXPECT_EQ(b.Read(0x101), 0x00);
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
}

// 28F001BX-T: the boot block takes a program only with 12 V on OE# (or
// RP#); without it the status shows the program error.
TEST(BootBlockFlash, TheBootBlockIsLockedWithoutTwelveVoltsOnOe) {
  auto chip = std::make_shared<sim::BootBlockFlash>(true);
  Bench b(chip);
  b.orMask = 0xFFFE0000;  // RP# (A17's place) high
  b.Power(36);
  b.Vpp(12000, 5);
  const auto program = [&](uint32_t a) {
    b.Write(a, 0x40);
    b.Write(a, 0x00);
    b.WaitUs(20);
  };
  program(0x1E000);
  EXPECT_EQ(b.Read(0x1E000), 0x90) << "ready, program error";
  b.Write(0, 0x50);
  b.Write(0, 0xFF);
  EXPECT_EQ(b.Read(0x1E000), 0xFF);
  b.Ctl(CtlVppPin, 0x80 | 28);  // OE# at 12 V beside Vpp
  program(0x1E000);
  b.Ctl(CtlVppPin, 5);
  EXPECT_EQ(b.Read(0x1E000), 0x80);
  b.Write(0, 0xFF);
  EXPECT_EQ(b.Read(0x1E000), 0x00);
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
}

}  // namespace erasable_chips
}  // namespace
