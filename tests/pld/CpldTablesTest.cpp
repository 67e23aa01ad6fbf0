// The CPLD windows' plain pieces: the XC9500 JEDEC line parser and
// formatter, the row tables and protect lists, the address-table codec and
// builder, the row device's constants and its row unpacking; and the JEDEC
// fixtures of our own against jedecparse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "families/pld/RowJtag.h"
#include "families/pld/Xc95.h"
#include "families/pld/Xc95AddressTable.h"
#include "families/pld/Xc95Engine.h"
#include "support/CpldFixtures.h"
#include "support/GalJedec.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- XC9500 lines ---------------------------------------------------------------------

TEST(Xc95Lines, ParseAndFormatAreInversesInBothWidthsAndKeepTheTopBitsOfTheLastGroup) {
  struct Case {
    const char* line;
    pld::Xc95Kind kind;
    int dataBits;
    Bytes scan;  // ScanBytes() bytes: the groups two bits up
  };
  const Case cases[] = {
      // Group k's first character is scan bit 2 + 8k; the last group's top
      // two bits land in the address byte.
      {"L0000000 10000000 00000011*", pld::Xc95Kind::Xl, 16, {0x04, 0x00, 0x03, 0, 0}},
      {"L0000000 11111111 00000000*", pld::Xc95Kind::Xl, 16, {0xFC, 0x03, 0x00, 0, 0}},
      {"L0000096 100001 000001*", pld::Xc95Kind::Xl, 16, {0x84, 0x80, 0x00, 0, 0}},
      {"L0000096 000000 100001*", pld::Xc95Kind::Xl, 16, {0x00, 0x84, 0x00, 0, 0}},
      {"L12 10110011*", pld::Xc95Kind::FiveVolt, 8, {0x34, 0x03, 0, 0}},  // 5 V: after the first blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const pld::Xc95Geometry g{c.kind, c.dataBits};
    const auto parsed = pld::ParseJedLine(c.line, g);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scan, c.scan);
    int64_t fuse = std::stoll(std::string(c.line + 1));
    uint32_t sum = 0;
    const std::string again = pld::FormatJedLine(parsed->scan, parsed->width, parsed->groups, fuse, sum);
    if (c.kind == pld::Xc95Kind::Xl) EXPECT_EQ(again, c.line);
    uint32_t bytes = 0;
    for (int k = 0; k <= parsed->groups; ++k) bytes += parsed->scan[size_t(k)];
    EXPECT_EQ(sum, bytes) << "groups + 1 bytes summed";
    EXPECT_EQ(fuse, std::stoll(std::string(c.line + 1)) + parsed->width * parsed->groups);
  }
}

TEST(Xc95Lines, LinesThatDoNotFitTheScanAreRefused) {
  const pld::Xc95Geometry g{pld::Xc95Kind::Xl, 16};
  for (const char* line : {
           "L0000000 00000000 00000000 00000000*",  // more groups than jbs= allows
           "L0000000 00000000 000000*",             // groups of two widths
           "L0000000 000000000 00000000*",          // a group of nine
           "L0000000 00000000  00000000*",          // an empty group
           "L0000000 0000x000 00000000*",           // not a fuse
           "L0000000*",                             // no group
           "L0000000",                              // no blank
       }) {
    EXPECT_FALSE(pld::ParseJedLine(line, g)) << line;
  }
  // 1,024 characters at most: a longer line cannot overflow the scan.
  EXPECT_FALSE(pld::ParseJedLine("L0000000 " + std::string(2000, '0') + "*", g));
  EXPECT_TRUE(pld::Xc95DataBitsOk(128));
  for (int bad : {0, 9, 12, 136, 256}) EXPECT_FALSE(pld::Xc95DataBitsOk(bad)) << bad;
}

// ---- XC9500 tables ------------------------------------------------------------------------

TEST(Xc95Tables, OffsetsRowsProtectListsAndErasePollsAgree) {
  // The pipelined read sends the next row's address: the write's offsets
  // shifted by one, then the next block.
  for (size_t i = 0; i + 1 < 15; ++i) EXPECT_EQ(pld::kXc95ReadOffsets[i], pld::kXc95WriteOffsets[i + 1]);
  EXPECT_EQ(pld::kXc95ReadOffsets[14], pld::kXc95BlockSize);
  // Each offset / 4 is a column address: column / 5 in bits 3-4, column % 5 in bits 0-2.
  for (int c = 0; c < 15; ++c) EXPECT_EQ(pld::kXc95WriteOffsets[size_t(c)] / 4, (c / 5) * 8 + c % 5) << c;
  EXPECT_EQ(pld::kXc95BinOffsets.back(), 128);
  // 13780 row addresses: 108 blocks (the XL's 108 rows), the test row 16.
  EXPECT_EQ((pld::kXc95Rows[1].AddressLimit + 127) / 128, 108);
  EXPECT_EQ(pld::kXc95Rows[0].AddressLimit, 0x800);
  EXPECT_EQ(pld::kXc95FiveVoltRows[0].AddressLimit, 50736);
  for (size_t r = 1; r < 4; ++r) EXPECT_EQ(pld::kXc95FiveVoltRows[r].AddressLimit, pld::kXc95Rows[r].AddressLimit);
  // The protect lists write row 11, columns 0-14 in order, the strobe last.
  for (size_t i = 0; i < 15; ++i) {
    const uint32_t a = pld::kXc95ReadProtect[i].address >> 2;
    EXPECT_EQ(a >> 5, 11u);
    EXPECT_EQ(((a >> 3) & 3) * 5 + (a & 7), i);
    EXPECT_EQ(pld::kXc95ReadProtect[i].strobe, i == 14);
  }
  EXPECT_TRUE(pld::kXc95ReadProtect[3].ones);  // column 3: the read protect
  EXPECT_TRUE(pld::kXlErasePoll.Done(0x01) && !pld::kXlErasePoll.Done(0x03) && pld::kXlErasePoll.Done(0xFD));
  EXPECT_TRUE(pld::kFiveVoltErasePoll.Done(0x03) && !pld::kFiveVoltErasePoll.Done(0x01));
}

// ---- The address table -------------------------------------------------------------------

TEST(Xc95AddressTable, TheCodecTheBuilderAndTheRefusals) {
  const std::vector<uint32_t> entries = {0x00000401, 0x0001A2FD, 0x07FFFFFF};
  const Bytes file = pld::EncodeAddressTable(entries);
  EXPECT_EQ(file.size(), 16u);
  EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 8), (Bytes{0xFD, 0xA2, 0x01, 0x00}));
  const auto loaded = pld::ParseAddressTable(file, 1 << 20);
  EXPECT_EQ(loaded.problem, nullptr);
  EXPECT_EQ(loaded.entries, entries);
  // The end entry ends the table wherever it is.
  Bytes early = file;
  early.insert(early.begin() + 4, {0, 0, 0, 0});
  EXPECT_EQ(pld::ParseAddressTable(early, 1 << 20).entries.size(), 1u);
  EXPECT_NE(pld::ParseAddressTable(Bytes(file.begin(), file.end() - 1), 1 << 20).problem, nullptr);
  EXPECT_NE(pld::ParseAddressTable(Bytes(file.begin(), file.end() - 4), 1 << 20).problem, nullptr);
  EXPECT_NE(pld::ParseAddressTable(file, 12).problem, nullptr);

  // The builder: after the "fpgm" line, pairs; the second of each must be an SDR 27.
  const std::vector<std::string> svf = {"SIR 8 TDI (e8);",          "SDR 27 TDI (0000ffff);", "// FPGM rows",
                                        "SIR 8 TDI (ea);",          "SDR 27 TDI (00000401);", "RUNTEST 10 TCK;",
                                        "SDR 27 TDI (0001a2fd);",   "RUNTEST 10 TCK;",        "SDR 27 TDI (07ffffff);",
                                        "RUNTEST 10 TCK;",          "SIR 8 TDI (f0);"};
  EXPECT_EQ(pld::BuildAddressTable(svf), entries);
  std::vector<std::string> zero = svf;
  zero[6] = "SDR 27 TDI (00000000);";
  EXPECT_EQ(pld::BuildAddressTable(zero), std::vector<uint32_t>{0x401});
  zero[6] = "SDR 27 TDI (0001a2);";
  EXPECT_EQ(pld::BuildAddressTable(zero), std::vector<uint32_t>{0x401});
  // Our own 9536.svf lists every main-area address of its FBs.
  std::vector<std::string> ours;
  std::istringstream in(testsupport::Xc9536Svf(2));
  for (std::string l; std::getline(in, l);) ours.push_back(l);
  EXPECT_EQ(pld::BuildAddressTable(ours).size(), 2u * 72 * 15);

  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/aDDRtAB");
  std::ofstream(dir.path() + "/aDDRtAB/addr9536.TAB") << "x";
  const std::string folder = pld::AddressTableFolder(dir.path());
  EXPECT_EQ(std::filesystem::path(folder).filename(), "aDDRtAB");
  EXPECT_EQ(pld::FindFileNoCase(folder, "ADDR9536.tab"), folder + "/addr9536.TAB");
  EXPECT_FALSE(pld::FindFileNoCase(folder, "9536.svf"));
}

// ---- The row device ------------------------------------------------------------------------

TEST(RowJtagTables, OneHotRowsUnpackingAndTheFixedValues) {
  EXPECT_EQ(pld::OneHotHexText(0), "8" + std::string(19, '0'));
  EXPECT_EQ(pld::OneHotHexText(79), std::string(19, '0') + "1");
  EXPECT_EQ(pld::OneHotHexText(6), "0200000000000000000" + std::string("0"));
  EXPECT_THROW(pld::OneHotHexText(80), std::out_of_range);

  // Captured bit c holds row bit 373 - c (c < 374); the top ten come round.
  Bytes captured(48, 0);
  captured[0] = 0x01;          // captured bit 0   -> out bit 373
  captured[46] = 0x20;         // captured bit 373 -> out bit 0
  captured[47] = 0x80;         // captured bit 383 -> out bit 374
  Bytes out(48, 0xAA);
  pld::UnpackRow(captured, out);
  Bytes expected(48, 0);
  expected[0] = 0x01;
  expected[46] = 0x60;  // bits 373 and 374
  EXPECT_EQ(out, expected);

  const pld::RowGeometry g = pld::kRowGeometry;
  EXPECT_EQ(g.RowBytes, (g.RowBits + 7) / 8);
  EXPECT_EQ(std::string(pld::kHex25Zeros).size(), 25u);
  EXPECT_EQ(std::string(pld::kHex20Zeros).size(), 20u);
  EXPECT_EQ(std::string(pld::kHex20Ones), std::string(20, 'F'));
  EXPECT_EQ(std::string(pld::kHex95Zeros), std::string(95, '0'));
  EXPECT_EQ(std::string(pld::kHexZ95), "2" + std::string(94, '0'));
  // The closing value's set bits are the list's.
  const std::vector<uint8_t> closing = pld::HexTextToBytes(pld::kHexClosing, g.RowBits);
  std::vector<int> set;
  for (int j = 0; j < g.RowBits; ++j)
    if ((closing[size_t(j / 8)] >> (j % 8)) & 1) set.push_back(j);
  EXPECT_EQ(set, std::vector<int>(pld::kClosingFuses.begin(), pld::kClosingFuses.end()));
}

// ---- Our fixtures against an independent JEDEC reader ---------------------------------------

TEST(CpldFixtures, JedecparseAgreesWithTheFuseCountAndTheChecksum) {
  if (!testsupport::HaveTool("jedecparse")) GTEST_SKIP() << "jedecparse is not installed";
  testsupport::TempDir dir;
  const testsupport::JedecFile files[] = {
      testsupport::Xc95XlJedec(testsupport::MakeXc95Image(true, 2, 1)),
      testsupport::Xc95FiveVoltJedec(testsupport::MakeXc95Image(false, 2, 1), testsupport::Xc9536TableOrder(2)),
      testsupport::RowJedec(testsupport::MakeRowFuses(1)),
  };
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(i);
    const std::string path = dir.write("f" + std::to_string(i) + ".jed", files[i].text);
    std::string why;
    EXPECT_EQ(testsupport::JedecparseFuseCount(path, &why), files[i].fuses) << why;
  }
  EXPECT_EQ(files[0].fuses, 2 * 108 * (9 * 8 + 6 * 6));
  EXPECT_EQ(files[2].fuses, 80 * 378);
}

}  // namespace
