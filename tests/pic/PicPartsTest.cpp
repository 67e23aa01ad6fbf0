// The PIC rows of the configuration table (proto/parts/PicParts.h): each
// location's bits inside its cell, and the implemented bits those
// Microchip's device data gives (gputils' processor tables) for every part
// gputils knows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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
      unknown.append(" ").append(part.part);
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

// The __CONFIG values of a processor header p<part>.inc (_CP_ON, _XT_OSC
// ...): the bits some value sets differently from another are the
// implemented ones, the bits every value leaves alike what the others are
// programmed to.
struct HeaderConfig {
  uint32_t varying = 0;
  uint32_t alike = 0;  // their level, where not varying
};
std::optional<HeaderConfig> HeaderConfigOf(const std::string& part, uint32_t cellMask) {
  uint32_t any = 0, all = cellMask;
  bool found = false;
  for (const auto& [name, value] : testsupport::GpasmHeaderSymbols(part)) {
    if (name.size() < 2 || name[0] != '_' || name.starts_with("_CONFIG") || name.starts_with("_IDLOC") ||
        name.starts_with("_DEVID"))
      continue;
    found = true;
    any |= value & cellMask;
    all &= value;
  }
  if (!found) return std::nullopt;
  return HeaderConfig{any & ~all, all};
}

// The rows whose parts gpasm's configuration database leaves out, against
// the __CONFIG values of their processor headers. A row named without its
// revision (PIC16C58) takes the bits its revisions' headers share.
TEST(PicConfigTable, RowsGpasmLeavesOutAgreeWithTheirProcessorHeaders) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  std::string unknown;
  int checked = 0;
  for (const proto::PartConfig& part : proto::parts::kPicParts) {
    std::string gp(part.part.substr(part.part.find_first_of("0123456789")));
    for (char& ch : gp) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (testsupport::GpasmPartSummary(gp)) continue;
    if (part.locations.size() != 1) {
      unknown.append(" ").append(part.part);
      continue;
    }
    SCOPED_TRACE(std::string(part.part));
    const proto::ConfigLocation& l = part.locations[0];
    std::vector<HeaderConfig> headers;
    for (const std::string& name : {gp, gp + "a", gp + "b"})
      if (const auto h = HeaderConfigOf(name, l.cellMask)) headers.push_back(*h);
    if (headers.empty()) {
      unknown.append(" ").append(part.part);
      continue;
    }
    ++checked;
    uint32_t shared = l.cellMask;
    for (const HeaderConfig& h : headers) shared &= h.varying;
    EXPECT_EQ(l.implemented & ~l.factory, shared) << l.name;
    // The level of the bits no value sets, where one header speaks alone.
    if (headers.size() == 1) EXPECT_EQ(l.otherBits, headers[0].alike & ~shared) << l.name;
  }
  EXPECT_GT(checked, 0);
  std::printf("[coverage] configuration rows without a processor header:%s\n", unknown.c_str());
}

}  // namespace
