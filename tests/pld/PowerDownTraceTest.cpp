// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pld, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Gal, sim::ChipFamily::Pld22V10, sim::ChipFamily::Ami22cv10, sim::ChipFamily::Cpld})),
                         CaseName);

}  // namespace testsupport
