// Device-list lines refused at set-up, end to end on the simulated
// programmer: the chip in the socket sees nothing of a line that breaks its
// window's keys, whatever window ran before.
#include <gtest/gtest.h>

#include <string>

#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "support/ProgramBench.h"

namespace {

const char* kDeviceList =
    "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41\n"
    "MPU ATMEL ATmega48,ATMEGA48 1 #1E 92 05 00\n"
    "MPU MICROCHIP PIC18F452,P18FXX2 4#20,04 ee=256 dly=1 pkg=40\n"
    "MPU MICROCHIP dsPIC30F2010,PIC30F 1 #40 00 00 00 fla=100 ee=1024 pkg=28 cfg=0\n"
    "EPR INTEL 28F800C3B,F640 1 mem=4 oth=6 dly=4\n";

class LineRefusal : public testsupport::ProgramBench {
 protected:
  LineRefusal() : ProgramBench(kDeviceList) {}
};

TEST_F(LineRefusal, ALineThatBreaksItsWindowsKeysReachesNoChip) {
  struct Case {
    const char* part;
    const char* before;  // a line chosen first ("": none)
    const char* line;
    const char* key;     // the key the refusal names
  };
  const Case cases[] = {
      // Without "pkg=" the ATmega48 window has no image: the ATmega16
      // window's would stay loaded, with Vpp on socket pin 7.
      {"ATMEGA48", "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41", "MPU ATMEL ATmega48,ATMEGA48 1 #1E 92 05 00",
       "pkg="},
      // Without "fla=" nothing would be programmed and Auto would count a pass.
      {"PIC18F452", "", "MPU MICROCHIP PIC18F452,P18FXX2 4#20,04 ee=256 dly=1 pkg=40", "fla="},
      // 100 program addresses end inside a 64-address row.
      {"DSPIC30F2010", "", "MPU MICROCHIP dsPIC30F2010,PIC30F 1 #40 00 00 00 fla=100 ee=1024 pkg=28 cfg=0", "fla="},
      // A 3 V part: without "vcc=" the window would run it at 5 V.
      {"28F800C3B", "", "EPR INTEL 28F800C3B,F640 1 mem=4 oth=6 dly=4", "vcc="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const sim::SeatedChip seated = Seat(c.part);
    ASSERT_TRUE(seated);
    if (*c.before) ASSERT_NE(Choose(c.before), nullptr);
    seated->clearViolations();
    const uint64_t writes = p().counters().writeTransfers;
    const int passes = Passes();
    dialogs.clear();
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(c.line));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasRow());
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find(c.key), std::string::npos) << w->StatusText();
    EXPECT_TRUE(dialogs.saw(c.key)) << "the refusal is shown";
    for (const family::Control& control : w->profile().controls) {
      if (control.kind != family::ControlKind::Button) continue;
      ErrorFlag = 0;
      w->Run(control.op);
      EXPECT_EQ(ErrorFlag, 1) << control.name;
    }
    ErrorFlag = 0;
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(p().counters().writeTransfers, writes) << "the refused line reached the programmer";
    EXPECT_TRUE(seated->violations().empty()) << testing::PrintToString(seated->violations());
    EXPECT_FALSE(seated->overRated());
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

}  // namespace
