// A set-up that makes a new blank buffer says so: after a JEDEC load closed
// the hex window, 读写 back to an MCU window makes a new blank buffer, and its
// status line names it in place of the note of the HEX file loaded before
// (which is no longer in the buffer).
#include <fstream>

#include "app/Texts.h"
#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/ui/ProfiledWindow.h"
#include "sim/ChipCatalog.h"
#include "support/ProgramBench.h"

namespace {

std::string At89c52Line() { return sim::ChipCatalog::find("AT89C52")->listings.at(0); }

class NewBlankBuffer : public testsupport::ProgramBench {
 public:
  NewBlankBuffer() : ProgramBench(At89c52Line() + "\n") {}
};

TEST_F(NewBlankBuffer, ASetUpThatMakesOneSaysSoInPlaceOfTheOldFilesNote) {
  ASSERT_TRUE(Seat("AT89C52"));
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(At89c52Line()));
  ASSERT_NE(w, nullptr);
  // A HEX file with a record past the part's 8 KB: the window notes what it
  // will not program.
  const std::string hex = dir.path() + "/job.hex";
  std::ofstream(hex) << ":0100000055AA\n:01300000AA25\n:00000001FF\n";
  MainForm->FileName = hex;
  MainForm->LoadHexFile();
  const std::string note = w->StatusText();
  ASSERT_NE(note, "");
  ASSERT_EQ(DataBuffer[0], 0x55);
  // A JEDEC file closes the hex window.
  const std::string jed = dir.path() + "/small.jed";
  std::ofstream(jed) << "\x02GAL16V8*\nQF2194*\nL0032 01000000 1*\nN 1111*\nC0000*\x03";
  MainForm->FileName = jed;
  MainForm->LoadJedecFile();
  ASSERT_EQ(FileWin, nullptr);
  // 读写: the window's set-up again, with a new blank buffer.
  MainForm->ProgClick();
  ASSERT_NE(FileWin, nullptr);
  EXPECT_EQ(DataBuffer[0], 0xFF);
  EXPECT_EQ(w->StatusText(), app::texts::kNewBlankBuffer) << "the old note was: " << note;
  // Its set-up again with the hex window open: no new buffer to name.
  MainForm->ProgClick();
  EXPECT_NE(w->StatusText(), app::texts::kNewBlankBuffer);
}

}  // namespace
