// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pic, WindowDeclarations, ::testing::ValuesIn(PairRows("pic")), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, DerivedReadBack, ::testing::ValuesIn(PairRows("pic")), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, RowOptions, ::testing::ValuesIn(PairRows("pic")), CaseName);

}  // namespace testsupport
