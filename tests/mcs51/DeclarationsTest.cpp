// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Mcs51, WindowDeclarations, ::testing::ValuesIn(PairRows("mcs51")), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, DerivedReadBack, ::testing::ValuesIn(PairRows("mcs51")), CaseName);
INSTANTIATE_TEST_SUITE_P(Mcs51, RowOptions, ::testing::ValuesIn(PairRows("mcs51")), CaseName);

}  // namespace testsupport
