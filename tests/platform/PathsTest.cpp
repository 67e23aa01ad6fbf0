// Files the program names in mixed case are found under the program
// directory whatever their case on disk.
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "support/TempDir.h"

TEST(Paths, FindsEveryComponentWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.write("blib2/VUDORUR.BIT", "x");
  dir.write("DeviceDrux.lst", "y");
  platform::SetProgramDir(dir.path());
  EXPECT_EQ(platform::ProgramPath("BLib2\\vudorur.bit"), dir.path() + "/blib2/VUDORUR.BIT");
  EXPECT_EQ(platform::ProgramPath("devicedrux.lst"), dir.path() + "/DeviceDrux.lst");
  EXPECT_TRUE(platform::ProgramFileExists("BLIB2/Vudorur.Bit"));
  // Missing files give the nominal path, for messages.
  EXPECT_FALSE(platform::ProgramFileExists("BLib3/none.bit"));
  EXPECT_EQ(platform::ProgramPath("BLib3\\none.bit"), dir.path() + "/BLib3/none.bit");
  // Never leaves the base.
  EXPECT_FALSE(platform::FindNoCase(dir.path() + "/blib2", "../DeviceDrux.lst").has_value());
}

TEST(Paths, UpperExtension) {
  EXPECT_EQ(platform::UpperExtension("/a/b/file.hex"), "HEX");
  EXPECT_EQ(platform::UpperExtension("/a.b/file"), "");
  EXPECT_EQ(platform::UpperExtension("x.Jed"), "JED");
}
