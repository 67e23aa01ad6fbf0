// The declarations of a window's profile held to what the window does.
#include "support/Declarations.h"

#include <QCheckBox>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "app/Dispatcher.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "proto/PartConfigs.h"
#include "sim/ChipModel.h"
#include "support/RowCells.h"
#include "support/KnownDeviations.h"
#include "support/SkipReasons.h"

namespace testsupport {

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

std::vector<ConformanceCase> RowKinds(const ConformanceCase& row) {
  const auto cells = [](const std::string& part) {
    const sim::ChipEntry* e = sim::ChipCatalog::find(part);
    return e && !e->memories.empty() ? e->memories[0].cells : 0u;
  };
  const auto kind = [](const std::string& part) {
    std::string key;
    if (const sim::ChipEntry* e = sim::ChipCatalog::find(part))
      for (const sim::ChipEntry::MemoryInfo& m : e->memories) key += m.name + ",";
    key += "|";
    if (const proto::PartConfig* facts = proto::FindPartConfig(part))
      for (const proto::ConfigLocation& l : facts->locations) key += std::string(l.name) + ",";
    return key;
  };
  std::vector<ConformanceCase> all = ClassListings(row);
  std::stable_sort(all.begin(), all.end(),
                   [&](const ConformanceCase& a, const ConformanceCase& b) { return cells(a.part) < cells(b.part); });
  // The suite's own row first (the class's smallest part).
  std::vector<ConformanceCase> kinds = {row};
  std::set<std::string> seen = {kind(row.part)};
  for (const ConformanceCase& c : all)
    if (seen.insert(kind(c.part)).second) kinds.push_back(c);
  return kinds;
}

namespace {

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
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DerivedReadBack);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RowOptions);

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

// The write and the erase a part's protection stops, on one row of each
// part kind of the class whose model gives a lock read and for whose part
// the window makes the declaration `what`: each run on a blank chip makes
// a lock read (`reads`) or none. `from`: the kinds from that one on (the
// class's smallest row first).
void WindowDeclarations::WriteAndEraseLockReads(const ConformanceCase& row, const char* what, bool reads,
                                                size_t from) {
  std::string line;
  const std::vector<ConformanceCase> kinds = RowKinds(row);
  for (size_t i = from; i < kinds.size(); ++i) {
    const ConformanceCase& kind = kinds[i];
    SCOPED_TRACE(kind.listing);
    UserRow r(*this, kind);
    const std::string why = r.Prepare();
    if (!why.empty()) {
      line += " " + kind.part + ": not run (" + why + ");";
      continue;
    }
    TProfiledWindow& w = r.window();
    const std::string cls = w.profile().windowClass;
    const family::Unchecked* declared = nullptr;
    for (const family::Unchecked& u : w.profile().unchecked)
      if (std::string(u.what) == what && (!u.part || kind.part == u.part)) declared = &u;
    const sim::ChipModel::ProtectionAnswer* answer = r.chip().protectionAnswer();
    if (!declared || !answer || !answer->lockRead) {
      line += " " + kind.part + (declared ? ": the part gives no lock read;" : ": not declared for the part;");
      continue;
    }
    // The answer's texts are literals: they outlive the chip.
    const char* lockRead = answer->lockRead;
    const bool writeStopped = answer->write != sim::ChipModel::WhileProtected::Unaffected;
    const bool eraseStopped = answer->erase != sim::ChipModel::WhileProtected::Unaffected;
    const std::string cut = r.CutToFirstKilobyte();
    int runs = 0;
    for (const OfferedWay& way : OfferedWays(w, kind.part)) {
      if (way.name.rfind("Auto:", 0) == 0) continue;
      if (!(way.op == family::op::Write && writeStopped) && !(way.op == family::op::Erase && eraseStopped)) continue;
      r.Reseat();
      ErrorFlag = 0;
      w.Run(way.op);
      const std::optional<uint64_t> made = r.chip().protectionReads();
      if (!made) {
        ADD_FAILURE() << cls << " " << kind.part << ": the model gives a lock read (" << lockRead
                      << ") and does not say when (sim::ChipModel::showingProtection)";
        return;
      }
      ++runs;
      EXPECT_EQ(*made > 0, reads) << cls << " " << kind.part << " declares \"" << what << "\" unread (\""
                                  << declared->why << "\"), and its " << way.name
                                  << ", which the part's protection stops, made " << *made << " lock reads ("
                                  << lockRead << ")";
      line += " " + cls + " " + kind.part + cut + " " + way.name + ": " + std::to_string(*made) + " lock reads;";
    }
    if (reads)
      EXPECT_GT(runs, 0) << cls << " " << kind.part << ": no write or erase the part's protection stops is offered";
  }
  if (!line.empty()) std::printf("[declarations] %s: %s declared unread;%s\n", row.part.c_str(), what, line.c_str());
}

// A window that declares it reads no lock makes no lock read: every
// operation it offers (each on a fresh blank chip) and its Auto with every
// step ticked leave the model's count of lock reads as it was. The class's
// smallest row, where the declaration holds for its part; where the
// declaration is the whole protection's, also the write and the erase on
// each other part kind whose part gives a lock read. A window that
// declares only its software data protection unread reads the lockouts
// its parts show where they stop the write or the erase.
TEST_P(WindowDeclarations, AWindowThatDeclaresNoLockReadReadsNoLock) {
  const ConformanceCase& row = GetParam();
  UserRow r(*this, row);
  const std::string why = r.Prepare();
  if (!why.empty()) {
    std::printf("[declarations] %s: not run (%s)\n", row.part.c_str(), why.c_str());
    return;
  }
  TProfiledWindow& w = r.window();
  const std::string cls = w.profile().windowClass;
  const family::Unchecked* declared = nullptr;
  for (const family::Unchecked& u : w.profile().unchecked)
    if ((std::string(u.what) == family::kProtectionUnread || std::string(u.what) == family::kLockUnreadable) &&
        (!u.part || row.part == u.part))
      declared = &u;
  if (!declared) {
    const family::Unchecked* sdp = nullptr;
    for (const family::Unchecked& u : w.profile().unchecked)
      if (std::string(u.what) == family::kSoftwareProtectionUnread && (!u.part || row.part == u.part)) sdp = &u;
    if (sdp) {
      // Only the software data protection: the lockouts its parts show are
      // read where they stop the write or the erase.
      WriteAndEraseLockReads(row, family::kSoftwareProtectionUnread, true, 0);
      return;
    }
    std::printf("[declarations] %s %s: declares a lock read\n", cls.c_str(), row.part.c_str());
    return;
  }
  // The answer's texts are literals: they outlive the chip, which each run
  // seats anew.
  const sim::ChipModel::ProtectionAnswer* answer = r.chip().protectionAnswer();
  const char* lockRead = answer ? answer->lockRead : nullptr;
  // The class's other part kinds: a window that declares its whole
  // protection unread makes no lock read there either, where the part
  // gives one (a lock the part shows is the protection the declaration
  // says is not read). A part that gives none holds a lock-unreadable
  // declaration to the protected-chip case.
  const bool whole = std::string(declared->what) == family::kProtectionUnread;
  if (!lockRead) {
    // The part gives no lock read (the protected-chip case holds the
    // declaration to the model's answer).
    std::printf("[declarations] %s %s: the part gives no lock read\n", cls.c_str(), row.part.c_str());
    if (whole) WriteAndEraseLockReads(row, family::kProtectionUnread, false, 1);
    return;
  }
  const std::string cut = r.CutToFirstKilobyte();
  std::string reading, line;
  const auto note = [&](const std::string& way) {
    const std::optional<uint64_t> reads = r.chip().protectionReads();
    if (!reads) {
      ADD_FAILURE() << cls << " " << row.part << ": the model gives a lock read (" << lockRead
                    << ") and does not say when (sim::ChipModel::showingProtection): the declaration \""
                    << declared->why << "\" cannot be held to what " << way << " reads";
      return false;
    }
    if (*reads > 0) reading += " " + way;
    line += " " + way;
    return true;
  };
  for (const OfferedWay& way : OfferedWays(w, row.part)) {
    if (way.name.rfind("Auto:", 0) == 0) continue;
    r.Reseat();
    ErrorFlag = 0;
    w.Run(way.op);
    if (!note(way.name)) return;
  }
  r.Reseat();
  for (const family::AutoStepSpec& s : w.profile().autoSteps)
    if (QCheckBox* box = w.Find<QCheckBox>(s.boxName)) box->setChecked(true);
  ErrorFlag = 0;
  w.RunAutoChain();
  note("Auto");
  EXPECT_EQ(reading, "") << cls << " " << row.part << " declares it reads no lock (\"" << declared->why
                         << "\"), and the part's lock read (" << lockRead << ") was made by:" << reading;
  std::printf("[declarations] %s %s%s: no lock read declared; run:%s; read the lock:%s\n", cls.c_str(),
              row.part.c_str(), cut.c_str(), line.c_str(), reading.empty() ? " none" : reading.c_str());
  if (whole) WriteAndEraseLockReads(row, family::kProtectionUnread, false, 1);
}

}  // namespace testsupport
