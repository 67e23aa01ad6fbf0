// The list of known deviations and the matcher that holds each finding
// to an entry's bounds.
#include "support/KnownDeviations.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "sim/ChipModel.h"
#include "sim/Programmer.h"

namespace testsupport {

namespace {

bool SamePart(const std::string& a, const char* b) {
  if (std::string(b) == "*") return true;
  std::string x = a, y = b;
  for (char& c : x) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : y) c = char(std::toupper(static_cast<unsigned char>(c)));
  return x == y;
}

bool IsExcursionEntry(const KnownDeviation& d) {
  return d.violation[0] != 0 && std::string_view(d.violation).rfind("conformance: ", 0) != 0;
}

bool StepListed(const char* steps, const std::string& step) {
  if (step.empty()) return false;
  std::string_view rest(steps);
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    if (rest.substr(0, bar) == step) return true;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return false;
}

// The number after `key` in `text` (0: none).
int NumberAfter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return 0;
  return std::atoi(std::string(text.substr(at + key.size(), 8)).c_str());
}

// ", for 1.250 ms" / ", for 12.000 us" at the end of a log text, in ns.
uint64_t DurationOf(std::string_view text) {
  const size_t at = text.rfind(", for ");
  if (at == std::string_view::npos) return 0;
  const std::string tail(text.substr(at + 6));
  char* end = nullptr;
  const double v = std::strtod(tail.c_str(), &end);
  const std::string_view unit = end ? std::string_view(end) : std::string_view();
  const double scale = unit.starts_with(" ms") ? 1e6 : unit.starts_with(" us") ? 1e3 : unit.starts_with(" s") ? 1e9 : 1;
  return uint64_t(v * scale + 0.5);
}

// A chip model's violation: its pin from the text ("chip pin N", else the
// reset pin a running chip names), its duration from its end.
Finding ViolationFinding(const sim::ViolationLog::Entry& e, const sim::Programmer& p) {
  Finding f;
  f.text = e.text;
  f.step = p.stepAt(e.timeNs);
  f.chipPin = NumberAfter(e.text, "chip pin ");
  if (f.chipPin == 0) f.chipPin = NumberAfter(e.text, "reset pin ");
  f.stillOn = e.text.ends_with(", still on");
  f.durationNs = DurationOf(e.text);
  return f;
}

std::vector<std::string> Unlisted(const std::string& window, const std::string& chip,
                                  const std::vector<std::pair<std::string, Finding>>& findings) {
  std::vector<std::string> left;
  for (const auto& [shown, f] : findings) {
    const bool listed = std::any_of(KnownDeviations().begin(), KnownDeviations().end(),
                                    [&](const KnownDeviation& d) { return Tolerates(d, window, chip, f); });
    if (!listed) left.push_back(shown + (f.step.empty() ? std::string() : " [step " + f.step + "]"));
  }
  return left;
}

}  // namespace

bool Tolerates(const KnownDeviation& d, const std::string& window, const std::string& chip, const Finding& f) {
  return IsExcursionEntry(d) && window == d.window && SamePart(chip, d.chip) &&
         f.text.find(d.violation) != std::string::npos && StepListed(d.steps, f.step) && d.chipPin != 0 &&
         f.chipPin == d.chipPin && !f.stillOn && double(f.durationNs) <= d.maxMs * 1e6;
}

const std::vector<KnownDeviation>& KnownDeviations() {
  static const std::vector<KnownDeviation> list = {
      // ---- Refused by design ---------------------------------------------------------------
      // Refused by design: no public document gives the SM89D0x entry bytes,
      // so the window as shipped enters no programming mode (its own tests
      // run it over a stand-in key the chip model shares).
      {"SyncMOS windows end to end", "TSm59d04x", "*", "",
       "the entry key is unknown: every operation that enters the programming mode is refused"},
      // ---- Pin fights not mended yet, each bounded by its measurement ------------------
      // The S3F tool-mode entry raises VDD 131 ms before TEST's programming
      // voltage (the checked rise and the part's 15 ms), and the power-down
      // takes TEST off 60 us before VDD: the part leaves its power-on
      // reset and runs meanwhile. No S3F data sheet at hand names the reset
      // pin the entry could hold low; every other pin is let go of meanwhile.
      {"111", "TSamsug3x", "S3F9454", "VDD on outside tool mode", "runs 131.3 ms before TEST's programming voltage and 60 us after it at every power-down, every port let go of meanwhile (reset pin unknown)", "Auto|Read|ID|Verify", 4, 131.3},
      {"111", "TSamsug3x", "S3F9444", "VDD on outside tool mode", "runs 131.3 ms before TEST's programming voltage and 60 us after it at every power-down, every port let go of meanwhile (reset pin unknown)", "Auto|Read|ID|Verify", 4, 131.3},
      {"111", "TSamsug3x", "S3F94C4", "VDD on outside tool mode", "runs 131.3 ms before TEST's programming voltage and 60 us after it at every power-down, every port let go of meanwhile (reset pin unknown)", "Auto|Read|ID|Verify", 4, 131.3},
      // The same entry cut short: an over-current at a rise ends it after
      // the check (its 100 ms) and the part's power-down, which lets go of
      // every port before VDD goes (131.3 ms on each part: no longer than
      // the entry itself); a link failure at the check's read or at a
      // transfer inside the step, after the failed read's time-out (1 s) and
      // the power-down (1,115.3 ms on each part, over every placement of the
      // power-order trace's walk: the power-down lets go of every port in
      // one transfer and takes TEST and VDD off in the next).
      {"111", "TSamsug3x", "S3F9444", "VDD on outside tool mode", "an over-current at a rise: the check and the power-down before VDD goes, every port let go of meanwhile", "over-current", 4, 131.3},
      {"111", "TSamsug3x", "S3F9444", "VDD on outside tool mode", "a link failure at or after VDD's rise: the failed read's 1 s time-out and the power-down before VDD goes, every port let go of meanwhile", "link failure", 4, 1115.4},
      {"111", "TSamsug3x", "S3F9454", "VDD on outside tool mode", "an over-current at a rise: the check and the power-down before VDD goes, every port let go of meanwhile", "over-current", 4, 131.3},
      {"111", "TSamsug3x", "S3F9454", "VDD on outside tool mode", "a link failure at or after VDD's rise: the failed read's 1 s time-out and the power-down before VDD goes, every port let go of meanwhile", "link failure", 4, 1115.4},
      {"111", "TSamsug3x", "S3F94C4", "VDD on outside tool mode", "an over-current at a rise: the check and the power-down before VDD goes, every port let go of meanwhile", "over-current", 4, 131.3},
      {"111", "TSamsug3x", "S3F94C4", "VDD on outside tool mode", "a link failure at or after VDD's rise: the failed read's 1 s time-out and the power-down before VDD goes, every port let go of meanwhile", "link failure", 4, 1115.3},
      // The same with a second failure that loses the power-down's first
      // transfer: its own time-out, then the power-down sent again.
      {"111", "TSamsug3x", "S3F9444", "VDD on outside tool mode", "a link failure at or after VDD's rise and a second one in its power-down: two time-outs before VDD goes, every port let go of meanwhile", "link failure twice", 4, 2115.4},
      {"111", "TSamsug3x", "S3F9454", "VDD on outside tool mode", "a link failure at or after VDD's rise and a second one in its power-down: two time-outs before VDD goes, every port let go of meanwhile", "link failure twice", 4, 2115.4},
      {"111", "TSamsug3x", "S3F94C4", "VDD on outside tool mode", "a link failure at or after VDD's rise and a second one in its power-down: two time-outs before VDD goes, every port let go of meanwhile", "link failure twice", 4, 2115.3},
      // The 87LPC76x blank (UCFG1 FFh) has its reset pin's function off
      // (RPD 1): RST, held low, holds nothing, and the part runs on X1
      // floating (FOSC 111, an external clock) whenever it is powered outside
      // the mode: the 10 ms between Vcc and Vpp at every power-up (the
      // power-down takes Vpp and Vcc off in one transfer: the model finds it
      // running no longer than that). X1 is a line of the image, which the
      // model counts as the chip's to drive while powered (no driver may
      // hold it).
      {"113", "TPhi87lpx", "P87LPC760", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 2, 10.1},
      {"113", "TPhi87lpx", "P87LPC764", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 4, 10.1},
      {"113", "TPhi87lpx", "P87LPC761", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 3, 10.1},
      {"113", "TPhi87lpx", "P87LPC762", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 4, 10.1},
      {"113", "TPhi87lpx", "P87LPC767", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 4, 10.1},
      {"113", "TPhi87lpx", "P87LPC768", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 4, 10.1},
      {"113", "TPhi87lpx", "P87LPC769", "the reset pin disabled (RPD 1)", "a blank part's reset function is off: it runs on X1 floating for the 10 ms between Vcc and Vpp at every power-up", "Auto|Read|ID|Verify|over-current|link failure|link failure twice", 4, 10.1},
      // The PIC12F508/509 window enters with VDD first and leaves with Vpp
      // first, the order the chip model takes for these parts. A part whose
      // configuration word has MCLRE programmed to 0 (the Auto step's own
      // word, or a chip that comes programmed) has its reset tied to VDD
      // inside (DS41236; gputils' p12f508.inc, _MCLRE_OFF: "MCLR internally
      // tied to VDD"): MCLR, held low, holds nothing, and the part runs on
      // its internal RC oscillator for the 105 ms between VDD and Vpp (the
      // checked rise) and the 62.5 us between Vpp and VDD at every
      // power-down (one transfer); an over-current or a link failure at Vpp's rise leaves
      // VDD on for the check or the failed read's 1 s time-out before the
      // power-down (a second failure in that power-down adds its own time-out
      // before the power-down is sent again). Each part's runs are bounded
      // on their own, over every placement of the power-order trace's walk. The parts' programming document (DS41227E) was not
      // at hand past its first pages: should it give a Vpp-first entry, the
      // window and the model take it (BaselineEntry::VppFirst) and these
      // entries go.
      {"116", "TP12f508x", "PIC12F508", "with MCLRE 0", "a part with MCLRE 0 runs between VDD and Vpp and between Vpp and VDD at every power-down", "Auto|Read", 4, 105.3},
      {"116", "TP12f508x", "PIC12F509", "with MCLRE 0", "a part with MCLRE 0 runs between VDD and Vpp and between Vpp and VDD at every power-down", "Auto|Read", 4, 105.3},
      {"116", "TP12f508x", "PIC12F508", "with MCLRE 0", "a part with MCLRE 0 runs through the over-current check at Vpp's rise before the power-down", "over-current", 4, 106.4},
      {"116", "TP12f508x", "PIC12F508", "with MCLRE 0", "a part with MCLRE 0 runs through the failed read's time-out at Vpp's rise before the power-down", "link failure", 4, 1105.4},
      {"116", "TP12f508x", "PIC12F509", "with MCLRE 0", "a part with MCLRE 0 runs through the over-current check at Vpp's rise before the power-down", "over-current", 4, 106.4},
      {"116", "TP12f508x", "PIC12F509", "with MCLRE 0", "a part with MCLRE 0 runs through the failed read's time-out at Vpp's rise before the power-down", "link failure", 4, 1105.4},
      {"116", "TP12f508x", "PIC12F508", "with MCLRE 0", "a part with MCLRE 0 runs through the failed read's time-out at Vpp's rise and a second one in the power-down", "link failure twice", 4, 2105.4},
      {"116", "TP12f508x", "PIC12F509", "with MCLRE 0", "a part with MCLRE 0 runs through the failed read's time-out at Vpp's rise and a second one in the power-down", "link failure twice", 4, 2105.4},
      // The ATtiny13 drives SDO once its Prog_enable signature is latched,
      // 10 us after the 12 V on RESET; its datasheet has the programmer let
      // go of SDO after that time (t_HVRST) "to minimize this drive
      // contention", and the window lets go of it one command later: a
      // 0.5 us meeting at every entry.
      {"111", "TAtiny13x", "ATtiny13", "by its driver against the chip's enabled output", "SDO let go of one command (0.5 us) after the 10 us Prog_enable hold the datasheet gives", "set-up|Auto|Read|ID|Verify|over-current|link failure|link failure twice", 7, 0.0006},
      // The 22CV10's column read: the part takes the group address on chip
      // pins 7-11 at the column strobe's rising edge and puts bits 2-4 of
      // the column byte out on pins 9-11 from that same edge, so the
      // address driver on those three pins meets the chip's output until
      // the strobe falls (4.10 ms per column). No public document tells
      // when the part takes the address (an earlier edge would let the
      // window hand the pins over).
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 9 by its driver", "the column read's group address pins carry the chip's byte for 4.10 ms per column; no public 22CV10 programming document says the part takes the address before it drives them", "Auto|Read", 9, 4.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 10 by its driver", "the column read's group address pins carry the chip's byte for 4.10 ms per column; no public 22CV10 programming document says the part takes the address before it drives them", "Auto|Read", 10, 4.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 11 by its driver", "the column read's group address pins carry the chip's byte for 4.10 ms per column; no public 22CV10 programming document says the part takes the address before it drives them", "Auto|Read", 11, 4.2},
      // The same column read cut by a link failure: the fight lasts through
      // the failed read's 1 s time-out until the power-down lets go.
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 9 by its driver", "the column read's group address pins carry the chip's byte until a failed read's time-out and the power-down end it", "link failure", 9, 1005.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 10 by its driver", "the column read's group address pins carry the chip's byte until a failed read's time-out and the power-down end it", "link failure", 10, 1005.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 11 by its driver", "the column read's group address pins carry the chip's byte until a failed read's time-out and the power-down end it", "link failure", 11, 1005.2},
      // And with a second failure in that power-down: its own time-out first.
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 9 by its driver", "the column read's group address pins carry the chip's byte until two failed transfers' time-outs and the power-down end it", "link failure twice", 9, 2005.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 10 by its driver", "the column read's group address pins carry the chip's byte until two failed transfers' time-outs and the power-down end it", "link failure twice", 10, 2005.2},
      {"104", "TAmi22cv10x", "AMI22CV10", "holds chip pin 11 by its driver", "the column read's group address pins carry the chip's byte until two failed transfers' time-outs and the power-down end it", "link failure twice", 11, 2005.2},
      // ---- A protected chip's reads and writes not yet refused --------------------------
      // The protected-chip case runs every read and write button on a chip its
      // own window protected (a window whose parts give no lock read says so
      // in its profile, and only its write and verify must fail). These still
      // end a read with ErrorFlag 0: one row of a window whose other rows read
      // their lock, a lock-bit read mode no public document gives the pin
      // levels of.
      {"issue 105", "TAt89s8253x", "*", "conformance: protected", "the lock bits are not read before the reads (the lock-bit read mode is neither modelled nor used: the AT89S8253 datasheet's parallel mode table, 3286, was not at hand to take it from); the write reads back, so it fails unless it writes the FFh a locked chip reads"},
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
                                            const sim::ChipModel& model, const sim::Programmer& p) {
  std::vector<std::pair<std::string, Finding>> findings;
  const auto& entries = model.violationLog().entries();
  const auto& texts = model.violationLog().texts();
  for (size_t i = 0; i < entries.size(); ++i) findings.emplace_back(texts[i], ViolationFinding(entries[i], p));
  return Unlisted(window, chip, findings);
}

std::vector<std::string> UnlistedContentions(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model, const sim::Programmer& p) {
  std::vector<std::pair<std::string, Finding>> findings;
  const std::vector<std::string> texts = p.contentions();
  size_t i = 0;
  for (const sim::Programmer::Contention& c : p.contentionLog()) {
    Finding f;
    f.text = c.what;
    f.step = p.stepAt(c.startNs);
    f.chipPin = model.chipPinAt(c.pin);
    f.durationNs = std::max(c.durationNs, c.longestNs);
    findings.emplace_back(i < texts.size() ? texts[i] : c.what, f);
    ++i;
  }
  for (const sim::Programmer::OpenContention& c : p.openContentionLog()) {
    Finding f;
    f.text = c.what;
    f.step = p.stepAt(c.startNs);
    f.chipPin = model.chipPinAt(c.pin);
    f.stillOn = true;
    findings.emplace_back(i < texts.size() ? texts[i] : c.what, f);
    ++i;
  }
  return Unlisted(window, chip, findings);
}

std::vector<std::string> UnlistedOverRatings(const std::string& window, const std::string& chip,
                                             const sim::ChipModel& model, const sim::Programmer& p) {
  std::vector<std::pair<std::string, Finding>> findings;
  const auto& entries = model.violationLog().entries();
  const auto& texts = model.violationLog().texts();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].text.find("above its absolute maximum") != std::string::npos)
      findings.emplace_back(texts[i], ViolationFinding(entries[i], p));
  return Unlisted(window, chip, findings);
}

}  // namespace testsupport
