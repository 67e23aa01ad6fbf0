// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pic, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30,
                                                         sim::ChipFamily::Pic17, sim::ChipFamily::Pic18})),
                         CaseName);

}  // namespace testsupport
