// The device-list line check over the pld windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pld, LineKeys, ::testing::ValuesIn(LineKeysClasses("pld")), ClassName);

}  // namespace testsupport
