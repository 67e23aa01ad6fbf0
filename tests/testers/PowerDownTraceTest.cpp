// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Testers, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Sram, sim::ChipFamily::Logic})),
                         CaseName);

}  // namespace testsupport
