#pragma once
// Variant rows of the five package-image windows (large JEDEC flash, Intel
// command-set flash, 16-bit EPROM, SOP44 page-program flash, 3.3 V
// HN29V25611 flash), as data: 20 records per table, row 0 empty. A row
// names its package image; its size and contact mask come from the device
// list's "mem=" (an entry of MemLastAddress and ContactMask). Plain C++.
#include <array>
#include <cstdint>

namespace memory {

inline constexpr int kPackageRowCount = 20;
inline constexpr int kMemEntries = 8;

struct PackageRow {
  const char* ImageName = "";       // the package image ("tsop48p29.bit")
  const char* Name = "";            // the chip name (the HN29V25611 row only)
  int32_t LastAddress = 0;          // chip size minus 1 (bytes); from MemLastAddress where the row has them
  int8_t BusWidth = 16;             // 16 or 8: the image's data bus
  int8_t VccPin = 0, VppPin = 0, GndPin = 0;  // socket pins (100, 101: the pseudo ground pins)
  int8_t ProtectPinA = 0, ProtectPinB = 0;    // two high-voltage pins of the second protection method
  int8_t CommandAddressMode = 0;    // 3: protection-register writes at 555h / 2AAh, else 5555h / 2AAAh
  // The part's sectors show their protection at address 2 of each in
  // autoselect (AMD style); false for a part whose address 2 means another
  // thing there (the AT29C040's boot-block lockout).
  bool AmdSectorProtection = true;
  // The write and the erase refuse with this text before anything reaches
  // the chip: a part with a boot-block lockout no datasheet at hand shows
  // (null: none).
  const char* WriteRefusal = nullptr;
  int8_t ProgramLine = 0;           // 16-bit EPROM: the line of the program pulse (2 or 4)
  int32_t ParamBlockSize = 0, MainBlockSize = 0;  // Intel: block sizes in bus units
  std::array<int32_t, kMemEntries> MemLastAddress{};  // by "mem=": last address, 0 = not listed
  std::array<uint64_t, kMemEntries> ContactMask{};    // by "mem=": socket pins (bit i-1 = pin i)
  // From the parts' datasheets: the longest erase (chip or block) and
  // program of a byte or word, the program pulse window and Vpp of the
  // EPROMs (0: none).
  int32_t EraseMaxMs = 0;
  int32_t ProgramMaxUs = 0;
  int32_t PulseMinUs = 0, PulseMaxUs = 0;
  int32_t VppMillivolts = 0;
};

const std::array<PackageRow, kPackageRowCount>& LargeFlashRows();  // TP29f640x
const std::array<PackageRow, kPackageRowCount>& IntelFlashRows();  // TF640x
const std::array<PackageRow, kPackageRowCount>& WordEpromRows();   // Ti27cx
const std::array<PackageRow, kPackageRowCount>& MxFlashRows();     // TMx29x161x1
const std::array<PackageRow, kPackageRowCount>& Hn29FlashRows();   // THn29w25611x

// Rows with a chip in them (the tables' rows 1.. up to the first empty one).
int FilledRows(const std::array<PackageRow, kPackageRowCount>& rows);

// The HN29V25611 window's packages by "pkg=": the image, the ID command
// (JEDEC unlock at c1 / c2 before 90h; 0: none) and the two-operand program
// command the image defines (0: none).
struct HnPackage {
  int code;
  const char* image;
  int32_t c1, c2;
  uint8_t programCommand;
};
const HnPackage* FindHnPackage(int code);
inline constexpr int kHnPackageCount = 7;
const std::array<HnPackage, kHnPackageCount>& HnPackages();

}  // namespace memory
