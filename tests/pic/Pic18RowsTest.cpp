// The device rows of the list-described PIC18 windows, the configuration
// grid and its ".c48" side file.
#include <gtest/gtest.h>

#include <stdexcept>

#include "families/common/SideFile.h"
#include "families/pic/Pic18Rows.h"
#include "support/TempDir.h"

namespace {

family::Selection Line(int variant, const std::string& params) {
  family::Selection s;
  s.variant = variant;
  s.deviceName = "MICROCHIP: PIC18F452";
  s.params = params;
  return s;
}

TEST(Pic18Rows, RecordFromTheDeviceListKeys) {
  const pic::DeviceRow r = pic::ReadDeviceRow(Line(3, "fla=32768 ee=256 dly=2 eet=7 pkg=40"));
  EXPECT_EQ(r.lastCode, 0x7FFF);
  EXPECT_EQ(r.eeField, 0xFF);
  EXPECT_TRUE(r.HasEeprom());
  EXPECT_EQ(r.dly, 2);
  EXPECT_EQ(r.eet, 7);
  EXPECT_EQ(r.vppPin, 0);  // pins come from the package
  const pic::DeviceRow none = pic::ReadDeviceRow(Line(0, "fla=16384"));
  EXPECT_EQ(none.name, "all");
  EXPECT_EQ(none.eeField, -1);
  EXPECT_FALSE(none.HasEeprom());
  EXPECT_EQ(pic::ReadDeviceRow(Line(19, "")).lastCode, -1);
  EXPECT_THROW(pic::ReadDeviceRow(Line(20, "fla=1")), std::out_of_range);
  EXPECT_THROW(pic::ReadDeviceRow(Line(-1, "fla=1")), std::out_of_range);
}

TEST(Pic18Rows, PackageMasksNameTheirPins) {
  // The 44-pin adapters: ground 10, Vcc 11, Vpp 22, clock and data lines.
  EXPECT_EQ(pic::kPic18Plcc44Mask, 0x248600u);
  EXPECT_EQ(pic::kPic18Qfp44Mask, 0x290600u);
  EXPECT_EQ(pic::kPic18Dip40Mask >> 38, 1u);  // pin 39 the last
  EXPECT_EQ(pic::kPic18Dip28Mask & 0x7F, 0x40u);  // pin 7 (MCLR) the first
  EXPECT_EQ(pic::kPic18Dip28Mask >> 32, 1u);      // pin 33 the last
  pic::DeviceRow r;
  const pic::DevicePackage table[] = {{.pkg = 40, .image = "x.bit", .vppPin = 1, .vccPin = 32, .gndPin = 31,
                                       .mask = pic::kPic18Dip40Mask}};
  ASSERT_EQ(pic::FindPackage(table, 28), nullptr);
  pic::PutOnPackage(r, *pic::FindPackage(table, 40));
  EXPECT_EQ(r.vccPin, 32);
  EXPECT_EQ(r.MaskHigh(), 0x7Fu);
  EXPECT_EQ(r.MaskLow(), 0xFFFFFFFFu);
}

TEST(Pic18Rows, ConfigGridHeadersCellsAndClicks) {
  EXPECT_EQ(pic::ConfigRowHeader(0), "300000");
  EXPECT_EQ(pic::ConfigRowHeader(15), "30000f");
  EXPECT_EQ(pic::ConfigColumnHeader(0), "7");
  EXPECT_EQ(pic::ConfigColumnHeader(7, true), "b0");

  family::BitGrid grid = pic::MakeConfigGrid();
  pic::ConfigBytes bytes;
  bytes.fill(0xFF);
  bytes[1] = 0x27;
  bytes[15] = 0x7E;  // the last byte, its high and low bits clear
  pic::ShowConfigBytes(grid, bytes);
  EXPECT_EQ(grid.Cell(1, 0), "0");   // 300001h bit 7
  EXPECT_EQ(grid.Cell(1, 2), "1");   // bit 5
  EXPECT_EQ(grid.Cell(15, 0), "0");
  EXPECT_EQ(grid.Cell(15, 7), "0");
  EXPECT_EQ(pic::ConfigBytesFromGrid(grid), bytes);

  EXPECT_EQ(pic::ToggleConfigCell(grid, 15, 0), "1");
  EXPECT_EQ(pic::ConfigBytesFromGrid(grid)[15], 0xFE);
  grid.SetCell(3, 7, "x");  // any other text: a click makes it "0", reading counts it 1
  EXPECT_EQ(pic::ConfigBytesFromGrid(grid)[3], 0xFF);
  EXPECT_EQ(pic::ToggleConfigCell(grid, 3, 7), "0");
  EXPECT_EQ(pic::ConfigBytesFromGrid(grid)[3], 0xFE);
  EXPECT_EQ(pic::ToggleConfigCell(grid, 16, 0), "");
}

TEST(Pic18Rows, SideFileKeepsItsBytesAndOtherWindowsFiles) {
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/prog.hex";
  pic::ConfigBytes bytes;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0xF0 + i);
  bytes[4] = 0x0A;   // a line end as a configuration byte
  bytes[15] = 0x00;  // the last byte
  EXPECT_EQ(pic::SaveConfigSideFile(data, "P18fxx2", bytes), std::nullopt);
  EXPECT_EQ(pic::ReadConfigSideFile(data, "P18fxx2"), bytes);

  // Another window's file: read as erased, never replaced (the note says so).
  pic::ConfigBytes erased;
  erased.fill(0xFF);
  EXPECT_EQ(pic::ReadConfigSideFile(data, "P18cxxx"), erased);
  EXPECT_EQ(pic::SaveConfigSideFile(data, "P18cxxx", erased), family::SideFileLeftAloneText(dir.path() + "/prog.c48"));
  EXPECT_EQ(pic::ReadConfigSideFile(data, "P18fxx2"), bytes);

  // A short or a long file of the window's name line is not its own: every
  // byte reads FFh (no configuration bit programmed from a missing byte).
  for (const std::string& body : {std::string("\x12\x34", 2), std::string(17, '\x12')}) {
    dir.write("short.c48", "P18f2xxx4xxx\r\n" + body);
    EXPECT_EQ(pic::ReadConfigSideFile(dir.path() + "/short.hex", "P18f2xxx4xxx"), erased) << body.size();
  }
  EXPECT_EQ(pic::ReadConfigSideFile("", "P18fxx2"), erased);
}

}  // namespace
