// Self-check of the package-image windows' rows: every "mem=" entry is a
// power-of-two size with a contact mask only where it is listed, masks and
// pins inside a 48-pin socket with the row's ground pins in them, images the
// simulator knows in the row's bus width, Intel block sizes that tile the
// chip, EPROM pulses and Vpp from the parts' datasheets; the 3.3 V window's
// packages name images whose program command takes two operands; and each
// catalogued part's maximum erase lies inside its row's bound.
#include <gtest/gtest.h>

#include <string>

#include "families/memory/PackageEngine.h"
#include "families/memory/PackageRows.h"
#include "proto/Commands.h"
#include "sim/ChipCatalog.h"
#include "sim/Image.h"
#include "sim/IntelFlash.h"
#include "sim/PackageFlash.h"
#include "sim/PackageImage.h"

namespace {
namespace package_rows {

using memory::PackageRow;

bool Has(uint64_t mask, int pin) { return (mask >> (pin - 1)) & 1; }

struct Table {
  const char* name;
  const std::array<PackageRow, memory::kPackageRowCount>& rows;
  int sizeBase;  // entry k: 2^(sizeBase + k) - 1
};

TEST(PackageRows, EveryRowTableIsConsistent) {
  const Table tables[] = {
      {"TP29f640x", memory::LargeFlashRows(), 16},
      {"TF640x", memory::IntelFlashRows(), 16},
      {"Ti27cx", memory::WordEpromRows(), 15},
      {"TMx29x161x1", memory::MxFlashRows(), 16},
  };
  for (const Table& t : tables) {
    const int filled = memory::FilledRows(t.rows);
    EXPECT_GT(filled, 1) << t.name;
    for (int i = 0; i < memory::kPackageRowCount; ++i) {
      const PackageRow& r = t.rows[size_t(i)];
      SCOPED_TRACE(std::string(t.name) + " row " + std::to_string(i));
      if (i == 0 || i >= filled) {
        EXPECT_EQ(r.ImageName[0], 0);
        for (int k = 0; k < memory::kMemEntries; ++k) EXPECT_EQ(r.MemLastAddress[size_t(k)], 0);
        continue;
      }
      const sim::PackageImageInfo* image = sim::FindPackageImage(r.ImageName);
      ASSERT_NE(image, nullptr) << r.ImageName;
      EXPECT_TRUE(sim::IsImageRegistered(r.ImageName));
      // The 44-pin Intel image serves 8-bit rows too; the stand-in drives it in word mode.
      if (std::string(r.ImageName) != "intel44sop.bit") {
        EXPECT_EQ(image->width, r.BusWidth);
      }
      EXPECT_TRUE(r.BusWidth == 8 || r.BusWidth == 16);
      int listed = 0;
      for (int k = 0; k < memory::kMemEntries; ++k) {
        const int32_t last = r.MemLastAddress[size_t(k)];
        const uint64_t mask = r.ContactMask[size_t(k)];
        if (last == 0) {
          EXPECT_EQ(mask, 0u) << "a mask for an unlisted mem=" << k;
          continue;
        }
        ++listed;
        EXPECT_EQ(int64_t(last), (int64_t(1) << (t.sizeBase + k)) - 1) << "mem=" << k;
        EXPECT_EQ(mask >> 48, 0u);
        if (mask == 0) continue;
        if (r.GndPin == 100) {
          EXPECT_TRUE(Has(mask, 11) && Has(mask, 30)) << "mem=" << k;
        } else if (r.GndPin <= 48 && r.GndPin != 101) {
          EXPECT_TRUE(Has(mask, r.GndPin)) << "mem=" << k;
        }
      }
      EXPECT_GT(listed, 0);
      EXPECT_EQ(r.MemLastAddress[0], 0) << "mem=0 names no size";
      for (int pin : {int(r.VccPin), int(r.VppPin), int(r.GndPin)}) EXPECT_TRUE(pin <= 48 || pin == 100 || pin == 101) << pin;
      if (&t.rows == &memory::IntelFlashRows()) {
        EXPECT_GT(r.ParamBlockSize, 0);
        EXPECT_EQ(r.MainBlockSize % r.ParamBlockSize, 0);
        EXPECT_GT(r.EraseMaxMs, 0);
      } else if (&t.rows == &memory::WordEpromRows()) {
        EXPECT_TRUE(r.ProgramLine == 2 || r.ProgramLine == 4);
        EXPECT_GE(r.PulseMinUs, 50);
        EXPECT_GE(r.VppMillivolts, 12700);
      } else {
        EXPECT_GT(r.EraseMaxMs, 0);
      }
    }
  }
}

TEST(PackageRows, TheHnPackagesNameImagesWithTheirProgramCommand) {
  const auto& rows = memory::Hn29FlashRows();
  EXPECT_EQ(memory::FilledRows(rows), 2);
  EXPECT_EQ(rows[1].LastAddress, 0x7FFFF);
  for (const memory::HnPackage& pkg : memory::HnPackages()) {
    SCOPED_TRACE(pkg.code);
    const auto image = sim::CreateImage(pkg.image);
    ASSERT_NE(image, nullptr) << pkg.image;
    if (pkg.programCommand == 0) {
      EXPECT_EQ(image->operandCount(MemJedecProgramWord), -1);
      EXPECT_EQ(image->operandCount(MemIntelProgramWord), -1);
    } else {
      EXPECT_EQ(image->operandCount(pkg.programCommand), 2);
    }
  }
}

// A catalogued part's longest erase fits the poll bound of the row it is listed on.
TEST(PackageRows, EachListedPartsEraseFitsItsRowsBound) {
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->family != sim::ChipFamily::PackageFlash) continue;
    for (const std::string& listing : e->listings) {
      SCOPED_TRACE(listing);
      const size_t comma = listing.find(',');
      family::Selection s;
      s.params = listing.substr(comma + 1);
      s.variant = std::stoi(s.params.substr(s.params.find(' ') + 1));
      const std::string key = s.params.substr(0, s.params.find(' '));
      const memory::PackageWindow w = key == "P29F640"     ? memory::PackageWindow::LargeFlash
                                      : key == "F640"      ? memory::PackageWindow::IntelFlash
                                      : key == "I27CX"     ? memory::PackageWindow::WordEprom
                                      : key == "MX29X161X" ? memory::PackageWindow::MxFlash
                                                           : memory::PackageWindow::Hn29Flash;
      const memory::PackageTarget t = memory::CapturePackageTarget(w, s);
      EXPECT_EQ(t.refusal, "");
      EXPECT_EQ(t.row.WriteRefusal, nullptr) << "a listed part's row writes and erases";
      // The chip's size is the row's.
      const int64_t bytes = int64_t(e->memories[0].cells) * (e->memories[0].cellBits / 8);
      EXPECT_EQ(t.size(), bytes);
      // The longest erase the window waits for: sectors times the row's
      // sector maximum on the large JEDEC window, the row's figure elsewhere.
      const int64_t boundMs = w == memory::PackageWindow::LargeFlash
                                  ? (t.size() / 0x10000 + 3) * t.row.EraseMaxMs
                                  : int64_t(t.row.EraseMaxMs);
      const auto model = e->make(false);
      if (const auto* flash = dynamic_cast<const sim::PackageFlash*>(model.get())) {
        EXPECT_GE(boundMs * 1000000, int64_t(flash->part().chipEraseMaxNs));
      } else if (dynamic_cast<const sim::IntelFlash*>(model.get())) {
        EXPECT_GE(boundMs, 5000) << "a main block erases in 5 s at most";
      }
    }
  }
}

}  // namespace package_rows
}  // namespace
