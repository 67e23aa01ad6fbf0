#pragma once
// A family window as data: its controls with their names and captions, the
// buttons mapped to operations, the Auto steps, the option groups, the
// texts, the row table and the engine. One profiled window
// (families/common/ui/ProfiledWindow.h) builds any of them; the window
// classes of the families are thin names over it. Plain data: a test reads
// a profile without a screen.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "families/common/AutoRunner.h"
#include "families/common/Engine.h"
#include "families/common/Job.h"
#include "families/common/KeySchema.h"

namespace family {

enum class ControlKind {
  Button,    // runs `op`
  Check,     // option `option` := 1 ticked, 0 not
  Radio,     // a group box of radio buttons: option := the checked item (-1: none)
  Combo,     // option := the chosen item
  Edit,      // text option `option` (texts) := the edit's text
  ReadOnly,  // a read-only field showing text option `option`
  Label,     // a caption (text option `option`, when given, replaces it)
  Bits,      // a group box of check boxes: option := bit i set when box i is ticked
  Log,       // a read-only text of many lines showing text option `option` (the engine appends)
  Grid,      // a two-column grid, one named row per item with a "1"/"0" value cell
             // (a click on a value cell toggles it): option := bit i set when row i reads "1"
};

// Where a control goes in the window.
enum class Place {
  Buttons,  // the operation column on the right
  Options,  // the left column, under the range fields
  Range,    // beside the code field of the range grid (the ID button)
};

struct Control {
  ControlKind kind = ControlKind::Button;
  const char* name = "";     // the control's name ("Write", "CheckBox2", "RadioGroup1")
  const char* caption = "";  // its caption; the group's caption for Radio and Bits
  OpId op = 0;               // Button: the operation it runs
  const char* option = "";   // the option it reads or shows
  std::vector<const char*> items{};  // Radio/Combo items; Bits: box captions, bit 0 first
  std::vector<const char*> itemNames{};  // Bits: names of the boxes (optional)
  int initial = 0;           // Check: 1 ticked; Radio/Combo: item; Bits: the ticked bits
  const char* text = "";     // Edit/ReadOnly: initial text
  int columns = 1;           // Radio/Bits: columns of the group
  Place place = Place::Options;
  // When given: the control is enabled while this option is non-zero, and
  // disabled until a set-up or an operation leaves the option.
  const char* enabledBy = "";
  // When given: the control is shown while this option is non-zero, and
  // hidden until a set-up or an operation leaves the option.
  const char* shownBy = "";
};

// A button of the operation column that runs `op`.
inline Control OperationButton(const char* name, const char* caption, OpId op) {
  return {.kind = ControlKind::Button, .name = name, .caption = caption, .op = op, .place = Place::Buttons};
}

// One step of the Auto chain and its check box.
struct AutoStepSpec {
  const char* name = "";       // "erase", "blank" ...
  const char* boxName = "";    // "CheckBox1"; empty: no box, the step runs in every pass
  const char* caption = "";    // "先擦除"
  OpId op = 0;
  const char* coveredBy = "";  // the step whose result covers this one's failure
  bool ticked = true;          // the box at start
  const char* enabledBy = "";  // as Control::enabledBy, for the box
  // With `enabledBy`: the box shows unticked while it is disabled (its step
  // does not run), and shows the user's choice again once it is enabled.
  bool untickedWhileDisabled = false;
  // Left out of the chain while the named step is ticked (a blank check
  // after an erase that checks its own result); empty: never.
  const char* skippedWith = "";
  bool unchecked = false;  // as AutoStep::unchecked
  int retries = 0;         // as AutoStep::retries
};

// The option that carries an Auto step's box in the job of the Auto
// pre-check: "auto." + the step's name, 1 when ticked.
inline constexpr const char* kAutoStepOption = "auto.";
// 1 in the jobs of the steps of a running Auto chain (after the window's
// pre-check): a check the pre-check made once is not made again.
inline constexpr const char* kAutoChainOption = "auto.chainRunning";

// Which buffer window the set-up opens.
enum class BufferWindow {
  NewHex,   // a new hex window every set-up (the memory windows)
  KeepHex,  // the hex window, kept when one is open
  FuseMap,  // the small fuse-map window, kept when one is open
  None,     // no buffer window of its own: the job end is left as it is
};

// The range fields of the memory windows (file start, device start,
// length: options "fileStart", "deviceStart", "length", shown "%x") and the
// manufacturer-code field (text option "codes"). Edits Edit1..Edit4 with
// labels Label1..Label4; a Place::Range button sits beside the code field.
struct RangeFields {
  bool shown = false;
  // When given: the value a range field keeps when it is left (field 0 file
  // start, 1 device start, 2 length) for the captured row, e.g. a start
  // rounded down to the row's page.
  std::function<int64_t(int field, int64_t value, const std::any& row)> commit;
  bool codesField = true;  // Edit4 and Label4 (a window without a code field leaves them out)
  // Which of Edit1..Edit3 take the Enter key (a window may leave one without).
  std::array<bool, 3> enterCommits = {true, true, true};
  // Edit1..Edit3 only show what the set-up put there (a window whose
  // operations always work on the row's own extent).
  bool readOnly = false;
};
inline constexpr const char* kFileStart = "fileStart";
inline constexpr const char* kDeviceStart = "deviceStart";
inline constexpr const char* kLength = "length";
inline constexpr const char* kCodes = "codes";
inline constexpr const char* kTitle = "title";  // text option: the window title
// Text options "caption:<control name>": the caption of that control (a
// button, check box, label or group box), for captions that follow the row.
inline constexpr const char* kCaptionPrefix = "caption:";
// Text options every profiled window keeps: the data file's name (read
// before each operation, for side files and questions about the file), and
// the model field's text when the engine gives one at set-up (otherwise the
// field shows the device name).
inline constexpr const char* kDataFile = "dataFile";
inline constexpr const char* kModel = "model";

// Something a window does not check by design (see WindowProfile::unchecked).
struct Unchecked {
  const char* what;  // a chip memory's name, kProtectionUnread or kOverCurrentUnseen
  const char* why;
  // The one part of the window's rows it holds for (the device list's part
  // name, e.g. "AT89S53"); every row when null.
  const char* part = nullptr;
};
inline constexpr const char* kProtectionUnread = "protection";
// The software data protection the window's protect and unprotect write
// has no read in the part's documents, while a protection the part does
// give a read of (a boot-block lockout its software ID mode shows) is read
// where the window needs it: the declaration covers the software data
// protection alone, and a window making it reads the lock as any other.
inline constexpr const char* kSoftwareProtectionUnread = "software data protection";
// A part whose documents give no way to read its lock (no lock read mode,
// no status that shows it): a Read or blank check of a locked part gives
// what the part gives, and only its write and verify can fail by it. A row
// without it reads the protection before every read, blank check, verify,
// write and erase the protection affects; the protected-chip case holds
// both to it (and fails this declaration where the part's model answers a
// lock read).
inline constexpr const char* kLockUnreadable = "lock read";
// A chip the programmer does not feed (reached in system, its own board
// powers it): the status replies report the current of the programmer's
// Vcc and Vpp supplies only, so no over-current of the chip is seen.
inline constexpr const char* kOverCurrentUnseen = "over-current";

// An operation that writes the chip's protection besides the protect
// operation (op::Protect, which is one without being listed): a status
// write's block-protect bits, a protect register, a block lock. `asks`: the
// option values that ask it for protection where the window's defaults ask
// for none (status boxes unticked at start). The conformance suite runs
// each on a chip whose protection does not take.
struct ProtectionWrite {
  OpId op = 0;
  std::vector<std::pair<const char*, int64_t>> asks{};
};

// An operation that works on a protected part because the part's
// datasheet says so: an erase that clears the protection with the array, a
// verify the part leaves open at the protection the window sets, a read the
// protection leaves as it is. `sentence` names the document and quotes its
// words. Every other read, blank check, verify, write and erase of a
// protected part must refuse or fail.
struct WorksProtected {
  OpId op = 0;
  const char* sentence = "";
  // The one part of the window's rows it holds for (the device list's part
  // name); every row when null.
  const char* part = nullptr;
};

// A value an option takes (a text option where `text` is given).
struct OptionValue {
  const char* option = "";
  int64_t value = 0;
  const char* text = nullptr;
};

// A write of cells the window can also read (configuration words, fuses,
// option bytes, user code, a status byte and boot vector, an ISP size),
// through the write-and-read-back step (families/common/ReadBack.h): the
// operation that writes them, where the chip keeps them, and the inputs
// that make it program every bit the part implements. The conformance
// suite makes each such write not take, one bit at a time, and sees the
// operation and Auto fail.
struct CellWrite {
  OpId op = 0;
  // The chip model's memory that keeps the cells: "config" (its
  // configuration, one cell a location of the part's row, in order) or a
  // memory of its memories() ("user").
  const char* memory = "config";
  // The locations of the part's row it writes (empty: every cell of the
  // memory).
  std::vector<const char*> locations{};
  // A cell it writes whole reads back whole, not only the bits it programs
  // (every data cell of the read-back step, WrittenCell): the suite also
  // holds the bits it leaves.
  bool whole = false;
  // Where the write takes the cells from the buffer: the buffer index of
  // the first (-1: from the window's controls).
  int32_t bufferAt = -1;
  // Option values that make the write program every bit the part
  // implements, one set a run (the union of the sets covers every bit).
  std::vector<std::vector<OptionValue>> programsAll{};
  // The window offers no read of the cells: the document that gives the
  // part none. The write reads nothing back; a test fails the declaration
  // where an operation the window offers shows the cells.
  const char* noRead = nullptr;
  // The one part of the window's rows it holds for (the device list's part
  // name); every row when null.
  const char* part = nullptr;
};

struct WindowProfile {
  const char* windowClass = "";   // "TP27x"
  const char* caption = "";       // title before the first set-up
  // Names of the standard controls (they differ between the window families).
  // A standard control whose name is empty is not shown (a window without
  // a model field or a cancel button).
  const char* statusName = "Msg";        // status line "提示信息"
  const char* addressName = "Edit6";     // address of the block in work
  const char* modelName = "Edit7";       // the chosen model
  const char* progressName = "RdBar";
  const char* cancelName = "CancelBtn";
  const char* cancelCaption = "退 出";
  const char* autoGroupName = "GroupBox1";
  const char* autoGroupCaption = "组合操作";
  const char* autoButtonName = "Button1";
  const char* autoButtonCaption = "自 动";
  // Non-zero: the Auto button runs this one operation instead of the chain;
  // the step boxes are still shown.
  OpId autoButtonOp = 0;
  int addressDigits = 6;                 // "%06x" (4 on the device windows)
  bool addressDecimal = false;           // the address field in decimal ("%04d": a row number)
  RangeFields range;
  std::vector<Control> controls;
  std::vector<AutoStepSpec> autoSteps;
  AutoOptions autoOptions;
  // A row for which Auto runs one pass even in mass production (no wait for
  // the next chip, no repeat); empty: the form decides for every row.
  std::function<bool(const std::any& row)> singlePassRow;
  // Run once before the Auto chain (an ID check, a test for a buffer
  // window); its failure ends Auto. 0: none.
  OpId autoPreCheck = 0;
  BufferWindow bufferWindow = BufferWindow::KeepHex;
  // A placement picture (file name) shown modally at every set-up, once the
  // engine's set-up has left the supplies off; empty: none.
  const char* setupPicture = "";
  // The lines the captured row's part needs at their idle levels once its
  // Vcc is up (a serial monitor's line pulled high, say): every set-up's
  // start names them to the link, which sets them at each rise of Vcc
  // (lnk::Link::QueueIdleLines). Empty: none.
  std::function<std::vector<lnk::IdleLine>(const std::any& row)> idleLines;
  // Ground pin and mask of the contact check and the mass-production wait
  // for the captured row.
  std::function<int(const std::any& row)> contactGnd;
  std::function<uint64_t(const std::any& row)> contactMask;

  // The device-list keys the rows are read with: a line that breaks them is
  // refused at set-up, before the capture and before any link work.
  KeySchema keys;
  // The rows: how many there are, and the row for a selection (its variant
  // lies inside the table: the dispatcher refuses one outside it).
  int rowCount = 0;
  std::function<std::any(const Selection&)> capture;
  std::shared_ptr<Engine> engine;

  // What the window leaves unchecked by design, each with why: a chip
  // memory by its model's name ("eeprom", "config") that its verify and
  // blank check do not read, kProtectionUnread for protect bits it sets
  // without reading them back, or kOverCurrentUnseen for a chip none of
  // the programmer's supplies feeds. The conformance suite lists them and
  // checks everything else.
  std::vector<Unchecked> unchecked;
  // The operations that write protection besides op::Protect.
  std::vector<ProtectionWrite> protectionWrites;
  // The writes of cells the window can also read (CellWrite).
  std::vector<CellWrite> cellWrites;
  // The operations that work on a protected part, each with the datasheet
  // sentence that lets it (none by default: a protected part's reads,
  // blank checks, verifies, writes and erases refuse or fail).
  std::vector<WorksProtected> worksProtected;
};

// The sentence that lets `op` work on a protected `part` in a window of
// `profile`, nullptr where none does.
inline const WorksProtected* WorksOnProtected(const WindowProfile& profile, OpId op, std::string_view part) {
  for (const WorksProtected& w : profile.worksProtected)
    if (w.op == op && (!w.part || part == w.part)) return &w;
  return nullptr;
}

// The capture of a profile over a row table: the row of the selection's
// variant, std::out_of_range outside the table. The table outlives the
// profile.
template <class Row>
std::function<std::any(const Selection&)> CaptureRow(std::span<const Row> rows) {
  return [rows](const Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return rows[size_t(s.variant)];
  };
}

}  // namespace family
