// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Avr, sim::ChipFamily::AvrPage})), CaseName);
// The safety cases: every AVR window passes them.
INSTANTIATE_TEST_SUITE_P(Avr, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Avr, sim::ChipFamily::AvrPage})), CaseName);
INSTANTIATE_TEST_SUITE_P(Avr, WindowRows, ::testing::ValuesIn(WindowClasses("avr")), ClassName);

}  // namespace testsupport
