#pragma once
// The parallel AVR engine: every operation of the AT90S, AT90S4414/8515,
// AT90S8535, AT90S2333, ATtiny28, ATtiny26 and ATmega windows over the row
// captured at set-up (AvrSetup), on the job's link. The row's enums and
// data choose the transport and its line map, the mode entry, word or page
// writes, the fuse byte and lock bytes of the part and where the lock is
// written; the window's style gives its texts, its lock items, its
// calibration read and its verify level choice. A row the window cannot
// program is refused, with its text, before any supply.
//
// Every operation follows the family skeleton: the mode entry (contact check
// first, then the seat check of AvrSeat.h before any 12 V; AVCC fed where
// the row has it) as the check, the over-current check (all but the fuse,
// calibration and, where the style says so, the ID read), the work, and
// Vpp pin off, Vcc pin off at every end, before the result goes back. A
// refused entry is a failure (ErrorFlag 1); the wrong-insertion probe's
// text comes back as the result's message, shown with the supplies off.
// Plain C++, no Qt.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "families/avr/AvrLayout.h"
#include "families/avr/AvrRows.h"
#include "families/common/Engine.h"
#include "families/common/VerifyLevel.h"

namespace avr {

// The family's extra operation.
inline constexpr family::OpId kReadCalibration = family::op::kFamilyOps;  // "读RC校准"

// Options the AVR windows' controls read and show.
inline constexpr const char* kFuseBoxes = "fuseBoxes";      // bit i: fuse box i ticked (programmed)
inline constexpr const char* kLockBoxes = "lockBoxes";      // bit i: lock box i ticked (page-mode rows)
inline constexpr const char* kLockMode = "lockMode";        // the lock radio group's item
inline constexpr const char* kSpeed = "speed";              // 0 "快速写", 1 "慢速写"
inline constexpr const char* kCalibrationChoice = "calibration";  // item of kCalibrationItems
inline constexpr const char* kCalibrationAddress = "calibrationAddress";  // text: hex address
inline constexpr const char* kNote = "note";                // text: the buffer label
inline constexpr const char* kEepromOffset = "eepromOffset";
inline constexpr const char* kHasEeprom = "hasEeprom";      // 1 when the row's part has an EEPROM
inline constexpr const char* kViewStart = "viewStart";      // after an EEPROM read: the buffer view's start
inline constexpr const char* kReadSignature = "readSignature";  // ID bytes 0..2, byte 0 lowest
inline constexpr const char* kVerifyVolt = "VeriyVolt";     // item of kVerifyLevels
inline constexpr const char* kExtBoxes = "extBoxes";        // bit i: extended fuse box i ticked
inline constexpr const char* kGrid = "StringGrid1";         // bit r: grid row r reads "1" (unprogrammed)
// 1 while the Auto step "写Fuse" is ticked: the ATmega windows' erase then
// unprograms the fuses first (otherwise it leaves them alone).
inline constexpr const char* kFuseStepTicked = "fuseStepTicked";
// Text: the part whose factory fuse values the fuse boxes were last set to
// (a set-up for another part sets them again).
inline constexpr const char* kFuseBoxesPart = "fuseBoxesPart";
// kFuseBoxesPart's text while the boxes hold what a side file gave them: the
// next set-up keeps them.
inline constexpr const char* kFuseBoxesFromFile = "(side file)";
// Bit n-1: box CheckBoxn is disabled for the row set up (a bit the part lacks).
inline constexpr const char* kDisabledBoxes = "disabledBoxes";
// A text option "caption:<control>" gives a control its caption.
std::string CaptionOption(const char* controlName);

inline const std::vector<const char*> kSpeedItems = {"快速写", "慢速写"};
inline const std::vector<const char*> kCalibrationItems = {"1MH", "2MH", "4MH", "8MH"};
// The verify levels of the ATtiny windows ("校对电压4.2V" verifies at 4.4 V).
inline constexpr family::VerifyLevel kVerifyLevels[] = {
    {"校对电压5.0V", 5000}, {"校对电压4.2V", 4400}, {"校对电压3.3V", 3300}, {"校对电压2.5V", 2500}};

// What differs between the windows' operations besides the rows.
struct AvrTexts {
  std::string readStart = "正在读...";
  std::string readOk = "OK";
  std::string blankStart = "检查空...";
  bool blankTextAfterEntry = false;
  std::string blankOk = "全空!";
  std::string verifyStart = "校对...";
  std::string verifyOk = "正确!";
  std::string writeStart = "写...";
  std::string writeDone = "终止";
  std::string eraseStart = "擦除器件...";
  bool eraseTextAfterEntry = false;
  std::string eraseOk = "OK!";
  std::string fuseStart = "写Fuse...";
  bool fuseTextAfterEntry = false;
  std::string fuseOk;  // empty: the start text stays
  std::string fuseReadFormat = "Config=%02x";
  // Rows named bit by bit: the bytes of the fuse read in the format's order
  // (L fuse low, H high, E extended, K lock).
  std::string fuseReadOrder = "LHK";
};

// How a window reads the RC calibration byte.
enum class Calibration : uint8_t {
  None,
  Chosen,      // the byte of the frequency chosen (ComboBox1), two entries
  FirstOfFour, // bytes 0 to 3 read, the first shown and placed, one entry
};

struct AvrStyle {
  AvrTexts texts{};
  std::vector<const char*> lockItems{};  // one-byte rows: the lock radio group
  bool lockBoxes = false;          // the lock byte bit by bit (CheckBox17..24)
  bool eraseUnprogramsFuses = false;  // page-mode rows: fuses FFh, FFh before the erase
  bool setupTellsLink = false;     // "OK " / "通讯失败!" at set-up
  Calibration calibration = Calibration::None;  // and the calibration address field
  std::vector<const char*> calibrationItems = kCalibrationItems;  // Calibration::Chosen: byte i for item i
  bool verifyLevels = false;       // the verify at the VeriyVolt level
  // Page-mode rows named bit by bit (AvrRow::bits): the fuse bytes the
  // window writes (low, high, extended; never more than the part has), its
  // controls (boxes CheckBox1..8 low, 9..16 high, 25.. extended, 17..24
  // lock; or the 32-row grid), each fuse byte in an entry of its own.
  int namedFuseBytes = 0;
  bool fuseGrid = false;
  bool fuseEntries = false;
  // Reads (flash, blank, verify, fuses) after the entry at this level (0:
  // 5 V); the switch-off returns to 5 V, so every entry runs at 5 V.
  int readLevelMv = 0;
  // The window's page waits; the row's own figures when longer.
  int pageWaitMs = 0, pageWaitSlowMs = 0;
  // The write wait after fuse and lock writes whatever the speed (0: 2 ms,
  // 4 ms for "慢速写"); never shorter than the part's cycle.
  int writeWaitMs = 0;
  // LB1 and LB2 both left unprogrammed: the guard refuses the lock write
  // with its text (the pass goes on); the warning is told and the write
  // goes on.
  const char* lockGuard = nullptr;
  const char* lockWarning = nullptr;
  // The Vcc level of the set-up and of the entries of the Wux rows.
  int vccMv = 5000;
  // Shown at every set-up of a device-list line whose first ID byte is 2
  // (the chip wired to the socket as the text says); nullptr: never.
  const char* wiringText = nullptr;
  // A flash read ends with the fuse and lock byte read in a second entry,
  // into the fuse boxes and the lock group.
  bool readRefreshesFuses = false;
};

class AvrEngine : public family::Engine {
 public:
  explicit AvrEngine(const AvrStyle& style) : style_(style) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  const AvrStyle& style_;
};

// The hex digits at the start of a text (leading blanks skipped): -1 when
// there is none, -2 when there are more than eight.
int64_t HexAddress(const std::string& text);

// Places a calibration byte read from the chip into the buffer at the
// address typed in hex: no address (0, or no hex digit) and one past the
// device image's last byte `endAddress` throw family::OperationFailed with
// their text, the buffer unchanged.
void PlaceCalibrationByte(std::span<uint8_t> buffer, const std::string& addressText, int endAddress, uint8_t value);
// The same for bytes read together (the four calibration bytes of the
// ATtiny26): every one of them inside the device image.
void PlaceCalibrationBytes(std::span<uint8_t> buffer, const std::string& addressText, int endAddress,
                           std::span<const uint8_t> values);

}  // namespace avr
