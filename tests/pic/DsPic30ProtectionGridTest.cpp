// The dsPIC30F rows' protection checked against the window's own
// configuration grid. No outside source checks these rows (the processor
// headers cover the PIC16/18 parts only): the grid the window shows for a
// row (its "cfg=" name set) names every protection bit of the part's
// registers (GCP and GWRP in FGS; BWRP and BSS in FBS, SWRP and SSS in FSS
// on the parts with boot and secure segments), so each of them must be a
// bit the part's configuration row implements and one its protection row
// reads before a read, a blank check, a verify or a write.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/common/Job.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/Pic30Engine.h"
#include "families/pic/Pic30Profile.h"
#include "proto/PartConfig.h"
#include "proto/PartConfigs.h"
#include "sim/ChipCatalog.h"
#include "support/ProgramBench.h"

namespace {

// The grid's rows, in the order of the configuration registers.
constexpr std::string_view kRegisters[pic::kPic30GridRows] = {"FOSC", "FWDT", "FBORPOR", "FBS", "FSS", "FGS", "FICD"};

// A grid name that protects the code: a segment's code protection, its
// write protection, or its security level.
bool Protects(std::string_view name) {
  for (std::string_view p : {"GCP", "GWRP", "BWRP", "SWRP", "BSS", "SSS"})
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

TEST(DsPic30ProtectionGrid, EveryProtectionBitOfTheGridIsInTheRows) {
  std::vector<std::string> missing;
  int rows = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->family != sim::ChipFamily::DsPic30) continue;
    for (const std::string& line : e->listings) {
      const testsupport::Listing l = testsupport::ParseListing(line);
      family::Selection s;
      s.variant = l.variant;
      s.model = l.model;
      s.params = l.params;
      const pic::Pic30Row row = pic::CapturePic30Row(s);
      const proto::PartConfig* config = proto::FindPartConfig(l.model);
      const std::optional<pic::CodeProtection> protection = pic::CodeProtectionOf(l.model);
      ++rows;
      if (config == nullptr || !protection) {
        missing.push_back(l.model + ": " + (config ? "no protection row" : "no configuration row"));
        continue;
      }
      const std::vector<std::string>& names = pic::Pic30ConfigBitNames(row.cfg);
      for (int r = 0; r < pic::kPic30GridRows; ++r) {
        const proto::ConfigLocation* where = config->Find(kRegisters[r]);
        uint32_t read = 0;
        if (protection->location == kRegisters[r]) read |= protection->bits | protection->writeBits;
        if (protection->location2 == kRegisters[r]) read |= protection->bits2;
        for (int bit = pic::kPic30GridBits - 1; bit >= 0; --bit) {
          const std::string& name = names[size_t(r * pic::kPic30GridBits + pic::kPic30GridBits - 1 - bit)];
          if (!Protects(name)) continue;
          const std::string at = l.model + " (cfg=" + std::to_string(row.cfg) + ") " + std::string(kRegisters[r]) +
                                 " bit " + std::to_string(bit) + " " + name;
          if (where == nullptr || !(where->implemented & (1u << bit)))
            missing.push_back(at + ": not a bit of the configuration row");
          if (!(read & (1u << bit))) missing.push_back(at + ": not read by the protection row");
        }
      }
    }
  }
  EXPECT_GT(rows, 0) << "no dsPIC30F row in the catalogue";
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << missing.size() << " protection bits of the window's grid left out:" << list;
}

}  // namespace
