// What this family's window profiles declare, held to what the windows do.
#include "support/Declarations.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, WindowDeclarations, ::testing::ValuesIn(PairRows("memory")), CaseName);

}  // namespace testsupport
