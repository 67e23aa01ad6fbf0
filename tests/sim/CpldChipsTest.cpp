// The CPLD models behind their TAP, driven edge by edge: the XC9500XL and
// XC9500 (5 V) ISP registers (status bits and protect location as the
// parts' programming documents give them), and the row device of the
// Lattice window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "sim/RowJtagChip.h"
#include "sim/Xc9500Chip.h"
#include "support/TapDriver.h"

namespace {

using testsupport::TapDriver;
namespace x = sim::xc9500;

// An XL configuration scan of a 2-FB part: control, FB 0 and FB 1 bytes, address.
uint64_t XlWord(uint32_t control, uint8_t fb0, uint8_t fb1, uint32_t address) {
  return control | uint64_t(fb0) << 2 | uint64_t(fb1) << 10 | uint64_t(address) << 18;
}
uint32_t XlAddress(int row, int column) { return uint32_t(row) << 5 | uint32_t(column / 5) << 3 | uint32_t(column % 5); }

struct XlBench {
  std::shared_ptr<sim::Xc9500Chip> chip = std::make_shared<sim::Xc9500Chip>(sim::kXc9536XlPart);
  TapDriver tap{chip->tapChain()};
  XlBench() {
    chip->setStrict(true);
    tap.Reset();
  }
  void Isp() {
    tap.Ir(x::kIspen, 8);
    tap.Dr(0x01, 6);
  }
  // Columns 0-14 of a row with a pattern, the strobe on the last.
  void ProgramRow(int row, uint8_t seed) {
    tap.Ir(x::kFpgm, 8);
    for (int c = 0; c < 15; ++c)
      tap.Dr(XlWord(c == 14 ? 3 : 1, uint8_t(seed + c), uint8_t(seed * 3 + c), XlAddress(row, c)), 34);
  }
};

TEST(Xc9500XlModel, SpecDerivedProgramsOnTheStrobeAndReadsPipelined) {
  XlBench b;
  EXPECT_EQ(TapDriver::Value(b.tap.Ir(0xFF, 8)), 0x01u);  // not yet in ISP mode
  b.Isp();
  EXPECT_EQ(TapDriver::Value(b.tap.Ir(0xFF, 8)), 0x11u);  // ISP mode in bit 4
  b.ProgramRow(5, 0x41);
  EXPECT_EQ(b.chip->programPulses(), 1);
  b.tap.WaitUs(20000);
  b.tap.Ir(x::kFvfy, 8);
  b.tap.Dr(XlWord(3, 0, 0, XlAddress(5, 0)), 34);  // priming: reads column 0
  for (int c = 1; c <= 15; ++c) {
    const uint64_t got = TapDriver::Value(b.tap.Dr(XlWord(3, 0, 0, XlAddress(5, c % 15)), 34));
    const int prev = c - 1;
    const uint8_t mask = prev < 9 ? 0xFF : 0x3F;
    EXPECT_EQ(got & 3, 1u) << "status: done";
    EXPECT_EQ((got >> 2) & 0xFF, uint8_t(0x41 + prev) & mask) << prev;
    EXPECT_EQ((got >> 10) & 0xFF, uint8_t(0x41 * 3 + prev) & mask) << prev;
    EXPECT_EQ(got >> 18, XlAddress(5, prev)) << "the address of the word read";
  }
  EXPECT_TRUE(b.chip->violations().empty()) << b.chip->violations().front();
}

TEST(Xc9500XlModel, BrokenRulesAreViolationsAndHaveNoEffectWhenStrict) {
  struct Case {
    const char* name;
    std::function<void(XlBench&)> run;
    const char* violation;
    uint8_t cell = 0;  // FB 0, row 7, column 2 afterwards: as before the rule was broken
  };
  const Case cases[] = {
      {"a scan 19 ms after the strobe", [](XlBench& b) {
         b.Isp();
         b.ProgramRow(7, 0x10);
         b.tap.WaitUs(19000);
         b.tap.Ir(0xFF, 8);
       }, "program pulse cut short"},
      {"another instruction during the bulk erase", [](XlBench& b) {
         b.chip->setCell(0, 7, 2, 0x55);
         b.Isp();
         b.tap.Ir(x::kFbulk, 8);
         b.tap.Dr(0x3FFFF, 18);
         b.tap.WaitUs(150000);
         b.tap.Ir(x::kIspex, 8);
       }, "erase cut short", 0x55},
      {"an FPGM scan of the wrong length", [](XlBench& b) {
         b.Isp();
         b.tap.Ir(x::kFpgm, 8);
         b.tap.Dr(XlWord(3, 0x10, 0x10, XlAddress(7, 0)), 50);
       }, "FPGM scan of 50 bits, the register has 34"},
      {"FPGM outside ISP mode", [](XlBench& b) {
         b.tap.Ir(x::kFpgm, 8);
         b.tap.Dr(XlWord(3, 0x10, 0x10, XlAddress(7, 0)), 34);
       }, "FPGM outside ISP mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XlBench b;
    c.run(b);
    ASSERT_FALSE(b.chip->violations().empty());
    EXPECT_NE(b.chip->violations().front().find(c.violation), std::string::npos) << b.chip->violations().front();
    EXPECT_EQ(b.chip->cell(0, 7, 2), c.cell);
    EXPECT_EQ(b.chip->cell(1, 7, 14), 0);
  }
}

TEST(Xc9500XlModel, SpecDerivedEraseStatusPollsAndReadProtect) {
  XlBench b;
  b.Isp();
  b.ProgramRow(11, 0x40);  // column 3 gets 0x43: bit 6, the read protect
  b.tap.WaitUs(20000);
  EXPECT_TRUE(b.chip->readProtected());
  // The protection takes effect when the part leaves ISP mode.
  EXPECT_EQ(TapDriver::Value(b.tap.Ir(0xFF, 8)) & 0x08, 0x00u) << "not yet in force";
  b.tap.Ir(x::kIspex, 8);
  b.Isp();
  EXPECT_EQ(TapDriver::Value(b.tap.Ir(0xFF, 8)) & 0x08, 0x08u) << "read protect in bit 3";
  b.tap.Ir(x::kFvfy, 8);
  b.tap.Dr(XlWord(3, 0, 0, XlAddress(11, 3)), 34);
  EXPECT_EQ((TapDriver::Value(b.tap.Dr(XlWord(3, 0, 0, XlAddress(11, 3)), 34)) >> 2) & 0xFFFF, 0u) << "reads zeros";
  // The bulk erase: busy (00) for its 200 ms, then done (01); the polls
  // repeat the same scan and start nothing new. (Column 0 got bit 6 too,
  // the write protect: the override first.)
  b.tap.Ir(x::kFerase, 8);
  b.tap.Dr(0x2A957, 18);
  b.tap.Ir(x::kFbulk, 8);
  b.tap.Dr(0x3FFFF, 18);
  std::vector<int> statuses;
  for (int poll = 0; poll < 25; ++poll) {
    b.tap.WaitUs(10000);
    statuses.push_back(int(TapDriver::Value(b.tap.Dr(0x3FFFF, 18)) & 3));
  }
  EXPECT_EQ(statuses.front(), 0);
  EXPECT_EQ(statuses.back(), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 19) << "busy until 200 ms";
  EXPECT_EQ(b.chip->erases(), 1);
  EXPECT_FALSE(b.chip->readProtected());
  EXPECT_EQ(b.chip->cell(1, 11, 14), 0);
  b.tap.Ir(x::kIspex, 8);
  EXPECT_FALSE(b.chip->ispMode());
  EXPECT_TRUE(b.chip->violations().empty()) << b.chip->violations().front();
}

TEST(Xc9500Model, SpecDerivedFiveVoltBytesClearTheirBitsAndTheAreaBitChoosesTheUimArea) {
  auto chip = std::make_shared<sim::Xc9500Chip>(sim::kXc9536Part);
  chip->setStrict(true);
  TapDriver tap(chip->tapChain());
  tap.Reset();
  tap.Ir(x::kIspen, 8);
  tap.Dr(0x07, 6);
  EXPECT_EQ(TapDriver::Value(tap.Ir(0xFF, 8)), 0x01u) << "the 5 V part shows the protect bits only";
  auto word = [](uint32_t control, uint8_t data, uint32_t address) { return control | uint32_t(data) << 2 | address << 10; };
  const uint32_t fb1Row3Col12 = 1u << 13 | 3u << 5 | 2u << 3 | 2u;
  tap.Ir(x::kFpgm, 8);
  tap.Dr(word(3, 0xA5, fb1Row3Col12), 27);
  tap.WaitUs(640);
  EXPECT_EQ(chip->cell(1, 3, 12), 0x25) << "a 6-bit column keeps its 6 bits, cleared where 0";
  tap.Ir(x::kFvfy, 8);
  tap.Dr(word(2, 0, fb1Row3Col12), 27);
  EXPECT_EQ((TapDriver::Value(tap.Dr(word(2, 0, 0), 27)) >> 2) & 0xFF, 0xE5u) << "unused bits read 1";
  // FBULK with the area bit clear erases the main areas, set the UIM areas.
  tap.Ir(x::kFbulk, 8);
  tap.Dr(0x007FFFFE, 27);
  tap.WaitUs(1300000);
  EXPECT_EQ(TapDriver::Value(tap.Dr(0x007FFFFE, 27)) & 3, 3u);
  EXPECT_EQ(chip->cell(1, 3, 12), 0x25) << "the main area is kept";
  tap.Ir(x::kFerase, 8);
  tap.Dr((0x003FFFFEu & ~(0xFu << 23)) | (1u << 23), 27);  // FB 1, main area
  tap.WaitUs(1300000);
  tap.Ir(0xFF, 8);
  EXPECT_EQ(chip->cell(1, 3, 12), 0x3F);
  EXPECT_EQ(chip->uimCell(1, 0, 17, 4), 0x7F);
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
}

// A write-protected part (the WRITE_PROT fuse of its last FB programmed,
// latched at the reset) refuses the bulk erase, status "refused" and
// nothing erased, until the session gives the override: FERASE with the
// address AA55h. The override ends with ISP mode.
TEST(Xc9500Models, AWriteProtectedPartErasesOnlyAfterTheOverride) {
  struct Case {
    const sim::Xc9500Part& part;
    int bits;                 // the configuration register's length
    uint64_t bulk, override;  // the FBULK scan (main area) and the FERASE scan with AA55h
    uint64_t refused, done;   // the status bits
    uint64_t waitUs;
  };
  const Case cases[] = {
      {sim::kXc9536XlPart, 18, 0x3FFFF, 0x2A957, 2, 1, 200000},
      {sim::kXc9536Part, 27, 0x003FFFFE, 0x06A957FE, 1, 3, 1300000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part.name);
    auto chip = std::make_shared<sim::Xc9500Chip>(c.part);
    chip->setStrict(true);
    const auto fuses = chip->protectFuses();
    const auto last = std::find_if(fuses.rbegin(), fuses.rend(), [](const auto& f) { return !f.read; });
    ASSERT_NE(last, fuses.rend());
    const uint8_t cell = chip->cell(last->fb, last->row, last->column);
    chip->setCell(last->fb, last->row, last->column, uint8_t(cell ^ 0x40));  // programmed: its bit 6 flipped
    chip->setCell(0, 2, 5, c.part.xl ? 0x5A : 0xA5);
    ASSERT_TRUE(chip->writeProtected());
    TapDriver tap(chip->tapChain());
    tap.Reset();
    EXPECT_EQ(TapDriver::Value(tap.Ir(0xFF, 8)) & 0x04, 0x04u) << "write protect latched";
    auto session = [&](bool override) {
      tap.Ir(x::kIspen, 8);
      tap.Dr(0x01, 6);
      if (override) {
        tap.Ir(x::kFerase, 8);
        tap.Dr(c.override, c.bits);
      }
      tap.Ir(x::kFbulk, 8);
      tap.Dr(c.bulk, c.bits);
      tap.WaitUs(c.waitUs);
      const uint64_t status = TapDriver::Value(tap.Dr(c.bulk, c.bits)) & 3;
      tap.Ir(x::kIspex, 8);
      return status;
    };
    EXPECT_EQ(session(false), c.refused);
    EXPECT_EQ(chip->cell(0, 2, 5), c.part.xl ? 0x5A : 0xA5) << "nothing erased";
    EXPECT_TRUE(chip->writeProtected());
    EXPECT_EQ(session(true), c.done);
    EXPECT_EQ(chip->cell(0, 2, 5), c.part.xl ? 0x00 : 0xFF) << "erased";
    EXPECT_FALSE(chip->writeProtected());
    EXPECT_EQ(TapDriver::Value(tap.Ir(0xFF, 8)) & 0x0C, 0x00u) << "no protection latched at the ISPEX";
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
  }
}

// ---- The row device ----------------------------------------------------------------------

struct RowBench {
  std::shared_ptr<sim::RowJtagChip> chip = std::make_shared<sim::RowJtagChip>();
  TapDriver tap{chip->tapChain()};
  RowBench() {
    chip->setStrict(true);
    tap.Reset();
  }
  void Enter() {
    tap.Ir(sim::rowjtag::kMode, 6);
    tap.Dr(sim::rowjtag::kEnterProgramming, 5);
  }
  void Address(int row) {
    std::vector<uint8_t> a(10, 0);
    const int bit = 79 - row;
    a[size_t(bit / 8)] = uint8_t(1u << (bit % 8));
    tap.Ir(sim::rowjtag::kAddress, 6);
    tap.Scan(false, a, 80);
  }
};

TEST(RowJtagModel, SpecDerivedRowsAreWrittenAndReadInTheUnpackedOrder) {
  RowBench b;
  EXPECT_EQ(TapDriver::Value(b.tap.Dr(0, 32)), 0x01A10043u);  // IDCODE after reset
  b.chip->setUserCode(0xCAFE0001);
  b.tap.Ir(sim::rowjtag::kUserCode, 6);
  EXPECT_EQ(TapDriver::Value(b.tap.Dr(0, 32)), 0xCAFE0001u);
  b.Enter();
  b.Address(3);
  std::vector<uint8_t> data(48, 0xFF);
  data[0] = 0xFE;   // fuse 0 programmed
  data[46] = 0xDF;  // fuse 373 programmed
  b.tap.Ir(sim::rowjtag::kData, 6);
  b.tap.Scan(false, data, 378);
  b.tap.Ir(sim::rowjtag::kProgram, 6);
  b.tap.WaitUs(50000);
  b.tap.Ir(sim::rowjtag::kRead, 6);
  const std::vector<uint8_t> row = b.tap.Scan(false, std::vector<uint8_t>(48, 0), 378);
  EXPECT_EQ(b.chip->fuse(3, 0), 0);
  EXPECT_EQ(b.chip->fuse(3, 373), 0);
  EXPECT_EQ(row[46] & 0x20, 0) << "fuse 0 in captured bit 373";
  EXPECT_EQ(row[0] & 0x01, 0) << "fuse 373 in captured bit 0";
  EXPECT_EQ(row[1], 0xFF);
  // Secure hides the rows; the erase brings them back erased.
  b.tap.Ir(sim::rowjtag::kSecure, 6);
  b.tap.WaitUs(50000);
  b.tap.Ir(sim::rowjtag::kRead, 6);
  EXPECT_EQ(b.tap.Scan(false, std::vector<uint8_t>(48, 0), 378), std::vector<uint8_t>(48, 0));
  b.tap.Ir(sim::rowjtag::kErase, 6);
  b.tap.WaitUs(100000);
  EXPECT_FALSE(b.chip->secured());
  EXPECT_EQ(b.chip->fuse(3, 0), 1);
  EXPECT_TRUE(b.chip->violations().empty()) << b.chip->violations().front();
}

TEST(RowJtagModel, SpecDerivedEntryAndPulseRulesAreViolations) {
  struct Case {
    const char* name;
    std::function<void(RowBench&)> run;
    const char* violation;
  };
  const Case cases[] = {
      {"program before the entry", [](RowBench& b) {
         b.Address(3);
         b.tap.Ir(sim::rowjtag::kProgram, 6);
       }, "program pulse before the programming-mode entry"},
      {"a Test-Logic-Reset ends the entry", [](RowBench& b) {
         b.Enter();
         b.tap.Reset();
         b.tap.Ir(sim::rowjtag::kErase, 6);
       }, "erase before the programming-mode entry"},
      {"a pulse of 49 ms", [](RowBench& b) {
         b.Enter();
         b.Address(3);
         b.tap.Ir(sim::rowjtag::kData, 6);
         b.tap.Scan(false, std::vector<uint8_t>(48, 0), 378);
         b.tap.Ir(sim::rowjtag::kProgram, 6);
         b.tap.WaitUs(49000);
         b.tap.Ir(sim::rowjtag::kAddress, 6);
       }, "program pulse cut short"},
      {"a row data scan of 376 bits", [](RowBench& b) {
         b.Enter();
         b.tap.Ir(sim::rowjtag::kData, 6);
         b.tap.Scan(false, std::vector<uint8_t>(48, 0), 376);
       }, "row data scan of 376 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowBench b;
    c.run(b);
    ASSERT_FALSE(b.chip->violations().empty());
    EXPECT_NE(b.chip->violations().front().find(c.violation), std::string::npos) << b.chip->violations().front();
    for (int j = 0; j < 378; ++j) ASSERT_EQ(b.chip->fuse(3, j), 1) << j;
  }
}

}  // namespace
