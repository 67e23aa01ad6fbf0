// The list-driven PIC windows' device-list lines as their own lists write
// them: "vcc=" left out or below 2500 mV is the window's 5 V, a line
// without "ee=" takes the chip erase, without "dly=" the window's own wait.
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/MidrangeRow.h"
#include "support/PartLines.h"

namespace {
namespace pic_part_lines {

using testsupport::PartLine;

class PicPartLines : public testsupport::ProgramBench {};

std::function<void(TProfiledWindow*)> Keys(int vccMv, int eeBytes) {
  return [vccMv, eeBytes](TProfiledWindow* w) {
    const pic::ListKeys& k = w->RowAs<pic::MidrangeRow>().list;
    EXPECT_EQ(k.vccMv, vccMv);
    EXPECT_EQ(k.eeBytes, eeBytes);
  };
}

TEST_F(PicPartLines, EachWindowSetsUpOnTheFormsItsListWrites) {
  const std::vector<PartLine> table = {
      {"PIC12F629 without ee= (chip erase)", "PIC12F 1#0f,80 fla=1024 dly=3 pkg=8", -1, Keys(5000, 0)},
      {"PIC12F675, vcc=0 (5 V)", "PIC12F 2#0f,c0 fla=1024 ee=128 dly=3 pkg=8 vcc=0", -1, Keys(5000, 128)},
      {"PIC12F675, vcc=2000 (below 2500: 5 V)", "PIC12F 2#0f,c0 fla=1024 ee=128 pkg=8 vcc=2000", -1, Keys(5000, 128)},
      {"PIC16F630 without dly=", "PIC16F630 1#10,c0 fla=1024 ee=128 pkg=14", -1, Keys(5000, 128)},
      {"PIC16F628A without vcc=", "P16F628A 2#10,60 fla=2048 ee=128 dly=4 pkg=18", -1, Keys(5000, 128)},
      {"PIC12F683 without cfg=", "PIC12F6XX 2#04,60 fla=2048 ee=256 dly=3 pkg=8", -1, Keys(5000, 256)},
      {"PIC16F886, vcc=0 (5 V)", "PIC16F882 4#20,60 fla=8192 ee=256 dly=3 pkg=28 vcc=0", -1, Keys(5000, 256)},
  };
  testsupport::ExpectEachFormSetsUp(*this, table);
}

}  // namespace pic_part_lines
}  // namespace
