// Reading the logic-IC tester's vector libraries: the record walk and index,
// the Vcc codes, types without vectors, the load-time conversion, and the
// files the tester refuses (too large, too many types, no end mark, a record
// past the end, a loop vector at position 0 or 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/tool/IcLibraryWriter.h"
#include "testers/IcLibrary.h"

namespace {

using testers::IcLibraryLoad;
using testers::ParseIcLibrary;
using simtool::IcLibraryBytes;
using simtool::IcTypeRecord;
using simtool::IcVector;

IcLibraryLoad Parse(const std::string& bytes, int series = 0) {
  return ParseIcLibrary({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "TTL74.LIB", series);
}

uint32_t GroupAt(const std::vector<uint8_t>& image, size_t at) {
  return uint32_t(image[at]) << 16 | uint32_t(image[at + 1]) << 8 | image[at + 2];
}

TEST(IcLibrary, OurLibrariesGiveTheIndexInLibraryOrder) {
  const IcLibraryLoad ttl = Parse(IcLibraryBytes(simtool::OurLibrary(0)));
  ASSERT_TRUE(ttl.ok) << ttl.error;
  struct Want {
    const char* name;
    int vccPin;
  };
  const Want want[] = {{"74xx00", 27}, {"74xx02", 27}, {"74xx04", 27},  {"74xx08", 27},  {"74xx32", 27},
                       {"74xx74", 27}, {"74xx86", 27}, {"74xx138", 28}, {"74xx157", 28}, {"74xx245", 30}};
  ASSERT_EQ(ttl.library.types.size(), std::size(want));
  int position = 0;
  for (size_t i = 0; i < std::size(want); ++i) {
    const testers::IcTypeEntry& e = ttl.library.types[i];
    EXPECT_EQ(testers::IcTypeName(0, e.number), want[i].name);
    EXPECT_EQ(e.vccPin, want[i].vccPin) << want[i].name;
    EXPECT_EQ(e.position, position) << want[i].name;
    position += 7 + 9 * e.vectorCount;
  }
  EXPECT_EQ(ttl.library.image[size_t(position)], 'E');

  const IcLibraryLoad cmos = Parse(IcLibraryBytes(simtool::OurLibrary(1)), 1);
  ASSERT_TRUE(cmos.ok);
  ASSERT_EQ(cmos.library.types.size(), 3u);
  EXPECT_EQ(testers::IcTypeName(1, cmos.library.types[0].number), "4001");
  EXPECT_EQ(testers::IcTypeName(1, cmos.library.types[2].number), "4013");
  EXPECT_EQ(testers::IcTypeName(2, 0), "4500");

  // Only the end mark: an empty library is a library.
  const IcLibraryLoad empty = Parse("E");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.library.types.empty());
}

TEST(IcLibrary, VccCodesSelectTheSupplyPin) {
  EXPECT_EQ(testers::VccPinOfCode(0x20, 0x40), 27);
  EXPECT_EQ(testers::VccPinOfCode(0x20, 0x80), 28);
  EXPECT_EQ(testers::VccPinOfCode(0x22, 0x00), 30);
  EXPECT_EQ(testers::VccPinOfCode(0x00, 0x24), 32);
  EXPECT_EQ(testers::VccPinOfCode(0x24, 0x00), 0);
  EXPECT_EQ(testers::VccPinOfCode(0, 0), 0);
}

TEST(IcLibrary, ConversionDropsBit11OncePerRecordAndLeavesLoopVectors) {
  EXPECT_EQ(testers::RemoveGroundBit(0xFFFFFF), 0x7FFFFFu);
  EXPECT_EQ(testers::RemoveGroundBit(0x000800), 0u);         // bit 11 is lost
  EXPECT_EQ(testers::RemoveGroundBit(0x001000), 0x000800u);  // bit 12 moves down
  EXPECT_EQ(testers::RemoveGroundBit(0x8007FF), 0x4007FFu);  // bits 0..10 stay, bit 23 becomes 0

  // A type without vectors before a type with three: it shares the next
  // record, which is still converted only once.
  IcTypeRecord empty{5, 14, {}};
  IcTypeRecord full{6, 16, {}};
  IcVector plain;
  plain.drive = 0xA5F8A5, plain.expect = 0x5A075A;
  full.vectors = {plain, plain, simtool::LoopVector(0x1234)};
  const IcLibraryLoad l = Parse(IcLibraryBytes({empty, full}));
  ASSERT_TRUE(l.ok) << l.error;
  ASSERT_EQ(l.library.types.size(), 2u);
  const auto& t = l.library.types;
  EXPECT_EQ(t[0].vectorCount, 0);
  EXPECT_EQ(t[0].position, t[1].position);
  EXPECT_EQ(t[0].vccPin, 28);  // taken from the type after it
  const size_t v0 = size_t(t[1].position) + 7;
  EXPECT_EQ(GroupAt(l.library.image, v0 + 3), testers::RemoveGroundBit(0xA5F8A5));
  EXPECT_EQ(GroupAt(l.library.image, v0 + 6), testers::RemoveGroundBit(0x5A075A));
  EXPECT_EQ(l.library.image[v0 + 5], 0xA5);  // the low bytes are not touched
  const size_t loop = v0 + 18;
  EXPECT_EQ(l.library.image[loop + 4], 0x12);
  EXPECT_EQ(l.library.image[loop + 5], 0x34);
}

TEST(IcLibrary, RefusesFilesItCannotHoldOrWalkSafely) {
  IcTypeRecord small = simtool::TruthTableRecord("7400");
  IcTypeRecord loopAt0 = small, loopAt1 = small, loopAt2 = small;
  loopAt0.vectors.insert(loopAt0.vectors.begin(), simtool::LoopVector(1));
  loopAt1.vectors.insert(loopAt1.vectors.begin() + 1, simtool::LoopVector(1));
  loopAt2.vectors.insert(loopAt2.vectors.begin() + 2, simtool::LoopVector(1));
  const std::string good = IcLibraryBytes({small});
  const std::string withoutEnd = IcLibraryBytes({small}, false);

  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // part of the refusal; nullptr = accepted
  };
  std::string tooMany;
  for (int i = 0; i < 1001; ++i) tooMany += IcLibraryBytes({IcTypeRecord{i % 100, 14, {}}}, false);
  tooMany += 'E';
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += IcLibraryBytes({IcTypeRecord{i % 100, 14, {}}}, false);
  thousand += 'E';
  std::string tooLarge = good;
  tooLarge.resize(testers::kLibraryImageBytes + 1, 'E');
  std::string justFits = good;
  justFits.resize(testers::kLibraryImageBytes, 'E');

  const Case cases[] = {
      {"our library", good, nullptr},
      {"30,000 bytes", justFits, nullptr},
      {"30,001 bytes", tooLarge, "larger than the 30000 bytes"},
      {"1,000 types", thousand, nullptr},
      {"1,001 types", tooMany, "more than 1000 types"},
      {"no end mark", withoutEnd, "no end mark"},
      {"empty file", "", "no end mark"},
      {"record cut short", good.substr(0, 20), "runs past the end of the file"},
      {"header cut short", good.substr(0, 3), "runs past the end of the file"},
      {"loop vector at 0", IcLibraryBytes({loopAt0}), "loop vector at position 0"},
      {"loop vector at 1", IcLibraryBytes({small, loopAt1}), "loop vector at position 1"},
      {"loop vector at 2", IcLibraryBytes({loopAt2}), nullptr},
  };
  for (const Case& c : cases) {
    const IcLibraryLoad l = Parse(c.bytes);
    if (!c.message) {
      EXPECT_TRUE(l.ok) << c.what << ": " << l.error;
      continue;
    }
    EXPECT_FALSE(l.ok) << c.what;
    EXPECT_NE(l.error.find(c.message), std::string::npos) << c.what << ": " << l.error;
    EXPECT_EQ(l.error.rfind("TTL74.LIB", 0), 0u) << c.what << ": the message names the file";
    EXPECT_TRUE(l.library.types.empty()) << c.what;
  }
}

}  // namespace
