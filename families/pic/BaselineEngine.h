#pragma once
// The baseline (12-bit) PIC engine: the PIC12C508/509 and PIC16C505
// one-time-programmable parts and the PIC12F508/509/510, PIC16F50x and
// PIC16F5x flash parts, programmed by 12-bit ICSP over the PIC image frames
// of the midrange engine (families/pic/MidrangeIcsp.h). One engine; a
// window is a BaselineWindow over its rows.
//
// What the 12-bit parts share and the 14-bit parts do not:
// - the buffer: word n at bytes 2n (bits 0-7) and 2n + 1 (bits 8-11 in the
//   low nibble); the upper nibble of every high byte is cleared before a
//   write and after a read;
// - the address counter stands on the configuration word after entry; the
//   first Increment Address leads to program address 0; after `words`
//   further steps it stands on the first of the four ID words;
// - commands 02h load, 04h read, 06h increment, 08h begin, 0Eh end
//   programming, 09h bulk erase (plain, or the F0h form of the PIC16F5x);
// - the factory oscillator calibration word in the last program word of
//   the parts that have one: never written from the buffer (a one-time-
//   programmable cell can only lose bits, so any other value corrupts it
//   for good), left out of blank check and verify, and kept across the
//   bulk erase of the flash parts (read before, written back after).
// One-time-programmable words are programmed with 100 us pulses and a
// read after each, up to a maximum count, then the over-programming pulses
// (OtpWordWriter); a word that never reads back stops the write.
//
// Options: "config" (bit i: box CheckBox(i + 1) ticked), "oscillator",
// "speed" (the write-speed radio), text "id" (four hex digits), value
// "configWord" (the last word read or written), "readSignature",
// "heldCalibration" (the calibration word an erase read and has not yet
// written back).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "families/common/Engine.h"
#include "families/pic/BaselineRow.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/MidrangeIcsp.h"
#include "families/pic/OtpWords.h"

namespace pic {

namespace option {
inline constexpr const char* kConfigWord = "configWord";
}  // namespace option

// How a window powers the chip into programming mode.
enum class BaselineEntry : uint8_t {
  VppFirst,          // IcspStart twice, ground, Vpp, Vcc, flush (PIC12C508/509)
  VccFirstWait,      // ground, Vcc, 10 ms, IcspStart, flush; Vpp (PIC16C505)
  VccFirst,          // flush, IcspStart, ground, Vcc, Vpp, flush (PIC12F508/509/510)
  VccFirstNoGround,  // flush, IcspStart, Vcc, Vpp, flush (the list-driven PIC12F508 window)
  VccFirstMode,      // Vcc, 10 ms, IcspStart, flush; Vpp; ICSP mode select (PIC16F5x)
};

enum class BaselineCells : uint8_t { Otp, Flash };

// How the words reach the chip: 12-bit ICSP, or the parallel mode of the
// PIC16C5x images (families/pic/BaselineParallel.h).
enum class BaselineTransport : uint8_t { Icsp, Parallel };

// What a handler checks before it works.
enum class BaselineCheck : uint8_t { None, Contact, ContactAndId };

struct BaselineChecks {
  BaselineCheck read = BaselineCheck::Contact;
  BaselineCheck blank = BaselineCheck::Contact;
  BaselineCheck erase = BaselineCheck::Contact;
  BaselineCheck write = BaselineCheck::Contact;
  BaselineCheck verify = BaselineCheck::Contact;
  BaselineCheck readConfig = BaselineCheck::Contact;
  BaselineCheck writeConfig = BaselineCheck::None;
  BaselineCheck identify = BaselineCheck::Contact;  // the Auto chain's check before its first chip
};

struct BaselineTexts {
  const char* notConnected = "连接错误!";
  const char* blanking = "检查空...";
  const char* blank = "OK";
  const char* configNotBlank = "CONFIG 不空!";
  const char* writing = "写...";
  const char* written = "写结束";
  const char* erased = "OK";
  const char* writingConfig = "写配置位...";
  const char* configWritten = "%02x OK";  // of the configuration word
  const char* readingConfig = "读配置位...";
};

struct BaselineWindow {
  BaselineTransport transport = BaselineTransport::Icsp;
  BaselineEntry entry = BaselineEntry::VppFirst;
  CommandForm form = CommandForm::Plain;
  BaselineCells cells = BaselineCells::Otp;
  OtpRecipe otp;                   // the one-time-programmable parts' pulses
  // Flash word write: the wait between Begin (08h) and End Programming (0Eh).
  uint8_t waitOp = OpWait1ms;
  int waitCount = 2;
  // The write-speed radio: item 0 waits one step less (the "1 MS" item).
  bool speedRadio = false;
  bool settleAfterEnd = false;     // 10 us after End Programming (PIC16F5x)
  int blockWords = 32;             // words read per reply
  int flushEveryWords = 128;       // write flushes
  bool keepsCalibration = true;    // the last program word is the calibration word
  bool showsCalibration = false;   // the configuration read shows it ("Config=%04x,Osccal=%04x")
  bool otpConfigByteOnly = true;   // a configuration read keeps bits 0-7
  bool configNibbleOnly = false;   // PIC16F5x: blank check and read look at bits 0-3
  bool readsIds = true;            // the configuration read and write take the IDs
  bool modeSelect = false;         // ICSP mode select after Vpp (PIC16F5x; not in erase and configuration write)
  BaselineChecks checks;
  BaselineTexts texts;
  int vccMv = 5000;
  int vppMv = 12000;
  bool auxLine4Clear = false;      // FPGA aux line 4 cleared at set-up
  bool groundAtSetup = false;      // the row's ground pin selected at set-up
  bool levelsFromList = false;     // "vcc=" (at least 2500) and "vpp=" (at least 10000) over the window's levels
  // Parallel mode: 10 ms after Vpp before the first word (PIC16C54), 10 ms
  // after Vpp before a read's supply check (PIC16C57).
  bool waitBeforeWrite = false;
  bool waitBeforeRead = false;
};

class BaselineEngine : public family::Engine {
 public:
  explicit BaselineEngine(BaselineWindow window) : window_(std::move(window)) {}

  const BaselineWindow& window() const { return window_; }

  family::Result Setup(family::Job& job) override;
  // Read, Blank, Erase (flash), Write, Verify, ReadConfig, WriteConfig,
  // Identify.
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  BaselineWindow window_;
};

// The code protection of the part a selection names on a baseline row: the
// configuration table's, else what the window's own tables name (the row's
// layout: CP at bit 3 of 0FFFh, bit 4 on the PIC16C505 window; the list
// window's caption table); nothing when none of them gives it.
std::optional<CodeProtection> ProtectionOf(const BaselineRow& row, const family::Selection& selection);

// The 12-bit image: the upper nibble of every high byte up to `last` cleared.
void MaskBaselineImage(std::span<uint8_t> buffer, int32_t last);

}  // namespace pic
