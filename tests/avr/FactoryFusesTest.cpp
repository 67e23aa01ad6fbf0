// A new AVR keeps the fuses it left the factory with through a default
// Auto: every window's fuse boxes open at the part's factory values (the
// datasheets' "Default Value" columns), so the Auto step 写Fuse writes them
// back instead of unprogramming SPIEN, JTAGEN or the clock selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "support/ProgramBench.h"

namespace {
namespace factory_fuses {

const char* kList =
    "# factory fuses test list\n"
    "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41\n"
    "MPU ATMEL ATmega88,ATMEGA48 2 #1E 93 0A 00 pkg=28\n"
    "MPU ATMEL ATtiny2313,ATTINY2313 1 #1E 91 0A 00\n"
    "MPU ATMEL AT90S2313,AT90S 2 #1E 91 01 00\n"
    "MPU ATMEL AT90S2343,AT90S2323 2 #1E 91 03 00\n"
    "MPU ATMEL ATtiny12,ATTINY1 2 #1E 90 05 00\n"
    "MPU ATMEL ATtiny26,ATTINY2 1 #1E 91 09 00 pkg=20\n";

class FactoryFuses : public testsupport::ProgramBench {
 public:
  FactoryFuses() : ProgramBench(kList) {}
};

TEST_F(FactoryFuses, TheDefaultAutoLeavesANewPartsFusesAsShipped) {
  struct Case {
    const char* part;  // the catalogue's part
    const char* line;
    std::vector<uint32_t> fuses;  // the datasheet's defaults, in the model's order
  };
  const Case cases[] = {
      {"ATMEGA16", "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41", {0xE1, 0x99}},
      {"ATMEGA88", "MPU ATMEL ATmega88,ATMEGA48 2 #1E 93 0A 00 pkg=28", {0x62, 0xDF, 0xF9}},
      {"ATTINY2313", "MPU ATMEL ATtiny2313,ATTINY2313 1 #1E 91 0A 00", {0x64, 0xDF, 0xFF}},
      // SPIEN programmed, FSTRT not (the other bits as the model keeps them: 1).
      {"AT90S2313", "MPU ATMEL AT90S2313,AT90S 2 #1E 91 01 00", {0xDF}},
      // SPIEN and RCEN programmed.
      {"AT90S2343", "MPU ATMEL AT90S2343,AT90S2323 2 #1E 91 03 00", {0xDE}},
      {"ATTINY12", "MPU ATMEL ATtiny12,ATTINY1 2 #1E 90 05 00", {0x52}},
      {"ATTINY26", "MPU ATMEL ATtiny26,ATTINY2 1 #1E 91 09 00 pkg=20", {0xE1, 0xF7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Seat(c.part);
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
    Unseat();
  }
}

}  // namespace factory_fuses
}  // namespace
