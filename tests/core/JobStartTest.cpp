// Every job that drives the socket starts from what a fresh programmer has,
// whatever another job left: the selection dialog's code read and the ID
// command after a window that let go of socket pins read the chip's codes
// as fresh; the load test of the models that load the port through socket
// pins held low counts the steps the port carries; the 68HC908 window's
// first operation after a window that left its monitor line low enters the
// monitor.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "families/common/Engine.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "link/LoadTest.h"
#include "link/Session.h"
#include "link/ui/Com.h"
#include "sim/ChipCatalog.h"
#include "support/ProgramBench.h"

namespace {

using testsupport::ParseListing;
using testsupport::ProgramBench;

std::string ListingOf(const std::string& part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  return e && !e->listings.empty() ? e->listings.front() : std::string();
}

std::string ListOf(std::initializer_list<const char*> parts) {
  std::string list;
  for (const char* part : parts) list += ListingOf(part) + "\n";
  return list;
}

// A window's job: its set-up, then its Read.
void WindowJob(ProgramBench& bench, const std::string& part) {
  ASSERT_TRUE(bench.Seat(part));
  auto* w = dynamic_cast<TProfiledWindow*>(bench.Choose(ListingOf(part)));
  ASSERT_NE(w, nullptr) << part;
  w->Run(family::op::Read);
}

// The selection dialog's choice of a part, without opening its window.
void Select(const std::string& part) {
  const testsupport::Listing l = ParseListing(ListingOf(part));
  for (int i = 0; i < TTypeDlg::kCategoryCount; ++i)
    if (l.category == TTypeDlg::kCategoryCodes[i]) TypeDlg->SetCategoryItem(i);
  app::SelectedDevice::SetParamString(l.params);
  SelectedModel = l.model;
}

class CodeReadAfterAWindow : public ProgramBench {
 public:
  CodeReadAfterAWindow() : ProgramBench(ListOf({"AT27C256", "PIC16F84A"})) {}
  std::string CodeRead() {
    Select("AT27C256");
    ErrorFlag = 0;
    TypeDlg->MFRClick();
    return TypeDlg->Edit1->text().toStdString();
  }
};

TEST_F(CodeReadAfterAWindow, ReadsTheCodesAsOnAFreshProgrammer) {
  ASSERT_TRUE(Seat("AT27C256"));
  const std::string fresh = CodeRead();
  ASSERT_EQ(fresh, "1e,8c");
  // The PIC16F84A window's set-up lets go of the socket's pins: a pin
  // command then only sets a pin's latch.
  WindowJob(*this, "PIC16F84A");
  ASSERT_TRUE(Seat("AT27C256"));
  EXPECT_EQ(CodeRead(), fresh);
  EXPECT_EQ(ErrorFlag, 0);
  // The main window's ID command reads through the same code read.
  WindowJob(*this, "PIC16F84A");
  ASSERT_TRUE(Seat("AT27C256"));
  Select("AT27C256");
  dialogs.clear();
  MainForm->IDClick();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"厂家代码 = 1e,    型号代码 = 8c"});
}

// The load test of the models that load the port through socket pins held
// low under 16 V.
class LoadTestAfterAWindow : public ProgramBench, public ::testing::WithParamInterface<sim::Model> {
 public:
  LoadTestAfterAWindow() : ProgramBench(ListOf({"PIC16F84A"}), GetParam()) {}
  std::string LoadTest() {
    Unseat();  // the test asks for an empty socket
    TVi3 linkWindow(nullptr, TVi3::NoConnect{});
    Vi3 = &linkWindow;
    LoadTestLastTick = 0;
    linkWindow.Button2Click();
    Vi3 = nullptr;
    return linkWindow.Edit4->text().toStdString();
  }
};

TEST_P(LoadTestAfterAWindow, CountsTheStepsThePortCarries) {
  board->usbCapacity = 3;
  ASSERT_EQ(LoadTest(), lnk::LoadTestResultText(3));
  WindowJob(*this, "PIC16F84A");
  EXPECT_EQ(LoadTest(), lnk::LoadTestResultText(3));
}

INSTANTIATE_TEST_SUITE_P(PinsModels, LoadTestAfterAWindow,
                         ::testing::Values(sim::Model::Werl, sim::Model::Xafo, sim::Model::Quib),
                         [](const ::testing::TestParamInfo<sim::Model>& info) { return sim::ModelName(info.param); });

// The 68HC908 window after a window that left the socket at its own levels.
struct Hc908After {
  const char* first;  // the part of the window before
  bool jobToo;        // its operation as well as its set-up
};

class Hc908AfterAWindow : public ProgramBench, public ::testing::WithParamInterface<Hc908After> {
 public:
  Hc908AfterAWindow()
      : ProgramBench(ListOf({"MC68HC908JL8", "MC68HC908JK8", "MC68HC908QT4", GetParam().first})) {}
};

TEST_P(Hc908AfterAWindow, ItsFirstOperationEntersTheMonitor) {
  for (const char* part : {"MC68HC908JL8", "MC68HC908JK8", "MC68HC908QT4"}) {
    SCOPED_TRACE(part);
    if (GetParam().jobToo) {
      WindowJob(*this, GetParam().first);
    } else {
      // The part of the next window seated already, as a user leaves it.
      ASSERT_TRUE(Seat(part));
      ASSERT_NE(Choose(ListingOf(GetParam().first)), nullptr);
    }
    ASSERT_TRUE(Seat(part));
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(ListingOf(part)));
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    w->Run(family::op::Blank);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Hc908AfterAWindow,
                         ::testing::Values(Hc908After{"PIC16C84", true}, Hc908After{"DS1220AB", true},
                                           Hc908After{"P87LPC760", false}),
                         [](const ::testing::TestParamInfo<Hc908After>& info) {
                           return std::string(info.param.first);
                         });

}  // namespace
