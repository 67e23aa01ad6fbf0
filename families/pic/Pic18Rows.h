#pragma once
// The device rows of the PIC18, PIC17C4x and dsPIC30F windows, the
// 16 x 8 configuration grid and its ".c48" side file. These windows hold no
// fixed chip rows: every chip is described by its device-list line, read
// into the row at set-up ("fla=", "ee=", "dly=", "eet=", "pkg=") and
// captured there. Plain C++.
#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>

#include "families/common/BitGrid.h"
#include "families/common/Job.h"
#include "families/pic/SupplyPins.h"

namespace pic {

// Every table of these windows has room for 20 rows (variants 0-19); a
// variant outside them is refused.
constexpr int kDeviceRowCount = 20;

// One record of the table. The meanings are the PIC18 windows'; the
// PIC17C4x and dsPIC30F windows state where theirs differ.
struct DeviceRow {
  std::string name;        // not shown anywhere; "all" for row 0
  int vppPin = 0;          // socket pins
  int vccPin = 0;
  int gndPin = 0;
  OtherSupplyPins otherSupply = {}; // the package's other VDD and VSS
  int32_t lastCode = 0;    // "fla=" - 1 (fla= is the code size in bytes)
  int32_t eeField = -1;    // the last data-EEPROM address, "ee=" - 1 (-1: none)
  int32_t dly = 0;         // 1 ms steps of each programming hold, "dly="
  int32_t eet = 0;         // "eet=", read by the PIC18C and PIC17 windows
  uint64_t mask = 0;       // contact mask, bit i - 1 = socket pin i

  uint32_t MaskLow() const { return uint32_t(mask); }
  uint32_t MaskHigh() const { return uint32_t(mask >> 32) & 0xFFFF; }
  bool HasEeprom() const { return eeField >= 0; }
};

// The record of a selection from the device-list keys: row 0 starts as
// "all" with address 0 and pins 0 (as every row does), then takes "fla=",
// "ee=", "dly=" and "eet=". std::out_of_range for a variant outside 0-19.
DeviceRow ReadDeviceRow(const family::Selection& selection);

// What a package ("pkg=") brings: placement picture, FPGA image, supply
// and ground pins, contact mask. `supported` false: the window knows the
// package but cannot program it.
struct DevicePackage {
  int pkg = 0;
  const char* picture = "";  // shown modally at set-up; empty: none
  const char* image = "";    // empty: none
  int vppPin = 0, vccPin = 0, gndPin = 0;
  uint64_t mask = 0;
  bool supported = true;
  OtherSupplyPins otherSupply = {}; // the DIP's other VDD and VSS (AVDD and AVSS)
};

// The package of a table (nullptr when the table has no such package).
const DevicePackage* FindPackage(std::span<const DevicePackage> table, int pkg);
// The row on the package: its pins and mask.
void PutOnPackage(DeviceRow& row, const DevicePackage& package);

// Contact masks (bit i - 1 = socket pin i).
constexpr uint64_t PinMask(int first, int last) {
  uint64_t m = 0;
  for (int p = first; p <= last; ++p) m |= uint64_t(1) << (p - 1);
  return m;
}
constexpr uint64_t kPic18Plcc44Mask = PinMask(10, 11) | PinMask(16, 16) | PinMask(19, 19) | PinMask(22, 22);
constexpr uint64_t kPic18Qfp44Mask = PinMask(10, 11) | PinMask(17, 17) | PinMask(20, 20) | PinMask(22, 22);
constexpr uint64_t kPic18Dip40Mask = PinMask(1, 39);
constexpr uint64_t kPic18Dip28Mask = PinMask(7, 33);

// ---- The configuration grid ---------------------------------------------------
// 16 rows, the configuration bytes 300000h-30000Fh, of 8 bits from bit 7
// down. The header cells: "Config", the bit numbers, the row addresses.
constexpr int kConfigRows = 16;
constexpr int kConfigBits = 8;
constexpr uint32_t kConfigBase = 0x300000;
constexpr uint32_t kIdBase = 0x200000;  // the eight ID bytes
constexpr uint32_t kHexEepromBase = 0xF00000;  // where the toolchains put the data EEPROM in a HEX file
using ConfigBytes = std::array<uint8_t, kConfigRows>;

// The grid with every bit named (no cell is shown until a read fills it).
family::BitGrid MakeConfigGrid();
// Column header c (0 = the highest bit): "7" ... "0", or "b7" ... "b0"
// with `bPrefix`.
std::string ConfigColumnHeader(int column, bool bPrefix = false);
// Row header r: the byte's address, "300000" ... "30000f".
std::string ConfigRowHeader(int row);
// The bytes into the grid's cells, and back (a cell reading anything but
// "0" counts as 1).
void ShowConfigBytes(family::BitGrid& grid, const ConfigBytes& bytes);
ConfigBytes ConfigBytesFromGrid(const family::BitGrid& grid);
// A click on a cell: "0" becomes "1", any other text "0". Outside the
// grid nothing changes. Returns the cell's new text.
std::string ToggleConfigCell(family::BitGrid& grid, int row, int column);

// ---- The ".c48" side file -----------------------------------------------------
// The window's form name on the first line, then exactly the 16
// configuration bytes as they are (families/common/SideFile.h). Reading:
// without the window's own file every byte is FFh (nothing programmed, no
// protection). Saving never replaces a file that is not the window's; it
// gives the status line to show then.
ConfigBytes ReadConfigSideFile(const std::string& dataFile, const std::string& formName);
std::optional<std::string> SaveConfigSideFile(const std::string& dataFile, const std::string& formName,
                                              const ConfigBytes& bytes);

}  // namespace pic
