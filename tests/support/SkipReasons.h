#pragma once
// Why a conformance or trace case leaves a row: one of a few reasons, each
// checked against the row when a case gives it, so that no case skips a
// row for what its model lacks or its window does not declare. A reason
// that does not hold for the row fails the test instead of skipping it (a
// row skipped for "no configuration write" whose window writes one).
//
// Every test process prints, per family and case, how many rows ran and
// why the others did not ("[rows] Memory ConformanceSafety.X: 40 ran, 84
// skipped: 80 the window offers no protection write for the row; 4 known
// deviation"), and a skip that did not come through here as
// "unregistered".
//
//   if (...) SKIP_ROW(Skip::NoVerify, {.window = &w, .part = part});
#include <gtest/gtest.h>

#include <string>

class TProfiledWindow;

namespace testsupport {

struct KnownDeviation;

enum class Skip {
  KnownDeviation,        // the known-deviation list holds the row (for the case)
  NoConfigurationWrite,  // the window writes no configuration, user code or ISP size for the row
  NoProtectionWrite,     // the window sets no protection for the row
  NoDataWrite,           // the window writes no data EEPROM for the row
  NoVerify,              // the window offers no verify for the row
  NoRangeFields,         // the window shows no range field the user sets
  TakesAnyInput,         // the window's write refuses no buffer
  NotReadBackByDesign,   // the profile or the part's table declares, with its document, that the cells are not read back
  SmallestRowInstead,    // the case runs on the window's smallest row of the same key (`detail`: its part)
  NoProfiledWindow,      // the window class has no profiled window
  NoRowTable,            // the window class keeps no row table (its rows come from elsewhere)
};

// The row a case leaves, as far as the reason's check needs it.
struct SkippedRow {
  TProfiledWindow* window = nullptr;  // the row's window, set up
  std::string part = {};              // the catalogue part
  std::string windowClass = {};       // where no profiled window opened
  const KnownDeviation* known = nullptr;
  std::string detail = {};  // the declaration's document, the smaller row's part
};

// The reason's text.
std::string SkipText(Skip reason);
// What makes the reason untrue of the row; empty when it holds.
std::string CheckSkip(Skip reason, const SkippedRow& row);
// Checks the reason against the row (a failure when it does not hold),
// counts it for the test and returns the text to skip with.
std::string SkipRow(Skip reason, const SkippedRow& row);

}  // namespace testsupport

#define SKIP_ROW(reason, ...) GTEST_SKIP() << ::testsupport::SkipRow(reason, __VA_ARGS__)
