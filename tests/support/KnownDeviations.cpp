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
      // MCS-51.
      {kIssue, "TAt89c51rd2x", "AT89C51RD2", kOutputs, "socket pins 21-30, 32-39, up to 221.5 ms"},  // phase 2: to mend
      {kIssue, "TAt89c51rd2x", "AT89C51RD2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT87F51", kOutputs, "socket pins 21-30, 32-39, up to 124.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT87F51", kRuns, "XTAL1 floating, clocked, up to 122.6 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT87F52", kOutputs, "socket pins 21-30, 32-39, up to 124.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT87F52", kRuns, "XTAL1 floating, clocked, up to 122.6 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C51", kOutputs, "socket pins 21-30, 32-39, up to 124.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C51", kRuns, "XTAL1 floating, clocked, up to 122.6 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C52", kOutputs, "socket pins 21-30, 32-39, up to 124.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C52", kRuns, "XTAL1 floating, clocked, up to 122.6 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C55", kOutputs, "socket pins 21-30, 32-39, up to 124.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5x", "AT89C55", kRuns, "XTAL1 floating, clocked, up to 122.6 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5xwd", "AT89C51RC", kOutputs, "socket pins 10, 21-30, 32-39, up to 1615.3 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5xwd", "AT89C51RC", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5xwd", "AT89C55WD", kOutputs, "socket pins 10, 21-30, 32-39, up to 1615.3 ms"},  // phase 2: to mend
      {kIssue, "TAt89c5xwd", "AT89C55WD", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S51", kOutputs, "socket pins 10, 21-30, 32-39, up to 637.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S51", kRuns, "XTAL1 floating, clocked, up to 338.8 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S52", kOutputs, "socket pins 10, 21-30, 32-39, 41, up to 637.7 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S52", kRuns, "XTAL1 floating, clocked, up to 338.8 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S53", kOutputs, "socket pins 14, 21-30, 32-39, up to 37783.3 ms"},  // phase 2: to mend
      {kIssue, "TAt89s5x1", "AT89S53", kRuns, "XTAL1 floating, clocked, up to 338.8 ms"},  // phase 2: to mend
      {kIssue, "TAt89s8253x", "AT89S8253", kOutputs, "socket pins 21-30, 32-39, up to 211.5 ms"},  // phase 2: to mend
      {kIssue, "TAt89s8253x", "AT89S8253", kRuns, "XTAL1 floating, up to 115.2 ms"},  // phase 2: to mend
      {kIssue, "TAt89x8252x", "AT89S53", kOutputs, "socket pins 14, 21-30, 32-39, up to 473.4 ms"},  // phase 2: to mend
      {kIssue, "TAt89x8252x", "AT89S53", kRuns, "XTAL1 floating, clocked, up to 262.0 ms"},  // phase 2: to mend
      {kIssue, "TAt89x8252x", "AT89S8252", kOutputs, "socket pins 14, 21-30, 32-39, up to 473.4 ms"},  // phase 2: to mend
      {kIssue, "TAt89x8252x", "AT89S8252", kRuns, "XTAL1 floating, clocked, up to 262.0 ms"},  // phase 2: to mend
      {kIssue, "TDs87c520x", "DS87C520", kOutputs, "socket pins 21-30, 32-39, 41, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TDs87c520x", "DS87C520", kRuns, "clocked, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TDs89c4xx", "DS89C430", kOutputs, "socket pins 21-30, 32-39, up to 11.1 ms"},  // phase 2: to mend
      {kIssue, "TDs89c4xx", "DS89C430", kRuns, "clocked, up to 11.1 ms"},  // phase 2: to mend
      {kIssue, "TDs89c4xx", "DS89C450", kOutputs, "socket pins 21-30, 32-39, 41, up to 11.1 ms"},  // phase 2: to mend
      {kIssue, "TDs89c4xx", "DS89C450", kRuns, "clocked, up to 11.1 ms"},  // phase 2: to mend
      {kIssue, "TIS89c52ax", "IS89C51A", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TIS89c52ax", "IS89C51A", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TIS89c52ax", "IS89C52A", kOutputs, "socket pins 21-30, 32-39, 41, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TIS89c52ax", "IS89C52A", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "97C51", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "97C51", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "I87C54", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "I87C54", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C51", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C51", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C51RD+", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C51RD+", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C58", kOutputs, "socket pins 21-30, 32-39, 41, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi875x", "P87C58", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi87c591x", "P87C591", kOutputs, "socket pins 21-30, 32-39, up to 10712.2 ms"},  // phase 2: to mend
      {kIssue, "TPhi87c591x", "P87C591", kRuns, "XTAL1 floating, clocked, up to 10594.9 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2", "P89C51RB2", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2", "P89C51RB2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2", "P89C51RD2", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2", "P89C51RD2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2xx1", "P89C51RA2XX", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2xx1", "P89C51RA2XX", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2xx1", "P89C51RD2XX", kOutputs, "socket pins 21-30, 32-39, 41, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c51rx2xx1", "P89C51RD2XX", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c5x", "P89C51RD2", kOutputs, "socket pins 21-30, 32-39, 41, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c5x", "P89C51RD2", kRuns, "clocked, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c5x", "P89C52U", kOutputs, "socket pins 21-30, 32-39, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89c5x", "P89C52U", kRuns, "clocked, up to 101.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C51RD2", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C51RD2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C52X2", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C52X2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C58BP", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89new", "P89C58BP", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RB2", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RB2", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RC2", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RC2", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RD2", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TPhi89v51rd2x", "P89V51RD2", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89c5x1", "SST89C54", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89c5x1", "SST89C54", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89c5x1", "SST89C58", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89c5x1", "SST89C58", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89e554x", "SST89E554RC", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89e554x", "SST89E554RC", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89e564x", "SST89E564RD", kOutputs, "socket pins 21-30, 32-39, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TSST89e564x", "SST89E564RD", kRuns, "clocked, up to 1.1 ms"},  // phase 2: to mend
      {kIssue, "TT89c51rc2x", "T89C51RC2", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TT89c51rc2x", "T89C51RC2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TT89c51rd2x", "T89C51RD2", kOutputs, "socket pins 21-30, 32-39, 41, up to 221.5 ms"},  // phase 2: to mend
      {kIssue, "TT89c51rd2x", "T89C51RD2", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TV87c58x", "V87C58", kOutputs, "socket pins 21-30, 32-39, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TV87c58x", "V87C58", kRuns, "XTAL1 floating, clocked, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W77E532", kOutputs, "socket pins 21-30, 32-39, up to 2571.3 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W77E532", kRuns, "XTAL1 floating, up to 2571.3 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W78E516B-LDROM", kOutputs, "socket pins 21-30, 32-39, up to 1429.2 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W78E516B-LDROM", kRuns, "XTAL1 floating, up to 1429.2 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W78E58B", kOutputs, "socket pins 21-30, 32-39, 41, up to 858.1 ms"},  // phase 2: to mend
      {kIssue, "TW78e516x", "W78E58B", kRuns, "XTAL1 floating, up to 858.1 ms"},  // phase 2: to mend
      // AVR.
      {kIssue, "TAT90sx", "AT90S1200", kOutputs, "socket pins 22-29, up to 315.6 ms"},  // phase 2: to mend
      {kIssue, "TAT90sx", "AT90S1200", kRuns, "RESET let go, up to 235.7 ms"},  // phase 2: to mend
      {kIssue, "TAT90sx", "AT90S2313", kOutputs, "socket pins 22-29, up to 315.6 ms"},  // phase 2: to mend
      {kIssue, "TAT90sx", "AT90S2313", kRuns, "RESET let go, up to 235.7 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S2333", kOutputs, "socket pins 9, 20-25, 29-30, up to 4513.8 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S2333", kSupplyNet, "socket pin 26, up to 4764.8 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S2333", kRuns, "RESET let go, up to 246.7 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S4433", kOutputs, "socket pins 9, 20-25, 29-30, up to 8716.2 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S4433", kSupplyNet, "socket pin 26, up to 8967.2 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "AT90S4433", kRuns, "RESET let go, up to 246.7 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "ATMEGA8", kOutputs, "socket pins 9, 20-25, 29-30, up to 1286.9 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "ATMEGA8", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAt90s2333x", "ATMEGA8", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x", "AT90S4414", kOutputs, "socket pins 1-8, 11, up to 8714.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x", "AT90S4414", kRuns, "RESET let go, up to 246.7 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x", "AT90S8515", kOutputs, "socket pins 1-8, 11, up to 17117.1 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x", "AT90S8515", kRuns, "RESET let go, up to 246.7 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S4414-WUX", kOutputs, "socket pins 1-8, up to 118.6 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S4414-WUX", kRuns, "RESET let go, up to 18.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S4434-WUX", kOutputs, "socket pins 1-8, up to 118.6 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S4434-WUX", kSupplyNet, "socket pin 30, up to 4396.0 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S4434-WUX", kRuns, "RESET let go, up to 18.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8515-WUX", kOutputs, "socket pins 1-8, up to 118.6 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8515-WUX", kRuns, "RESET let go, up to 18.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8535-WUX", kOutputs, "socket pins 1-8, up to 118.6 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8535-WUX", kSupplyNet, "socket pin 30, up to 8655.0 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8535-WUX", kRuns, "RESET let go, up to 18.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8535-WUXWIRED", kOutputs, "socket pins 1-8, up to 118.6 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8515x_kivwux", "AT90S8535-WUXWIRED", kRuns, "RESET let go, up to 18.3 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S4434", kOutputs, "socket pins 1-7, 14, 21-28, 35, 48, up to 8716.2 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S4434", kSupplyNet, "socket pins 10, 31, up to 8953.0 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S4434", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S8535", kOutputs, "socket pins 1-7, 14, 21-28, 35, 48, up to 17121.0 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S8535", kSupplyNet, "socket pins 10, 31, up to 17357.8 ms"},  // phase 2: to mend
      {kIssue, "TAt90s8535x", "AT90S8535", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtiny2313x", "ATTINY2313", kOutputs, "socket pins 13, 22-29, up to 752.8 ms"},  // phase 2: to mend
      {kIssue, "TAtiny2313x", "ATTINY2313", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtiny26par", "ATTINY26PAR", kOutputs, "socket pins 18, 22-25, 28-31, up to 751.8 ms"},  // phase 2: to mend
      {kIssue, "TAtiny26par", "ATTINY26PAR", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtiny26par", "ATTINY26PAR", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtiny28x", "ATTINY28", kOutputs, "socket pins 9, 20-25, 29-30, up to 4513.8 ms"},  // phase 2: to mend
      {kIssue, "TAtiny28x", "ATTINY28", kSupplyNet, "socket pin 26, up to 4750.6 ms"},  // phase 2: to mend
      {kIssue, "TAtiny28x", "ATTINY28", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtiny2x", "ATTINY26", kSupplyNet, "socket pin 27, up to 2630.8 ms"},  // phase 2: to mend
      {kIssue, "TAtmega161x", "ATMEGA161", kOutputs, "socket pins 1-8, 11, up to 3415.3 ms"},  // phase 2: to mend
      {kIssue, "TAtmega161x", "ATMEGA161", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega161x", "ATMEGA162", kOutputs, "socket pins 1-8, 11, up to 3415.3 ms"},  // phase 2: to mend
      {kIssue, "TAtmega161x", "ATMEGA162", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega162x", "ATMEGA162", kOutputs, "socket pins 1-8, 11, 48, up to 3415.3 ms"},  // phase 2: to mend
      {kIssue, "TAtmega162x", "ATMEGA162", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA161", kOutputs, "socket pins 1-8, 11, up to 4695.7 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA161", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA162", kOutputs, "socket pins 1-8, 11, up to 4695.7 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA162", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA163", kOutputs, "socket pins 21-28, 35, up to 4695.7 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA163", kSupplyNet, "socket pin 10, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega163x", "ATMEGA163", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA168", kOutputs, "socket pins 9, 20-25, 29-30, up to 1494.9 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA168", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA168", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA48", kOutputs, "socket pins 9, 20-25, 29-30, up to 798.7 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA48", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA48", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA88", kOutputs, "socket pins 9, 20-25, 29-30, up to 1286.9 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA88", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmega48x", "ATMEGA88", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA128", kOutputs, "socket pins 21-28, 35, up to 8902.8 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA128", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA16", kOutputs, "socket pins 21-28, 35, up to 1494.9 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA16", kSupplyNet, "socket pin 10, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA16", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA32", kOutputs, "socket pins 21-28, 35, up to 2679.3 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA32", kSupplyNet, "socket pin 10, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA32", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA64", kOutputs, "socket pins 21-28, 35, up to 4607.1 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA64", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8", kOutputs, "socket pins 9, 20-25, 29-30, up to 1286.9 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8", kSupplyNet, "socket pin 26, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8535", kOutputs, "socket pins 21-28, 35, up to 1286.9 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8535", kSupplyNet, "socket pin 10, up to 232.5 ms"},  // phase 2: to mend
      {kIssue, "TAtmegax", "ATMEGA8535", kRuns, "RESET let go, up to 232.5 ms"},  // phase 2: to mend
      // PIC.
      {kIssue, "TP12f16f6xx1", "PIC12F683", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP12f16f6xx1", "PIC16F684", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP12fxxx", "PIC12F629", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP12fxxx", "PIC12F675", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16c6x", "PIC16C64", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16c6x", "PIC16C64", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16c6x", "PIC16C74A", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16c6x", "PIC16C74A", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16c8x", "PIC16C84", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16c8x", "PIC16F83", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16c8x", "PIC16F84", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16c8x", "PIC16F84A", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16cxxx1", "PIC16C74A", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP16f628a1", "PIC16F628A", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16f630x", "PIC16F630", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16f630x", "PIC16F676", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16f7x1", "PIC16F77", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16f7x1", "PIC16F77", kRuns, "MCLR let go, up to 126.3 ms"},  // phase 2: to mend
      {kIssue, "TP16f87x", "PIC16F877", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16f87x", "PIC16F877", kRuns, "MCLR let go, up to 126.3 ms"},  // phase 2: to mend
      {kIssue, "TP16f87xa1", "PIC16F877A", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16f87xa1", "PIC16F877A", kRuns, "MCLR let go, up to 126.3 ms"},  // phase 2: to mend
      {kIssue, "TP16f882n", "PIC16F882", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16f882n", "PIC16F886", kRuns, "VDD on outside the mode, up to 3.2 ms"},  // phase 2: to mend
      {kIssue, "TP16fEEx", "PIC16F877", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP16fEEx", "PIC16F877", kRuns, "MCLR let go, up to 126.3 ms"},  // phase 2: to mend
      {kIssue, "TP18cxxx", "PIC18C452", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP18cxxx", "PIC18C452", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP18f2xxx4xxx", "PIC18F4520", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP18f2xxx4xxx", "PIC18F4520", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TP18fxx2", "PIC18F452", kSupplyNet, "socket pin 11, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TP18fxx2", "PIC18F452", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      {kIssue, "TPic30fx", "DSPIC30F2010", kSupplyNet, "socket pins 19, 34, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPic30fx", "DSPIC30F4013", kSupplyNet, "socket pins 11, 21, 40, up to 117.4 ms"},  // phase 2: to mend
      {kIssue, "TPic30fx", "DSPIC30F4013", kRuns, "MCLR let go, up to 116.3 ms"},  // phase 2: to mend
      // Testers.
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
