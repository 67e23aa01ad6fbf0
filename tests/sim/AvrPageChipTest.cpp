// The ATmega chip model in parallel programming mode: entry rules, page
// buffers latched by PAGEL, page writes with their busy time, paged EEPROM,
// fuse bytes and lock by BS2/BS1, signature and calibration bytes, erase
// with EESAVE, lock modes, the socket side through the page-mode images,
// and its parameters against avrdude.conf and avr-libc.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AvrDrive.h"
#include "proto/Commands.h"
#include "sim/AvrPageChip.h"
#include "sim/Programmer.h"
#include "support/AvrOracle.h"

namespace {

using avrsim::Sig;
using sim::AvrPageChip;

// Drives the plain chip on a clock of its own.
struct Driver : avrsim::AvrDrive<AvrPageChip> {
  explicit Driver(const sim::AvrPagePart& part, bool strict = true) : AvrDrive(part, strict) {}
  void enter(int toggles = 6) {
    // WR is one of the ATtiny2313's Prog_enable inputs: low through the rise.
    const bool wrLow = chip.part().progEnable == sim::AvrProgEnable::Xa1Xa0Bs1Wr;
    chip.setPower(true, t);
    chip.setReset(AvrPageChip::ResetLevel::Low, t);
    if (wrLow) set(Sig::WR, false);
    for (int i = 0; i < toggles; ++i) {
      set(Sig::XTAL1, true);
      set(Sig::XTAL1, false);
    }
    step(100'000);
    chip.setReset(AvrPageChip::ResetLevel::HighVoltage, t);
    step();
    if (wrLow) set(Sig::WR, true);
  }
  void addressLow(uint8_t a) { load(false, false, false, a); }
  void addressHigh(uint8_t a) { load(false, false, true, a); }
  void wr(bool bs2, bool bs1) {
    set(Sig::BS2, bs2);
    set(Sig::BS1, bs1);
    set(Sig::WR, false);
    set(Sig::WR, true);
  }
  void waitReady() {
    while (!chip.ready(t)) step(100'000);
    chip.settle(t);
  }
  uint8_t read(bool bs2, bool bs1) {
    set(Sig::BS2, bs2);
    set(Sig::BS1, bs1);
    set(Sig::OE, false);
    EXPECT_TRUE(chip.drivesData());
    const uint8_t v = chip.dataOut();
    set(Sig::OE, true);
    set(Sig::BS2, false);
    return v;
  }
  // One flash page from byte address a with `words` words of value f(word).
  void writePage(uint32_t a, uint16_t (*f)(uint32_t)) {
    const int pageBytes = chip.part().flashPageBytes;
    command(0x10);
    addressHigh(uint8_t(a >> 9));
    for (int i = 0; i < pageBytes; i += 2) {
      const uint32_t w = (a + uint32_t(i)) / 2;
      addressLow(uint8_t(w));
      load(false, true, false, uint8_t(f(w)));
      load(false, true, true, uint8_t(f(w) >> 8));
      pagel();
    }
    wr(false, false);
    waitReady();
  }
  uint16_t readWord(uint32_t w) {
    command(0x02);
    addressLow(uint8_t(w));
    addressHigh(uint8_t(w >> 8));
    const uint8_t lo = read(false, false);
    return uint16_t(lo | read(false, true) << 8);
  }
  uint8_t readEeprom(uint32_t a) {
    command(0x03);
    addressLow(uint8_t(a));
    addressHigh(uint8_t(a >> 8));
    return read(false, false);
  }
  void writeEepromPage(uint32_t a, const std::vector<uint8_t>& bytes) {
    command(0x11);
    addressHigh(uint8_t(a >> 8));
    for (size_t i = 0; i < bytes.size(); ++i) {
      addressLow(uint8_t(a + i));
      load(false, true, false, bytes[i]);
      pagel();
    }
    wr(false, false);
    waitReady();
  }
  void writeFuse(bool bs2, bool bs1, uint8_t v) {
    command(0x40);
    load(false, true, false, v);
    wr(bs2, bs1);
    set(Sig::BS1, false);
    set(Sig::BS2, false);
    waitReady();
  }
  void writeEepromByte(uint32_t a, uint8_t v) {
    command(0x11);
    addressHigh(uint8_t(a >> 8));
    addressLow(uint8_t(a));
    load(false, true, false, v);
    wr(false, false);
    waitReady();
  }
  void writeLock(uint8_t v) {
    command(0x20);
    load(false, true, false, v);
    wr(false, false);
    waitReady();
  }
  void erase() {
    command(0x80);
    wr(false, false);
    waitReady();
  }
};

uint16_t Pattern(uint32_t w) { return uint16_t(w * 0x0101u ^ 0x5AA5u); }

TEST(AvrPageChip, EveryPartWritesPagesFusesLocksAndErasesAsItsDatasheetSays) {
  for (const auto& part : sim::AvrPageParts()) {
    SCOPED_TRACE(part.name);
    Driver d(part);
    d.enter();
    ASSERT_TRUE(d.chip.inProgrammingMode());
    // Signature (BS1 0) and calibration bytes (BS1 1) by index.
    for (int i = 0; i < 4; ++i) {
      d.command(0x08);
      d.addressLow(uint8_t(i));
      EXPECT_EQ(d.read(false, false), i < 3 ? part.signature[size_t(i)] : 0xFF);
      EXPECT_EQ(d.read(false, true), i < part.calibrationCount ? part.calibration[size_t(i)] : 0xFF);
    }
    // First and last flash page; a page's words land at their own offsets.
    const uint32_t lastPage = uint32_t(part.flashBytes - part.flashPageBytes);
    d.writePage(0, Pattern);
    d.writePage(lastPage, Pattern);
    EXPECT_EQ(d.chip.pageWrites(), 2);
    for (uint32_t w : {0u, 1u, uint32_t(part.flashPageBytes / 2 - 1), lastPage / 2, uint32_t(part.flashBytes / 2 - 1)})
      EXPECT_EQ(d.readWord(w), Pattern(w)) << "word " << w;
    EXPECT_EQ(d.chip.flash()[size_t(part.flashPageBytes)], 0xFF);  // the page after the first is untouched
    EXPECT_EQ(d.chip.flash()[0], uint8_t(Pattern(0)));             // low byte first
    // A programmed bit stays 0 until an erase.
    d.writePage(0, [](uint32_t) { return uint16_t(0xFFFF); });
    EXPECT_EQ(d.readWord(0), Pattern(0));
    // The last EEPROM page, every byte latched (the ATmega161/163: the last
    // bytes one by one).
    const size_t eeBytes = size_t(std::max(part.eepromPageBytes, 4));
    std::vector<uint8_t> ee(eeBytes);
    for (size_t i = 0; i < ee.size(); ++i) ee[i] = uint8_t(0xC0 + i);
    const uint32_t lastEe = uint32_t(part.eepromBytes - int(eeBytes));
    if (part.eepromPaged) {
      d.writeEepromPage(lastEe, ee);
    } else {
      for (size_t i = 0; i < ee.size(); ++i) d.writeEepromByte(lastEe + uint32_t(i), ee[i]);
    }
    for (size_t i = 0; i < ee.size(); ++i) EXPECT_EQ(d.readEeprom(lastEe + uint32_t(i)), ee[i]);
    // Factory fuses, then each fuse byte by BS2/BS1 (read: 00 low, 11 high,
    // 10 extended); the bits a part lacks are written 1 and read 1.
    d.command(0x04);
    EXPECT_EQ(d.read(false, false), part.fuseLowDefault);
    EXPECT_EQ(d.read(true, true), part.fuseHighDefault);
    const uint8_t low = uint8_t(0x3F | ~part.fuseLowMask), high = uint8_t(0xCF | ~part.fuseHighMask);
    d.writeFuse(false, false, low);
    if (part.fuseBytes > 1) d.writeFuse(false, true, high);  // EESAVE (bit 3, the ATtiny2313's 6) unprogrammed
    if (part.fuseBytes > 2) d.writeFuse(true, false, uint8_t(0xFE | ~part.fuseExtMask));
    d.command(0x04);
    EXPECT_EQ(d.read(false, false), low);
    EXPECT_EQ(d.read(true, true), part.fuseBytes > 1 ? high : 0xFF);
    EXPECT_EQ(d.read(true, false), part.fuseBytes > 2 ? uint8_t(0xFE | ~part.fuseExtMask) : 0xFF);
    // Lock bits (read with BS2 0, BS1 1); bits 6 and 7 read 1.
    d.writeLock(uint8_t(0x3C | (~part.lockMask & 0x3F)));  // LB1, LB2 programmed
    d.command(0x04);
    EXPECT_EQ(d.read(false, true), 0xFC);
    d.command(0x02);
    EXPECT_EQ(d.read(false, false), 0x00);  // read-out disabled
    // Erase clears flash, EEPROM (EESAVE unprogrammed) and locks, keeps fuses.
    d.erase();
    EXPECT_EQ(d.chip.erases(), 1);
    EXPECT_EQ(d.readWord(0), 0xFFFF);
    EXPECT_EQ(d.readEeprom(lastEe), 0xFF);
    d.command(0x04);
    EXPECT_EQ(d.read(false, true), 0xFF);
    EXPECT_EQ(d.read(false, false), low);
    EXPECT_TRUE(d.chip.violations().empty()) << d.chip.violations().front();
  }
}

TEST(AvrPageChip, EesaveKeepsTheEepromAndLb1StopsWrites) {
  Driver d(*sim::FindAvrPagePart("ATmega16"));
  d.enter();
  d.writeEepromPage(8, {1, 2, 3, 4});
  d.writeFuse(false, true, 0x91);  // EESAVE programmed
  d.erase();
  EXPECT_EQ(d.readEeprom(9), 2);
  // LB1 alone: programming stops, reading goes on.
  d.writeLock(0x3E);
  d.writePage(0, Pattern);
  d.writeEepromPage(0, {9, 9, 9, 9});
  d.writeFuse(false, false, 0x00);
  EXPECT_EQ(d.readWord(0), 0xFFFF);
  EXPECT_EQ(d.readEeprom(0), 0xFF);
  EXPECT_EQ(d.chip.fuseLow(), 0xE1);
  EXPECT_EQ(d.readEeprom(10), 3);
  EXPECT_EQ(d.chip.violations().size(), 3u);
}

TEST(AvrPageChip, EntryNeedsTogglesAndLowModeSelects) {
  struct Case {
    const char* what;
    int toggles;
    Sig high;  // held high at the 12 V edge (WR: none)
    bool enters;
  };
  const Case cases[] = {
      {"six toggles", 6, Sig::WR, true},     {"five toggles", 5, Sig::WR, false},
      {"BS1 high", 10, Sig::BS1, false},     {"PAGEL high", 10, Sig::PAGEL, false},
      {"XA0 high", 10, Sig::XA0, false},     {"BS2 high is allowed", 10, Sig::BS2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d(*sim::FindAvrPagePart("ATmega8"));
    d.set(c.high, true);
    d.enter(c.toggles);
    EXPECT_EQ(d.chip.inProgrammingMode(), c.enters);
    EXPECT_EQ(d.chip.violations().empty(), c.enters);
  }
}

TEST(AvrPageChip, CycleCutShortByVccOffIsLostAndLogged) {
  // Vcc off after a fuse write, a lock write and a page write: before the
  // busy time the write is lost (strict) and logged; after it, it holds.
  const auto& part = *sim::FindAvrPagePart("ATmega16");
  for (uint64_t afterNs : {uint64_t(2'000'000), uint64_t(4'600'000)}) {
    SCOPED_TRACE(afterNs);
    const bool inTime = afterNs >= part.busyNs;
    for (int kind = 0; kind < 3; ++kind) {
      Driver d(part);
      d.enter();
      if (kind == 0) d.command(0x40), d.load(false, true, false, 0x00);
      if (kind == 1) d.command(0x20), d.load(false, true, false, 0x3E);
      if (kind == 2) {
        d.command(0x10), d.addressHigh(0), d.addressLow(0), d.load(false, true, false, 0x12);
        d.load(false, true, true, 0x34), d.pagel();
      }
      d.wr(false, false);
      EXPECT_FALSE(d.chip.ready(d.t));
      d.step(afterNs);
      d.chip.setReset(AvrPageChip::ResetLevel::Logic, d.t);
      d.chip.setPower(false, d.t);
      const bool written = kind == 0 ? d.chip.fuseLow() == 0x00 : kind == 1 ? d.chip.lock() == 0xFE : d.chip.flash()[0] == 0x12;
      EXPECT_EQ(written, inTime) << "kind " << kind;
      EXPECT_EQ(d.chip.violations().empty(), inTime) << "kind " << kind;
    }
  }
  // A load while RDY/BSY is low is a violation too.
  Driver d(part);
  d.enter();
  d.command(0x80);
  d.wr(false, false);
  d.step(part.busyNs);  // an erase takes longer than a page
  d.command(0x02);
  ASSERT_EQ(d.chip.violations().size(), 1u);
  EXPECT_NE(d.chip.violations()[0].find("RDY/BSY"), std::string::npos);
}

// ---- The socket side ---------------------------------------------------------------

// The chip in its seat through its image: the programming mode, a
// calibration byte, the fuse high byte through BS2, a flash word through
// PAGEL. AVCC, where it supplies programming pins, fed by pin drivers (its
// socket pin high, its ground's low); left unfed, the entry is a violation
// and (strict) the pins it supplies take nothing: the ATmega8's data bits 6
// and 7 (PC0, PC1) load as 0.
TEST(AvrPageSocketChip, ImagesReachEachPartInItsSeat) {
  struct Case {
    const char* part;
    const char* image;
    int reset, vcc, gnd;
    int avcc, agnd;  // socket pins fed (0: none)
    bool fed;
  };
  const Case cases[] = {
      {"ATmega16", "at90s8535dip40.bit", 29, 30, 31, 10, 11, true},
      {"ATmega8", "atmega8dip28.bit", 7, 13, 14, 26, 28, true},
      {"ATmega128", "at90s8535dip40.bit", 29, 30, 31, 0, 0, true},  // on its adapter; AVCC supplies port F only
      {"ATmega8", "atmega8dip28.bit", 7, 13, 14, 26, 28, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + (c.fed ? "" : ", AVCC unfed"));
    sim::Programmer p(sim::Model::Drux);
    p.loadImage(c.image);
    ASSERT_NE(p.image(), nullptr);
    const auto& part = *sim::FindAvrPagePart(c.part);
    auto chip = std::make_shared<sim::AvrPageSocketChip>(part);
    chip->setStrict(true);
    p.addDevice(chip);
    auto line = [&](int n, bool set) { p.image()->writeRegister(p, FpgaLines, uint8_t(n | (set ? 0x80 : 0))); };
    auto out = [&](uint8_t v) { p.image()->writePort(p, 0, v); };
    auto xtal = [&] {
      line(7, true);
      line(7, false);
    };
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = c.gnd;
    s.vccPin = c.vcc;
    s.vccLevel = 50;
    p.suppliesChanged();
    if (c.fed && c.avcc != 0) {
      p.drivePin(c.agnd, 0);
      p.drivePin(c.avcc, 1);
    }
    for (int n : {1, 2, 5, 6, 7, 8, 4, 10, 9}) line(n, false);
    line(3, true);
    for (int i = 0; i < 10; ++i) xtal();
    s.vppPin = c.reset;
    s.vppLevel = 120;
    p.suppliesChanged();
    line(8, true);
    ASSERT_TRUE(chip->chip().inProgrammingMode());
    if (!c.fed) {
      ASSERT_EQ(chip->violations().size(), 1u);
      EXPECT_NE(chip->violations()[0].find("AVCC (chip pin 20)"), std::string::npos) << chip->violations()[0];
    }
    // Calibration byte 2: command 08h, address 2, BS1 high, OE low.
    line(6, true);
    out(0x08);
    xtal();
    line(6, false);
    out(2);
    xtal();
    line(1, true);
    line(4, true);
    line(2, false);
    if (c.fed) { EXPECT_EQ(p.image()->sample(p, OpSample1), part.calibration[2]); }
    // The fuse high byte through BS2 (line 10): command 04h.
    line(2, true);
    line(1, false);
    line(4, false);
    line(6, true);
    out(0x04);
    xtal();
    line(6, false);
    line(1, true);
    line(4, true);
    line(10, true);
    line(2, false);
    if (c.fed) { EXPECT_EQ(p.image()->sample(p, OpSample1), part.fuseHighDefault); }
    // A flash word through PAGEL (line 9) and WR (line 3); RDY/BSY busy.
    line(2, true);
    line(10, false);
    line(1, false);
    line(4, false);
    line(6, true);
    out(0x10);
    xtal();
    line(6, false);
    out(0x00);
    xtal();  // address low (BS1 low)
    line(5, true);
    out(0xCD);
    xtal();  // data low
    line(4, true);
    out(0xAB);
    xtal();  // data high
    line(9, true);
    line(9, false);
    line(5, false);
    line(4, false);
    line(3, false);
    line(3, true);
    EXPECT_FALSE(chip->chip().ready(p.clock().nowNs()));
    p.clock().advanceNs(part.busyNs);
    chip->chip().settle(p.clock().nowNs());
    EXPECT_EQ(chip->chip().flash()[0], c.fed ? 0xCD : 0x0D);
    EXPECT_EQ(chip->chip().flash()[1], c.fed ? 0xAB : 0x2B);
    if (!c.fed) continue;
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    // 12 V on a pin other than RESET is over its rating.
    s.vppPin = c.gnd + 2;
    p.suppliesChanged();
    ASSERT_FALSE(chip->violations().empty());
    EXPECT_NE(chip->violations().back().find("above its absolute maximum"), std::string::npos) << chip->violations().back();
  }
}

// ---- Oracles --------------------------------------------------------------------

TEST(AvrPageChip, ParametersAgreeWithAvrdudeAndAvrLibc) {
  if (testsupport::AvrdudeConfPath().empty()) GTEST_SKIP() << "avrdude.conf not installed";
  for (const auto& part : sim::AvrPageParts()) {
    SCOPED_TRACE(part.name);
    const auto conf = testsupport::FindAvrdudePart(part.name);
    ASSERT_TRUE(conf.has_value());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(conf->signature[size_t(i)], part.signature[size_t(i)]);
    EXPECT_EQ(conf->flashSize, part.flashBytes);
    EXPECT_EQ(conf->eepromSize, part.eepromBytes);
    EXPECT_EQ(conf->flashPageSize, part.flashPageBytes);
    EXPECT_EQ(conf->calibrationSize, part.calibrationCount);
    // The page write's busy time fits avrdude's flash delay, the erase its.
    EXPECT_LE(part.busyNs, uint64_t(conf->flashMinWriteDelayUs) * 1000);
    EXPECT_LE(part.eraseBusyNs, uint64_t(conf->chipEraseDelayUs) * 1000);

    const std::string name = part.name;
    const std::string header = name.rfind("ATmega", 0) == 0 ? "iom" + name.substr(6) + ".h" : "iotn" + name.substr(6) + ".h";
    const auto libc = testsupport::ReadAvrLibcHeader(header);
    // avrdude writes the ATtiny26's EEPROM a byte at a time; avr-libc gives
    // the parallel mode's page.
    EXPECT_EQ(conf->eepromPageSize ? conf->eepromPageSize : libc ? libc->e2PageSize : part.eepromPageBytes,
              part.eepromPageBytes);
    if (!libc) continue;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(libc->signature[size_t(i)], part.signature[size_t(i)]);
    EXPECT_EQ(libc->flashEnd, part.flashBytes - 1);
    EXPECT_EQ(libc->e2End, part.eepromBytes - 1);
    EXPECT_EQ(libc->fuseByteBits[2].empty(), part.fuseBytes < 3);
    // EESAVE in the high fuse byte (the erase keeps the EEPROM by it); none
    // on the ATmega161 and 163.
    const auto eesave = libc->fuseByteBits[1].find("EESAVE");
    EXPECT_EQ(eesave == libc->fuseByteBits[1].end() ? 0 : 1 << eesave->second, part.eesaveMask);
    // The fuse bits each byte has, as avr-libc names them.
    const uint8_t masks[3] = {part.fuseLowMask, part.fuseHighMask, part.fuseExtMask};
    for (size_t k = 0; k < 3 && part.checksReserved; ++k) {
      const auto& bits = k == 0 && libc->fuseByteBits[0].empty() ? libc->fuseBits : libc->fuseByteBits[k];
      uint8_t named = 0;
      for (const auto& [bitName, bit] : bits) named |= uint8_t(1u << bit);
      if (k < size_t(part.fuseBytes)) {
        EXPECT_EQ(named, masks[k]) << "fuse byte " << k;
      }
    }
  }
}

}  // namespace
