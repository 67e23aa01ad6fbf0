// The AT90S chip model in parallel programming mode, driven at signal
// level: entry, loads, self-timed writes with RDY/BSY, fuse and erase pulse
// widths, lock modes, and the socket side (pins, supplies, reversed seat,
// the AVR images' line map). Its parameters are cross-checked against
// avrdude.conf and avr-libc.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AvrDrive.h"
#include "proto/Commands.h"
#include "support/ViolationFilter.h"
#include "sim/AvrImage.h"
#include "sim/AvrParallelChip.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"
#include "support/AvrOracle.h"

namespace {

using avrsim::Sig;
using sim::AvrParallelChip;

// Drives the plain chip with a clock of its own.
struct Driver : avrsim::AvrDrive<AvrParallelChip> {
  explicit Driver(const char* name, bool strict = false) : AvrDrive(*sim::FindAvrParallelPart(name), strict) {}
  void enter() {
    chip.setPower(true, t);
    set(Sig::BS1, false);
    chip.setReset(AvrParallelChip::ResetLevel::Low, t);
    step();
    chip.setReset(AvrParallelChip::ResetLevel::HighVoltage, t);
    step();
  }
  void address(uint16_t a) {
    load(false, false, false, uint8_t(a));
    load(false, false, true, uint8_t(a >> 8));
  }
  void data(uint8_t d) { load(false, true, false, d); }
  void wr(uint64_t lowNs, bool bs) {
    set(Sig::BS1, bs);
    set(Sig::WR, false);
    step(lowNs);
    set(Sig::WR, true);
  }
  void waitReady() {
    while (!chip.ready(t)) step(1000);
  }
  uint8_t read(bool bs) {
    set(Sig::BS1, bs);
    set(Sig::OE, false);
    EXPECT_TRUE(chip.drivesData());
    const uint8_t v = chip.dataOut();
    set(Sig::OE, true);
    return v;
  }
  void writeWord(uint16_t w, uint16_t value) {
    command(0x10);
    address(w);
    data(uint8_t(value));
    wr(250, false);
    waitReady();
    data(uint8_t(value >> 8));
    wr(250, true);
    waitReady();
  }
  uint16_t readWord(uint16_t w) {
    command(0x02);
    address(w);
    const uint8_t lo = read(false);
    return uint16_t(lo | read(true) << 8);
  }
  void writeEeprom(uint16_t a, uint8_t v) {
    command(0x11);
    address(a);
    data(v);
    wr(250, false);
    waitReady();
  }
  uint8_t readEeprom(uint16_t a) {
    command(0x03);
    address(a);
    return read(false);
  }
  uint8_t readFuseLock() {
    command(0x04);
    return read(true);
  }
};

TEST(AvrParallelChip, EveryPartProgramsReadsAndErasesAsItsDatasheetSays) {
  for (const auto& part : sim::AvrParallelParts()) {
    SCOPED_TRACE(part.name);
    const bool byBs = part.fuseLockRead == sim::AvrFuseLockRead::ByBs;
    Driver d(part.name);
    d.enter();
    ASSERT_TRUE(d.chip.inProgrammingMode());
    for (int i = 0; i < 3; ++i) {
      d.command(0x08);
      d.address(uint16_t(i));
      EXPECT_EQ(d.read(false), part.signature[size_t(i)]);
      EXPECT_EQ(d.read(true), i < part.calibrationCount ? part.calibration[size_t(i)] : 0xFF);
    }
    const uint16_t lastWord = uint16_t(part.flashBytes / 2 - 1);
    d.writeWord(0, 0x1234);
    d.writeWord(lastWord, 0xBEEF);
    EXPECT_EQ(d.readWord(0), 0x1234);
    EXPECT_EQ(d.readWord(lastWord), 0xBEEF);
    EXPECT_EQ(d.chip.flash()[0], 0x34);  // low byte first
    // A programmed bit stays 0 until an erase.
    d.writeWord(0, 0xFFFF);
    EXPECT_EQ(d.readWord(0), 0x1234);
    const uint16_t lastEe = uint16_t(std::max(part.eepromBytes - 1, 0));
    d.writeEeprom(lastEe, 0x5A);
    EXPECT_EQ(d.readEeprom(lastEe), part.eepromBytes ? 0x5A : 0xFF);  // no EEPROM: nothing written
    // Fuses (with their pulse width) and locks: fuse bit 0 programmed, LB1
    // and LB2 programmed, every reserved bit left 1.
    d.command(0x40);
    d.data(0xFE);
    d.wr(part.fuseWrLowNs, false);
    d.command(0x20);
    d.data(0xF9);
    d.wr(250, false);
    d.waitReady();
    EXPECT_EQ(d.chip.fuses(), 0xFE);
    EXPECT_EQ(d.chip.lockMode(), 3);
    d.command(0x04);
    if (byBs) {
      EXPECT_EQ(d.read(false), 0xFE);  // the fuse byte with BS 0
      EXPECT_EQ(d.read(true), 0xF9);   // the lock bits with BS 1: LB1 bit 1, LB2 bit 2
    } else {
      EXPECT_EQ(d.read(true), 0x3E);   // LB1 bit 7, LB2 bit 6, SPIEN bit 5 = 1, bit 0 = 0
    }
    // Chip erase: flash, EEPROM and locks erased, fuses kept.
    d.command(0x80);
    d.wr(part.eraseWrLowNs, false);
    EXPECT_EQ(d.readWord(lastWord), 0xFFFF);
    if (part.eepromBytes) {
      EXPECT_EQ(d.readEeprom(lastEe), 0xFF);
    }
    d.command(0x04);
    EXPECT_EQ(d.read(!byBs), 0xFE);
    if (byBs) {
      EXPECT_EQ(d.read(true), 0xFF);
    }
    EXPECT_TRUE(d.chip.violations().empty()) << d.chip.violations().front();
  }
}

// The reserved fuse and lock bits are written 1 (the datasheets); a write
// that programs one is logged and, strict, has no effect. So is a write
// cycle started below the programming supply, while a read at a lower
// verify level works.
TEST(AvrParallelChip, ReservedBitsAndTheProgrammingSupply) {
  struct Case {
    const char* part;
    uint8_t command, byte;
    const char* logged;  // nullptr: in order
  };
  const Case cases[] = {
      {"AT90S8515", 0x40, 0xDE, nullptr},  {"AT90S8515", 0x40, 0x00, "reserved bits DEh"},
      {"AT90S2333", 0x40, 0xC0, nullptr},  {"AT90S2333", 0x40, 0x1F, "reserved bits C0h"},
      {"ATtiny28", 0x40, 0xE0, nullptr},   {"ATtiny28", 0x40, 0xDF, "reserved bits 20h"},
      {"AT90S8535", 0x20, 0xFB, nullptr},  {"AT90S8535", 0x20, 0x02, "reserved bits F9h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + std::to_string(c.byte));
    Driver d(c.part, true);
    d.enter();
    d.command(c.command);
    d.data(c.byte);
    d.wr(c.command == 0x40 ? 1'500'000 : 250, false);
    d.waitReady();
    const uint8_t now = c.command == 0x40 ? d.chip.fuses() : d.chip.locks();
    if (!c.logged) {
      EXPECT_TRUE(d.chip.violations().empty());
      EXPECT_EQ(now, uint8_t(c.byte | (c.command == 0x40 ? ~d.chip.part().fuseMask : ~AvrParallelChip::kLockMask)));
      continue;
    }
    ASSERT_EQ(d.chip.violations().size(), 1u);
    EXPECT_NE(d.chip.violations()[0].find(c.logged), std::string::npos) << d.chip.violations()[0];
    EXPECT_EQ(now, 0xFF);  // strict: not written
  }
  // The ATtiny28V runs (and reads) at 2.5 V; a byte write there is refused.
  Driver low("ATtiny28", true);
  low.chip.setSupply(2500, 0);
  low.set(Sig::BS1, false);
  low.chip.setReset(AvrParallelChip::ResetLevel::HighVoltage, low.t);
  ASSERT_TRUE(low.chip.inProgrammingMode());
  low.chip.flash()[2] = 0x77;
  EXPECT_EQ(low.readWord(1), 0xFF77);
  low.writeWord(0, 0x1234);
  EXPECT_EQ(low.chip.flash()[0], 0xFF);
  ASSERT_FALSE(low.chip.violations().empty());
  EXPECT_NE(low.chip.violations()[0].find("programming needs 4.5-5.5 V"), std::string::npos);
}

TEST(AvrParallelChip, LockModesLimitWritesAndReads) {
  struct Case {
    uint8_t lockByte;
    int mode;
    bool writes, reads;
  };
  const Case cases[] = {{0xFF, 1, true, true}, {0xFD, 2, false, true}, {0xF9, 3, false, false}, {0xFB, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.lockByte));
    Driver d("AT90S2313");
    d.enter();
    d.writeWord(5, 0x1111);
    d.writeEeprom(5, 0x22);
    d.command(0x20);
    d.data(c.lockByte);
    d.wr(250, false);
    d.waitReady();
    EXPECT_EQ(d.chip.lockMode(), c.mode);
    d.writeWord(6, 0x3333);
    d.writeEeprom(6, 0x44);
    EXPECT_EQ(d.chip.flash()[12], c.writes ? 0x33 : 0xFF);
    EXPECT_EQ(d.chip.eeprom()[6], c.writes ? 0x44 : 0xFF);
    EXPECT_EQ(d.readWord(5), c.reads ? 0x1111 : 0x0000);
    EXPECT_EQ(d.readEeprom(5), c.reads ? 0x22 : 0x00);
    d.command(0x08);
    d.address(1);
    EXPECT_EQ(d.read(false), 0x91);  // the signature reads in every mode
  }
}

TEST(AvrParallelChip, RuleBreakersAreLoggedAndFatalOnlyWhenStrict) {
  struct Case {
    const char* what;
    std::function<void(Driver&)> act;
    std::function<bool(Driver&)> tookEffect;
    const char* logged;
  };
  const Case cases[] = {
      {"erase pulse without width",
       [](Driver& d) {
         d.writeWord(0, 0);
         d.command(0x80);
         d.wr(250, false);
       },
       [](Driver& d) { return d.chip.flash()[0] == 0xFF; }, "chip erase: WR low for"},
      {"fuse pulse without width",
       [](Driver& d) {
         d.command(0x40);
         d.data(0xFE);
         d.wr(250, false);
       },
       [](Driver& d) { return d.chip.fuses() == 0xFE; }, "fuse write: WR low for"},
      {"second byte while busy",
       [](Driver& d) {
         d.command(0x10);
         d.address(0);
         d.data(0x00);
         d.wr(250, false);
         d.data(0x0F);  // load during the busy time
         d.wr(250, true);
       },
       [](Driver& d) { return d.chip.flash()[1] == 0x0F; }, "while RDY/BSY is low"},
  };
  for (const Case& c : cases) {
    for (bool strict : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (strict ? " strict" : " lenient"));
      Driver d("AT90S8515", strict);
      d.enter();
      c.act(d);
      EXPECT_EQ(c.tookEffect(d), !strict);
      ASSERT_FALSE(d.chip.violations().empty());
      EXPECT_NE(d.chip.violations().back().find(c.logged), std::string::npos) << d.chip.violations().back();
    }
  }
}

TEST(AvrParallelChip, EntryNeedsVccAndBsLowWhenResetReachesTwelveVolts) {
  Driver bsHigh("AT90S1200");
  bsHigh.chip.setPower(true, 0);
  bsHigh.set(Sig::BS1, true);
  bsHigh.chip.setReset(AvrParallelChip::ResetLevel::HighVoltage, bsHigh.t);
  EXPECT_FALSE(bsHigh.chip.inProgrammingMode());

  Driver noVcc("AT90S1200");
  noVcc.chip.setReset(AvrParallelChip::ResetLevel::HighVoltage, 0);
  EXPECT_FALSE(noVcc.chip.inProgrammingMode());
  EXPECT_FALSE(noVcc.chip.violations().empty());

  Driver leaves("AT90S1200");
  leaves.enter();
  leaves.chip.setReset(AvrParallelChip::ResetLevel::Logic, leaves.t);
  EXPECT_FALSE(leaves.chip.inProgrammingMode());
  EXPECT_FALSE(leaves.chip.drivesData());
}

// ---- In the socket ------------------------------------------------------------

// An AT90S2313 whose chip pin k sits in socket pin k + 10 (RESET 11, XTAL1
// 15, OE 16, WR 17, XA1 21, data 22..29): the mode-select pins set, RESET
// driven low, and the supplies on with 12 V on RESET's pin (its driver
// still low: a test raises it to enter the programming mode).
std::shared_ptr<sim::AvrSocketChip> PoweredAt90s2313(sim::Programmer& p) {
  auto chip = std::make_shared<sim::AvrSocketChip>(*sim::FindAvrParallelPart("AT90S2313"), sim::DipSeat(20, 11));
  p.addDevice(chip);
  for (int pin : {16, 17, 19, 21, 15, 18}) p.drivePin(pin, pin == 17 || pin == 16 ? 1 : 0);
  p.drivePin(11, 0);
  sim::Supplies& s = p.mutableSupplies();
  s.gndPin = 20;
  s.vccPin = 30;
  s.vccLevel = 50;
  s.vppPin = 11;
  s.vppLevel = 120;
  p.suppliesChanged();
  return chip;
}

TEST(AvrSocketChip, PinLevelEntryAndReadThroughTheSocket) {
  sim::Programmer p(sim::Model::Zeph);
  const auto chip = PoweredAt90s2313(p);
  chip->chip().flash()[0] = 0xA5;
  EXPECT_FALSE(chip->chip().inProgrammingMode());
  p.drivePin(11, 1);
  ASSERT_TRUE(chip->chip().inProgrammingMode());
  // Command 02h, address 0, then OE low: the low byte on socket pins 22..29.
  p.drivePin(21, 1);
  for (int bit = 0; bit < 8; ++bit) p.drivePin(22 + bit, (0x02 >> bit) & 1);
  p.drivePin(15, 1);
  p.drivePin(15, 0);
  p.drivePin(21, 0);
  for (int bit = 0; bit < 8; ++bit) p.drivePin(22 + bit, 0);
  p.drivePin(15, 1);
  p.drivePin(15, 0);
  for (int bit = 0; bit < 8; ++bit) p.drivePin(22 + bit, -1);
  p.drivePin(16, 0);
  int byte = 0;
  for (int bit = 0; bit < 8; ++bit) byte |= p.readPin(22 + bit) << bit;
  EXPECT_EQ(byte, 0xA5);
  // (OE and WR went high before the supply: the bench's, not the rule here.)
  EXPECT_TRUE(testsupport::WithoutUnpoweredPinRules(*chip).empty());
  // Vpp on a pin other than RESET is over its rating.
  p.mutableSupplies().vppPin = 21;
  p.suppliesChanged();
  ASSERT_FALSE(chip->violations().empty());
  EXPECT_NE(chip->violations().back().find("above its absolute maximum"), std::string::npos) << chip->violations().back();
}

// A pin event reads the other inputs as they stand then: OE, driven low,
// bent out of its contact floats high, and the next event on any pin (XTAL1
// at the level it has) stops the data outputs; a seat without the bend
// gives OE back to its driver.
TEST(AvrSocketChip, AnInputBentOutOfItsContactIsReadAtTheNextPinEvent) {
  sim::Programmer p(sim::Model::Zeph);
  const auto chip = PoweredAt90s2313(p);
  p.drivePin(11, 1);
  ASSERT_TRUE(chip->chip().inProgrammingMode());
  p.drivePin(16, 0);
  ASSERT_TRUE(chip->chip().drivesData());
  sim::Seat bent = chip->seat();
  bent.bent = {16};
  chip->setSeat(bent);
  p.drivePin(15, 0);
  EXPECT_FALSE(chip->chip().drivesData());
  bent.bent.clear();
  chip->setSeat(bent);
  p.drivePin(15, 0);
  EXPECT_TRUE(chip->chip().drivesData());
}

// The AT90S8535's AVCC (chip pin 30) beside VCC (10): in the socket, its
// own socket pin held low under Vcc fights the net; on the PLCC 44 adapter,
// which ties AVCC to the VCC contact and AGND to the ground, the socket pin
// beside AVCC's place reaches nothing.
TEST(AvrSocketChip, AvccHeldLowFightsTheNetInTheSocketAndTheAdapterTiesItToVcc) {
  struct Case {
    bool adapter;
    int heldLow;  // the socket pin driven low under Vcc
    bool logged;
  };
  for (const Case& c : {Case{false, 0, true}, Case{true, 31, false}}) {
    SCOPED_TRACE(c.adapter ? "adapter" : "socket");
    sim::Programmer p(sim::Model::Drux);
    const sim::SeatedChip chip = sim::ChipCatalog::seat(p, "AT90S8535", {.adapter = c.adapter});
    ASSERT_TRUE(chip);
    if (c.adapter) {
      EXPECT_EQ(chip->socketPin(30), chip->socketPin(10));
      EXPECT_EQ(chip->socketPin(31), chip->socketPin(11));
    }
    p.drivePin(chip->socketPin(9), 0);  // RESET held low
    p.drivePin(c.heldLow != 0 ? c.heldLow : chip->socketPin(30), 0);
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = chip->socketPin(11);
    s.vccPin = chip->socketPin(10);
    s.vccLevel = 50;
    p.suppliesChanged();
    p.clock().advanceUs(50);
    s.vccPin = 0;
    p.suppliesChanged();
    const std::vector<std::string> fights = p.contentions();
    EXPECT_EQ(std::any_of(fights.begin(), fights.end(),
                          [](const std::string& f) { return f.find("supply pin 30 low") != std::string::npos; }),
              c.logged)
        << ::testing::PrintToString(fights);
  }
}

TEST(AvrSocketChip, ImageLinesReachThePackagePinsAndTheProbeSeesXtal1) {
  struct Case {
    const char* image;
    sim::AvrSeat seat;
    sim::Model model;
    int reset, vcc;
    bool reversed;
  };
  const Case cases[] = {
      {"at90s8515dip40.bit", sim::DipSeat(40, 1), sim::Model::Zeph, 9, 40, false},
      {"at90s8515plcc44.bit", sim::Plcc44AdapterSeat(), sim::Model::Drux, 8, 42, false},
      {"at90s8515dip40.bit", sim::DipSeat(40, 1, true), sim::Model::Zeph, 9, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.image) + (c.reversed ? " reversed" : ""));
    sim::Programmer p(c.model);
    p.loadImage(c.image);
    ASSERT_NE(p.image(), nullptr);
    auto chip = std::make_shared<sim::AvrSocketChip>(*sim::FindAvrParallelPart("AT90S8515"), c.seat);
    p.addDevice(chip);
    chip->chip().flash()[1] = 0x5C;
    auto line = [&](int n, bool set) { p.image()->writeRegister(p, FpgaLines, uint8_t(n | (set ? 0x80 : 0))); };
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = 20;
    s.vccPin = c.vcc;
    s.vccLevel = 50;
    p.suppliesChanged();
    // The probe: OpSample2 bit 0 follows line 7 only on an upright chip.
    line(7, false);
    const int low = p.image()->sample(p, OpSample2) & 1;
    line(7, true);
    const int high = p.image()->sample(p, OpSample2) & 1;
    EXPECT_EQ(low != high, !c.reversed);
    if (c.reversed) continue;
    for (int n : {1, 2, 5, 6, 7, 8, 4}) line(n, false);
    line(3, true);
    s.vppPin = c.reset;
    s.vppLevel = 120;
    p.suppliesChanged();
    line(8, true);
    ASSERT_TRUE(chip->chip().inProgrammingMode());
    // Read the high byte of word 0: command 02h, address 0, BS1 high, OE low.
    line(6, true);
    p.image()->writePort(p, 0, 0x02);
    line(7, true);
    line(7, false);
    line(6, false);
    p.image()->writePort(p, 0, 0x00);
    line(7, true);
    line(7, false);
    line(1, true);
    line(4, true);
    line(2, false);
    EXPECT_EQ(p.image()->sample(p, OpSample1), 0x5C);
    EXPECT_TRUE(chip->violations().empty());
  }
}

// ---- Oracles --------------------------------------------------------------------

TEST(AvrParallelChip, ParametersAgreeWithAvrdudeAndAvrLibc) {
  if (testsupport::AvrdudeConfPath().empty()) GTEST_SKIP() << "avrdude.conf not installed";
  std::vector<std::string> libcFuseDisagreements;
  for (const auto& part : sim::AvrParallelParts()) {
    SCOPED_TRACE(part.name);
    const auto conf = testsupport::FindAvrdudePart(part.name);
    ASSERT_TRUE(conf.has_value());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(conf->signature[size_t(i)], part.signature[size_t(i)]);
    EXPECT_EQ(conf->flashSize, part.flashBytes);
    EXPECT_EQ(std::max(conf->eepromSize, 0), part.eepromBytes);
    EXPECT_LE(conf->flashPageSize, 2);  // word-wise parts (avrdude gives the ATtiny28 one word)
    EXPECT_EQ(conf->calibrationSize, part.calibrationCount);
    // avrdude's high-voltage pulses work on real chips: our minimum widths
    // must not ask for more, and the busy time must fit its write delays.
    if (conf->chipErasePulseWidthMs >= 0) {
      EXPECT_LE(part.eraseWrLowNs, uint64_t(conf->chipErasePulseWidthMs) * 1'000'000);
      EXPECT_LE(part.fuseWrLowNs, uint64_t(conf->programFusePulseWidthMs) * 1'000'000);
    }
    if (conf->flashMinWriteDelayUs >= 0) {
      EXPECT_LE(part.busyNs, uint64_t(conf->flashMinWriteDelayUs) * 1000);
    }
    if (conf->eepromMinWriteDelayUs >= 0) {
      EXPECT_LE(part.busyNs, uint64_t(conf->eepromMinWriteDelayUs) * 1000);
    }

    const std::string name = part.name;
    const std::string header = name.rfind("AT90S", 0) == 0 ? "io" + name.substr(5) + ".h" : "iotn28.h";
    const auto libc = testsupport::ReadAvrLibcHeader(header);
    if (!libc) continue;
    // avr-libc copies the AT90S8535's signature into its AT90S4434 header.
    if (name != "AT90S4434")
      for (int i = 0; i < 3; ++i)
        if (libc->signature[0] >= 0) {
          EXPECT_EQ(libc->signature[size_t(i)], part.signature[size_t(i)]);
        }
    EXPECT_EQ(libc->flashEnd, part.flashBytes - 1);
    EXPECT_EQ(std::max(libc->e2End, 0), std::max(part.eepromBytes - 1, 0));
    // The fuse byte as the parallel-mode fuse command writes it: every named
    // bit where avr-libc has it.
    if (libc->fuseBits.empty()) continue;
    bool agrees = true;
    for (int bit = 0; bit < 8; ++bit) {
      const char* fuse = part.fuseNames[size_t(bit)];
      if (!fuse) continue;
      const auto it = libc->fuseBits.find(fuse);
      agrees = agrees && it != libc->fuseBits.end() && it->second == bit;
      EXPECT_EQ(bool((part.fuseMask >> bit) & 1), true) << fuse;
    }
    if (!agrees) libcFuseDisagreements.push_back(part.name);
  }
  // avr-libc numbers the fuses of the AT90S4414/8515 and AT90S4434/8535
  // SPIEN = bit 1, FSTRT = bit 2 (their serial-mode read); their datasheets'
  // parallel fuse write and read use bits 5 and 0 like the smaller parts.
  // Any other disagreement is new and must be looked at.
  if (testsupport::ReadAvrLibcHeader("io8515.h")) {
    EXPECT_EQ(libcFuseDisagreements, (std::vector<std::string>{"AT90S4414", "AT90S8515", "AT90S4434", "AT90S8535"}));
  }
}

}  // namespace
