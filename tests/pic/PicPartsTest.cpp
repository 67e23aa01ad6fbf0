// The PIC rows of the configuration table (proto/parts/PicParts.h): each
// location's bits inside its cell, and the implemented bits those
// Microchip's device data gives (gputils' processor tables) for every part
// gputils knows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "proto/PartConfigs.h"
#include "support/Gputils.h"

namespace {

// The location's address in gputils' terms: "2007h" 2007h, "CONFIG3H"
// 300005h, a dsPIC30F register none (gputils has no dsPIC30F).
uint32_t AddressOf(std::string_view name) {
  if (name.size() == 8 && name.substr(0, 6) == "CONFIG")
    return 0x300000 + 2 * uint32_t(name[6] - '1') + (name[7] == 'H' ? 1 : 0);
  if (!name.empty() && name.back() == 'h') return uint32_t(std::stoul(std::string(name.substr(0, name.size() - 1)), nullptr, 16));
  return 0;
}

TEST(PicConfigTable, EveryLocationKeepsItsBitsInsideItsCell) {
  for (const proto::PartConfig& part : proto::parts::kPicParts) {
    SCOPED_TRACE(std::string(part.part));
    EXPECT_FALSE(part.source.empty());
    EXPECT_EQ(proto::FindPartConfig(part.part), &part) << "a second row of the same name";
    for (const proto::ConfigLocation& l : part.locations) {
      EXPECT_EQ(l.implemented & ~l.cellMask, 0u) << l.name;
      EXPECT_EQ(l.otherBits & (l.implemented | ~l.cellMask), 0u) << l.name;
      EXPECT_EQ(l.factory & ~l.implemented, 0u) << l.name;
      EXPECT_EQ(l.shipped & ~l.cellMask, 0u) << l.name;
    }
  }
}

TEST(PicConfigTable, ImplementedBitsAreThoseOfMicrochipsDeviceData) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  std::string unknown;
  int checked = 0;
  for (const proto::PartConfig& part : proto::parts::kPicParts) {
    SCOPED_TRACE(std::string(part.part));
    std::string gp(part.part.substr(part.part.find_first_of("0123456789")));
    for (char& ch : gp) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const auto summary = testsupport::GpasmPartSummary(gp);
    if (!summary) {
      unknown += " " + std::string(part.part);
      continue;
    }
    ++checked;
    for (const proto::ConfigLocation& l : part.locations) {
      const auto m = summary->configMasks.find(AddressOf(l.name));
      // gputils leaves out the factory's calibration bits (not the user's
      // to set), and a PIC18 byte without an implemented bit.
      const uint32_t theirs = m == summary->configMasks.end() ? 0u : m->second;
      EXPECT_EQ(l.implemented & ~l.factory, theirs) << l.name;
    }
  }
  EXPECT_GT(checked, 0);
  std::printf("[coverage] configuration rows gputils does not know:%s\n", unknown.c_str());
}

}  // namespace
