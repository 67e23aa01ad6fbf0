// The skip reasons of the conformance and trace cases, their checks and
// their count.
#include "support/SkipReasons.h"

#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <map>
#include <span>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "buffer/DataBuffer.h"
#include "families/common/Profile.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/Link.h"
#include "sim/ChipCatalog.h"
#include "support/KnownDeviations.h"
#include "support/ProgramBench.h"
#include "support/RowCells.h"

namespace testsupport {

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The window's write asked, without a word to the programmer, whether it
// would take the buffer as it stands.
class Asking : public family::Reporter, public family::Services {
 public:
  void Status(const std::string& text) override { status = text; }
  void Progress(int64_t) override {}
  bool Ask(const std::string&) override { return true; }
  int ContactCheck(int, uint64_t) override { return 1; }
  bool OverCurrentOk() override { return true; }
  bool BufferWindowOpen() override { return true; }
  std::string status;
};

std::string RefusedBuffer(TProfiledWindow& w) {
  Asking asking;
  family::Options options = w.CurrentOptions();
  int32_t jobEnd = buffer::ProgramImage().jobEnd;
  family::Job job{lnk::ProgramLink(), std::span<uint8_t>(DataBuffer, DataBufferLastIndex + 1), jobEnd,
                  w.CapturedRow(), w.CapturedSelection(), options, asking, asking};
  const uint32_t end = std::min<uint32_t>(uint32_t(std::max(jobEnd, 0)) + 1, DataBufferLastIndex + 1);
  for (int fill : {0x00, 0xFF, 0x5A}) {
    std::fill_n(DataBuffer, end, uint8_t(fill));
    if (!w.profile().engine->CheckInput(family::op::Write, job).ok()) {
      char text[96];
      std::snprintf(text, sizeof text, "its write refuses a buffer of %02Xh bytes (%s)", unsigned(fill),
                    asking.status.c_str());
      return text;
    }
  }
  return {};
}

bool OnTheList(const KnownDeviation* d) {
  const auto& list = KnownDeviations();
  return d && std::any_of(list.begin(), list.end(), [d](const KnownDeviation& e) { return &e == d; });
}

// The rows counted by this process: per family and case, the rows that ran
// and the reasons of those that did not.
struct Count {
  int ran = 0;
  std::map<std::string, int> skipped;
};

std::string& CurrentReason() {
  static std::string reason;
  return reason;
}

class Tally : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { CurrentReason().clear(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    // Parameterised cases only: "Family/Suite.Case/Row".
    const std::string suite = info.test_suite_name();
    const size_t slash = suite.find('/');
    if (slash == std::string::npos || !info.value_param()) return;
    std::string name = info.name();
    name = name.substr(0, name.find('/'));
    Count& c = counts_[suite.substr(0, slash)][suite.substr(slash + 1) + "." + name];
    if (!info.result()->Skipped()) {
      ++c.ran;
      return;
    }
    std::string reason = CurrentReason();
    if (reason.empty()) {
      reason = "unregistered";
      for (int i = 0; i < info.result()->total_part_count(); ++i)
        if (info.result()->GetTestPartResult(i).skipped())
          reason += std::string(": ") + info.result()->GetTestPartResult(i).message();
    }
    ++c.skipped[reason];
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    for (const auto& [family, cases] : counts_)
      for (const auto& [name, c] : cases) {
        int skipped = 0;
        std::string why;
        for (const auto& [reason, n] : c.skipped) {
          skipped += n;
          why += (why.empty() ? "" : "; ") + std::to_string(n) + " " + reason;
        }
        std::printf("[rows] %s %s: %d ran", family.c_str(), name.c_str(), c.ran);
        if (skipped > 0) std::printf(", %d skipped: %s", skipped, why.c_str());
        std::printf("\n");
      }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, std::map<std::string, Count>> counts_;
};

const bool kTallyInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Tally);
  return true;
}();

}  // namespace

std::string SkipText(Skip reason) {
  switch (reason) {
    case Skip::KnownDeviation: return "known deviation";
    case Skip::NoConfigurationWrite: return "the window writes no configuration, user code or ISP size for the row";
    case Skip::NoProtectionWrite: return "the window sets no protection for the row";
    case Skip::NoDataWrite: return "the window writes no data EEPROM for the row";
    case Skip::NoVerify: return "the window offers no verify for the row";
    case Skip::NoRangeFields: return "the window has no range field the user sets";
    case Skip::TakesAnyInput: return "the window's write takes any bytes the buffer holds";
    case Skip::NotReadBackByDesign: return "not read back by design";
    case Skip::SmallestRowInstead: return "run on the window's smallest row";
    case Skip::NoProfiledWindow: return "no profiled window";
    case Skip::NoRowTable: return "no row table";
  }
  return "?";
}

std::string CheckSkip(Skip reason, const SkippedRow& row) {
  TProfiledWindow* w = row.window;
  const auto needsWindow = [&]() -> std::string { return w ? "" : "the case names no window of the row"; };
  const auto writing = [&](unsigned cells, bool setting) {
    std::vector<OfferedWay> ways = OfferedWays(*w, row.part);
    if (setting)  // an unprotect clears protection: it sets none
      ways.erase(std::remove_if(ways.begin(), ways.end(), [](const OfferedWay& x) { return x.clears; }), ways.end());
    return WaysWriting(ways, cells);
  };
  switch (reason) {
    case Skip::KnownDeviation:
      if (!OnTheList(row.known)) return "no entry of the known-deviation list names it";
      if (w && std::string(row.known->window) != w->profile().windowClass)
        return std::string("the list's entry is the window ") + row.known->window + "'s";
      return {};
    case Skip::NoConfigurationWrite:
    case Skip::NoProtectionWrite:
    case Skip::NoDataWrite: {
      if (!w) return needsWindow();
      const unsigned cells = reason == Skip::NoConfigurationWrite ? kConfig | kUserCode | kIspSize
                             : reason == Skip::NoProtectionWrite  ? unsigned(kProtection)
                                                                  : unsigned(kData);
      const std::vector<std::string> ways = writing(cells, reason == Skip::NoProtectionWrite);
      if (ways.empty()) return {};
      return "the window writes the " + CellNames(cells) + " of the row through " + Joined(ways);
    }
    case Skip::NoVerify: {
      if (!w) return needsWindow();
      std::vector<std::string> verifies;
      for (const OfferedWay& x : OfferedWays(*w, row.part))
        if (x.op == family::op::Verify) verifies.push_back(x.name);
      return verifies.empty() ? "" : "the window verifies the row through " + Joined(verifies);
    }
    case Skip::NoRangeFields: {
      if (!w) return needsWindow();
      // The range grid's device start (Edit2 of the grid; other windows
      // name other fields so).
      const family::RangeFields& range = w->profile().range;
      const auto* field = w->Find<QLineEdit>("Edit2");
      if (range.shown && !range.readOnly && field && field->isEnabled())
        return "the window shows a device start field the user sets";
      return {};
    }
    case Skip::TakesAnyInput:
      if (!w) return needsWindow();
      return RefusedBuffer(*w);
    case Skip::NotReadBackByDesign:
      return row.detail.empty() ? "the declaration names no document" : "";
    case Skip::SmallestRowInstead: {
      const sim::ChipEntry* mine = sim::ChipCatalog::find(row.part);
      const sim::ChipEntry* other = sim::ChipCatalog::find(row.detail);
      if (!mine || !other) return "the catalogue has no part " + (mine ? row.detail : row.part);
      if (other->family != mine->family) return row.detail + " is of another family: no folder runs both";
      if (other->memories.empty() || mine->memories.empty() || other->memories[0].cells >= mine->memories[0].cells)
        return row.detail + " is not smaller than " + row.part;
      return {};
    }
    case Skip::NoProfiledWindow:
    case Skip::NoRowTable: {
      std::string key;
      for (const app::DispatchKey& k : app::DispatchTable())
        if (row.windowClass == k.windowClass) key = k.key;
      if (key.empty() || !app::FindFamilyFactory(row.windowClass)) return "no factory opens " + row.windowClass;
      app::SelectedDevice::SetParamString(key + " 0");
      TFamilyWindow* opened = app::DispatchSelectedDevice().window;
      if (reason == Skip::NoProfiledWindow && dynamic_cast<TProfiledWindow*>(opened))
        return row.windowClass + " opens a profiled window";
      if (reason == Skip::NoRowTable && opened && opened->VariantRowCount() != TFamilyWindow::kNoVariantTable)
        return row.windowClass + " has a table of " + std::to_string(opened->VariantRowCount()) + " rows";
      return {};
    }
  }
  return "an unknown reason";
}

std::string SkipRow(Skip reason, const SkippedRow& row) {
  const std::string text = SkipText(reason) + (row.detail.empty() ? "" : " (" + row.detail + ")");
  const std::string wrong = CheckSkip(reason, row);
  if (!wrong.empty()) ADD_FAILURE() << "skipped as \"" << text << "\", but " << wrong;
  CurrentReason() = reason == Skip::KnownDeviation && row.known
                        ? SkipText(reason) + " (" + row.known->issue + ")"
                        : SkipText(reason);
  return text;
}

}  // namespace testsupport
