// Electrical model of the socket, the USB supply and the driver faults.
#include "sim/SocketBoard.h"

#include <algorithm>

#include "proto/Commands.h"
#include "proto/BoardTags.h"
#include "sim/Controller.h"

namespace sim {
namespace {

// Vpp levels (100 mV) at which the test load draws one more step.
constexpr int kLoadSteps[] = {80, 90, 95, 100, 120, 130, 140, 150, 165, 210};

// The older models' test load: pins held low against at least 16 V.
constexpr int kPinLoadVpp = PinTestLoadVppMv / 100;

}  // namespace

bool SocketBoard::scanMode(Programmer& p) const { return ScanMode(p); }

bool SocketBoard::pullUp(Programmer& p, int pin) const {
  if (faults.stuckPullPin == -1 || faults.stuckPullPin == pin) return faults.stuckPullLevel != 0;
  return PulledUp(p);
}

bool SocketBoard::anyFault() const {
  return faults.stuckPin != 0 || faults.deadVcc != 0 || faults.deadVpp != 0 || faults.deadGnd != 0 ||
         faults.vppStaysOn != 0 || faults.stuckPullPin != 0 || faults.deadVpp2;
}

int SocketBoard::vppPinSelected(Programmer& p) const { return p.supplies().vppPin & 0x7F; }

int SocketBoard::vccPinSelected(Programmer& p) const {
  return p.model() >= Model::Sarn ? plainVcc_ : p.supplies().vccPin;
}

bool SocketBoard::supplyOn(Programmer& p, int pin) {
  if (pin <= 0) return false;
  const Supplies& s = p.supplies();
  if (s.vccLevel > 0 && vccPinSelected(p) == pin && faults.deadVcc != pin) return true;
  if (s.vppLevel > 0) {
    if (vppPinSelected(p) == pin && faults.deadVpp != pin) return true;
    if (s.vppPinBeside == pin && faults.deadVpp != pin) return true;
    if (vppViaVcc_ == pin && faults.deadVpp != pin) return true;
    if (s.vpp2Pin == pin && !faults.deadVpp2) return true;
    if (s.vppPinBeside == pin && faults.deadVpp != pin) return true;
    if (vppLatched_ == pin) return true;
  }
  return false;
}

bool SocketBoard::groundOn(Programmer& p, int pin) {
  if (pin <= 0 || faults.deadGnd == pin) return false;
  const Supplies& s = p.supplies();
  if (s.gndPin == pin || s.gndPin2 == pin) return true;
  // The Quib grounds pin 24 through a switch of its image (aux line 6 clear).
  return p.model() == Model::Quib && pin == 24 && !p.auxLine(6);
}

bool SocketBoard::chipShorted(Programmer& p) {
  if (!package || package->bent.count(package->gnd) || !supplyOn(p, package->gnd)) return false;
  for (int pin : package->pins) {
    if (pin != package->gnd && !package->bent.count(pin) && groundOn(p, pin)) return true;
  }
  return false;
}

int SocketBoard::loadSteps(Programmer& p) {
  const Supplies& s = p.supplies();
  if (IsNewGeneration(p.model())) {
    if (!s.testLoad) return 0;
    return int(std::count_if(std::begin(kLoadSteps), std::end(kLoadSteps), [&](int l) { return l <= s.vppLevel; }));
  }
  return s.vppLevel >= kPinLoadVpp ? int(loadPins_.size()) : 0;
}

void SocketBoard::noteLoad(Programmer& p) {
  const int vpp = vppPinSelected(p);
  if (p.supplies().vppLevel == 0) loadPins_.clear();
  else if (vpp != 0 && p.drivenLevel(vpp) == 0 && p.supplies().vppLevel >= kPinLoadVpp) loadPins_.insert(vpp);
}

void SocketBoard::pinDriven(Programmer& p, int, int) {
  // Nothing to note or forget below the load's Vpp with no pin noted (every
  // pin event passes here).
  if (loadPins_.empty() && p.supplies().vppLevel < kPinLoadVpp) return;
  noteLoad(p);
}

void SocketBoard::suppliesChanged(Programmer& p) {
  const int raw = p.supplies().vccPin;
  if (p.model() >= Model::Sarn && (raw & 0x80)) {
    vppViaVcc_ = raw & 0x7F;
  } else {
    plainVcc_ = raw;
    if (raw == 0) vppViaVcc_ = 0;
  }
  if (faults.vppStaysOn != 0 && vppPinSelected(p) == faults.vppStaysOn && p.supplies().vppLevel > 0)
    vppLatched_ = faults.vppStaysOn;
  noteLoad(p);
  // Report a short when it starts and when it ends; an over-current a test
  // set on the programmer itself is left alone otherwise.
  const bool shorted = chipShorted(p);
  if (shorted != shorted_) p.setOverCurrent(shorted);
  shorted_ = shorted;
}

bool SocketBoard::diodeRaises(Programmer& p, int pin) {
  // Asked at every pin read: the supply on the ground pin first (it is
  // almost never there).
  return package && supplyOn(p, package->gnd) && !package->bent.count(pin) && !package->bent.count(package->gnd) &&
         std::count(package->pins.begin(), package->pins.end(), pin);
}

int SocketBoard::pinLevel(Programmer& p, int pin) {
  if (!anyFault()) {
    // A sound board: only the chip's diodes are the board's to answer; the
    // controller model gives every other level.
    if (diodeRaises(p, pin) && !groundOn(p, pin)) return 1;
    return -1;
  }
  if (pin == faults.stuckPin) return faults.stuckLevel;
  if (groundOn(p, pin)) return 0;
  if (supplyOn(p, pin)) return 1;
  if (diodeRaises(p, pin)) return 1;  // through the chip's protection diode from its raised ground
  if (!scanMode(p)) {
    const int driven = p.drivenLevel(pin);
    if (driven >= 0) return driven;
  }
  return pullUp(p, pin) ? 1 : 0;
}

bool SocketBoard::currentWithinLimit(Programmer& p) {
  switch (faults.detector) {
    case DriverFaults::Detector::NeverTrips: return true;
    case DriverFaults::Detector::AlwaysTripped: return false;
    case DriverFaults::Detector::Works: break;
  }
  return powerPath_ && !p.overCurrent() && !chipShorted(p) && loadSteps(p) <= usbCapacity;
}

bool SocketBoard::currentWithinLimit(Programmer& p, Supply s) {
  switch (faults.detector) {
    case DriverFaults::Detector::NeverTrips: return true;
    case DriverFaults::Detector::AlwaysTripped: return false;
    case DriverFaults::Detector::Works: break;
  }
  return powerPath_ && p.withinLimit(s) && !chipShorted(p) && loadSteps(p) <= usbCapacity;
}

std::array<uint8_t, 6> SocketBoard::pinStates(Programmer& p) {
  std::array<uint8_t, 6> bytes{};
  const int count = SocketPinCount(p.model());
  for (int pin = 1; pin <= count; ++pin)
    if (p.readPin(pin) > 0) bytes[size_t((pin - 1) / 8)] |= uint8_t(1u << ((pin - 1) % 8));
  return bytes;
}

void SocketBoard::setPowerPath(Programmer& p, bool on) {
  powerPath_ = on;
  p.mutableSupplies().powerEnabled = on;
}

void SocketBoard::boardCheck(Programmer& p) {
  uint8_t a = uint8_t(proto::BoardTagA), b = uint8_t(proto::BoardTagB);
  if (p.model() == Model::Sarn) {
    a = 'S';
    b = uint8_t(proto::BoardTagC);
  }
  if (faults.wrongBoardTag) a = b = '?';
  p.appendReply(a);
  p.appendReply(b);
}

std::shared_ptr<SocketBoard> InstallSocketBoard(Programmer& p) {
  auto board = std::make_shared<SocketBoard>();
  std::weak_ptr<SocketBoard> weak = board;
  p.setCtlHandler(CtlStatus, [weak](Programmer& pr, uint8_t, uint8_t) {
    // Each supply's byte: the board's own limits and that supply's.
    auto b = weak.lock();
    if (!b) {
      pr.appendStatus(pr.withinLimit(Supply::Vpp), pr.withinLimit(Supply::Vcc));
      return;
    }
    pr.appendStatus(b->currentWithinLimit(pr, Supply::Vpp), b->currentWithinLimit(pr, Supply::Vcc));
  });
  p.setCtlHandler(CtlPowerEnable, [weak](Programmer& pr, uint8_t a, uint8_t) {
    if (auto b = weak.lock()) b->setPowerPath(pr, a != 0);
  });
  p.setCtlHandler(CtlBoardCheck, [weak](Programmer& pr, uint8_t, uint8_t) {
    if (auto b = weak.lock()) b->boardCheck(pr);
  });
  p.addDevice(board);
  return board;
}

}  // namespace sim
