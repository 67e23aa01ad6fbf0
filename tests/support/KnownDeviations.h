#pragma once
// Procedures known to break a chip's datasheet rule, until the issue named
// beside each mends them. The end-to-end tests consult this list instead of
// pinning the hazard: a chip model's violation, a contention or an
// over-rating (an excursion) is tolerated only where an entry names all of
// it: the window, the part, the step the test was running when it began
// (as the test marks it on the programmer: sim::Programmer::markStep), the
// chip pin it is on, a part of its text, and no longer than the entry's
// measured bound. Nothing else of the window or part is tolerated, and no
// entry keeps a trace row from running.
//
// Two other kinds of entry keep a conformance case from a row: a procedure
// that fails outright (violation "") and one case's failure (violation
// "conformance: " + the case's tag).
#include <cstdint>
#include <string>
#include <vector>

namespace sim {
class ChipModel;
class Programmer;
}  // namespace sim

namespace testsupport {

struct KnownDeviation {
  const char* issue;      // the issue that mends it
  const char* window;     // window class ("TP27x")
  const char* chip;       // part name ("AT27C010"); "*" for every part of the window (failures and cases only)
  const char* violation;  // a part of the finding's text; "" when the procedure fails outright
  const char* what;       // what goes wrong
  // An excursion's bounds: the steps it may begin in ("Auto", "Read",
  // several joined by '|'), the chip pin it is on, and the longest one
  // measured, in milliseconds (a finding of the same text that lasts longer,
  // or is still on, is not tolerated).
  const char* steps = "";
  int chipPin = 0;
  double maxMs = 0;
};

const std::vector<KnownDeviation>& KnownDeviations();

// The entry for a window and part whose procedure fails outright, or nullptr.
const KnownDeviation* KnownFailure(const std::string& window, const std::string& chip);

// The entry for a window and part whose procedure fails one conformance
// case (its violation field "conformance: " + the case's tag, such as
// "over-current"), or nullptr.
const KnownDeviation* KnownCaseFailure(const std::string& window, const std::string& chip, const std::string& tag);

// One finding of the logs as the matcher sees it.
struct Finding {
  std::string text;         // as the log gives it
  std::string step;         // the step it began in ("" where none was marked)
  int chipPin = 0;          // 0 where the text names none
  uint64_t durationNs = 0;  // the longest excursion it stands for (0: an instant)
  bool stillOn = false;     // not ended
};

// True when `entry` tolerates `finding` of `window` and `chip`.
bool Tolerates(const KnownDeviation& entry, const std::string& window, const std::string& chip, const Finding& finding);

// The chip model's violations that no entry for the window and part covers.
std::vector<std::string> UnlistedViolations(const std::string& window, const std::string& chip,
                                            const sim::ChipModel& model, const sim::Programmer& p);

// The programmer's contentions (sim::Programmer::contentionLog, and those
// still on) that no entry for the window and part covers; `model` names
// the chip pin on each socket pin.
std::vector<std::string> UnlistedContentions(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model, const sim::Programmer& p);

// The pins the chip model logged above their rating that no entry for the
// window and part covers.
std::vector<std::string> UnlistedOverRatings(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model, const sim::Programmer& p);

}  // namespace testsupport
