// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})), CaseName);
// The safety cases: verify and blank check in every memory, over-current
// at every supply rise, protection that does not take, the whole selection
// kept when another device is chosen.
INSTANTIATE_TEST_SUITE_P(Mcs51, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, WindowRows, ::testing::ValuesIn(WindowClasses("mcs51")), ClassName);

}  // namespace testsupport
