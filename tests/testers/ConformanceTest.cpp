// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {
INSTANTIATE_TEST_SUITE_P(Testers, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sram})), CaseName);
// The safety cases: every memory, over-current at every supply rise, the
// whole selection kept.
INSTANTIATE_TEST_SUITE_P(Testers, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sram})), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, WindowRows, ::testing::ValuesIn(WindowClasses("testers")), ClassName);

}  // namespace testsupport
