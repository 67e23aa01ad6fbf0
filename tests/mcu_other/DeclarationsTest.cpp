// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(McuOther, WindowDeclarations, ::testing::ValuesIn(PairRows("mcu_other")), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, DerivedReadBack, ::testing::ValuesIn(PairRows("mcu_other")), CaseName);
INSTANTIATE_TEST_SUITE_P(McuOther, RowOptions, ::testing::ValuesIn(PairRows("mcu_other")), CaseName);

}  // namespace testsupport
