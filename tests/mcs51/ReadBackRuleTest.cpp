// The rule beneath every 8051 window's writes of cells it can also read
// (configuration, option bytes, a status byte and boot vector, a clock bit,
// soft registers): each names its cells and the window's own read of them,
// or the document that gives the part no read of them, and its profile
// declares the write so the conformance suite makes it not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "families/common/Profile.h"
#include "families/mcs51/ByteBusProfiles.h"
#include "families/mcs51/EpromProfiles.h"
#include "families/mcs51/OptionBytes.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/PhilipsRd2Profiles.h"
#include "families/mcs51/Profiles.h"
#include "families/mcs51/Sst89.h"
#include "families/mcs51/StcProfiles.h"
#include "families/mcs51/SyncMosProfiles.h"
#include "families/mcs51/W78e516Rows.h"
#include "families/mcs51/WinbondRows.h"

namespace {

// The windows over the parallel engine.
std::vector<const family::WindowProfile*> ParallelProfiles() {
  return {&mcs51::At89c5xProfile(),    &mcs51::At89c5xWdProfile(), &mcs51::At89s5xProfile(),
          &mcs51::At89s8253Profile(),  &mcs51::At89x8252Profile(), &mcs51::At89c51rd2Profile(),
          &mcs51::T89c51rc2Profile(),  &mcs51::T89c51rd2Profile(), &mcs51::Phi89c5xProfile(),
          &mcs51::Phi89newProfile(),   &mcs51::Phi89rx2Profile(),  &mcs51::Phi89rx2xxProfile(),
          &mcs51::Phi875xProfile(),    &mcs51::Phi87c591Profile(), &mcs51::V87c58Profile(),
          &mcs51::Ds87c520Profile(),   &mcs51::Ds89c4xxProfile(),  &mcs51::Sm2952Profile(),
          &mcs51::Msu2958Profile(),    &mcs51::Msu2964Profile(),   &mcs51::Sm8951Profile(),
          &mcs51::Sm89516Profile(),    &mcs51::Sm59064Profile(),   &mcs51::Sm59128Profile(),
          &mcs51::Sm89dProfile(),      &mcs51::Stc89Profile(),     &mcs51::Stc516Profile(),
          &mcs51::Sst89c5xProfile(),   &mcs51::Sst89e554Profile(), &mcs51::Sst89e564Profile(),
          &mcs51::Phi89v51Profile(),   &mcs51::Pw785xProfile(),    &mcs51::W78e516Profile(),
          &mcs51::Is89c52aProfile(),   &mcs51::P2051Profile(),     &mcs51::P97c2051Profile(),
          &mcs51::Pks010Profile(),     &mcs51::Sm894051Profile()};
}

bool Declared(const family::WindowProfile& p, family::OpId op) {
  return std::any_of(p.cellWrites.begin(), p.cellWrites.end(), [op](const family::CellWrite& w) { return w.op == op; });
}

TEST(Mcs51ReadBack, EveryWriteOfCellsReadsThemBackOrNamesTheDocument) {
  int actions = 0;
  for (const family::WindowProfile* p : ParallelProfiles()) {
    SCOPED_TRACE(p->windowClass);
    const auto* engine = dynamic_cast<const mcs51::ParallelEngine*>(p->engine.get());
    if (!engine) continue;  // a window of its own engine: its tests and the conformance suite
    for (const mcs51::ConfigAction& a : engine->recipe().configActions) {
      SCOPED_TRACE(a.op);
      // A configuration action that programs bytes: its cells and their
      // read, or the document (a protect action's lock bits are the
      // protection case's; an action without steps programs nothing).
      if (!a.steps.empty() && a.op != family::op::Protect) {
        EXPECT_TRUE((!a.cells.empty() && a.readBack) || a.noRead) << "a write of cells with no read-back";
        ++actions;
      }
      if (a.cells.empty()) continue;
      ASSERT_TRUE(a.readBack.has_value()) << "cells with no read of them";
      const size_t bytes = a.readBack->addresses.empty() ? a.readBack->offsets.size() : a.readBack->addresses.size();
      for (const mcs51::ConfigCell& c : a.cells) EXPECT_LT(size_t(c.byte), bytes) << c.location;
      const bool configuration =
          std::any_of(a.cells.begin(), a.cells.end(), [](const mcs51::ConfigCell& c) { return !c.lock; });
      if (configuration || a.noRead) EXPECT_TRUE(Declared(*p, a.op)) << "the profile does not declare the write";
    }
    if (const auto* bytes = dynamic_cast<const mcs51::OptionBytesEngine*>(engine)) {
      EXPECT_TRUE(!bytes->bytes().reads.empty() || bytes->bytes().noRead) << "option bytes with no read-back";
      EXPECT_TRUE(Declared(*p, family::op::WriteConfig)) << "the profile does not declare the option bytes";
    }
    if (engine->recipe().config && !engine->recipe().config->read.empty())
      EXPECT_TRUE(Declared(*p, family::op::WriteConfig)) << "the configuration byte is not declared";
  }
  EXPECT_GT(actions, 0);
}

}  // namespace
