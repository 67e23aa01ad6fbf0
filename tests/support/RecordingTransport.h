#pragma once
// A transport that records every bulk write and answers reads from a
// script: for byte-exact checks of what the program sends.
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "link/Transport.h"

namespace testsupport {

class RecordingTransport : public lnk::Transport {
 public:
  RecordingTransport();   // installs itself as the current transport
  ~RecordingTransport() override;  // puts the previous one back

  std::vector<std::vector<uint8_t>> writes;  // one entry per bulk write
  std::deque<std::vector<uint8_t>> replies;  // answers to the next reads, in order
  bool present = true;                       // attached / opens
  int driverCheck = 0;
  int reads = 0;                             // bulk reads asked for

  // Queues a 64-byte reply starting with `bytes`.
  void reply(std::vector<uint8_t> bytes);
  void replyText(const std::string& text);
  // All bytes written, in order.
  std::vector<uint8_t> allBytes() const;

  // A programmer plugged in again (Transport::arrivals counts it).
  void arrive() { noteArrival(); }

  bool attached() override { return present; }
  bool wasEverAttached() override { return present; }
  int bulkWrite(std::span<const uint8_t> data) override;
  int bulkRead(std::span<uint8_t> dest) override;
  std::string describe() override { return "recording transport"; }
  int checkDriver() override { return driverCheck; }
  std::string driverVersion() override { return "test"; }
  bool open() override { return present; }

 private:
  lnk::Transport* previous_;
};

}  // namespace testsupport
