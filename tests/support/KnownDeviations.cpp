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
      // ---- Pin fights not mended yet ---------------------------------------------------------
      // The S3F tool-mode entry raises VDD 15 ms before TEST's programming
      // voltage: the part leaves its power-on reset and runs meanwhile. No
      // S3F data sheet at hand names the reset pin the entry could hold low.
      {"issue 104: the S3F entry", "TSamsug3x", "*", "VDD on outside tool mode",
       "the part runs between VDD's rise and TEST's programming voltage (reset pin unknown)"},
      // ---- Issue 104: fights the answering 8051 models show --------------------------------
      // The read-out outputs of these models are now watched; the windows
      // still turn their drivers onto them at some steps.
      {"104", "TMsu2964x", "*", "against the chip's enabled output", "the read-out on P1 stays enabled for about 210 ms while the image's port 0 drives it"},
      {"104", "TP97c205x", "*", "against the chip's enabled output", "the read-out on P1 stays enabled while the image's ports are driven"},
      {"104", "TSPI51phi1", "*", "against the chip's enabled output", "the loader's TXD meets the image's driver on socket pin 11"},
      {"104", "TSm58isp1", "*", "against the chip's enabled output", "SDO driven by the programmer while a read stream shifts out"},
      // The STC12C5x052 runs on its own RC oscillator whenever RST is low
      // with Vcc on outside its programming mode. Its entry raises Vcc
      // with RST high and its operations keep RST high up to the
      // power-down. Every power-down takes the socket's pins low one
      // transfer (about 1 ms) before the Vcc switch opens; once the entry
      // bytes are in, the part stays in its mode, but a power-down before
      // them (a link failure at the rise's check) lets it run that long.
      {"104", "TStc12c5x1", "*", "runs its program outside its programming mode",
       "a power-down before the entry bytes takes RST low about 1 ms before Vcc opens"},
      // ---- Fights the answering PLD models show, not yet mended ----------------------
      // The 22CV10's column read: the part takes the group address on chip
      // pins 7-11 at the column strobe's rising edge and puts bits 2-4 of
      // the column byte out on pins 9-11 from that same edge, so the
      // address driver on those three pins meets the chip's output until
      // the strobe falls. No public document tells when the part takes the
      // address (an earlier edge would let the window hand the pins over).
      {"issue 104", "TAmi22cv10x", "*", "holds chip pin 9 by its driver", "the column read's group address pins carry the chip's byte"},
      {"issue 104", "TAmi22cv10x", "*", "holds chip pin 10 by its driver", "the column read's group address pins carry the chip's byte"},
      {"issue 104", "TAmi22cv10x", "*", "holds chip pin 11 by its driver", "the column read's group address pins carry the chip's byte"},
      // ---- Contention -----------------------------------------------------------------------
      // The Wux I2C window bit-bangs SDA with pin commands 250 ns apart: a
      // byte whose last bit is 0 keeps SDA driven low for one command after
      // SCL falls, while the chip already pulls it low for its acknowledge
      // (both low), and the write's acknowledge poll lets go of SDA only
      // with its flushed release.
      {"104", "TP24c0xwux", "*", "socket pin 21 holds chip pin 5 by its driver",
       "SDA still driven low (as the chip pulls it) for one pin command into the acknowledge"},
      // ---- A protected chip's reads and writes not yet refused --------------------------
      // The protected-chip case runs every read and write button on a chip its
      // own window protected. These windows still end some of them with
      // ErrorFlag 0: the reads of parts that give no way to read their lock
      // (AT89C5x, the fuse-map PLDs, whose secured array reads all ones),
      // and, on every window listed, a write or read that does not read the
      // protection first.
      {"issue 105", "TAt89c5x", "*", "conformance: protected", "no lock read in the datasheet: the reads give what the locked part gives, the write is not refused"},
      {"issue 105", "TAmi22cv10x", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TGALx", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TP22V10x", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TLatticePld", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TXc95x", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TXc95xxx5v1", "*", "conformance: protected", "the security fuse is not read before Read, Blank, Verify and the write"},
      {"issue 105", "TCr80px00x", "*", "conformance: protected", "the security bit is not read before the read, the verify and the write"},
      {"issue 105", "THoltekOTP1", "*", "conformance: protected", "the security bit is not read before the read, the verify and the write"},
      {"issue 105", "TSamsug3x", "*", "conformance: protected", "the security bit is not read before the read, the verify and the write"},
      {"issue 105", "TAt89c51rd2x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TAt89c5xwd", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TAt89s5x1", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TAt89s8253x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TAt89x8252x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TDs87c520x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TDs89c4xx", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TIS89c52ax", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TMsu2958x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TMsu2964x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TP2051x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TP97c205x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPW785x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi875x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi87c591x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi89c51rx2", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi89c51rx2xx1", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi89c5x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi89new", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPhi89v51rd2x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TPks010a", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSPI51phi1", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSST89c5x1", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSST89e554x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSST89e564x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm2952", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm59064x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm59128x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm894051x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm89516x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TSm8951x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TT89c51rc2x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TT89c51rd2x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TV87c58x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
      {"issue 105", "TW78e516x", "*", "conformance: protected", "the lock bits are not read before every read and write of the window"},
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
