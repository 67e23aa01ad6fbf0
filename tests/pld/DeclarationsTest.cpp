// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pld, WindowDeclarations, ::testing::ValuesIn(PairRows("pld")), CaseName);
INSTANTIATE_TEST_SUITE_P(Pld, DerivedReadBack, ::testing::ValuesIn(PairRows("pld")), CaseName);
INSTANTIATE_TEST_SUITE_P(Pld, RowOptions, ::testing::ValuesIn(PairRows("pld")), CaseName);

}  // namespace testsupport
