// The fuse-map engine as a template: a profile with its own row transfer
// (as the serial-shift windows have), its own texts and its own Auto rule
// runs the same operations over a stand-in chip kept by the transfer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "families/pld/FuseMap.h"
#include "link/ErrorFlag.h"
#include "sim/Programmer.h"
#include "support/ScriptedDialogs.h"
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
  p.rows = {{"0:   ", 0, 0, 0, 0, 0, 0, 0, ""}, {"1: T4 12V", 12000, 10, 32, 4, 8, 7, 0, "T4"}};
  pld::RowTransfer t;
  t.algorithm = 7;
  t.vppPerRow = false;
  t.writeRow = [&store](pld::FuseMapEngine& e, int row, int count) {
    store.written.push_back(row);
    if (row == 63) {  // bulk erase
      store.rows.clear();
      return;
    }
    std::string& r = store.rows[row];
    r.assign(e.Shift.begin(), e.Shift.begin() + count);
  };
  t.readRow = [&store](pld::FuseMapEngine& e, int row, int count) {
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
  p.blankOnlyWithoutErase = true;
  return p;
}

TEST(FuseMapTemplate, AProfileWithItsOwnTransferTextsAndAutoRule) {
  testsupport::SimLink link(sim::Model::Zeph);
  testsupport::ScriptedDialogs dialogs;
  RowStore store;
  const pld::FuseMapProfile profile = SmallProfile(store);
  std::string status;
  int passes = 0;
  pld::FuseMapUi ui;
  ui.status = [&](const std::string& t) { status = t; };
  ui.contactCheck = [] { return 1; };
  ui.overCurrentCheck = [] { return 1; };
  ui.fuseWindowExists = [] { return true; };
  ui.passDone = [&] { ++passes; };
  pld::FuseMapEngine engine(profile, profile.rows[1], ui);
  ASSERT_NE(engine.Transfer(), nullptr);
  // 32 array fuses (4 rows of 8 bits), then A+0, A+1 (architecture) and the
  // 8 signature fuses A+2 .. A+9.
  const std::string map = std::string("01101001110001011010011011100101") + "01" + "10110100";
  for (size_t n = 0; n < map.size(); ++n) DataBuffer[n] = uint8_t(map[n]);

  engine.Write();
  EXPECT_EQ(status, "结束");
  EXPECT_EQ(store.written, (std::vector<int>{0, 1, 2, 3, 60, 4})) << "array rows, architecture, signature last";
  EXPECT_EQ(store.rows[1], (std::string{map[1], map[5], map[9], map[13], map[17], map[21], map[25], map[29]}));
  EXPECT_EQ(store.rows[60], (std::string{map[33], '1', map[32]})) << "mapped bits from their fuses, the rest '1'";
  EXPECT_EQ(store.rows[4], map.substr(34, 8));

  engine.Verify();
  EXPECT_EQ(status, "数据正确!");
  EXPECT_EQ(ErrorFlag, 0);
  store.rows[2][3] ^= 1;
  engine.Verify();
  EXPECT_EQ(status, "第2行出错");
  EXPECT_EQ(ErrorFlag, 1);

  // With erase ticked this profile skips the blank check.
  store.read.clear();
  pld::AutoChoice choice;
  choice.write = choice.verify = choice.secure = false;
  engine.Auto(choice);
  EXPECT_EQ(store.read, std::vector<int>{60}) << "only the erase's architecture check read";
  EXPECT_EQ(passes, 1);
}

}  // namespace
