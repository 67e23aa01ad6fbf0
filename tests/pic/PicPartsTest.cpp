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

#include "families/common/Job.h"
#include "families/common/Operation.h"
#include "families/pic/CodeProtection.h"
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

// ---- Code protection -----------------------------------------------------------------

// Every row of the table finds its code-protection bits, inside the bits
// its location implements: a row whose layout the protection table left
// out (the PIC16C58 and the revision names once did) is a row whose
// protected part reads "OK" over scrambled words.
TEST(PicCodeProtection, EveryRowFindsItsBitsInsideItsLocation) {
  for (const proto::PartConfig& part : proto::parts::kPicParts) {
    SCOPED_TRACE(std::string(part.part));
    const auto cp = pic::CodeProtectionOf(part.part);
    ASSERT_TRUE(cp.has_value());
    const proto::ConfigLocation* where = part.Find(cp->location);
    ASSERT_NE(where, nullptr) << cp->location;
    EXPECT_NE(cp->bits, 0u);
    EXPECT_EQ(cp->bits & ~where->implemented, 0u);
    EXPECT_FALSE(cp->Protects(where->shipped, 0xFF)) << "a new part reads as protected";
    if (!cp->location2.empty()) {
      const proto::ConfigLocation* second = part.Find(cp->location2);
      ASSERT_NE(second, nullptr) << cp->location2;
      EXPECT_EQ(cp->bits2 & ~second->implemented, 0u);
      EXPECT_EQ(cp->dataInSecond ? cp->dataBits & ~second->implemented : 0u, 0u);
    }
  }
}

// The midrange and baseline bits against the processor headers: _CP_OFF
// and _CP_ON (or _CP_ALL) differ in exactly the code-protection bits.
TEST(PicCodeProtection, WordBitsAreThoseOfTheProcessorHeaders) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  int checked = 0;
  for (const proto::PartConfig& part : proto::parts::kPicParts) {
    const auto cp = pic::CodeProtectionOf(part.part);
    if (!cp || (cp->location != "2007h" && cp->location != "0FFFh")) continue;
    SCOPED_TRACE(std::string(part.part));
    std::string gp(part.part.substr(part.part.find_first_of("0123456789")));
    for (char& ch : gp) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const auto symbols = testsupport::GpasmHeaderSymbols(gp);
    const auto off = symbols.find("_CP_OFF");
    auto on = symbols.find("_CP_ALL");
    if (on == symbols.end()) on = symbols.find("_CP_ON");
    if (off == symbols.end() || on == symbols.end()) continue;
    const uint32_t cell = cp->location == "2007h" ? 0x3FFF : 0x0FFF;
    EXPECT_EQ((off->second ^ on->second) & cell, cp->bits);
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// A PIC18F part without a row takes its family's layout by its code size,
// never fewer bits than the part has (gputils' configuration database for
// parts of every PIC18F series); a dsPIC30F part without a row its GCP; a
// part no layout gives refuses.
TEST(PicCodeProtection, PartsWithoutARowTakeTheirFamilysLayoutOrRefuse) {
  EXPECT_FALSE(proto::FindPartConfig("PIC18F4685"));
  const auto f4685 = pic::CodeProtectionOf("PIC18F4685", 98304);
  ASSERT_TRUE(f4685.has_value());
  EXPECT_EQ(f4685->location, "CONFIG5L");
  EXPECT_EQ(f4685->bits, 0x3Fu);
  EXPECT_TRUE(f4685->Protects(0x3F, 0x80)) << "CPB programmed";
  EXPECT_TRUE(f4685->ProtectsData(0x3F, 0x40)) << "CPD programmed";
  EXPECT_TRUE(f4685->Protects(0x1F, 0xC0)) << "the last block's CP5";
  EXPECT_FALSE(f4685->Protects(0x3F, 0xC0));
  const auto ds = pic::CodeProtectionOf("dsPIC30F4011");
  ASSERT_TRUE(ds.has_value());
  EXPECT_EQ(ds->location, "FGS");
  EXPECT_EQ(pic::ConfigIndex(ds->location), 5);
  EXPECT_TRUE(ds->Protects(0xFFFD));
  EXPECT_FALSE(pic::CodeProtectionOf("PIC16F999").has_value());
  EXPECT_FALSE(pic::CodeProtectionOf("PIC18F85J10", 32768).has_value()) << "a J part keeps no CONFIG5L";
  EXPECT_TRUE(pic::CodeProtectionOf("PIC18LF4685", 98304).has_value());
  EXPECT_FALSE(pic::CodeProtectionOf("PIC18F4685", 0).has_value()) << "no code size, no blocks";
  family::Selection unknown{.model = "PIC16F999"};
  EXPECT_THROW(pic::RequireCodeProtection(unknown), family::OperationFailed);

  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  int equal = 0;
  for (const char* gp : {"18f1220", "18f1320", "18f2439", "18f2455", "18f2515", "18f2525", "18f2585", "18f2680",
                         "18f2682", "18f4685", "18f8722", "18f6722", "18f45k20", "18f46k20", "18f26k22", "18f13k50",
                         "18f14k50", "18f4523", "18f258", "18f452", "18f2331", "18f6520", "18f8627", "18f2321",
                         "18f24k20", "18f66k80", "18f2450", "18f6310", "18f8410"}) {
    SCOPED_TRACE(gp);
    const auto summary = testsupport::GpasmPartSummary(gp);
    ASSERT_TRUE(summary.has_value());
    const auto cp5l = summary->configMasks.find(0x300008);
    ASSERT_NE(cp5l, summary->configMasks.end());
    const auto ours = pic::CodeProtectionOf(std::string("PIC") + gp, uint32_t(summary->programWords));
    ASSERT_TRUE(ours.has_value());
    // The PIC18F6310/8410 have one CP bit: the rule reads their CP1 (0) as
    // programmed and refuses, never the other way round.
    EXPECT_EQ(cp5l->second & ~ours->bits, 0u) << "a block bit the rule leaves out";
    if (ours->bits == cp5l->second) ++equal;
  }
  EXPECT_GE(equal, 27);
}
