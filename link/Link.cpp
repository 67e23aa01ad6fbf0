// The command queue, the flush and the reply reads, and the supply, pin and
// register primitives.
//
// Each primitive turns one request into one or a few queued commands. The
// controller writes flush before and after (WriteCtlRegister); everything
// else only queues. Where the models differ the model table decides.
#include "link/Link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "link/LinkTexts.h"
#include "link/PinContact.h"
#include "platform/Clock.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace lnk {

namespace {

// The highest level the programmer's level byte can carry, in millivolts.
constexpr int kMaxMillivolts = 255 * 100;

constexpr std::array<unsigned char, 256> MakeBitReverse() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit)) r |= 0x80 >> bit;
    t[size_t(i)] = static_cast<unsigned char>(r);
  }
  return t;
}
constexpr std::array<unsigned char, 256> kBitReverseTable = MakeBitReverse();

[[noreturn]] void Refuse(const std::string& text) { throw LinkError(text); }

// A text of the table with its numbers in.
template <class... Args>
std::string Format(const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

void CheckLevel(const char* supply, int mV) {
  if (mV < 0 || mV > kMaxMillivolts) Refuse(Format(kLevelRefusedFormat, supply, mV));
}

// Level in units of 100 mV, truncated toward zero.
int LevelByte(int mV) { return mV / 100; }

}  // namespace

const unsigned char kBitReverse[256] = {
#define R(i) kBitReverseTable[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

std::span<uint8_t> Window(std::span<uint8_t> whole, std::size_t offset, std::size_t length) {
  if (offset > whole.size() || length > whole.size() - offset) throw std::out_of_range(kBlockOutsideText);
  return whole.subspan(offset, length);
}

// ---- Queue ----------------------------------------------------------------------

// The packet rule for a command of k bytes: pad with 00h while the position
// inside the current packet is above 64 - k; the command must fit whole,
// filler included, within the 65,535-byte limit.
void Link::Append(const uint8_t* bytes, int k) {
  int filler = 0;
  if (k > 1) {
    const int pos = s_.queueLength % kPacketSize;
    if (pos > kPacketSize - k) filler = kPacketSize - pos;
  }
  if (s_.queueLength + filler + k > kCommandQueueLimit) throw LinkError(kQueueFullText);
  std::memset(s_.queue + s_.queueLength, OpNop, size_t(filler));
  s_.queueLength += filler;
  std::memcpy(s_.queue + s_.queueLength, bytes, size_t(k));
  s_.queueLength += k;
}

int64_t WaitCommandUs(uint8_t op) {
  switch (op) {
    case OpWaitPulse: return 1;
    case OpWaitShort:
    case OpWait10us: return 10;
    case OpWait1ms: return 1000;
    case OpWait10ms: return 10000;
    case OpWait100ms: return 100000;
    default: return 0;
  }
}

uint8_t Link::QueueCmd1(uint8_t op) {
  Append(&op, 1);
  // The programmer time it carries (a raw data byte of the same value is
  // counted too: the drain then waits longer, never shorter).
  s_.queuedWaitUs += WaitCommandUs(op);
  return op;
}

void Link::QueueCmd2(uint8_t op, uint8_t a) {
  const uint8_t b[2] = {op, a};
  Append(b, 2);
  // What the power-down has to take low again.
  if ((op == OpPinHigh || op == OpPinLow) && a >= 1 && a <= 48) {
    const uint64_t bit = uint64_t(1) << (a - 1);
    s_.pinsDrivenHigh = op == OpPinHigh ? (s_.pinsDrivenHigh | bit) : (s_.pinsDrivenHigh & ~bit);
  }
}

uint8_t Link::QueueCmd3(uint8_t op, uint8_t a, uint8_t b) {
  const uint8_t c[3] = {op, a, b};
  Append(c, 3);
  // The pull of a model that switches it in the base image: 0 up.
  if (op == OpFpgaWrite && a == FpgaPull && Traits().pull == PullControl::FpgaRegister) s_.pulledLow = b != 0;
  if (op == OpFpgaWrite && a == FpgaScanMode) s_.scanModeSet = b != 0;
  return b;
}

void Link::QueueCmd4(uint8_t op, uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t d[4] = {op, a, b, c};
  Append(d, 4);
  // Which drivers are let go of, for the next set-up to take back.
  if (op == OpCtlWrite && (a == CtlPinRelease || a == CtlPinDrive) && b >= 1 && b <= 48) {
    const uint64_t bit = uint64_t(1) << (b - 1);
    if (a == CtlPinRelease) {
      s_.releasedPins |= bit;
      s_.releasesQueued |= bit;
      // A pin let go of while a supply feeds the chip, other than for a
      // supply, is let go of for the chip's output: the chip's, named by
      // its engine or not, so that no power-down drives it while the chip
      // may.
      const uint64_t underSupply = s_.releasedForSupply | s_.vccSwitchPins | s_.vppSwitchPins | PinBit(s_.vpp2PinSet) |
                                   PinBit(s_.clockPinSet);
      if ((s_.vccSwitchPins != 0 || s_.vppFeedsChipPin != 0) && !(underSupply & bit)) s_.chipDrivenPins |= bit;
    } else {
      s_.releasedPins &= ~bit;
      s_.drivesQueued |= bit;
    }
    s_.drivesLost &= ~bit;
  }
  // What the next job's start puts back.
  if (op == OpCtlWrite && a == CtlPullUp) s_.pulledLow = b == 0;
  if (op == OpCtlWrite && a == CtlBusDirection) s_.busDirectionSet = b;
  if (op == OpCtlWrite && a == CtlPin18) s_.pin18Set = b;
  // The programmer waits for the pin in 1 ms steps, at most c of them.
  if (op == OpCtlWrite && a == CtlWaitPin) s_.queuedWaitUs += int64_t(c) * 1000;
}

void Link::QueueWaitMs(int count) {
  for (int i = 0; i < count; ++i) QueueCmd1(OpWait1ms);
}

void Link::FlushQueue() {
  if (s_.queueLength == 0) return;
  const int length = s_.queueLength;
  s_.queueLength = 0;  // emptied whatever the write gives
  // Part of a failed write may have gone out and run.
  s_.unansweredWaitUs += s_.queuedWaitUs;
  s_.queuedWaitUs = 0;
  Transport* t = s_.transport;
  if (!t) return;  // no programmer chosen: nothing to send to
  ++s_.stateChanges;
  const int written = t->bulkWrite(std::span<const uint8_t>(s_.queue, size_t(length)));
  if (written != length && t->wasEverAttached()) {
    KeepUnsent();
    throw LinkError(kWriteFailedText);
  }
  NoteSent();
}

void Link::DiscardQueue() {
  if (s_.queueLength != 0) KeepUnsent();
  s_.queueLength = 0;
  s_.queuedWaitUs = 0;
}

void Link::DrainInput() {
  const int64_t waitMs = std::min<int64_t>((s_.unansweredWaitUs + 999) / 1000, kTransferTimeoutMs);
  s_.unansweredWaitUs = 0;
  if (s_.transport) s_.transport->drainInput(unsigned(std::max<int64_t>(waitMs, kDrainReadTimeoutMs)));
}

void Link::FlushBeforeWait(int64_t us) {
  if (QueuedWaitUs() > 0 && QueuedWaitUs() + us > kLongestTransferWaitUs) FlushQueue();
}

void Link::QueueHeldWait(uint8_t op, int count) {
  const int64_t each = WaitCommandUs(op);
  if (int64_t(count) * each < kShortestHoldUs) {
    for (int i = 0; i < count; ++i) QueueCmd1(op);
    return;
  }
  const int piece = int(std::max<int64_t>(1, kLongestTransferWaitUs / each));
  for (int left = count; left > 0;) {
    const int n = std::min(left, piece);
    FlushBeforeWait(int64_t(n) * each);
    for (int i = 0; i < n; ++i) QueueCmd1(op);
    left -= n;
  }
}

void Link::NoteSent() {
  s_.sent = {.vccDriverPins = s_.vccDriverPins,
             .pinsDrivenHigh = s_.pinsDrivenHigh,
             .vccSwitchPins = s_.vccSwitchPins,
             .vppSwitchPins = s_.vppSwitchPins,
             .releasedForSupply = s_.releasedForSupply,
             .chipDrivenPins = s_.chipDrivenPins,
             .releasedForChip = s_.releasedForChip,
             .releasedPins = s_.releasedPins,
             .vpp2PinSet = s_.vpp2PinSet,
             .clockPinSet = s_.clockPinSet,
             .vppFeedsChipPin = s_.vppFeedsChipPin};
  s_.releasesQueued = 0;
  s_.drivesQueued = 0;
  s_.partPowerDownUnsent = nullptr;
}

void Link::KeepUnsent() {
  const Session::SocketAsSent& was = s_.sent;
  s_.vccDriverPins |= was.vccDriverPins;
  s_.pinsDrivenHigh |= was.pinsDrivenHigh;
  s_.vccSwitchPins |= was.vccSwitchPins;
  s_.vppSwitchPins |= was.vppSwitchPins;
  s_.releasedForSupply |= was.releasedForSupply;
  s_.chipDrivenPins |= was.chipDrivenPins;
  // Sent again by the next release, as is a pin a drive queued since may
  // have taken, the release after it lost.
  s_.releasedForChip &= was.releasedForChip & ~s_.drivesQueued;
  // A drive queued since may not have come, and a release queued since may
  // have come without the drive after it (a transfer run in part): the pin
  // may still be, or again be, let go of.
  s_.drivesLost |= (was.releasedPins | s_.releasesQueued) & ~s_.releasedPins;
  s_.releasesQueued = 0;
  s_.drivesQueued = 0;
  if (s_.vpp2PinSet == 0) s_.vpp2PinSet = was.vpp2PinSet;
  if (s_.clockPinSet == 0) s_.clockPinSet = was.clockPinSet;
  if (s_.vppFeedsChipPin == 0) s_.vppFeedsChipPin = was.vppFeedsChipPin;
  // The part's order, let go of by a supplies-off that did not arrive, is
  // its power-down still where the socket as sent feeds it.
  PartPowerDown unsentOrder = std::exchange(s_.partPowerDownUnsent, nullptr);
  const bool fed = (was.vccSwitchPins | was.vppSwitchPins) != 0 || was.vpp2PinSet != 0 || was.vppFeedsChipPin != 0;
  if (fed && !s_.partPowerDown) s_.partPowerDown = std::move(unsentOrder);
}

void Link::ReadExactly(std::span<uint8_t> dest, std::size_t length, const char* message) {
  if (length > dest.size()) throw std::out_of_range(kBlockTooLargeText);
  const int got = s_.transport ? s_.transport->bulkRead(dest.first(length)) : 0;
  if (got != int(length)) throw LinkError(message);
  s_.unansweredWaitUs = 0;  // the programmer got through what came before
}

uint8_t Link::ReadReply(std::span<uint8_t> dest) {
  if (dest.size() < size_t(kReplySize)) throw std::out_of_range(kReplyTooSmallText);
  QueueCmd1(OpSendReply);
  FlushQueue();
  ReadExactly(dest, kReplySize, kShortReplyText);
  return dest[0];
}

uint8_t Link::ReadReply() { return ReadReply(ReplyBuffer()); }

uint8_t Link::ReadBlock256(std::span<uint8_t> dest) {
  if (dest.size() < 256) throw std::out_of_range(kBlockTooSmallText);
  QueueCmd1(OpReadBlock256);
  FlushQueue();
  ReadExactly(dest, 256, kShortBlockText);
  return dest[0];
}

void Link::ReadRawBlock(std::span<uint8_t> dest, std::size_t length) { ReadExactly(dest, length, kShortBlockText); }

int Link::UsbBulkWrite(std::span<const uint8_t> data) {
  if (!s_.transport) return 0;
  ++s_.stateChanges;
  return s_.transport->bulkWrite(data);
}

uint64_t Link::StateMark() {
  // A programmer attached again (or another transport) holds none of the
  // state set before: no image, no levels.
  Transport* t = s_.transport;
  if (t) t->attached();  // notices an unplug and a new arrival
  const uint64_t arrival = t ? t->arrivals() : 0;
  if (t != s_.stateTransport || arrival != s_.stateArrival) {
    s_.stateTransport = t;
    s_.stateArrival = arrival;
    ++s_.stateChanges;
  }
  return s_.stateChanges + s_.setUpChanges;
}

int Link::UsbBulkRead(std::span<uint8_t> dest) {
  const int got = s_.transport ? s_.transport->bulkRead(dest) : 0;
  if (got > 0) s_.unansweredWaitUs = 0;  // the programmer got through what came before
  return got;
}

namespace {

// The session's failure hook (the supplies off) until one run of it ends
// without a failure, at most kFailurePowerDownTries runs: true when one
// did. A run cut short leaves the socket as the last transfer that arrived
// (the queue dropped unsent), and the next starts from there.
bool RunFailureHook(Link& link, Session& s) {
  for (int attempt = 1; attempt <= kFailurePowerDownTries; ++attempt) {
    bool down = true;
    try {
      s.failureHook();
    } catch (...) {
      down = false;
    }
    link.DiscardQueue();
    if (down) return true;
    // What the lost run's reads collected, if anything came.
    link.DrainInput();
  }
  return false;
}

}  // namespace

std::optional<std::string> Link::Guarded(const std::function<void()>& operation, JobStart start) {
  std::string failure;
  const uint64_t sent = s_.stateChanges;
  try {
    if (start == JobStart::Fresh) StartJob();
    operation();
    return std::nullopt;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = kUnknownErrorText;
  }
  DiscardQueue();
  const bool exchanged = s_.stateChanges != sent;
  // Which of the queued releases and drives arrived is not known.
  s_.releasedPins = ~uint64_t(0);
  // Nor whether the pull, the bus direction, the register-18 pin and the
  // scan mode last written arrived (a failure inside a contact scan leaves
  // the FPGA scanning, its pin drivers off): the next job's start writes
  // them again.
  s_.pulledLow = true;
  s_.busDirectionSet = -1;
  s_.pin18Set = -1;
  s_.scanModeSet = -1;
  // Bytes of the failed exchange may still come: drop them, so that the
  // next operation reads its own replies.
  DrainInput();
  // Supplies off: the power-down runs to its end before anyone is told. A
  // transfer of it lost (the link failed again) leaves the socket as the
  // last transfer that arrived, and the power-down is sent again from
  // there while the link answers; a link that fails every try is gone, and
  // the text says the chip may still be powered.
  // Said only where a supply may be on as the failure found the socket
  // (what the last transfer that arrived left): a link gone before any
  // rise leaves nothing powered.
  const bool powered = (s_.vccSwitchPins | s_.vppSwitchPins | s_.vpp2PinSet | s_.vppFeedsChipPin) != 0;
  if (s_.failureHook && !RunFailureHook(*this, s_) && powered) failure += kMayStillBePoweredText;
  // The programmer may still hold reply bytes the failed exchange collected
  // (its reads arrived, their send did not): once the part is down, a
  // send empties them and the drain drops them, so that they do not lead
  // the next job's first reply (its contact scan). Best effort: the link
  // may be gone. A job that sent nothing (a value refused before it left)
  // collected nothing.
  if (exchanged) {
    try {
      QueueCmd1(OpSendReply);
      FlushQueue();
    } catch (...) {
      DiscardQueue();
    }
    DrainInput();
  }
  return failure;
}

// ---- Supplies -------------------------------------------------------------------

// A socket pin for a driver or a selection: 0 (none) or 1 to the socket's
// pin count. `pin` is the value without the bit-7 flag a model may use.
void Link::CheckPin(const char* what, int pin, int shown) const {
  const auto& t = Traits();
  if (pin < 0 || pin > t.socketPins) {
    Refuse(Format(kPinRefusedFormat, what, shown, t.socketPins));
  }
}

void Link::WriteCtlRegister(int fn, int value) {
  FlushQueue();
  QueueCtlRegister(fn, value);
  FlushQueue();
}

void Link::QueueCtlRegister(int fn, int value) {
  // What the power-down has to switch off again: set once the commands
  // before have gone (or are queued in the same transfer), so that the
  // write's own transfer, if lost, leaves the value the programmer still
  // holds.
  if (fn == CtlVpp2Pin) s_.vpp2PinSet = value;
  if (fn == CtlClockPin) s_.clockPinSet = value;
  // The pin the clock goes onto is the programmer's (let go of for the
  // clock), not the chip's output.
  if (fn == CtlClockPin) s_.chipDrivenPins &= ~PinBit(value);
  if (fn == CtlGndPin) s_.gndPinSet = value;
  QueueCmd4(OpCtlWrite, static_cast<uint8_t>(fn), static_cast<uint8_t>(value), 0);
}

void Link::SetVppMillivolts(int mV) {
  CheckLevel("Vpp", mV);
  // Never jump from one level straight to another: off, settle, new level.
  WriteCtlRegister(CtlVppLevel, 0);
  QueueCmd1(OpWait10ms);
  s_.vppMillivolts = mV;
  WriteCtlRegister(CtlVppLevel, LevelByte(mV));
  QueueCmd1(OpWait10ms);  // stays queued
}

void Link::SetVccMillivolts(int mV) {
  CheckLevel("Vcc", mV);
  s_.vccMillivolts = mV;
  WriteCtlRegister(CtlVccLevel, LevelByte(mV));
  QueueCmd1(OpWait10ms);
  FlushQueue();
}

int Link::SetVppPin(int pin) {
  const auto& t = Traits();
  if (!t.vppPinKeepsBit7) pin &= ~0x80;  // below Sarn bit 7 is cleared
  CheckPin(kVppPinName, t.vppPinKeepsBit7 ? (pin & ~0x80) : pin, pin);
  FlushQueue();
  QueueVppPin(pin);
  FlushQueue();
  return 1;
}

int Link::SetVccPin(int pin) { return SetVccPin(pin, true); }

int Link::SetVccPin(int pin, bool pinsLowFirst) {
  const auto& t = Traits();
  CheckPin(kVccPinName, t.vccPinBit7RoutesVpp ? (pin & ~0x80) : pin, pin);
  if (pin == 0 && pinsLowFirst && s_.vccSwitchPins != 0 && s_.vppFeedsChipPin == 0) {
    // The chip's supply goes: the clock stops and every socket pin goes
    // low first (the lines an image drives too; a pin under a supply only
    // takes the low into its latch), so no pin is high once the switch has
    // opened.
    if (s_.clockPinSet != 0) SetClockPin(0);
    PinsLow(true);
  }
  FlushQueue();
  QueueVccSwitch(pin);
  FlushQueue();
  QueueCmd1(OpWait10ms);
  if (pin != 0) {
    QueueCmd2(OpPinHigh, static_cast<uint8_t>(pin));  // the value as written, bit 7 included
    if (pin >= 1 && pin <= t.socketPins) s_.vccDriverPins |= uint64_t(1) << (pin - 1);
  } else {
    QueueVccOffTail();
  }
  return 1;
}

void Link::QueueVccOffTail() {
  QueueDriveFreedPins();
  QueueDriveChipDrivenPins();
}

uint64_t Link::PinBit(int pin) const {
  return pin >= 1 && pin <= Traits().socketPins ? uint64_t(1) << (pin - 1) : 0;
}

void Link::QueueReleaseForSupply(int pin) {
  const uint64_t bit = PinBit(pin);
  if (bit == 0) return;
  s_.releasedForSupply |= bit;  // first: let go of for the supply, not for the chip
  QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(pin), 0);
}

void Link::QueueDriveFreedPins() {
  const uint64_t on = s_.vccSwitchPins | s_.vppSwitchPins | PinBit(s_.vpp2PinSet);
  const uint64_t freed = s_.releasedForSupply & ~on;
  if (freed == 0) return;
  for (int pin = 1; pin <= Traits().socketPins; ++pin)
    if (freed >> (pin - 1) & 1) QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(pin), 0);
  s_.releasedForSupply &= on;
}

void Link::QueueVccSwitch(int pin) {
  const auto& t = Traits();
  const int socketPin = t.vccPinBit7RoutesVpp ? (pin & ~0x80) : pin;
  CheckPin(kVccPinName, socketPin, pin);
  // The pin's logic driver lets go just before the supply comes, in the
  // same transfer: a driver held low would short the supply.
  if (socketPin != 0) QueueReleaseForSupply(socketPin);
  QueueCmd4(OpCtlWrite, CtlVccPin, static_cast<uint8_t>(pin), 0);
  s_.vccSwitchPins = PinBit(socketPin);
}

void Link::QueueVccPin(int pin) {
  QueueVccSwitch(pin);
  if (pin != 0) QueueCmd2(OpPinHigh, static_cast<uint8_t>(pin));
  if (pin == 0) QueueDriveFreedPins();
}

void Link::QueueVppPin(int pin) {
  const auto& t = Traits();
  if (!t.vppPinKeepsBit7) pin &= ~0x80;
  const int socketPin = pin & 0x7F;
  CheckPin(kVppPinName, t.vppPinKeepsBit7 ? (pin & ~0x80) : pin, pin);
  if (socketPin != 0) QueueReleaseForSupply(socketPin);
  QueueCmd4(OpCtlWrite, CtlVppPin, static_cast<uint8_t>(pin), 0);
  // From the Sarn on bit 7 puts Vpp on the pin beside the one selected.
  if ((pin & 0x80) && socketPin != 0) {
    s_.vppSwitchPins |= PinBit(socketPin);
  } else {
    s_.vppSwitchPins = PinBit(socketPin);
    QueueDriveFreedPins();
  }
}

void Link::SetGndPin(int pin) {
  const auto& t = Traits();
  if (pin == GndPinPair11And30 && t.gnd100IsPair) {
    // Bit 7 adds a second ground: 0x80 + 30 grounds pin 30 beside pin 11.
    WriteCtlRegister(CtlGndPin, 11);
    WriteCtlRegister(CtlGndPin, 0x80 + 30);
    s_.gndPinSet = pin;
    return;
  }
  if (pin == 24 && t.gnd24ThroughFpga) {
    // Pin 24 is grounded by a switch of the FPGA image (aux line 6 cleared).
    FpgaAuxLineClear(6);
    s_.gndPinSet = pin;
    return;
  }
  if (!IsPseudoGndPin(pin)) CheckPin(kGndPinName, pin, pin);
  if (pin == 0) FpgaAuxLineSet(6);  // open the FPGA ground switch (harmless elsewhere)
  WriteCtlRegister(CtlGndPin, pin);
  if (pin != 0) QueueCmd2(OpPinLow, static_cast<uint8_t>(pin));
}

int Link::SetVpp2Pin(int pin) {
  CheckPin(kSecondVppPinName, pin, pin);
  if (Traits().vpp2RaisesVpp) SetVppMillivolts(12000);
  if (pin != 0) QueueCmd2(OpPinHigh, static_cast<uint8_t>(pin));
  FlushQueue();
  // The pin's driver lets go in the switch's own transfer.
  if (pin != 0) QueueReleaseForSupply(pin);
  s_.vpp2PinSet = pin;
  QueueCmd4(OpCtlWrite, CtlVpp2Pin, static_cast<uint8_t>(pin), 0);
  FlushQueue();
  QueueDriveFreedPins();
  QueueCmd1(OpWait10ms);
  FlushQueue();
  return 1;
}

void Link::SetClockPin(int pin) {
  CheckPin(kClockPinName, pin, pin);
  WriteCtlRegister(CtlClockPin, pin);
}

void Link::SetCtl18Pin(int pin) {
  CheckPin(kRegister18PinName, pin, pin);
  WriteCtlRegister(CtlPin18, pin);
}

void Link::SetPinReleased(int pin, int release) {
  CheckPin(release != 0 ? kReleasedPinName : kDrivenPinName, pin, pin);
  WriteCtlRegister(release != 0 ? CtlPinRelease : CtlPinDrive, pin);
  if (release == 0) s_.releasedForSupply &= ~PinBit(pin);
}

void Link::SetPinPull(int up) {
  if (Traits().pull == PullControl::FpgaRegister) {
    WriteFpgaRegister(FpgaPull, up != 0 ? 0 : 4);
  } else {
    WriteCtlRegister(CtlPullUp, up != 0 ? 1 : 0);
  }
  FlushQueue();
}

// ---- Queued only ------------------------------------------------------------------

void Link::SetBusDirection(int mask) { QueueCmd4(OpCtlWrite, CtlBusDirection, static_cast<uint8_t>(mask), 0); }

void Link::WritePort(int port, int value) {
  if (port < 0 || port > 5) Refuse(Format(kPortRefusedFormat, port));
  QueueCmd2(static_cast<uint8_t>(OpPortWrite + port), static_cast<uint8_t>(value));
}

void Link::PinHigh(int pin) {
  CheckPin(kPinName, pin, pin);
  if (pin != 0) QueueCmd2(OpPinHigh, static_cast<uint8_t>(pin));
}

void Link::PinLow(int pin) {
  CheckPin(kPinName, pin, pin);
  if (pin != 0) QueueCmd2(OpPinLow, static_cast<uint8_t>(pin));
}

void Link::SetPinLevel(int high, int pin) {
  if (high != 0) {
    PinHigh(pin);
  } else {
    PinLow(pin);
  }
}

void Link::ShiftOutBits(int value, int count) {
  QueueCmd3(SerShiftOutBits, static_cast<uint8_t>(value), static_cast<uint8_t>(count));
}

void Link::ShiftInBits(int count) { QueueCmd2(SerShiftInBits, static_cast<uint8_t>(count)); }

void Link::WriteBusPair(int a, int b) {
  WritePort(2, a);
  QueueCmd1(BusWriteStrobe);
  WritePort(2, b);
  QueueCmd1(BusWriteStrobe);
}

void Link::WriteFpgaRegister(int reg, int value) {
  QueueCmd3(OpFpgaWrite, static_cast<uint8_t>(reg), static_cast<uint8_t>(value));
}

void Link::FpgaLineSet(int n) { WriteFpgaRegister(FpgaLines, n | 0x80); }
void Link::FpgaLineClear(int n) { WriteFpgaRegister(FpgaLines, n); }
void Link::FpgaAuxLineSet(int n) { WriteFpgaRegister(FpgaAuxLines, n | 0x80); }
void Link::FpgaAuxLineClear(int n) { WriteFpgaRegister(FpgaAuxLines, n); }

void Link::RouteVppToPin(int pin) {
  if (Traits().vccPinBit7RoutesVpp) {
    SetVccPin(pin | 0x80);
  } else {
    SetVppPin(pin);
  }
}

// ---- Flushing composites -------------------------------------------------------------

void Link::DriveAllPins(int high) {
  for (int pin = 1; pin <= 40; ++pin) QueueCmd2(high != 0 ? OpPinHigh : OpPinLow, static_cast<uint8_t>(pin));
  FlushQueue();
}

void Link::SetScanMode(int on) {
  WriteFpgaRegister(FpgaScanMode, on != 0 ? 0xFF : 0);
  FlushQueue();
}

void Link::SecondVppAndClockOff() {
  FlushQueue();
  QueueSecondVppAndClockOff();
  FlushQueue();
}

void Link::QueueSecondVppAndClockOff() {
  if (s_.vpp2PinSet != 0) {
    // Straight to the register: the primitive would raise Vpp first.
    QueueCtlRegister(CtlVpp2Pin, 0);
    QueueDriveFreedPins();
    QueueCmd1(OpWait10ms);
  }
  if (s_.clockPinSet != 0) QueueCtlRegister(CtlClockPin, 0);
}

void Link::ScanVccOff() {
  // The scan raised the chip's ground pin through the Vcc switch, its logic
  // driver released beside it: off, the driver takes the pin low again.
  SetVccPin(0);
  FlushQueue();
}

uint64_t Link::ReleaseChipDrivenPins() {
  // A pin a supply is on has its driver let go already.
  const uint64_t release = s_.chipDrivenPins & ~s_.releasedForChip & ~s_.releasedForSupply;
  for (int pin = 1; pin <= Traits().socketPins; ++pin) {
    if (!(release >> (pin - 1) & 1)) continue;
    QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(pin), 0);
    QueueCmd2(OpPinLow, static_cast<uint8_t>(pin));  // into the latch: the level it comes back at
    s_.releasedForChip |= PinBit(pin);
  }
  return s_.releasedForChip | (s_.chipDrivenPins & s_.releasedForSupply);
}

void Link::QueueDriveChipDrivenPins() {
  if (s_.vccSwitchPins != 0 || s_.vppFeedsChipPin != 0) return;  // the chip is still fed
  const uint64_t freed = s_.releasedForChip & ~s_.releasedForSupply;
  for (int pin = 1; pin <= Traits().socketPins; ++pin)
    if (freed >> (pin - 1) & 1) QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(pin), 0);
  s_.releasedForChip = 0;
  s_.chipDrivenPins = 0;
  // No supply left on the part: it is down, and its order with it, once
  // the transfer that takes the supplies off has arrived (one power-down
  // queues Vpp's fall, Vcc's and this end together).
  if (s_.vppSwitchPins == 0 && s_.vpp2PinSet == 0 && s_.partPowerDown)
    s_.partPowerDownUnsent = std::exchange(s_.partPowerDown, nullptr);
}

void Link::QueueDriveLost(int pin) {
  // Not under a supply: that pin's driver waits for the supply to go.
  const uint64_t bit = PinBit(pin) & s_.drivesLost & ~s_.releasedForSupply;
  if (bit != 0) QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(pin), 0);
}

void Link::QueuePowerDownLow(int pin) {
  QueueCmd2(OpPinLow, static_cast<uint8_t>(pin));
  QueueDriveLost(pin);
}

void Link::PinsLow(bool imageLinesToo) {
  const uint64_t high = s_.pinsDrivenHigh | s_.vccDriverPins;
  const uint64_t released = ReleaseChipDrivenPins();
  for (int pin = 1; pin <= Traits().socketPins; ++pin) {
    if (released >> (pin - 1) & 1) continue;
    if (imageLinesToo || (high >> (pin - 1) & 1)) QueuePowerDownLow(pin);
  }
  s_.vccDriverPins = 0;
}

void Link::PinsDownWhileVppFeeds(std::span<const int> lowFirst, bool imageLinesToo) {
  const int fed = s_.vppFeedsChipPin;
  if (fed == 0) return;
  SecondVppAndClockOff();
  for (int pin : lowFirst) {
    PinLow(pin);
    if (pin != fed) QueueDriveLost(pin);
  }
  const uint64_t released = ReleaseChipDrivenPins();
  const uint64_t high = s_.pinsDrivenHigh;
  for (int pin = 1; pin <= Traits().socketPins; ++pin) {
    if (pin == fed || (s_.vccDriverPins >> (pin - 1) & 1) || (released >> (pin - 1) & 1)) continue;
    if (imageLinesToo || (high >> (pin - 1) & 1)) QueuePowerDownLow(pin);
  }
}

void Link::PowerDown(std::span<const int> lowFirst, bool imageLinesToo) {
  // A pin the part's own order holds low is held, not let go of.
  for (int pin : lowFirst) s_.chipDrivenPins &= ~PinBit(pin);
  PinsDownWhileVppFeeds(lowFirst, imageLinesToo);
  FlushQueue();
  // From Vpp's fall to Vcc's, one transfer: lost, it leaves both supplies
  // as they were (the part held in its mode under Vpp) until the failure's
  // power-down sends it again, never Vcc on alone through the time-out with
  // the part out of its mode (a part whose reset is off would run).
  QueueVppPin(0);
  QueueSecondVppAndClockOff();
  for (int pin : lowFirst) {
    PinLow(pin);
    QueueDriveLost(pin);
  }
  PinsLow(imageLinesToo);  // the pins as the caller asked: an image's lines may keep theirs
  s_.vppFeedsChipPin = 0;
  QueueVccSwitch(0);
  QueueCmd1(OpWait10ms);
  QueueVccOffTail();
  FlushQueue();
}

void Link::SupplyPinsOff() {
  if (!s_.partPowerDown) {
    PowerDown();
    return;
  }
  PartPowerDown down = std::move(s_.partPowerDown);
  s_.partPowerDown = nullptr;
  try {
    down(*this);
  } catch (...) {
    // Cut short (the link failed on the way): the part may still be fed,
    // and the failure's end runs it again.
    const bool fed = s_.vccSwitchPins != 0 || s_.vppSwitchPins != 0 || s_.vpp2PinSet != 0 || s_.vppFeedsChipPin != 0;
    if (fed && !s_.partPowerDown) s_.partPowerDown = std::move(down);
    throw;
  }
}

void Link::PowerOff() {
  if (s_.partPowerDown) SupplyPinsOff();
  PinsDownWhileVppFeeds({}, true);
  SetVppMillivolts(0);
  SetVppPin(0);
  SecondVppAndClockOff();
  PinsLow(true);
  s_.vppFeedsChipPin = 0;
  SetVccPin(0, false);
  SetVccMillivolts(0);
}

void Link::PowerOnDefaults() {
  SetBusDirection(15);
  SetClockPin(0);
  // The ground off as the scan's end takes it off: the set-ups call the
  // defaults before they load their own image, and under another window's
  // image aux line 6 is that image's own line (the EM78 serial images clock
  // the chip with it), not the Quib's ground switch.
  ScanGroundOff();
}

void Link::StartJob(std::span<const IdleLine> idleLines) {
  // The idle lines the window before named are its set-up: a start that
  // names others (a job of its own names none) forgets them, whether the
  // job sends anything or not, and that window sets itself up again.
  if (!std::ranges::equal(idleLines, s_.idleLines)) ++s_.setUpChanges;
  s_.idleLines.assign(idleLines.begin(), idleLines.end());
  if (!Connected()) return;
  if (s_.vccSwitchPins | s_.vppSwitchPins | s_.vpp2PinSet | s_.vppFeedsChipPin) SupplyPinsOff();
  const uint64_t underSupply = s_.vccSwitchPins | s_.vppSwitchPins | PinBit(s_.vpp2PinSet);
  const bool chipFed = underSupply != 0 || s_.vppFeedsChipPin != 0;
  uint64_t socket = 0;
  for (int pin = 1; pin <= Traits().socketPins; ++pin) socket |= PinBit(pin);
  const uint64_t back = s_.releasedPins & socket & ~underSupply;
  // A pin left undriven stays so (a line another window's image left to the
  // pull-up is its own until the next image loads).
  const uint64_t low = chipFed ? 0 : s_.pinsDrivenHigh & socket & ~back;
  if (back != 0 || low != 0) {
    FlushQueue();
    for (int pin = 1; pin <= Traits().socketPins; ++pin) {
      const uint64_t bit = PinBit(pin);
      if (!((back | low) & bit)) continue;
      QueueCmd2(OpPinLow, static_cast<uint8_t>(pin));  // a released pin: into its latch only
      if (back & bit) QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(pin), 0);
    }
    // Nothing left for a supply's or a power-down's end to drive again.
    s_.releasedForSupply &= ~back;
    s_.releasedForChip &= ~back;
    FlushQueue();
  }
  // The controller's settings as at power-on.
  if (s_.clockPinSet != 0) SetClockPin(0);
  if (s_.pin18Set != 0) SetCtl18Pin(0);
  if (s_.pulledLow) SetPinPull(1);
  // Scan mode off after a failure, in the bus direction's transfer: the
  // image's pin drivers drive the levels the job gives them. (The
  // connection's safe state, scan mode on, waits for the first image.)
  const bool owed = s_.scanModeSet < 0 || s_.busDirectionSet != 15;
  if (s_.scanModeSet < 0) WriteFpgaRegister(FpgaScanMode, 0);
  if (s_.busDirectionSet != 15) SetBusDirection(15);
  if (owed) FlushQueue();
}

void Link::QueueIdleLines() {
  for (const IdleLine& line : s_.idleLines) {
    CheckPin(kPinName, line.pin, line.pin);
    const uint8_t pin = static_cast<uint8_t>(line.pin);
    switch (line.level) {
      case IdleLine::Level::PulledUp:
        // A line the chip shares, as a pin the chip drives (ChipDrives):
        // the power-down lets go of it while a supply is on, a low in its
        // latch, and drives it again once the supply is off, so the next
        // rise finds it low, not at the pull-up.
        QueueCmd4(OpCtlWrite, CtlPinRelease, pin, 0);
        s_.chipDrivenPins |= PinBit(line.pin);
        break;
      case IdleLine::Level::Low:
      case IdleLine::Level::High:
        QueueCmd2(line.level == IdleLine::Level::High ? OpPinHigh : OpPinLow, pin);
        QueueCmd4(OpCtlWrite, CtlPinDrive, pin, 0);  // also where a command let go of it
        break;
    }
  }
}

void Link::BuildBitReverseAndReset() {
  // The table is a constant (kBitReverse); the reset is what remains.
  SetVccPin(0);
  SetClockPin(0);
  SetGndPin(0);
  SetVppMillivolts(0);
  SetBusDirection(15);
}

// ---- Reads ---------------------------------------------------------------------------

int Link::Query(int op) {
  QueueCmd1(static_cast<uint8_t>(op));
  return ReadReply();
}

int Link::ReadPin(int pin) {
  CheckPin(kPinName, pin, pin);
  QueueCmd2(OpPinRead, static_cast<uint8_t>(pin));
  return ReadReply();
}

// ---- Status ----------------------------------------------------------------------------

int Link::ReadOverCurrentStatus() {
  if (Traits().statusBytes >= 2) {
    for (int i = 0; i < 10; ++i) QueueCmd1(OpWait10ms);
    FlushQueue();
    WriteCtlRegister(CtlStatus, 0);
    ReadReply();
    return (s_.reply[0] & s_.reply[1]) & 1;
  }
  QueueCmd1(OpWait1ms);
  WriteCtlRegister(CtlStatus, 0);
  ReadReply();
  const int ok = s_.reply[0] & 1;
  if (!ok) SupplyPinsOff();
  return ok;
}

bool Link::OverCurrentOk() {
  if (ReadOverCurrentStatus()) return true;
  // Off, on every model, before anyone is told.
  SupplyPinsOff();
  return false;
}

// ---- Contact check ---------------------------------------------------------------------

ContactOptions Link::CurrentContactOptions() const {
  if (s_.contactOptions) return s_.contactOptions();
  return s_.programContactOptions ? s_.programContactOptions() : ContactOptions{};
}

void Link::ReadPinStates() {
  FlushQueue();
  QueueCmd1(OpWait10ms);
  std::memset(s_.reply, 0, 9);
  for (int r = 0; r < kFpgaPinStateBytes; ++r) QueueCmd2(OpFpgaRead, uint8_t(FpgaPinState + r));
  ReadReply();
}

void Link::PrepareContactScan() {
  s_.savedVppMillivolts = s_.vppMillivolts;
  s_.savedVccMillivolts = s_.vccMillivolts;
  // The ground pin goes up through the Vcc or the Vpp driver: both at 5 V.
  SetVccMillivolts(5000);
  switch (Traits().contact) {
    case ContactForm::FpgaPull:
      SetScanMode(1);
      FlushQueue();
      WriteFpgaRegister(FpgaPull, 0x0C);
      FlushQueue();
      SetVppMillivolts(5000);  // raise the ground at 5 V, not at the family's level
      break;
    case ContactForm::VccOnly:
      SetScanMode(1);
      FlushQueue();
      SetPinPull(0);
      SetVppMillivolts(5000);
      QueueCmd1(OpWait100ms);
      WriteCtlRegister(CtlTestLoad, 0);
      break;
    default:
      SetScanMode(1);
      FlushQueue();
      SetPinPull(0);
      SetVppMillivolts(5000);
      WriteCtlRegister(CtlTestLoad, 1);
      QueueCmd1(OpWait1ms);
      WriteCtlRegister(CtlTestLoad, 0);
      break;
  }
}

void Link::EndContactScan() {
  if (Traits().contact == ContactForm::FpgaPull) {
    WriteFpgaRegister(FpgaPull, 0);
    FlushQueue();
    WriteFpgaRegister(FpgaScanMode, 0);
  } else {
    WriteCtlRegister(CtlPullUp, 1);
    FlushQueue();
    WriteFpgaRegister(FpgaScanMode, 0);
  }
  SetVccMillivolts(s_.savedVccMillivolts);
  SetVppMillivolts(s_.savedVppMillivolts);
}

// The scan's ground off. SetGndPin(0) also sets aux line 6 (the Quib's
// ground switch) on every model; elsewhere that line is the loaded image's
// own (the EM78 serial images clock the chip with it) and would go high on
// the unpowered chip, so only the Quib gets it here.
void Link::ScanGroundOff() {
  if (Traits().gnd24ThroughFpga) {
    SetGndPin(0);
  } else {
    WriteCtlRegister(CtlGndPin, 0);
  }
}

void Link::ScanPinStates(int gndPin) {
  ScanGroundOff();
  SetVppPin(0);
  SetVccPin(0);
  QueueCmd1(OpWait10ms);
  PrepareContactScan();
  switch (gndPin) {
    case GndPinPair11And30:
      SetVppPin(11);
      SetVccPin(30);
      break;
    case GndPinRaise13:
      SetVccPin(13);
      break;
    case 1: case 10: case 14: case 15: case 20: case 31:
      SetVppPin(gndPin);
      break;
    default:
      SetVccPin(gndPin);
      break;
  }
  try {
    ReadPinStates();
  } catch (const LinkError&) {
    // The ground pin comes down as at the scan's end before the failure
    // goes on (the operation's power-down cannot tell it from the chip's
    // Vcc pin); a second failure there leaves the first one told.
    try {
      SetVppPin(0);
      ScanVccOff();
    } catch (const LinkError&) {
      DiscardQueue();
    }
    throw;
  }
  SetVppPin(0);
  ScanVccOff();
  EndContactScan();
}

void Link::ScanPinStatesVccOnly(int gndPin) {
  // Everything through the Vcc-pin register; the pseudo pair puts Vpp on
  // pin 30 through it, so Vpp is at 5 V for the scan as well.
  const int savedVpp = s_.vppMillivolts;
  const int savedVcc = s_.vccMillivolts;
  ScanGroundOff();
  SetVppPin(0);
  SetVccPin(0);
  QueueCmd1(OpWait10ms);
  SetScanMode(1);
  SetPinPull(0);
  SetVccMillivolts(5000);
  SetVppMillivolts(5000);
  switch (gndPin) {
    case GndPinPair11And30:
      SetVccPin(11);
      SetVccPin(0x9E);
      break;
    case GndPinRaise13:
      SetVccPin(13);
      break;
    default:
      SetVccPin(gndPin);
      break;
  }
  try {
    ReadPinStates();
  } catch (const LinkError&) {
    // As in ScanPinStates.
    try {
      ScanVccOff();
    } catch (const LinkError&) {
      DiscardQueue();
    }
    throw;
  }
  ScanVccOff();
  SetScanMode(0);
  SetPinPull(1);
  SetVccMillivolts(savedVcc);
  SetVppMillivolts(savedVpp);
}

ContactResult Link::ScanContacts(int gndPin, uint64_t pinMask) {
  if (Traits().contact == ContactForm::VccOnly) {
    ScanPinStatesVccOnly(gndPin);
  } else {
    ScanPinStates(gndPin);
  }
  uint8_t states[6];
  std::memcpy(states, s_.reply, 6);

  // Ground the chip again. A pseudo ground pin is no socket pin for the
  // ground register: 101 stands for pin 13, and 100 for pins 11 and 30,
  // which only Drux and later ground together.
  if (gndPin == GndPinRaise13) {
    SetGndPin(13);
  } else if (gndPin == GndPinPair11And30 && !Traits().gnd100IsPair) {
    SetGndPin(11);
  } else {
    SetGndPin(gndPin);
  }
  QueueCmd1(OpWait10ms);
  FlushQueue();

  const ContactResult r = CompareContacts(gndPin, pinMask, states);
  RecordContacts(s_, r);
  return r;
}

// ---- Stopwatch ------------------------------------------------------------------------------

void Link::StartStopwatch() { s_.stopwatchStart = static_cast<int32_t>(platform::MonotonicMs()); }

std::string Link::ElapsedText() {
  s_.stopwatchLast = static_cast<int32_t>(platform::MonotonicMs());
  // Both readings are the clock's low 32 bits: the difference is taken
  // modulo 2^32 so that a wrap between them does not matter.
  const int32_t ms =
      static_cast<int32_t>(static_cast<uint32_t>(s_.stopwatchLast) - static_cast<uint32_t>(s_.stopwatchStart));
  if (ms < 0) return "?";
  char text[48];
  std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(ms / 1000), static_cast<int>(ms % 1000));
  return std::string(text) + "秒";
}

}  // namespace lnk
