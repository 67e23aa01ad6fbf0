// The rule beneath every 8051 window's writes of cells it can also read
// (configuration, option bytes, a status byte and boot vector, a clock bit,
// soft registers): each names its cells and the window's own read of them,
// or the document that gives the part no read of them, and its profile
// declares the write so the conformance suite makes it not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

// A byte the user gives (typed or ticked), directly or through an edit
// laid over the chip's page.
bool UsersByte(const mcs51::ByteSource& b, const mcs51::ConfigAction& a) {
  using K = mcs51::ByteSource::Kind;
  if (b.kind == K::HexEdit || b.kind == K::Boxes || b.kind == K::Checks) return true;
  if (b.kind != K::Page) return false;
  return std::any_of(a.overlay.begin(), a.overlay.end(),
                     [&b](const auto& o) { return o.first == b.constant && o.second.kind == K::HexEdit; });
}

bool SameSteps(const mcs51::Sequence& a, const mcs51::Sequence& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const mcs51::Step& x, const mcs51::Step& y) {
    return x.kind == y.kind && x.a == y.a && x.b == y.b && x.c == y.c;
  });
}

// Two configuration reads alike: the same mode, the same bytes.
bool SameRead(const mcs51::ConfigReadout& a, const mcs51::ConfigReadout& b) {
  return SameSteps(a.recipe.enter, b.recipe.enter) && a.recipe.reset == b.recipe.reset && a.offsets == b.offsets &&
         a.addresses == b.addresses && a.readPath == b.readPath && a.identity == b.identity && a.decode == b.decode;
}

TEST(Mcs51ReadBack, EveryWriteOfCellsReadsThemBackOrNamesTheDocument) {
  int actions = 0;
  for (const family::WindowProfile* p : ParallelProfiles()) {
    SCOPED_TRACE(p->windowClass);
    const auto* engine = dynamic_cast<const mcs51::ParallelEngine*>(p->engine.get());
    if (!engine) continue;  // a window of its own engine: its tests and the conformance suite
    const mcs51::Recipe& recipe = engine->recipe();
    for (const mcs51::ConfigAction& a : recipe.configActions) {
      SCOPED_TRACE(a.op);
      // A configuration action that programs bytes: its cells and their
      // read, or the document (a protect action's lock bits are the
      // protection case's; an action without steps programs nothing).
      const bool cells = std::any_of(a.steps.begin(), a.steps.end(),
                                     [](const mcs51::ConfigStep& s) { return *s.cell.location != 0; });
      if (!a.steps.empty() && a.op != family::op::Protect) {
        EXPECT_TRUE((cells && a.readBack) || a.noRead) << "a write of cells with no read-back";
        ++actions;
      }
      if (!cells) continue;
      ASSERT_TRUE(a.readBack.has_value()) << "cells with no read of them";
      const mcs51::ConfigReadout& back = *a.readBack;
      const size_t bytes = back.identity ? 4 : back.addresses.empty() ? back.offsets.size() : back.addresses.size();
      // The read-back is one of the window's own reads, and each cell a
      // byte that read gives: a read button's (every byte it shows), the
      // protection read before the reads and writes (its one byte), or the
      // identification (its three bytes and the fourth it shows).
      std::set<int> own;
      if (back.identity)
        for (int i = 0; i < (recipe.identity.fourth >= 0 ? 4 : 3); ++i) own.insert(i);
      for (const mcs51::ConfigReadout& r : recipe.configReadouts)
        if (r.op != 0 && SameRead(r, back))
          for (size_t i = 0; i < (r.addresses.empty() ? r.offsets.size() : r.addresses.size()); ++i) own.insert(int(i));
      if (recipe.protectionRead && SameRead(recipe.protectionRead->read, back)) own.insert(recipe.protectionRead->byte);
      bool configuration = false;
      for (const mcs51::ConfigStep& s : a.steps) {
        // Every step that puts out a byte of the user's programs a cell
        // the read-back reads, or names the document that gives none.
        if (UsersByte(s.byte, a)) EXPECT_TRUE(*s.cell.location) << "a step of the user's byte names no cell";
        if (!*s.cell.location) continue;
        configuration = configuration || !s.cell.lock;
        if (s.cell.noRead) continue;
        EXPECT_LT(size_t(s.cell.byte), bytes) << s.cell.location;
        EXPECT_TRUE(own.count(s.cell.byte)) << s.cell.location << " is read back at byte " << s.cell.byte
                                            << ", which none of the window's own reads gives";
      }
      if (configuration) EXPECT_TRUE(Declared(*p, a.op)) << "the profile does not declare the write";
    }
    if (const auto* bytes = dynamic_cast<const mcs51::OptionBytesEngine*>(engine)) {
      EXPECT_TRUE(!bytes->bytes().reads.empty() || bytes->bytes().noRead) << "option bytes with no read-back";
      EXPECT_TRUE(Declared(*p, family::op::WriteConfig)) << "the profile does not declare the option bytes";
    }
    if (recipe.config && !recipe.config->read.empty())
      EXPECT_TRUE(Declared(*p, family::op::WriteConfig)) << "the configuration byte is not declared";
  }
  EXPECT_GT(actions, 0);
}

// A window that reads its protection anywhere (a protection read before
// its reads and writes, a lock read) reads its lock bits back after it
// programs them, declares no lock it cannot read back, and ticks Auto's
// 加密 at start as every such window does.
TEST(Mcs51ReadBack, AWindowThatReadsItsProtectionReadsItBackAfterTheProtect) {
  for (const family::WindowProfile* p : ParallelProfiles()) {
    SCOPED_TRACE(p->windowClass);
    const auto* engine = dynamic_cast<const mcs51::ParallelEngine*>(p->engine.get());
    if (!engine || !engine->recipe().protectionRead) continue;
    const mcs51::Recipe& recipe = engine->recipe();
    bool readBack = false;
    for (const mcs51::ConfigAction& a : recipe.configActions)
      if (a.op == family::op::Protect && a.readBack)
        readBack = readBack || std::any_of(a.steps.begin(), a.steps.end(),
                                           [](const mcs51::ConfigStep& s) { return s.cell.lock; });
    EXPECT_TRUE(readBack) << "the protect steps name no lock cell read back";
    for (const family::Unchecked& u : p->unchecked)
      EXPECT_NE(std::string(u.what), family::kProtectionUnread) << u.why;
    for (const family::AutoStepSpec& s : p->autoSteps)
      if (s.op == family::op::Protect) EXPECT_TRUE(s.ticked) << s.boxName;
  }
}

}  // namespace
