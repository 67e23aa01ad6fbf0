// The device-list line check over the mcs51 windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, LineKeys, ::testing::ValuesIn(LineKeysClasses("mcs51")), ClassName);

}  // namespace testsupport
