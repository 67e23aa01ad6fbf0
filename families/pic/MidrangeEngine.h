#pragma once
// The engine of the fixed-table 14-bit PIC windows (TP16c8x, TP16f87x,
// TP16f628x, TP16f7x1, TP16c6x, and the later midrange windows): one
// engine, parameterised by a MidrangeWindow — the ICSP profile (command
// form, entry order, word and data-byte recipes, flush cadence), which
// checks each handler makes, the erase style, the one-time-programmable
// word algorithm, the supply levels, the verify levels, the package
// images, the set-up steps and the texts. A window is that description
// over its row table; no window has code of its own here.
//
// Every operation follows the skeleton: its checks (contact, the chip's ID
// against the device list's with a question when it differs), the step
// text, power-up, the over-current check after each power-up, the work,
// both supplies off at every end.
//
// Options: "config" (bit i: box CheckBox(i + 1) ticked), "oscillator",
// "eraseMode" (program, data, program + data, all), "speed" (write waits x
// (item + 1) where the window has the group), "verifyLevel" (an item of the
// window's list), text "id" (the user ID, four hex digits), value "idValue"
// (the last ID read or written), texts "deviceId" and "package", value
// "readSignature", value "disabledBoxes" (boxes the set-up disabled, bit i
// = CheckBox(i + 1)). The configuration read leaves the boxes, the ID and
// the device ID in them.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "families/common/Engine.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/MidrangeIcsp.h"
#include "families/pic/MidrangeRow.h"
#include "families/pic/MidrangeTexts.h"
#include "families/pic/OtpWords.h"

namespace pic {

namespace option {
inline constexpr const char* kEraseMode = "eraseMode";
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kVerifyLevel = "verifyLevel";
inline constexpr const char* kId = "id";
inline constexpr const char* kIdValue = "idValue";
inline constexpr const char* kDeviceId = "deviceId";
inline constexpr const char* kPackage = "package";
inline constexpr const char* kReadSignature = "readSignature";
inline constexpr const char* kDisabledBoxes = "disabledBoxes";
// The list-driven windows: the second configuration word's boxes (bit 0:
// CheckBox17, 1: CheckBox18, 2: CheckBox19, ticked = 0), the fast-write
// box, and what the set-up leaves for the controls that follow the line.
inline constexpr const char* kConfig2 = "config2";
inline constexpr const char* kFastWrite = "fastWrite";
inline constexpr const char* kHasData = "hasData";
inline constexpr const char* kHasConfig2 = "hasConfig2";
// The bit-grid window: the configuration words, and 2007h as last read.
inline constexpr const char* kConfigWords = "configWords";
inline constexpr const char* kSavedConfig = "savedConfig";
// The calibration-keeping erases: the calibration word, 2007h and the
// device ID as read before an erase, kept until the erase has written them
// back (absent: none held) and dropped at every set-up. A later erase
// writes them back only to the chip they came from: its last word holds no
// calibration instruction (the failed erase left it blank), its device ID
// is the same and its 2007h still reads as it did or erased (3FFFh); the
// band-gap bits it still has are never replaced.
inline constexpr const char* kHeldCalibration = "heldCalibration";
inline constexpr const char* kHeldDeviceId = "heldDeviceId";
// A code-protected chip (its calibration word reads 0000h): the erase sets
// "calibrationUnreadable" and refuses, with the chip it read in
// "calibrationChip" (2006h in bits 16-31, 2007h in bits 0-15); the window
// asks the user for the word and runs the erase again with it in
// "givenCalibration" (used by that one erase, which then takes the whole
// chip from the configuration area). The window keeps the word the user
// gave with the chip it was given for ("userCalibration",
// "userCalibrationChip"): the next question about that very chip (the same
// 2006h and 2007h) offers it in "offeredCalibration", a question about any
// other chip drops it and offers nothing, and so does every set-up.
inline constexpr const char* kCalibrationUnreadable = "calibrationUnreadable";
inline constexpr const char* kCalibrationChip = "calibrationChip";
inline constexpr const char* kGivenCalibration = "givenCalibration";
inline constexpr const char* kUserCalibration = "userCalibration";
inline constexpr const char* kUserCalibrationChip = "userCalibrationChip";
inline constexpr const char* kOfferedCalibration = "offeredCalibration";
// Never set: the write-speed radios of the one-time-programmable windows
// stay disabled (their words take the programming document's pulses and
// over-programming whatever the radio says).
inline constexpr const char* kOtpSpeedUnused = "otpSpeedUnused";
inline constexpr const char* kHeldConfig = "heldConfig";
}  // namespace option

// The serial-number button of TP16c6x.
inline constexpr family::OpId kSerialOp = family::op::kFamilyOps + 1;

// The verify-voltage list.
struct VerifyLevel {
  const char* text;
  int millivolts;
};

// What a handler checks before it works.
enum class Check : uint8_t { None, Contact, Id, ContactAndId };

struct OpChecks {
  Check read = Check::ContactAndId;
  Check blank = Check::ContactAndId;
  Check erase = Check::ContactAndId;
  Check write = Check::ContactAndId;
  Check verify = Check::ContactAndId;
  Check readConfig = Check::ContactAndId;
  Check writeConfig = Check::ContactAndId;
  Check readData = Check::ContactAndId;
  Check writeData = Check::ContactAndId;
  Check identify = Check::Id;  // the check the Auto chain runs once before its first chip
};

enum class EraseStyle : uint8_t {
  None,       // one-time programmable: no erase
  Areas,      // program, data, program + data, or everything (eraseMode), each in its own entry
  WholeChip,  // the row's chip erase, nothing to choose
};

struct MidrangeTexts {
  const char* notConnected = text::kNotConnected;
  const char* blanking = text::kBlanking;
  const char* blank = text::kBlank;
  const char* configNotBlank = text::kConfigNotBlank;
  const char* writing = text::kWriting;
  const char* written = text::kWritten;
  const char* erased = text::kOk;
  const char* writingConfig = text::kWritingConfig;
  const char* configWritten = text::kOk;  // "": the status keeps "Config = ..."
};

// FPGA images by package.
struct PackageImages {
  const char* dip18 = "pic16dip18.bit";
  const char* dip28 = "pic16dip28.bit";
  const char* dip40 = "pic16dip40.bit";
  const char* plcc44 = "pic16plcc44.bit";
  const char* qfp44 = "pic16qfp44.bit";

  const char* Of(Package p) const;
};

struct MidrangeSetup {
  bool releasePins = false;     // socket pins 1-19 and 21-40 released
  bool pin40High = false;       // socket pin 40 driven high where no chip pin sits on it
  bool vppPinOff = false;       // the Vpp pin switched off first
  bool vppLevelFirst = false;   // Vpp level, 100 ms, then the Vcc level
  bool groundRowPin = false;    // the row's ground pin selected
  bool packageText = false;     // "封装：DIPxx" in the package label
  const char* fixedPackageText = nullptr;  // or this text
  // Boxes the set-up disables (bit i = CheckBox(i + 1)); none when empty.
  int64_t (*disabledBoxes)(const MidrangeRow& row, const family::Selection& selection) = nullptr;
};

// How a list-driven window writes the configuration area.
enum class ConfigWrite : uint8_t {
  Words,         // Load Configuration, the four IDs, 3FFFh three times, the word: each by the word write
  IdsThenBegin,  // the IDs by the word write, Increment to 2007h, Load Data the word, Begin
                 // Erase/Programming (08h), 10 ms
};

// The 16 captions of the configuration boxes, bit 0 first.
using CaptionTable = std::array<const char*, 16>;

// What the list-driven windows (rows from the device list's keys) add.
struct ListDriven {
  std::span<const CaptionTable> captions;   // by "cfg="; outside the tables: table 0
  std::span<const CaptionTable> captions2;  // by "cf2=": entries 0, 1, 6 caption CheckBox17-19
  // The names of 2007h's bits by "cfg=" where the window shows them in a
  // grid rather than as its boxes; empty: the box captions. A part without
  // a row in the configuration table takes its protection from them.
  std::span<const CaptionTable> bitNames;
  uint16_t configBlankMask = 0x3FFF;        // the bits the blank check wants at 1 in 2007h
  uint16_t configReadMask = 0xFFFF;         // a configuration read keeps these bits
  uint16_t deviceIdMask = 0x3FF0;           // the device-ID field shows these bits of 2006h
  ConfigWrite configWrite = ConfigWrite::Words;
  bool fastHalves = false;                  // the fast-write box halves the wait (never below one step)
  bool fixedWordWait = false;               // the word recipe's own wait, not "dly="
  // Erase: recipes by erase-mode item (0 program, 1 data, 2 all, 3 chip);
  // at or below `chipEraseUpToEe` bytes of data EEPROM the chip erase alone.
  Recipe program, data, all, chip;
  std::vector<std::vector<int>> eraseItems;
  int chipEraseUpToEe = -1;
  // The oscillator calibration in the last program word and the band-gap
  // bits (12-15 of 2007h) kept: read before every erase, the chip erase
  // too, and written back after it; write, blank check and verify leave
  // the last word alone; the configuration write keeps the chip's bits
  // 12-15.
  bool keepsCalibration = false;
  // Their protection bits in 2007h (0 = programmed): CP hides the program
  // memory (the calibration word reads 0000h), CPD the data EEPROM, which
  // then only an erase from the configuration area clears.
  uint16_t cpMask = 0, cpdMask = 0;
  // The configuration word from a grid of sixteen values (option "config"
  // bit r = row r's value, 1 = unprogrammed); a configuration read shows the
  // word and the ID as text and leaves the grid alone.
  bool configGrid = false;
  // The configuration words from 2007h on as a grid of bits (option
  // "configWords": word k in bits 14k to 14k + 13): a read takes
  // `gridWords` of them and shows them ("%04x," each), leaving 2007h in
  // "savedConfig"; the write sends the first `gridWrittenWords` (the
  // words the chip takes).
  int gridWords = 0;
  int gridWrittenWords = 0;
  // The word wait when the line gives none ("dly=" 0 or absent).
  int defaultWordWait = 1;
};

struct MidrangeWindow {
  IcspProfile icsp;                // the rows give the erase recipes
  bool otp = false;                // program words by pulses and verify
  OtpRecipe otpRecipe;
  EraseStyle erase = EraseStyle::Areas;
  OpChecks checks;
  MidrangeTexts texts;
  int vccMv = 5000;                // the programming level, set again after a verify
  int vppMv = 12500;
  std::vector<VerifyLevel> verifyLevels;  // the list; an item outside it verifies at vccMv
  PackageImages images;
  MidrangeSetup setup;
  int32_t bufferEnd = -1;          // the job's last buffer index; -1: the row's program last index
  bool speed = false;              // a Speed group multiplies the word-write waits
  std::optional<ListDriven> list;  // the list-driven windows
};

// A calibration word as the user types it: four hex digits (a leading
// "0x" or a trailing "h" allowed) of a RETLW (34xxh); nothing otherwise.
std::optional<uint16_t> ParseRetlw(std::string_view text);

// The code protection of the part a selection names on a row of `window`:
// the configuration table's, else what the window's own tables name (a
// fixed row's layout, the line's caption table, the calibration windows'
// CP bit); nothing when none of them gives it.
std::optional<CodeProtection> ProtectionOf(const MidrangeWindow& window, const MidrangeRow& row,
                                           const family::Selection& selection);

// The ICSP profile of a window for a row (its erase recipes).
IcspProfile IcspProfileFor(const MidrangeWindow& window, const MidrangeRow& row);

// The serial numbers of the serial-number button: a pseudo-random 32-bit
// value per call, from a generator that a test may seed.
class SerialSource {
 public:
  SerialSource() : gen_(std::random_device{}()) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  uint32_t Next() { return uint32_t(gen_()); }

 private:
  std::mt19937 gen_;
};

class MidrangeEngine : public family::Engine {
 public:
  explicit MidrangeEngine(MidrangeWindow window) : window_(std::move(window)) {}

  const MidrangeWindow& window() const { return window_; }
  SerialSource& serials() { return serials_; }

  family::Result Setup(family::Job& job) override;
  // Read (program memory into the buffer), Blank, Erase, Write, Verify,
  // ReadConfig, WriteConfig, ReadData, WriteData, Identify (the check the
  // Auto chain runs once before its first chip) and kSerialOp.
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  MidrangeWindow window_;
  SerialSource serials_;
};

}  // namespace pic
