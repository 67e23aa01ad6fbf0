// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash,
                                                         sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash,
                                                         sim::ChipFamily::FirmwareHub, sim::ChipFamily::SerialMemory})),
                         CaseName);

}  // namespace testsupport
