// The 8051 parallel programming engine (see ParallelFrame.h).
#include "families/mcs51/ParallelFrame.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/ReadBack.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Operation;
using family::Result;

template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Queue room kept for one byte's program sequence.
constexpr int kByteRoom = 1024;

// An option's item kept inside a list of `count` items (`fallback` when
// the window gave none).
int Item(const Job& job, const char* option, int fallback, size_t count) {
  const int64_t v = job.options.Get(option, fallback);
  return int(std::clamp<int64_t>(v, 0, std::max<int64_t>(0, int64_t(count) - 1)));
}

// The package's socket pin for a step's pin (its supply and ground pins
// by their pseudo numbers).
int SocketPin(const PackageColumn& p, int pin) {
  switch (pin) {
    case pin::kPackageVcc: return p.vccPin;
    case pin::kPackageVpp: return p.vppPin;
    case pin::kPackageGnd: return p.gndPin;
    default: return pin;
  }
}

// The part's own power-down, which the frame names to the link at every
// supply rise: the recipe's ports down, then, where XTAL1 leads the order,
// Vpp off and the oscillator stopped (XTAL1's driver low before the clock
// lets go of it, as StopClock), then the link's power-down with the
// order's pins low first. Plain values: it may run after the job.
struct OwnPowerDown {
  Sequence portsDown;
  PackageColumn package;
  bool holdsXtal1 = false;
  std::vector<int> order;  // socket pins

  void operator()(lnk::Link& l) const {
    for (const Step& s : portsDown) {
      const int pin = SocketPin(package, s.a);
      switch (s.kind) {
        case StepKind::High: l.PinHigh(pin); break;
        case StepKind::Low: l.PinLow(pin); break;
        case StepKind::Port: l.WritePort(s.a, s.b); break;
        case StepKind::VppPin:
          // A power-down switches Vpp off; it raises no supply.
          if (s.a != 0) throw std::logic_error("a ports-down step that raises Vpp");
          l.SetVppPin(0);
          break;
        case StepKind::ClockPin: l.SetClockPin(pin); break;
        case StepKind::Wait:
          for (int i = 0; i < s.b; ++i) l.QueueCmd1(uint8_t(s.a));
          break;
        case StepKind::Flush: l.FlushQueue(); break;
        default: throw std::logic_error("a ports-down step the power-down does not take");
      }
    }
    if (holdsXtal1) {
      l.SetVppPin(0);
      l.PinLow(pin::kXtal1);
      l.SetPinReleased(pin::kXtal1, 0);
      l.SetClockPin(0);
    }
    l.PowerDown(order);
  }
};

}  // namespace

int ChosenItem(const Job& job, const ChoiceGroup& group) {
  return Item(job, group.option, group.initial, group.items.size());
}

std::vector<Area> Areas(const Recipe& recipe, const Row& row) {
  std::vector<Area> areas;
  int32_t next = 0;
  for (const Region& r : row.regions ? *row.regions : recipe.regions) {
    const int32_t start = r.start >= 0 ? r.start : next;
    const int32_t size = r.size >= 0 ? r.size : row.lastAddress + 1;
    areas.push_back({&r, start, size});
    next = start + size;
  }
  return areas;
}

std::vector<int> DrivenPins(const Recipe& r) {
  std::set<int> driven, released;
  std::vector<const Sequence*> all = {&r.setup,         &r.powerUp,          &r.reset,          &r.read.perByte,
                                      &r.address.latch, &r.address.step,     &r.pulses.programByte,
                                      &r.pulses.erase,  &r.identity.enter,   &r.identity.leave,
                                      &r.identity.strobe};
  if (r.readOnly) all.push_back(&r.readOnly->perByte);
  if (r.blankOnly) all.push_back(&r.blankOnly->perByte);
  for (const Sequence& s : r.identity.blockModes) all.push_back(&s);
  for (const OpRecipe* op : {&r.readOp, &r.blankOp, &r.verifyOp, &r.writeOp, &r.eraseOp, &r.lockOp, &r.configOp,
                             &r.configReadOp}) {
    all.push_back(&op->enter);
    all.push_back(&op->leave);
  }
  for (const Region& region : r.regions)
    all.insert(all.end(), {&region.enterRead, &region.enterWrite, &region.pageStart, &region.pageEnd});
  for (const ChoiceGroup& group : r.choices)
    for (const Sequence& s : group.items) all.push_back(&s);
  for (const LockMode& m : r.lockModes)
    for (const Sequence& s : m.pulses) all.push_back(&s);
  if (r.lockBoxes) {
    all.push_back(&r.lockBoxes->pulse);
    for (const Sequence& s : r.lockBoxes->perBox) all.push_back(&s);
  }
  if (r.lockRead) all.push_back(&r.lockRead->enter);
  if (r.lockReadBack) all.push_back(&r.lockReadBack->enter);
  if (r.config) all.insert(all.end(), {&r.config->write, &r.config->read});
  for (const std::vector<Sequence>& mode : r.pulses.lock)
    for (const Sequence& s : mode) all.push_back(&s);
  for (const auto& [maker, p] : r.makerPulses) all.push_back(&p.programByte);
  for (const ConfigAction& a : r.configActions) {
    all.insert(all.end(), {&a.recipe.enter, &a.recipe.leave, &a.readPage});
    if (a.readBack) all.insert(all.end(), {&a.readBack->recipe.enter, &a.readBack->recipe.leave});
    for (const ConfigStep& step : a.steps) all.push_back(&step.steps);
  }
  for (const ConfigReadout& c : r.configReadouts) all.insert(all.end(), {&c.recipe.enter, &c.recipe.leave});
  for (const Sequence* s : all) {
    for (const Step& step : *s) {
      if (step.a < 1) continue;  // the package's pins come with the supplies
      if (step.kind == StepKind::High || step.kind == StepKind::Low || step.kind == StepKind::Toggle)
        driven.insert(step.a);
      if (step.kind == StepKind::Release) released.insert(step.a);
    }
  }
  if (r.address.kind != AddressOut::Kind::TwoPorts && r.address.kind != AddressOut::Kind::Counter)
    for (int p : r.address.high)
      if (p > 0) driven.insert(p);
  std::vector<int> pins;
  for (int p : driven)
    if (!released.count(p)) pins.push_back(p);
  return pins;
}

int AddressBits(const AddressOut& address) {
  int bits = 8;
  while (bits - 8 < int(address.high.size()) && address.high[size_t(bits - 8)] != 0) ++bits;
  return bits;
}

Frame::Frame(const Recipe& recipe, Job& job) : recipe_(recipe), job_(job), target_(job.RowAs<CapturedRow>()) {}

// ---- Pin sequences -------------------------------------------------------------------

int& Frame::levelOf(int pin) {
  if (pin >= 0 && size_t(pin) < levels_.size()) return levels_[size_t(pin)];
  return otherLevels_[pin];
}

void Frame::Play(const Sequence& steps, uint8_t byte, int address) {
  lnk::Link& l = job_.link;
  const PackageColumn& p = target_.package;
  const auto socketPin = [&](int pin) { return SocketPin(p, pin); };
  for (const Step& s : steps) {
    switch (s.kind) {
      case StepKind::High:
        l.PinHigh(socketPin(s.a));
        levelOf(socketPin(s.a)) = 1;
        break;
      case StepKind::Low:
        l.PinLow(socketPin(s.a));
        levelOf(socketPin(s.a)) = 0;
        break;
      case StepKind::Toggle: {
        int& level = levelOf(socketPin(s.a));
        level = level ? 0 : 1;
        l.SetPinLevel(level, socketPin(s.a));
        break;
      }
      case StepKind::Release: l.SetPinReleased(socketPin(s.a), 1); break;
      case StepKind::Drive: l.SetPinReleased(socketPin(s.a), 0); break;
      case StepKind::Bus: l.SetBusDirection(s.a); break;
      case StepKind::Port: l.WritePort(s.a, s.b); break;
      case StepKind::Put: {
        int v = s.c;
        switch (Value(s.b)) {
          case Value::Byte: v = byte; break;
          case Value::AddressLow: v = address & 0xFF; break;
          case Value::AddressHigh: v = (address >> 8) & 0xFF; break;
          default: break;
        }
        l.QueueCmd2(uint8_t(s.a), uint8_t(v));
        break;
      }
      case StepKind::Sample:
        l.QueueCmd1(uint8_t(s.a));
        samplesQueued_ = true;
        break;
      case StepKind::Reply: {
        std::array<uint8_t, 64> thrownAway{};
        ReadReply(thrownAway);
        break;
      }
      // A long wait in transfers the link waits out (a pulse's pins hold
      // through their gaps).
      case StepKind::Wait: l.QueueHeldWait(uint8_t(s.a), s.b); break;
      case StepKind::SpeedWait: l.QueueHeldWait(uint8_t(s.a), s.b + s.c * speedItem()); break;
      case StepKind::VccPin:
        // The oscillator stands still before Vcc goes (the pins go low with it).
        if (socketPin(s.a) == 0 && vccOn_ && HoldsXtal1()) StopClock();
        if (socketPin(s.a) != 0 && !vccOn_) ReleaseOutputs();
        if (socketPin(s.a) != 0) NamePowerDown();
        SupplyOnto(vccOn_, socketPin(s.a));
        l.SetVccPin(socketPin(s.a));
        if (socketPin(s.a) != 0) down_ = false;
        CheckRises();  // before any other supply steps
        break;
      case StepKind::VppPin:
        if (socketPin(s.a) != 0) NamePowerDown();
        SupplyOnto(vppOn_, socketPin(s.a));
        l.SetVppPin(socketPin(s.a));
        CheckRises();
        break;
      case StepKind::GndPin: l.SetGndPin(socketPin(s.a)); break;
      case StepKind::ClockPin: l.SetClockPin(socketPin(s.a)); break;
      case StepKind::Vpp2Pin:
        if (socketPin(s.a) != 0) NamePowerDown();
        SupplyOnto(vpp2On_, socketPin(s.a));
        l.SetVpp2Pin(socketPin(s.a));
        CheckRises();
        break;
      case StepKind::Pin18: l.SetCtl18Pin(socketPin(s.a)); break;
      case StepKind::VccLevel:
        SupplyLevel(vccOn_, s.a);
        l.SetVccMillivolts(s.a == pin::kRowVcc ? target_.vccMv : s.a);
        CheckRises();  // a level raised on a pin is a rise too
        break;
      case StepKind::VppLevel:
        SupplyLevel(vppOn_ || vpp2On_, s.a);
        l.SetVppMillivolts(s.a);
        CheckRises();
        break;
      case StepKind::AllPins: l.DriveAllPins(s.a); break;
      case StepKind::Flush: l.FlushQueue(); break;
      case StepKind::WaitReady: l.QueueCmd4(OpCtlWrite, CtlWaitPin, uint8_t(socketPin(s.a)), uint8_t(s.b)); break;
      case StepKind::Together:
        while (l.QueueLength() % 64 + s.a > 64) l.QueueCmd1(OpNop);
        break;
      case StepKind::Address: SetAddress(s.a); break;
      case StepKind::NextAddress: NextAddress(); break;
      case StepKind::OverCurrent: CheckOverCurrent(); break;
      case StepKind::Progress: progress(s.a); break;
      case StepKind::ProgressRange: job_.report.ProgressRange(s.a); break;
      case StepKind::Choice: {
        const ChoiceGroup& group = recipe_.choices.at(size_t(s.a));
        Play(group.items[size_t(Item(job_, group.option, group.initial, group.items.size()))], byte, address);
        break;
      }
      case StepKind::AddressInHand: SetAddress(address); break;
      case StepKind::StatusCount: status(Format(recipe_.statusTexts.at(size_t(s.a)), s.b)); break;
      case StepKind::RouteVpp:
        if (socketPin(s.a) != 0) NamePowerDown();
        SupplyOnto(vppOn_, socketPin(s.a));
        l.RouteVppToPin(socketPin(s.a));
        CheckRises();
        break;
      case StepKind::PowerDown:
        switchOff();
        levels_.fill(0);
        otherLevels_.clear();
        break;
      case StepKind::StopClock: StopClock(); break;
      case StepKind::VccInReset: VccInReset(socketPin(s.a)); break;
    }
  }
}

int Frame::speedItem() const { return Item(job_, kSpeedOption, recipe_.defaultWriteSpeed, recipe_.writeSpeeds.size()); }

// ---- Role operations ---------------------------------------------------------------

// ---- Supply rises ---------------------------------------------------------------------
//
// Every rise of a supply is followed by an over-current check, as one step
// with the rise: before any other supply steps, before the chip's bytes
// are judged and before that supply goes off again (the programmer's limit
// holds only while the supply is on): a short that came with a rise no
// sequence checks ends the operation all the same. The check waits while
// read samples are queued (their reply comes first).

// ---- The 40-pin 8051 held in reset ----------------------------------------------------
//
// The parts are static down to 0 Hz: with XTAL1 held low the chip runs
// nothing, whatever RST does. A floating XTAL1 may oscillate on what it
// picks up, and the clock on it with RST low runs the chip's program, which
// drives ALE, PSEN and, with EA low, P0 and P2 against the programmer. So
// the oscillator stops before RST goes low or Vcc goes (the AT89S52's
// power-off: XTAL1 low, RST low, Vcc off), and Vcc rises with RST high in
// the same transfer before the clock comes (its power-up: Vcc, RST high,
// then the clock).

bool Frame::HoldsXtal1() const {
  // First in the order: the 20-pin images' orders carry socket pin 19 as a
  // port line among the others.
  return !recipe_.powerDownOrder.empty() && recipe_.powerDownOrder.front() == pin::kXtal1;
}

void Frame::StopClock() {
  lnk::Link& l = job_.link;
  // The driver first: the pin never floats between the clock and it.
  l.PinLow(pin::kXtal1);
  l.SetPinReleased(pin::kXtal1, 0);
  l.SetClockPin(0);
  levelOf(pin::kXtal1) = 0;
}

lnk::Link::PartPowerDown Frame::OwnPowerDownOf() const {
  const PackageColumn& p = target_.package;
  OwnPowerDown down{.portsDown = recipe_.portsDown, .package = p, .holdsXtal1 = HoldsXtal1(), .order = {}};
  for (int pin : recipe_.powerDownOrder) down.order.push_back(SocketPin(p, pin));
  return down;
}

void Frame::NamePowerDown() { job_.link.NamePowerDown(OwnPowerDownOf()); }

void Frame::VccInReset(int vccPin) {
  lnk::Link& l = job_.link;
  NamePowerDown();
  StopClock();
  ReleaseOutputs();
  CheckRises();
  vccOn_ = true;
  down_ = false;
  try {
    family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
      rise.Vcc(vccPin);
      l.PinHigh(pin::kRst);
      l.QueueCmd1(OpWait10ms);  // the supply settles, as after every Vcc switch
    });
  } catch (const family::OverCurrentFailed&) {
    // The check has switched the supplies off and told the user.
    down_ = true;
    vccOn_ = vppOn_ = vpp2On_ = false;
    throw;
  }
  riseUnchecked_ = false;
  levelOf(pin::kRst) = 1;
}

void Frame::ReleaseOutputs() {
  lnk::Link& l = job_.link;
  const int busy = target_.row.busyPin >= 0 ? target_.row.busyPin : recipe_.busyPin;
  uint64_t pins = 0;
  // On the 44-pin adapter EA/Vpp takes socket pin 33 and P0.6 comes out
  // on socket pin 41.
  const bool adapter = target_.package.vppPin == 33;
  for (int pin : recipe_.readOutPins) pins |= uint64_t(1) << ((adapter && pin == 33 ? 41 : pin) - 1);
  if (busy > 0) {
    l.SetPinReleased(busy, 1);
    pins |= uint64_t(1) << (busy - 1);
  }
  l.ChipDrives(pins);
  if (samplesQueued_) return;  // their read has let go of the lines already
  l.QueueCmd1(uint8_t(recipe_.releaseRead));
  samplesQueued_ = true;
  std::array<uint8_t, 64> thrownAway{};
  ReadReply(thrownAway);
}

void Frame::CheckOverCurrent() {
  riseUnchecked_ = false;
  if (job_.services.OverCurrentOk()) return;
  // The check has switched the supplies off and told the user.
  down_ = true;
  vccOn_ = vppOn_ = vpp2On_ = false;
  throw family::OverCurrentFailed();
}

void Frame::CheckRises() {
  if (riseUnchecked_ && !samplesQueued_) CheckOverCurrent();
}

void Frame::SupplyOnto(bool& on, int pin) {
  if (pin != 0) {
    on = true;
    riseUnchecked_ = true;
    return;
  }
  if (on) CheckRises();
  on = false;
}

void Frame::SupplyLevel(bool on, int millivolts) {
  if (!on) return;
  if (millivolts == 0) CheckRises();
  else riseUnchecked_ = true;
}

// The check follows the read (the limit holds while the supply is on):
// a status read with samples still queued would take their bytes for it.
// The bytes read are kept over the check (they may lie in the link's reply
// buffer, which the status reply fills).
void Frame::ReadBlock256(std::span<uint8_t> dest) {
  job_.link.ReadBlock256(dest);
  samplesQueued_ = false;
  CheckRisesKeeping(dest);
}

void Frame::ReadReply(std::span<uint8_t> dest) {
  job_.link.ReadReply(dest);
  samplesQueued_ = false;
  CheckRisesKeeping(dest);
}

void Frame::CheckRisesKeeping(std::span<uint8_t> bytes) {
  if (!riseUnchecked_) return;
  const std::vector<uint8_t> kept(bytes.begin(), bytes.end());
  CheckRises();
  std::copy(kept.begin(), kept.end(), bytes.begin());
}

void Frame::switchOff(bool checkRises) {
  if (checkRises) CheckRises();
  riseUnchecked_ = false;
  vccOn_ = vppOn_ = vpp2On_ = false;
  // The part's own power-down, the one named at the rise (NamePowerDown):
  // the ports down, Vpp first (no pin moves under it), then the
  // oscillator, so that the order's RST and the other pins go low with it
  // stopped.
  OwnPowerDownOf()(job_.link);
  if (HoldsXtal1()) levelOf(pin::kXtal1) = 0;
  for (const Step& s : recipe_.portsDown)
    if (s.kind == StepKind::High || s.kind == StepKind::Low) levelOf(SocketPin(target_.package, s.a)) = 0;
  down_ = true;
}

bool Frame::CheckContact() {
  switch (recipe_.contact) {
    case Contact::None: return true;
    case Contact::FixedDip40: return job_.services.ContactCheck(kDip40Column.gndPin, ContactMask(kDip40Column)) != 0;
    case Contact::Package: break;
  }
  return job_.services.ContactCheck(target_.package.gndPin, ContactMask(target_.package)) != 0;
}

void Frame::PowerUp() { Play(recipe_.powerUp); }

void Frame::ResetChip() {
  if (recipe_.resetPowersUp) PowerUp();
  Play(recipe_.reset);
}

const AddressOut& Frame::addressOut() const {
  return target_.row.address ? *target_.row.address : recipe_.address;
}

void Frame::SetAddress(int address) {
  const AddressOut& out = addressOut();
  lnk::Link& l = job_.link;
  address_ = address;
  AddressLow = uint8_t(address & 0xFF);
  switch (out.kind) {
    case AddressOut::Kind::Counter:
      return;  // the chip's own counter (reset at power-up) is there already
    case AddressOut::Kind::PortAndPins:
      l.WritePort(out.lowPort, AddressLow);
      break;
    case AddressOut::Kind::LatchedData:
      l.QueueCmd2(BusDataOut, AddressLow);
      Play(out.latch);
      break;
    case AddressOut::Kind::TwoPorts:
      l.WritePort(out.lowPort, AddressLow);
      l.WritePort(out.highPort, (address >> 8) & 0xFF);
      return;
  }
  for (size_t bit = 0; bit < out.high.size(); ++bit) {
    const int p = out.high[bit];
    if (p != 0) l.SetPinLevel((address >> (8 + bit)) & 1, p);
  }
}

void Frame::NextAddress() {
  const AddressOut& out = addressOut();
  if (out.kind == AddressOut::Kind::Counter) {
    ++address_;
    AddressLow = uint8_t(address_ & 0xFF);
    Play(out.step);
    return;
  }
  AddressLow = uint8_t(AddressLow + 1);
  address_ = (address_ & ~0xFF) | AddressLow;
  if (out.kind == AddressOut::Kind::LatchedData) {
    job_.link.QueueCmd2(BusDataOut, AddressLow);
    Play(out.latch);
    return;
  }
  job_.link.WritePort(out.lowPort, AddressLow);
}

const Pulses& Frame::pulses() const {
  for (const auto& [maker, p] : recipe_.makerPulses)
    if (job_.selection.expectedSignature[0] == maker) return p;
  return target_.row.pulses ? *target_.row.pulses : recipe_.pulses;
}

void Frame::EnterMode(const OpRecipe& mode) {
  if (mode.reset) ResetChip();
  if (mode.powerUp) PowerUp();
  Play(mode.enter);
}

void Frame::ReenterAs(const OpRecipe& from, const OpRecipe& to) {
  if (!down_) Play(from.leave);
  switchOff();
  EnterMode(to);
}

void Frame::LeaveAndSwitchOff(const OpRecipe& r) {
  if (!down_) Play(r.leave);
  switchOff();
}

void Frame::ProgramByte(uint8_t value) { Play(pulses().programByte, value, address_); }

bool Frame::Identify() {
  const Identity& id = recipe_.identity;
  if (*id.reading) status(id.reading);
  if (id.contact && !CheckContact()) return false;
  const std::array<uint8_t, 4> bytes = ReadIdBytes();
  std::copy_n(bytes.begin(), 3, ReadSignature.begin());
  const uint8_t fourth = bytes[3];
  job_.options.Set(kReadSignature, ReadSignature[0] | ReadSignature[1] << 8 | ReadSignature[2] << 16);
  status(id.shown >= 3 ? Format(id.text, ReadSignature[0], ReadSignature[1], ReadSignature[2], fourth)
                       : Format(id.text, ReadSignature[0], ReadSignature[1]));
  return true;
}

std::array<uint8_t, 4> Frame::ReadIdBytes() {
  const Identity& id = recipe_.identity;
  if (id.reset) ResetChip();
  PowerUp();
  Play(id.enter);
  const std::span<uint8_t> block = job_.link.ReplyBuffer().first(256);
  uint8_t fourth = 0xFF;
  if (!id.byteReads.empty()) {
    for (size_t i = 0; i < id.byteReads.size(); ++i) Play(id.byteReads[i], 0xFF, id.addresses[std::min<size_t>(i, 2)]);
    job_.link.QueueCmd2(OpNop, 0x00);
    ReadReply(block);
    ReadSignature = {};
    for (size_t i = 0; i < ReadSignature.size() && i < id.byteReads.size(); ++i) ReadSignature[i] = block[i];
  } else if (!id.blockModes.empty()) {
    ReadSignature = {0xFF, 0xFF, 0xFF};
    for (size_t i = 0; i < id.blockModes.size() && i < ReadSignature.size(); ++i) {
      Play(id.blockModes[i]);
      SetAddress(std::max(id.addresses[i], 0));
      ReadBlock256(block);
      ReadSignature[i] = block[0];
    }
  } else if (id.strobed) {
    std::vector<int> addresses(id.addresses.begin(), id.addresses.end());
    if (id.fourth >= 0) addresses.push_back(id.fourth);
    for (int a : addresses) {
      if (a < 0) continue;
      SetAddress(a);
      Play(id.strobe.empty() ? recipe_.read.perByte : id.strobe, 0xFF, a);
    }
    std::array<uint8_t, 64> reply{};
    ReadReply(reply);
    size_t next = 0;
    for (size_t i = 0; i < ReadSignature.size(); ++i) ReadSignature[i] = id.addresses[i] < 0 ? 0xFF : reply[next++];
    if (id.fourth >= 0) fourth = reply[next];
  } else if (id.readPath) {
    int bytes = 1;
    for (int a : id.addresses) bytes = std::max(bytes, a + 1);
    const std::vector<uint8_t> read = ReadFirst(std::min(bytes, 256));
    for (size_t i = 0; i < ReadSignature.size(); ++i)
      ReadSignature[i] = id.addresses[i] >= 0 && size_t(id.addresses[i]) < read.size() ? read[size_t(id.addresses[i])]
                                                                                      : 0xFF;
  } else if (id.blockPerByte) {
    SetAddress(0);
    ReadBlock256(block);  // a first read whose bytes are not used
    for (size_t i = 0; i < ReadSignature.size(); ++i) {
      SetAddress(id.addresses[i]);
      ReadBlock256(block);
      ReadSignature[i] = block[0];
    }
  } else {
    SetAddress(0);
    ReadBlock256(block);
    for (size_t i = 0; i < ReadSignature.size(); ++i)
      ReadSignature[i] = id.addresses[i] < 0 ? 0xFF : block[size_t(std::clamp(id.addresses[i], 0, 255))];
  }
  if (id.fourth >= 0 && id.byteReads.empty() && id.blockModes.empty() && !id.strobed && !id.readPath)
    fourth = block[size_t(id.fourth & 0xFF)];
  // A short at the power-up ends the operation that identifies the chip:
  // bytes read from a chip whose supply was cut are not its signature.
  CheckOverCurrent();
  Play(id.leave);
  switchOff();
  return {ReadSignature[0], ReadSignature[1], ReadSignature[2], fourth};
}

int Frame::CheckSignature() {
  const Identity& id = recipe_.identity;
  if (!Identify()) return 0;
  const auto& expected = job_.selection.expectedSignature;
  const bool three = id.comparedBytes >= 3;
  status(three ? Format(id.compared, ReadSignature[0], ReadSignature[1], ReadSignature[2], expected[0], expected[1],
                        expected[2])
               : Format(id.compared, ReadSignature[0], ReadSignature[1], expected[0], expected[1]));
  if (expected[0] == 0) return 1;
  const bool firstTwo = ReadSignature[0] == expected[0] && ReadSignature[1] == expected[1];
  if (firstTwo && (!three || ReadSignature[2] == expected[2])) return 1;
  if (firstTwo && id.alternativeFlag >= 0 && (target_.row.flags >> id.alternativeFlag & 1) &&
      std::find(id.alternativeThird.begin(), id.alternativeThird.end(), ReadSignature[2]) != id.alternativeThird.end())
    return 1;
  if (id.mismatchRefusal) {
    status(id.mismatchRefusal);
    return 0;
  }
  const bool locked = ReadSignature[0] == 0xFF && (id.lockedWhenFirstFF || ReadSignature[1] == 0xFF);
  return job_.Ask(locked ? id.lockedWriteQuestion : id.wrongChipQuestion) ? 1 : 0;
}

const LockRead* Frame::LockReadOf() const {
  return recipe_.lockRead && !target_.row.noLockRead ? &*recipe_.lockRead : nullptr;
}

uint8_t Frame::ReadLockBits() {
  const LockRead& r = *LockReadOf();
  PowerUp();
  Play(r.enter);
  SetAddress(0);
  const std::span<uint8_t> block = job_.link.ReplyBuffer().first(256);
  ReadBlock256(block);
  switchOff();
  return uint8_t(block[0] & r.mask);
}

// ---- The area walk -------------------------------------------------------------------

void Frame::ReadBlock(int a, std::span<uint8_t> dest, int count) {
  const ReadPath& path = *path_;
  if (path.kind == ReadPath::Kind::Block256) {
    SetAddress(a);
    ReadBlock256(dest);
    return;
  }
  if (path.addressPerBlock) SetAddress(a);
  for (int i = 0; i < std::clamp(count, 0, 64); ++i) Play(path.perByte, 0xFF, a + i);
  ReadReply(dest);
}

std::pair<int32_t, int32_t> Frame::ExcludedRange() const {
  if (!recipe_.excluded) return {1, 0};
  const ExcludedArea& x = *recipe_.excluded;
  const int64_t n = std::clamp<int64_t>(job_.options.Get(x.option, x.initial), 0, std::max(0, x.items - 1));
  return {int32_t(x.end + 1 - n * x.unitBytes), x.end};
}

std::vector<uint8_t> Frame::ReadFirst(int bytes) {
  std::vector<uint8_t> all;
  std::vector<uint8_t> reply(256);
  SetAddress(0);
  for (int a = 0; a < bytes; a += BlockBytes()) {
    const int count = std::min(BlockBytes(), bytes - a);
    ReadBlock(a, reply, count);
    all.insert(all.end(), reply.begin(), reply.begin() + count);
  }
  return all;
}

void Frame::ReadWalk(Walk walk) {
  path_ = walk == Walk::Read && recipe_.readOnly    ? &*recipe_.readOnly
          : walk == Walk::Blank && recipe_.blankOnly ? &*recipe_.blankOnly
                                                     : &recipe_.read;
  const int block = BlockBytes();
  std::vector<uint8_t> reply(size_t(std::max(block, 64)));
  // The area blank check and verify leave out (first > last: none).
  const auto [skipFirst, skipLast] = walk == Walk::Read ? std::pair<int32_t, int32_t>{1, 0} : ExcludedRange();
  for (const Area& area : Areas(recipe_, target_.row)) {
    const Region& r = *area.region;
    if (walk == Walk::Blank && (!r.blankChecked || (*r.blankSkippedBy && job_.options.Get(r.blankSkippedBy, 0) != 0)))
      continue;
    Play(r.enterRead);
    for (int a = area.start; a < area.last(); a += block) {
      if (a >= skipFirst && a + block - 1 <= skipLast) continue;
      if (r.progress) {
        // Past the job end: the read goes on through a region not bounded by
        // it, the read and verify through all of a window that reads unbounded.
        const bool onPastEnd = (walk == Walk::Read && !r.boundedByJobEnd && !r.readBoundedByJobEnd) ||
                               (walk != Walk::Blank && recipe_.readsUnbounded) || recipe_.ignoresJobEnd;
        if (a > job_.jobEnd && !onPastEnd) break;
        progress(a);
      }
      if (walk == Walk::Read) {
        const std::span<uint8_t> dest = job_.Bytes(a, block);
        if (block == 256) {
          ReadBlock(a, dest);
        } else {
          ReadBlock(a, reply);
          std::copy_n(reply.begin(), block, dest.begin());
        }
        continue;
      }
      ReadBlock(a, reply);
      const std::span<const uint8_t> want =
          walk == Walk::Verify ? std::span<const uint8_t>(job_.Bytes(a, block)) : std::span<const uint8_t>();
      const int32_t last = walk == Walk::Verify && r.lastByteReserved ? area.last() - 1 : area.last();
      for (int i = 0; i < block && a + i <= last; ++i) {
        const uint8_t expected = walk == Walk::Verify ? want[size_t(i)] : 0xFF;
        if (reply[size_t(i)] == expected) continue;
        progress(a + i);
        throw family::OperationFailed(walk == Walk::Verify
                                          ? Format(recipe_.compare.mismatch, a + i, expected, reply[size_t(i)])
                                          : std::string(recipe_.compare.notBlank));
      }
    }
  }
}

void Frame::WriteWalk() {
  lnk::Link& l = job_.link;
  for (const Area& area : Areas(recipe_, target_.row)) {
    const Region& r = *area.region;
    const std::span<const uint8_t> bytes = job_.Bytes(area.start, area.size);
    Play(r.enterWrite);
    if (r.pageBytes == 0) {
      const int32_t last = r.lastByteReserved ? area.last() - 1 : area.last();
      int64_t byteWaitUs = 0;
      for (int a = area.start; a <= last; ++a) {
        if ((a & 0xFF) == 0 || a == area.start) {
          l.FlushQueue();
          progress(a);
          SetAddress(a);
        }
        if (a > job_.jobEnd && r.boundedByJobEnd && !recipe_.ignoresJobEnd) break;
        // A long pulse train (25 quick pulses a byte) fills the queue
        // before the block ends: it goes out when nearly full, or before
        // its bytes' waits (as long as the last byte's) would take the
        // transfer past the link's limit; each byte's pulses go whole.
        if (l.QueueLength() > lnk::kCommandQueueSize - kByteRoom) l.FlushQueue();
        l.FlushBeforeWait(byteWaitUs);
        const int64_t before = l.QueuedWaitUs();
        ProgramByte(bytes[size_t(a - area.start)]);
        NextAddress();
        byteWaitUs = l.QueuedWaitUs() - (l.QueuedWaitUs() >= before ? before : 0);
      }
      l.FlushQueue();
      continue;
    }
    for (int a = area.start; a < area.last(); a += r.pageBytes) {
      if (r.progress) {
        if (a > job_.jobEnd && r.boundedByJobEnd && !recipe_.ignoresJobEnd) break;
        progress(a);
      }
      SetAddress(a);
      Play(r.pageStart);
      for (int i = 0; i < r.pageBytes && a + i <= area.last(); ++i) {
        ProgramByte(bytes[size_t(a + i - area.start)]);
        NextAddress();
      }
      Play(r.pageEnd, 0xFF, a);
    }
    l.FlushQueue();
  }
}

// ---- Operations ------------------------------------------------------------------------

Result Frame::RunOp(const OpRecipe& r, const std::function<void()>& work) {
  if (target_.row.refused) return Result::Failed(family::Outcome::Refused, target_.row.refused);
  Operation op;
  op.contactCheck = [&] {
    if (r.contact && !CheckContact()) return 0;
    // A chip whose lock bits disable programming: refused before any
    // question and before a byte is written.
    if (r.refusesWriteLocked && LockReadOf() && (ReadLockBits() & LockReadOf()->writeLocked) != 0) {
      status(family::kChipProtectedText);
      return 0;
    }
    // A lock the part shows in a configuration read: read first, before
    // any question about the identification, and a locked chip refused.
    if (recipe_.protectionRead &&
        ProtectionBits(uint8_t((r.refusesReadLocked ? recipe_.protectionRead->readLocked : 0) |
                               (r.refusesWriteLocked ? recipe_.protectionRead->writeLocked : 0))) != 0) {
      status(family::kChipProtectedText);
      return 0;
    }
    switch (r.identity) {
      case IdCheck::None: break;
      case IdCheck::Read:
        if (!Identify()) return 0;
        break;
      case IdCheck::LockedQuestion:
        if (!Identify()) return 0;
        if (ReadSignature[0] == 0xFF && ReadSignature[1] == 0xFF && !job_.Ask(recipe_.identity.lockedBlankQuestion))
          return 0;
        break;
      case IdCheck::BeforeWrite:
        if (CheckSignature() == 0) return 0;
        break;
      case IdCheck::NotLocked:
        // A locked chip reads FFh everywhere: refused before anything is read.
        if (LockReadOf() && ReadLockBits() != 0) {
          status(LockReadOf()->lockedBlank);
          return 0;
        }
        break;
    }
    // A chip whose lock bits disable read-out answers FFh: its bytes are
    // not the program, and a read, blank check or verify of it never says
    // "OK".
    if (r.refusesReadLocked && LockReadOf() && (ReadLockBits() & LockReadOf()->readLocked) != 0) {
      status(family::kChipProtectedText);
      return 0;
    }
    return 1;
  };
  op.stepText = r.stepText;
  op.powerUp = [&] { EnterMode(r); };
  op.resetsErrorFlag = r.flag == FlagRule::Clear;
  op.work = [&] {
    work();
    // A work that ended with the chip down (a read-back, a readout) leaves
    // it down: its pins are not driven into the unpowered chip.
    if (!down_) Play(r.leave);
    switchOff();
    if (*r.doneText) status(r.doneText);
  };
  op.switchOff = [this] { switchOff(false); };
  return family::Execute(op, job_);
}

Result Frame::Read() {
  OpRecipe r = recipe_.readOp;
  r.refusesReadLocked = true;
  return RunOp(r, [&] {
    ReadWalk(Walk::Read);
    progress(job_.jobEnd);
  });
}

Result Frame::Blank() {
  OpRecipe r = recipe_.blankOp;
  r.doneText = recipe_.compare.blankOk;
  r.refusesReadLocked = true;
  return RunOp(r, [&] {
    ReadWalk(Walk::Blank);
    progress(job_.jobEnd);
  });
}

Result Frame::Verify() {
  OpRecipe r = recipe_.verifyOp;
  r.refusesReadLocked = true;
  return RunOp(r, [&] {
    ReadWalk(Walk::Verify);
    progress(job_.jobEnd);
  });
}

Result Frame::Write() {
  OpRecipe r = recipe_.writeOp;
  r.refusesWriteLocked = true;
  const bool readBack = recipe_.writeReadsBack && !LockReadOf();
  return RunOp(r, [&] {
    WriteWalk();
    progress(Areas(recipe_, target_.row).back().last());
    if (!readBack) return;
    // Read back in the verify's mode, powered up afresh.
    ReenterAs(r, recipe_.verifyOp);
    ReadWalk(Walk::Verify);
    Play(recipe_.verifyOp.leave);
    switchOff();
  });
}

Result Frame::Erase() {
  if (target_.row.memory == Memory::Otp || recipe_.noErase) return {};  // nothing to erase; the button is disabled
  return RunOp(recipe_.eraseOp, [&] {
    Play(pulses().erase);
    if (!LockReadOf()) return;
    if (ReadLockBits() != 0) throw family::OperationFailed(LockReadOf()->eraseFailed);
  });
}

Result Frame::Lock() {
  OpRecipe r = recipe_.lockOp;
  if (recipe_.lockBoxes) {
    const LockBoxes& boxes = *recipe_.lockBoxes;
    const int64_t ticked = job_.options.Get(kLockBitsOption, boxes.initial);
    const uint8_t byte = boxes.codec.Encode(ticked);
    return RunOp(r, [&] {
      if (boxes.perBox.empty()) {
        Play(boxes.pulse, byte);
        return;
      }
      for (size_t i = 0; i < boxes.perBox.size(); ++i)
        if (ticked >> i & 1) Play(boxes.perBox[i]);
    });
  }
  if (recipe_.lockModes.empty()) return {};
  const LockMode& mode =
      recipe_.lockModes[size_t(Item(job_, kLockModeOption, recipe_.defaultLockMode, recipe_.lockModes.size()))];
  r.doneText = mode.doneText;
  r.flag = mode.flag;
  const size_t item = size_t(&mode - recipe_.lockModes.data());
  const std::vector<Sequence>& bits = item < pulses().lock.size() ? pulses().lock[item] : mode.pulses;
  // A part with a lock read reads its bits; one without, its code.
  const LockReadBack* back = recipe_.lockReadBack && !LockReadOf() ? &*recipe_.lockReadBack : nullptr;
  if (back && !back->items.empty() &&
      std::find(back->items.begin(), back->items.end(), int(item)) == back->items.end())
    back = nullptr;  // bits that leave verify on: nothing to read back
  const auto allFF = [](const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
  };
  return RunOp(r, [&] {
    std::vector<uint8_t> before;
    if (back && back->againstBefore) {
      PowerUp();
      Play(back->enter);
      before = ReadFirst(back->bytes);
      PowerUp();
      Play(r.enter);
    }
    for (const Sequence& pulse : bits) Play(pulse);
    if (back) {
      PowerUp();
      Play(back->enter);
      const std::vector<uint8_t> read = ReadFirst(back->bytes);
      switchOff();
      if (back->againstBefore && allFF(before)) {
        status(back->unknown);
        return;
      }
      if (back->againstBefore ? read == before : !allFF(read)) throw family::OperationFailed(back->failed);
      if (*back->locked) status(back->locked);
      return;
    }
    const LockRead* lr = LockReadOf();
    if (!lr) return;
    // Every bit the mode programs reads programmed (a mode without its
    // bits named: any of them).
    const uint8_t bits = ReadLockBits();
    if (mode.readBack ? (bits & mode.readBack) != mode.readBack : bits == 0)
      throw family::OperationFailed(lr->lockFailed);
  });
}

Result Frame::Identification() {
  if (target_.row.refused) return Result::Failed(family::Outcome::Refused, target_.row.refused);
  Operation op;
  op.contactCheck = [&] { return Identify() ? 1 : 0; };
  op.resetsErrorFlag = false;
  op.switchOff = [&] { switchOff(false); };
  return family::Execute(op, job_);
}

Result Frame::ShowLockBits() {
  if (!LockReadOf()) return Result::Failed(family::Outcome::Refused);
  OpRecipe r;
  r.powerUp = false;
  r.doneText = "";
  r.flag = FlagRule::Keep;
  return RunOp(r, [&] { status(Format(LockReadOf()->shown, ReadLockBits())); });
}

Result Frame::WriteConfig() {
  if (!recipe_.config) return Result::Failed(family::Outcome::Refused);
  const ConfigByte& c = *recipe_.config;
  const uint8_t byte = c.codec.Encode(job_.options.Get(kConfigOption, c.initial));
  OpRecipe r = recipe_.configOp;
  r.doneText = c.written;
  return RunOp(r, [&] {
    if (c.read.empty()) {
      Play(c.write, byte);
      return;
    }
    // Read back as the configuration read does, powered up afresh: the
    // whole byte over the codec's bits (a locked chip takes none).
    const family::WrittenCell cell{.location = c.location, .value = byte, .cellMask = c.codec.Mask()};
    family::WriteAndReadBack(
        job_.selection, std::span(&cell, 1), [&] { Play(c.write, byte); },
        [&]() -> std::vector<uint32_t> {
          const OpRecipe& back = recipe_.configReadOp;
          ReenterAs(r, back);
          Play(c.read);
          const std::span<uint8_t> block = job_.link.ReplyBuffer().first(256);
          ReadBlock256(block);
          const uint8_t read = block[0];
          Play(back.leave);
          switchOff();
          return {read};
        },
        family::Programmed::Zero, NotTakenText(texts::kConfigNotTaken));
  });
}

family::MissText Frame::NotTakenText(const char* format) {
  return [format](const family::WrittenCell&, uint32_t written, uint32_t read) {
    return Format(format, written, read);
  };
}

void Frame::ReadCellsBack(const ConfigAction& action, const OpRecipe& from, std::span<const uint8_t> page) {
  // The cells of the steps that played, each once: steps into one lock
  // cell add the bits they program; a later step into a data cell leaves
  // its own byte there.
  struct Cell {
    const ConfigCell* cell;
    uint8_t value;
  };
  std::vector<Cell> cells;
  for (const ConfigStep& step : action.steps) {
    const ConfigCell& c = step.cell;
    if (!*c.location || c.noRead || !Holds(step.when)) continue;
    const uint8_t value = ByteOf(c.value ? *c.value : step.byte, page).value_or(0xFF);
    auto same = std::find_if(cells.begin(), cells.end(), [&](const Cell& k) {
      return std::string_view(k.cell->location) == c.location && k.cell->byte == c.byte;
    });
    if (same == cells.end()) cells.push_back({&c, value});
    else if (c.lock) same->value = c.programmedIsOne ? uint8_t(same->value | value) : uint8_t(same->value & value);
    else same->value = value;
  }
  if (cells.empty() || !action.readBack) return;
  const ConfigReadout& back = *action.readBack;
  // Out of the write's mode, the supplies off, and into the read's mode as
  // its own button (or the window's identification) enters it.
  std::vector<uint8_t> got;
  if (back.identity) {
    LeaveAndSwitchOff(from);
    const std::array<uint8_t, 4> id = ReadIdBytes();
    got.assign(id.begin(), id.end());
  } else {
    ReenterAs(from, back.recipe);
    got = ReadoutBytes(back);
  }
  // By the level a programmed bit reads at, data cells first.
  for (const bool one : {false, true}) {
    std::vector<family::WrittenCell> written;
    std::vector<uint32_t> read;
    for (const Cell& k : cells) {
      if ((k.cell->lock && k.cell->programmedIsOne) != one) continue;
      written.push_back(
          {.location = k.cell->location, .value = k.value, .cellMask = k.cell->bits, .lock = k.cell->lock});
      read.push_back(size_t(k.cell->byte) < got.size() ? got[size_t(k.cell->byte)] : (one ? 0x00 : 0xFF));
    }
    family::CheckCellsTaken(job_.selection, written, read, one ? family::Programmed::One : family::Programmed::Zero,
                            [&](const family::WrittenCell& cell, uint32_t w, uint32_t r) {
                              if (*action.readBackFailed) return Format(action.readBackFailed, w, r);
                              return cell.lock ? std::string(family::kProtectionNotTakenText)
                                               : Format(texts::kConfigNotTaken, w, r);
                            });
  }
}

Result Frame::ReadConfig() {
  if (!recipe_.config) return Result::Failed(family::Outcome::Refused);
  const ConfigByte& c = *recipe_.config;
  OpRecipe r = recipe_.configReadOp;
  r.doneText = "";
  return RunOp(r, [&] {
    Play(c.read);
    const std::span<uint8_t> block = job_.link.ReplyBuffer().first(256);
    ReadBlock256(block);
    const uint8_t f = block[0];
    if (c.codec.readBack) job_.options.Set(kConfigOption, c.codec.Decode(f));
    switchOff();
    status(Format(c.shown, f));
  });
}

Result Frame::AutoCheck() {
  const std::string write = std::string(family::kAutoStepOption) + "write";
  if (job_.options.Get(write, 0) != 0 && !job_.services.BufferWindowOpen())
    return Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
  return {};
}

bool Frame::Holds(const When& when) const {
  if (when.expectedFirst >= 0 && job_.selection.expectedSignature[0] != when.expectedFirst) return false;
  if (*when.enabledBy && job_.options.Get(when.enabledBy, 0) == 0) return false;
  if (when.option[0] == 0) return true;
  const int64_t v = job_.options.Get(when.option, 0);
  const bool on = when.value >= 0 ? v == when.value : when.bit < 0 ? v != 0 : ((v >> when.bit) & 1) != 0;
  return on == when.set;
}

std::optional<uint8_t> Frame::ByteOf(const ByteSource& source, std::span<const uint8_t> page) const {
  switch (source.kind) {
    case ByteSource::Kind::Constant: return uint8_t(source.constant);
    case ByteSource::Kind::Boxes: {
      const int64_t ticked = job_.options.Get(source.option, 0);
      uint8_t byte = uint8_t(source.constant);
      const size_t boxes = source.bits.empty() ? 8 : source.bits.size();
      for (size_t i = 0; i < boxes; ++i)
        if (ticked >> i & 1) byte = uint8_t(byte & ~(1u << (source.bits.empty() ? int(i) : source.bits[i])));
      return byte;
    }
    case ByteSource::Kind::HexEdit: return ParseHexEdit(job_.options.Text(source.option), source.form);
    case ByteSource::Kind::Page:
      return size_t(source.constant) < page.size() ? page[size_t(source.constant)] : uint8_t(0xFF);
    case ByteSource::Kind::Checks: {
      uint8_t byte = uint8_t(source.constant);
      for (const ByteSource::Check& c : source.checks) {
        if (*c.enabledBy && job_.options.Get(c.enabledBy, 0) == 0) continue;
        if ((job_.options.Get(c.option, 0) != 0 ? 1 : 0) == c.clearWhen) byte = uint8_t(byte & ~(1u << c.bit));
      }
      return byte;
    }
  }
  return std::nullopt;
}

// Every edit is read before anything is switched on: text that is not
// hexadecimal programs nothing.
Result Frame::CheckConfigInput(const ConfigAction& action) const {
  // An action whose tests fail programs nothing (RunConfig says why).
  for (const When& when : action.required)
    if (!Holds(when)) return {};
  for (const ConfigStep& step : action.steps)
    if (step.byte.kind == ByteSource::Kind::HexEdit && Holds(step.when) && !ByteOf(step.byte, {}))
      return Result::Failed(family::Outcome::Refused, texts::kNotHex);
  for (const auto& [index, source] : action.overlay)
    if (source.kind == ByteSource::Kind::HexEdit && !ByteOf(source, {}))
      return Result::Failed(family::Outcome::Refused, texts::kNotHex);
  return {};
}

Result Frame::RunConfig(const ConfigAction& action) {
  for (const When& when : action.required) {
    if (Holds(when)) continue;
    status(action.notRequiredText);
    return {};
  }
  if (const Result input = CheckConfigInput(action); !input.ok()) return input;
  std::vector<uint8_t> page(256, 0xFF);
  OpRecipe r = action.recipe;
  std::string warning;
  for (const auto& [when, text] : action.warnings)
    if (Holds(when)) warning = text;
  Result result = RunOp(r, [&] {
    if (!action.readPage.empty()) {
      Play(action.readPage);
      SetAddress(0);
      ReadBlock256(page);
      for (const auto& [index, source] : action.overlay)
        if (size_t(index) < page.size()) page[size_t(index)] = *ByteOf(source, page);
      PowerUp();
      Play(action.recipe.enter);
    }
    std::array<uint8_t, 3> shown{0xFF, 0xFF, 0xFF};
    for (size_t i = 0; i < action.steps.size(); ++i) {
      const ConfigStep& step = action.steps[i];
      // An edit of a step that does not play may hold anything.
      const uint8_t byte = ByteOf(step.byte, page).value_or(0xFF);
      if (i < shown.size()) shown[i] = byte;
      if (Holds(step.when)) Play(step.steps, byte, address_);
    }
    job_.link.FlushQueue();
    ReadCellsBack(action, r, page);
    if (*action.resultText) status(Format(action.resultText, shown[0], shown[1], shown[2]));
  });
  if (result.message.empty() && result.outcome == family::Outcome::Done) result.message = warning;
  return result;
}

std::vector<uint8_t> Frame::ReadoutBytes(const ConfigReadout& c) {
  std::vector<uint8_t> bytes;
  const std::span<uint8_t> block = job_.link.ReplyBuffer().first(256);
  if (c.readPath) {
    int count = 1;
    for (int offset : c.offsets) count = std::max(count, offset + 1);
    const std::vector<uint8_t> read = ReadFirst(std::min(count, 256));
    for (int offset : c.offsets) bytes.push_back(read[size_t(std::clamp(offset, 0, count - 1))]);
  } else if (c.addresses.empty()) {
    SetAddress(0);
    ReadBlock256(block);
    for (int offset : c.offsets) bytes.push_back(block[size_t(std::clamp(offset, 0, 255))]);
  } else {
    for (int a : c.addresses) {
      SetAddress(a);
      ReadBlock256(block);
      bytes.push_back(block[0]);
    }
  }
  Play(c.recipe.leave);
  switchOff();
  bytes.resize(8, 0xFF);
  if (c.decode) bytes[0] = c.decode(bytes[0], bytes[1]);
  return bytes;
}

uint8_t Frame::ProtectionBits(uint8_t mask) {
  if (!recipe_.protectionRead || mask == 0) return 0;
  const ProtectionRead& p = *recipe_.protectionRead;
  // Into the read's mode as its own button goes there.
  EnterMode(p.read.recipe);
  const std::vector<uint8_t> bytes = ReadoutBytes(p.read);
  const uint8_t b = bytes[size_t(std::clamp(p.byte, 0, int(bytes.size()) - 1))];
  return uint8_t((p.programmedIsZero ? uint8_t(~b) : b) & mask);
}

Result Frame::RunReadout(const ConfigReadout& c) {
  for (const When& when : c.required) {
    if (Holds(when)) continue;
    status("");
    return {};
  }
  OpRecipe r = c.recipe;
  r.doneText = "";
  return RunOp(r, [&] {
    const std::vector<uint8_t> bytes = ReadoutBytes(c);
    if (c.signature) {
      std::copy_n(bytes.begin(), 3, ReadSignature.begin());
      job_.options.Set(kReadSignature, ReadSignature[0] | ReadSignature[1] << 8 | ReadSignature[2] << 16);
    }
    if (c.boxesFrom >= 0 && size_t(c.boxesFrom) < bytes.size()) {
      const uint8_t b = bytes[size_t(c.boxesFrom)];
      int64_t ticked = 0;
      const size_t boxes = c.boxes.bits.empty() ? 8 : c.boxes.bits.size();
      for (size_t i = 0; i < boxes; ++i)
        if (!(b >> (c.boxes.bits.empty() ? int(i) : c.boxes.bits[i]) & 1)) ticked |= int64_t(1) << i;
      job_.options.Set(c.boxes.option, ticked);
    }
    const char* text = c.textBit >= 0 && !(bytes[0] >> c.textBit & 1) ? c.textBitClear : c.text;
    status(Format(text, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]));
  });
}

// ---- Engine --------------------------------------------------------------------------

Result ParallelEngine::Setup(Job& job) {
  const CapturedRow& target = job.RowAs<CapturedRow>();
  job.options.Set(kErasableOption, target.row.memory == Memory::Otp || recipe_.noErase ? 0 : 1);
  for (const auto& [name, bit] : recipe_.rowFlags) job.options.Set(name, (target.row.flags >> bit) & 1);
  for (const auto& [name, key] : recipe_.listOptions) job.options.Set(name, job.selection.GetParam(key));
  for (const Recipe::ListEquals& e : recipe_.listEquals)
    job.options.Set(e.option, job.selection.GetParam(e.key) == e.value ? 1 : 0);
  const bool refused = std::find(recipe_.refusedModels.begin(), recipe_.refusedModels.end(), job.link.Model()) !=
                       recipe_.refusedModels.end();
  job.options.Set(kRefusedModelOption, refused ? 1 : 0);
  if (refused) {
    job.report.Status(recipe_.refusedModelText);
    return Result::Failed(family::Outcome::Refused, recipe_.refusedModelText);
  }
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage(target.package.image);
    job.report.Status(l.Connected() ? recipe_.connected : recipe_.notConnected);
    if (recipe_.modelFromRow) {
      const std::string name = target.row.name;
      job.options.SetText(family::kModel, name.size() > 2 ? name.substr(2) : std::string());
    }
    if (recipe_.modelIsRowName) job.options.SetText(family::kModel, target.row.name);
    if (recipe_.titleIsDeviceName) job.options.SetText(family::kTitle, job.selection.deviceName);
    else if (*recipe_.titleFormat) job.options.SetText(family::kTitle, Format(recipe_.titleFormat, target.row.lastAddress));
    // Driven again low: the level a released pin kept from before would
    // come back with it, and a pin held high feeds the unpowered chip
    // through its protection diode.
    for (int pin : driven_) {
      l.PinLow(pin);
      l.SetPinReleased(pin, 0);
    }
    Frame(recipe_, job).Play(recipe_.setup);
  });
}

family::Needs ParallelEngine::NeedsOf(family::OpId op, const Job&) const {
  const OpRecipe* r = nullptr;
  for (const ConfigAction& action : recipe_.configActions)
    if (action.op == op) r = &action.recipe;
  for (const ConfigReadout& readout : recipe_.configReadouts)
    if (!r && readout.op == op) r = &readout.recipe;
  if (!r) {
    switch (op) {
      case family::op::Read: r = &recipe_.readOp; break;
      case family::op::Blank: r = &recipe_.blankOp; break;
      case family::op::Verify: r = &recipe_.verifyOp; break;
      case family::op::Write: r = &recipe_.writeOp; break;
      case family::op::Erase: r = &recipe_.eraseOp; break;
      case family::op::Protect: r = &recipe_.lockOp; break;
      case family::op::WriteConfig: r = &recipe_.configOp; break;
      case family::op::ReadConfig: r = &recipe_.configReadOp; break;
      default: return {};
    }
  }
  if (r->noBufferText) return {.bufferWindow = true, .noBufferText = r->noBufferText};
  // The write programs the hex window's buffer, in every window: without
  // one the buffer holds no file the user looked at (a JEDEC file's fuse
  // map).
  return {.bufferWindow = r->needsBufferWindow || op == family::op::Write, .stepText = r->stepText};
}

// A buffer with no data (a job end before its first byte) is neither
// written nor verified.
Result ParallelEngine::CheckInput(family::OpId op, Job& job) {
  if ((op == family::op::Write || op == family::op::Verify) && job.jobEnd < 0) {
    job.report.Status(texts::kEmptyJob);
    return Result::Failed(family::Outcome::Refused);
  }
  for (const ConfigAction& action : recipe_.configActions)
    if (action.op == op) return Frame(recipe_, job).CheckConfigInput(action);
  return {};
}

Result ParallelEngine::Run(family::OpId op, Job& job) {
  // A programmer model the window cannot work on (the set-up said so).
  if (job.options.Get(kRefusedModelOption, 0) != 0)
    return Result::Failed(family::Outcome::Refused, recipe_.refusedModelText);
  Frame frame(recipe_, job);
  for (const ConfigAction& action : recipe_.configActions)
    if (action.op == op) return frame.RunConfig(action);
  for (const ConfigReadout& readout : recipe_.configReadouts)
    if (readout.op == op) return frame.RunReadout(readout);
  switch (op) {
    case family::op::Read: return frame.Read();
    case family::op::Blank: return frame.Blank();
    case family::op::Verify: return frame.Verify();
    case family::op::Write: return frame.Write();
    case family::op::Erase: return frame.Erase();
    case family::op::Protect: return frame.Lock();
    case family::op::Identify: return frame.Identification();
    case family::op::WriteConfig: return frame.WriteConfig();
    case family::op::ReadConfig: return frame.ReadConfig();
    case op::ReadLock: return frame.ShowLockBits();
    case op::AutoCheck: return frame.AutoCheck();
    default: return Result::Failed(family::Outcome::Refused);
  }
}

int32_t ParallelEngine::JobEnd(const std::any& row) const { return std::any_cast<const CapturedRow&>(row).jobEnd; }

}  // namespace mcs51
