// The power-down and contention traces over this family's catalogued parts,
// and the power-down after a failure at each supply rise on a row of each
// of its window classes.
#include "support/ContentionTrace.h"
#include "support/PowerDownTrace.h"

#include <vector>

#include "sim/ChipCatalog.h"

namespace testsupport {

namespace {

std::vector<ConformanceCase> Cases() {
  return PowerDownCases({sim::ChipFamily::MidrangePic, sim::ChipFamily::BaselinePic, sim::ChipFamily::DsPic30,
                         sim::ChipFamily::Pic17, sim::ChipFamily::Pic18});
}

// The part's first listing, as the catalogue gives it.
std::vector<ConformanceCase> FirstRowOf(const char* part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  if (!e || e->listings.empty()) return {};
  return {{e->part, e->listings.front(), e->programmer}};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Pic, PowerDownTrace, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, PowerOrderTrace, ::testing::ValuesIn(PowerOrderCases(Cases())), CaseName);
// The PIC12F509 beside the PIC12F508 its class and order take the row
// from: the known deviations bound each part's runs on its own.
INSTANTIATE_TEST_SUITE_P(Pic12f509, PowerOrderTrace, ::testing::ValuesIn(FirstRowOf("PIC12F509")), CaseName);
INSTANTIATE_TEST_SUITE_P(Pic, ContentionTrace, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace testsupport
