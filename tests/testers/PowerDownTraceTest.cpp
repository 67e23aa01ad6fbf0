// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::Sram, sim::ChipFamily::Logic});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Testers, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
