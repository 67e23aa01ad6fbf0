// The AVR buffer layout, the fuse/lock codec and the variant rows: a
// self-check of the tables (sizes, pins inside the socket and the package,
// masks) and a cross-check against avrdude.conf and the datasheet chip
// model.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <set>

#include "families/avr/AvrLayout.h"
#include "families/avr/AvrRows.h"
#include "families/avr/AvrTexts.h"
#include "proto/parts/AvrParts.h"
#include "sim/AvrImage.h"
#include "sim/AvrPageChip.h"
#include "sim/AvrParallelChip.h"
#include "support/AvrOracle.h"

namespace {
namespace avr_tables {

using avr::FuseBox;

const std::vector<FuseBox> kBoxes = {{"内部震荡(RCEN)", 0}, {"在线装载(SPI)", 5}};

TEST(AvrLayout, BufferLayoutAndLabel) {
  struct Case {
    int flashLast, eepromLast;
    int offset, end;
    const char* note;
  };
  const Case cases[] = {
      {0x3FF, 0x3F, 0x400, 0x43F, "文件缓冲区400h=数据(EEPROM)0000h"},
      {0x1FFF, 0x1FF, 0x2000, 0x21FF, "文件缓冲区2000h=数据(EEPROM)0000h"},
      {0x7FF, 0, 0x800, 0x7FF, "文件缓冲区800h=数据(EEPROM)0000h"},  // no EEPROM
  };
  for (const Case& c : cases) {
    const avr::AvrMemoryLayout l{c.flashLast, c.eepromLast};
    EXPECT_EQ(l.eepromOffset(), c.offset);
    EXPECT_EQ(l.endAddress(), c.end);
    EXPECT_EQ(avr::NoteText(l.eepromOffset()), c.note);
  }
}

TEST(AvrLayout, FuseBoxesTickedMeansProgrammedAndBitsWithoutBoxTakeTheirValue) {
  struct Case {
    bool box1, box2;
    uint8_t other;
    uint8_t byte;
  };
  const Case cases[] = {
      {true, true, 0x00, 0x00},   // both programmed
      {false, false, 0x00, 0x21}, // both unprogrammed, the rest 0
      {true, false, 0x00, 0x20},
      {false, true, 0xFF, 0xDF},  // a layout whose other bits stay 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(avr::EncodeFuseByte(kBoxes, {c.box1, c.box2}, c.other), c.byte);
    EXPECT_EQ(avr::DecodeFuseByte(kBoxes, c.byte), (std::vector<bool>{c.box1, c.box2}));
  }
}

// The lock bytes of the AT90S rows: LB1 (bit 1) and LB2 (bit 2) as each
// item asks, every reserved bit 1; read back (LB1 bit 7, LB2 bit 6) each
// selects its own item again.
TEST(AvrLayout, LockItemsWriteTheirByteAndReadBackToTheSameItem) {
  const std::array<uint8_t, 4>& four = avr::At90sRows()[1].lockBytes;
  EXPECT_EQ(four, (std::array<uint8_t, 4>{0xF9, 0xFD, 0xFB, 0xFF}));
  EXPECT_EQ(avr::LockByteFor(four, 2), 0xFB);  // "无效 ": LB2 alone
  EXPECT_EQ(avr::LockByteFor(four, -1), 0xF9);  // no item: the most protective
  EXPECT_EQ(avr::LockByteFor(four, 9), 0xF9);   // outside the group
  auto readBack = [](uint8_t written) {
    uint8_t v = 0x3F;
    if (written & 0x02) v |= 0x80;
    if (written & 0x04) v |= 0x40;
    return v;
  };
  for (int item = 0; item < 4; ++item)
    EXPECT_EQ(avr::LockItemFromRead(readBack(avr::LockByteFor(four, item)), 4), item) << item;
  EXPECT_EQ(avr::LockItemFromRead(0xBF, 4), 2);  // bits 7..6 = 10b
  EXPECT_EQ(avr::LockItemFromRead(0xFF, 2), 1);  // unlocked: the last item of two
  EXPECT_EQ(avr::LockItemFromRead(0x3F, 2), 0);
}

// The pins of a socket-pin row in the row's order.
std::array<int, 8> PinsOf(const avr::AvrRow& r) {
  const avr::AvrPinSet& p = r.pins;
  return {p.reset, p.rdy, p.oe, p.wr, p.bs1, p.xa0, p.xa1, p.xtal1};
}

bool InMask(uint64_t mask, int pin) { return pin >= 1 && pin <= 48 && ((mask >> (pin - 1)) & 1); }

TEST(AvrRows, TablesAreSelfConsistent) {
  struct Table {
    const char* what;
    const avr::AvrRow* rows;
    size_t count;
  };
  const Table tables[] = {{"AT90S", avr::At90sRows().data(), avr::At90sRows().size()},
                          {"AT90S8515", avr::At90s8515Rows().data(), avr::At90s8515Rows().size()},
                          {"ATmega", avr::AtmegaRows().data(), avr::AtmegaRows().size()},
                          {"AT90S8535", avr::At90s8535Rows().data(), avr::At90s8535Rows().size()},
                          {"AT90S2333", avr::At90s2333Rows().data(), avr::At90s2333Rows().size()},
                          {"ATtiny28", avr::Atiny28Rows().data(), avr::Atiny28Rows().size()},
                          {"ATtiny26", avr::Atiny26Rows().data(), avr::Atiny26Rows().size()},
                          {"AT90S8515 Wux", avr::At90s8515WuxRows().data(), avr::At90s8515WuxRows().size()}};
  for (const Table& t : tables) {
    EXPECT_STREQ(t.rows[0].name, "Exit") << t.what;
    EXPECT_EQ(t.rows[0].flashLast, 0) << t.what;
    for (size_t i = 1; i < t.count; ++i) {
      const avr::AvrRow& r = t.rows[i];
      SCOPED_TRACE(r.name);
      EXPECT_EQ(r.vppMv, 12000);
      EXPECT_EQ((r.flashLast + 1) & r.flashLast, 0);  // powers of two
      EXPECT_EQ((r.eepromLast + 1) & r.eepromLast, 0);
      // The supplies inside the contact mask (a mask of 0: no check). The
      // AT90S window checks its 20-pin parts' seat (socket pins 11 to 30)
      // for every row. Rows whose package gives the pins (0 here) are
      // checked with their package below.
      const bool maskCoversRow = r.contactMask != 0 && r.resetPin != 0 &&
                                 (r.wiring != avr::Wiring::SocketPins || r.vccPin == 30);
      if (maskCoversRow) {
        for (int pin : {r.resetPin, r.vccPin, r.gndPin}) EXPECT_TRUE(InMask(r.contactMask, pin)) << pin;
      }
      if (r.writes == avr::Writes::Pages) {
        EXPECT_EQ((r.flashLast + 1) % r.flashPage, 0);
        if (r.eepromLast > 0) {
          EXPECT_EQ((r.eepromLast + 1) % r.eepromPage, 0);
        }
        EXPECT_EQ(r.flashPage % 2, 0);
      }
      // A one-byte row's boxes name different bits; every lock byte of its
      // group programs LB1/LB2 only.
      if (r.fuseAccess != avr::FuseAccess::LowHigh) {
        std::set<int> bits;
        for (int i = 0; i < r.fuse.count; ++i) bits.insert(r.fuse.boxes[size_t(i)].bit);
        EXPECT_EQ(int(bits.size()), r.fuse.count);
        const uint8_t lockBits = r.writes == avr::Writes::Pages ? 0x03 : 0x06;
        for (uint8_t b : r.lockBytes)
          if (b) {
            EXPECT_EQ(b | lockBits, 0xFF) << int(b);
          }
      }
      if (r.wiring != avr::Wiring::SocketPins) continue;
      EXPECT_EQ(r.pins.reset, r.resetPin);
      const std::array<int, 8> pins = PinsOf(r);
      EXPECT_EQ(std::set<int>(pins.begin(), pins.end()).size(), 8u);  // eight different pins
      for (int pin : pins) {
        if (maskCoversRow) {
          EXPECT_TRUE(InMask(r.contactMask, pin)) << pin;
        }
        EXPECT_NE(pin, r.gndPin);
        EXPECT_NE(pin, r.vccPin);
      }
    }
  }
  // Packages: RESET, Vcc and GND inside their contact mask; the image map's
  // pins too.
  for (const char* name : {"ATMEL: AT90S8515", "ATMEL: AT90S8515*P44"}) {
    const avr::AvrPackage& pkg = avr::At90s8515PackageFor(name);
    SCOPED_TRACE(pkg.image);
    for (int pin : {pkg.resetPin, pkg.vccPin, pkg.gndPin}) EXPECT_TRUE(InMask(pkg.contactMask, pin)) << pin;
    const sim::AvrImageMap* map = sim::FindAvrImageMap(pkg.image);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->linePins[8], pkg.resetPin);
    for (int n = 2; n <= 8; ++n) EXPECT_TRUE(InMask(pkg.contactMask, map->linePins[size_t(n)])) << n;
    for (int pin : map->dataPins) EXPECT_TRUE(InMask(pkg.contactMask, pin)) << pin;
  }
  EXPECT_STREQ(avr::At90s8515PackageFor("ATMEL: AT90S8515*Q44").image, "at90s8515plcc44.bit");
  EXPECT_STREQ(avr::At90s8515PackageFor("ATMEL: AT90S8515").image, "at90s8515dip40.bit");
}

// The Wux window's rows, pin 1 in socket pin 1, against the DIP 40 pinouts
// of the datasheets (RESET, RDY/BSY = PD1, OE = PD2, WR = PD3, BS1 = PD4,
// XA0 = PD5, XA1 = PD6, XTAL1; VCC, GND); the AT90S8535 wired to the
// AT90S8515 row as the wiring text says gets every signal on its own pin.
TEST(AvrRows, WuxRowsFollowTheDatasheetPinoutsAndTheWiring) {
  struct Pinout {
    std::array<int, 8> signalPins;  // not `signals`: Qt defines that word when a unit includes its headers
    int vcc, gnd;
  };
  const Pinout k8515 = {{9, 11, 12, 13, 14, 15, 16, 19}, 40, 20};
  const Pinout k8535 = {{9, 15, 16, 17, 18, 19, 20, 13}, 10, 11};
  const Pinout* expected[] = {nullptr, &k8515, &k8515, &k8535, &k8535};
  const auto& rows = avr::At90s8515WuxRows();
  for (size_t i = 1; i < rows.size(); ++i) {
    const avr::AvrRow& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.wiring, avr::Wiring::WuxPort);
    EXPECT_EQ(r.contactMask, 0u);
    EXPECT_EQ(PinsOf(r), expected[i]->signalPins);
    EXPECT_EQ(r.resetPin, 9);
    EXPECT_EQ(r.vccPin, expected[i]->vcc);
    EXPECT_EQ(r.gndPin, expected[i]->gnd);
  }
  EXPECT_EQ(rows[4].eepromLast, 0x1FF);

  // The wiring text's pairs "PinS to PinC": socket pin S to chip pin C.
  std::map<int, int> chipOf;
  std::istringstream text(avr::text::kWuxWiring);
  std::string line;
  const std::regex pair(R"(Pin(\d+)\s+to\s+Pin(\d+))");
  while (std::getline(text, line))
    for (std::sregex_iterator m(line.begin(), line.end(), pair), end; m != end; ++m)
      chipOf[std::stoi((*m)[1])] = std::stoi((*m)[2]);
  EXPECT_EQ(chipOf.size(), 18u);
  const auto through = [&](int socket) { return chipOf.count(socket) ? chipOf[socket] : 0; };
  const avr::AvrRow& r8515 = rows[2];
  std::array<int, 8> wired{};
  for (size_t k = 0; k < 8; ++k) wired[k] = through(PinsOf(r8515)[k]);
  EXPECT_EQ(wired, k8535.signalPins);
  EXPECT_EQ(through(r8515.vccPin), k8535.vcc);
  EXPECT_EQ(through(r8515.gndPin), k8535.gnd);
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(through(d), d);  // PB0..PB7, the data port
}

// Our rows against avrdude.conf and the chip model: sizes by part; the
// pin-level rows' signal pins against the part's pinout in its seat.
TEST(AvrRows, RowsAgreeWithAvrdudeAndTheChipModel) {
  struct Link {
    int row;
    const char* part;
  };
  const Link at90s[] = {{1, "AT90S1200"}, {2, "AT90S2313"}, {3, "AT90S4414"}, {4, "AT90S8515"}};
  const bool haveConf = !testsupport::AvrdudeConfPath().empty();
  for (const Link& l : at90s) {
    const avr::AvrRow& r = avr::At90sRows()[size_t(l.row)];
    SCOPED_TRACE(r.name);
    const sim::AvrParallelPart* part = sim::FindAvrParallelPart(l.part);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(r.flashLast + 1, part->flashBytes);
    EXPECT_EQ(r.eepromLast + 1, part->eepromBytes);
    if (haveConf) {
      const auto conf = testsupport::FindAvrdudePart(l.part);
      ASSERT_TRUE(conf.has_value());
      EXPECT_EQ(r.flashLast + 1, conf->flashSize);
      EXPECT_EQ(r.eepromLast + 1, conf->eepromSize);
    }
    // The pins by the chip's pinout in its seat (20-pin: pin 1 in socket 11).
    const sim::AvrSeat seat = sim::DipSeat(part->pins, part->pins == 20 ? 11 : 1);
    sim::AvrSocketChip chip(*part, seat);
    const auto& po = chip.pinout();
    const int expected[8] = {po.reset, po.rdy, po.oe, po.wr, po.bs1, po.xa0, po.xa1, po.xtal1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PinsOf(r)[size_t(i)], seat.socketPin(expected[i])) << i;
    EXPECT_EQ(r.vccPin, seat.socketPin(po.vcc[0]));
    EXPECT_EQ(r.gndPin, seat.socketPin(po.gnd[0]));
  }
  const Link at8515[] = {{1, "AT90S4414"}, {2, "AT90S8515"}};
  for (const Link& l : at8515) {
    const auto& r = avr::At90s8515Rows()[size_t(l.row)];
    const sim::AvrParallelPart* part = sim::FindAvrParallelPart(l.part);
    EXPECT_EQ(r.flashLast + 1, part->flashBytes);
    EXPECT_EQ(r.eepromLast + 1, part->eepromBytes);
  }
  if (!haveConf) GTEST_SKIP() << "avrdude.conf not installed: sizes checked against the chip model only";
}

// The rows of the AT90S8535, AT90S2333, ATtiny28 and ATtiny26 windows
// against their parts: sizes and pages (avrdude.conf and the chip model),
// RESET, Vcc and GND and every image line on the part's datasheet pins in
// its seat, the contact mask over the whole package, each fuse box on the
// bit avr-libc names, and no box on a reserved bit.
TEST(AvrRows, WordWiseVariantsAgreeWithTheirParts) {
  struct Case {
    const char* table;
    const avr::AvrRow& row;
    const char* part;
    const char* deviceName;  // the package the window picks by name
    const char* libcHeader;  // nullptr: no fuse names to check
    int unconnected = 0;     // a chip pin the part leaves unconnected (outside the mask)
  };
  const Case cases[] = {
      {"AT90S8535", avr::At90s8535Rows()[3], "AT90S4434", "ATMEL: AT90S4434", nullptr},
      {"AT90S8535", avr::At90s8535Rows()[4], "AT90S8535", "ATMEL: AT90S8535", nullptr},
      {"AT90S8535", avr::At90s8535Rows()[4], "AT90S8535", "ATMEL: AT90S8535*P44", nullptr},
      {"AT90S2333", avr::At90s2333Rows()[1], "AT90S2333", "", "io4433.h"},
      {"AT90S2333", avr::At90s2333Rows()[2], "AT90S4433", "", "io4433.h"},
      {"AT90S2333", avr::At90s2333Rows()[3], "ATmega8", "", "iom8.h"},
      {"ATtiny28", avr::Atiny28Rows()[1], "ATtiny28", "", "iotn28.h", 21},
      {"ATtiny26", avr::Atiny26Rows()[1], "ATtiny26", "", "iotn26.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.row.name + " " + c.deviceName);
    const bool adapter = std::string(c.deviceName).find("*P44") != std::string::npos;
    const avr::AvrRow row = std::string(c.table) == "AT90S8535"
                                ? avr::WithPackage(c.row, avr::At90s8535PackageFor(c.deviceName)).row
                                : c.row;
    // The chip model of the part: its pinout and its seat.
    sim::AvrHvPins pins;
    sim::Seat seat;
    int flashBytes = 0, eepromBytes = 0, flashPage = 0;
    uint8_t fuseMask = 0xFF;
    if (const sim::AvrParallelPart* p = sim::FindAvrParallelPart(c.part)) {
      pins = sim::PinoutOf(p->pinout);
      seat = adapter ? sim::Plcc44AdcAdapterSeat() : sim::AvrParallelSeat(*p);
      flashBytes = p->flashBytes;
      eepromBytes = p->eepromBytes;
      fuseMask = p->fuseMask;
    } else {
      const sim::AvrPagePart* q = sim::FindAvrPagePart(c.part);
      ASSERT_NE(q, nullptr);
      pins = sim::PinoutOf(q->package);
      seat = sim::AvrPageSeat(q->package);
      flashBytes = q->flashBytes;
      eepromBytes = q->eepromBytes;
      flashPage = q->flashPageBytes;
    }
    EXPECT_EQ(row.flashLast + 1, flashBytes);
    // A window without EEPROM operations keeps no EEPROM in its image.
    EXPECT_TRUE(row.eepromLast == 0 || row.eepromLast + 1 == eepromBytes);
    EXPECT_EQ(row.writes == avr::Writes::Pages ? row.flashPage : 0, flashPage);
    if (const auto conf = testsupport::FindAvrdudePart(c.part)) {
      EXPECT_EQ(conf->flashSize, flashBytes);
      EXPECT_EQ(std::max(conf->eepromSize, 0), eepromBytes);
      if (row.writes == avr::Writes::Pages) {
        EXPECT_EQ(conf->flashPageSize, row.flashPage);
      }
    }
    EXPECT_EQ(row.resetPin, seat.socketPin(pins.reset));
    EXPECT_EQ(row.vccPin, seat.socketPin(pins.vcc[0]));
    EXPECT_EQ(row.gndPin, seat.socketPin(pins.gnd[0]));
    if (row.contactMask != 0) {
      for (int chipPin = 1; chipPin <= seat.chipPins(); ++chipPin) {
        if (seat.socketPin(chipPin)) {
          EXPECT_EQ(InMask(row.contactMask, seat.socketPin(chipPin)), chipPin != c.unconnected) << chipPin;
        }
      }
    }
    // Each signal's line drives the signal's pin; the data lines the data pins.
    const sim::AvrImageMap* map = sim::FindAvrImageMap(row.image);
    ASSERT_NE(map, nullptr);
    const std::pair<int, int> lines[] = {{row.lines.oe, pins.oe},       {row.lines.wr, pins.wr},
                                         {row.lines.bs1, pins.bs1},     {row.lines.xa0, pins.xa0},
                                         {row.lines.xa1, pins.xa1},     {row.lines.xtal1, pins.xtal1},
                                         {row.lines.progEnable, pins.reset}, {row.lines.pagel, pins.pagel},
                                         {row.lines.bs2, pins.bs2}};
    for (const auto& [line, chipPin] : lines) {
      if (chipPin == 0 && row.writes == avr::Writes::Words) continue;  // no PAGEL, BS2
      EXPECT_EQ(map->linePins[size_t(line)], seat.socketPin(chipPin)) << "line " << line;
    }
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(map->dataPins[size_t(bit)], seat.socketPin(pins.data[size_t(bit)]));
    // The fuse boxes: on the part's fuse bits, named as avr-libc names them
    // ("BODLEVER" is the window's spelling of BODLEVEL).
    for (int i = 0; i < row.fuse.count; ++i) EXPECT_TRUE((fuseMask >> row.fuse.boxes[size_t(i)].bit) & 1);
    if (!c.libcHeader) continue;
    const auto libc = testsupport::ReadAvrLibcHeader(c.libcHeader);
    if (!libc) continue;
    for (int i = 0; i < row.fuse.count; ++i) {
      std::string name = row.fuse.boxes[size_t(i)].caption;
      if (name == "BODLEVER") name = "BODLEVEL";
      const auto& bits = libc->fuseByteBits[0].empty() ? libc->fuseBits : libc->fuseByteBits[0];
      const auto it = bits.find(name);
      EXPECT_TRUE(it != bits.end() && it->second == row.fuse.boxes[size_t(i)].bit) << name;
    }
  }
}

// Every AVR row's fuse and lock locations against avr-libc's io header of
// the part: the bits each fuse byte implements are the FUSE_* names of that
// byte, its shipped value the byte's *FUSE_DEFAULT, and the lock location
// has as many bits as the header's lock sets (<avr/lock.h>: LB1/LB2 in
// bits 1-0, the boot lock bits above). Where the row and the header part,
// the datasheet holds and the difference is listed here with the document
// that settles it; a listed difference that no longer occurs fails too.
TEST(AvrRows, FuseAndLockBitsAgreeWithAvrLibcOrTheDatasheetSaysWhy) {
  const std::map<std::string, const char*> headers = {
      {"AT90S1200", "io1200.h"},   {"AT90S2313", "io2313.h"},     {"AT90S4414", "io4414.h"},
      {"AT90S8515", "io8515.h"},   {"AT90S4434", "io4434.h"},     {"AT90S8535", "io8535.h"},
      {"AT90S2323", "io2323.h"},   {"AT90S2323HV", "io2323.h"},   {"AT90S2343", "io2343.h"},
      {"AT90S2343HV", "io2343.h"},
      // io2333.h names no fuse; the AT90S2333 shares its datasheet (1042)
      // and its fuse byte with the AT90S4433.
      {"AT90S2333", "io4433.h"},   {"AT90S4433", "io4433.h"},     {"ATtiny28", "iotn28.h"},
      {"ATtiny11", "iotn11.h"},    {"ATtiny12", "iotn12.h"},      {"ATtiny15", "iotn15.h"},
      {"ATtiny13", "iotn13.h"},    {"ATmega8", "iom8.h"},         {"ATmega16", "iom16.h"},
      {"ATmega32", "iom32.h"},     {"ATmega8535", "iom8535.h"},   {"ATmega64", "iom64.h"},
      {"ATmega128", "iom128.h"},   {"ATmega48", "iom48.h"},       {"ATmega88", "iom88.h"},
      {"ATmega168", "iom168.h"},   {"ATtiny2313", "iotn2313.h"},  {"ATmega161", "iom161.h"},
      {"ATmega162", "iom162.h"},   {"ATmega163", "iom163.h"},     {"ATtiny26", "iotn26.h"}};
  // The differences the datasheets settle: (parts, location, what, row, avr-libc, document).
  struct Settled {
    std::set<std::string> parts;
    const char* location;
    const char* what;  // "implemented", "shipped"
    uint32_t row, libc;
    const char* document;
  };
  const std::set<std::string> at90sOneRead = {"AT90S1200", "AT90S2313",   "AT90S4414", "AT90S8515",  "AT90S4434",
                                              "AT90S8535", "AT90S2323",   "AT90S2323HV"};
  std::set<std::string> at90sAll = at90sOneRead;
  at90sAll.insert({"AT90S2343", "AT90S2343HV"});
  const Settled settled[] = {
      // avr-libc writes 0xFF for every AT90S part; their datasheets ship
      // SPIEN programmed (the AT90S2343 with RCEN too, the AT90S2333/4433
      // with CKSEL 010).
      {at90sOneRead, "fuse", "shipped", 0xDF, 0xFF,
       "AT90S1200 0838, AT90S2313 0839, AT90S4414/8515 0841, AT90S4434/8535 1041, AT90S2323/2343 1004: SPIEN "
       "programmed, FSTRT unprogrammed as shipped"},
      {{"AT90S2343", "AT90S2343HV"}, "fuse", "shipped", 0xDE, 0xFF,
       "AT90S2323/2343 1004: the AT90S2343 ships with SPIEN and RCEN programmed"},
      // avr-libc has SUT1 programmed too (C1h); the ATmega8535 datasheet
      // (2502), Fuse Low Byte: SUT1 1 (unprogrammed), SUT0 0, CKSEL 0001,
      // BODEN and BODLEVEL 1, the ATmega8's and ATmega16's E1h.
      {{"ATmega8535"}, "fuse low", "shipped", 0xE1, 0xC1,
       "ATmega8535 2502: Fuse Low Byte, SUT1 unprogrammed, SUT0 programmed (E1h)"},
      {{"AT90S2333", "AT90S4433"}, "fuse", "shipped", 0xDA, 0xFF,
       "AT90S2333/4433 1042: SPIEN programmed, CKSEL 010 as shipped"},
      // avr-libc gives the AT90S4414/8515/4434/8535 fuse bits where the
      // Write Fuse Bits instruction takes them (SPIEN bit 1, FSTRT bit 2);
      // the fuse and lock read gives them in bits 5 and 0.
      {{"AT90S4414", "AT90S8515", "AT90S4434", "AT90S8535"}, "fuse", "implemented", 0x21, 0x06,
       "AT90S4414/8515 0841, AT90S4434/8535 1041: Reading the Fuse and Lock Bits, SPIEN bit 5, FSTRT bit 0"},
      // The lock bits as the parts' read gives them, not where <avr/lock.h>
      // writes them.
      {at90sAll, "lock", "implemented", 0xC0, 0x03,
       "the AT90S datasheets (0838, 0839, 0841, 1041, 1004): Reading the Fuse and Lock Bits, LB1 bit 7, LB2 bit 6"},
      {{"AT90S2333", "AT90S4433", "ATtiny28", "ATtiny11", "ATtiny12", "ATtiny15"}, "lock", "implemented", 0x06, 0x03,
       "AT90S2333/4433 1042, ATtiny28 1062, ATtiny11/12 1006, ATtiny15L 1187: the lock read gives LB1 in bit 1, "
       "LB2 in bit 2"},
  };
  std::set<std::string> used;
  const auto check = [&](const std::string& part, const char* location, const char* what, uint32_t row,
                         uint32_t libc) {
    if (row == libc) return;
    for (const Settled& s : settled) {
      if (s.parts.count(part) && std::string(s.location) == location && std::string(s.what) == what &&
          s.row == row && s.libc == libc) {
        used.insert(part + " " + location + " " + what);
        return;
      }
    }
    ADD_FAILURE() << part << " " << location << " " << what << ": row " << std::hex << row << "h, avr-libc "
                  << libc << "h, and no datasheet named that settles it";
  };
  bool anyHeader = false;
  for (const proto::PartConfig& row : proto::parts::kAvrParts) {
    const std::string part(row.part);
    SCOPED_TRACE(part);
    ASSERT_TRUE(headers.count(part)) << "no avr-libc header named for the row";
    const auto libc = testsupport::ReadAvrLibcHeader(headers.at(part));
    if (!libc) continue;
    anyHeader = true;
    for (const proto::ConfigLocation& l : row.locations) {
      const std::string name(l.name);
      if (l.kind == proto::ConfigKind::Lock) {
        EXPECT_EQ(std::popcount(l.implemented), libc->lockBitCount) << "lock bits";
        check(part, "lock", "implemented", l.implemented, (1u << libc->lockBitCount) - 1);
        continue;
      }
      const size_t byte = name == "fuse high" ? 1 : name == "fuse extended" ? 2 : 0;
      uint32_t bits = 0;
      for (const auto& [fuse, bit] : libc->fuseByteBits[byte]) bits |= 1u << bit;
      ASSERT_NE(bits, 0u) << name << ": the header names no bit of that byte";
      check(part, name.c_str(), "implemented", l.implemented, bits);
      ASSERT_GE(libc->fuseDefaults[byte], 0) << name << ": no default in the header";
      check(part, name.c_str(), "shipped", l.shipped, uint32_t(libc->fuseDefaults[byte]));
    }
  }
  if (!anyHeader) GTEST_SKIP() << "avr-libc's headers not installed";
  for (const Settled& s : settled)
    for (const std::string& part : s.parts)
      EXPECT_TRUE(used.count(part + " " + s.location + " " + s.what))
          << part << " " << s.location << " " << s.what << ": listed as settled by " << s.document
          << ", but the row and avr-libc agree now or the part has no row";
}

}  // namespace avr_tables
}  // namespace
