// The SPI rows of the serial byte engine (the SPI EEPROM, SPI flash and
// SST25 windows, both packages) keep the chip deselected while its supply
// rises: S# (CS#, CE#) high or let go of to the programmer's pull-up at
// every rise of Vcc, in every operation of its buttons (Auto's steps are
// the same operations). The datasheets (the
// M25P05-A's power-up section: "Chip Select (S) must follow the voltage
// applied on VCC") want the chip deselected until Vcc is at its level; a
// chip selected as it powers up may start from the wrong state.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "families/common/Profile.h"
#include "families/memory/SpiRows.h"
#include "SerialFixture.h"
#include "sim/Programmer.h"
#include "sim/SpiMemory.h"

namespace {
namespace spi_chip_select {

using serialtest::SerialBench;

// Chip pin 1 (S#) and pin 8 (Vcc) of the SPI parts sit on socket pins 17
// and 24 on both seats the SPI rows use (sim/SpiMemory.cpp).
constexpr int kSelectPin = 17, kVccPin = 24;

// Looks at S# at every rise of Vcc onto the chip.
class SelectAtVccRise : public sim::SocketDevice {
 public:
  void suppliesChanged(sim::Programmer& p) override {
    const bool on = (p.supplies().vccPin & 0x7F) == kVccPin && p.effectiveLevel(sim::Supply::Vcc) > 0;
    if (on && !on_) {
      ++rises;
      if (p.readPin(kSelectPin) <= 0) ++selected;
    }
    on_ = on;
  }
  int rises = 0, selected = 0;

 private:
  bool on_ = false;
};

class SpiChipSelect : public SerialBench {};

TEST_F(SpiChipSelect, TheChipIsDeselectedAtEveryRiseOfVcc) {
  std::set<std::pair<std::string, int>> rows;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->family != sim::ChipFamily::SerialMemory) continue;
    for (const std::string& line : e->listings) {
      const testsupport::Listing l = testsupport::ParseListing(line);
      if (l.key != "AT25SPI" && l.key != "ACTRANS25" && l.key != "SST25") continue;
      SCOPED_TRACE(line);
      rows.insert({l.key, l.variant});
      TProfiledWindow* w = Open(e->part, line);
      ASSERT_NE(w, nullptr);
      auto watch = std::make_shared<SelectAtVccRise>();
      p().addDevice(watch);
      std::set<family::OpId> ran;
      for (const family::Control& c : w->profile().controls) {
        if (c.kind != family::ControlKind::Button || c.op == 0 || !ran.insert(c.op).second) continue;
        w->Run(c.op);
      }
      p().removeDevice(watch.get());
      EXPECT_GT(watch->rises, 0);
      EXPECT_EQ(watch->selected, 0) << "of " << watch->rises << " rises";
      EXPECT_EQ(chip->violations(), std::vector<std::string>{});
      Unseat();
    }
  }
  // Every SPI row of the engine's tables (row 0 is the exit row).
  std::set<std::pair<std::string, int>> all;
  for (size_t i = 1; i < memory::At25RowTable().size(); ++i) all.insert({"AT25SPI", int(i)});
  for (size_t i = 1; i < memory::ActransRowTable().size(); ++i) all.insert({"ACTRANS25", int(i)});
  for (size_t i = 1; i < memory::Sst25RowTable().size(); ++i) all.insert({"SST25", int(i)});
  EXPECT_EQ(rows, all);
}

}  // namespace spi_chip_select
}  // namespace
