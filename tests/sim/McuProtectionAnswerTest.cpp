// The protection answers of the microcontroller models (PIC, Sonix, S3F,
// 68HC908, EM78P, MDT, the OTP MCUs, W79E82x, STC): every catalogued model
// of these families answers, each answer names its document, and one that
// says the part protects itself puts its protection memory into exactly the
// state it gives (protectFully), a state the model then reads as protected.
// A mask in the answer that misses a protecting bit, or a memory whose
// cells read other bits than they take, fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "sim/ChipCatalog.h"
#include "sim/ChipModel.h"

namespace {

bool OneOfOurFamilies(const sim::ChipEntry& e) {
  using F = sim::ChipFamily;
  static const std::set<F> families = {F::MidrangePic, F::BaselinePic, F::DsPic30, F::Pic17, F::Pic18,
                                       F::Sonix,       F::S3f,         F::Hc908,   F::Em78,  F::Mdt,
                                       F::MdtIsp,      F::HoltekOtp,   F::Cr80p,   F::SonixOtp};
  if (families.contains(e.family)) return true;
  const std::string_view part = e.part;
  return part.starts_with("W79E82") || part.starts_with("STC");
}

TEST(McuProtectionAnswer, EveryModelAnswersAndItsLockedStateIsTheOneItReads) {
  int answered = 0, protecting = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (!OneOfOurFamilies(*e)) continue;
    SCOPED_TRACE(e->part);
    const std::shared_ptr<sim::ChipModel> chip = e->make(false);
    ASSERT_TRUE(chip);
    ASSERT_TRUE(chip->answersProtection()) << "no protection answer";
    ++answered;
    const sim::ChipModel::ProtectionAnswer* answer = chip->protectionAnswer();
    if (!answer) {
      ASSERT_NE(chip->noProtectionWhy(), nullptr);
      EXPECT_GT(std::string(chip->noProtectionWhy()).size(), 40u) << "a reason that names its document";
      continue;
    }
    ++protecting;
    ASSERT_NE(answer->source, nullptr);
    EXPECT_GT(std::string(answer->source).size(), 40u);
    const auto before = chip->protection();
    ASSERT_TRUE(before.has_value()) << "an answer without a protection memory";
    ASSERT_EQ(before->cells, answer->locked.size());
    std::vector<uint32_t> shipped;
    for (uint32_t c = 0; c < before->cells; ++c) shipped.push_back(before->read(c));
    EXPECT_NE(shipped, answer->locked) << "a new part reads as protected";
    ASSERT_TRUE(chip->protectFully());
    const auto after = chip->protection();
    for (uint32_t c = 0; c < after->cells; ++c) EXPECT_EQ(after->read(c), answer->locked[c]) << "cell " << c;
  }
  EXPECT_GT(answered, 40);
  EXPECT_GT(protecting, 30);
}

}  // namespace
