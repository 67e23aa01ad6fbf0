#pragma once
// Trace of socket-pin and supply events in virtual time, for debugging and
// for sigrok-cli's protocol decoders: exportable as a VCD file. Signals are
// declared on first use with their width in bits (1 for a pin level, 8 for
// a level or a pin selection); a value of -1 is written as 'z' (released).
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct TraceEvent {
  uint64_t timeNs;
  int signal;   // index into Trace::signalList()
  int value;    // -1 = released / high impedance
};

struct TraceSignal {
  std::string name;  // "pin12", "vcc_level", "vpp_pin" ...
  int width;         // bits
};

struct VcdOptions {
  uint64_t timescaleNs = 1;  // time unit of the file in ns
  bool logicOnly = false;    // single-bit signals only
};

class Trace {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Records a change of `signal` at `timeNs`; repeated equal values are kept
  // once. Does nothing while disabled.
  void record(uint64_t timeNs, const std::string& signal, int width, int value);
  // record() of socket pin `pin`'s one-bit signal "pin<n>", found by the
  // pin's number after its first event (every pin event of a traced run
  // comes here).
  void recordPin(uint64_t timeNs, int pin, int value);

  const std::vector<TraceSignal>& signalList() const { return signals_; }
  const std::vector<TraceEvent>& events() const { return events_; }
  // The events of one signal, in time order.
  std::vector<TraceEvent> eventsOf(const std::string& signal) const;
  void clear();

  // Writes the trace as a VCD file. Times are written in units of
  // `timescaleNs` (1, 10, 100, 1000 ...; 1 us suits sigrok-cli, whose
  // sample count grows with the resolution); `logicOnly` leaves out the
  // multi-bit signals (sigrok-cli reads single-bit wires only). A last
  // timestamp closes the final values. Returns false on an output error.
  bool writeVcd(std::ostream& out, const VcdOptions& options) const;
  bool writeVcd(std::ostream& out) const { return writeVcd(out, VcdOptions{}); }
  std::string vcd(const VcdOptions& options = VcdOptions{}) const;

 private:
  bool enabled_ = true;
  std::vector<TraceSignal> signals_;
  std::map<std::string, int> index_;
  std::vector<int> last_;
  std::vector<TraceEvent> events_;
  std::vector<int> pinSignal_;  // by socket pin: its signal's index, -1 before its first event
};

}  // namespace sim
