// Every refusal of an Auto step of the family's windows is asked before
// Auto's first step (support/AutoRefusals.h).
#include "support/AutoRefusals.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, AutoRefusals, ::testing::ValuesIn(AutoRefusalClasses("avr")),
                         AutoRefusalName);

}  // namespace testsupport
