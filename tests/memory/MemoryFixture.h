#pragma once
// A simulated bench for the memory windows: a Drux programmer behind the
// link with its base images, the socket board, the main window with the
// settings window, the selection dialog over a small device list, and
// helpers to seat a chip and choose it.
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/SelectedDevice.h"
#include "app/Seltype.h"
#include "app/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/FileW.h"
#include "families/memory/P27.h"
#include "families/memory/P29f.h"
#include "link/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/ByteWideEprom.h"
#include "sim/JedecFlash.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/ForgetProgrammer.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace memtest {

// Device list written for these tests (EPR category, model rows in order).
inline const char* kDeviceList =
    "# memory test list\n"
    "EPR ATMEL AT27C010,P27 16 #1E 05 00 00\n"
    "EPR ATMEL AT27C256R,P27 13 #1E 8C 00 00\n"
    "EPR ATMEL AT27C512R,P27 14 #1E 0D 00 00\n"
    "EPR AMD AM29F010,P29F 3 #01 20 00 00\n"
    "EPR AMD AM29F040,P29F 5 #01 A4 00 00\n"
    "EPR AMD AM29F040 TMP5,P29F 5 tmp=5\n"
    "EPR AMD AM29F040 UPR1,P29F 5 upr=1\n";

class Bench : public ::testing::Test {
 protected:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    app::SelectedDevice::ResetToDefaults();
    MainForm = new TMainForm();
    dir.write("devicedrux.lst", kDeviceList);
    platform::SetProgramDir(dir.path());
    testsupport::WriteBaseImages(dir.path(), ModelDrux);
    transport = std::make_unique<sim::SimTransport>(sim::Model::Drux);
    lnk::SetCurrentTransport(transport.get());
    p().trace().setEnabled(false);
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
    board = sim::InstallSocketBoard(p());
    CreateSetting1(nullptr);
    MainForm->FileNew();
    TypeDlg = new TTypeDlg(nullptr);
    ErrorFlag = 0;
  }
  void TearDown() override {
    delete P27x;
    P27x = nullptr;
    delete P29fxxx;
    P29fxxx = nullptr;
    delete TypeDlg;
    TypeDlg = nullptr;
    delete Setting1;
    Setting1 = nullptr;
    delete MainForm;
    MainForm = nullptr;
    testsupport::ForgetProgrammer();
    app::SelectedDevice::ResetToDefaults();
    ErrorFlag = 0;
  }

  sim::Programmer& p() { return transport->programmer(); }

  // Seats a chip on the board: its package for the contact scan and the
  // model for its pins. `bent` pins miss their contact; `reversed` turns it.
  template <class Chip>
  std::shared_ptr<Chip> Seat(std::shared_ptr<Chip> chip, std::set<int> bent = {}, bool reversed = false) {
    Unseat();
    sim::Package pkg = sim::Dip(chip->pinCount(), chip->firstSocketPin(), reversed);
    pkg.bent = std::move(bent);
    board->package = pkg;
    if (!reversed) p().addDevice(chip);
    seated = chip;
    p().suppliesChanged();
    return chip;
  }
  void Unseat() {
    if (seated) p().removeDevice(seated.get());
    seated.reset();
    board->package.reset();
  }

  // Chooses a model of the list (EPR category) as a double click does.
  void Choose(const std::string& manufacturer, const std::string& model) {
    TypeDlg->SetCategoryItem(0);
    for (int i = 0; i < TypeDlg->ListBox1->count(); ++i) {
      if (TypeDlg->ListBox1->item(i)->text().toStdString() != manufacturer) continue;
      TypeDlg->ListBox1->setCurrentRow(i);
      emit TypeDlg->ListBox1->itemClicked(TypeDlg->ListBox1->item(i));
    }
    for (int i = 0; i < TypeDlg->ListBox2->count(); ++i) {
      if (TypeDlg->ListBox2->item(i)->text().toStdString() != model) continue;
      TypeDlg->ListBox2->setCurrentRow(i);
      emit TypeDlg->ListBox2->itemDoubleClicked(TypeDlg->ListBox2->item(i));
      return;
    }
    ADD_FAILURE() << "model " << model << " not in the list";
  }

  // A pattern in the buffer over [0, size) (the rest FFh).
  static void FillPattern(uint32_t size, uint32_t seed = 0) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    for (uint32_t a = 0; a < size; ++a) DataBuffer[a] = uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
  }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
  std::shared_ptr<sim::SocketDevice> seated;
};

}  // namespace memtest
