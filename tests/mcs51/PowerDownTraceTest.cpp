// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})),
                         CaseName);

}  // namespace testsupport
