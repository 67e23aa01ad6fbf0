// A new AVR keeps the fuses it left the factory with through a default
// Auto: every window's fuse boxes open at the part's factory values (the
// datasheets' "Default Value" columns, written out here for every row), so
// the Auto step 写Fuse writes them back instead of unprogramming SPIEN,
// JTAGEN or the clock selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "support/ProgramBench.h"

namespace {
namespace factory_fuses {

struct Case {
  const char* part;  // the catalogue's part
  const char* line;
  std::vector<uint32_t> fuses;  // the datasheet's defaults, in the model's order
};

// Every catalogued AVR row whose window has fuse boxes, on this programmer
// (the Wux rows are another programmer's), with its datasheet's "Default
// Value" columns (a programmed bit 0). A wrong shipped value in a row (an
// ATmega8 high fuse with RSTDISBL programmed) would be written by the
// first default Auto.
const Case kCases[] = {
    // ATmega8 (2486): low E1h, high D9h (SPIEN, BOOTSZ1..0); in its own
    // window and in the AT90S2333 window.
    {"ATMEGA8", "MPU ATMEL ATmega8,ATMEGAX 1 #1E 93 07 00 pkg=28", {0xE1, 0xD9}},
    {"ATMEGA8", "MPU ATMEL ATmega8,AT90S2333 3 #1E 93 07 00", {0xE1, 0xD9}},
    // ATmega16 (2466), ATmega32 (2503): low E1h, high 99h (JTAGEN, SPIEN, BOOTSZ1..0).
    {"ATMEGA16", "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41", {0xE1, 0x99}},
    {"ATMEGA32", "MPU ATMEL ATmega32,ATMEGAX 3 #1E 95 02 00 pkg=41", {0xE1, 0x99}},
    // ATmega8535 (2502, Fuse Low Byte: BODLEVEL, BODEN, SUT1 unprogrammed,
    // SUT0 programmed, CKSEL 0001): low E1h, high D9h.
    {"ATMEGA8535", "MPU ATMEL AT90S8535,ATMEGAX 7 #1E 93 08 00 pkg=41", {0xE1, 0xD9}},
    // ATmega64 (2490), ATmega128 (2467): low E1h, high 99h, extended FDh (M103C).
    {"ATMEGA64", "MPU ATMEL ATmega64*TQFP,ATMEGAX 4 #1E 96 02 00 pkg=41", {0xE1, 0x99, 0xFD}},
    {"ATMEGA128", "MPU ATMEL ATmega128*TQFP,ATMEGAX 5 #1E 97 02 00 pkg=41", {0xE1, 0x99, 0xFD}},
    // ATmega48/88/168 (2545): low 62h (CKDIV8), high DFh (SPIEN), extended
    // FFh (ATmega48) or F9h (BOOTSZ1..0).
    {"ATMEGA48", "MPU ATMEL ATmega48,ATMEGA48 1 #1E 92 05 00 pkg=28", {0x62, 0xDF, 0xFF}},
    {"ATMEGA88", "MPU ATMEL ATmega88,ATMEGA48 2 #1E 93 0A 00 pkg=28", {0x62, 0xDF, 0xF9}},
    {"ATMEGA168", "MPU ATMEL ATmega168,ATMEGA48 3 #1E 94 06 00 pkg=28", {0x62, 0xDF, 0xF9}},
    // ATtiny2313 (2543, Tables 66-68): low 64h, high DFh, extended FFh.
    {"ATTINY2313", "MPU ATMEL ATtiny2313,ATTINY2313 1 #1E 91 0A 00", {0x64, 0xDF, 0xFF}},
    // ATmega161 (1228): one fuse byte DAh (SPIEN, CKSEL 010); ATmega162
    // (2513): 62h, 99h, FFh; ATmega163 (1142): D2h, FFh.
    {"ATMEGA161", "MPU ATMEL ATmega161,ATMEGA161 1 #1E 94 01 00", {0xDA}},
    {"ATMEGA161", "MPU ATMEL ATmega161,ATMEGA163 1 #1E 94 01 00", {0xDA}},
    {"ATMEGA162", "MPU ATMEL ATmega162,ATMEGA162 2 #1E 94 04 00", {0x62, 0x99, 0xFF}},
    {"ATMEGA162", "MPU ATMEL ATmega162,ATMEGA163 2 #1E 94 04 00", {0x62, 0x99, 0xFF}},
    {"ATMEGA163", "MPU ATMEL ATmega163,ATMEGA163 3 #1E 94 02 00", {0xD2, 0xFF}},
    // ATtiny26 (1477): low E1h, high F7h (SPIEN); serial and parallel windows.
    {"ATTINY26", "MPU ATMEL ATtiny26,ATTINY2 1 #1E 91 09 00 pkg=20", {0xE1, 0xF7}},
    {"ATTINY26PAR", "MPU ATMEL ATtiny26,ATTINY26PARA 1 #1E 91 09 00", {0xE1, 0xF7}},
    // The AT90S parts' one fuse and lock read: SPIEN (bit 5) programmed,
    // FSTRT/RCEN (bit 0) not (the other bits as the model keeps them: 1).
    {"AT90S1200", "MPU ATMEL AT90S1200,AT90S 1 #1E 90 01 00", {0xDF}},
    {"AT90S2313", "MPU ATMEL AT90S2313,AT90S 2 #1E 91 01 00", {0xDF}},
    {"AT90S4414", "MPU ATMEL AT90S4414,AT90S8515 1 #1E 92 01 00", {0xDF}},
    {"AT90S8515", "MPU ATMEL AT90S8515,AT90S8515 2 #1E 93 01 00", {0xDF}},
    {"AT90S4434", "MPU ATMEL AT90S4434,AT90S8535 3 #1E 92 02 00", {0xDF}},
    {"AT90S8535", "MPU ATMEL AT90S8535,AT90S8535 4 #1E 93 03 00", {0xDF}},
    {"AT90S2323", "MPU ATMEL AT90S2323,AT90S2323 1 #1E 91 02 00", {0xDF}},
    {"AT90S2323HV", "MPU ATMEL AT90S2323,AT90S2323HI 1 #1E 91 02 00", {0xDF}},
    // The AT90S2343 (1004) with RCEN programmed as well.
    {"AT90S2343", "MPU ATMEL AT90S2343,AT90S2323 2 #1E 91 03 00", {0xDE}},
    {"AT90S2343HV", "MPU ATMEL AT90S2343,AT90S2323HI 2 #1E 91 03 00", {0xDE}},
    // AT90S2333/4433 (1042): SPIEN, CKSEL 010 (DAh); ATtiny28 (1062): CKSEL 0010 (F2h).
    {"AT90S2333", "MPU ATMEL AT90S2333,AT90S2333 1 #1E 91 05 00", {0xDA}},
    {"AT90S4433", "MPU ATMEL AT90S4433,AT90S2333 2 #1E 92 03 00", {0xDA}},
    {"ATTINY28", "MPU ATMEL ATtiny28,ATTINY28 1 #1E 91 07 00", {0xF2}},
    // ATtiny11 (1006): CKSEL 100 (FCh); ATtiny12: 52h; ATtiny15L (1187):
    // DCh; ATtiny13 (2535): low 6Ah (SPIEN, CKDIV8, SUT 10, CKSEL 10), high FFh.
    {"ATTINY11", "MPU ATMEL ATtiny11,ATTINY1 1 #1E 90 04 00", {0xFC}},
    {"ATTINY12", "MPU ATMEL ATtiny12,ATTINY1 2 #1E 90 05 00", {0x52}},
    {"ATTINY15", "MPU ATMEL ATtiny15,ATTINY1 3 #1E 90 06 00", {0xDC}},
    {"ATTINY13", "MPU ATMEL ATtiny13,ATTINY13 1 #1E 90 07 00", {0x6A, 0xFF}},
};

// One bench per row: each row's window meets a fresh programmer and chip.
class FactoryFuses : public testsupport::ProgramBench, public ::testing::WithParamInterface<Case> {
 public:
  FactoryFuses() : ProgramBench(std::string(GetParam().line) + "\n") {}
};

TEST_P(FactoryFuses, TheDefaultAutoLeavesANewPartsFusesAsShipped) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.line);
  ASSERT_TRUE(Seat(c.part));
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(c.line));
  ASSERT_NE(w, nullptr);
  ErrorFlag = 0;
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  const auto config = chip->configuration();
  ASSERT_TRUE(config);
  std::vector<uint32_t> fuses;
  for (uint32_t k = 0; k < config->cells; ++k) fuses.push_back(config->read(k));
  EXPECT_EQ(fuses, c.fuses);
  EXPECT_TRUE(SuppliesOff());
}

INSTANTIATE_TEST_SUITE_P(EveryRowWithFuseBoxes, FactoryFuses, ::testing::ValuesIn(kCases));

}  // namespace factory_fuses
}  // namespace
