// A fresh start, before any choice in the selection dialog: 读写 opens the
// window of the default line ("P89C51 1", which checks no signature), and
// that window works on no chip, whichever family's chip sits in the socket:
// every operation and Auto end refused with the reason, no supply goes on,
// no pass counts and the chip keeps every cell. Once a device is chosen
// (in the dialog, or remembered from a session that chose one) the window
// works; a session that chose nothing leaves the next start as unchosen.
// Before, Auto programmed an AT89C52 with an 8 KiB file as the default
// line's 4 KiB part and counted a pass.
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/Texts.h"
#include "app/ui/FamilyDispatch.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "buffer/DataBuffer.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "support/ProgramBench.h"

namespace {
namespace nothing_chosen {

const char* kLine = "MPU ATMEL AT89C52,P89C51 2#1e,52,ff,ff";

class NothingChosen : public testsupport::ProgramBench {
 public:
  NothingChosen() : ProgramBench(std::string(kLine) + "\n") {}

  // The window 读写 opens.
  TProfiledWindow* Prog() {
    MainForm->ProgClick();
    const app::FamilyFactory* factory = app::FindFamilyFactory("TAt89c5x");
    return factory ? dynamic_cast<TProfiledWindow*>((*factory)()) : nullptr;
  }
  static std::vector<std::vector<uint32_t>> Content(sim::ChipModel& chip) {
    std::vector<std::vector<uint32_t>> content;
    for (const sim::ChipModel::Memory& m : chip.memories()) {
      content.emplace_back(m.cells);
      for (uint32_t i = 0; i < m.cells; ++i) content.back()[i] = m.read(i);
    }
    return content;
  }
};

TEST_F(NothingChosen, TheDefaultLinesWindowTouchesNoChipOfAnyFamily) {
  app::RegisterFamilyWindows();
  TypeDlg->FinishStartUp();
  EXPECT_FALSE(app::SelectedDevice::Chosen);
  // An 8 KiB file in the buffer, as a user loads one.
  for (int i = 0; i < 0x2000; ++i) DataBuffer[i] = uint8_t(i * 7 + 1);
  buffer::ProgramImage().jobEnd = 0x1FFF;
  // One chip of every family the socket takes as it is.
  std::map<sim::ChipFamily, const sim::ChipEntry*> oneOf;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (e->programmer == sim::Model::Drux && e->family != sim::ChipFamily::Logic && e->make)
      oneOf.emplace(e->family, e);
  oneOf[sim::ChipFamily::Mcs51] = sim::ChipCatalog::find("AT89C52");
  ASSERT_GT(oneOf.size(), 15u);
  p().trace().setEnabled(true);
  for (const auto& [family, entry] : oneOf) {
    SCOPED_TRACE(entry->part);
    if (!Seat(entry->part)) continue;
    const auto before = Content(*chip);
    p().trace().clear();
    TProfiledWindow* w = Prog();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasRow());
    const int passes = Passes();
    std::vector<family::OpId> ops;
    for (const family::Control& c : w->profile().controls)
      if (c.kind == family::ControlKind::Button && c.op != 0) ops.push_back(c.op);
    ASSERT_FALSE(ops.empty());
    for (family::OpId id : ops) {
      ErrorFlag = 0;
      w->Run(id);
      EXPECT_EQ(ErrorFlag, 1) << "op " << id;
      EXPECT_EQ(w->StatusText(), app::texts::kNoDeviceChosen) << "op " << id;
    }
    ErrorFlag = 0;
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), app::texts::kNoDeviceChosen);
    EXPECT_EQ(Passes(), passes);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0) << "Vcc switched on";
    for (const sim::TraceEvent& e : p().trace().eventsOf("vpp_pin")) EXPECT_EQ(e.value, 0) << "Vpp switched on";
    EXPECT_TRUE(Content(*chip) == before) << "a cell changed";
  }
  std::printf("[coverage] nothing chosen: %zu families' chips, every operation and Auto refused\n", oneOf.size());
}

// The choice made, the same window works; a session that chose nothing
// leaves the next start unchosen, one that chose a device brings it back.
TEST_F(NothingChosen, AChoiceOrARememberedOneLetsTheWindowWork) {
  app::RegisterFamilyWindows();
  TypeDlg->FinishStartUp();
  MainForm->SaveSettings();  // nothing chosen
  TypeDlg->FinishStartUp();
  EXPECT_FALSE(app::SelectedDevice::Chosen) << "the default line of a session that chose nothing";
  ASSERT_TRUE(Seat("AT89C52"));
  ASSERT_NE(Choose(kLine), nullptr);
  EXPECT_TRUE(app::SelectedDevice::Chosen);
  TProfiledWindow* w = Prog();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasRow());
  ErrorFlag = 0;
  w->Run(family::op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  MainForm->SaveSettings();
  app::SelectedDevice::ResetToDefaults();
  TypeDlg->FinishStartUp();
  EXPECT_TRUE(app::SelectedDevice::Chosen) << "the remembered choice";
  w = Prog();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->HasRow());
  EXPECT_EQ(w->CapturedSelection().model, "AT89C52");
}

}  // namespace nothing_chosen
}  // namespace
