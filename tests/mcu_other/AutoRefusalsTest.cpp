// Every refusal of an Auto step of the family's windows is asked before
// Auto's first step (support/AutoRefusals.h).
#include "support/AutoRefusals.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(McuOther, AutoRefusals, ::testing::ValuesIn(AutoRefusalClasses("mcu_other")),
                         AutoRefusalName);

}  // namespace testsupport
