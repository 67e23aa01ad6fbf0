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
// - a window that declares it reads no lock (family::kProtectionUnread or
//   family::kLockUnreadable for the row's part) makes no lock read: every
//   operation it offers and its Auto, run on a blank chip, leave the
//   model's count of lock reads (sim::ChipModel::protectionReads) as it
//   was; a model whose part gives a lock read says when it shows it. On
//   the class's other part kinds whose model gives a lock read, the write
//   and the erase that lock stops make no lock read either where the
//   window declares the whole protection unread, and make one where it
//   declares only its software data protection unread
//   (family::kSoftwareProtectionUnread: a boot-block lockout the part
//   shows is read).
//
// The same rows carry two suites of their own (support/DerivedReadBack.cpp
// and support/RowOptions.cpp), on one row of each part kind of the class
// (RowKinds):
// - DerivedReadBack: every cell an operation or Auto programs, as the
//   model's memories show it, is read back: held at its unprogrammed level,
//   the operation fails;
// - RowOptions: a check box or a box the row disables takes no part in any
//   step: set on a row that enables it, it changes nothing that the
//   operations and Auto of a row that disables it do.
//
// A family test folder instantiates them:
//   INSTANTIATE_TEST_SUITE_P(McuOther, WindowDeclarations, ::testing::ValuesIn(testsupport::PairRows("mcu_other")),
//                            testsupport::CaseName);
#include "families/common/Profile.h"
#include "support/Conformance.h"

namespace testsupport {

class WindowDeclarations : public ProgramBench, public ::testing::WithParamInterface<ConformanceCase> {
 public:
  WindowDeclarations();

 protected:
  // The lock reads of the write and the erase on the class's part kinds
  // whose window makes the declaration `what` (see
  // AWindowThatDeclaresNoLockReadReadsNoLock).
  void WriteAndEraseLockReads(const ConformanceCase& row, const char* what, bool reads, size_t from);
};
class DerivedReadBack : public WindowDeclarations {};
class RowOptions : public WindowDeclarations {};

// Every catalogued listing of the row's window class on its programmer.
std::vector<ConformanceCase> ClassListings(const ConformanceCase& row);
// One listing of each part kind of the row's window class, the smallest
// part of each first: parts whose configuration table rows name the same
// locations and whose models have the same memories are of one kind (their
// windows' operations write cells of the same shape).
std::vector<ConformanceCase> RowKinds(const ConformanceCase& row);

}  // namespace testsupport
