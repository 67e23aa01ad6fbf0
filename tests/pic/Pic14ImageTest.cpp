// The 14-bit buffer image helpers, the assembler EEPROM layout and the
// ".CON" file in Windows text mode.
#include <gtest/gtest.h>

#include <cstring>

#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"
#include "families/common/SideFile.h"
#include "families/pic/ConFile.h"
#include "families/pic/Pic14Image.h"
#include "support/Gputils.h"
#include "support/TempDir.h"

namespace {

// Loads HEX text as the load command does and folds what it stored.
bool LoadAndPack(const std::string& hex, int dataBytes) {
  buffer::HexCapture stored;
  stored.first = pic::kDataEepromBase;
  stored.last = pic::kAssemblerEepromLast;
  buffer::ReadIntelHex(hex, 0, buffer::PreFill::Keep, &stored);
  return pic::PackAssemblerEeprom(buffer::ProgramImage().bytes(), stored.bytes, dataBytes);
}

TEST(Pic14Image, SideFileNamesAndTextMode) {
  const struct {
    const char* data;
    const char* side;
  } names[] = {{"C:\\work\\prog.hex", "C:\\work\\prog.CON"},
               {"/tmp/a.b/noext", "/tmp/a.b/noext.CON"},
               {"noname.bin", "noname.CON"},
               {"dir.x\\file", "dir.x\\file.CON"}};
  for (auto n : names) EXPECT_EQ(pic::SideFileName(n.data, ".CON"), n.side);

  // The ".CON" box form in text mode, the window's class on a line after
  // it: 0Ah is stored as 0Dh 0Ah and read back as 0Ah; a lone 0Dh stays; a
  // 1Ah of an ID character is kept.
  const std::string bytes("101\x33\n\r\x1A", 7);
  const std::string id = bytes.substr(4) + '\0';
  const pic::ConfigBoxes boxes{true, false, true, 3};
  const std::string body = pic::ConFileBytes(boxes, id);
  const family::SideFileFormat f = pic::ConBoxFormat("TP16c8x");
  const auto span = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  EXPECT_EQ(family::EncodeSideFile(f, span), std::string("1013\r\n\r\x1A\0\r\nTP16c8x\r\n", 20));
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/x.hex";
  ASSERT_EQ(family::WriteSideFile(data, f, span), family::SideFileWrite::Written);
  EXPECT_EQ(dir.read("x.CON").size(), 20u);
  EXPECT_EQ(family::ReadOwnSideFile(data, f), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_FALSE(family::ReadOwnSideFile(dir.path() + "/missing.hex", f).has_value());
  EXPECT_EQ(family::WriteSideFile(dir.path() + "/no/such/dir/x.hex", f, span), family::SideFileWrite::Failed);
}

TEST(Pic14Image, AssemblerEepromWordsBecomeOneBytePerLocation) {
  // gpasm's "de 0x11, 0x22" and the one-byte layout of a saved buffer.
  const struct {
    const char* hex;
    bool packed;
    uint8_t b0, b1, b2;
  } cases[] = {
      {":044200001100220087\n:00000001FF\n", true, 0x11, 0x22, 0xFF},
      {":0442000011AA2200DD\n:00000001FF\n", false, 0x11, 0xAA, 0x22},  // odd byte not 00h: one-byte layout
      {":020000040000FA\n:04000000553000284F\n:00000001FF\n", false, 0x11, 0xAA, 0x22},  // no EEPROM data
      // The load stops at the wrong checksum of record 2: the EEPROM words
      // after it were never stored, so nothing is folded.
      {":0100000011EE\n:0100010022FF\n:044200001100220087\n:00000001FF\n", false, 0x11, 0xAA, 0x22},
  };
  for (const auto& c : cases) {
    std::memset(DataBuffer + 0x4200, 0xFF, 0x100);
    DataBuffer[0x4200] = 0x11;  // as an earlier load left them
    DataBuffer[0x4201] = 0xAA;
    DataBuffer[0x4202] = 0x22;
    DataBuffer[0x4203] = 0x00;
    EXPECT_EQ(LoadAndPack(c.hex, 64), c.packed) << c.hex;
    EXPECT_EQ(DataBuffer[0x4200], c.b0);
    EXPECT_EQ(DataBuffer[0x4201], c.b1);
    EXPECT_EQ(DataBuffer[0x4202], c.b2);
    if (c.packed) {
      EXPECT_EQ(DataBuffer[0x4203], 0xFF);
      EXPECT_EQ(DataBuffer[0x427F], 0xFF);
    }
  }
}

TEST(Pic14Image, GpasmEepromFixturePacks) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  testsupport::TempDir dir;
  auto hex = testsupport::GpasmAssemble(dir.path(), "16f84a", "        org 0x2100\n        de 0x11, 0x22, 0x33\n");
  ASSERT_TRUE(hex.has_value());
  const std::string text = dir.read("fixture.hex");
  std::memset(DataBuffer + 0x4200, 0xFF, 0x80);
  EXPECT_TRUE(LoadAndPack(text, 64));
  EXPECT_EQ(DataBuffer[0x4200], 0x11);
  EXPECT_EQ(DataBuffer[0x4201], 0x22);
  EXPECT_EQ(DataBuffer[0x4202], 0x33);
  EXPECT_EQ(DataBuffer[0x4203], 0xFF);
}

TEST(Pic14Image, MaskAndWordsStayInsideTheBuffer) {
  DataBuffer[0] = 0x34;
  DataBuffer[1] = 0xF2;
  DataBuffer[3] = 0xFF;
  pic::MaskProgramImage(buffer::ProgramImage().bytes(), 3);
  EXPECT_EQ(pic::BufferWord(buffer::ProgramImage().bytes(), 0), 0x3234);
  EXPECT_EQ(DataBuffer[3], 0x3F);
  EXPECT_EQ(pic::BufferWord(buffer::ProgramImage().bytes(), DataBufferSize - 1), 0x3FFF);
  pic::MaskProgramImage(buffer::ProgramImage().bytes(), 0xFFFFFFFFu);  // cut to the buffer, no overrun
  // A buffer too small for the data EEPROM range is left alone.
  uint8_t small[0x4200] = {};
  const std::map<uint32_t, uint8_t> stored = {{0x4200, 0x11}, {0x4201, 0x00}, {0x4202, 0x22}, {0x4203, 0x00}};
  EXPECT_FALSE(pic::PackAssemblerEeprom(std::span<uint8_t>(small), stored, 64));
}

}  // namespace
