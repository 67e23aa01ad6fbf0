// The Sonix frame's tables and pieces: every row table against the chips'
// datasheet pinouts (the supply pins of each listed row are where the
// seated chip has VPP, VDD and VSS), the contact masks, the 68HC908 memory
// maps against the chips', "len=" and "pkg=" at set-up, the security
// setting, the doubled bits and the monitor's block reads.
#include <gtest/gtest.h>

#include <sstream>

#include "families/mcu_other/Hc908Engine.h"
#include "families/mcu_other/Hc908Map.h"
#include "families/mcu_other/Hc908Monitor.h"
#include "families/mcu_other/SonixEngine.h"
#include "families/mcu_other/SonixRows.h"
#include "sim/ChipCatalog.h"
#include "sim/Hc908Chip.h"
#include "sim/S3fChip.h"
#include "sim/SonixChip.h"

namespace {
namespace sonix_tables {

using mcu_other::SonixKind;
using mcu_other::SonixRow;
using mcu_other::SonixRows;
using mcu_other::SonixSetup;

TEST(SonixRows, EveryTableStartsWithExitAndItsRowsKeepTheirPinsInsideTheSocket) {
  const struct {
    SonixKind kind;
    size_t rows;
  } tables[] = {{SonixKind::Sonix, 5}, {SonixKind::S3f, 4}, {SonixKind::Hc908, 6}};
  for (const auto& t : tables) {
    const std::span<const SonixRow> rows = SonixRows(t.kind);
    ASSERT_EQ(rows.size(), t.rows);
    EXPECT_STREQ(rows[0].Name, "Exit");
    EXPECT_FALSE(rows[0].Usable());
    for (size_t r = 1; r < rows.size(); ++r) {
      const SonixRow& row = rows[r];
      SCOPED_TRACE(row.Name);
      EXPECT_TRUE(row.Usable());
      for (int pin : {row.VppPin, row.VccPin, row.GndPin}) {
        EXPECT_GE(pin, 1);
        EXPECT_LE(pin, 40);
      }
      EXPECT_NE(row.VppPin, row.VccPin);
      EXPECT_NE(row.VccPin, row.GndPin);
      EXPECT_NE(row.VppPin, row.GndPin);
      EXPECT_NE(*row.Image, 0);
      // A mask covers the supply pins; the 68HC908 rows check no contact.
      if (t.kind == SonixKind::Hc908) {
        EXPECT_EQ(row.ContactMask, 0u);
      } else {
        for (int pin : {row.VppPin, row.VccPin, row.GndPin}) EXPECT_TRUE((row.ContactMask >> (pin - 1)) & 1) << pin;
        EXPECT_EQ(row.ContactMask >> 40, 0u);
      }
    }
  }
  EXPECT_EQ(mcu_other::PinRange(11, 14) | mcu_other::PinRange(27, 30), 0x3C003C00ull);
  // Rows 1-4 of the 68HC908 window show their placement, row 5 none.
  const std::span<const SonixRow> hc = SonixRows(SonixKind::Hc908);
  for (size_t r = 1; r <= 4; ++r) EXPECT_NE(hc[r].PlacePins, 0) << r;
  EXPECT_EQ(hc[5].PlacePins, 0);
}

// Each listed part seats where its row puts the supplies: VPP (the reset,
// TEST or IRQ pin), VDD and VSS from its datasheet pinout.
TEST(SonixRows, EachListedRowsSupplyPinsAreTheSeatedChipsVppVddAndVss) {
  struct Listed {
    const char* part;
    SonixKind kind;
    int vpp, vdd, vss;  // chip pins
  };
  std::vector<Listed> listed;
  for (const sim::SonixPart& p : sim::SonixParts()) listed.push_back({p.name, SonixKind::Sonix, p.vpp, p.vdd, p.vss});
  for (const sim::S3fPart& p : sim::S3fParts()) listed.push_back({p.name, SonixKind::S3f, 4, p.pinCount, 1});
  for (const sim::Hc908ChipPart& p : sim::Hc908ChipParts()) listed.push_back({p.name, SonixKind::Hc908, p.irq, p.vdd, p.vss});
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.part);
    const sim::ChipEntry* entry = sim::ChipCatalog::find(l.part);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->listings.size(), 1u);
    // "MPU MAKER MODEL,KEY row params"
    std::istringstream in(entry->listings[0].substr(entry->listings[0].find(',') + 1));
    std::string key;
    int variant = 0;
    in >> key >> variant;
    const SonixRow& row = SonixRows(l.kind)[size_t(variant)];
    const auto chip = entry->make(false);
    EXPECT_EQ(row.VppPin, chip->socketPin(l.vpp));
    EXPECT_EQ(row.VccPin, chip->socketPin(l.vdd));
    EXPECT_EQ(row.GndPin, chip->socketPin(l.vss));
    // The contact mask checks pins of the package only.
    uint64_t footprint = 0;
    for (int pin : chip->seat().pins) footprint |= uint64_t(1) << (pin - 1);
    EXPECT_EQ(row.ContactMask & ~footprint, 0u);
    // The len= of the listing covers the chip's memory.
    const size_t len = entry->listings[0].find("len=");
    ASSERT_NE(len, std::string::npos);
    const int n = std::stoi(entry->listings[0].substr(len + 4));
    const int bytes = l.kind == SonixKind::S3f ? n : 2 * n;
    const uint32_t cellBytes = entry->memories[0].cells * uint32_t(entry->memories[0].cellBits / 8);
    EXPECT_EQ(uint32_t(bytes), cellBytes);
  }
  // The second DIP8 row holds the QT4 upright from socket row 17.
  const SonixRow& upright = SonixRows(SonixKind::Hc908)[5];
  const sim::Seat seat = sim::Dip(8, 17);
  EXPECT_EQ(upright.VppPin, seat.socketPin(5));
  EXPECT_EQ(upright.VccPin, seat.socketPin(1));
  EXPECT_EQ(upright.GndPin, seat.socketPin(8));
}

TEST(Hc908Map, EachPartsImageIsItsFlashAndVectorPageInBufferOrder) {
  for (const mcu_other::Hc908Part& part : mcu_other::Hc908Parts()) {
    SCOPED_TRACE(part.name);
    const sim::Hc908ChipPart* chip = sim::FindHc908ChipPart(part.name);
    ASSERT_NE(chip, nullptr);
    int32_t next = 0;
    for (size_t s = 0; s < part.map.size(); ++s) {
      const mcu_other::Hc908Segment& seg = part.map[s];
      EXPECT_EQ(seg.buffer, next) << "segments follow each other in the buffer";
      EXPECT_EQ(seg.buffer % 32, 0) << "a write block never crosses a segment";
      EXPECT_LE(int64_t(seg.address) + seg.length, 0x10000);
      EXPECT_EQ(seg.address, chip->image[s].address);
      EXPECT_EQ(seg.length, chip->image[s].length);
      next = seg.buffer + seg.length;
    }
    EXPECT_EQ(part.map.back().address + part.map.back().length, 0x10000) << "the vector page ends at FFFFh";
    // The security bytes and the reset vector are in the image.
    for (uint16_t a : {uint16_t(0xFFF6), uint16_t(0xFFFD), uint16_t(0xFFFE), uint16_t(0xFFFF)})
      EXPECT_TRUE(part.BufferIndex(a).has_value()) << a;
    EXPECT_EQ(*part.BufferIndex(part.map[0].address), 0);
    EXPECT_EQ(*part.Address(part.Bytes() - 1), 0xFFFF);
    EXPECT_FALSE(part.Address(part.Bytes()).has_value());
    EXPECT_FALSE(part.BufferIndex(uint16_t(part.map[0].address - 1)).has_value());
    EXPECT_EQ(part.romRoutines, chip->romRoutines);
    EXPECT_EQ(part.securityFlag, chip->securityFlag);
  }
  // The write's RAM: LADDR just before DATA, the stub after 32 data bytes,
  // inside the QT4's 128 bytes of RAM.
  const mcu_other::Hc908WriteLayout l = mcu_other::Hc908WriteLayout::For(mcu_other::Hc908Parts()[0]);
  EXPECT_EQ(l.ctrlbyt, 0x88);
  EXPECT_EQ(l.laddr + 2, l.data);
  EXPECT_EQ(l.data + mcu_other::kHc908WriteBlock, l.stub);
  EXPECT_LT(l.marker, 0xF0) << "below the monitor's stack";
}

TEST(SonixSetup, LenGivesTheLastAddressOrARefusal) {
  const struct {
    SonixKind kind;
    const char* params;
    SonixSetup::Len len;
    int32_t last;
  } cases[] = {
      {SonixKind::Sonix, "len=1024", SonixSetup::Len::Good, 0x7FF},
      {SonixKind::Hc908, "len=2072", SonixSetup::Len::Good, 4143},
      {SonixKind::S3f, "len=4096 pkg=8", SonixSetup::Len::Good, 0xFFF},
      {SonixKind::Sonix, "vcc=5000", SonixSetup::Len::Missing, -1},
      {SonixKind::Sonix, "len=0", SonixSetup::Len::Missing, -1},
      {SonixKind::S3f, "len=-5", SonixSetup::Len::Missing, -1},
      {SonixKind::Sonix, "len=8388610", SonixSetup::Len::TooLarge, -1},  // the last word past the buffer
      {SonixKind::S3f, "len=16777219", SonixSetup::Len::TooLarge, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    family::Selection s;
    s.variant = 1;
    s.params = c.params;
    const SonixSetup setup = mcu_other::CaptureSonix(c.kind, s, 0x1000002);
    EXPECT_EQ(setup.len, c.len);
    EXPECT_EQ(setup.last, c.last);
  }
  family::Selection s;
  s.params = "len=4096 pkg=16";
  s.variant = 2;
  EXPECT_EQ(mcu_other::CaptureSonix(SonixKind::S3f, s, 0x1000002).pkg, 16);
  s.variant = 4;
  EXPECT_THROW(mcu_other::CaptureSonix(SonixKind::S3f, s, 0x1000002), std::out_of_range);
  s.variant = -1;
  EXPECT_THROW(mcu_other::CaptureSonix(SonixKind::Sonix, s, 0x1000002), std::out_of_range);
}

TEST(Hc908Security, EightHexBytesOrSixteenDigits) {
  using B = mcu_other::SecurityBytes;
  const struct {
    const char* text;
    std::optional<B> bytes;
  } cases[] = {
      {"FF FF FF FF FF FF FF FF", B{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"01,23,45,67,89,ab,CD,ef", B{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
      {" 0 1 2 3 4 5 6 7 ", B{0, 1, 2, 3, 4, 5, 6, 7}},
      {"0123456789ABCDEF", B{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
      {"", std::nullopt},
      {"FF FF FF FF FF FF FF", std::nullopt},
      {"FF FF FF FF FF FF FF FF FF", std::nullopt},
      {"FF FF FF FF FF FF FF 100", std::nullopt},
      {"FF FF FF FF FF FF FF GG", std::nullopt},
      {"0123456789ABCDE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mcu_other::ParseSecurity(c.text), c.bytes) << c.text;
}

TEST(SonixTables, DoubledBitsAndTheMonitorsBlockReads) {
  const struct {
    unsigned nibble;
    uint8_t byte;
  } nibbles[] = {{0x0, 0x00}, {0x8, 0xC0}, {0x4, 0x30}, {0x2, 0x0C}, {0x1, 0x03}, {0xF, 0xFF}, {0xA, 0xCC}};
  for (const auto& n : nibbles) EXPECT_EQ(mcu_other::DoubledNibble(n.nibble), n.byte) << n.nibble;

  // READ of the first byte, IREAD pairs, a READ of a last odd byte: exactly
  // the block, nothing past it.
  const struct {
    int length;
    size_t commands;
    int data;
  } blocks[] = {{64, 33, 64}, {48, 25, 48}, {1, 1, 1}, {2, 2, 2}, {3, 2, 3}};
  for (const auto& b : blocks) {
    const auto cmds = mcu_other::ReadBlockCommands(0xFFC0, b.length);
    ASSERT_EQ(cmds.size(), b.commands) << b.length;
    int data = 0;
    for (const auto& c : cmds) data += c.data;
    EXPECT_EQ(data, b.data);
    EXPECT_EQ(cmds.front().out, (std::vector<uint8_t>{0x4A, 0xFF, 0xC0}));
    if (b.length % 2 == 0) {
      const uint16_t last = uint16_t(0xFFC0 + b.length - 1);
      EXPECT_EQ(cmds.back().out, (std::vector<uint8_t>{0x4A, uint8_t(last >> 8), uint8_t(last)}));
    }
  }
}

}  // namespace sonix_tables
}  // namespace
