// The power-down at the end of every operation, on a simulated programmer:
// Vpp off, the clock stopped, the pins the chip may drive let go of and
// every other socket pin low while Vcc is still on (a part's own order
// first), then Vcc off and the drivers let go of low again; and a supply
// only ever goes onto a pin whose driver has let go. A part's own
// power-down, named by its engine at power-up, is the one every end runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/Link.h"
#include "link/LinkTexts.h"
#include "link/Session.h"
#include "proto/Commands.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"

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
  // driver, 12 V on EA, the second Vpp path, the clock, RST and P2.6 high;
  // P0 (pins 32 to 39) is the bus the chip drives in a verify read, named
  // to the link, its last byte 0Fh.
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
    for (int pin = 32; pin <= 39; ++pin) link.SetPinLevel(pin < 36, pin);
    link.ChipDrives(kP0);
    link.FlushQueue();
    recorder->events.clear();
  }
  static constexpr uint64_t kP0 = uint64_t(0xFF) << 31;
  bool AnyPinHigh() {
    for (int pin = 1; pin <= 48; ++pin)
      if (t.programmer().drivenLevel(pin) == 1) return true;
    return false;
  }
  testsupport::CheckedSimTransport t;
  lnk::Session s;
  lnk::Link link;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(PowerDown, VppOffThenThePinsTheChipDrivesLetGoAndEveryOtherLowThenVccAndNoPinHighAfterIt) {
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
    Recorder& r = *b.recorder;
    ASSERT_LT(r.At("vpp=0"), r.At("vpp2=0"));
    EXPECT_LT(r.At("vpp2=0"), r.At("clock=0"));
    EXPECT_LT(r.At("clock=0"), r.At("pin9=0"));
    // Every other pin low while Vcc is still on: none high once its switch opens.
    const size_t vccOff = r.At("vcc=0");
    ASSERT_LT(vccOff, e.size());
    EXPECT_LT(r.At("pin9=0"), vccOff);
    EXPECT_LT(r.At("pin27=0"), vccOff);
    EXPECT_LT(r.At("pin48=0"), vccOff);
    for (size_t i = vccOff; i < e.size(); ++i) EXPECT_EQ(e[i].find("=1"), std::string::npos) << e[i];
    // The bus the chip drives, the high bits of its byte and the low ones
    // alike: let go of while Vcc is on (no driver low against it), low only
    // once the switch has opened.
    for (int pin = 32; pin <= 39; ++pin) {
      SCOPED_TRACE("pin " + std::to_string(pin));
      const std::string low = "pin" + std::to_string(pin) + "=0";
      EXPECT_LT(r.At("pin" + std::to_string(pin) + "=-1"), vccOff);
      EXPECT_GT(r.At(low), vccOff) << "held low against the chip while its supply was on";
      EXPECT_LT(r.At(low), e.size());
      EXPECT_EQ(b.t.programmer().drivenLevel(pin), 0) << "driven low again at rest";
    }
    // The Vcc pin's driver, released while the supply was on, takes it low after.
    EXPECT_LT(vccOff, r.At("pin40=0"));
    EXPECT_EQ(b.t.programmer().drivenLevel(40), 0);
    EXPECT_EQ(b.s.vppMillivolts, levelsToo ? 0 : 12000) << "SupplyPinsOff keeps the levels";
  }
}

TEST(PowerDown, ThePinsTheChipDrivesAreLetGoOfByEveryEndOfItsSessionOnly) {
  // Vcc off by its pin alone with the chip's Vcc on, or by a link failure's
  // hook: the bus is let go of as at the power-down. The set is the
  // session's: the next session's power-down without it takes P0 low
  // before Vcc, as every other pin.
  for (const bool failure : {false, true}) {
    SCOPED_TRACE(failure ? "failure hook" : "SetVccPin(0)");
    Bench b;
    b.s.failureHook = [&b] { b.link.SupplyPinsOff(); };
    b.PowerUp();
    if (failure) {
      b.link.Guarded([] { throw lnk::LinkError("Write USB bad!"); });
    } else {
      b.link.SetVccPin(0);
      b.link.FlushQueue();
    }
    Recorder& r = *b.recorder;
    EXPECT_LT(r.At("pin35=-1"), r.At("vcc=0"));
    EXPECT_GT(r.At("pin35=0"), r.At("vcc=0"));
    EXPECT_EQ(b.t.programmer().drivenLevel(35), 0);
    b.recorder->events.clear();
    b.link.SetVccPin(40);
    b.link.PinHigh(35);
    b.link.SupplyPinsOff();
    EXPECT_LT(r.At("pin35=0"), r.At("vcc=0"));
    EXPECT_EQ(r.At("pin35=-1"), r.events.size());
  }
}

TEST(PowerDown, ASupplyGoesOnlyOntoAPinWhoseDriverLetGoInEverySession) {
  // The power-down leaves every pin driven low; the next power-up must not
  // switch Vcc, Vpp or the second Vpp path onto those drivers.
  Bench b;
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    b.PowerUp();
    for (int pin : {40, 31, 1}) EXPECT_EQ(b.t.programmer().drivenLevel(pin), -1) << "pin " << pin << " under a supply";
    b.link.PowerDown();
    for (int pin : {40, 31, 1}) EXPECT_EQ(b.t.programmer().drivenLevel(pin), 0) << "pin " << pin << " driven low again";
  }
  // Queued for a mode entry as well: the release in the same transfer,
  // just before the switch.
  b.link.SetVppMillivolts(12000);
  b.link.QueueVccPin(40);
  b.link.QueueVppPin(31);
  b.link.FlushQueue();
  b.link.PowerDown();
  EXPECT_EQ(b.t.programmer().contentions(), std::vector<std::string>{});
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
  EXPECT_LT(r.At("vpp=0"), r.At("pin31=0")) << "EA's driver back, low, once its Vpp is off";
  EXPECT_LT(r.At("pin31=0"), r.At("vcc=0"));
  EXPECT_LT(r.At("pin9=0"), r.At("vcc=0"));
  EXPECT_LT(r.At("vcc=0"), r.At("pin40=0"));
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
  EXPECT_LT(b.recorder->At("pin16=-1"), b.recorder->At("pin16=0"));
  EXPECT_LT(b.recorder->At("pin16=0"), b.recorder->events.size());
}

// A part that leaves with VDD first (its Vpp on RST kept until VDD is off),
// named at power-up: every end of its session runs that order — the
// engine's own, the over-current check's, a link failure's hook, the next
// job's start, the window's close — and once it has run, the next session
// without a name of its own goes down in the link's order again.
TEST(PowerDown, ThePartsNamedPowerDownIsTheOneEveryEndRuns) {
  struct End {
    const char* name;
    std::function<void(Bench&)> run;
  };
  const std::vector<End> ends = {
      {"the engine's end", [](Bench& b) { b.link.SupplyPinsOff(); }},
      {"an over-current",
       [](Bench& b) {
         b.t.programmer().setOverCurrent(true);
         EXPECT_FALSE(b.link.OverCurrentOk());
         b.t.programmer().setOverCurrent(false);
       }},
      {"a link failure", [](Bench& b) { b.link.Guarded([] { throw lnk::LinkError("Read USB bad!"); }); }},
      {"the next job's start", [](Bench& b) { b.link.StartJob(); }},
      {"the window's close", [](Bench& b) { b.link.PowerOff(); }},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    Bench b;
    b.s.failureHook = [&b] { b.link.SupplyPinsOff(); };
    b.PowerUp();
    int runs = 0;
    b.link.NamePowerDown([&runs](lnk::Link& l) {
      ++runs;
      l.SetVccPin(0);
      l.PowerDown();
    });
    end.run(b);
    Recorder& r = *b.recorder;
    EXPECT_EQ(runs, 1);
    EXPECT_LT(r.At("vcc=0"), r.At("vpp=0")) << "VDD off first";
    EXPECT_LT(r.At("vpp=0"), r.events.size());
    EXPECT_FALSE(b.AnyPinHigh());
    // The part is down: the name went with it.
    r.events.clear();
    b.PowerUp();
    b.link.SupplyPinsOff();
    EXPECT_EQ(runs, 1);
    EXPECT_LT(r.At("vpp=0"), r.At("vcc=0")) << "the link's own order";
  }
}

// A named power-down cut short by the link is still the part's: the
// failure's end runs it again. One that a supply fall ended before it ran
// (the part down by other means) is gone.
TEST(PowerDown, ANamedPowerDownCutShortRunsAgainAndOneWhosePartIsDownIsGone) {
  Bench b;
  b.s.failureHook = [&b] { b.link.SupplyPinsOff(); };
  b.PowerUp();
  int runs = 0;
  b.link.NamePowerDown([&runs](lnk::Link& l) {
    if (++runs == 1) throw lnk::LinkError("Write USB bad!");
    l.SetVccPin(0);
    l.PowerDown();
  });
  EXPECT_TRUE(b.link.Guarded([&b] { b.link.SupplyPinsOff(); }).has_value());
  EXPECT_EQ(runs, 2);
  EXPECT_LT(b.recorder->At("vcc=0"), b.recorder->At("vpp=0"));

  b.PowerUp();
  b.link.NamePowerDown([&runs](lnk::Link&) { ++runs; });
  b.link.PowerDown();
  b.link.SupplyPinsOff();
  EXPECT_EQ(runs, 2);
}

// A part's order its engine runs itself at an operation's end (a midrange
// PIC's leave, a PLD's or a parallel EPROM's pins off), whose supplies-off
// transfer is lost: the part is still fed, and the failure's power-down is
// its order again, not the link's.
TEST(PowerDown, APartsOrderItsEngineRanWhoseSuppliesOffTransferIsLostIsTheOneTheFailureRuns) {
  Bench b;
  sim::Programmer& p = b.t.programmer();
  b.PowerUp();
  int runs = 0;
  const lnk::Link::PartPowerDown down = [&runs](lnk::Link& l) {
    ++runs;
    l.PinLow(9);  // its own transfer: the supplies-off is the next
    l.PowerDown();
  };
  b.link.NamePowerDown(down);
  b.s.failureHook = [&] {
    const sim::Supplies& s = p.supplies();
    EXPECT_TRUE(s.vccPin != 0 && s.vppPin != 0) << "the lost transfer left both supplies on";
    b.link.SupplyPinsOff();
  };
  const std::optional<std::string> failure = b.link.Guarded(
      [&] {
        p.faults().failTransfer = 2;
        down(b.link);
      },
      lnk::JobStart::Continue);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(runs, 2) << "the failure ran the link's order, not the part's";
  const sim::Supplies& s = p.supplies();
  EXPECT_EQ(s.vccPin | s.vppPin | s.vpp2Pin | s.clockPin, 0);
  EXPECT_FALSE(b.AnyPinHigh());
  // Down now: the order went with the part.
  b.PowerUp();
  b.link.SupplyPinsOff();
  EXPECT_EQ(runs, 2);
}

// A failure's power-down runs to its end before its text is given: a
// transfer of it lost (a second failure inside it, each transfer in turn)
// leaves Vcc on only with Vpp, sends it again while the link answers, and
// the supplies are off when Guarded returns; a link that
// answers no more is tried a bounded number of times, and the text says
// the chip may still be powered.
TEST(PowerDown, AFailureInsideTheFailuresPowerDownSendsItAgainAndAGoneLinkIsTold) {
  // The hook's transfers, counted on a failure of a bench of their own.
  uint64_t whole = 0;
  {
    Bench clean;
    const sim::Counters& n = clean.t.programmer().counters();
    clean.s.failureHook = [&] {
      const uint64_t before = n.writeTransfers + n.readTransfers;
      clean.link.SupplyPinsOff();
      whole = n.writeTransfers + n.readTransfers - before;
    };
    clean.PowerUp();
    // The job goes on with the supplies up (a fresh start would take them off).
    clean.link.Guarded([] { throw lnk::LinkError(lnk::kShortReplyText); }, lnk::JobStart::Continue);
  }
  ASSERT_GE(whole, 1u);
  struct Case {
    std::string name;
    bool gone;
    uint64_t lostTransfer;  // of the hook's first run, from 1
  };
  std::vector<Case> cases;
  for (uint64_t lost = 1; lost <= whole; ++lost)
    cases.push_back({"its transfer " + std::to_string(lost) + " of " + std::to_string(whole) + " lost", false, lost});
  cases.push_back({"the link gone", true, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    sim::Programmer& p = b.t.programmer();
    int runs = 0;
    uint64_t transfers = 0;
    const auto sent = [&p] {
      const sim::Counters& n = p.counters();
      return n.writeTransfers + n.readTransfers + n.failedWrites + n.failedReads;
    };
    b.PowerUp();
    b.s.failureHook = [&] {
      if (++runs == 2) {
        transfers = sent();
        // Whatever transfer was lost, Vcc is not left on alone through the
        // failure's time-out: Vpp's fall and Vcc's go in one transfer.
        const sim::Supplies& s = p.supplies();
        EXPECT_FALSE(s.vccPin != 0 && s.vppPin == 0) << "Vcc on, Vpp off, between the two power-downs";
      }
      if (runs == 1) {
        if (c.gone) {
          p.faults().unplugged = true;
        } else {
          p.faults().failTransfer = c.lostTransfer;
        }
      }
      b.link.SupplyPinsOff();
    };
    const std::optional<std::string> failure =
        b.link.Guarded([] { throw lnk::LinkError(lnk::kShortReplyText); }, lnk::JobStart::Continue);
    ASSERT_TRUE(failure.has_value());
    ASSERT_TRUE(failure->starts_with(lnk::kShortReplyText));
    if (c.gone) {
      EXPECT_EQ(runs, lnk::kFailurePowerDownTries) << "tried a bounded number of times";
      EXPECT_TRUE(failure->ends_with(lnk::kMayStillBePoweredText)) << *failure;
      continue;
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(*failure, lnk::kShortReplyText) << "the supplies went off: nothing more to tell";
    const sim::Supplies& s = p.supplies();
    EXPECT_EQ(s.vccPin | s.vppPin | s.vpp2Pin | s.clockPin, 0) << "the supplies off before the text";
    EXPECT_FALSE(b.AnyPinHigh());
    EXPECT_GT(sent(), transfers) << "the power-down sent again";
  }
}

// A pin let go of while Vcc rises and driven again once the image holds it
// high (an SPI chip select): where the drive's transfer is lost, the pin is
// still let go of, the image's line high on it, and a pin command's low
// goes only into its latch. The failure's power-down drives it again, low,
// before Vcc goes, also where its own first transfer is lost too.
TEST(PowerDown, APinWhoseDriveWasLostGoesLowBeforeVccAfterTheFailure) {
  for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "the power-down's first transfer lost too" : "the drive lost");
    Bench b;
    sim::Programmer& p = b.t.programmer();
    p.loadImage("at25spi.bit");  // line 4 set: CS# (socket pin 17) high
    int runs = 0;
    b.s.failureHook = [&] {
      if (++runs == 1 && twice) p.faults().failTransfer = 1;
      b.link.SupplyPinsOff();
    };
    b.link.SetGndPin(20);
    b.link.SetVccMillivolts(5000);
    b.link.SetPinReleased(17, 1);
    b.link.SetVccPin(24);
    b.link.FpgaLineSet(4);
    b.link.FlushQueue();
    ASSERT_EQ(p.drivenLevel(17), 1);
    b.recorder->events.clear();
    const std::optional<std::string> failure = b.link.Guarded(
        [&] {
          p.faults().failTransfer = 1;
          b.link.SetPinReleased(17, 0);
        },
        lnk::JobStart::Continue);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(runs, twice ? 2 : 1);
    Recorder& r = *b.recorder;
    const size_t vccOff = r.At("vcc=0");
    ASSERT_LT(vccOff, r.events.size());
    EXPECT_LT(r.At("pin17=0"), vccOff) << "CS# high into the chip as its supply went";
    EXPECT_EQ(p.drivenLevel(17), 0);
    EXPECT_FALSE(b.AnyPinHigh());
  }
}

// A pin an engine lets go of while the chip is fed, whether it named the
// pin as the chip's or not (an 8051's XTAL2 or RDY/BSY, a Microwire DO), is
// the chip's output: where the drive that was to take it back is lost, the
// failure's power-down lets go of it and takes it low only once the chip's
// supply is off, never against the chip's output while it is on. Let go of
// by the link's primitive and by a queued command, the chip fed through
// its Vcc driver and through the Vpp driver.
TEST(PowerDown, APinLetGoOfWhileTheChipIsFedIsTheChipsAndNotDrivenBeforeItsSupplyGoesWhereItsDriveWasLost) {
  constexpr int kOutput = 18;
  for (const bool throughVpp : {false, true}) {
    for (const bool queued : {false, true}) {
      SCOPED_TRACE(std::string(throughVpp ? "fed through Vpp" : "fed through Vcc") + (queued ? ", queued" : ""));
      Bench b;
      sim::Programmer& p = b.t.programmer();
      b.s.failureHook = [&] { b.link.SupplyPinsOff(); };
      b.link.SetGndPin(20);
      if (throughVpp) {
        b.link.SetVppMillivolts(5000);
        b.link.FeedChipThroughVpp(40);
        b.link.SetVppPin(40);
      } else {
        b.link.SetVccMillivolts(5000);
        b.link.SetVccPin(40);
      }
      if (queued) {
        b.link.QueueCmd4(OpCtlWrite, CtlPinRelease, kOutput, 0);
        b.link.FlushQueue();
      } else {
        b.link.SetPinReleased(kOutput, 1);
      }
      b.recorder->events.clear();
      const std::optional<std::string> failure = b.link.Guarded(
          [&] {
            p.faults().failTransfer = 1;
            b.link.SetPinReleased(kOutput, 0);
          },
          lnk::JobStart::Continue);
      ASSERT_TRUE(failure.has_value());
      Recorder& r = *b.recorder;
      const size_t off = r.At(throughVpp ? "vpp=0" : "vcc=0");
      ASSERT_LT(off, r.events.size());
      EXPECT_GT(r.At("pin18=0"), off) << "driven against the chip's output while it was fed";
      EXPECT_EQ(p.drivenLevel(kOutput), 0) << "low once the supply is off";
      EXPECT_FALSE(b.AnyPinHigh());
    }
  }
}

// A transfer that fails may have run in part: a chip select let go of as
// Vcc rises and driven again once the image holds it high, all in one
// transfer of which only the packets up to the image's line arrived, is
// let go of, the image's high on it. The failure's power-down counts the
// drive as lost and drives the pin low before Vcc goes.
TEST(PowerDown, ATransferThatRanInPartLeavesAPinItLetGoOfAndDroveAgainAsALostDrive) {
  Bench b;
  sim::Programmer& p = b.t.programmer();
  p.loadImage("at25spi.bit");  // line 4 set: CS# (socket pin 17) high
  b.s.failureHook = [&] { b.link.SupplyPinsOff(); };
  b.link.SetGndPin(20);
  b.link.SetVccMillivolts(5000);
  b.link.FlushQueue();
  b.recorder->events.clear();
  const std::optional<std::string> failure = b.link.Guarded(
      [&] {
        // The packets past the link's time-out never run: the first, up to
        // its wait, does; the drive is in the second.
        p.timing().transferLimitNs = 50'000'000;
        p.timing().failLongTransfers = true;
        b.link.QueueCmd4(OpCtlWrite, CtlPinRelease, 17, 0);
        b.link.QueueVccPin(24);
        b.link.FpgaLineSet(4);
        b.link.QueueCmd1(OpWait100ms);
        while (b.s.queueLength % 64 != 0) b.link.QueueCmd1(OpNop);
        b.link.QueueCmd4(OpCtlWrite, CtlPinDrive, 17, 0);
        b.link.FlushQueue();
      },
      lnk::JobStart::Continue);
  p.timing().failLongTransfers = false;
  p.clearLongTransfers();
  p.clearViolations();
  ASSERT_TRUE(failure.has_value());
  Recorder& r = *b.recorder;
  ASSERT_LT(r.At("vcc=24"), r.events.size()) << "the first packet ran";
  ASSERT_LT(r.At("pin17=1"), r.events.size()) << "the image's line ran";
  const size_t vccOff = r.At("vcc=0");
  ASSERT_LT(vccOff, r.events.size());
  bool lowBefore = false;
  for (size_t i = r.At("pin17=1"); i < vccOff; ++i) lowBefore = lowBefore || r.events[i] == "pin17=0";
  EXPECT_TRUE(lowBefore) << "CS# high into the chip as its supply went";
  EXPECT_EQ(p.drivenLevel(17), 0);
  EXPECT_FALSE(b.AnyPinHigh());
}

}  // namespace
