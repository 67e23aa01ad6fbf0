#pragma once
// The socket of the simulated programmer as the link checks see it
// electrically: the supply and ground drivers on the socket pins, the pulls,
// a chip package seated somewhere in the socket, the USB supply behind the
// programmer, and faults of the drivers for the self test.
//
// - Contact scan: with the chip's ground pin raised by a supply and the other
//   pins pulled low, every pin of the chip that touches its contact reads
//   high through the chip's protection diodes; a bent pin reads low; an
//   empty socket reads only the pins the drivers raise.
// - A chip seated the wrong way round gets its supply on its ground pin and
//   the ground driver on one of its other pins when powered: that is a short
//   through its diodes and the supply reports over-current until it is
//   switched off.
// - The USB supply carries a number of load steps (10 = a strong port): the
//   load-current test stops at that step.
// - A sound board leaves every pin level but the chip's diodes to the
//   controller model; with a driver fault injected the board answers every
//   pin itself (in scan mode the FPGA's pin drivers are off: supplies,
//   ground drivers, the chip and the pulls decide).
//
// Plain C++; the board is added like a chip model (Programmer::addDevice) and
// answers the controller functions it owns (status, power path, test load,
// board check) through InstallSocketBoard.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "sim/Programmer.h"
#include "sim/Seat.h"

namespace sim {

// Faults of the programmer's own drivers (the self test finds them).
struct DriverFaults {
  int stuckPin = 0;         // this pin always reads stuckLevel
  int stuckLevel = 1;
  int deadVcc = 0;          // the Vcc driver of this pin does not raise it
  int deadVpp = 0;          // the Vpp driver of this pin does not raise it
  int deadGnd = 0;          // the ground driver of this pin does not pull it low
  int vppStaysOn = 0;       // the Vpp driver of this pin does not switch off once used
  int stuckPullPin = 0;     // the pull of this pin (-1: of every pin) is stuck
  int stuckPullLevel = 0;   // ... at this level
  bool deadVpp2 = false;    // the second Vpp path does not reach its pin
  bool wrongBoardTag = false;
  enum class Detector { Works, NeverTrips, AlwaysTripped } detector = Detector::Works;
};

class SocketBoard : public SocketDevice {
 public:
  // The package in the socket as its contacts see it (sim/Seat.h).
  std::optional<Package> package;
  DriverFaults faults;
  int usbCapacity = 10;  // load steps the PC's USB port carries (0..10)

  SocketBoard() { hearsNoInstants(); }

  void pinDriven(Programmer& p, int pin, int level) override;
  void suppliesChanged(Programmer& p) override;
  int pinLevel(Programmer& p, int pin) override;

  // What the controller reports: supply current within its limit.
  bool currentWithinLimit(Programmer& p);
  // The same for one supply's status byte (a fault held or tripped on the
  // other supply alone does not show in it).
  bool currentWithinLimit(Programmer& p, Supply s);
  // The six pin-state bytes (bit i-1 = pin i) as the FPGA latches them.
  std::array<uint8_t, 6> pinStates(Programmer& p);
  // True when a supply drives the pin now.
  bool supplyOn(Programmer& p, int pin);
  bool groundOn(Programmer& p, int pin);
  // A short through a seated chip (supply on its ground, ground driver on
  // another of its pins).
  bool chipShorted(Programmer& p);

  // Controller side (InstallSocketBoard wires these).
  void setPowerPath(Programmer& p, bool on);
  bool powerPath() const { return powerPath_; }
  void boardCheck(Programmer& p);

 private:
  int loadSteps(Programmer& p);
  void noteLoad(Programmer& p);
  bool scanMode(Programmer& p) const;
  bool anyFault() const;
  bool diodeRaises(Programmer& p, int pin);
  bool pullUp(Programmer& p, int pin) const;
  int vppPinSelected(Programmer& p) const;
  int vccPinSelected(Programmer& p) const;

  bool powerPath_ = true;
  std::set<int> loadPins_;  // pins held low against Vpp (older models' test load)
  int vppViaVcc_ = 0;       // Sarn: Vpp routed through the Vcc-pin register
  int plainVcc_ = 0;        // Sarn: the Vcc pin kept beside it
  int vppLatched_ = 0;      // the faulty Vpp driver that stays on
  bool shorted_ = false;    // a short through the chip was reported
};

// Seats a new board in the programmer, installs the controller functions it
// answers and the pin-state latch, and returns it for the test to configure.
std::shared_ptr<SocketBoard> InstallSocketBoard(Programmer& p);

}  // namespace sim
