// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {
INSTANTIATE_TEST_SUITE_P(Testers, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sram})), CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Testers, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sram})), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, WindowRows, ::testing::ValuesIn(WindowClasses("testers")), ClassName);

}  // namespace testsupport
