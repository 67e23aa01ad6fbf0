#pragma once
// Procedures known to break a chip's datasheet rule, until the issue named
// beside each mends them. The end-to-end tests consult this list instead of
// pinning the hazard: a chip model's violation (or a failure the deviation
// causes) is tolerated only while its entry is here. When an issue mends a
// procedure, its entry goes and the test states the safe outcome.
#include <string>
#include <vector>

namespace sim {
class ChipModel;
}

namespace testsupport {

struct KnownDeviation {
  const char* issue;      // the issue that mends it
  const char* window;     // window class ("TP27x")
  const char* chip;       // part name ("AT27C010"); "*" for every part of the window
  const char* violation;  // a part of the violation text; "" when the procedure fails outright
  const char* what;       // what goes wrong
};

const std::vector<KnownDeviation>& KnownDeviations();

// The entry for a window and part whose procedure fails outright, or nullptr.
const KnownDeviation* KnownFailure(const std::string& window, const std::string& chip);

// The entry for a window and part whose procedure fails one conformance
// case (its violation field "conformance: " + the case's tag, such as
// "over-current"), or nullptr.
const KnownDeviation* KnownCaseFailure(const std::string& window, const std::string& chip, const std::string& tag);

// The chip model's violations that no entry for the window and part covers.
std::vector<std::string> UnlistedViolations(const std::string& window, const std::string& chip,
                                            const sim::ChipModel& model);

// The programmer's contentions (sim::Programmer::contentions) that no entry
// for the window and part covers.
std::vector<std::string> UnlistedContentions(const std::string& window, const std::string& chip,
                                             const std::vector<std::string>& contentions);

// The pins the chip model logged above their rating that no entry for the
// window and part covers.
std::vector<std::string> UnlistedOverRatings(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model);

}  // namespace testsupport
