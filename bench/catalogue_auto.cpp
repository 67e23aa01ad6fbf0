// Auto on every catalogued chip through its first device-list line, on
// the simulated programmer at full speed, the chip strict, with the input
// a user loads for the row (the conformance suite's: a JEDEC fuse map in
// the fuse-map or large JEDEC window, an .OTP frame, words masked to the
// part's width, the 5 V XC9500 window's address table in the program
// folder): one table row a chip with the USB transfers out and in, the
// bytes moved, the link time they cost at full speed (1.2 MB/s plus 1 ms a
// transfer), the chip's own time for the same work by its model's
// datasheet figures (self-timed writes and erases, program pulses) plus
// the time the image's serial engine spent clocking the bits to and from
// the chip at the programmer's clock ("-" where neither is kept), the
// ratio of the two, the programmer's time (its waits included) and the
// wall time of the run, then the result and the violations the chip
// logged. Every Auto step is ticked but those that lock, unlock or
// configure. A row that ends with ErrorFlag 1, or whose chip does not hold
// the input afterwards, fails; the rows it cannot run are listed with the
// reason. Not run by CI.
//
//   bench_catalogue_auto                         every chip
//   bench_catalogue_auto --gtest_filter=*AT24*   some of them
//   MARLIX_BENCH_STEPS=1 bench_catalogue_auto    also each Auto step run by
//                                                itself after Auto, a table
//                                                row per step
#include <QCheckBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "support/Conformance.h"
#include "support/ProgramBench.h"

namespace {

struct Case {
  std::string part, listing;
  sim::Model programmer;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (!e->listings.empty()) cases.push_back({e->part, e->listings.front(), e->programmer});
  return cases;
}

struct Row {
  std::string part, listing;
  uint64_t outTransfers = 0, inTransfers = 0, bytes = 0;
  double linkS = 0, chipS = 0, programmerS = 0, wallS = 0;
  int errorFlag = 0;
  size_t violations = 0;
  bool ran = false;
  std::string notRun = {};  // why the row could not run
};

std::vector<Row>& Table() {
  static std::vector<Row> rows;
  return rows;
}

// The rows of the single steps (MARLIX_BENCH_STEPS), `listing` the step's name.
std::vector<Row>& StepTable() {
  static std::vector<Row> rows;
  return rows;
}

// The counters since `c0` and the chip's time since `chipNs0` into `row`.
void Measure(Row& row, const sim::Counters& c0, const sim::Counters& c, uint64_t chipNs) {
  row.ran = true;
  row.outTransfers = c.writeTransfers - c0.writeTransfers;
  row.inTransfers = c.readTransfers - c0.readTransfers;
  row.bytes = c.writeBytes + c.readBytes - c0.writeBytes - c0.readBytes;
  row.linkS = double(row.bytes) / 1.2e6 + double(row.outTransfers + row.inTransfers) * 0.001;
  row.chipS = double(chipNs + (c.shiftNs - c0.shiftNs)) / 1e9;
}

class CatalogueAuto : public testsupport::ProgramBench, public ::testing::WithParamInterface<Case> {
 public:
  CatalogueAuto() : ProgramBench(GetParam().listing + "\n", GetParam().programmer) {}
};

TEST_P(CatalogueAuto, Auto) {
  Row row{GetParam().part, GetParam().listing};
  testsupport::UserRow user(*this, {GetParam().part, GetParam().listing, GetParam().programmer});
  row.notRun = user.Prepare();
  if (!row.notRun.empty()) {
    Table().push_back(row);
    return;
  }
  TProfiledWindow* w = &user.window();
  sim::ChipModel* seated = &user.chip();
  p().resetCounters();
  const uint64_t chipNs0 = seated->datasheetWorkNs();
  const double virtual0 = p().clock().nowMs();
  const auto wall0 = std::chrono::steady_clock::now();
  ErrorFlag = 0;
  w->RunAutoChain();
  const auto wall1 = std::chrono::steady_clock::now();
  Measure(row, sim::Counters{}, p().counters(), seated->datasheetWorkNs() - chipNs0);
  row.programmerS = (p().clock().nowMs() - virtual0) / 1000.0;
  row.wallS = std::chrono::duration<double>(wall1 - wall0).count();
  row.errorFlag = ErrorFlag;
  row.violations = seated->violations().size();
  Table().push_back(row);
  EXPECT_EQ(row.errorFlag, 0) << GetParam().listing << ": " << w->StatusText();
  if (row.errorFlag == 0) {
    EXPECT_EQ(user.Difference(), "") << GetParam().listing;
  }
  if (!std::getenv("MARLIX_BENCH_STEPS")) return;
  // Each ticked step once more by itself, in the chain's order.
  for (const family::AutoStepSpec& s : w->profile().autoSteps) {
    QCheckBox* box = w->Find<QCheckBox>(s.boxName);
    if (box && !box->isChecked()) continue;
    Row step{GetParam().part, s.name};
    const sim::Counters c0 = p().counters();
    const uint64_t stepNs0 = seated->datasheetWorkNs();
    const double stepVirtual0 = p().clock().nowMs();
    const auto stepWall0 = std::chrono::steady_clock::now();
    ErrorFlag = 0;
    w->Run(s.op);
    Measure(step, c0, p().counters(), seated->datasheetWorkNs() - stepNs0);
    step.programmerS = (p().clock().nowMs() - stepVirtual0) / 1000.0;
    step.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepWall0).count();
    step.errorFlag = ErrorFlag;
    step.violations = seated->violations().size();
    StepTable().push_back(step);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueAuto, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.part;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The tables once every row has run.
void Print(const std::vector<Row>& rows, const char* second) {
  std::printf("\n| chip | %s | out / in transfers | bytes | link s | chip s | ratio | programmer s | wall s | "
              "result |\n|---|---|---|---|---|---|---|---|---|---|\n", second);
  for (const Row& r : rows) {
    if (!r.ran) {
      std::printf("| %s | %s | - | - | - | - | - | - | - | not run: %s |\n", r.part.c_str(), r.listing.c_str(),
                  r.notRun.c_str());
      continue;
    }
    char chip[32] = "-", ratio[32] = "-";
    if (r.chipS > 0) {
      std::snprintf(chip, sizeof chip, "%.3f", r.chipS);
      std::snprintf(ratio, sizeof ratio, "%.2f", r.linkS / r.chipS);
    }
    std::printf("| %s | %s | %llu / %llu | %llu | %.3f | %s | %s | %.3f | %.2f | %s%s |\n", r.part.c_str(),
                r.listing.c_str(), static_cast<unsigned long long>(r.outTransfers),
                static_cast<unsigned long long>(r.inTransfers), static_cast<unsigned long long>(r.bytes), r.linkS,
                chip, ratio, r.programmerS, r.wallS, r.errorFlag ? "ErrorFlag 1" : "pass",
                r.violations ? (", " + std::to_string(r.violations) + " violations").c_str() : "");
  }
}

class PrintTable : public ::testing::Environment {
 public:
  void TearDown() override {
    Print(Table(), "listing");
    if (!StepTable().empty()) Print(StepTable(), "step");
  }
};

const auto* const kTable = ::testing::AddGlobalTestEnvironment(new PrintTable);

}  // namespace
