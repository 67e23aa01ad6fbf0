// The list of known deviations.
#include "support/KnownDeviations.h"

#include <algorithm>
#include <cctype>

#include "sim/ChipModel.h"

namespace testsupport {

namespace {

bool SamePart(const std::string& a, const char* b) {
  if (std::string(b) == "*") return true;
  std::string x = a, y = b;
  for (char& c : x) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : y) c = char(std::toupper(static_cast<unsigned char>(c)));
  return x == y;
}

}  // namespace

const std::vector<KnownDeviation>& KnownDeviations();

namespace {

// The texts that no entry for the window and part covers.
std::vector<std::string> Unlisted(const std::string& window, const std::string& chip,
                                  const std::vector<std::string>& texts) {
  std::vector<std::string> left;
  for (const std::string& v : texts) {
    const bool listed = std::any_of(KnownDeviations().begin(), KnownDeviations().end(), [&](const KnownDeviation& d) {
      return window == d.window && SamePart(chip, d.chip) && d.violation[0] != 0 &&
             std::string(d.violation).rfind("conformance: ", 0) != 0 && v.find(d.violation) != std::string::npos;
    });
    if (!listed) left.push_back(v);
  }
  return left;
}

}  // namespace

const std::vector<KnownDeviation>& KnownDeviations() {
  static const std::vector<KnownDeviation> list = {
      // ---- Refused by design ---------------------------------------------------------------
      // Refused by design: no public document gives the SM89D0x entry bytes,
      // so the window as shipped enters no programming mode (its own tests
      // run it over a stand-in key the chip model shares).
      {"SyncMOS windows end to end", "TSm59d04x", "*", "",
       "the entry key is unknown: every operation that enters the programming mode is refused"},
      // ---- Contention -----------------------------------------------------------------------
      // The Wux I2C window bit-bangs SDA with pin commands 250 ns apart: a
      // byte whose last bit is 0 keeps SDA driven low for one command after
      // SCL falls, while the chip already pulls it low for its acknowledge
      // (both low), and the write's acknowledge poll lets go of SDA only
      // with its flushed release.
      {"104", "TP24c0xwux", "*", "socket pin 21 holds chip pin 5 by its driver",
       "SDA still driven low (as the chip pulls it) for one pin command into the acknowledge"},
  };
  return list;
}

const KnownDeviation* KnownFailure(const std::string& window, const std::string& chip) {
  for (const KnownDeviation& d : KnownDeviations())
    if (window == d.window && SamePart(chip, d.chip) && std::string(d.violation).empty()) return &d;
  return nullptr;
}

const KnownDeviation* KnownCaseFailure(const std::string& window, const std::string& chip, const std::string& tag) {
  for (const KnownDeviation& d : KnownDeviations())
    if (window == d.window && SamePart(chip, d.chip) && d.violation == "conformance: " + tag) return &d;
  return nullptr;
}

std::vector<std::string> UnlistedViolations(const std::string& window, const std::string& chip,
                                            const sim::ChipModel& model) {
  return Unlisted(window, chip, model.violations());
}

std::vector<std::string> UnlistedContentions(const std::string& window, const std::string& chip,
                                             const std::vector<std::string>& contentions) {
  return Unlisted(window, chip, contentions);
}

std::vector<std::string> UnlistedOverRatings(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model) {
  std::vector<std::string> over;
  for (const std::string& v : model.violations())
    if (v.find("above its absolute maximum") != std::string::npos) over.push_back(v);
  return Unlisted(window, chip, over);
}

}  // namespace testsupport
