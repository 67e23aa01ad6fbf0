// The start of every job on a simulated programmer: a job of its own finds
// the programmer as a fresh one has it whatever the job before left (the
// chip powered down, the pins let go of driven again, the pins left high
// low, the pull up, the clock, the register-18 pin and the bus direction as
// at power-on); a window's job goes on from its own set-up; a window's idle
// lines go to their levels once Vcc is up, and a job of its own has none.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/Link.h"
#include "link/Session.h"
#include "proto/Commands.h"
#include "sim/Programmer.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"

namespace {
namespace start_job {

struct Bench {
  Bench() : t(sim::Model::Drux), link(s) {
    s.transport = &t;
    s.model = ModelDrux;
    s.connected = 1;
  }
  sim::Programmer& p() { return t.programmer(); }
  // A window's job that leaves the programmer at its own levels: its chip
  // powered, pin 5 let go of with a high in its latch, pin 48 (the
  // socket's last) let go of, pin 6 high, the pull low, the clock on pin
  // 19, the register-18 pin and the bus direction its own.
  void LeaveItsOwn() {
    link.SetVccMillivolts(5000);
    link.SetVccPin(40);
    for (int pin : {5, 48}) {
      link.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0);
      link.PinHigh(pin);
    }
    link.PinHigh(6);
    link.SetPinPull(0);
    link.SetClockPin(19);
    link.SetCtl18Pin(7);
    link.SetBusDirection(3);
    link.FlushQueue();
  }
  testsupport::CheckedSimTransport t;
  lnk::Session s;
  lnk::Link link;
};

TEST(StartJob, AJobOfItsOwnFindsAFreshProgrammerAndAWindowsJobItsOwn) {
  Bench b;
  b.LeaveItsOwn();
  // A window's operation goes on from its own set-up.
  ASSERT_FALSE(b.link.Guarded([] {}, lnk::JobStart::Continue));
  EXPECT_EQ(b.p().supplies().vccPin, 40);
  EXPECT_TRUE(b.p().released(48));
  EXPECT_FALSE(b.p().supplies().pullUp);
  // A job of its own does not.
  ASSERT_FALSE(b.link.Guarded([] {}));
  const sim::Supplies& s = b.p().supplies();
  EXPECT_EQ(s.vccPin, 0);
  EXPECT_TRUE(s.pullUp);
  EXPECT_EQ(s.clockPin, 0);
  EXPECT_EQ(s.pin18, 0);
  EXPECT_EQ(s.busDirection, 15);
  for (int pin : {5, 6, 48}) {
    SCOPED_TRACE(pin);
    EXPECT_FALSE(b.p().released(pin));
    EXPECT_EQ(b.p().drivenLevel(pin), 0);
  }
  EXPECT_EQ(b.s.releasedPins, 0u);
}

TEST(StartJob, AJobAfterALinkFailureReadsItsOwnReplies) {
  Bench b;
  // The failed job's pin read arrived and collected its byte (pin 6
  // high); the send that would have taken it failed.
  const auto failed = b.link.Guarded([&] {
    b.link.PinHigh(6);
    b.link.QueueCmd2(OpPinRead, 6);
    b.link.FlushQueue();
    b.p().faults().failTransfer = 1;
    b.link.ReadReply();
  }, lnk::JobStart::Continue);
  ASSERT_TRUE(failed);
  ASSERT_EQ(b.p().faults().failTransfer, 0u);
  // The next job's reply is its own: pin 7 driven low reads low, and a
  // second read in the same reply stands in its place.
  int pin7 = -1, second = -1;
  ASSERT_FALSE(b.link.Guarded([&] {
    b.link.PinLow(7);
    b.link.QueueCmd2(OpPinRead, 7);
    b.link.PinHigh(8);
    b.link.QueueCmd2(OpPinRead, 8);
    b.link.ReadReply();
    pin7 = b.link.Reply(0);
    second = b.link.Reply(1);
  }, lnk::JobStart::Continue));
  EXPECT_EQ(pin7, 0);
  EXPECT_EQ(second, 1);
}

// What the socket holds at the instant the supply goes: the pins driven
// high, and those of the chip's outputs a driver holds.
struct AtTheFall : sim::SocketDevice {
  void suppliesChanged(sim::Programmer& p) override {
    const bool on = p.effectiveLevel(sim::Supply::Vcc) > 0;
    if (was && !on)
      for (int pin = 1; pin <= 40; ++pin)
        if (pin != 40 && p.drivenLevel(pin) == 1) high.push_back(pin);
    was = on;
  }
  bool was = false;
  std::vector<int> high;
};

TEST(StartJob, AFailedTransferInThePowerDownLeavesNothingTheFailureOrderTakesForDone) {
  // The window's own end: pins 5 and 6 high, the chip's data pins 17 and
  // 18 let go of to it, then Vcc off. Whichever of its transfers is lost,
  // the failure's power-down takes every pin low (the chip's pins once let
  // go of) before the supply goes, and drives the data pins again after.
  for (uint64_t lost = 1; lost <= 3; ++lost) {
    SCOPED_TRACE(lost);
    Bench b;
    b.s.failureHook = [&] { b.link.SupplyPinsOff(); };
    b.link.SetVccMillivolts(5000);
    b.link.SetVccPin(40);
    b.link.PinHigh(5);
    b.link.PinHigh(6);
    b.link.ChipDrives((uint64_t(1) << 16) | (uint64_t(1) << 17));
    b.link.FlushQueue();
    const auto fall = std::make_shared<AtTheFall>();
    fall->was = true;
    b.p().addDevice(fall);
    b.p().faults().failTransfer = lost;
    const auto failed = b.link.Guarded([&] {
      b.link.SetVccPin(0);
      b.link.FlushQueue();
    }, lnk::JobStart::Continue);
    b.p().removeDevice(fall.get());
    if (b.p().faults().failTransfer != 0) {
      // The end sent fewer transfers than this: nothing failed.
      b.p().faults().failTransfer = 0;
      EXPECT_FALSE(failed);
      break;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(b.p().supplies().vccPin, 0);
    EXPECT_EQ(fall->high, std::vector<int>{});
    for (int pin : {5, 6, 17, 18}) {
      SCOPED_TRACE(pin);
      EXPECT_FALSE(b.p().released(pin));
      EXPECT_EQ(b.p().drivenLevel(pin), 0);
    }
  }
}

TEST(StartJob, ARegisterWriteWhoseTransferIsLostIsWrittenAgain) {
  // The clock switched off after a pin command still queued: the pin
  // command's transfer arrives, the clock's is lost. The failure's
  // power-down switches the clock off.
  Bench b;
  b.s.failureHook = [&] { b.link.SupplyPinsOff(); };
  b.link.SetVccMillivolts(5000);
  b.link.SetVccPin(40);
  b.link.SetClockPin(19);
  b.link.FlushQueue();
  b.p().faults().failTransfer = 2;
  const auto failed = b.link.Guarded([&] {
    b.link.PinHigh(5);
    b.link.SetClockPin(0);
  }, lnk::JobStart::Continue);
  EXPECT_EQ(b.p().faults().failTransfer, 0u);
  EXPECT_TRUE(failed);
  EXPECT_EQ(b.p().supplies().clockPin, 0);
  EXPECT_EQ(b.p().supplies().vccPin, 0);
}

TEST(StartJob, AJobAfterAFailureFindsThePullTheBusAndPin18AsAtPowerOn) {
  // A job that put them back to the power-on values in a transfer that
  // was lost (the pull's own; the bus direction's and pin 18's together):
  // the next job's start writes them again.
  const std::function<void(lnk::Link&)> lost[] = {
      [](lnk::Link& l) { l.SetPinPull(1); },
      [](lnk::Link& l) {
        l.SetBusDirection(15);
        l.QueueCmd4(OpCtlWrite, CtlPin18, 0, 0);
        l.FlushQueue();
      },
  };
  for (const auto& job : lost) {
    Bench b;
    b.LeaveItsOwn();
    b.p().faults().failTransfer = 1;
    EXPECT_TRUE(b.link.Guarded([&] { job(b.link); }, lnk::JobStart::Continue));
    EXPECT_EQ(b.p().faults().failTransfer, 0u);
    ASSERT_FALSE(b.link.Guarded([] {}));
    EXPECT_TRUE(b.p().supplies().pullUp);
    EXPECT_EQ(b.p().supplies().pin18, 0);
    EXPECT_EQ(b.p().supplies().busDirection, 15);
  }
}

TEST(StartJob, AWindowsIdleLinesGoToTheirLevelsOnceVccIsUp) {
  Bench b;
  b.LeaveItsOwn();
  using Level = lnk::IdleLine::Level;
  const std::vector<lnk::IdleLine> idle = {{29, Level::PulledUp}, {7, Level::High}, {48, Level::Low}};
  b.link.StartJob(idle);
  // Nothing goes to an idle level on the unpowered chip.
  EXPECT_FALSE(b.p().released(29));
  EXPECT_NE(b.p().drivenLevel(7), 1);
  b.link.SetVccPin(40);
  b.link.QueueIdleLines();
  b.link.FlushQueue();
  EXPECT_TRUE(b.p().released(29));
  EXPECT_EQ(b.p().readPin(29), 1) << "let go of to the pull-up";
  EXPECT_EQ(b.p().drivenLevel(7), 1);
  EXPECT_EQ(b.p().drivenLevel(48), 0);
  EXPECT_FALSE(b.p().released(48));
  b.link.PowerDown();
  // The next job of its own has no idle lines.
  ASSERT_FALSE(b.link.Guarded([] {}));
  b.link.SetVccPin(40);
  b.link.QueueIdleLines();
  b.link.FlushQueue();
  EXPECT_FALSE(b.p().released(29));
  EXPECT_EQ(b.p().drivenLevel(7), 0);
  b.link.PowerDown();
}

}  // namespace start_job
}  // namespace
