// The Auto chain runner.
#include "families/common/AutoRunner.h"

namespace family {

namespace {

// The next ticked step after `i`, or nullptr.
const AutoStep* NextTicked(const std::vector<AutoStep>& steps, size_t i) {
  for (size_t k = i + 1; k < steps.size(); ++k)
    if (!steps[k].ticked || steps[k].ticked()) return &steps[k];
  return nullptr;
}

}  // namespace

AutoResult RunAuto(const std::vector<AutoStep>& steps, const AutoOptions& options, const AutoHooks& hooks) {
  AutoResult result;
  const auto flag = [&] { return hooks.errorFlag ? hooks.errorFlag() : 0; };
  const auto setFlag = [&](int v) {
    if (hooks.setErrorFlag) hooks.setErrorFlag(v);
  };
  if (hooks.checkInput && !hooks.checkInput()) {
    setFlag(1);
    return result;
  }
  if (hooks.preCheck && hooks.preCheck() == 0) return result;
  const auto massOn = [&] { return options.form != AutoForm::SinglePass && hooks.massProduction && hooks.massProduction(); };
  for (bool first = true;; first = false) {
    const bool waitNow = options.form == AutoForm::MassProduction ||
                         (options.form == AutoForm::WaitThenOnePass ? first : !first);
    if (waitNow && massOn()) {
      if (!hooks.waitForChip || hooks.waitForChip() == 0) {
        result.waitStopped = true;
        return result;
      }
    }
    ++result.attempts;
    setFlag(0);
    if (options.timed && hooks.passStarting) hooks.passStarting();
    bool failed = false;
    bool uncheckedFailed = false;
    for (size_t i = 0; i < steps.size(); ++i) {
      const AutoStep& step = steps[i];
      if (step.ticked && !step.ticked()) continue;
      if (step.run) step.run();
      // Only a chip's failure is tried again: after a link failure or a
      // refusal (an over-current) the chip is not powered once more.
      const auto retryable = [&] { return !hooks.failureCheckable || hooks.failureCheckable(); };
      for (int again = 0; again < step.retries && flag() != 0 && retryable() && step.run; ++again) step.run();
      if (flag() == 0) continue;
      if (hooks.failureCheckable && !hooks.failureCheckable()) {
        failed = true;  // the link failed or a check refused: nothing may go on
        break;
      }
      if (step.unchecked) {
        uncheckedFailed = true;
        continue;
      }
      // A failure goes on only into the step that checks it.
      const AutoStep* next = NextTicked(steps, i);
      if (!step.coveredBy.empty() && next && next->name == step.coveredBy) continue;
      failed = true;
      break;
    }
    if (uncheckedFailed && flag() == 0) setFlag(1);
    if (failed || flag() != 0) return result;
    if (hooks.status)
      hooks.status(options.timed && hooks.elapsedText ? options.doneText + hooks.elapsedText() : options.doneText);
    ++result.passes;
    if (hooks.passDone) hooks.passDone();
    if (!massOn() || flag() != 0 || options.form == AutoForm::WaitThenOnePass) return result;
  }
}

}  // namespace family
