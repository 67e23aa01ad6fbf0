// The 8051 windows' device-list lines as their own lists write them: "vcc="
// left out or 0 is the window's 5 V, a level in the part's range is taken,
// and a level the part is not rated for is still refused.
#include "families/common/ui/ProfiledWindow.h"
#include "families/mcs51/ParallelTables.h"
#include "families/mcs51/Phi51Isp.h"
#include "support/PartLines.h"

namespace {
namespace mcs51_part_lines {

using testsupport::PartLine;

class Mcs51PartLines : public testsupport::ProgramBench {};

// The Vcc the window captured for its operations.
int CapturedVcc(TProfiledWindow* w) {
  if (const auto* row = std::any_cast<mcs51::CapturedRow>(&w->CapturedRow())) return row->vccMv;
  if (const auto* isp = std::any_cast<mcs51::Phi51IspTarget>(&w->CapturedRow())) return isp->vccMv;
  return -1;
}

std::function<void(TProfiledWindow*)> Vcc(int mv) {
  return [mv](TProfiledWindow* w) { EXPECT_EQ(CapturedVcc(w), mv); };
}

TEST_F(Mcs51PartLines, EachWindowSetsUpOnTheFormsItsListWrites) {
  const std::vector<PartLine> table = {
      {"AT89S8253, vcc=0 (5 V)", "AT89S8253 1#1e,73,ff,ff vcc=0", -1, Vcc(5000)},
      {"AT89S8253, no vcc= (5 V)", "AT89S8253 1#1e,73,ff,ff", -1, Vcc(5000)},
      {"AT89S8253, vcc=3300", "AT89S8253 1#1e,73,ff,ff vcc=3300", -1, Vcc(3300)},
      {"P89C51RX2XX, vcc=0 (5 V)", "P89C51RX2XX 4#15,c2,8c,ff vcc=0", -1, Vcc(5000)},
      {"P89C51RX2XX, no vcc= (5 V)", "P89C51RX2XX 4#15,c2,8c,ff", -1, Vcc(5000)},
      {"P89C51RX2XX, vcc=3300", "P89C51RX2XX 4#15,c2,8c,ff vcc=3300", -1, Vcc(3300)},
      {"87C5x, vcc=0 (5 V)", "PHI8758 2#15,92,ff,ff vcc=0", -1, Vcc(5000)},
      {"87C5x, no vcc= (5 V)", "PHI8758 2#15,92,ff,ff", -1, Vcc(5000)},
      {"87C5x, vcc=4500", "PHI8758 2#15,92,ff,ff vcc=4500", -1, Vcc(4500)},
      {"P89C51RX2 boot loader, vcc=0 (5 V)", "SPI_P51 1#15,c2,8c,ff len=65536 vcc=0", 50, Vcc(5000)},
      {"P89C51RX2 boot loader, no vcc= (5 V)", "SPI_P51 1#15,c2,8c,ff len=65536", 50, Vcc(5000)},
      {"P89C51RX2 boot loader, vcc=4800", "SPI_P51 1#15,c2,8c,ff len=65536 vcc=4800", 48, Vcc(4800)},
  };
  testsupport::ExpectEachFormSetsUp(*this, table);
}

// What no list gives a meaning to stays refused: a level below the part's
// range, and a negative one.
TEST_F(Mcs51PartLines, ALevelOutsideThePartsRangeIsStillRefused) {
  for (const char* params : {"AT89S8253 1#1e,73,ff,ff vcc=2000", "P89C51RX2XX 4#15,c2,8c,ff vcc=-5",
                             "PHI8758 2#15,92,ff,ff vcc=6000", "SPI_P51 1#15,c2,8c,ff len=65536 vcc=3300"}) {
    SCOPED_TRACE(params);
    TProfiledWindow* w = testsupport::ChooseParams(params);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasRow());
    EXPECT_NE(w->StatusText().find("vcc="), std::string::npos) << w->StatusText();
  }
}

}  // namespace mcs51_part_lines
}  // namespace
