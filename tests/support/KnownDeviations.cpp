// The list of known deviations.
#include "support/KnownDeviations.h"

#include <algorithm>
#include <cctype>

#include "sim/ChipModel.h"

namespace testsupport {

namespace {

// Fragments of the simulator's contention and rating texts (sim/ChipModel.h)
// for the entries of issue 100.
constexpr const char* kIssue = "issue 100";
constexpr const char* kOutputs = "against the chip's enabled output";           // a driver against an enabled output
constexpr const char* kSupplyNet = "low while the supply net is fed";            // a second supply pin held low
constexpr const char* kRuns = "runs its program outside its programming mode";  // out of reset, VDD on
constexpr const char* kOverRating = "above its absolute maximum";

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

      // ---- Pins that fight the chip (issue 100) ---------------------------------------------
      // Found by the contention trace and the power-down trace: each entry a
      // window and part, the kind of fight, the socket pins and the longest
      // excursion. The sequences are mended row by row; each mended row's
      // entries go.
      // Memory.
      {kIssue, "TAMD29f040x", "AM29F040", kOutputs, "socket pins 17-19, 21-25, up to 210.4 ms"},  // phase 2: to mend
      {kIssue, "TAt28c256x", "AT28C256", kOutputs, "socket pins 17-19, 21-25, up to 100.0 ms"},  // phase 2: to mend
      {kIssue, "TAt28c256x", "AT28C64B", kOutputs, "socket pins 17-19, 21-25, up to 100.0 ms"},  // phase 2: to mend
      {kIssue, "TAt49fx", "AT49F040", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TMx29fxxx1", "MX29F040", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP27sfx", "SST27SF010", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TP27sfx", "SST27SF040", kOutputs, "socket pins 17-19, 21-25, up to 239.4 ms"},  // phase 2: to mend
      {kIssue, "TP27sfx", "SST27SF512", kOutputs, "socket pins 17-19, 21-25, up to 239.4 ms"},  // phase 2: to mend
      {kIssue, "TP27sfx", "SST37VF010", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TP27sfx", "SST37VF040", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "2716", kOutputs, "socket pins 17-19, 21-25, up to 230.4 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "2716", kOverRating, "code read: 12500 mV on chip pin 22 (socket pin 30), rated 6000 mV"},  // phase 2: to mend
      {kIssue, "TP27x", "AT27C010", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "AT27C020", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "AT27C040", kOutputs, "socket pins 17-19, 21-25, up to 230.4 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "AT27C256", kOutputs, "socket pins 17-19, 21-25, up to 230.4 ms"},  // phase 2: to mend
      {kIssue, "TP27x", "AT27C512", kOutputs, "socket pins 17-19, 21-25, up to 230.4 ms"},  // phase 2: to mend
      {kIssue, "TP2816x", "2816A", kOutputs, "socket pins 17-19, 21-25, up to 220.4 ms"},  // phase 2: to mend
      {kIssue, "TP2816x", "2816A", kOverRating, "code read: 12500 mV on chip pin 22 (socket pin 30), rated 7000 mV"},  // phase 2: to mend
      {kIssue, "TP2816x", "28C256", kOutputs, "socket pins 17-19, 21-25, up to 220.4 ms"},  // phase 2: to mend
      {kIssue, "TP2816x", "28C64", kOutputs, "socket pins 17-19, 21-25, up to 220.4 ms"},  // phase 2: to mend
      {kIssue, "TP28cx", "AT28C010", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP28cx", "AT28C256", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP28cx", "AT28C64B", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP28cx", "HN58C65", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29c256", "AT29C256", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29cx", "AT29C010A", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29cx", "AT29C040A", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29cx", "AT29C256", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29fxxx", "AM29F002T", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29fxxx", "AM29F010", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TP29fxxx", "AM29F040", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPW27x", "W27E010", kOutputs, "socket pins 17-19, 21-25, up to 333.5 ms"},  // phase 2: to mend
      {kIssue, "TPW27x", "W27E512", kOutputs, "socket pins 17-19, 21-25, up to 239.4 ms"},  // phase 2: to mend
      {kIssue, "TPi28f001x", "28F001BX-T", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPi28fxxx", "28F010", kOutputs, "socket pins 17-19, 21-25, up to 324.6 ms"},  // phase 2: to mend
      {kIssue, "TSst28vf040", "SST28SF040A", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSst29eex", "SST29EE010", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TW29cx", "W29C020", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TX28cx1", "X28C010", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TX28cx1", "X28C256", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "Tsst29xf1", "SST39SF040", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "Tsst29xf1", "SST39VF040", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "Tv29c51004x", "V29C51004T", kOutputs, "socket pins 17-19, 21-25, up to 1.1 ms"},  // phase 2: to mend
      // Testers.
      {kIssue, "TDsRAM", "62512", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1220AB", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1225AB", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1230Y", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1245Y", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1249Y", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "DS1250Y", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
      {kIssue, "TDsRAM", "W24129A", kOutputs, "socket pins 17-19, 21-25, up to 3.75 us"},  // phase 2: to mend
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
