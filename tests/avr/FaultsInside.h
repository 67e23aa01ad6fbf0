#pragma once
// Faults put inside a parallel AVR operation, past the checks of its supply
// rises: a link failure once the chip has taken its n-th WR pulse in the
// programming mode (inside the write loop), and an over-current that only
// the check after the 12 V rise's own reports (the operation's own check:
// the mode entered, RESET's driver latched high under the supply).
#include <cstdint>
#include <functional>
#include <memory>

#include "link/Session.h"
#include "sim/AvrHvCore.h"
#include "sim/Programmer.h"

namespace avrtest {

// Fails the link's next transfer once the chip has seen WR fall `pulse`
// times in its programming mode.
class FailAtWritePulse : public sim::SocketDevice {
 public:
  FailAtWritePulse(const sim::AvrHvCore& core, int wrSocketPin, int pulse)
      : core_(core), wrPin_(wrSocketPin), pulse_(pulse) {}
  void pinDriven(sim::Programmer& p, int pin, int level) override {
    if (pin != wrPin_) return;
    if (last_ == 1 && level == 0 && core_.inProgrammingMode() && ++pulses_ == pulse_) p.faults().failWrite = true;
    last_ = level;
  }
  int pulses() const { return pulses_; }

 private:
  const sim::AvrHvCore& core_;
  int wrPin_, pulse_, pulses_ = 0, last_ = -1;
};

// Holds an over-current from the first instant after the status read that
// followed the first 12 V rise (its own check passed): the next check
// sees it.
class OverCurrentAfterTheVppCheck : public sim::SocketDevice {
 public:
  void suppliesChanged(sim::Programmer& p) override {
    if (armed_ || p.supplies().vppPin == 0 || p.supplies().vppLevel < 110) return;
    armed_ = true;
    readsAtRise_ = Reads(p);
    p.clock().owe();  // every instant from now on is looked at
  }
  void instantOver(sim::Programmer& p) override {
    if (!armed_ || tripped_) return;
    if (Reads(p) > readsAtRise_) {
      p.setOverCurrent(true);
      tripped_ = true;
      return;
    }
    p.clock().owe();
  }
  bool tripped() const { return tripped_; }

 private:
  static uint64_t Reads(const sim::Programmer& p) { return p.counters().readTransfers + p.counters().failedReads; }
  bool armed_ = false, tripped_ = false;
  uint64_t readsAtRise_ = 0;
};

// Runs `run` with the session's failure hook letting the programmer take
// writes again: one failed transfer, and the failure's power-down reaches
// the programmer.
inline void WithOneFailedTransfer(sim::Programmer& p, const std::function<void()>& run) {
  lnk::Session& session = lnk::ProgramSession();
  const std::function<void()> hook = session.failureHook;
  session.failureHook = [&p, hook] {
    p.faults().failWrite = false;
    if (hook) hook();
  };
  run();
  session.failureHook = hook;
}

// Runs `run` (an operation of the window) with one fault put in: a link
// failure at the third WR pulse (`link`) or the over-current after the 12 V
// rise's check; the over-current cleared after it. True where the fault
// came (the pulse taken, the trip held).
inline bool WithFaultInside(sim::Programmer& p, bool link, const sim::AvrHvCore& core, int wrSocketPin,
                            const std::function<void()>& run) {
  auto pulse = std::make_shared<FailAtWritePulse>(core, wrSocketPin, 3);
  auto trip = std::make_shared<OverCurrentAfterTheVppCheck>();
  if (link) p.addDevice(pulse);
  else p.addDevice(trip);
  WithOneFailedTransfer(p, run);
  p.removeDevice(link ? static_cast<sim::SocketDevice*>(pulse.get()) : trip.get());
  p.setOverCurrent(false);
  return link ? pulse->pulses() >= 3 : trip->tripped();
}

}  // namespace avrtest
