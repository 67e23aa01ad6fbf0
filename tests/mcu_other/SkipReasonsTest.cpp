// The conformance and trace cases skip a row only for a reason that holds
// for it (support/SkipReasons.h): each reason's check, on rows where it
// holds and where it does not, and no case that skips around the checks.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "support/ProgramBench.h"
#include "support/SkipReasons.h"

namespace testsupport {
namespace {

class SkipReasons : public ProgramBench {
 public:
  SkipReasons()
      : ProgramBench(
            "MPU EMC EM78P156E,EMC78P156E 1\n"
            "MPU EMC EM78P447SA,EMC78P447 3\n"
            "MPU SONIX SN8P1602,SN8P1602 1 len=1024 hls=1\n"
            "MPU SONIX SN8P2602A,SN8P2602 1 len=1024\n"
            "MPU MICON MDT2005,MDT2000 1\n") {}

  TProfiledWindow* Open(const std::string& part, const std::string& line) {
    Seat(part);
    return dynamic_cast<TProfiledWindow*>(Choose(line));
  }
};

// Each reason against a row it holds for and one it does not: the window
// that writes its configuration, verifies, protects through its write's
// "加密" or refuses its input (the MDT windows' data file) is not skipped
// for lacking it.
TEST_F(SkipReasons, AReasonHoldsOnlyWhereTheRowLacksWhatItNames) {
  struct Case {
    const char* part;
    const char* line;
    Skip reason;
    const char* detail;
    bool holds;
    const char* dataFile = "";  // the data file the user loaded, where it matters
  };
  const Case cases[] = {
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::NoConfigurationWrite, "", false},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::NoVerify, "", false},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::NoDataWrite, "", true},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::NoProtectionWrite, "", true},
      {"SN8P1602", "MPU SONIX SN8P1602,SN8P1602 1 len=1024 hls=1", Skip::NoProtectionWrite, "", false},
      {"SN8P2602A", "MPU SONIX SN8P2602A,SN8P2602 1 len=1024", Skip::NoConfigurationWrite, "", true},
      {"SN8P2602A", "MPU SONIX SN8P2602A,SN8P2602 1 len=1024", Skip::NoRangeFields, "", true},
      {"SN8P2602A", "MPU SONIX SN8P2602A,SN8P2602 1 len=1024", Skip::TakesAnyInput, "", true},
      // A data file other than the programmer's own format (a MICON .BIN).
      {"MDT2005", "MPU MICON MDT2005,MDT2000 1", Skip::TakesAnyInput, "", false, "design.hex"},
      {"EM78P447", "MPU EMC EM78P447SA,EMC78P447 3", Skip::SmallestRowInstead, "EM78P156", true},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::SmallestRowInstead, "EM78P447", false},
      {"EM78P447", "MPU EMC EM78P447SA,EMC78P447 3", Skip::SmallestRowInstead, "SN8P1602", false},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::NotReadBackByDesign, "", false},
      {"EM78P156", "MPU EMC EM78P156E,EMC78P156E 1", Skip::KnownDeviation, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + ": " + SkipText(c.reason) + " " + c.detail);
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr);
    if (*c.dataFile) family::SetDataFileName(dir.path() + "/" + c.dataFile);
    const std::string wrong = CheckSkip(c.reason, {.window = w, .part = c.part, .detail = c.detail});
    EXPECT_EQ(wrong.empty(), c.holds) << wrong;
  }
}

// A skip whose reason does not hold fails its test.
TEST_F(SkipReasons, ASkipWhoseReasonDoesNotHoldFails) {
  TProfiledWindow* w = Open("EM78P156", "MPU EMC EM78P156E,EMC78P156E 1");
  ASSERT_NE(w, nullptr);
  EXPECT_NONFATAL_FAILURE(SkipRow(Skip::NoConfigurationWrite, {.window = w, .part = "EM78P156"}),
                          "the window writes the configuration, user code, ISP size of the row through WtConfig");
}

// Every skip of the conformance and trace cases goes through the checked
// reasons.
TEST(SkipReasonsSource, NoCaseSkipsARowAroundTheCheckedReasons) {
  for (const char* file : {"Conformance.cpp", "ConformanceCells.cpp", "Declarations.cpp", "PowerDownTrace.cpp",
                           "ContentionTrace.cpp", "LineKeysSuite.cpp"}) {
    std::ifstream in(std::string(MARLIX_SOURCE_DIR) + "/tests/support/" + file);
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("GTEST_SKIP"), std::string::npos) << file << " skips a row without a checked reason";
  }
}

}  // namespace
}  // namespace testsupport
