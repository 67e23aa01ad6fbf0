#pragma once
// One engine per protocol family: the operations the windows share (read,
// blank, erase, write, verify, protect, identify ...) plus the family's
// extras, as plain code over a Job (families/common/Job.h). An engine holds
// no window and no global; it switches the supplies off before it returns a
// Result, and the window sets ErrorFlag and shows the texts.
#include <any>
#include <memory>
#include <string>

#include "families/common/Job.h"
#include "families/common/Operation.h"

namespace family {

// Operation ids. The shared ones are named here; a family numbers its
// extras from kFamilyOps up.
using OpId = int;
namespace op {
inline constexpr OpId Read = 1;
inline constexpr OpId Blank = 2;
inline constexpr OpId Erase = 3;
inline constexpr OpId Write = 4;
inline constexpr OpId Verify = 5;
inline constexpr OpId Protect = 6;    // lock / security / "加密"
inline constexpr OpId Identify = 7;   // ID / signature read
inline constexpr OpId Unprotect = 8;
inline constexpr OpId ReadConfig = 9;
inline constexpr OpId WriteConfig = 10;
inline constexpr OpId ReadData = 11;  // data EEPROM
inline constexpr OpId WriteData = 12;
inline constexpr OpId kFamilyOps = 100;
}  // namespace op

class Engine {
 public:
  virtual ~Engine() = default;
  // The link work of a set-up (supplies to their defaults, image, levels,
  // ground). The window has captured the row and the selection into the
  // job; it opens the buffer window itself.
  virtual Result Setup(Job& job) = 0;
  // One operation.
  virtual Result Run(OpId op, Job& job) = 0;
  // What `op` needs before it starts (a buffer window to write from): the
  // one place an engine declares it. The window asks it (CheckReady)
  // before the operation and, for Auto, for every ticked step before the
  // first of them; the engine's steps do not ask it again.
  virtual Needs NeedsOf(OpId op, const Job& job) const = 0;
  // The input `op` would program (the data file or the fuse map: its
  // format, the part it is for, its size and fuse count), checked without
  // a word to the programmer: Done when it may run, else Refused with the
  // text the operation itself would give. Asked with NeedsOf (CheckReady),
  // so a file the write refuses never follows an erase.
  virtual Result CheckInput(OpId op, Job& job) { return {}; }
  // The buffer's last index for a captured row (the window sets the job
  // end from it).
  virtual int32_t JobEnd(const std::any& row) const = 0;
  // The last address the progress bar reaches for a captured row.
  virtual int64_t ProgressMaximum(const std::any& row) const { return JobEnd(row); }
  // Supplies off when the window closes.
  virtual void Close(Job& job) { job.link.PowerOff(); }
};

// Every reason `op` would refuse before it starts, asked without a word to
// the programmer: what the engine declares it needs (NeedsOf), then the
// input it programs (CheckInput). Done when it may run.
// `forAuto`: for a step of Auto, before its first.
inline Result CheckReady(Engine& engine, OpId op, Job& job, bool forAuto = false) {
  const Result needs = CheckNeeds(engine.NeedsOf(op, job), job, forAuto);
  if (!needs.ok()) return needs;
  return engine.CheckInput(op, job);
}

}  // namespace family
