#pragma once
// The skeleton every family handler follows, as one runner the windows fill
// with their own steps:
//   1. contact check (0 ends the handler; the check has set ErrorFlag),
//   2. the step text in the status line (shown before the work starts),
//   3. for writes: a buffer window must exist ("必须打开文件才能执行写操作！"),
//   4. power up,
//   5. over-current check (0 ends the handler; the check has told the user),
//   6. ErrorFlag := 0 where the operation reports a result, then the work
//      (block loops with their progress),
//   7. the supplies and pins off, at EVERY end of the operation: after
//      success, after a chip failure, after a refused check and after a link
//      failure alike.
// The work (or any step before it, e.g. a refused range) reports a chip
// failure (verify mismatch, non-blank byte) by throwing OperationFailed with
// its status text; the runner shows it and
// sets ErrorFlag to 1. A link failure (lnk::LinkError) shows its message box
// and sets ErrorFlag to 1 (lnk::RunGuarded). Nothing here counts a pass.
#include <functional>
#include <stdexcept>
#include <string>

namespace family {

// A chip failure found by the work: the text goes to the status line.
class OperationFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoBufferWindowText = "必须打开文件才能执行写操作！";

struct Operation {
  std::function<int()> contactCheck;       // none when empty; 0 ends, 1 good, 2 ignored
  std::string stepText;                    // "读...", "写..." (empty: status not touched)
  bool needsBufferWindow = false;          // writes: refuse without a buffer window
  std::function<void()> powerUp;           // supplies and pins on
  std::function<int()> overCurrentCheck;   // none when empty; 0 ends
  bool resetsErrorFlag = true;             // ErrorFlag := 0 before the work
  std::function<void()> work;              // the block loop; sets the result text
  std::function<void()> switchOff;         // supplies and pins off (always run)
};

struct OperationUi {
  std::function<void(const std::string&)> status;   // status line text (shown at once)
  std::function<bool()> bufferWindowExists;         // FileWin != nullptr
};

enum class Outcome {
  Done,        // the work ran to its end
  Refused,     // contact check, over-current or missing buffer window
  ChipFailed,  // OperationFailed from the work
  LinkFailed,  // a link failure ended the operation
};

// Runs one handler. ErrorFlag after it: as the work left it on Done, 1 on
// every other outcome (the checks set it themselves on refusal; the runner
// makes sure).
Outcome RunOperation(const Operation& op, const OperationUi& ui);

}  // namespace family
