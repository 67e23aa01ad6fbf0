// The power-down at the end of every operation, on a simulated programmer:
// the supplies go off, every socket pin goes low with the Vcc pin's driver
// last, the clock stops, and a part's own order comes before Vcc.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"
#include "link/Session.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"

namespace {

// Hears every pin and supply event of the socket, in order.
class Recorder : public sim::SocketDevice {
 public:
  std::vector<std::string> events;
  void pinDriven(sim::Programmer&, int pin, int level) override {
    events.push_back("pin" + std::to_string(pin) + "=" + std::to_string(level));
  }
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    Note("vcc", s.vccPin, vcc_);
    Note("vpp", s.vppPin, vpp_);
    Note("vpp2", s.vpp2Pin, vpp2_);
    Note("clock", s.clockPin, clock_);
  }
  // Where an event first shows, events.size() when never.
  size_t At(const std::string& e) const { return size_t(std::find(events.begin(), events.end(), e) - events.begin()); }

 private:
  void Note(const char* name, int value, int& last) {
    if (value != last) events.push_back(std::string(name) + "=" + std::to_string(value));
    last = value;
  }
  int vcc_ = 0, vpp_ = 0, vpp2_ = 0, clock_ = 0;
};

struct Bench {
  Bench() : t(sim::Model::Drux), link(s) {
    s.transport = &t;
    s.model = ModelDrux;
    s.connected = 1;
    t.programmer().addDevice(recorder);
  }
  // An 8051 in parallel mode as an engine powers it: ground, Vcc with its
  // driver, 12 V on EA, the second Vpp path, the clock, RST and P2.6 high.
  void PowerUp() {
    link.SetGndPin(20);
    link.SetVccMillivolts(5000);
    link.SetVccPin(40);
    link.SetVppMillivolts(12000);
    link.SetVppPin(31);
    link.SetVpp2Pin(1);
    link.SetClockPin(19);
    link.PinHigh(9);
    link.PinHigh(27);
    link.FlushQueue();
    recorder->events.clear();
  }
  bool AnyPinHigh() {
    for (int pin = 1; pin <= 48; ++pin)
      if (t.programmer().drivenLevel(pin) == 1) return true;
    return false;
  }
  sim::SimTransport t;
  lnk::Session s;
  lnk::Link link;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(PowerDown, SuppliesOffThenEveryPinLowTheVccDriverLastAndNoClock) {
  for (const bool levelsToo : {false, true}) {
    SCOPED_TRACE(levelsToo ? "PowerOff" : "SupplyPinsOff");
    Bench b;
    b.PowerUp();
    if (levelsToo) {
      b.link.PowerOff();
    } else {
      b.link.SupplyPinsOff();
    }
    const auto& e = b.recorder->events;
    const sim::Supplies& s = b.t.programmer().supplies();
    EXPECT_EQ(s.vccPin | s.vppPin | s.vpp2Pin | s.clockPin, 0);
    EXPECT_FALSE(b.AnyPinHigh());
    EXPECT_EQ(s.gndPin, 20) << "the chip stays grounded";
    // Vpp first, the clock before Vcc, every pin low once Vcc is off, the
    // Vcc pin's driver last.
    ASSERT_LT(b.recorder->At("vpp=0"), b.recorder->At("vpp2=0"));
    EXPECT_LT(b.recorder->At("vpp2=0"), b.recorder->At("clock=0"));
    EXPECT_LT(b.recorder->At("clock=0"), b.recorder->At("vcc=0"));
    EXPECT_LT(b.recorder->At("vcc=0"), b.recorder->At("pin9=0"));
    EXPECT_LT(b.recorder->At("pin48=0"), e.size());
    EXPECT_EQ(e.back(), "pin40=0");
    EXPECT_EQ(b.s.vppMillivolts, levelsToo ? 0 : 12000) << "SupplyPinsOff keeps the levels";
  }
}

TEST(PowerDown, APartsOwnOrderComesBeforeVcc) {
  // AT89S52: XTAL1 low, then RST and EA, then Vcc off.
  Bench b;
  b.PowerUp();
  const int order[] = {19, 9, 31};
  b.link.PowerDown(order);
  Recorder& r = *b.recorder;
  EXPECT_LT(r.At("clock=0"), r.At("pin19=0"));
  EXPECT_LT(r.At("pin19=0"), r.At("pin9=0"));
  EXPECT_LT(r.At("pin9=0"), r.At("pin31=0"));
  EXPECT_LT(r.At("pin31=0"), r.At("vcc=0"));
  EXPECT_EQ(r.events.back(), "pin40=0");
  EXPECT_FALSE(b.AnyPinHigh());
}

TEST(PowerDown, TheContactScanLeavesNoPinHigh) {
  // The scan raises a ground pin on 16 through the Vcc driver; the chip
  // stays unpowered, so the pin's driver goes low with the supply.
  Bench b;
  b.link.SetGndPin(16);
  b.link.FlushQueue();
  b.recorder->events.clear();
  b.link.ScanPinStates(16);
  b.link.FlushQueue();
  EXPECT_FALSE(b.AnyPinHigh());
  EXPECT_LT(b.recorder->At("pin16=1"), b.recorder->At("pin16=0"));
  EXPECT_LT(b.recorder->At("pin16=0"), b.recorder->events.size());
}

}  // namespace
