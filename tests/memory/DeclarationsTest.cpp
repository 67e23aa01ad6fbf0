// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, WindowDeclarations, ::testing::ValuesIn(PairRows("memory")), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, DerivedReadBack, ::testing::ValuesIn(PairRows("memory")), CaseName);
INSTANTIATE_TEST_SUITE_P(Memory, RowOptions, ::testing::ValuesIn(PairRows("memory")), CaseName);

}  // namespace testsupport
