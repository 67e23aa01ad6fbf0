// The declarations of a window's profile held to what the window does.
#include "support/Declarations.h"

#include <cstdio>
#include <set>

#include "app/Dispatcher.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "support/KnownDeviations.h"
#include "support/SkipReasons.h"

namespace testsupport {

namespace {

// Every catalogued listing of the row's window class on its programmer.
std::vector<ConformanceCase> ClassListings(const ConformanceCase& row) {
  std::vector<ConformanceCase> rows;
  const app::DispatchKey* mine = app::FindDispatchKey(ParseListing(row.listing).key);
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->programmer != row.programmer) continue;
    for (const std::string& line : e->listings) {
      const app::DispatchKey* k = app::FindDispatchKey(ParseListing(line).key);
      if (k && mine && std::string(k->windowClass) == mine->windowClass) rows.push_back({e->part, line, e->programmer});
    }
  }
  return rows;
}

std::string DeviceList(const ConformanceCase& row) {
  std::string list;
  for (const ConformanceCase& c : ClassListings(row)) list += c.listing + "\n";
  return list;
}

const family::Unchecked* LockUnreadable(const family::WindowProfile& p, const std::string& part) {
  for (const family::Unchecked& u : p.unchecked)
    if (std::string(u.what) == family::kLockUnreadable && (!u.part || part == u.part)) return &u;
  return nullptr;
}

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowDeclarations);

WindowDeclarations::WindowDeclarations() : ProgramBench(DeviceList(GetParam()), GetParam().programmer) {}

// A window that declares its lock unreadable leaves a locked part's Read
// and blank check as the part answers them: its write reads the chip back,
// so a cell that does not take fails it (and a locked part that reads
// otherwise with it).
TEST_P(WindowDeclarations, ALockUnreadableWindowsWriteReadsTheChipBack) {
  const ConformanceCase& row = GetParam();
  // The class's smallest row, and the smallest row of each part that a
  // declaration of the class names.
  std::vector<ConformanceCase> checked = {row};
  std::set<std::string> parts = {row.part};
  std::string line;
  for (size_t i = 0; i < checked.size(); ++i) {
    const ConformanceCase c = checked[i];  // a copy: the list grows below
    SCOPED_TRACE(c.listing);
    UserRow r(*this, c);
    const std::string why = r.Prepare();
    if (!why.empty()) {
      const std::string cls = app::FindDispatchKey(ParseListing(c.listing).key)->windowClass;
      if (const KnownDeviation* known = KnownFailure(cls, c.part))
        SKIP_ROW(Skip::KnownDeviation, {.part = c.part, .known = known, .detail = known->what});
      FAIL() << why;
    }
    TProfiledWindow& w = r.window();
    for (const family::Unchecked& u : w.profile().unchecked)
      if (u.part && std::string(u.what) == family::kLockUnreadable && parts.insert(u.part).second)
        for (const ConformanceCase& other : ClassListings(row))
          if (other.part == u.part) {
            checked.push_back(other);
            break;
          }
    const family::Unchecked* declared = LockUnreadable(w.profile(), c.part);
    const std::string cls = w.profile().windowClass;
    if (!declared) {
      line += " " + c.part + ": no lock-unreadable declaration;";
      continue;
    }
    auto m = r.chip().memories()[0];
    const uint32_t last = m.cells - 1;
    const uint32_t bit = TopBit(m, last);
    r.chip().stickBits(0, last, bit, (r.Wanted(last) & bit) ? 0 : 1);
    const int passes = Passes();
    ErrorFlag = 0;
    w.Run(family::op::Write);
    EXPECT_EQ(ErrorFlag, 1) << cls << " declares the lock of " << c.part << " unreadable (" << declared->why
                            << "), so its write must read the chip back; the array's last cell (" << m.name << " "
                            << last << ") kept bit " << bit << " and the write ended: " << w.StatusText();
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    line += " " + c.part + ": the write fails where the last cell did not take (" + w.StatusText() + ");";
  }
  std::printf("[declarations] %s:%s\n", row.part.c_str(), line.c_str());
}

}  // namespace testsupport
