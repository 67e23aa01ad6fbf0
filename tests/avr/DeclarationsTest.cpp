// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Avr, WindowDeclarations, ::testing::ValuesIn(PairRows("avr")), CaseName);
INSTANTIATE_TEST_SUITE_P(Avr, DerivedReadBack, ::testing::ValuesIn(PairRows("avr")), CaseName);
INSTANTIATE_TEST_SUITE_P(Avr, RowOptions, ::testing::ValuesIn(PairRows("avr")), CaseName);

}  // namespace testsupport
