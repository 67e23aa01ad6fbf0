// Each window of the folder at work after the others on its programmer
// (support/Conformance.h).
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pld, WindowAfterOthers, ::testing::ValuesIn(PairRows("pld")), CaseName);

}  // namespace testsupport
