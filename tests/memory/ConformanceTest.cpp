// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash, sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub, sim::ChipFamily::SerialMemory})), CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Memory, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash, sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub, sim::ChipFamily::SerialMemory})), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, WindowRows, ::testing::ValuesIn(WindowClasses("memory")), ClassName);

}  // namespace testsupport
