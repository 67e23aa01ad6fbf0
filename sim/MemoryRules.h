#pragma once
// The datasheet rules every memory chip model checks, written once for the
// byte-wide models (sim/ByteWideChip.h) and the serial ones alike:
//
// - a self-timed operation (a byte program, an erase, a write cycle) keeps
//   the chip busy until its time has passed; a write that arrives while it
//   is busy, and Vcc removed while it is busy, break the datasheet's rules;
// - a program pulse shorter or longer than the part's window, and more
//   pulses on one cell than the part allows;
// - the programming voltage outside the part's window while a cell is
//   programmed.
// (A pin above its absolute maximum is the chip-model base's over-rating
// scan.)
//
// Each broken rule goes into the chip's violation log with its virtual time.
// The checks answer whether the action goes on: in strict mode a violating
// action has no effect (the chip misses it), otherwise it is logged and
// carried out. Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// Program pulses per byte (or word) since power came or the last erase,
// kept flat: a pulse on every byte of a large array would otherwise
// allocate a node for each byte.
class PulseCounts {
 public:
  // One more pulse on byte (word) `a`: the count now.
  int add(uint32_t a) {
    if (a >= counts_.size()) counts_.resize(size_t(a) + 1, 0);
    return ++counts_[a];
  }
  void clear() { counts_.clear(); }

 private:
  std::vector<int> counts_;
};

class MemoryRules {
 public:
  explicit MemoryRules(ViolationLog& log) : log_(log) {}

  // ---- Self-timed operations ------------------------------------------------
  // Busy with `what` from `nowNs` for `durationNs`.
  void beginBusy(uint64_t nowNs, uint64_t durationNs, std::string what);
  // Busy with no end (a chip that never finishes, a failed operation).
  void beginBusyForever(uint64_t nowNs, std::string what);
  void endBusy() { busy_ = false; }
  bool busy() const { return busy_; }
  // The operation's time has passed (the model then finishes it).
  bool due(uint64_t nowNs) const { return busy_ && !forever_ && nowNs >= until_; }
  const std::string& busyWith() const { return what_; }

  // A write (`what`) arrived while busy: logged. The datasheets of the
  // self-timed parts ignore it, so the model drops it in either mode.
  void writeWhileBusy(uint64_t nowNs, const std::string& what);
  // Vcc went while busy: logged; the operation is abandoned where it stood.
  void powerLostWhileBusy(uint64_t nowNs);

  // ---- Program pulses and voltages ------------------------------------------------
  // A pulse of `widthNs` against the window [minNs, maxNs]. True: it acts.
  bool pulse(uint64_t nowNs, const char* what, uint64_t widthNs, uint64_t minNs, uint64_t maxNs);
  // The `count`-th pulse on one cell against the part's `maxCount`. True: it acts.
  bool pulseCount(uint64_t nowNs, const char* what, int count, int maxCount);
  // A voltage on a pin while programming against [minMv, maxMv]. True: it acts.
  bool voltage(uint64_t nowNs, const char* what, int mv, int minMv, int maxMv);

  // ---- The chip's own time --------------------------------------------------------
  // The time the chip spent on its work by its datasheet figures: every
  // self-timed operation begun (its duration) and every program pulse that
  // acted (the part's shortest pulse).
  uint64_t workNs() const { return workNs_; }

 private:
  uint64_t workNs_ = 0;
  ViolationLog& log_;
  bool busy_ = false;
  bool forever_ = false;
  uint64_t until_ = 0;
  std::string what_;
};

}  // namespace sim
