// The PIC16C54/56/58 parallel window's configuration word by the part's
// revision: each name a device list gives the parts (the revision letter
// included) finds the row of that revision, and Auto reads the word back
// over the bits the row gives, over all 12 where a part has no row; an OTP
// part whose word did not take never counts a pass.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/ui/BaselineWindows.h"
#include "link/ErrorFlag.h"
#include "proto/PartConfigs.h"
#include "sim/BaselinePic.h"
#include "sim/ChipCatalog.h"
#include "support/WindowBench.h"

namespace {

// The word's bits each revision implements (DS30453, configuration word;
// gputils' processor tables agree for every name they know).
TEST(ParallelPicRows, EveryRevisionNameFindsItsRow) {
  struct Case {
    const char* listed;
    uint32_t implemented;
  };
  const std::vector<Case> cases = {
      {"PIC16C54", 0x00F},  {"PIC16C54A", 0x00F}, {"PIC16C54C", 0xFFF},      {"PIC16C55A", 0xFFF},
      {"PIC16C56A", 0xFFF}, {"PIC16C57C", 0xFFF}, {"PIC16C58", 0x00F},       {"PIC16C58A", 0x00F},
      {"PIC16C58B", 0xFFF}, {"pic16c58b", 0xFFF}, {"PIC16C57C*P28", 0xFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    const proto::PartConfig* row = proto::FindPartConfig(c.listed);
    ASSERT_NE(row, nullptr);
    const proto::ConfigLocation* word = row->Find("0FFFh");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->implemented, c.implemented);
    EXPECT_TRUE(row->unread.empty());
  }
}

const char* kList =
    "# parallel PIC test list\n"
    "MPU MICROCHIP PIC16C54,P16C54 1\n"
    "MPU MICROCHIP PIC16C54B,P16C54 1\n"
    "MPU MICROCHIP PIC16C54C,P16C54 1\n"
    "MPU MICROCHIP PIC16C56A,P16C54 2\n"
    "MPU MICROCHIP PIC16C58,P16C54 3\n"
    "MPU MICROCHIP PIC16C58B,P16C54 3\n";

struct WordCase {
  const char* model;
  int words;
  uint32_t stuck;  // the configuration bit that stays 1 (0: none)
  bool passes;
};

class ParallelConfig : public testsupport::WindowBench, public ::testing::WithParamInterface<WordCase> {
 public:
  ParallelConfig() : WindowBench(kList, {"pic16c54dip18"}) {}

  void SetUp() override {
    WindowBench::SetUp();
    MainForm->FileName = dir.path() + "/prog.hex";
  }
  void TearDown() override {
    delete P16c54x;
    WindowBench::TearDown();
  }

  // A PIC16C54 in parallel mode by the name and size of another revision
  // (the model reads its word back through that name's row).
  sim::BaselinePic* Seat(const char* name, int words) {
    part_ = *sim::FindBaselinePart("PIC16C54");
    part_.name = name;
    part_.words = words;
    auto model = std::make_shared<sim::BaselinePic>(part_);
    model->setStrict(true);
    // The catalogue's PIC16C54 puts the package on the socket board; the
    // model of the other revision takes its place in the socket.
    const sim::SeatedChip c54 = sim::ChipCatalog::seat(p(), "PIC16C54");
    p().removeDevice(c54.model.get());
    p().addDevice(model);
    p().suppliesChanged();
    chip_ = model;
    return model.get();
  }
  TBaselineWindow* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    return P16c54x;
  }
  int Passes() const {
    const std::string t = MainForm->Edit1->text().toStdString();
    return t.empty() ? 0 : std::stoi(t);
  }

  using WindowBench::p;

 private:
  sim::BaselinePart part_{};  // the model keeps a reference to it
  std::shared_ptr<sim::BaselinePic> chip_;
};

// Auto with code protection ticked (bits 11-3 programmed) on a chip whose
// word keeps a bit at 1: the bit a lazy compare of the low nibble misses
// (bit 11) and CP itself (bit 3).
TEST_P(ParallelConfig, AWordTheChipDidNotTakeFailsAutoWithoutAPass) {
  const WordCase& c = GetParam();
  sim::BaselinePic* chip = Seat(c.model, c.words);
  if (c.stuck) ASSERT_TRUE(chip->stickConfigurationBits(0, c.stuck, 1));
  TBaselineWindow* w = Choose(c.model);
  ASSERT_NE(w, nullptr);
  buffer::FillBuffer(0, 0x1000, 0x00);
  w->CheckBox1->setChecked(true);  // code protection
  w->CheckBox2->setChecked(false);
  w->RadioGroup1->SetItemIndex(1);
  const int before = Passes();
  w->Button1Click();
  if (c.passes) {
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(chip->configWord() & 0x0F, 0x01) << "CP programmed, watchdog off, XT";
  } else {
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kConfigurationNotTakenText);
    EXPECT_EQ(Passes(), before);
  }
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();

  EXPECT_EQ(p().supplies().vccPin, 0);
  EXPECT_EQ(p().supplies().vppPin, 0);
}

const WordCase kWordCases[] = {
    {"PIC16C58", 2048, 0, true},        // bits 11-4 read 1 on a PIC16C58A: not compared
    {"PIC16C58", 2048, 0x008, false},   // CP did not take
    {"PIC16C58B", 2048, 0x800, false},  // CP's copy in bit 11
    {"PIC16C56A", 1024, 0x800, false},
};

INSTANTIATE_TEST_SUITE_P(Revisions, ParallelConfig, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordCase>& info) {
                           return std::string(info.param.model) + (info.param.passes ? "_taken" : "_notTaken") +
                                  std::to_string(info.index);
                         });

// A protected part of each revision the window lists, the buffer all 0s:
// Read, Blank and Verify refuse before a word is kept or compared (the
// words past 3Fh read scrambled). A revision without a row in the
// configuration table (PIC16C54B) takes the window's own layout, CP at
// bit 3 (every PIC16C5x programs it with its code protection), never "no
// protection". `stuck` here: the CP bits programmed.
using ProtectedRevision = ParallelConfig;

TEST_P(ProtectedRevision, ReadBlankAndVerifyRefuseAProtectedPart) {
  const WordCase& c = GetParam();
  sim::BaselinePic* chip = Seat(c.model, c.words);
  for (int a = 0; a < c.words; ++a) chip->setProgramWord(a, uint16_t(0x5A5 ^ a));
  chip->setConfigWord(uint16_t(chip->configWord() & ~c.stuck));
  TBaselineWindow* w = Choose(c.model);
  ASSERT_NE(w, nullptr);
  const std::string expected = c.passes ? family::kChipProtectedText : pic::ProtectionUnknownText(c.model);
  for (auto click : {&TBaselineWindow::ReadToFileClick, &TBaselineWindow::BlankClick, &TBaselineWindow::VerifyClick}) {
    buffer::FillBuffer(0, 0x1000, 0x00);
    ErrorFlag = 0;
    (w->*click)();
    EXPECT_EQ(w->StatusText(), expected);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(DataBuffer[2 * 0x41], 0x00) << "a scrambled word kept";
    EXPECT_EQ(p().supplies().vccPin, 0);
  }
}

const WordCase kProtectedCases[] = {
    {"PIC16C58", 2048, 0x008, true},   // CP bit 3 (the bit both revisions have)
    {"PIC16C58B", 2048, 0xFF8, true},  // CP in bits 11-3
    {"PIC16C54C", 512, 0x800, true},   // one copy of CP programmed
    {"PIC16C54B", 512, 0x008, true},   // no row: the window's CP bit 3
};

INSTANTIATE_TEST_SUITE_P(Revisions, ProtectedRevision, ::testing::ValuesIn(kProtectedCases),
                         [](const ::testing::TestParamInfo<WordCase>& info) {
                           return std::string(info.param.model) + std::to_string(info.index);
                         });

}  // namespace
