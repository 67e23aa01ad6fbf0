// The device-list line check over the pic windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pic, LineKeys, ::testing::ValuesIn(LineKeysClasses("pic")), ClassName);

}  // namespace testsupport
