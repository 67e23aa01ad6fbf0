// The handler skeleton.
#include "families/common/Operation.h"

#include "link/ErrorFlag.h"
#include "link/Queue.h"
#include "platform/Dialogs.h"

namespace family {

namespace {

// Switching off must not throw over a failure already being reported.
void SwitchOffQuietly(const Operation& op) {
  if (!op.switchOff) return;
  try {
    op.switchOff();
  } catch (...) {
    lnk::DiscardQueue();
  }
}

}  // namespace

Outcome RunOperation(const Operation& op, const OperationUi& ui) {
  auto status = [&](const std::string& text) {
    if (ui.status) ui.status(text);
  };
  Outcome outcome = Outcome::Done;
  const bool ran = lnk::RunGuarded([&] {
    try {
      if (op.contactCheck && op.contactCheck() == 0) {
        ErrorFlag = 1;
        outcome = Outcome::Refused;
        return;
      }
      if (!op.stepText.empty()) status(op.stepText);
      if (op.needsBufferWindow && !(ui.bufferWindowExists && ui.bufferWindowExists())) {
        platform::ShowMessageBox(kNoBufferWindowText);
        ErrorFlag = 1;
        outcome = Outcome::Refused;
        return;
      }
      if (op.powerUp) op.powerUp();
      if (op.overCurrentCheck && op.overCurrentCheck() == 0) {
        ErrorFlag = 1;
        outcome = Outcome::Refused;
        return;
      }
      if (op.resetsErrorFlag) ErrorFlag = 0;
      if (op.work) op.work();
    } catch (const OperationFailed& failed) {
      status(failed.what());
      ErrorFlag = 1;
      outcome = Outcome::ChipFailed;
    }
  });
  if (!ran) outcome = Outcome::LinkFailed;  // RunGuarded showed it and set ErrorFlag
  SwitchOffQuietly(op);
  if (outcome != Outcome::Done) ErrorFlag = 1;
  return outcome;
}

}  // namespace family
