// Two windows on one programmer: each sets itself up again after the
// other's job, on a model that keeps its image between jobs and on the Wux,
// which has none. Every memory window, and every job outside the windows,
// after every other, and a check of that case's own comparison.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"
#include "support/Conformance.h"
#include "support/TempDir.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, WindowPairs,
                         ::testing::Values(PairOf("28F010", "2716"), PairOf("2716", "28F010"),
                                           PairOf("AT27C256", "2816A"), PairOf("2816A", "AT27C256"),
                                           PairOf("AT24C02-WUX", "AT90S8515-WUX"),
                                           PairOf("AT90S8515-WUX", "AT24C02-WUX"),
                                           PairOf("AT93C46-WUX", "AT90S8515-WUX")),
                         PairName);
INSTANTIATE_TEST_SUITE_P(Memory, WindowAfterOthers, ::testing::ValuesIn(PairRows("memory")), CaseName);
// The jobs outside the windows: the code read, the ID command, the load test.
INSTANTIATE_TEST_SUITE_P(Entries, EntryAfterOthers, ::testing::ValuesIn(PairEntries()), EntryName);
// The first jobs of every pair case of a test run, found once (run by CTest
// before the pair cases).
INSTANTIATE_TEST_SUITE_P(Pairs, FirstJobSearch, ::testing::ValuesIn(PairModels()), PairModelName);

// A pair case takes the first jobs shared for its model only from a whole
// file of that model naming rows it would search itself; from anything
// else (another run's leftovers, another model's, a cut file) it searches
// itself.
TEST(SharedFirstJobs, OnlyAWholeFileOfTheModelNamingItsRowsIsTaken) {
  const TempDir dir;
  const char* was = std::getenv("MARLIX_FIRST_JOBS");
  const std::string kept = was ? was : "";
  setenv("MARLIX_FIRST_JOBS", dir.path().c_str(), 1);
  const ConformanceCase row = PairFirstJobRows(sim::Model::Drux).front();
  const std::string job = "1\t" + row.part + "\t" + row.listing + "\tlet go of: 1\n";
  const struct {
    const char* what;
    std::string text;
    std::optional<size_t> taken;
  } cases[] = {
      {"whole", "model\tDrux\n" + job + job + "end\t2\n", 2},
      {"no job", "model\tDrux\nend\t0\n", std::nullopt},
      {"another model's", "model\tWux\n" + job + "end\t1\n", std::nullopt},
      {"no model named", job + "end\t1\n", std::nullopt},
      {"cut short", "model\tDrux\n" + job, std::nullopt},
      {"another count", "model\tDrux\n" + job + "end\t2\n", std::nullopt},
      {"a row it would not search", "model\tDrux\n1\tNO-SUCH-PART\t" + row.listing + "\tx\nend\t1\n",
       std::nullopt},
  };
  for (const auto& c : cases) {
    dir.write("first-jobs-Drux.txt", c.text);
    EXPECT_EQ(SharedFirstJobCount(sim::Model::Drux), c.taken) << c.what;
  }
  std::filesystem::remove(dir.path() + "/first-jobs-Drux.txt");
  EXPECT_EQ(SharedFirstJobCount(sim::Model::Drux), std::nullopt) << "no file";
  if (was) {
    setenv("MARLIX_FIRST_JOBS", kept.c_str(), 1);
  } else {
    unsetenv("MARLIX_FIRST_JOBS");
  }
}

// The pair case's own comparison sees a second job that differs from the
// fresh one only above the cut: the buffer holds the blank chip's FFh for
// 16 bytes past the cut, so the fresh Auto agrees beyond it; after a first
// job that changes nothing, B's Auto leaves one wrong cell there, the last
// the fresh Auto covered.
class PairCaseCheck : public ProgramBench {
 public:
  static ConformanceCase Row() { return {"AT27C256", sim::ChipCatalog::find("AT27C256")->listings.front()}; }
  PairCaseCheck() : ProgramBench(Row().listing + "\n") {}
};

TEST_F(PairCaseCheck, SeesASecondJobThatDiffersOnlyAboveTheCut) {
  PairSecondJob second(*this, Row());
  second.AfterFill([] { std::fill_n(DataBuffer + 0x3FF, 16, uint8_t(0xFF)); });
  ASSERT_TRUE(second.Open());
  ASSERT_EQ(second.AutoCells(), second.CutCells() + 16);
  const uint32_t cell = second.AutoCells() - 1;
  second.AfterAuto([cell](sim::ChipModel& chip) {
    auto memory = chip.memories()[0];
    memory.write(cell, memory.read(cell) ^ 0x01);
  });
  const std::vector<std::string> reports = second.After([] {});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("Auto: ", 0), 0u) << reports[0];
}

}  // namespace testsupport
