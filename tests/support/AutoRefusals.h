#pragma once
// Every refusal of an Auto step is asked before Auto's first step: a
// window's Auto with every step ticked (the lock, protect and configuration
// steps too) and each option of its controls at a value a step may refuse
// (an edit's text that is no number, a check box turned), on a blank chip
// with the user's input loaded, either passes or leaves the chip as it
// was. An edit's text that is no number can only be refused, so any
// failure counts; a check box's failure counts where the window ended it
// refused (a chip that fails a faster write is the chip's answer, not a
// refusal). The items of lists and radio groups choose among what the
// window does and are not tried.
//
// On every catalogued row of the window class (over the first 1 KB where
// the window lets the run cut): each edit's value; the check boxes' on the
// first row whose Auto passes with every step ticked (and Auto with the
// default options there), on the other rows those found refused. A value's
// refusal that changed the chip is a fault where the row's Auto passes
// with its default options; on a row whose Auto fails so, the output says
// the failure is the chip's. A
// family test folder instantiates it:
//   INSTANTIATE_TEST_SUITE_P(Mcs51, AutoRefusals, ::testing::ValuesIn(testsupport::AutoRefusalClasses("mcs51")),
//                            testsupport::AutoRefusalName);
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/Conformance.h"
#include "support/ProgramBench.h"

namespace testsupport {

// A window class with its catalogued rows on one programmer model.
struct RefusalClass {
  std::string windowClass;
  std::vector<ConformanceCase> rows;
};
inline void PrintTo(const RefusalClass& c, std::ostream* os) { *os << c.windowClass; }
std::vector<RefusalClass> AutoRefusalClasses(const std::string& family);
std::string AutoRefusalName(const ::testing::TestParamInfo<RefusalClass>& info);

class AutoRefusals : public ProgramBench, public ::testing::WithParamInterface<RefusalClass> {
 public:
  AutoRefusals();
};

}  // namespace testsupport
