// The operation skeleton.
#include "families/common/Operation.h"

#include "families/common/PartialLoad.h"
#include "proto/Commands.h"

#include <optional>
#include <string>

namespace family {

namespace {

// Switching off never throws over a failure already being reported; a
// link failure on the way ends an operation that had run to its end as
// any other does (ErrorFlag 1, the failure's power-down). After a chip
// failure it is not told over it, but it leaves the programmer unknown all
// the same: the window's mark does not hold (WindowMark, lnk::Link::
// StartOwed), and its next operation starts from a job's start again.
void SwitchOff(const Operation& op, lnk::Link& link, Result& result) {
  if (!op.switchOff) return;
  const std::optional<std::string> failure = link.Guarded(op.switchOff, lnk::JobStart::Continue);
  if (failure && result.ok()) result = Result::Failed(Outcome::LinkFailed, *failure);
}

}  // namespace

void CheckOverCurrent(Job& job) {
  if (!job.services.OverCurrentOk()) throw OverCurrentFailed();
}

namespace {

void Checked(Services& services, int pin) {
  if (pin != 0 && !services.OverCurrentOk()) throw OverCurrentFailed();
}

}  // namespace

void RaiseVcc(lnk::Link& link, Services& services, int pin) {
  link.SetVccPin(pin);
  Checked(services, pin);
  if (pin != 0) link.QueueIdleLines();
}

void RaiseVpp(lnk::Link& link, Services& services, int pin) {
  link.SetVppPin(pin);
  Checked(services, pin);
}

void RaiseVpp2(lnk::Link& link, Services& services, int pin) {
  link.SetVpp2Pin(pin);
  Checked(services, pin);
}

void RouteVpp(lnk::Link& link, Services& services, int pin) {
  link.RouteVppToPin(pin);
  Checked(services, pin);
}

void QueuedRises::Vcc(int pin) {
  link.QueueVccPin(pin);
  if (pin == 0) return;
  ++raised;
  link.QueueIdleLines();
}

void QueuedRises::Vpp(int pin) {
  link.QueueVppPin(pin);
  if (pin != 0) ++raised;
}

void RaiseInOneTransfer(lnk::Link& link, Services& services, const std::function<void(QueuedRises&)>& entry) {
  QueuedRises rises{link};
  entry(rises);
  link.FlushQueue();
  if (rises.raised != 0 && !services.OverCurrentOk()) throw OverCurrentFailed();
}

void RaiseVccWith(lnk::Link& link, Services& services, int vccPin, std::span<const int> otherSupplyPins,
                  int resetPin, bool settle) {
  uint64_t net = 0;
  for (int pin : otherSupplyPins)
    if (pin != 0) net |= uint64_t(1) << (pin - 1);
  link.ChipDrives(net);
  RaiseInOneTransfer(link, services, [&](QueuedRises& rise) {
    if (resetPin != 0) {
      // Driven, also where a set-up left the pin released.
      link.PinLow(resetPin);
      link.QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(resetPin), 0);
    }
    for (int pin : otherSupplyPins) {
      if (pin == 0) continue;
      link.QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(pin), 0);
      link.PinHigh(pin);  // into the latch
    }
    rise.Vcc(vccPin);
    if (settle) link.QueueCmd1(OpWait10ms);
  });
  // The current is within limits: the drivers join the net at its level.
  for (int pin : otherSupplyPins)
    if (pin != 0) link.QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(pin), 0);
}

Result Execute(const Operation& op, Job& job) {
  Result result;
  const std::optional<std::string> failure = job.link.Guarded([&] {
    try {
      if (op.contactCheck && op.contactCheck() == 0) {
        result = Result::Failed(Outcome::Refused);
        return;
      }
      if (!op.stepText.empty()) job.report.Status(op.stepText);
      if (op.powerUp) op.powerUp();
      if (op.overCurrentCheck && !op.overCurrentCheck()) {
        result = Result::Failed(Outcome::Refused);
        return;
      }
      if (op.work) op.work();
      if (op.resetsErrorFlag) result.errorFlag = 0;
    } catch (const OverCurrentFailed&) {
      result = Result::Failed(Outcome::Refused);
    } catch (const OperationFailed& failed) {
      if (failed.what()[0] != 0) job.report.Status(failed.what());
      result = Result::Failed(Outcome::ChipFailed);
    }
  }, lnk::JobStart::Continue);
  if (failure) result = Result::Failed(Outcome::LinkFailed, *failure);
  SwitchOff(op, job.link, result);
  return result;
}

Result CheckNeeds(const Needs& needs, Job& job, bool forAuto) {
  if (!needs.refusal.empty()) {
    job.report.Status(needs.refusal);
    return Result::Failed(Outcome::Refused);
  }
  if (!needs.bufferWindow) return {};
  if (!job.services.BufferWindowOpen()) {
    const char* text = forAuto && needs.autoText ? needs.autoText : needs.noBufferText;
    switch (needs.told) {
      case Needs::Told::Message:
        if (*needs.stepText != 0 && !forAuto) job.report.Status(needs.stepText);
        return Result::Failed(Outcome::Refused, text);
      case Needs::Told::Status:
        job.report.Status(text);
        return Result::Failed(Outcome::Refused);
      case Needs::Told::Nothing:
        return Result::Failed(Outcome::Refused);
    }
  }
  if (!job.services.BufferWritable(job)) {
    job.report.Status(kPartialLoadRefusedText);
    return Result::Failed(Outcome::Refused);
  }
  return {};
}

Result CheckPlan(const PlanResult& plan, Job& job) {
  if (plan.plan) return {};
  job.report.Status(plan.refusal);
  return Result::Failed(Outcome::Refused);
}

Result Guard(Job& job, const std::function<void()>& work) {
  bool tripped = false;
  const std::optional<std::string> failure = job.link.Guarded([&] {
    try {
      work();
    } catch (const OverCurrentFailed&) {
      tripped = true;  // told, the supplies off
    }
  }, lnk::JobStart::Continue);
  if (failure) return Result::Failed(Outcome::LinkFailed, *failure);
  if (tripped) return Result::Failed(Outcome::Refused);
  return {};
}

Result SetUpWindow(Job& job, const std::function<Result(Job&)>& setup, std::span<const lnk::IdleLine> idleLines) {
  const Result shared = Guard(job, [&] { job.link.StartJob(idleLines); });
  if (!shared.ok()) return shared;
  return setup(job);
}

Result RunOnWindowSetUp(Job& job, WindowMark& mark, const std::function<Result(Job&)>& setup,
                        const std::function<Result(Job&)>& operation, std::span<const lnk::IdleLine> idleLines) {
  if (mark.Moved(job.link)) {
    Options options = job.options;  // what the set-up shows is not the user's choice
    int32_t jobEnd = job.jobEnd;
    Job again{job.link, job.buffer, jobEnd, job.row, job.selection, options, job.report, job.services};
    Result r = SetUpWindow(again, setup, idleLines);
    mark.NoteSetUpAgain(job.link, r);
    if (r.outcome != Outcome::Done || r.errorFlag.value_or(0) != 0) {
      if (r.outcome == Outcome::Done) r.outcome = Outcome::Refused;
      r.errorFlag = 1;
      return r;
    }
  }
  Result result = operation(job);
  mark.Note(job.link, result);
  return result;
}

}  // namespace family
