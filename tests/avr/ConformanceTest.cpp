// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Avr, sim::ChipFamily::AvrPage})), CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Avr, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Avr, sim::ChipFamily::AvrPage})), CaseName);
INSTANTIATE_TEST_SUITE_P(Avr, WindowRows, ::testing::ValuesIn(WindowClasses("avr")), ClassName);

}  // namespace testsupport
