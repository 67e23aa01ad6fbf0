// The rated supply of the chip models: a part's VCC above its absolute
// maximum is logged like any pin above its rating.
#include <gtest/gtest.h>

#include <string>

#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"

namespace {

// Vcc at `mv` on `socketPin` (0: off).
void Vcc(sim::Programmer& p, int socketPin, int mv) {
  sim::Supplies& s = p.mutableSupplies();
  s.vccLevel = mv / 100;
  s.vccPin = socketPin;
  p.suppliesChanged();
}

// Every model that rates its supply logs it at 100 mV over the absolute
// maximum and not at the level its catalogue entry runs it at; a part the
// catalogue runs below 4.5 V (a 3 V part) must rate its supply below 5 V.
TEST(RatedSupply, EveryModelWithARatedSupplyLogsItsSupplyAboveTheAbsoluteMaximum) {
  int rated = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    SCOPED_TRACE(e->part);
    sim::Programmer p(e->programmer);
    const sim::SeatedChip chip = sim::ChipCatalog::seat(p, e->part, {.strict = false});
    ASSERT_TRUE(chip);
    const auto& rating = chip->ratedSupply();
    if (e->vccMillivolts < 4500) {
      ASSERT_FALSE(rating.pins.empty()) << "a 3 V part without a rated supply";
      EXPECT_LT(rating.absMaxMv, 5000);
    }
    if (rating.pins.empty()) continue;
    // A chip on its own board (a CPLD behind its TAP) has no socket pin:
    // the programmer's supplies never reach it.
    if (chip->seat().chipPins() == 0) continue;
    ++rated;
    const int socketPin = chip->socketPin(rating.pins.front());
    ASSERT_NE(socketPin, 0);
    Vcc(p, socketPin, e->vccMillivolts);
    EXPECT_FALSE(chip->overRated()) << "at its own level, " << e->vccMillivolts << " mV";
    Vcc(p, socketPin, (rating.absMaxMv / 100 + 1) * 100);
    ASSERT_TRUE(chip->overRated()) << "above its absolute maximum of " << rating.absMaxMv << " mV";
    EXPECT_EQ(chip->overRatings().front().chipPin, rating.pins.front());
    bool logged = false;
    for (const std::string& v : chip->violations()) logged |= v.find("absolute maximum") != std::string::npos;
    EXPECT_TRUE(logged);
    Vcc(p, 0, 0);
  }
  EXPECT_GT(rated, 0);
}

}  // namespace
