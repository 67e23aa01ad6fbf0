// The conformance suite over this family's windows and chip models.
#include "support/Conformance.h"

namespace testsupport {

INSTANTIATE_TEST_SUITE_P(Pld, Conformance, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Gal, sim::ChipFamily::Pld22V10, sim::ChipFamily::Ami22cv10, sim::ChipFamily::Cpld})), CaseName);
// The safety cases: this family's windows pass them (the XC9500 5 V
// window's refused Protect is on the known-deviations list).
INSTANTIATE_TEST_SUITE_P(Pld, ConformanceSafety, ::testing::ValuesIn(ConformanceCases({sim::ChipFamily::Gal, sim::ChipFamily::Pld22V10, sim::ChipFamily::Ami22cv10, sim::ChipFamily::Cpld})), CaseName);
// Of every family's catalogued rows only the SVF-only TAP escapes the suite:
// its window plays SVF files and the model keeps no array to lay out.
TEST(ConformanceCoverage, EveryCataloguedRowButTheSvfOnlyTapIsLaidOut) {
  std::vector<std::string> escaping;
  for (const ConformanceCase& c : CasesWithoutLayout()) escaping.push_back(c.listing);
  EXPECT_EQ(escaping, std::vector<std::string>{"PLD ALTERA EPM7064S,ALTERA 1"});
}

INSTANTIATE_TEST_SUITE_P(Pld, WindowRows, ::testing::ValuesIn(WindowClasses("pld")), ClassName);

}  // namespace testsupport
