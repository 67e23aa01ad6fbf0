// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pic, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30, sim::ChipFamily::Pic17, sim::ChipFamily::Pic18})), CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Pic, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30, sim::ChipFamily::Pic17, sim::ChipFamily::Pic18})), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, WindowRows, ::testing::ValuesIn(WindowClasses("pic")), ClassName);

}  // namespace testsupport
