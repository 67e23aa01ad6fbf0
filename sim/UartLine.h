#pragma once
// An asynchronous serial line on one socket pin, as both ends of it see it:
// standard NRZ frames (a start bit low, eight data bits least significant
// first, a stop bit high; the idle line is high) at a bit time of each end's
// own, in virtual time.
//
// - UartTransmitter: the frames one end has sent, kept as a history, so the
//   line's level at any past moment can be told (levelAt).
// - UartDecoder: reads frames out of a level function of time: it waits for
//   a falling edge, then samples the middle of each bit at its own bit time
//   (no recheck of the start bit). A stop bit sampled low is a framing
//   error; a frame of all zeros with a low stop bit is a break. An end whose
//   bit time differs from the other's samples the wrong moments and reads
//   another byte, as a real receiver does.
// - LineDriver: what a socket device implements when it drives a socket pin
//   over time (a chip's serial output): the level it drove at a past moment,
//   so an image's receiver can read the line after the fact.
// - LineLevelAt: the level of a socket pin at a past moment as the devices
//   drive it, else the pull; LineChangeAfter: when it may change next.
//
// Plain C++, no Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

class Programmer;

struct UartFrame {
  uint64_t startNs = 0;   // the falling edge of the start bit
  uint64_t bitNs = 0;     // the bit time
  uint8_t value = 0;
  bool brk = false;       // a break: ten low bits

  // The level of the line at `t` while this frame is on it (1 after it).
  int levelAt(uint64_t t) const;
  uint64_t endNs() const { return startNs + 10 * bitNs; }
};

class UartTransmitter {
 public:
  // Queues a frame starting at `startNs` (not before the end of the last).
  // Returns its start.
  uint64_t send(uint64_t startNs, uint64_t bitNs, uint8_t value, bool brk = false);
  // The level the transmitter drives at `t`: 0/1 while a frame is on the
  // line, -1 (released) otherwise.
  int drivenAt(uint64_t t) const;
  // The first moment after `t` at which what it drives may change (the
  // next bit of a frame on the line, the start of a later one; UINT64_MAX:
  // none).
  uint64_t changeAfter(uint64_t t) const;
  // True while a frame is on the line at `t`.
  bool busyAt(uint64_t t) const { return drivenAt(t) >= 0; }
  // The end of the last frame (0 when none was sent).
  uint64_t idleFromNs() const { return frames_.empty() ? 0 : frames_.back().endNs(); }
  const std::vector<UartFrame>& frames() const { return frames_; }
  void clear() { frames_.clear(); }
  // Forgets frames that ended before `t` (the history a reader still needs
  // begins there).
  void forgetBefore(uint64_t t);

 private:
  std::vector<UartFrame> frames_;
};

struct DecodedByte {
  uint64_t startNs = 0;
  uint64_t stopSampleNs = 0;  // when the stop bit was sampled: the byte is complete
  uint8_t value = 0;
  bool framingError = false;  // the stop bit read low
  bool brk = false;           // all zeros and a low stop bit
};

class UartDecoder {
 public:
  using Level = std::function<int(uint64_t)>;  // 1 high, 0 low

  // `stepNs` is how often the receiver looks at the line for a start bit:
  // a sixteenth of a bit (a UART's sampling clock) when 0.
  explicit UartDecoder(uint64_t bitNs = 0, uint64_t stepNs = 0) : bitNs_(bitNs), stepNs_(stepNs) {}
  void setBitNs(uint64_t bitNs) { bitNs_ = bitNs; }
  uint64_t bitNs() const { return bitNs_; }
  // Starts looking for a start bit from `t` on.
  void restartAt(uint64_t t) { from_ = t; }
  uint64_t scannedTo() const { return from_; }

  // The next frame whose stop bit is sampled by `nowNs`, read from `line`;
  // nothing when none is complete yet. The search steps through the line
  // at the receiver's step; a frame found moves the search past its stop
  // sample, so a low line (a break) ends before the next edge counts.
  std::optional<DecodedByte> next(const Level& line, uint64_t nowNs) { return next(line, {}, nowNs); }
  // The same with the line's next change: `change(t)` is the time of the
  // first change of level after `t` (UINT64_MAX: none). The search then
  // steps over the samples of a steady line at once and finds what the
  // sampling finds.
  using NextChange = std::function<uint64_t(uint64_t)>;
  std::optional<DecodedByte> next(const Level& line, const NextChange& change, uint64_t nowNs);

 private:
  uint64_t bitNs_;
  uint64_t stepNs_;
  uint64_t from_ = 0;
};

// A socket device that is one returns itself from SocketDevice::lineDriver().
class LineDriver {
 public:
  virtual ~LineDriver() = default;
  // The level the device drove on `socketPin` at `timeNs` (no later than
  // now): 1/0, or -1 when it did not drive it.
  virtual int drivenAt(int socketPin, uint64_t timeNs) const = 0;
  // The first moment after `timeNs` at which what it drives on `socketPin`
  // may change (UINT64_MAX: none): drivenAt gives one level until then.
  virtual uint64_t changeAfter(int socketPin, uint64_t timeNs) const = 0;
};

// The level of `socketPin` at `timeNs` as the socket devices drove it (the
// last one added first), else the pin's pull.
int LineLevelAt(const Programmer& p, int socketPin, uint64_t timeNs);
// The first moment after `timeNs` at which LineLevelAt of `socketPin` may
// change (UINT64_MAX: none): a reader steps over a steady line at once.
uint64_t LineChangeAfter(const Programmer& p, int socketPin, uint64_t timeNs);

}  // namespace sim
