// The device-list line check over the memory windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, LineKeys, ::testing::ValuesIn(LineKeysClasses("memory")), ClassName);

}  // namespace testsupport
