// Each window of the folder at work after the others on its programmer
// (support/Conformance.h).
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Testers, WindowAfterOthers, ::testing::ValuesIn(PairRows("testers")), CaseName);

}  // namespace testsupport
