#pragma once
// What an engine works with: one job per operation. A job carries
// everything an engine may touch — the link, the buffer and the job end,
// the row the window captured at set-up (with the device's selection), the
// option values of the window's controls, a reporter for status, progress
// and questions, and the program's checks — so an engine reads no global
// and runs the same against a test's fresh link as in the program.
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "link/Link.h"

namespace family {

// What an engine tells its window while it works.
class Reporter {
 public:
  virtual ~Reporter() = default;
  // The status line, shown at once (before the work goes on).
  virtual void Status(const std::string& text) = 0;
  // The address of the block in work (progress bar and address field).
  virtual void Progress(int64_t value) = 0;
  // The progress bar's range when the work's differs from the row's last
  // address (a row count, 30 erase steps); -1 returns to the row's.
  virtual void ProgressRange(int64_t maximum) {}
  // The address field's text when it shows something other than an address
  // (the seconds of an erase); the next Progress shows an address again.
  virtual void AddressText(const std::string& text) {}
  // A yes/no question. Asked only through Job::Ask, with the supplies off.
  virtual bool Ask(const std::string& question) = 0;
};

struct Job;

// The program's checks around an operation.
class Services {
 public:
  virtual ~Services() = default;
  // The pin-contact check: 0 abort (told), 1 good, 2 bad pins ignored.
  virtual int ContactCheck(int gndPin, uint64_t mask) = 0;
  // The over-current check: true when within limits; on a fault the
  // supplies are off and the user was told.
  virtual bool OverCurrentOk() = 0;
  // True when a buffer window is open (writes refuse without one).
  virtual bool BufferWindowOpen() = 0;
  // Before a write from the buffer: false when the buffer holds only part
  // of a data file whose load failed and the user, asked through the job,
  // does not want it programmed (families/common/PartialLoad.h).
  virtual bool BufferWritable(Job& job) { return true; }
  // The fuse count of the JEDEC file loaded into the fuse-map window (its
  // QF, else the fuses it gave); 0 when the map there is not a file's.
  virtual int32_t LoadedFuseCount() { return 0; }
};

// The chosen device as the window captured it at set-up.
struct Selection {
  int variant = 0;                       // row of the family's table
  std::string deviceName = {};           // "ATMEL: AT89C52"
  std::string model = {};                // the listed model ("AT89C52", "PIC16C63*P44")
  std::string params = {};               // the device list's parameters ("vcc=5000 tmp=5")
  std::array<uint8_t, 4> expectedSignature{};  // [0] == 0: no ID check

  // The integer after `key` ("vcc=", "tmp=") in params, 0 when absent.
  int GetParam(std::string_view key) const;
};

// Values of a window's option controls by name (speed, lock mode, fuse
// bits, range fields ...). The window fills them before an operation and
// shows what the engine left in them afterwards.
struct Options {
  std::map<std::string, int64_t> values;
  std::map<std::string, std::string> texts;

  int64_t Get(const std::string& name, int64_t fallback = 0) const;
  void Set(const std::string& name, int64_t value) { values[name] = value; }
  std::string Text(const std::string& name) const;
  void SetText(const std::string& name, std::string text) { texts[name] = std::move(text); }
};

struct Job {
  lnk::Link& link;
  std::span<uint8_t> buffer;   // the data buffer
  int32_t& jobEnd;             // last buffer index of the current job
  const std::any& row;         // the row captured at set-up
  const Selection& selection;  // the device captured at set-up
  Options& options;
  Reporter& report;
  Services& services;

  // The captured row as the engine's row type.
  template <class R>
  const R& RowAs() const {
    return std::any_cast<const R&>(row);
  }
  // A question to the user: the supply pins go off first, so nothing waits
  // on an answer with a chip powered.
  bool Ask(const std::string& question);
  // Buffer bytes [start, start + length), or std::out_of_range.
  std::span<uint8_t> Bytes(int64_t start, int64_t length) const;
};

}  // namespace family
