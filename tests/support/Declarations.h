#pragma once
// What a window's profile declares, held to what the window does, on one
// catalogued row of each window class of a family folder (the class's
// smallest part, and the smallest row of each part a declaration names):
// - a window that declares its part's lock unreadable
//   (family::kLockUnreadable) says that its write reads the chip back, so
//   that a locked part fails it: a cell that does not take (the top bit of
//   the array's last cell, held at the opposite of the input's) fails the
//   write, with the supplies off.
//
// A family test folder instantiates it:
//   INSTANTIATE_TEST_SUITE_P(McuOther, WindowDeclarations, ::testing::ValuesIn(testsupport::PairRows("mcu_other")),
//                            testsupport::CaseName);
#include "support/Conformance.h"

namespace testsupport {

class WindowDeclarations : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  WindowDeclarations();
};

}  // namespace testsupport
