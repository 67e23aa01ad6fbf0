// The Auto chain runner.
#include "families/common/AutoRunner.h"

#include "link/ErrorFlag.h"

namespace family {

AutoResult RunAuto(const std::vector<AutoStep>& steps, const AutoOptions& options, const AutoHooks& hooks) {
  AutoResult result;
  if (hooks.preCheck && hooks.preCheck() == 0) return result;
  const auto massOn = [&] { return options.form == AutoForm::MassProduction && hooks.massProduction && hooks.massProduction(); };
  for (;;) {
    if (massOn()) {
      if (!hooks.waitForChip || hooks.waitForChip() == 0) {
        result.waitStopped = true;
        return result;
      }
    }
    ++result.attempts;
    ErrorFlag = 0;
    int ran = 0;
    bool lastUnchecked = false;
    for (const AutoStep& step : steps) {
      const bool checked = !(options.firstStepUnchecked && ran == 1) && !lastUnchecked;
      if (checked && ErrorFlag != 0) break;
      if (step.ticked && !step.ticked()) continue;
      if (step.run) step.run();
      ++ran;
      lastUnchecked = step.resultUnchecked;
    }
    if (ErrorFlag != 0) return result;
    if (hooks.status) hooks.status(options.doneText);
    ++result.passes;
    if (hooks.passDone) hooks.passDone();
    if (!massOn() || ErrorFlag != 0) return result;
  }
}

}  // namespace family
