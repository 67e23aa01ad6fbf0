// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash, sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub, sim::ChipFamily::SerialMemory})), CaseName);
// The safety cases.
INSTANTIATE_TEST_SUITE_P(Memory, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash, sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub, sim::ChipFamily::SerialMemory})), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, WindowRows, ::testing::ValuesIn(WindowClasses("memory")), ClassName);

}  // namespace testsupport
