// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30,
                         sim::ChipFamily::Pic17, sim::ChipFamily::Pic18});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Pic, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
