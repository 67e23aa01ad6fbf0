// The simulated programmer in host time (see PacedTransport.h).
#include "support/PacedTransport.h"

#include <algorithm>
#include <array>

namespace testsupport {

namespace {

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kTimeoutNs = lnk::kTransferTimeoutMs * kMs;
constexpr uint64_t kDrainNs = lnk::kDrainReadTimeoutMs * kMs;

}  // namespace

PacedTransport::PacedTransport(sim::Programmer& programmer, bool takesPacketsAsItRuns)
    : sim::SimTransport(programmer),
      takesPacketsAsItRuns_(takesPacketsAsItRuns),
      hostNs_(programmer.clock().nowNs()),
      readTimeoutNs_(programmer.timing().readTimeoutNs),
      previous_(lnk::SetCurrentTransport(this)) {
  // The host's waits for a reply are counted here, in host time; a
  // transfer longer than the time-out fails.
  programmer.timing().readTimeoutNs = 0;
  failLongTransfers_ = programmer.timing().failLongTransfers;
  programmer.timing().failLongTransfers = takesPacketsAsItRuns;
}

PacedTransport::~PacedTransport() {
  programmer().timing().readTimeoutNs = readTimeoutNs_;
  programmer().timing().failLongTransfers = failLongTransfers_;
  lnk::SetCurrentTransport(previous_);
}

int PacedTransport::bulkWrite(std::span<const uint8_t> data) {
  sim::Programmer& p = programmer();
  attached();
  const uint64_t start = hostNs_;
  if (p.clock().nowNs() < start) p.clock().advanceNs(start - p.clock().nowNs());  // idle until now
  // Still running what came before: the first packet waits for it.
  if (takesPacketsAsItRuns_ && p.clock().nowNs() - start > kTimeoutNs) {
    hostNs_ = start + kTimeoutNs;
    return 0;
  }
  const std::size_t before = p.outputPending();
  const int n = p.bulkWrite(data);
  if (p.outputPending() > before) sent_.push_back({p.outputPending() - before, p.clock().nowNs()});
  if (n == 0) {
    if (p.attached()) hostNs_ = start + kTimeoutNs;
    return 0;
  }
  if (takesPacketsAsItRuns_) {
    hostNs_ = std::max(hostNs_, p.lastPacketTakenNs());
    if (hostNs_ - start > kTimeoutNs) {
      hostNs_ = start + kTimeoutNs;
      return 0;
    }
  }
  return n;
}

std::size_t PacedTransport::ReadyBy(uint64_t ns) {
  // What the programmer no longer holds (dropped by its own drain) is gone.
  std::size_t held = programmer().outputPending(), counted = 0;
  for (const Sent& s : sent_) counted += s.bytes;
  while (counted > held && !sent_.empty()) {
    const std::size_t drop = std::min(counted - held, sent_.front().bytes);
    sent_.front().bytes -= drop;
    counted -= drop;
    if (sent_.front().bytes == 0) sent_.pop_front();
  }
  std::size_t ready = 0;
  for (const Sent& s : sent_) {
    if (s.readyNs > ns) break;
    ready += s.bytes;
  }
  return ready;
}

int PacedTransport::Take(std::span<uint8_t> dest, std::size_t n) {
  const int got = programmer().bulkRead(dest.first(std::min(n, dest.size())));
  for (std::size_t left = std::size_t(std::max(got, 0)); left > 0 && !sent_.empty();) {
    const std::size_t k = std::min(left, sent_.front().bytes);
    sent_.front().bytes -= k;
    left -= k;
    if (sent_.front().bytes == 0) sent_.pop_front();
  }
  return got;
}

int PacedTransport::bulkRead(std::span<uint8_t> dest) {
  attached();
  if (ReadyBy(hostNs_ + kTimeoutNs) > 0 && !dest.empty()) {
    hostNs_ = std::max(hostNs_, sent_.front().readyNs);
    const int got = Take(dest, ReadyBy(hostNs_));
    if (got > 0) return got;
  }
  hostNs_ += kTimeoutNs;
  return 0;
}

void PacedTransport::drainInput(unsigned forMs) {
  std::array<uint8_t, 512> scrap;
  const uint64_t end = hostNs_ + forMs * kMs;
  for (int i = 0; i < 1024; ++i) {
    const uint64_t due = std::max(end, hostNs_ + kDrainNs);
    if (ReadyBy(due) == 0) {
      hostNs_ = due;
      return;
    }
    hostNs_ = std::max(hostNs_, sent_.front().readyNs);
    // The replies a fault loses are those the host reads, not the drain's.
    int& lost = programmer().faults().failNextReads;
    const int keep = lost;
    lost = 0;
    const int got = Take(scrap, ReadyBy(hostNs_));
    lost = keep;
    if (got <= 0) return;
  }
}

}  // namespace testsupport
