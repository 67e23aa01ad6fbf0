#pragma once
// The Auto chain of the family windows as one runner: a window gives its
// steps in their fixed order (each with its check box and its handler) and
// its flags; the runner does the rest. Plain code: the window gives it the
// result flag and the program's services through the hooks.
//
// Before anything else (the chip wait, the pre-check, the first step) what
// the ticked steps need is asked once (a buffer window, the input they
// program: family::CheckReady): a refusal ends Auto with ErrorFlag 1 and no
// step run, so the chip stays as it was.
//
// One pass: ErrorFlag := 0; each ticked step runs while ErrorFlag is 0; when
// ErrorFlag is still 0 the done text goes to the status line and the success
// routine runs (pass counter, serial stamp). A step whose failure another
// step checks (an erase checked by the blank check after it) names that
// step: its failure lets the chain go on only when the next ticked step is
// that one; otherwise the failure ends the pass like any other. With the
// mass-production form the pass is preceded by the wait for the next chip
// whenever mass production is switched on (the first pass included; the
// wait answering 0 ends Auto), and passes repeat while ErrorFlag is 0 and
// mass production stays on. With the wait-after form the chip in the socket
// is programmed at once and the wait comes between chips: after each good
// pass, while mass production is on, the wait for the next chip (0 ends
// Auto), then the next pass. A failed pass never counts.
#include <functional>
#include <string>
#include <vector>

namespace family {

struct AutoStep {
  std::string name;                  // for tests and traces ("blank", "write" ...)
  std::function<bool()> ticked;      // its check box; empty = always
  std::function<void()> run;         // its handler (sets the result flag)
  // The step whose own result covers this step's failure ("blank" after an
  // erase); empty: this step's failure ends the pass.
  std::string coveredBy = {};
  // Its result is not tested where it runs: the chain goes on to the next
  // ticked step whatever it left, but its failure still ends the pass
  // without counting it.
  bool unchecked = false;
  // A failed step runs again, up to this many times, before it fails.
  int retries = 0;
};

enum class AutoForm {
  MassProduction,  // wait for each chip while mass production is on, repeat
  SinglePass,      // one pass, no wait
  WaitAfterPass,   // the first pass at once, then a wait after each good pass
  WaitThenOnePass, // one pass; while mass production is on, the wait for the chip first
};

// Said when Auto runs a row without contact pins: no chip wait can see its
// chip, so mass production runs single passes.
inline constexpr const char* kNoContactSinglePassText = "此型号无接触检测，量产方式下每次只运行一遍";

struct AutoOptions {
  AutoForm form = AutoForm::MassProduction;
  std::string doneText = "正常结束";
  // The done text is followed by the time the pass took ("用时" windows):
  // the hooks' passStarting starts the clock, elapsedText reads it.
  bool timed = false;
};

struct AutoHooks {
  std::function<int()> errorFlag;          // ErrorFlag
  std::function<void(int)> setErrorFlag;   // ErrorFlag := value
  std::function<bool()> massProduction;    // the settings' mass-production switch
  std::function<int()> waitForChip;        // 0: stopped; else the next chip is in place
  std::function<int()> preCheck;           // once before the chain (some windows); 0 ends
  // Once before everything else: false when a ticked step would refuse
  // before it starts (no buffer window, a refused input; the hook shows
  // why); Auto ends with ErrorFlag 1.
  std::function<bool()> checkInput;
  std::function<void(const std::string&)> status;
  std::function<void()> passDone;          // the success routine (PartDone)
  std::function<void()> passStarting;      // a timed chain: start the clock
  std::function<std::string()> elapsedText;  // a timed chain: the time since

  // True when the failure of the step that just ran is one a later step can
  // check (a chip that did not take the work); false for a link failure or
  // a refused check, which end the pass whatever the step's flags say.
  // Empty: every failure counts as checkable.
  std::function<bool()> failureCheckable;
};

struct AutoResult {
  int passes = 0;           // passes counted
  int attempts = 0;         // passes started
  bool waitStopped = false; // the chip wait answered 0
};

AutoResult RunAuto(const std::vector<AutoStep>& steps, const AutoOptions& options, const AutoHooks& hooks);

}  // namespace family
