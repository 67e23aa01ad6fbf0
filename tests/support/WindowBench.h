#pragma once
// A simulated bench for a family window: a Drux programmer behind the link
// with its base images and any further stand-in images, the socket board,
// the main window with the settings window, and the selection dialog over a
// device list of the fixture's own. A family's fixture derives from it,
// deletes its own windows in TearDown before this one's, and seats its chips.
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "app/ui/Seltype.h"
#include "app/ui/Setting.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/ForgetProgrammer.h"
#include "support/ScriptedDialogs.h"
#include "support/SelectionLists.h"
#include "support/SimBench.h"
#include "support/TempDir.h"

namespace testsupport {

class WindowBench : public ::testing::Test {
 protected:
  // `deviceList` becomes devicedrux.lst; `images` are stand-in images
  // written beside the base ones.
  explicit WindowBench(const char* deviceList, std::vector<const char*> images = {})
      : deviceList_(deviceList), images_(std::move(images)) {}

  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    app::SelectedDevice::ResetToDefaults();
    MainForm = new TMainForm();
    dir.write("devicedrux.lst", deviceList_);
    transport = InstallSimProgrammer(dir.path(), ModelDrux, sim::Model::Drux, images_);
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
    board = sim::InstallSocketBoard(p());
    CreateSetting1(nullptr);
    MainForm->FileNew();
    TypeDlg = new TTypeDlg(nullptr);
    ErrorFlag = 0;
  }
  void TearDown() override {
    delete TypeDlg;
    TypeDlg = nullptr;
    delete Setting1;
    Setting1 = nullptr;
    delete MainForm;
    MainForm = nullptr;
    ForgetProgrammer();
    app::SelectedDevice::ResetToDefaults();
    ErrorFlag = 0;
  }

  sim::Programmer& p() { return transport->programmer(); }

  // Takes `seated` off the programmer and its package off the board.
  template <class Chip>
  void TakeOut(std::shared_ptr<Chip>& seated) {
    if (seated) p().removeDevice(seated.get());
    seated.reset();
    board->package.reset();
  }

  // Picks the maker, then double-clicks the model, in the selection
  // dialog's lists (the category already chosen).
  void PickInLists(const std::string& manufacturer, const std::string& model) {
    if (!PickInSelectionLists(*TypeDlg, manufacturer, model)) ADD_FAILURE() << "model " << model << " not in the list";
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;

 private:
  const char* deviceList_;
  std::vector<const char*> images_;
};

}  // namespace testsupport
