// The device-list line check over the mcu_other windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(McuOther, LineKeys, ::testing::ValuesIn(LineKeysClasses("mcu_other")), ClassName);

}  // namespace testsupport
