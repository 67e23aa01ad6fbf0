// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::Eprom, sim::ChipFamily::JedecFlash, sim::ChipFamily::PageFlash,
                         sim::ChipFamily::PageEeprom, sim::ChipFamily::PackageFlash, sim::ChipFamily::FirmwareHub,
                         sim::ChipFamily::SerialMemory});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Memory, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
