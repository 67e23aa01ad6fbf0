// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::Sonix, sim::ChipFamily::S3f, sim::ChipFamily::Hc908, sim::ChipFamily::Em78,
                         sim::ChipFamily::Mdt, sim::ChipFamily::MdtIsp, sim::ChipFamily::HoltekOtp,
                         sim::ChipFamily::Cr80p, sim::ChipFamily::SonixOtp});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(McuOther, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
