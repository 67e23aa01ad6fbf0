#pragma once
// The skeleton every family operation follows, as one runner an engine
// fills with its own steps:
//   1. contact check (0 ends the operation: refused),
//   2. the step text in the status line (shown before the work starts),
//   3. power up,
//   4. over-current check (a fault ends it: refused; supplies off, told),
//   5. the work (block loops with their progress),
//   6. the supplies and pins off, at EVERY end of the operation: after
//      success, after a chip failure, after a refused check and after a link
//      failure alike — before the result goes back to the window, so no
//      message the window shows can wait with a chip powered.
// The work (or any step before it, e.g. a refused range) reports a chip
// failure (verify mismatch, non-blank byte) by throwing OperationFailed with
// its status text. A link failure (lnk::LinkError) ends the operation with
// its text for the window to show. Nothing here counts a pass and nothing
// here shows a message: the window applies the Result.
//
// What an operation needs before it may start (a buffer window, the file
// its write programs) is not a step of it: the engine declares it
// (Engine::NeedsOf, Engine::CheckInput) and the window asks it through
// CheckReady (families/common/Engine.h) before the operation, and for Auto
// before the first step, so a refusal never follows a step that changed
// the chip.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "families/common/Job.h"
#include "families/common/RangeField.h"

namespace family {

// A chip failure found by the work: the text goes to the status line (an
// empty text leaves the status line as the work left it).
class OperationFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An over-current found by a check inside the work (the check has told the
// user and the supplies are off): the operation ends refused, as after the
// check that follows the power-up, so no later Auto step goes on from it.
class OverCurrentFailed : public OperationFailed {
 public:
  OverCurrentFailed() : OperationFailed("") {}
};

// The over-current check inside an operation's work: a fault (the check has
// told the user and switched the supplies off) ends it with OverCurrentFailed.
void CheckOverCurrent(Job& job);

// Raising a supply, the way every operation does it: the switch onto its
// pin and the current check are one step, so no operation raises Vcc, Vpp
// or the second Vpp and goes on without knowing whether the chip draws too
// much. A fault (the check has told the user and switched the supplies off)
// ends the operation with OverCurrentFailed before anything else rises.
// Pin 0 switches nothing on: no check. The selection dialog's code read,
// which has no job, passes the program's checks itself. Once Vcc is up
// (and its current within limits) the lines the job's start named go to
// their idle levels (lnk::Link::QueueIdleLines, queued).
void RaiseVcc(lnk::Link& link, Services& services, int pin);
void RaiseVpp(lnk::Link& link, Services& services, int pin);
void RaiseVpp2(lnk::Link& link, Services& services, int pin);
// Vpp onto a pin by the model's route (lnk::Link::RouteVppToPin).
void RouteVpp(lnk::Link& link, Services& services, int pin);
inline void RaiseVcc(Job& job, int pin) { RaiseVcc(job.link, job.services, pin); }
inline void RaiseVpp(Job& job, int pin) { RaiseVpp(job.link, job.services, pin); }
inline void RaiseVpp2(Job& job, int pin) { RaiseVpp2(job.link, job.services, pin); }
inline void RouteVpp(Job& job, int pin) { RouteVpp(job.link, job.services, pin); }

// Supplies raised inside one transfer, for a mode entry whose rises and
// lines must follow one another within microseconds (no status read fits
// between them). The entry queues them through the QueuedRises it is
// given, with what goes between; the transfer then goes out and the
// current is checked with every supply it raised on, as RaiseVcc does.
class QueuedRises {
 public:
  lnk::Link& link;
  void Vcc(int pin);  // the Vcc pin's register and its driver high
  void Vpp(int pin);
  int raised = 0;     // the pins queued that switch a supply on
};
void RaiseInOneTransfer(lnk::Link& link, Services& services, const std::function<void(QueuedRises&)>& entry);
inline void RaiseInOneTransfer(Job& job, const std::function<void(QueuedRises&)>& entry) {
  RaiseInOneTransfer(job.link, job.services, entry);
}
// Vcc with the other supply pins of its net (AVCC, a second VCC or VDD,
// fed by pin drivers; 0 entries: none), and, where `resetPin` is not 0,
// the chip held in reset by it. In one transfer: the reset pin driven low,
// the other supply pins' drivers let go (a high only into their latches: a
// driver the last power-down left low must not short the supply through
// the chip), Vcc onto its pin (and, with `settle`, the wait its switch
// has); then the current check, as RaiseVcc does. Once it has passed, the
// drivers take their pins high (queued: with the next transfer), so no
// driver feeds a chip whose current is not known to be within limits. The
// other supply pins are named to the link as pins the chip drives (its
// net), so every power-down that follows, a failure's too, lets go of them
// while Vcc is on and takes them low only once it is off.
void RaiseVccWith(lnk::Link& link, Services& services, int vccPin, std::span<const int> otherSupplyPins,
                  int resetPin = 0, bool settle = false);
// One second supply pin (0: none), with the switch's wait.
inline void RaiseVccWith(Job& job, int vccPin, int secondPin) {
  const int pins[] = {secondPin};
  RaiseVccWith(job.link, job.services, vccPin, pins, 0, true);
}

// Engines and windows raise a supply through the functions above only; the
// link's own Set*Pin and Queue*Pin primitives are for switching off (pin 0)
// outside families/common (scripts/check-supply-rises.py).

inline constexpr const char* kNoBufferWindowText = "必须打开文件才能执行写操作！";
// A lock, protect or security write the chip's read-back shows did not
// take; a chip that reports itself protected where a read, blank check or
// verify would otherwise compare bytes that are not its own.
inline constexpr const char* kProtectionNotTakenText = "加密失败: 器件没有接受保护!";
inline constexpr const char* kChipProtectedText = "器件已加密(保护), 不能读出或查空!";
// Ends the operation with kProtectionNotTakenText unless the bits `mask`
// of the protection read back (the bits the part implements) are those
// written.
inline void CheckProtectionTaken(uint32_t read, uint32_t written, uint32_t mask) {
  if (((read ^ written) & mask) != 0) throw OperationFailed(kProtectionNotTakenText);
}
// A configuration word, fuse or option word that reads back otherwise than
// it was written.
inline constexpr const char* kConfigurationNotTakenText = "配置位写入后校对出错!";
// A configuration written to a part whose configuration layout the window
// does not know (the part has no row in the configuration table, or its
// row gives no layout): written, not read back.
inline constexpr const char* kConfigurationUnreadText = "配置位已写入, 未读回校对(此型号无配置位说明)";
// Ends the operation with that text unless the bits `mask` of the word read
// back are those written.
inline void CheckConfigurationTaken(uint32_t read, uint32_t written, uint32_t mask) {
  if (((read ^ written) & mask) != 0) throw OperationFailed(kConfigurationNotTakenText);
}

// What an operation needs before anything goes to the programmer, as its
// engine declares it (Engine::NeedsOf).
struct Needs {
  // A reason the engine knows before anything goes to the programmer that
  // the operation cannot run (the part's protection layout is unknown):
  // refused with this text in the status line, for a button and for Auto
  // before its first step; empty: none.
  std::string refusal = {};
  // A buffer window open (a write from the buffer); and a buffer that holds
  // a whole file, or one the user said to program (PartialLoad.h).
  bool bufferWindow = false;
  const char* noBufferText = kNoBufferWindowText;
  // The text where Auto asks it before its first step (nullptr: the same).
  const char* autoText = nullptr;
  // How the refusal is told: a message box (after the status line shows
  // `stepText` where given), the status line, or nothing.
  enum class Told { Message, Status, Nothing } told = Told::Message;
  const char* stepText = "";
};

struct Operation {
  std::function<int()> contactCheck;       // none when empty; 0 ends, 1 good, 2 ignored
  std::string stepText;                    // "读...", "写..." (empty: status not touched)
  std::function<void()> powerUp;           // supplies and pins on
  std::function<bool()> overCurrentCheck;  // none when empty; false ends
  // The result flag after a successful work: 0, or left as it was (reads
  // that report nothing).
  bool resetsErrorFlag = true;
  std::function<void()> work;              // the block loop; sets the result text
  std::function<void()> switchOff;         // supplies and pins off (always run)
};

enum class Outcome {
  Done,        // the work ran to its end
  Refused,     // contact check, over-current, an unmet need (Needs)
  ChipFailed,  // OperationFailed from the work
  LinkFailed,  // a link failure ended the operation
};

// What an operation leaves for its window to apply.
struct Result {
  Outcome outcome = Outcome::Done;
  std::optional<int> errorFlag;  // ErrorFlag's new value; nothing: unchanged
  std::string message;           // a message box to show (the supplies are off)

  bool ok() const { return outcome == Outcome::Done && errorFlag.value_or(0) == 0; }
  static Result Failed(Outcome outcome, std::string message = {}) { return {outcome, 1, std::move(message)}; }
};

// Runs one operation on the job's link.
Result Execute(const Operation& op, Job& job);

// Asks `needs` without a word to the programmer: Done when they are met,
// else Refused (ErrorFlag 1) with the refusal told as the need says.
// `forAuto`: asked for a step of Auto, before its first (Needs::autoText).
Result CheckNeeds(const Needs& needs, Job& job, bool forAuto = false);

// The range fields' plan of an operation (PlanRange), asked before it
// starts: Refused with the plan's refusal in the status line, as the
// operation's own plan would end it.
Result CheckPlan(const PlanResult& plan, Job& job);

// Runs plain link work (a set-up, a close, a code read) under the link's
// guard: a link failure gives LinkFailed with its text, an over-current
// raised by a supply's rise (OverCurrentFailed) Refused.
Result Guard(Job& job, const std::function<void()>& work);

// The programmer's state as a window's last job left it (lnk::Link::
// StateMark): 0 before its first job, after a job in which the link failed
// anywhere (its switch-off after a chip failure too: lnk::Link::StartOwed)
// and after a set-up that ran again and failed.
struct WindowMark {
  uint64_t mark = 0;
  // Notes the state after one of the window's jobs (its set-up as the
  // dispatcher runs it, an operation).
  void Note(lnk::Link& link, const Result& result) {
    mark = result.outcome == Outcome::LinkFailed || link.StartOwed() ? 0 : link.StateMark();
  }
  // Notes the state after the set-up an operation ran again: one that did
  // not take leaves the programmer as no set-up of the window knows it, so
  // the next operation sets up again too.
  void NoteSetUpAgain(lnk::Link& link, const Result& result) {
    mark = result.ok() && !link.StartOwed() ? link.StateMark() : 0;
  }
  // True when the programmer may no longer hold what the window set up:
  // another job used it since (another window, a tester, the load test,
  // the selection dialog's code read, a reconnect), or the window's own
  // last job failed on the link.
  bool Moved(lnk::Link& link) const { return mark == 0 || link.StateMark() != mark; }
};

// A window's set-up, as the dispatcher runs it and again before an
// operation after another job: first what every job shares, the programmer
// taken back from whatever another job left (lnk::Link::StartJob: no chip
// powered, a driver another job let go of drives its pin again, every pin
// low, the controller as at power-on), with the lines the window's part
// needs at their idle levels once Vcc is up (its profile's idleLines for
// the row), then the window's own `setup`. A link failure in the shared
// step ends the set-up before the window's own.
Result SetUpWindow(Job& job, const std::function<Result(Job&)>& setup,
                   std::span<const lnk::IdleLine> idleLines = {});

// Runs one operation of a window on its own set-up: where another job used
// the programmer since the window's last one (WindowMark::Moved), the
// window's set-up runs again first (SetUpWindow, with its idle lines: its
// image, its levels, its ground and supply pins, its registers), with the
// window's options left as they are; a set-up that fails ends the
// operation before any supply. Notes the state afterwards.
Result RunOnWindowSetUp(Job& job, WindowMark& mark, const std::function<Result(Job&)>& setup,
                        const std::function<Result(Job&)>& operation,
                        std::span<const lnk::IdleLine> idleLines = {});

}  // namespace family
