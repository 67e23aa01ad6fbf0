// The tester's work without its window, on a simulated programmer with the
// tester image: progress every 16 vectors, loop vectors and their repeat
// counts, the flush that keeps a long loop inside the queue, and a type
// whose Vcc code names no supply pin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ui/Com.h"
#include "sim/IcTestImage.h"
#include "sim/LogicChips.h"
#include "sim/tool/IcLibraryWriter.h"
#include "support/PlainJob.h"
#include "support/SimLink.h"
#include "testers/IcTester.h"

namespace {

using simtool::IcLibraryBytes;
using simtool::IcTypeRecord;
using simtool::IcVector;

// A tester that takes its library from bytes (the window reads them from a
// file).
class RecordingTester : public testers::IcTester {
 public:
  void Use(const std::string& bytes) {
    testers::IcLibraryLoad l =
        testers::ParseIcLibrary({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "TTL74.LIB", 0);
    ASSERT_TRUE(l.ok) << l.error;
    LibraryImage = l.library.image;
    Types = l.library.types;
    TypeCount = int(Types.size());
  }
};

class IcTesterWork : public ::testing::Test {
 protected:
  void SetUp() override {
    link.programmer().loadImage("ictest.bit");
    image = dynamic_cast<sim::IcTestImage*>(link.programmer().image());
    ASSERT_NE(image, nullptr);
    chip = sim::MakeLogicChip("7400");
    link.programmer().addDevice(chip);
    TVi3::SetVccMillivolts(5000);
  }
  // The test button's operation for type k.
  family::Result TestButton(int k) {
    tester.SelectedType = k;
    plain.options.SetText(testers::kSupplyOption, "测试电压=5.0V");
    return tester.TestSelected(plain.job);
  }
  const std::vector<std::string>& messages() const { return plain.report.statuses; }

  testsupport::SimLink link{sim::Model::Drux};
  sim::IcTestImage* image = nullptr;
  std::shared_ptr<sim::LogicChip> chip;
  RecordingTester tester;
  testsupport::PlainJob plain;
};

TEST_F(IcTesterWork, ProgressEvery16VectorsThenTheCount) {
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  IcTypeRecord longer{0, 14, {}};
  for (int i = 0; i < 5; ++i) longer.vectors.insert(longer.vectors.end(), nand.vectors.begin(), nand.vectors.end());
  tester.Use(IcLibraryBytes({longer}));
  TestButton(0);
  // The line cleared first: no answer of an earlier run stays while it works.
  EXPECT_EQ(messages(), (std::vector<std::string>{"", "16", "20", "好!"}));
  EXPECT_EQ(tester.VectorCounter, 20);
}

TEST_F(IcTesterWork, LoopVectorRepeatsTheTwoBeforeItAndIgnoresTheirResults) {
  // Vector 1 expects the impossible (1Y high with both inputs high) but is
  // compared only once; its repeats in the loop are not compared.
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  for (int repeats : {0, 3}) {
    IcTypeRecord r{0, 14, {nand.vectors[0], nand.vectors[1], simtool::LoopVector(repeats), nand.vectors[2]}};
    IcVector wrong = simtool::MakeVector(14, {{1, 1}, {2, 1}}, {{3, 1}}, 0x80);
    r.vectors[1] = wrong;  // applied without compare
    tester.Use(IcLibraryBytes({r}));
    const uint64_t before = image->applies();
    TestButton(0);
    EXPECT_EQ(messages().back(), "好!") << repeats;
    EXPECT_EQ(image->applies() - before, uint64_t(3 + 2 * repeats)) << repeats;
    EXPECT_EQ(tester.VectorCounter, 3 + 2 * repeats) << repeats;
  }
  // The same wrong vector compared fails the type at its index.
  IcTypeRecord compared{0, 14, {nand.vectors[0], simtool::MakeVector(14, {{1, 1}, {2, 1}}, {{3, 1}})}};
  tester.Use(IcLibraryBytes({compared}));
  TestButton(0);
  EXPECT_EQ(messages().back(), "坏!!! (第1组测试向量)");
}

TEST_F(IcTesterWork, LongLoopIsFlushedBeforeTheQueueFills) {
  // 2 x 6,000 applies of about a dozen queued bytes each: far more than the
  // queue holds, so the tester must flush between vectors.
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  IcVector a = nand.vectors[0], b = nand.vectors[1];
  a.flags = b.flags = 0x80;
  IcTypeRecord r{0, 14, {a, b, simtool::LoopVector(6000), nand.vectors[3]}};
  tester.Use(IcLibraryBytes({r}));
  link.programmer().resetCounters();
  EXPECT_EQ(TestButton(0).outcome, family::Outcome::Done);
  EXPECT_EQ(messages().back(), "好!");
  EXPECT_GE(image->applies(), 12000u);
  EXPECT_GT(link.programmer().counters().writeTransfers, 3u);
}

// A loop of FFFFh repeats runs until the window says stop: asked every 64
// vectors, the run ends with "已终止" instead of applying them all.
TEST_F(IcTesterWork, LongLoopStopsWhenTheWindowAsks) {
  class Stopping : public RecordingTester {
   public:
    int asked = 0;

   protected:
    bool StopRequested() override { return ++asked == 10; }
  } stopping;
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  nand.vectors.push_back(simtool::LoopVector(0xFFFF));
  stopping.Use(IcLibraryBytes({nand, simtool::TruthTableRecord("7400")}));
  const uint64_t before = image->applies();
  stopping.SelectedType = 0;
  plain.options.SetText(testers::kSupplyOption, "测试电压=5.0V");
  EXPECT_EQ(stopping.TestSelected(plain.job).outcome, family::Outcome::Done);
  EXPECT_EQ(messages().back(), "已终止");
  EXPECT_TRUE(stopping.Stopped);
  EXPECT_EQ(image->applies() - before, 10u * testers::kStopCheckVectors);
  // A search stops the same way and reports nothing found.
  stopping.asked = 0;
  EXPECT_EQ(stopping.Search(plain.job).outcome, family::Outcome::Done);
  EXPECT_EQ(messages().back(), "已终止");
  // Without a stop the next run goes to its end.
  stopping.asked = 100;
  stopping.SelectedType = 1;
  EXPECT_EQ(stopping.TestSelected(plain.job).outcome, family::Outcome::Done);
  EXPECT_EQ(messages().back(), "好!");
  EXPECT_FALSE(stopping.Stopped);
}

TEST_F(IcTesterWork, TypeWithAnUnknownVccCodeRunsWithoutSupply) {
  IcTypeRecord nand = simtool::TruthTableRecord("7400");
  nand.pinCount = 18;  // no Vcc code for it: the chip stays dark
  // Nor does a vector feed it: its Vcc pin driven high would power it.
  for (IcVector& v : nand.vectors) v.drive &= ~(1u << simtool::FileBitOfChipPin(14, 14));
  tester.Use(IcLibraryBytes({nand}));
  EXPECT_EQ(tester.Types[0].vccPin, 0);
  TestButton(0);
  EXPECT_EQ(messages().back(), "坏!!! (第0组测试向量)");
  EXPECT_EQ(link.programmer().supplies().vccPin, 0);
}

TEST_F(IcTesterWork, TypesOutsideTheLibraryAndWithoutVectorsFailAtOnce) {
  tester.Use(IcLibraryBytes({IcTypeRecord{7, 14, {}}, simtool::TruthTableRecord("7400")}));
  const uint64_t before = image->applies();
  EXPECT_EQ(tester.TestType(plain.job, 0), 0);   // no vectors
  EXPECT_EQ(tester.TestType(plain.job, 2), 0);   // outside
  EXPECT_EQ(tester.TestType(plain.job, -1), 0);
  EXPECT_EQ(tester.ApplyVector(plain.job, 0, 100), 0);
  EXPECT_EQ(image->applies(), before);
  tester.SelectedType = 5;
  EXPECT_EQ(tester.TypeToTest(), 0);
}

}  // namespace
