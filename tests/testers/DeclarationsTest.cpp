// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Testers, WindowDeclarations, ::testing::ValuesIn(PairRows("testers")), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, DerivedReadBack, ::testing::ValuesIn(PairRows("testers")), CaseName);
INSTANTIATE_TEST_SUITE_P(Testers, RowOptions, ::testing::ValuesIn(PairRows("testers")), CaseName);

}  // namespace testsupport
