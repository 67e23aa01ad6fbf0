// Pin and supply trace with VCD export.
#include "sim/Trace.h"

#include <algorithm>
#include <sstream>

namespace sim {

void Trace::record(uint64_t timeNs, const std::string& signal, int width, int value) {
  if (!enabled_) return;
  auto it = index_.find(signal);
  int id;
  if (it == index_.end()) {
    id = int(signals_.size());
    signals_.push_back({signal, width});
    index_.emplace(signal, id);
    last_.push_back(value);
  } else {
    id = it->second;
    if (last_[size_t(id)] == value) return;
    last_[size_t(id)] = value;
  }
  events_.push_back({timeNs, id, value});
}

void Trace::recordPin(uint64_t timeNs, int pin, int value) {
  if (!enabled_ || pin < 0) return;
  if (size_t(pin) >= pinSignal_.size()) pinSignal_.resize(size_t(pin) + 1, -1);
  if (pinSignal_[size_t(pin)] < 0) {
    const std::string name = "pin" + std::to_string(pin);
    record(timeNs, name, 1, value);
    pinSignal_[size_t(pin)] = index_.at(name);
    return;
  }
  const int id = pinSignal_[size_t(pin)];
  if (last_[size_t(id)] == value) return;
  last_[size_t(id)] = value;
  events_.push_back({timeNs, id, value});
}

std::vector<TraceEvent> Trace::eventsOf(const std::string& signal) const {
  std::vector<TraceEvent> out;
  auto it = index_.find(signal);
  if (it == index_.end()) return out;
  for (const TraceEvent& e : events_)
    if (e.signal == it->second) out.push_back(e);
  return out;
}

void Trace::clear() {
  signals_.clear();
  index_.clear();
  last_.clear();
  events_.clear();
  pinSignal_.clear();
}

namespace {

// VCD identifiers: printable characters from '!' to '~', base 94.
std::string VcdId(int n) {
  std::string id;
  do {
    id += char('!' + n % 94);
    n /= 94;
  } while (n > 0);
  return id;
}

std::string VcdValue(const TraceSignal& s, int value, const std::string& id) {
  if (s.width == 1) return (value < 0 ? std::string("z") : std::to_string(value & 1)) + id;
  std::string bits = "b";
  if (value < 0) {
    bits += "z";
  } else {
    bool started = false;
    for (int i = s.width - 1; i >= 0; --i) {
      const bool one = (value >> i) & 1;
      if (one) started = true;
      if (started) bits += one ? '1' : '0';
    }
    if (!started) bits += '0';
  }
  return bits + " " + id;
}

}  // namespace

bool Trace::writeVcd(std::ostream& out, const VcdOptions& options) const {
  const uint64_t scale = options.timescaleNs ? options.timescaleNs : 1;
  auto included = [&](int id) { return !options.logicOnly || signals_[size_t(id)].width == 1; };
  out << "$timescale " << scale << " ns $end\n$scope module programmer $end\n";
  for (size_t i = 0; i < signals_.size(); ++i)
    if (included(int(i)))
      out << "$var wire " << signals_[i].width << ' ' << VcdId(int(i)) << ' ' << signals_[i].name << " $end\n";
  out << "$upscope $end\n$enddefinitions $end\n";
  bool first = true;
  uint64_t time = 0;
  // In time order: a model may record a line's past after the fact (a
  // frame it decoded), behind events of other signals.
  std::vector<TraceEvent> ordered = events_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TraceEvent& a, const TraceEvent& b) { return a.timeNs < b.timeNs; });
  for (const TraceEvent& e : ordered) {
    if (!included(e.signal)) continue;
    const uint64_t t = e.timeNs / scale;
    if (first || t != time) {
      out << '#' << t << '\n';
      time = t;
      first = false;
    }
    out << VcdValue(signals_[size_t(e.signal)], e.value, VcdId(e.signal)) << '\n';
  }
  out << '#' << (first ? 0 : time + 1) << '\n';
  return bool(out);
}

std::string Trace::vcd(const VcdOptions& options) const {
  std::ostringstream s;
  writeVcd(s, options);
  return s.str();
}

}  // namespace sim
