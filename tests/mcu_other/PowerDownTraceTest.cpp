// The power-down trace over this family's catalogued parts.
#include "support/PowerDownTrace.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(McuOther, PowerDownTrace,
                         ::testing::ValuesIn(PowerDownCases({sim::ChipFamily::Sonix, sim::ChipFamily::S3f, sim::ChipFamily::Hc908, sim::ChipFamily::Em78,
                                                         sim::ChipFamily::Mdt, sim::ChipFamily::MdtIsp, sim::ChipFamily::HoltekOtp,
                                                         sim::ChipFamily::Cr80p, sim::ChipFamily::SonixOtp})),
                         CaseName);

}  // namespace testsupport
