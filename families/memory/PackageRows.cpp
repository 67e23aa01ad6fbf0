// The package-image windows' rows.
//
// From the parts' datasheets:
// - JEDEC flash (Am29LV160D, publication 22358; Am29F080B): a sector erase
//   takes at most 15 s on the 3 V parts and 8 s on the 5 V parts, a chip
//   erase at most that times the sectors (the 64 KB sectors and the three
//   small ones of a boot block); a word at most 360 us.
// - Intel boot-block flash (3 Volt Advanced+ Boot Block, order number
//   290645): a main block erase at most 5 s, a word program at most 200 us.
// - 16-bit EPROMs: the Atmel AT27C2048 / AT27C4096 program with 50 us
//   pulses (47.5 to 52.5 us) at VPP 13.0 V; the ST rows keep 12.7 V and
//   50 us pulses at least.
// - MX29F1610A (MXIC PM0506): 16 sectors of 1.3 s typical; the chip erase is
//   bounded at 160 s (10 s a sector).
// - AT29C040 (the DIP32 row): its boot-block lockouts read in the software
//   product identification mode, but no datasheet of the part without the
//   "A" is at hand to say where and how: the row's write and erase are
//   refused, naming it.
#include "families/memory/PackageRows.h"

#include <cstddef>

#include "families/common/RowKit.h"
#include "families/memory/MemoryTexts.h"

namespace memory {

namespace {

using family::Derive;

// Entries k of MemLastAddress: 2^(base + k) - 1 for the listed k.
constexpr std::array<int32_t, kMemEntries> Sizes(int base, int first, int last) {
  std::array<int32_t, kMemEntries> s{};
  for (int k = first; k <= last; ++k) s[std::size_t(k)] = int32_t((int64_t(1) << (base + k)) - 1);
  return s;
}

constexpr int32_t k3VSectorMs = 15000, k5VSectorMs = 8000;

// ---- TP29f640x --------------------------------------------------------------------

constexpr PackageRow kTsop16 = {.ImageName = "tsop48at49f321.bit", .BusWidth = 16, .VccPin = 21, .VppPin = 44,
                                .GndPin = 100, .ProtectPinA = 12, .ProtectPinB = 39,
                                .MemLastAddress = Sizes(16, 1, 7),
                                .ContactMask = {0, 0x3CFFFFFFFFFE, 0x3CFFFFFFFFFF, 0x3CFFFFFFFFFF, 0xBCFFFFFFFFFF,
                                                0xFCFFFFFFFFFF, 0xFCFFFFFFFFFF, 0xFEFFFFFFFFFF},
                                .EraseMaxMs = k3VSectorMs, .ProgramMaxUs = 360};
constexpr PackageRow kTsop08 = {.ImageName = "mbm29f008tsop40.bit", .BusWidth = 8, .VccPin = 101, .VppPin = 40,
                                .GndPin = 101, .ProtectPinA = 14, .ProtectPinB = 37, .CommandAddressMode = 4,
                                .MemLastAddress = Sizes(16, 1, 5),
                                .ContactMask = {0, 0, 0, 0x00FFF3FBFFFE, 0x00FFF3FBFFFE, 0x00FFF3FBFFFE},
                                .EraseMaxMs = k5VSectorMs, .ProgramMaxUs = 300};

constexpr std::array<PackageRow, kPackageRowCount> kLarge = {{
    {},
    kTsop16,
    Derive(kTsop16, [](PackageRow& r) {
      r.ImageName = "tsop48p29.bit";
      r.ContactMask = {0, 0x00FFBFFFFFF0, 0x00FFBFFFFFFE, 0x00FFBFFFFFFF, 0x00FFBFFFFFFF, 0x00FFBFFFFFFF,
                       0xCFFFFFFFDFFF, 0x00FFFFFFFFFF};
    }),
    kTsop08,
    Derive(kTsop16, [](PackageRow& r) {
      r.ImageName = "sop44p29.bit";
      r.MemLastAddress = Sizes(16, 1, 5);
      r.ContactMask = {0, 0x03FF7FFFFFFE, 0x03FFFFFFFFFE, 0x03FFFFFFFFFF, 0x83FFFFFFFFFF, 0xC3FFFFFFFFFF};
    }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "mbm29f080sop44.bit";
      r.VccPin = 21, r.GndPin = 20, r.VppPin = 48, r.ProtectPinA = 27, r.ProtectPinB = 3;
      r.CommandAddressMode = 0;
      r.ContactMask = {};
    }),
    Derive(kTsop16, [](PackageRow& r) {
      r.ImageName = "Am29lv160sop44.bit";
      r.VppPin = 47;
      r.MemLastAddress = Sizes(16, 5, 5);
      r.ContactMask = {};
    }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "at29c040dip32.bit";
      r.VccPin = 36, r.GndPin = 20, r.VppPin = 5, r.ProtectPinA = 28, r.ProtectPinB = 30;
      r.AmdSectorProtection = false;
      r.WriteRefusal = text::kBootLockoutUnknown;
      r.MemLastAddress = Sizes(16, 1, 2);
      r.ContactMask = {0, 0x000DFFFFFFE0, 0x000FFFFFFFE0};
    }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "MBM29f080tsop40.bit";
      r.VccPin = 21, r.GndPin = 20, r.VppPin = 2, r.ProtectPinA = 27, r.ProtectPinB = 5;
      r.ContactMask = {0, 0, 0, 0, 0x00FFCFFFFFFE, 0};
    }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "MBM29f016tsop48.bit";
      r.VccPin = 21, r.GndPin = 20, r.VppPin = 46, r.ProtectPinA = 27, r.ProtectPinB = 1;
      r.CommandAddressMode = 3;
      r.ContactMask = {0, 0, 0, 0, 0, 0xEFFC2FFFFC3F};
    }),
    Derive(kTsop08, [](PackageRow& r) { r.ContactMask = {0, 0, 0, 0, 0x007FF3FBFFFC, 0}; }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "mbm29f008tsop48.bit";
      r.VccPin = 21, r.GndPin = 100, r.VppPin = 0, r.ProtectPinA = 12, r.ProtectPinB = 40;
      r.ContactMask = {0, 0, 0, 0, 0x84EFBAB55FFF, 0};
    }),
    Derive(kTsop08, [](PackageRow& r) {
      r.ImageName = "mbm29f008dip34.bit";
      r.VccPin = 36, r.GndPin = 20, r.VppPin = 0, r.ProtectPinA = 28, r.ProtectPinB = 30;
      r.ContactMask = {0, 0, 0, 0, 0x001FFFFFFFF8, 0};
    }),
}};

// ---- TF640x -----------------------------------------------------------------------

constexpr std::array<uint64_t, kMemEntries> kIntel48Masks = {0, 0x3CFFFFFFFFFE, 0x3CFFFFFFFFFF, 0x3CFFFFFFFFFF,
                                                             0xBCFFFFFFFFFF, 0xFCFFFFFFFFFF, 0xFCFFFFFFFFFF,
                                                             0xFEFFFFFFFFFF};
constexpr PackageRow kIntel16 = {.ImageName = "intel48tsop16.bit", .BusWidth = 16, .VccPin = 21, .VppPin = 45,
                                 .GndPin = 100, .ParamBlockSize = 0x1000, .MainBlockSize = 0x8000,
                                 .MemLastAddress = Sizes(16, 1, 7), .ContactMask = kIntel48Masks,
                                 .EraseMaxMs = 5000, .ProgramMaxUs = 200};
constexpr PackageRow kIntel08 = Derive(kIntel16, [](PackageRow& r) {
  r.ImageName = "intel40ts08.bit";
  r.BusWidth = 8;
  r.VccPin = 101, r.VppPin = 1, r.GndPin = 101;
  r.ParamBlockSize = 0x2000, r.MainBlockSize = 0x10000;
  r.ContactMask = {0, 0, 0x00FFF3FBFFF9, 0x00FFF3FBFFFF, 0x00FFF3FBFFFF, 0x00FFF3FBFFFF, 0x00FFF3FBFFFF,
                   0x00FFF3FBFFFF};
});
constexpr PackageRow kIntel44 = Derive(kIntel16, [](PackageRow& r) {
  r.ImageName = "intel44sop.bit";
  r.VppPin = 47;
  r.MemLastAddress = Sizes(16, 1, 4);
  r.ContactMask = {0, 0x3CFFFFFFFFFE, 0x3CFFFFFFFFFF, 0x3CFFFFFFFFFF, 0xBCFFFFFFFFFF};
});

constexpr std::array<PackageRow, kPackageRowCount> kIntel = {{
    {},
    kIntel16,
    kIntel08,
    Derive(kIntel16, [](PackageRow& r) { r.MainBlockSize = 0x10000; }),
    Derive(kIntel08, [](PackageRow& r) { r.MainBlockSize = 0x20000; }),
    kIntel44,
    Derive(kIntel44, [](PackageRow& r) { r.BusWidth = 8; }),
    Derive(kIntel44, [](PackageRow& r) {
      r.BusWidth = 8;
      r.VccPin = 11, r.VppPin = 32, r.GndPin = 5;
    }),
    Derive(kIntel08, [](PackageRow& r) {
      r.ImageName = "p28f001bxdip32.bit";
      r.VccPin = 36, r.VppPin = 5, r.GndPin = 20;
      r.ParamBlockSize = 0x2000, r.MainBlockSize = 0x20000;
      r.ContactMask = {};
    }),
}};

// ---- Ti27cx -----------------------------------------------------------------------

constexpr PackageRow kM27c160 = {.ImageName = "m27c160dip42.bit", .VccPin = 21, .VppPin = 31, .GndPin = 100,
                                 .ProgramLine = 2, .MemLastAddress = Sizes(15, 2, 6),
                                 .ContactMask = {0, 0, 0x00FFFF7FFFFE, 0x00FFFFFFFFFE, 0x00FFFFFFFFFF,
                                                 0x80FFFFFFFFFF, 0x81FFFFFFFFFF},
                                 .PulseMinUs = 50, .VppMillivolts = 12700};
constexpr PackageRow kAt27c2048 = {.ImageName = "at27c2048dip40.bit", .VccPin = 40, .VppPin = 1, .GndPin = 100,
                                   .ProgramLine = 4, .MemLastAddress = Sizes(15, 2, 3),
                                   .ContactMask = {0, 0, 0x00DFFFFFFFFF, 0x00FFFFFFFFFF},
                                   .PulseMinUs = 50, .PulseMaxUs = 52, .VppMillivolts = 13000};
constexpr PackageRow kAt27c4096 = Derive(kAt27c2048, [](PackageRow& r) {
  r.ImageName = "at27c4096dip40.bit";
  r.ProgramLine = 2;
  r.MemLastAddress = Sizes(15, 4, 4);
  r.ContactMask = {0, 0, 0, 0, 0x00FFFFFFFFFF};
});
constexpr PackageRow kM27c322 = Derive(kM27c160, [](PackageRow& r) {
  r.ImageName = "m27c322dip42.bit";
  r.VppPin = 12;
  r.MemLastAddress = Sizes(15, 6, 7);
  r.ContactMask = {0, 0, 0, 0, 0, 0, 0x81FFFFFFFFFF, 0x81FFFFFFFFFF};
});

constexpr std::array<PackageRow, kPackageRowCount> kEprom = {{
    {},
    kM27c160,
    kAt27c2048,
    kAt27c4096,
    Derive(kAt27c2048, [](PackageRow& r) {
      r.ImageName = "at27c2048p44.bit";
      r.VccPin = 42, r.VppPin = 48;
    }),
    Derive(kAt27c4096, [](PackageRow& r) {
      r.ImageName = "at27c4096p44.bit";
      r.VccPin = 42, r.VppPin = 48, r.GndPin = 12;
    }),
    kM27c322,
    Derive(kM27c322, [](PackageRow& r) { r.ImageName = "m27v320sop44.bit"; }),
}};

// ---- TMx29x161x1 ------------------------------------------------------------------

constexpr PackageRow kMx = {.ImageName = "mx1611sop44.bit", .BusWidth = 8, .VccPin = 21, .GndPin = 30,
                            .MemLastAddress = Sizes(16, 1, 5),
                            .ContactMask = {0, 0, 0, 0, 0x001FFFFFFFF8, 0xC3FFFFFFFFFF},
                            .EraseMaxMs = 160000};

constexpr std::array<PackageRow, kPackageRowCount> kMxRows = {{
    {},
    kMx,
    Derive(kMx, [](PackageRow& r) { r.ContactMask = {0, 0, 0, 0, 0, 0x81FFFFFFFFFF}; }),
}};

// ---- THn29w25611x -----------------------------------------------------------------

constexpr std::array<PackageRow, kPackageRowCount> kHn = {{
    {.Name = "???", .LastAddress = 0},
    {.Name = "1.HN29V25611 ", .LastAddress = 0x7FFFF, .VccPin = 34, .GndPin = 31, .EraseMaxMs = 200000},
}};

constexpr std::array<HnPackage, kHnPackageCount> kHnPackages = {{
    {4801, "intel48tsop16.bit", 0, 0, 0x47},
    {4802, "tsop29cmd2aa.bit", 0x555, 0x2AA, 0x42},
    {4803, "tsop29cmd2aaa.bit", 0x5555, 0x2AAA, 0x42},
    {4401, "intel48tsop16.bit", 0, 0, 0x47},
    {4402, "mx44sop02.bit", 0, 0, 0x42},
    {4408, "mbm44sop08.bit", 0, 0, 0x42},
    {4096, "at27c4096dip40.bit", 0, 0, 0},
}};

}  // namespace

const std::array<PackageRow, kPackageRowCount>& LargeFlashRows() { return kLarge; }
const std::array<PackageRow, kPackageRowCount>& IntelFlashRows() { return kIntel; }
const std::array<PackageRow, kPackageRowCount>& WordEpromRows() { return kEprom; }
const std::array<PackageRow, kPackageRowCount>& MxFlashRows() { return kMxRows; }
const std::array<PackageRow, kPackageRowCount>& Hn29FlashRows() { return kHn; }

int FilledRows(const std::array<PackageRow, kPackageRowCount>& rows) {
  int n = 1;
  while (n < kPackageRowCount && (rows[std::size_t(n)].ImageName[0] != 0 || rows[std::size_t(n)].Name[0] != 0)) ++n;
  return n;
}

const std::array<HnPackage, kHnPackageCount>& HnPackages() { return kHnPackages; }

const HnPackage* FindHnPackage(int code) {
  for (const HnPackage& p : kHnPackages)
    if (p.code == code) return &p;
  return nullptr;
}

}  // namespace memory
