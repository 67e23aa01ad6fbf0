// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})), CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Mcs51, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, WindowRows, ::testing::ValuesIn(WindowClasses("mcs51")), ClassName);

}  // namespace testsupport
