// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pic, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30, sim::ChipFamily::Pic17, sim::ChipFamily::Pic18})), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30, sim::ChipFamily::Pic17, sim::ChipFamily::Pic18})), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, WindowRows, ::testing::ValuesIn(WindowClasses("pic")), ClassName);

}  // namespace testsupport
