#pragma once
// The simulated programmer behind a transport that keeps the host's time
// apart from the programmer's, as a programmer on USB does. The plain
// simulated transport runs a transfer's commands inside the write, so every
// reply is there when the host asks; here a reply comes out only once the
// commands before it have run (programmer time), and the host waits for it
// at most the link's time-out:
// - a write: the programmer, idle until then, takes the transfer from the
//   host's instant (its clock catches up); with `takesPacketsAsItRuns` the
//   host's write ends only once the last packet was taken (the programmer
//   takes a packet only as it runs it) and fails past the time-out;
//   without, the programmer buffers the whole transfer at once;
// - a read: what the programmer has sent by the host's instant plus the
//   time-out, else a time-out (the bytes stay, and come later);
// - a drain: reads until the time it is given has passed, then with the
//   drain's short time-out until nothing comes (link/UsbTransport.cpp's),
//   so a reply still being worked on after that stays.
// Installs itself as the current transport for its life, over a
// programmer the caller keeps (a bench's); the link's own time-out and the
// host's pauses are counted in host time, which the programmer's clock
// follows whenever it idles.
#include <cstdint>
#include <deque>
#include <span>

#include "link/Transport.h"
#include "sim/SimTransport.h"

namespace testsupport {

class PacedTransport : public sim::SimTransport {
 public:
  explicit PacedTransport(sim::Programmer& programmer, bool takesPacketsAsItRuns = true);
  ~PacedTransport() override;
  PacedTransport(const PacedTransport&) = delete;
  PacedTransport& operator=(const PacedTransport&) = delete;

  // The host does nothing for `ns` (a pause between jobs).
  void pause(uint64_t ns) { hostNs_ += ns; }
  uint64_t hostNs() const { return hostNs_; }

  int bulkWrite(std::span<const uint8_t> data) override;
  int bulkRead(std::span<uint8_t> dest) override;
  void drainInput(unsigned forMs) override;

 private:
  // Bytes the programmer sent, with the instant they left it.
  struct Sent {
    std::size_t bytes;
    uint64_t readyNs;
  };
  // The bytes sent by `ns`, from the front.
  std::size_t ReadyBy(uint64_t ns);
  // At most `n` ready bytes read into `dest` (0 when the read fails).
  int Take(std::span<uint8_t> dest, std::size_t n);

  bool takesPacketsAsItRuns_;
  uint64_t hostNs_;
  uint64_t readTimeoutNs_;  // the programmer's own, given back
  bool failLongTransfers_;
  std::deque<Sent> sent_;
  lnk::Transport* previous_;
};

}  // namespace testsupport
