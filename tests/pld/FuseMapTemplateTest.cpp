// The fuse-map engine as a template: a profile with its own row transfer
// (as the serial-shift windows have) and its own texts runs the same
// operations over a stand-in chip kept by the transfer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "families/pld/FuseMap.h"
#include "sim/Programmer.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"

namespace {

struct RowStore {
  std::map<int, std::string> rows;  // what was written, by row address
  std::vector<int> written, read;
};

pld::FuseMapProfile SmallProfile(RowStore& store) {
  pld::FuseMapProfile p;
  p.gndPin = 20;
  p.bufferFuses = 64;
  p.rows = {{.name = "0:   "},
            {.name = "1: T4 12V", .vppMillivolts = 12000, .vppPin = 10, .vccPin = 32, .rowCount = 4, .rowBits = 8,
             .transfer = pld::Transfer::Gal20Pin, .jedecDevice = "T4"}};
  pld::RowTransfer t;
  t.transfer = pld::Transfer::Gal20Pin;
  t.vppPerRow = false;
  t.writeRow = [&store](pld::RowIo& e, int row, int count) {
    store.written.push_back(row);
    if (row == 63) {  // bulk erase
      store.rows.clear();
      return;
    }
    std::string& r = store.rows[row];
    r.assign(e.Shift.begin(), e.Shift.begin() + count);
  };
  t.readRow = [&store](pld::RowIo& e, int row, int count) {
    store.read.push_back(row);
    const std::string r = store.rows.count(row) ? store.rows[row] : std::string(size_t(count), '1');
    for (int k = 0; k < count; ++k) e.Shift[size_t(k)] = k < int(r.size()) ? r[size_t(k)] : '1';
  };
  p.transfers = {t};
  p.architectureRow = 60;
  p.architectureBits = 3;
  p.architecture = {{0, 1}, {2, 0}};  // a swapped pair
  p.signatureOffset = 2;
  p.mapExtraFuses = 10;
  p.securityRow = 61;
  p.eraseRow = 63;
  p.eraseTries = 1;
  p.texts.verified = "数据正确!";
  p.texts.verifyRowFailed = "第%d行出错";
  return p;
}

TEST(FuseMapTemplate, AProfileWithItsOwnTransferAndTexts) {
  testsupport::SimLink link(sim::Model::Zeph);
  RowStore store;
  const pld::FuseMapProfile profile = SmallProfile(store);
  pld::FuseMapEngine engine(profile);
  ASSERT_NE(engine.TransferOf(profile.rows[1]), nullptr);
  testsupport::PlainJob plain(profile.rows[1]);
  family::Job& job = plain.job;
  // 32 array fuses (4 rows of 8 bits), then A+0, A+1 (architecture) and the
  // 8 signature fuses A+2 .. A+9.
  const std::string map = std::string("01101001110001011010011011100101") + "01" + "10110100";
  for (size_t n = 0; n < map.size(); ++n) DataBuffer[n] = uint8_t(map[n]);

  EXPECT_EQ(engine.Run(family::op::Write, job).outcome, family::Outcome::Done);
  EXPECT_EQ(plain.report.LastStatus(), "结束");
  EXPECT_EQ(store.written, (std::vector<int>{0, 1, 2, 3, 60, 4})) << "array rows, architecture, signature last";
  EXPECT_EQ(store.rows[1], (std::string{map[1], map[5], map[9], map[13], map[17], map[21], map[25], map[29]}));
  EXPECT_EQ(store.rows[60], (std::string{map[33], '1', map[32]})) << "mapped bits from their fuses, the rest '1'";
  EXPECT_EQ(store.rows[4], map.substr(34, 8));

  family::Result r = engine.Run(family::op::Verify, job);
  EXPECT_EQ(plain.report.LastStatus(), "数据正确!");
  EXPECT_TRUE(r.ok());
  store.rows[2][3] ^= 1;
  r = engine.Run(family::op::Verify, job);
  EXPECT_EQ(plain.report.LastStatus(), "第2行出错");
  EXPECT_EQ(r.errorFlag, 1);

  // The map read back: array, architecture and signature where they came from.
  store.rows[2][3] ^= 1;
  for (size_t n = 0; n < map.size(); ++n) DataBuffer[n] = '?';
  EXPECT_EQ(engine.Run(family::op::Read, job).outcome, family::Outcome::Done);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataBuffer), map.size()), map);
}

TEST(FuseMapTemplate, RowsWithoutATransferAndWritesWithoutAMapAreRefused) {
  testsupport::SimLink link(sim::Model::Zeph);
  RowStore store;
  const pld::FuseMapProfile profile = SmallProfile(store);
  pld::FuseMapEngine engine(profile);
  {
    testsupport::PlainJob plain(profile.rows[0]);
    for (family::OpId op : {family::op::Read, family::op::Blank, family::op::Erase, family::op::Write,
                            family::op::Verify, family::op::Protect}) {
      const family::Result r = engine.Run(op, plain.job);
      EXPECT_EQ(r.outcome, family::Outcome::Refused) << op;
      EXPECT_EQ(r.errorFlag, 1) << op;
      EXPECT_EQ(plain.report.LastStatus(), pld::text::kNoRowTransfer) << op;
    }
  }
  testsupport::PlainJob plain(profile.rows[1]);
  plain.services.bufferWindow = false;
  const family::Result r = family::CheckReady(engine, family::op::Write, plain.job);
  EXPECT_EQ(r.errorFlag, 1);
  EXPECT_EQ(r.message, pld::text::kWriteNeedsJed);
  // Auto with its write step ticked is refused before it starts, in its own words.
  EXPECT_EQ(family::CheckReady(engine, family::op::Write, plain.job, true).message, pld::text::kAutoNeedsFile);
  EXPECT_TRUE(store.written.empty());
}

}  // namespace
