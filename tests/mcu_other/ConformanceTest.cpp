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
// The safety cases: every memory, over-current at every supply rise,
// protection that does not take, the whole selection kept.
INSTANTIATE_TEST_SUITE_P(McuOther, ConformanceSafety,
                         ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Sonix, sim::ChipFamily::S3f,
                                                               sim::ChipFamily::Hc908, sim::ChipFamily::Em78,
                                                               sim::ChipFamily::Mdt, sim::ChipFamily::MdtIsp,
                                                               sim::ChipFamily::HoltekOtp, sim::ChipFamily::Cr80p,
                                                               sim::ChipFamily::SonixOtp})), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, WindowRows, ::testing::ValuesIn(WindowClasses("mcu_other")), ClassName);

}  // namespace testsupport
