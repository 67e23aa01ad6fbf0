// JEDEC fuse files: the small-map reader and writer over DataBuffer (checked
// against mame-tools' jedutil where it is installed) and the large-map text
// with its fuse conversions.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/Jedec.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "support/TempDir.h"

namespace {
namespace jedec {

using namespace buffer;

namespace {

std::string BufferFuses(size_t first, size_t count) { return std::string(DataBuffer + first, DataBuffer + first + count); }

void SetBufferFuses(const std::string& fuses) { std::copy(fuses.begin(), fuses.end(), DataBuffer); }

std::string RandomFuses(size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::string fuses(count, '0');
  for (auto& f : fuses) f = gen() & 1 ? '1' : '0';
  return fuses;
}

// jedutil's binary form: fuse count (32-bit big endian), then the fuses 8 to
// a byte, fuse n in bit n mod 8.
std::string JedutilBinary(const std::string& fuses) {
  std::string bin(4 + (fuses.size() + 7) / 8, '\0');
  uint32_t n = uint32_t(fuses.size());
  for (int i = 0; i < 4; ++i) bin[size_t(i)] = char(n >> (24 - 8 * i));
  for (size_t i = 0; i < fuses.size(); ++i)
    if (fuses[i] == '1') bin[4 + i / 8] = char(uint8_t(bin[4 + i / 8]) | (1u << (i % 8)));
  return bin;
}

std::string JedutilFuses(const std::string& bin) {
  if (bin.size() < 4) return {};
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n = n << 8 | uint8_t(bin[size_t(i)]);
  std::string fuses;
  for (uint32_t i = 0; i < n && 4 + i / 8 < bin.size(); ++i) fuses += (uint8_t(bin[4 + i / 8]) >> (i % 8)) & 1 ? '1' : '0';
  return fuses;
}

QString Jedutil() { return QStandardPaths::findExecutable("jedutil"); }

// Runs jedutil -convert from -> to; true when it succeeded.
bool JedutilConvert(const std::string& from, const std::string& to) {
  QProcess p;
  p.start(Jedutil(), {"-convert", QString::fromStdString(from), QString::fromStdString(to)});
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// ---------------------------------------------------------------- small reader

TEST(SmallJedecReader, StoresTheFusesOfLFieldsOnly) {
  struct Case {
    const char* name;
    const char* text;
    std::string fuses;  // fuses 0..11 after reading
    int32_t count;
  } cases[] = {
      {"field at 64 is stored there", "GAL16V8*\nL0064 1111*\nC0000*", "000000000000", 68},
      // The fuse count of a QF field counts even where no L field reaches
      // (the map here holds 100 fuses).
      {"QF gives the count", "GAL16V8*\nQF2194*\nL0064 1111*\nC0000*", "000000000000", 100},
      // F1: every fuse of the device that no L field sets is 1, whether the
      // F field comes before or after the fuses.
      {"F1 sets the fuses no L field sets", "*QF12*F1*L0002 00*L0008 0*", "110011110111", 12},
      {"F after the fuses", "*QF4*L0000 0*F1*", "011100000000", 4},
      {"header and other fields give no fuses", "Design 0101*\nF0*\nL0002 11*\nG1*\nN note 1111*\nV0001 01010101*\nL0008 1*\n",
       "001100001000", 9},
      {"checksum field ends the fuse data", "*L0000 10*\nC0001*\nL0004 1111*", "100000000000", 2},
      {"L99999 is not a fuse address", "*L0000 1*\nL99999 111*", "100000000000", 1},
      {"field ended by '*' at its number", "*L0004*\nL0008 11*", "000000001100", 10},
      {"number wider than 32 bits is not wrapped", "*L4294967296 1111*\nL0001 1*", "010000000000", 2},
      {"blanks and line breaks after '*'", "*\r\n  L0003\r\n1\r\n0 1*", "000101000000", 6},
  };
  for (const auto& c : cases) {
    std::string map(100, 'x');
    std::span<uint8_t> fuses(reinterpret_cast<uint8_t*>(map.data()), map.size());
    std::fill(map.begin(), map.end(), '0');
    int32_t count = ParseJedecFuses(c.text, fuses);
    EXPECT_EQ(map.substr(0, 12), c.fuses) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    if (std::string(c.name).starts_with("field at 64")) {
      EXPECT_EQ(map.substr(64, 5), "11110") << c.name;
    }
  }
}

TEST(SmallJedecReader, FuseAddressesBeyondTheAreaAreNotStored) {
  std::string map(8, '0');
  std::span<uint8_t> fuses(reinterpret_cast<uint8_t*>(map.data()), map.size());
  EXPECT_EQ(ParseJedecFuses("*L0006 1111111*\nL65534 1*", fuses), 8);
  EXPECT_EQ(map, "00000011");
}

TEST(SmallJedecReader, ReadJedecClearsTheMapAndLeavesTheBufferAloneWithoutAFile) {
  testsupport::TempDir dir;
  FillBuffer(0, 0x2000, 0xFF);
  auto path = dir.write("a.jed", "\x02GAL16V8*\nL0010 1*\nC0000*\x03");
  auto count = ReadJedec(path, 8, 2);
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, 11);
  EXPECT_EQ(BufferFuses(0, 64), std::string(10, '0') + "1" + std::string(53, '0'));
  EXPECT_EQ(DataBuffer[64], 0xFF);  // (2 + 6) * 8 fuses cleared, no more

  EXPECT_FALSE(ReadJedec(dir.path() + "/missing.jed", 8, 2));
  EXPECT_EQ(DataBuffer[10], '1');
}

// ---------------------------------------------------------------- small writer

// The file between STX and ETX, after checking the framing and the
// transmission checksum after ETX.
std::string Unframed(const std::string& file) {
  EXPECT_EQ(file.front(), '\x02');
  const size_t etx = file.find('\x03');
  if (etx == std::string::npos) {
    ADD_FAILURE() << "no ETX";
    return file;
  }
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04X\n", unsigned(JedecTransmissionChecksum(file.substr(0, etx + 1))));
  EXPECT_EQ(file.substr(etx + 1), sum);
  return file.substr(1, etx - 1);
}

// STX, the body, ETX and the body's transmission checksum.
std::string Framed(const std::string& body) {
  std::string file = "\x02" + body + "\x03";
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04X\n", unsigned(JedecTransmissionChecksum(file)));
  return file + sum;
}

TEST(SmallJedecWriter, WritesHeaderRowsAndChecksum) {
  SetBufferFuses("0110000010000001" "1111");
  EXPECT_EQ(Unframed(FormatJedec(16, 8, 0)), "GAL16V8\nHalvo*\nQF16*\nF0*\nL0000 \n01100000\n10000001*\nC0087*\n");
  EXPECT_EQ(Unframed(FormatJedec(16, 8, 1)).substr(0, 8), "GAL20V8\n");
  EXPECT_EQ(Unframed(FormatJedec(16, 8, 2)).substr(0, 7), "Halvo*\n");
  // Only the part's fuses: the last line stops at the count, and the
  // checksum counts no more.
  EXPECT_EQ(Unframed(FormatJedec(10, 8, 5)), "Halvo*\nQF10*\nF0*\nL0000 \n01100000\n10*\nC0007*\n");
  // All fuses 0.
  SetBufferFuses(std::string(64, '0'));
  EXPECT_EQ(Unframed(FormatJedec(64, 32, 3)),
            "Halvo*\nQF64*\nF0*\nL0000 \n" + std::string(32, '0') + "\n" + std::string(32, '0') + "*\nC0000*\n");
}

TEST(SmallJedecWriter, WritesThePartsFusesWhateverTheRowLength) {
  auto rows = [](const std::string& text) {
    size_t n = 0;
    for (size_t p = text.find("L0000 \n") + 7; p < text.size() && text[p] != 'C'; p = text.find('\n', p) + 1) ++n;
    return n;
  };
  SetBufferFuses(std::string(8000, '1'));
  // GAL16V8: 2,194 fuses in lines of 32, the last of 18.
  const std::string gal = Unframed(FormatJedec(Gal16V8Fuses, 32, 0));
  EXPECT_EQ(rows(gal), 69u);
  EXPECT_NE(gal.find("QF2194*"), std::string::npos);
  EXPECT_NE(gal.find(std::string("\n").append(18, '1').append("*\nC")), std::string::npos);
  // 22V10: 5,892 fuses in lines of 44, the last of 40.
  const std::string v10 = Unframed(FormatJedec(Gal22V10Fuses, 44, 2));
  EXPECT_EQ(rows(v10), 134u);
  EXPECT_NE(v10.find(std::string("\n").append(40, '1').append("*\nC")), std::string::npos);
  // 5,892 fuses of 1: 736 full bytes and a nibble, (736 * 255 + 15) mod 10000h.
  EXPECT_TRUE(v10.ends_with("CDD2F*\n")) << v10.substr(v10.size() - 10);
}

TEST(SmallJedecWriter, WritesFusesFromBitZeroSoNonFuseBytesCannotShiftTheMap) {
  // A buffer filled with FFh (a hex window's fill) written as a fuse map.
  FillBuffer(0, 15, 0xFF);
  DataBuffer[3] = '0';
  std::string text = FormatJedec(16, 8, 3);
  EXPECT_EQ(Unframed(text), "Halvo*\nQF16*\nF0*\nL0000 \n11101111\n11111111*\nC01F6*\n");
  std::string back(16, '0');
  ParseJedecFuses(text, {reinterpret_cast<uint8_t*>(back.data()), back.size()});
  EXPECT_EQ(back, "1110111111111111");
}

TEST(SmallJedecWriter, RoundTripThroughAFile) {
  testsupport::TempDir dir;
  std::string fuses = RandomFuses(2706, 7);
  SetBufferFuses(fuses);
  ASSERT_TRUE(WriteJedec(dir.path() + "/r.jed", 2706, 32, 1));
  FillBuffer(0, 0x4000, 0xFF);
  auto count = ReadJedec(dir.path() + "/r.jed", 32, 80);
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, 2706);
  EXPECT_EQ(BufferFuses(0, 2706), fuses);
  EXPECT_FALSE(WriteJedec(dir.path() + "/no/such/dir/r.jed", 10, 8, 0));
  // The older layout (no framing, no QF) still reads.
  ASSERT_TRUE(ReadJedec(dir.write("old.jed", "GAL16V8\nHalvo*\nL0000 \n0110\n1*\nC0006*"), 8, 2));
  EXPECT_EQ(BufferFuses(0, 6), "011010");
}

TEST(SmallJedecWriter, FuseViewRowsAndChecksum) {
  SetBufferFuses(std::string(32, '0') + "1" + std::string(31, '0') + std::string(8000, '1'));
  auto rows = FuseViewRows((64 + 6) * 32, 32);
  ASSERT_EQ(rows.size(), 69u);
  EXPECT_EQ(rows[0], "L0000 " + std::string(32, '0'));
  EXPECT_EQ(rows[1], "L0032 1" + std::string(31, '0'));
  EXPECT_EQ(rows[68].substr(0, 6), "L2176 ");
  EXPECT_TRUE(FuseViewRows(100, 0).empty());
  // 2 rows of 32: byte 4 is 01h, the rest 0; 64 rows: 248 more bytes of FFh.
  EXPECT_EQ(FuseMapChecksum(32, 2), 1);
  EXPECT_EQ(FuseMapChecksum(32, 64), uint16_t(1 + 248 * 255));
  // 3 fuses round up to one whole byte of the buffer.
  SetBufferFuses("00011111");
  EXPECT_EQ(FuseMapChecksum(3, 1), 0xF8);
}

// ---------------------------------------------------------------- jedutil

TEST(SmallJedecJedutil, AcceptsOurFilesAndTheirChecksums) {
  if (Jedutil().isEmpty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  testsupport::TempDir dir;
  struct Device {
    const char* name;
    int32_t fuses, rowLength, variant;
  } devices[] = {{"GAL16V8", Gal16V8Fuses, 32, 0}, {"GAL20V8", Gal20V8Fuses, 40, 1}, {"GAL22V10", Gal22V10Fuses, 44, 2}};
  for (const auto& d : devices) {
    std::string fuses = RandomFuses(size_t(d.fuses), unsigned(d.fuses));
    FillBuffer(0, 0x4000, '0');
    SetBufferFuses(fuses);
    std::string text = FormatJedec(d.fuses, d.rowLength, d.variant);
    std::string jed = dir.write(std::string(d.name) + ".jed", text);
    std::string bin = dir.path() + "/" + d.name + ".bin";
    ASSERT_TRUE(JedutilConvert(jed, bin)) << d.name << " refused:\n" << text.substr(0, 200);
    std::string got = JedutilFuses(dir.read(std::string(d.name) + ".bin"));
    EXPECT_EQ(got, fuses) << d.name;

    // A fuse checksum one off is refused, so the check above means something.
    std::string bad = Unframed(text);
    size_t c = bad.rfind("\nC") + 1;
    bad[c + 4] = bad[c + 4] == '0' ? '1' : '0';
    std::string badJed = dir.write(std::string(d.name) + "-bad.jed", Framed(bad));
    EXPECT_FALSE(JedutilConvert(badJed, dir.path() + "/bad.bin")) << d.name;
  }
}

TEST(SmallJedecJedutil, ReadsTheFilesJedutilWrites) {
  if (Jedutil().isEmpty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  testsupport::TempDir dir;
  for (int32_t n : {Gal16V8Fuses, Gal20V8Fuses, Gal22V10Fuses}) {
    for (char common : {'0', '1'}) {
      SCOPED_TRACE(testing::Message() << n << " fuses, mostly " << common);
      // jedutil writes the state most fuses have as the F field and leaves
      // the rows all in that state out; the last fuse is among them.
      std::string fuses = RandomFuses(size_t(n), unsigned(n) + 1);
      std::fill(fuses.begin() + 300, fuses.end(), common);
      std::string bin = dir.write("j.bin", JedutilBinary(fuses));
      ASSERT_TRUE(JedutilConvert(bin, dir.path() + "/j.jed"));
      std::string written = dir.read("j.jed");
      ASSERT_EQ(written.front(), '\x02');  // STX, QF, F, L rows, C, ETX
      ASSERT_NE(written.find("QF" + std::to_string(n) + "*"), std::string::npos);
      ASSERT_NE(written.find(std::string("F") + common + "*"), std::string::npos);
      FillBuffer(0, 0x4000, 0xFF);
      auto count = ReadJedec(dir.path() + "/j.jed", 32, 64);
      ASSERT_TRUE(count);
      EXPECT_EQ(*count, n);
      EXPECT_EQ(BufferFuses(0, size_t(n)), fuses);
      // The window's rows and the rest of the map's last row are cleared, no more.
      EXPECT_EQ(DataBuffer[std::max(70 * 32, (n + 31) / 32 * 32)], 0xFF);
    }
  }
}

// A 22V10 map read by the load command with no device window open, then
// saved: the fuse window's rows of 32 neither cut nor change it.
TEST(SmallJedecJedutil, MapLoadedAndSavedWithoutADeviceWindowKeepsAllItsFuses) {
  if (Jedutil().isEmpty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  testsupport::TempDir dir;
  std::string fuses = RandomFuses(size_t(Gal22V10Fuses), 22);
  std::fill(fuses.end() - 100, fuses.end(), '0');  // rows jedutil leaves out, at the very end
  std::string bin = dir.write("v10.bin", JedutilBinary(fuses));
  ASSERT_TRUE(JedutilConvert(bin, dir.path() + "/v10.jed"));
  FillBuffer(0, 0x4000, 0xFF);
  ASSERT_TRUE(LoadJedecFile(dir.path() + "/v10.jed"));
  ASSERT_NE(PldFileW, nullptr);
  ASSERT_TRUE(SaveJedecFile(dir.path() + "/saved.jed"));
  CloseBufferWindows();
  ASSERT_TRUE(JedutilConvert(dir.path() + "/saved.jed", dir.path() + "/saved.bin"));
  EXPECT_EQ(JedutilFuses(dir.read("saved.bin")), fuses);
}

// ---------------------------------------------------------------- large maps

TEST(LargeJedecText, KeepsTheBytesOfTheFileExactly) {
  const std::string bytes = "\x02N \xd7\xa2\xca\xcd gbk note*\r\nQF16*\nL0000 0101\r1010*\r\n\r\nC0000*\x03";
  JedecText text = JedecText::FromBytes(bytes);
  EXPECT_EQ(text.Bytes(), bytes);
  ASSERT_EQ(text.LineCount(), 6u);
  EXPECT_EQ(text.LineText(2), "L0000 0101");
  EXPECT_EQ(text.LineText(4), "");
  EXPECT_EQ(JedecText::FromBytes("").LineCount(), 0u);
}

TEST(LargeJedecText, GroupsToBytes) {
  EXPECT_EQ(FuseGroupToByte("00000001"), 0x80);
  EXPECT_EQ(FuseGroupToByte("10000000"), 0x01);
  EXPECT_EQ(FuseGroupToByte("011*"), 0x06);  // short group: first character is still bit 0
  EXPECT_EQ(FuseGroupToByte("*"), 0);
  EXPECT_EQ(FuseGroupToByte("111111111"), 0xFF);

  JedecText text = JedecText::FromBytes("N x*\nL0000000 00000001 10000000\nN 1 1\nL0000016 11 *\nC1234*\n");
  uint8_t out[8] = {};
  auto r = GroupsToBytes(text, out);
  EXPECT_EQ(r.value, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x80, 0x01, 0x03, 0x00}));
  EXPECT_EQ(r.caption, "MaxAddr=000004");
  ASSERT_TRUE(r.start);
  EXPECT_EQ(r.start->firstFuseLine, 1);
  EXPECT_EQ(r.start->groupsPerLine, 2);

  // More groups than the output holds: refused, nothing written past it.
  uint8_t small[3] = {0xAA, 0xAA, 0xAA};
  auto over = GroupsToBytes(text, std::span<uint8_t>(small, 2));
  EXPECT_EQ(over.value, 0);
  EXPECT_EQ(over.error, JedecFormatBad);
  EXPECT_EQ(small[2], 0xAA);

  auto none = GroupsToBytes(JedecText::FromBytes("N no fuses*\nL0001 1*\n"), out);
  EXPECT_EQ(none.value, 0);
  EXPECT_EQ(none.error, JedecFormatBad);
}

TEST(LargeJedecText, FusesToStreams) {
  std::vector<uint8_t> out(65535, 0xEE);
  auto r = FusesToStreams(JedecText::FromBytes("QF16*\nL0000 0110000000000000*\nC0000*\n"), out, 2);
  EXPECT_EQ(r.value, 1);
  EXPECT_EQ(out[0], 0x02);
  EXPECT_EQ(out[1], 0x01);
  EXPECT_EQ(out[2], 0x00);  // the first 65,535 bytes are cleared
  EXPECT_EQ(r.caption, "Lines:1,Len:0002,Sum:0003");

  // Notes skipped, lines without a blank give nothing, 'E' ends the list.
  r = FusesToStreams(JedecText::FromBytes("L0000 1*\nN 1111\nL0001\n 0 1 1 x\nE0*\nL0004 1111*"), out, 1);
  EXPECT_EQ(r.value, 2);
  EXPECT_EQ(out[0], 0x0D);
  EXPECT_EQ(r.caption, "Lines:2,Len:0001,Sum:000D");

  // A 'C' line straight after the L0000 line that has no blank.
  r = FusesToStreams(JedecText::FromBytes("L0000\nC0000*\nL0001 1*"), out, 4);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(r.error.empty());

  // Failures: no fuse list, no streams, streams larger than the output.
  EXPECT_EQ(FusesToStreams(JedecText::FromBytes("N x*\n"), out, 2).error, JedecFormatBad);
  EXPECT_EQ(FusesToStreams(JedecText::FromBytes("L0000 1*"), out, 0).error, JedecFormatBad);
  std::vector<uint8_t> tiny(3, 0xAA);
  auto over = FusesToStreams(JedecText::FromBytes("L0000 " + std::string(100, '1') + "*"), std::span(tiny).first(2), 3);
  EXPECT_EQ(over.error, JedecFormatBad);
  EXPECT_EQ(tiny, (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));
}

TEST(LargeJedecText, StreamsToJedecAndBack) {
  JedecText text;
  const uint8_t two[] = {0x80, 0x01};
  ASSERT_FALSE(StreamsToJedec(text, two, 9, 1));
  ASSERT_EQ(text.LineCount(), 14u);
  EXPECT_EQ(text.LineText(0), "\x02Marlix Jedec Bit Map*");
  EXPECT_EQ(text.LineText(1), "QF9*");
  EXPECT_EQ(text.LineText(2), "F0*");
  EXPECT_EQ(text.LineText(3), "L000000 0*");
  EXPECT_EQ(text.LineText(10), "L000007 1*");
  EXPECT_EQ(text.LineText(11), "L000008 1*");
  EXPECT_EQ(text.LineText(12), "C0081*");
  Unframed(text.Bytes());

  ASSERT_FALSE(StreamsToJedec(text, two, 8, 2));
  EXPECT_EQ(text.LineText(10), "L000014 10*");  // fuse 7 of stream 0, fuse 7 of stream 1
  EXPECT_EQ(text.LineText(3), "L000000 01*");
  // The standard checksum of the fuses in file order (fuses 1 and 14), not a byte sum of the streams.
  EXPECT_EQ(text.LineText(11), "C0042*");

  // Streams the data cannot hold are refused and the text stays.
  EXPECT_TRUE(StreamsToJedec(text, two, 9, 2));
  EXPECT_TRUE(StreamsToJedec(text, two, -1, 1));
  EXPECT_EQ(text.LineCount(), 13u);

  // Round trip through the text: 5 streams of 40 fuses.
  std::mt19937 gen(3);
  std::vector<uint8_t> streams(25);
  for (auto& b : streams) b = uint8_t(gen());
  ASSERT_FALSE(StreamsToJedec(text, streams, 40, 5));
  std::vector<uint8_t> back(65535, 0xEE);
  auto r = FusesToStreams(JedecText::FromBytes(text.Bytes()), back, 5);
  EXPECT_EQ(r.value, 40);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 25), streams);
  EXPECT_EQ(back[25], 0);
}

TEST(LargeJedecText, LinesAndStreamCountsBeyondFixedWorkAreas) {
  // A fuse line of 1,800 characters (groups of 8) and 9,000 streams: both
  // are taken whole rather than cut at a fixed line length.
  std::string line = "L0000";
  for (int g = 0; g < 200; ++g) line += g == 199 ? " 11111111" : " 00000000";
  std::vector<uint8_t> out(300, 0xEE);
  auto r = GroupsToBytes(JedecText::FromBytes(line + "\n*\n"), out);
  EXPECT_EQ(r.value, 200);
  EXPECT_EQ(out[198], 0x00);
  EXPECT_EQ(out[199], 0xFF);

  std::vector<uint8_t> streams(9000, 0);
  streams[8999] = 0x01;  // fuse 0 of the last stream
  JedecText text;
  ASSERT_FALSE(StreamsToJedec(text, streams, 8, 9000));
  ASSERT_EQ(text.LineCount(), 13u);  // the title, QF, F, 8 fuse lines, C, ETX
  EXPECT_EQ(text.LineText(3).size(), 8u + 9000u + 1u);
  EXPECT_EQ(text.LineText(3).substr(text.LineText(3).size() - 2), "1*");
  EXPECT_EQ(text.LineText(4), "L009000 " + std::string(9000, '0') + "*");
}

}  // namespace jedec
}  // namespace
