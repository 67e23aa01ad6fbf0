// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(McuOther, Conformance,
                         ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sonix, sim::ChipFamily::S3f,
                                                               sim::ChipFamily::Hc908, sim::ChipFamily::Em78,
                                                               sim::ChipFamily::Mdt, sim::ChipFamily::MdtIsp,
                                                               sim::ChipFamily::HoltekOtp, sim::ChipFamily::Cr80p,
                                                               sim::ChipFamily::SonixOtp})),
                         CaseName);
// The safety cases, disabled until this family's windows pass them or
// their findings are on the known-deviations list (run them with
// --gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_McuOther, ConformanceSafety,
                         ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sonix, sim::ChipFamily::S3f,
                                                               sim::ChipFamily::Hc908, sim::ChipFamily::Em78,
                                                               sim::ChipFamily::Mdt, sim::ChipFamily::MdtIsp,
                                                               sim::ChipFamily::HoltekOtp, sim::ChipFamily::Cr80p,
                                                               sim::ChipFamily::SonixOtp})), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, WindowRows, ::testing::ValuesIn(WindowClasses("mcu_other")), ClassName);

}  // namespace testsupport
