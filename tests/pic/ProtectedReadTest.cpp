// A code-protected PIC on every catalogued row of every PIC window: Read,
// Blank check, Verify and Write refuse with the protection text, ErrorFlag 1, no
// pass, the supplies off and the buffer left as it was. The chip holds code;
// the buffer holds 0s, what most protected parts read in place of their
// code, so a window that compared what it read would pass its Verify, and
// one that kept it would hand the user a "backup" of 0s.
#include <QCheckBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/CodeProtection.h"
#include "link/ErrorFlag.h"
#include "proto/PartConfigs.h"
#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "support/Conformance.h"
#include "support/PowerDownTrace.h"
#include "support/ProgramBench.h"

namespace testsupport {

namespace {

namespace op = family::op;

class PicProtectedRead : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  PicProtectedRead() : ProgramBench(GetParam().listing + "\n", ProgrammerFor(GetParam().part)) {}

  // Seats the row's part (on its adapter where the line names one) and
  // chooses its line; nullptr, the test failed, where either fails.
  TProfiledWindow* SeatAndChoose() {
    const Listing listing = ParseListing(GetParam().listing);
    const bool adapter =
        listing.model.find("*P44") != std::string::npos || listing.model.find("*Q44") != std::string::npos;
    if (!Seat(GetParam().part, {.adapter = adapter})) return nullptr;
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
    if (w == nullptr) ADD_FAILURE() << "no profiled window for " << GetParam().listing;
    return w;
  }
  static bool HasButton(const TProfiledWindow& w, family::OpId id) {
    const auto& controls = w.profile().controls;
    return std::any_of(controls.begin(), controls.end(), [id](const family::Control& c) {
      return c.kind == family::ControlKind::Button && c.op == id;
    });
  }
};

// Clears the code-protection bits of `location` in the model's configuration
// (cells in the order of the part's configuration table row).
void Protect(sim::ChipModel& chip, const proto::PartConfig& row, std::string_view location, uint32_t bits) {
  if (location.empty() || bits == 0) return;
  auto config = chip.configuration();
  ASSERT_TRUE(config.has_value()) << chip.name() << " reports no configuration";
  for (size_t i = 0; i < row.locations.size(); ++i)
    if (row.locations[i].name == location) {
      config->write(uint32_t(i), config->read(uint32_t(i)) & ~bits);
      return;
    }
  FAIL() << chip.name() << " has no location " << location;
}

TEST_P(PicProtectedRead, ReadBlankAndVerifyRefuseAProtectedChip) {
  auto* w = SeatAndChoose();
  if (w == nullptr) return;
  const auto cp = pic::CodeProtectionOf(GetParam().part);
  ASSERT_TRUE(cp.has_value()) << "no code protection known for " << GetParam().part;
  const proto::PartConfig* row = proto::FindPartConfig(GetParam().part);
  ASSERT_NE(row, nullptr);

  // The chip's code, every protection bit programmed; the buffer all 0s.
  std::memset(DataBuffer, 0x00, 0x20000);
  auto memories = chip->memories();
  ASSERT_FALSE(memories.empty());
  sim::ChipModel::Memory& code = memories.front();
  const uint32_t full = code.cellBits >= 32 ? 0xFFFFFFFFu : (1u << code.cellBits) - 1;
  for (uint32_t a = 0; a < code.cells; ++a) code.write(a, (a * 0x9E5u + 1) & full);
  Protect(*chip, *row, cp->location, cp->bits);
  Protect(*chip, *row, cp->location2, cp->bits2);
  std::vector<uint8_t> before(DataBuffer, DataBuffer + 0x20000);
  if (auto* box = w->Find<QCheckBox>("speed")) box->setChecked(false);

  for (family::OpId id : {op::Read, op::Blank, op::Verify}) {
    if (!HasButton(*w, id)) continue;
    SCOPED_TRACE(std::string("operation ") + std::to_string(int(id)));
    ErrorFlag = 0;
    const int passes = Passes();
    w->Run(id);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), DataBuffer)) << "the buffer changed";
  }
}

// A part whose CPD bit alone is programmed (2007h on the midrange parts,
// CONFIG5H on the PIC18F): its code reads, its data EEPROM (all 0s to the
// read) is refused.
TEST_P(PicProtectedRead, TheDataReadRefusesAProtectedDataEeprom) {
  const auto cp = pic::CodeProtectionOf(GetParam().part);
  ASSERT_TRUE(cp.has_value());
  if (cp->dataBits == 0) GTEST_SKIP() << "no data protection bit";
  auto* w = SeatAndChoose();
  if (w == nullptr) return;
  if (!HasButton(*w, op::ReadData))
    GTEST_SKIP() << "no data read in this window";
  const proto::PartConfig* row = proto::FindPartConfig(GetParam().part);
  ASSERT_NE(row, nullptr);
  auto memories = chip->memories();
  ASSERT_GE(memories.size(), 2u);
  for (uint32_t a = 0; a < memories[1].cells; ++a) memories[1].write(a, 0x5A);
  Protect(*chip, *row, cp->dataInSecond ? cp->location2 : cp->location, cp->dataBits);
  std::memset(DataBuffer, 0x00, 0x20000);
  std::vector<uint8_t> before(DataBuffer, DataBuffer + 0x20000);
  ErrorFlag = 0;
  w->Run(op::ReadData);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), DataBuffer)) << "the buffer changed";
  w->Run(op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
}

// The flash PIC18 and dsPIC30F windows' erase takes the protection with the
// code (their bulk erases clear the code-protect bits): a protected chip
// erased reads again, all erased.
TEST_P(PicProtectedRead, TheEraseClearsTheProtectionOfAFlashPic18OrDsPic) {
  const sim::ChipEntry* entry = nullptr;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (e->part == GetParam().part) entry = e;
  ASSERT_NE(entry, nullptr);
  if (entry->family != sim::ChipFamily::Pic18 && entry->family != sim::ChipFamily::DsPic30)
    GTEST_SKIP() << "not a PIC18 or dsPIC30F row";
  if (!Seat(GetParam().part)) return;
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr);
  if (!HasButton(*w, op::Erase))
    GTEST_SKIP() << "no erase (a one-time-programmable part)";
  const auto cp = pic::CodeProtectionOf(GetParam().part);
  const proto::PartConfig* row = proto::FindPartConfig(GetParam().part);
  ASSERT_TRUE(cp && row);
  auto memories = chip->memories();
  for (uint32_t a = 0; a < memories.front().cells; ++a) memories.front().write(a, 0x12);
  Protect(*chip, *row, cp->location, cp->bits);
  Protect(*chip, *row, cp->location2, cp->bits2);
  w->Run(op::Read);
  ASSERT_EQ(w->StatusText(), family::kChipProtectedText);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  std::memset(DataBuffer, 0x00, 0x20000);
  w->Run(op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_TRUE(SuppliesOff());
}

// The Write of a code-protected chip is refused before a word is
// programmed: the part would ignore it (flash) or take words no verify can
// confirm (EPROM, OTP). The chip's last code word shows a write that went
// on regardless.
TEST_P(PicProtectedRead, TheWriteRefusesAProtectedChipBeforeAnyWord) {
  auto* w = SeatAndChoose();
  if (w == nullptr) return;
  if (!HasButton(*w, op::Write))
    GTEST_SKIP() << "no write in this window";
  const auto cp = pic::CodeProtectionOf(GetParam().part);
  const proto::PartConfig* row = proto::FindPartConfig(GetParam().part);
  ASSERT_TRUE(cp && row);
  auto memories = chip->memories();
  sim::ChipModel::Memory& code = memories.front();
  const uint32_t full = code.cellBits >= 32 ? 0xFFFFFFFFu : (1u << code.cellBits) - 1;
  for (uint32_t a = 0; a < code.cells; ++a) code.write(a, full);  // erased, so any word would take
  Protect(*chip, *row, cp->location, cp->bits);
  Protect(*chip, *row, cp->location2, cp->bits2);
  std::memset(DataBuffer, 0x00, 0x20000);
  ErrorFlag = 0;
  const int passes = Passes();
  w->Run(op::Write);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
  for (uint32_t a = 0; a < code.cells; ++a)
    if (code.read(a) != full) {
      ADD_FAILURE() << "word " << a << " programmed on a protected chip";
      break;
    }
}

// A dsPIC30F whose GWRP alone is programmed (the general segment
// write-protected, still readable): Read works, Write is refused.
TEST_P(PicProtectedRead, AWriteProtectedDsPicReadsButTakesNoWrite) {
  const auto cp = pic::CodeProtectionOf(GetParam().part);
  ASSERT_TRUE(cp.has_value());
  if (cp->writeBits == 0) GTEST_SKIP() << "no write-protect bit";
  if (!Seat(GetParam().part)) return;
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(GetParam().listing));
  ASSERT_NE(w, nullptr);
  const proto::PartConfig* row = proto::FindPartConfig(GetParam().part);
  ASSERT_NE(row, nullptr);
  Protect(*chip, *row, cp->location, cp->writeBits);
  w->Run(op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  ErrorFlag = 0;
  w->Run(op::Write);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());
}

INSTANTIATE_TEST_SUITE_P(Pic, PicProtectedRead,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic,
                                                             sim::ChipFamily::DsPic30, sim::ChipFamily::Pic17,
                                                             sim::ChipFamily::Pic18})),
                         CaseName);

}  // namespace

}  // namespace testsupport
