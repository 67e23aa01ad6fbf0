// An asynchronous serial line in virtual time.
#include "sim/UartLine.h"

#include <algorithm>

#include "sim/Programmer.h"

namespace sim {

int UartFrame::levelAt(uint64_t t) const {
  if (t < startNs) return 1;
  const uint64_t bit = (t - startNs) / bitNs;
  if (bit == 0) return 0;                 // start bit
  if (bit >= 9) return brk ? (bit == 9 ? 0 : 1) : 1;  // stop bit (a break holds it low)
  return brk ? 0 : (value >> (bit - 1)) & 1;
}

uint64_t UartTransmitter::send(uint64_t startNs, uint64_t bitNs, uint8_t value, bool brk) {
  const uint64_t start = std::max(startNs, idleFromNs());
  frames_.push_back({start, bitNs, value, brk});
  return start;
}

int UartTransmitter::drivenAt(uint64_t t) const {
  // Frames are kept in time order; the last one that began by t decides.
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (it->startNs > t) continue;
    return t < it->endNs() ? it->levelAt(t) : -1;
  }
  return -1;
}

uint64_t UartTransmitter::changeAfter(uint64_t t) const {
  // The first frame still on the line after t (frames do not overlap).
  auto it = std::upper_bound(frames_.begin(), frames_.end(), t,
                             [](uint64_t v, const UartFrame& f) { return v < f.endNs(); });
  if (it == frames_.end()) return UINT64_MAX;
  if (it->startNs > t) return it->startNs;
  // Within the frame: its next bit (after the last, the line is let go).
  return it->startNs + ((t - it->startNs) / it->bitNs + 1) * it->bitNs;
}

void UartTransmitter::forgetBefore(uint64_t t) {
  // Keep the last frame always: idleFromNs() rests on it. One erase for
  // the whole run (a long history goes in linear time).
  size_t n = 0;
  while (n + 1 < frames_.size() && frames_[n].endNs() < t) ++n;
  frames_.erase(frames_.begin(), frames_.begin() + std::ptrdiff_t(n));
}

std::optional<DecodedByte> UartDecoder::next(const Level& line, const NextChange& change, uint64_t nowNs) {
  if (bitNs_ == 0 || from_ > nowNs) return std::nullopt;
  const uint64_t step = std::max<uint64_t>(1, stepNs_ != 0 ? stepNs_ : bitNs_ / 16);
  // The level just before the first sample: an edge at the very moment the
  // last search ended still counts.
  int prev = line(from_ > 0 ? from_ - 1 : 0);
  uint64_t last = from_;
  for (uint64_t t = from_; t <= nowNs; t += step) {
    const int cur = line(t);
    last = t;
    if (prev == 1 && cur == 0) {
      const uint64_t start = t;
      const uint64_t stopSample = start + bitNs_ * 19 / 2;
      if (stopSample > nowNs) {
        // Not complete yet: from the last high sample, to find it again.
        from_ = t > step ? t - step + 1 : t;
        return std::nullopt;
      }
      DecodedByte b;
      b.startNs = start;
      b.stopSampleNs = stopSample;
      for (int k = 0; k < 8; ++k)
        if (line(start + bitNs_ * uint64_t(2 * k + 3) / 2) > 0) b.value |= uint8_t(1u << k);
      b.framingError = line(stopSample) <= 0;
      b.brk = b.framingError && b.value == 0;
      from_ = stopSample + 1;
      return b;
    }
    prev = cur;
    if (change) {
      // The samples before the next change read what this one read: on to
      // the last of them (or the last sample by now).
      const uint64_t until = std::min(change(t), nowNs + 1);
      if (until > t + step) {
        t += (until - t - 1) / step * step;
        last = t;
      }
    }
  }
  from_ = last + 1;
  return std::nullopt;
}

int LineLevelAt(const Programmer& p, int socketPin, uint64_t timeNs) {
  const auto& devices = p.devices();
  for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
    if (const LineDriver* driver = (*it)->lineDriver()) {
      const int level = driver->drivenAt(socketPin, timeNs);
      if (level >= 0) return level;
    }
  }
  return p.supplies().pullUp ? 1 : 0;
}

uint64_t LineChangeAfter(const Programmer& p, int socketPin, uint64_t timeNs) {
  // Every driver's next change: until the first of them none changes, so
  // neither does the level LineLevelAt takes from them (or the pull).
  uint64_t next = UINT64_MAX;
  for (const auto& device : p.devices())
    if (const LineDriver* driver = device->lineDriver()) next = std::min(next, driver->changeAfter(socketPin, timeNs));
  return next;
}

}  // namespace sim
