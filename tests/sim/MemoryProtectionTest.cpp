// The memory models' protection answers: every catalogued memory model
// (EPROMs, flash, EEPROMs, serial memories, static RAMs) says what its part
// does while protected, or why it keeps no protection, each with the
// document it comes from; a model that protects reports its protecting bits
// and takes its datasheet's protected state through them, and a model that
// keeps none reports no protection memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"

namespace {

bool MemoryFamily(sim::ChipFamily f) {
  using F = sim::ChipFamily;
  static const std::set<F> kMemory = {F::Eprom,        F::JedecFlash,  F::PageFlash,    F::PageEeprom,
                                      F::PackageFlash, F::FirmwareHub, F::SerialMemory, F::Sram};
  return kMemory.count(f) != 0;
}

TEST(MemoryProtection, EveryMemoryModelAnswersAndAProtectingOneTakesItsProtectedState) {
  int answered = 0, none = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (!MemoryFamily(e->family)) continue;
    SCOPED_TRACE(e->part);
    const std::shared_ptr<sim::ChipModel> chip = e->make(false);
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->answersProtection()) << e->part << " has not answered its protection";
    if (const sim::ChipModel::ProtectionAnswer* a = chip->protectionAnswer()) {
      ++answered;
      ASSERT_NE(a->source, nullptr);
      EXPECT_GT(std::strlen(a->source), 10u);
      const std::optional<sim::ChipModel::Memory> lock = chip->protection();
      ASSERT_TRUE(lock) << "an answer without protecting bits";
      ASSERT_EQ(lock->cells, a->locked.size());
      ASSERT_TRUE(chip->protectFully());
      for (uint32_t i = 0; i < lock->cells; ++i) EXPECT_EQ(lock->read(i), a->locked[i]) << "cell " << i;
      // A protected part refuses something: its write or its erase.
      EXPECT_TRUE(a->write != sim::ChipModel::WhileProtected::Unaffected ||
                  a->erase != sim::ChipModel::WhileProtected::Unaffected ||
                  a->read != sim::ChipModel::WhileProtected::Unaffected);
    } else if (chip->answersProtection()) {
      ++none;
      ASSERT_NE(chip->noProtectionWhy(), nullptr);
      EXPECT_GT(std::strlen(chip->noProtectionWhy()), 10u);
      EXPECT_FALSE(chip->protection()) << "keeps protecting bits it says it has not";
      EXPECT_FALSE(chip->protectFully());
    }
  }
  EXPECT_GT(answered, 0);
  EXPECT_GT(none, 0);
}

}  // namespace
