#pragma once
// A bench for the GAL window: a connected Zeph with its base images, the
// main window, and a GAL seated bottom-justified on the socket board (which
// answers the contact scan). Each test file opens the window its own way.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>
#include <string>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "buffer/ui/BufferWindows.h"
#include "families/pld/ui/Gal3w.h"
#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "platform/Paths.h"
#include "sim/GalChip.h"
#include "sim/SocketBoard.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace galtest {

class GalBench : public ::testing::Test {
 protected:
  void SetUp() override {
    app::SelectedDevice::ResetToDefaults();
    app::SelectedDevice::Chosen = true;  // a device chosen, as the cases' own lines are
    MainForm = new TMainForm();
    platform::SetProgramDir(dir.path());
    testsupport::WriteBaseImages(dir.path(), ModelZeph);
    lnk::ForgetLoadedImage();
    TVi3::Connected = 1;
    TVi3::Model = ModelZeph;
    ErrorFlag = 0;
  }
  void TearDown() override {
    Close();
    delete MainForm;
    MainForm = nullptr;
    lnk::ForgetLoadedImage();
    TVi3::Connected = 0;
    TVi3::Model = ModelNone;
    app::SelectedDevice::ResetToDefaults();
  }
  // Closes the GAL window and the buffer windows it opened.
  void Close() {
    delete GALx;
    GALx = nullptr;
    CloseBufferWindows();
  }

  // The chip in the socket, bottom-justified, on the socket board.
  sim::GalChip& Seat(const sim::GalPart& part) {
    link.programmer().unseat();
    board = sim::InstallSocketBoard(link.programmer());
    board->package = sim::DipAtBottom(part.pins);
    chip = std::make_shared<sim::GalChip>(part);
    link.programmer().addDevice(chip);
    return *chip;
  }
  int Passes() const { return MainForm->Edit1->text().toInt(); }
  std::string Status() const { return GALx->Msg->text().toStdString(); }
  // Vpp and Vcc are off the chip once an operation has ended.
  void ExpectPinsOff() {
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
    EXPECT_EQ(link.programmer().supplies().vccPin, 0);
  }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  testsupport::SimLink link{sim::Model::Zeph};
  std::shared_ptr<sim::GalChip> chip;
  std::shared_ptr<sim::SocketBoard> board;
};

}  // namespace galtest
