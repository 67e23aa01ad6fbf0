// Simulated AT89C51/52/55 in parallel programming mode (see At89c5xChip.h).
#include "sim/At89c5xChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/SocketBoard.h"

namespace sim {

namespace {

std::string Fmt(const char* format, auto... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

double Us(uint64_t ns) { return double(ns) / 1000.0; }

const char* ModeName(At89c5xChip::Mode m) {
  switch (m) {
    case At89c5xChip::Mode::Write: return "write";
    case At89c5xChip::Mode::Lock1: return "lock bit 1";
    case At89c5xChip::Mode::Lock2: return "lock bit 2";
    case At89c5xChip::Mode::Lock3: return "lock bit 3";
    case At89c5xChip::Mode::Erase: return "chip erase";
    case At89c5xChip::Mode::Read: return "read";
    case At89c5xChip::Mode::Signature: return "signature";
    default: return "idle";
  }
}

bool IsProgramMode(At89c5xChip::Mode m) {
  return m == At89c5xChip::Mode::Write || m == At89c5xChip::Mode::Lock1 || m == At89c5xChip::Mode::Lock2 ||
         m == At89c5xChip::Mode::Lock3 || m == At89c5xChip::Mode::Erase;
}

}  // namespace

At89c5xChip::At89c5xChip(const At89c5xPart& part) : part_(part), memory_(size_t(part.size), 0xFF) {
  in_.fill(-1);
}

int At89c5xChip::level(int pin) const {
  if (pin < 1 || pin > 40) return 0;
  return in_[size_t(pin)] > 0 ? 1 : 0;
}

void At89c5xChip::setInput(int pin, int lvl, uint64_t nowNs) {
  if (pin < 1 || pin > 40) return;
  in_[size_t(pin)] = int8_t(lvl < 0 ? -1 : (lvl ? 1 : 0));
  update(nowNs);
}

void At89c5xChip::setVccMillivolts(int mV, uint64_t nowNs) {
  settle(nowNs);
  if (busy_ && mV < 4500) {
    note(nowNs, Fmt("Vcc removed %.1f us into the self-timed write of %04Xh", Us(nowNs - (busyUntil_ - writeCycleNs_)),
                    busyAddress_));
    busy_ = false;  // the write never completes without supply
  }
  vccMv_ = mV;
  supplyOnPin(at89pin::kVcc, mV);
  update(nowNs);
}

void At89c5xChip::setVppMillivolts(int mV, uint64_t nowNs) {
  settle(nowNs);
  if (busy_ && mV < kVppMinMv && vppMv_ >= kVppMinMv) {
    note(nowNs, Fmt("Vpp removed %.1f us into the self-timed write of %04Xh (the cycle takes %.1f us)",
                    Us(nowNs - (busyUntil_ - writeCycleNs_)), busyAddress_, Us(writeCycleNs_)));
    if (strict_) busyFails_ = true;
  }
  if (enabled_ && pulseValid_ && mV < kVppMinMv && vppMv_ >= kVppMinMv) {
    note(nowNs, Fmt("Vpp removed during the %s pulse", ModeName(pulseMode_)));
    if (strict_) pulseValid_ = false;
  }
  if (mV >= kVppMinMv && vppMv_ < kVppMinMv && !powered())
    note(nowNs, Fmt("Vpp (%d mV) on EA while Vcc is at %d mV", mV, vccMv_));
  vppMv_ = mV;
  supplyOnPin(at89pin::kEa, mV);
  update(nowNs);
}

void At89c5xChip::setClockRunning(bool on, uint64_t nowNs) {
  clock_ = on;
  update(nowNs);
}

void At89c5xChip::supplyOnPin(int pin, int mV) {
  const int limit = pin == at89pin::kEa ? kEaRatingMv : kPinRatingMv;
  if (mV <= limit) return;
  const std::string text = Fmt("pin %d at %d mV exceeds its absolute maximum of %d mV", pin, mV, limit);
  if (std::find(ratings_.begin(), ratings_.end(), text) == ratings_.end()) ratings_.push_back(text);
}

int At89c5xChip::eaMillivolts() const {
  if (vppMv_ > 0) return vppMv_;
  return level(at89pin::kEa) ? 5000 : 0;
}

bool At89c5xChip::programState() const {
  return powered() && level(at89pin::kRst) == 1 && in_[at89pin::kPsen] == 0;
}

At89c5xChip::Mode At89c5xChip::mode() const {
  if (!powered()) return Mode::Off;
  if (!programState()) return Mode::Idle;
  const int code = level(at89pin::kP26) << 3 | level(at89pin::kP27) << 2 | level(at89pin::kP36) << 1 |
                   level(at89pin::kP37);
  switch (code) {
    case 0b0111: return Mode::Write;
    case 0b0011: return Mode::Read;
    case 0b0000: return Mode::Signature;
    case 0b1111: return Mode::Lock1;
    case 0b1100: return Mode::Lock2;
    case 0b1010: return Mode::Lock3;
    case 0b1000: return Mode::Erase;
    default: return Mode::Idle;
  }
}

bool At89c5xChip::enable() const { return IsProgramMode(mode()) && in_[at89pin::kProg] == 0; }

int At89c5xChip::address() const {
  int a = 0;
  for (int i = 0; i < 8; ++i) a |= level(at89pin::kAddressLow[size_t(i)]) << i;
  for (int i = 0; i < 6; ++i) a |= level(at89pin::kAddressHigh[size_t(i)]) << (8 + i);
  if (part_.a14Pin) a |= level(part_.a14Pin) << 14;
  return a;
}

uint8_t At89c5xChip::dataIn() const {
  int d = 0;
  for (int i = 0; i < 8; ++i) d |= level(at89pin::kData[size_t(i)]) << i;
  return uint8_t(d);
}

void At89c5xChip::note(uint64_t nowNs, const std::string& text) {
  log_.push_back(Fmt("%.3f ms: ", double(nowNs) / 1e6) + text);
}

void At89c5xChip::settle(uint64_t nowNs) {
  if (busy_ && nowNs >= busyUntil_) finishWrite(nowNs);
}

bool At89c5xChip::busy(uint64_t nowNs) {
  settle(nowNs);
  return busy_;
}

void At89c5xChip::finishWrite(uint64_t) {
  busy_ = false;
  if (busyFails_) return;
  if (busyAddress_ >= 0 && busyAddress_ < part_.size) {
    memory_[size_t(busyAddress_)] &= busyData_;  // programming clears bits only
    ++writesDone_;
  }
}

void At89c5xChip::update(uint64_t nowNs) {
  settle(nowNs);
  const bool e = enable();
  if (e && !enabled_) {
    enabled_ = true;
    rising(nowNs);
  } else if (!e && enabled_) {
    enabled_ = false;
    falling(nowNs);
  }
}

void At89c5xChip::rising(uint64_t nowNs) {
  pulseMode_ = mode();
  pulseStart_ = nowNs;
  pulseAddress_ = address();
  pulseData_ = dataIn();
  pulseValid_ = true;
  const int ea = eaMillivolts();
  if (ea < kVppMinMv || ea > kVppMaxMv) {
    note(nowNs, Fmt("%s pulse with EA/Vpp at %d mV: ignored", ModeName(pulseMode_), ea));
    pulseValid_ = false;
    return;
  }
  if (!clock_) {
    note(nowNs, Fmt("%s pulse without an oscillator on XTAL1", ModeName(pulseMode_)));
    if (strict_) {
      pulseValid_ = false;
      return;
    }
  }
  if (pulseMode_ == Mode::Write) {
    if (busy_) {
      note(nowNs, Fmt("write of %04Xh while the write of %04Xh is still busy: ignored", pulseAddress_, busyAddress_));
      pulseValid_ = false;
      return;
    }
    if (lockBits_ & 1) {
      note(nowNs, Fmt("write of %04Xh refused: lock bit 1 is programmed", pulseAddress_));
      pulseValid_ = false;
      return;
    }
    // The self-timed cycle starts here; RDY/BSY goes low.
    busy_ = true;
    busyFails_ = false;
    busyUntil_ = nowNs + writeCycleNs_;
    busyAddress_ = pulseAddress_;
    busyData_ = pulseData_;
  }
}

void At89c5xChip::falling(uint64_t nowNs) {
  const uint64_t width = nowNs - pulseStart_;
  bool ok = pulseValid_;
  if (pulseMode_ == Mode::Erase) {
    if (width < kEraseMinNs) {
      note(nowNs, Fmt("chip erase pulse of %.3f ms is shorter than 10 ms", double(width) / 1e6));
      if (strict_) ok = false;
    }
    if (!ok) return;
    if (part_.otp) {
      note(nowNs, "chip erase on a one-time-programmable part: nothing erased");
      return;
    }
    std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
    lockBits_ = 0;
    ++erasesDone_;
    return;
  }
  if (width < kPulseMinNs || width > kPulseMaxNs) {
    note(nowNs, Fmt("%s enable of %.3f us at %04Xh is outside 1-110 us", ModeName(pulseMode_), Us(width),
                    pulseAddress_));
    if (strict_) {
      ok = false;
      if (pulseMode_ == Mode::Write && busy_) busyFails_ = true;
    }
  }
  if (!ok) return;
  if (pulseMode_ == Mode::Lock1) lockBits_ |= 1;
  if (pulseMode_ == Mode::Lock2) lockBits_ |= 2;
  if (pulseMode_ == Mode::Lock3) lockBits_ |= 4;
}

uint8_t At89c5xChip::readByte(int a, uint64_t nowNs) {
  if (lockBits_ & 2) return 0xFF;  // verify disabled
  if (busy_ && a == busyAddress_) {
    // Data polling: the complement of the written bit 7 until the cycle ends.
    const uint8_t old = a < part_.size ? memory_[size_t(a)] : 0xFF;
    return uint8_t((old & 0x7F) | (~busyData_ & 0x80));
  }
  return a < part_.size ? memory_[size_t(a)] : 0xFF;
}

int At89c5xChip::output(int pin, uint64_t nowNs) {
  settle(nowNs);
  if (!programState()) return -1;
  if (pin == at89pin::kBusy) return busy_ ? 0 : 1;
  const auto it = std::find(at89pin::kData.begin(), at89pin::kData.end(), pin);
  if (it == at89pin::kData.end()) return -1;
  const int bit = int(it - at89pin::kData.begin());
  if (level(at89pin::kProg) != 1) return -1;
  const Mode m = mode();
  int a = address();
  // Address lines above the part's size are not decoded.
  int span = 1;
  while (span < part_.size) span <<= 1;
  a &= span - 1;
  uint8_t byte;
  if (m == Mode::Read) {
    byte = readByte(a, nowNs);
  } else if (m == Mode::Signature) {
    byte = (lockBits_ & 2) || a < 0x30 || a > 0x32 ? uint8_t(0xFF) : part_.signature[size_t(a - 0x30)];
  } else {
    return -1;
  }
  return (byte >> bit) & 1;
}

// ---- In the socket ------------------------------------------------------------------

std::array<int, 41> At89c5xSocketPins(At89c5xSeat seat) {
  std::array<int, 41> map{};
  for (int pin = 1; pin <= 40; ++pin) map[size_t(pin)] = pin;
  if (seat == At89c5xSeat::Adapter44) {
    // The adapter takes Vcc from socket pin 42 and Vpp from socket pin 33;
    // the P0.6 line that socket pin 33 carries on DIP 40 moves to pin 41.
    map[at89pin::kVcc] = 42;
    map[at89pin::kEa] = 33;
    map[33] = 41;
  }
  return map;
}

Package At89c5xPackage(At89c5xSeat seat) {
  Package pkg;
  if (seat == At89c5xSeat::Dip40) return Dip(40, 1);
  // The adapter's contacts: socket pins 1 to 42.
  for (int pin = 1; pin <= 42; ++pin) pkg.pins.push_back(pin);
  pkg.gnd = 20;
  pkg.vcc = 42;
  return pkg;
}

At89c5xSocket::At89c5xSocket(const At89c5xPart& part, At89c5xSeat seat)
    : chip_(part), seat_(seat), socketOf_(At89c5xSocketPins(seat)) {
  chipOf_.fill(0);
  for (int pin = 1; pin <= 40; ++pin) chipOf_[size_t(socketOf_[size_t(pin)])] = pin;
}

int At89c5xSocket::chipPin(int socketPin) const {
  return socketPin >= 1 && socketPin <= 48 ? chipOf_[size_t(socketPin)] : 0;
}

void At89c5xSocket::pinDriven(Programmer& p, int pin, int level) {
  const int cp = chipPin(pin);
  if (cp == 0 || cp == at89pin::kVcc) return;
  // A released pin reads as the programmer's pull.
  chip_.setInput(cp, level < 0 ? (p.supplies().pullUp ? 1 : 0) : level, p.clock().nowNs());
}

void At89c5xSocket::refreshInputs(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  for (int cp = 1; cp <= 40; ++cp) {
    if (cp == at89pin::kVcc || cp == at89pin::kGnd) continue;
    const int driven = p.drivenLevel(socketOf_[size_t(cp)]);
    chip_.setInput(cp, driven < 0 ? (p.supplies().pullUp ? 1 : 0) : driven, now);
  }
}

void At89c5xSocket::suppliesChanged(Programmer& p) {
  const Supplies& s = p.supplies();
  const uint64_t now = p.clock().nowNs();
  const int vccPin = s.vccPin & 0x7F;
  const int vppPin = s.vppPin & 0x7F;
  const int vccMv = s.vccLevel * 100;
  const int vppMv = s.vppLevel * 100;
  const bool grounded = s.gndPin == socketOf_[at89pin::kGnd] || s.gndPin2 == socketOf_[at89pin::kGnd];
  // Supplies on other chip pins count against their ratings.
  for (int cp = 1; cp <= 40; ++cp) {
    const int sp = socketOf_[size_t(cp)];
    if (cp != at89pin::kVcc && vccMv > 0 && sp == vccPin) chip_.supplyOnPin(cp, vccMv);
    if (cp != at89pin::kEa && vppMv > 0 && sp == vppPin) chip_.supplyOnPin(cp, vppMv);
  }
  const bool vccOn = grounded && vccMv > 0 && vccPin == socketOf_[at89pin::kVcc];
  chip_.setVccMillivolts(vccOn ? vccMv : 0, now);
  const int ea = vppPin == socketOf_[at89pin::kEa] ? vppMv : 0;
  chip_.setVppMillivolts(ea, now);
  chip_.setClockRunning(s.clockPin == socketOf_[at89pin::kXtal1], now);
  refreshInputs(p);
}

int At89c5xSocket::pinLevel(Programmer& p, int pin) {
  const int cp = chipPin(pin);
  if (cp == 0) return -1;
  return chip_.output(cp, p.clock().nowNs());
}

std::shared_ptr<At89c5xSocket> SeatAt89c5x(Programmer& p, const At89c5xPart& part, At89c5xSeat seat,
                                           SocketBoard* board) {
  auto device = std::make_shared<At89c5xSocket>(part, seat);
  if (board) board->package = At89c5xPackage(seat);
  p.addDevice(device);
  return device;
}

}  // namespace sim
