// The memory windows' device-list lines as their own lists write them: the
// 255-byte three-wire part whose address the window doubles, an unprotect
// mode the window has not ("upr=" above 3, read as mode 0) and a line
// without "upr=".
#include <QPushButton>

#include "buffer/DataBuffer.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "families/memory/SpiEngine.h"
#include "support/PartLines.h"

namespace {
namespace memory_part_lines {

using testsupport::PartLine;

class MemoryPartLines : public testsupport::ProgramBench {};

// The unprotect and protect buttons: enabled with a procedure, disabled in mode 0.
std::function<void(TProfiledWindow*)> Procedure(bool enabled) {
  return [enabled](TProfiledWindow* w) {
    for (const char* name : {"UnProtectChip", "Button2"}) {
      auto* button = w->Find<QPushButton>(name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->isEnabled(), enabled) << name;
    }
  };
}

std::function<void(TProfiledWindow*)> JobEnd(int32_t last) {
  return [last](TProfiledWindow*) { EXPECT_EQ(buffer::ProgramImage().jobEnd, last); };
}

TEST_F(MemoryPartLines, EachWindowSetsUpOnTheFormsItsListWrites) {
  const std::vector<PartLine> table = {
      {"AK6420, len=255 (the address doubled)", "AK64SCI 1 len=255 dly=9 vcc=5000", 50, JobEnd(254)},
      {"AK6420, len=512", "AK64SCI 1 len=512 dly=9 vcc=5000", 50, JobEnd(511)},
      {"AM29F040, upr=4 (mode 0)", "AMD29f040 5 #01 A4 00 00 upr=4", -1, Procedure(false)},
      {"AM29F040, upr=99 (mode 0)", "AMD29f040 5 #01 A4 00 00 upr=99", -1, Procedure(false)},
      {"AM29F040, no upr= (mode 0)", "AMD29f040 5 #01 A4 00 00", -1, Procedure(false)},
      {"AM29F040, upr=2", "AMD29f040 5 #01 A4 00 00 upr=2", -1, Procedure(true)},
  };
  testsupport::ExpectEachFormSetsUp(*this, table);
}

// The 255-byte AK6420 line: each word's address goes out doubled, so the
// buffer's word k (bytes 2k, 2k + 1) lands in the chip's word 2k, 128
// words in all, the last one too.
TEST_F(MemoryPartLines, TheAk6420WithLen255DoublesEachWordsAddress) {
  Seat("AK6420");
  TProfiledWindow* w = testsupport::ChooseParams("AK64SCI 1 len=255 dly=9 vcc=5000");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasRow()) << w->StatusText();
  for (int i = 0; i < 256; ++i) DataBuffer[i] = uint8_t(i * 7 + 3);
  ErrorFlag = 0;
  w->Run(family::op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(SuppliesOff());
  const auto array = chip->memories()[0];
  for (uint32_t k = 0; k < 128; ++k) {
    const uint32_t word = uint32_t(DataBuffer[2 * k] | DataBuffer[2 * k + 1] << 8);
    ASSERT_EQ(array.read(2 * k), word) << "word " << k;
  }
}

}  // namespace memory_part_lines
}  // namespace
