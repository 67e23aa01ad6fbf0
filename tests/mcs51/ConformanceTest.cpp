// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Mcs51, sim::ChipFamily::Sst89, sim::ChipFamily::Mcs51Ldrom})), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, WindowRows, ::testing::ValuesIn(WindowClasses("mcs51")), ClassName);

}  // namespace testsupport
