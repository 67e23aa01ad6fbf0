// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Avr, sim::ChipFamily::AvrPage})),
                         CaseName);

}  // namespace testsupport
