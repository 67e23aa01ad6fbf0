// The device-list line check over the avr windows (tests/support/LineKeysSuite.h).
#include "support/LineKeysSuite.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, LineKeys, ::testing::ValuesIn(LineKeysClasses("avr")), ClassName);

}  // namespace testsupport
