// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Mcs51, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
