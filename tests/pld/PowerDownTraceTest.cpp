// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::Gal, sim::ChipFamily::Pld22V10, sim::ChipFamily::Ami22cv10,
                         sim::ChipFamily::Cpld});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Pld, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Pld, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(Pld, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
