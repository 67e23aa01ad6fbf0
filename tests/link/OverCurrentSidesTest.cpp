// Over-current on one supply alone: the models with two status bytes report
// Vpp and Vcc each in its own byte, and a fault in either ends the
// operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "buffer/DataBuffer.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/Programmer.h"
#include "support/ProgramBench.h"

namespace {

constexpr const char* kPart = "AT27C512";
constexpr const char* kListing = "EPR ATMEL AT27C512R,P27 14 #1E 0D 00 00";

using Side = std::tuple<sim::Model, sim::Supply>;

class OverCurrentSides : public testsupport::ProgramBench, public ::testing::WithParamInterface<Side> {
 public:
  OverCurrentSides() : ProgramBench(std::string(kListing) + "\n", std::get<0>(GetParam())) {}
};

TEST_P(OverCurrentSides, AFaultOnOneSupplyAloneEndsAutoWithTheSuppliesOffAndNoPass) {
  const sim::Supply side = std::get<1>(GetParam());
  ASSERT_TRUE(Seat(kPart));
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(kListing));
  ASSERT_NE(w, nullptr);
  std::fill_n(DataBuffer, 0x10000, uint8_t(0x5A));
  const int passes = Passes();

  p().setOverCurrent(side, true);
  dialogs.clear();
  ErrorFlag = 0;
  w->RunAutoChain();
  p().setOverCurrent(side, false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));

  // The same Auto without the fault programs the chip: the refusal above was
  // the over-current's.
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
}

std::string SideName(const ::testing::TestParamInfo<Side>& info) {
  return std::string(sim::ModelName(std::get<0>(info.param))) +
         (std::get<1>(info.param) == sim::Supply::Vpp ? "_Vpp" : "_Vcc");
}

INSTANTIATE_TEST_SUITE_P(TwoStatusBytes, OverCurrentSides,
                         ::testing::Combine(::testing::Values(sim::Model::Yomi, sim::Model::Zeph, sim::Model::Drux,
                                                              sim::Model::Sarn, sim::Model::Pelt),
                                            ::testing::Values(sim::Supply::Vpp, sim::Supply::Vcc)),
                         SideName);

}  // namespace
