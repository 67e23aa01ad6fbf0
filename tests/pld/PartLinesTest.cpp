// The XC9500 windows' device-list lines as their own lists write them: an
// XL line without "vcc=" (or at 0) sets no level, the board powering the
// part in system; a level the XL is not rated for is still refused.
#include "families/common/ui/ProfiledWindow.h"
#include "support/PartLines.h"

namespace {
namespace pld_part_lines {

using testsupport::PartLine;

class PldPartLines : public testsupport::ProgramBench {};

TEST_F(PldPartLines, EachWindowSetsUpOnTheFormsItsListWrites) {
  const std::vector<PartLine> table = {
      {"XC9572XL without vcc= (in system)", "XC95X 2", 0},
      {"XC9572XL, vcc=0 (in system)", "XC95X 2 vcc=0", 0},
      {"XC9572XL, vcc=3300", "XC95X 2 vcc=3300", 33},
      {"XC9536XL, vcc=2500", "XC95X 2 jbs=16 vcc=2500", 25},
  };
  testsupport::ExpectEachFormSetsUp(*this, table);
}

TEST_F(PldPartLines, ALevelTheXlIsNotRatedForIsStillRefused) {
  for (const char* params : {"XC95X 2 vcc=5000", "XC95X 2 vcc=1800", "XC95X 2 vcc=-1"}) {
    SCOPED_TRACE(params);
    TProfiledWindow* w = testsupport::ChooseParams(params);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasRow());
    EXPECT_NE(w->StatusText().find("vcc="), std::string::npos) << w->StatusText();
  }
}

}  // namespace pld_part_lines
}  // namespace
