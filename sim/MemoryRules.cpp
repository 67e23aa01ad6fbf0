// The memory models' datasheet rules.
#include "sim/MemoryRules.h"

#include <cstdio>

namespace sim {

namespace {

std::string Us(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f us", double(ns) / 1000.0);
  return b;
}

std::string Volts(int mv) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f V", double(mv) / 1000.0);
  return b;
}

}  // namespace

void MemoryRules::beginBusy(uint64_t nowNs, uint64_t durationNs, std::string what) {
  busy_ = true;
  forever_ = false;
  until_ = nowNs + durationNs;
  workNs_ += durationNs;
  what_ = std::move(what);
}

void MemoryRules::beginBusyForever(uint64_t nowNs, std::string what) {
  beginBusy(nowNs, 0, std::move(what));
  forever_ = true;
}

void MemoryRules::writeWhileBusy(uint64_t nowNs, const std::string& what) {
  log_.add(nowNs, what + " while busy with the " + what_);
}

void MemoryRules::powerLostWhileBusy(uint64_t nowNs) {
  log_.add(nowNs, "Vcc removed while busy with the " + what_);
  busy_ = false;
}

bool MemoryRules::pulse(uint64_t nowNs, const char* what, uint64_t widthNs, uint64_t minNs, uint64_t maxNs) {
  if (widthNs >= minNs && widthNs <= maxNs) {
    workNs_ += minNs;
    return true;
  }
  return !log_.add(nowNs, std::string(what) + " pulse of " + Us(widthNs) + ", outside the part's " + Us(minNs) +
                              " to " + Us(maxNs));
}

bool MemoryRules::pulseCount(uint64_t nowNs, const char* what, int count, int maxCount) {
  if (count <= maxCount) return true;
  return !log_.add(nowNs, std::string(what) + " pulse " + std::to_string(count) + " on one cell, the part allows " +
                              std::to_string(maxCount));
}

bool MemoryRules::voltage(uint64_t nowNs, const char* what, int mv, int minMv, int maxMv) {
  if (mv >= minMv && mv <= maxMv) return true;
  return !log_.add(nowNs, std::string(what) + " at " + Volts(mv) + " while programming, outside the part's " +
                              Volts(minMv) + " to " + Volts(maxMv));
}

}  // namespace sim
