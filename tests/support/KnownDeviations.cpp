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
      // ---- Fights the answering PLD models show, not yet mended ----------------------
      // A powered 22CV10 outside edit mode runs its design: its window
      // drives its output pins from its power-up's lows through the Vcc
      // rise and the waits until the edit voltage is up, and the column
      // reads drive port 2's pins while the chip puts the column byte out.
      // The GAL window's row read writes port 2, whose bit 4 drives the
      // part's SDOUT pin, with P/V low: the pin is let go of only after the
      // row-load pulse (about 1 ms a row).
      {"issue 104", "TGALx", "GAL16V8", "holds chip pin 12 by its driver", "each row read drives SDOUT until it lets go"},
      {"issue 104", "TGALx", "GAL16V8B", "holds chip pin 12 by its driver", "each row read drives SDOUT until it lets go"},
      {"issue 104", "TGALx", "GAL20V8", "holds chip pin 15 by its driver", "each row read drives SDOUT until it lets go"},
      {"issue 104", "TGALx", "GAL20V8B", "holds chip pin 15 by its driver", "each row read drives SDOUT until it lets go"},
      {"issue 104", "TAmi22cv10x", "*", "against the chip's enabled output",
       "every session drives the output pins of the powered 22CV10 outside edit mode"},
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
