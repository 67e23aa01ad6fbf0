// Two windows on one programmer: each sets itself up again after the
// other's job, on a model that keeps its image between jobs and on the Wux,
// which has none.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Memory, WindowPairs,
                         ::testing::Values(PairOf("28F010", "2716"), PairOf("2716", "28F010"),
                                           PairOf("AT27C256", "2816A"), PairOf("2816A", "AT27C256"),
                                           PairOf("AT24C02-WUX", "AT90S8515-WUX"),
                                           PairOf("AT90S8515-WUX", "AT24C02-WUX"),
                                           PairOf("AT93C46-WUX", "AT90S8515-WUX")),
                         PairName);
INSTANTIATE_TEST_SUITE_P(Memory, WindowAfterOthers, ::testing::ValuesIn(PairRows("memory")), CaseName);

}  // namespace testsupport
