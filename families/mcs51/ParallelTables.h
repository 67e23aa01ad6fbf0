#pragma once
// The data of the 8051 parallel programming frame: package columns (image,
// supply pins, contact masks), the chip pins the frames drive, and a
// window's Recipe: how it powers the chip up and resets it, how each
// operation opens and which mode it enters (pin sequences, PinSequence.h),
// the address output, the read path, the regions of the area walk, the
// pulses (byte, page, erase, lock, configuration byte), the identity check,
// the lock-bit read, texts. A parallel 8051 window is a Recipe and a row
// table over the one parallel engine (ParallelFrame.h), which reads nothing
// else. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/common/Engine.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/PinSequence.h"
#include "proto/Commands.h"

namespace mcs51 {

// ---- Packages ------------------------------------------------------------------

struct PackageColumn {
  const char* name = "";
  const char* image = "";  // FPGA image the set-up loads
  int gndPin = 20;         // grounded; the ground of the contact check
  int vccPin = 40;         // receives Vcc
  int vppPin = 31;         // EA/Vpp: receives Vpp
  uint32_t maskLow = 0;    // contact mask of socket pins 1..32 (bit i-1 = pin i)
  uint32_t maskHigh = 0;   // contact mask of socket pins 33..48 (bit i-33 = pin i)
};

inline constexpr PackageColumn kDip40Column{.name = "DIP40", .image = "vudorur.bit", .gndPin = 20, .vccPin = 40,
                                            .vppPin = 31, .maskLow = 0xFFFFFFFFu, .maskHigh = 0xFFu};
// The 44-pin adapter: pins 10, 21 and 32 are not checked for contact.
inline constexpr PackageColumn kAdapter44Column{.name = "44-pin adapter", .image = "kivteskat51plcc44.bit",
                                                .gndPin = 20, .vccPin = 42, .vppPin = 33, .maskLow = 0x7FEFFDFFu,
                                                .maskHigh = 0xFFu};

// The column for a device name: the 44-pin adapter for names that hold
// "*P44" or "*Q44", DIP 40 otherwise.
const PackageColumn& PackageFor(std::string_view deviceName);
// The same choice between a window's own two columns (`adapter` nullptr:
// the window has no adapter and always takes `dip`).
const PackageColumn& PackageFor(std::string_view deviceName, const PackageColumn& dip,
                                const PackageColumn* adapter);

// The 48-bit contact mask of a column (bit i-1 = socket pin i).
constexpr uint64_t ContactMask(const PackageColumn& c) { return uint64_t(c.maskHigh) << 32 | c.maskLow; }

// ---- Pins the frames drive (DIP 40 numbers under both images) -------------------

namespace pin {
constexpr int kRst = 9;       // high while programming, pulsed by the reset
constexpr int kP30 = 10;      // A14 (AT89C55), RDY/BSY (AT89S5x)
constexpr int kP33 = 13;      // mode
constexpr int kP34 = 14;      // RDY/BSY (AT89C5x, 8252), A14 (AT89S5x, WD), mode (8253)
constexpr int kP35 = 15;      // A15 (AT89S5x), mode (8253)
constexpr int kP36 = 16;      // mode
constexpr int kP37 = 17;      // mode
constexpr int kXtal2 = 18;    // released
constexpr int kXtal1 = 19;    // released, receives the programmer's clock
constexpr int kP26 = 27;      // mode (A14 on the 8253)
constexpr int kP27 = 28;      // mode (A15 on the 8253)
constexpr int kPsen = 29;     // low while programming
constexpr int kProg = 30;     // ALE/PROG: program, erase and lock pulses (active low)
constexpr int kEa = 31;       // driven high; Vpp goes onto the package's Vpp pin
constexpr int kVcc = 40;      // the chip's Vcc pin (DIP 40)
}  // namespace pin

// ---- Address output ----------------------------------------------------------------

struct AddressOut {
  enum class Kind : uint8_t {
    PortAndPins,  // low byte on an output port of the image, A8 up on pins
    LatchedData,  // low byte put out with BusDataOut and taken in by `latch`, A8 up on pins
    TwoPorts,     // low byte on lowPort, A8..A15 on highPort
    Counter,      // the chip counts its address itself (reset with its RST):
                  // nothing goes out but `step` for each next address
  };
  Kind kind = Kind::PortAndPins;
  std::array<int, 9> high{21, 22, 23, 24, 25, 26, pin::kP30, 0, 0};  // pins of A8..A16 (0: none)
  int lowPort = 0;
  int highPort = 1;
  Sequence latch = {};  // LatchedData: the latch pulse after the low byte
  Sequence step = {};   // Counter: steps the chip's address counter by one
};

// Address bits a table of address pins reaches (8 + the pins given in a row).
int AddressBits(const AddressOut& address);

// ---- Reads and the area walk -------------------------------------------------------

struct ReadPath {
  enum class Kind : uint8_t {
    Block256,  // OpReadBlock256: 256 bytes from consecutive addresses
    Bytes64,   // 64 bytes per reply, each by `perByte` (strobed or sampled reads, command frames)
  };
  Kind kind = Kind::Block256;
  // Bytes64: queued for every byte; its Put steps see the byte's address,
  // and it holds one sampling step.
  Sequence perByte = {};
  // Bytes64: the address is put out at each block start (a chip with an
  // address counter of its own gets none).
  bool addressPerBlock = true;
};

// A region of the chip, at the same index in the buffer as in the chip's
// parallel address space.
struct Region {
  const char* name = "code";
  int32_t start = 0;         // first address (-1: right after the region before)
  int32_t size = -1;         // bytes (-1: the row's code memory)
  Sequence enterRead = {};        // the mode for reading it (played when the walk enters it)
  Sequence enterWrite = {};       // the mode for writing it
  int pageBytes = 0;         // 0: bytes one by one; else pages of this many bytes
  // After each page's bytes (its program pulses and write time); its
  // AddressInHand step puts the page's own address out again (the chip
  // takes the page address at the program pulse, and the loads have left
  // the low byte past the page).
  Sequence pageEnd = {};
  bool blankChecked = true;  // the blank check reads it
  bool progress = true;      // progress and the job end per block (else compared whole)
  Sequence pageStart = {};        // after each page's address, before its bytes
  // False: read and write cover the region whatever the job end (blank
  // check and verify still stop there).
  bool boundedByJobEnd = true;
  // With boundedByJobEnd false: the read still stops at the first block
  // past the job end (only the write covers the whole region).
  bool readBoundedByJobEnd = false;
  // Its last byte is the chip's security byte: the write and the verify
  // leave it to the lock (the read and the blank check take it).
  bool lastByteReserved = false;
  // When given: the blank check leaves it out while this option is not 0
  // (a device-list key that limits the check to the regions before it).
  const char* blankSkippedBy = "";
};

// An area the blank check and verify leave out: n units ending at `end`,
// n the item of a radio group (option `option`), where it lies in the row.
struct ExcludedArea {
  const char* option = "";
  int initial = 0;
  int32_t unitBytes = 512;
  int32_t end = 0xFFFF;
  int items = 1;  // the radio's items (n is kept inside them)
};

// A radio group whose chosen item picks one of several sequences (a Choose
// step plays it): an erase time, a write delay, an address.
struct ChoiceGroup {
  const char* option = "";
  int initial = 0;
  std::vector<Sequence> items = {};
};

// ---- Operations --------------------------------------------------------------------

enum class Contact : uint8_t {
  Package,     // the captured package's ground pin and mask
  FixedDip40,  // ground pin 20 and the DIP 40 mask, whatever the package
  None,
};

// How ErrorFlag ends when an operation's work ran to its end.
enum class FlagRule : uint8_t { Clear, Keep };

// What an operation asks of the identification before it works.
enum class IdCheck : uint8_t {
  None,
  LockedQuestion,  // the blank check: a chip reading FF FF asks whether to go on
  BeforeWrite,     // the check of the read bytes against the expected ones, with its questions
  Read,            // read it (the erase of the WD window); a refused contact check ends the operation
  NotLocked,       // the lock bits read back: a locked chip is refused (LockRead::lockedBlank)
};

struct OpRecipe {
  bool contact = true;           // the window's contact check first
  bool reset = false;            // the reset (ResetChip) before
  IdCheck identity = IdCheck::None;
  const char* stepText = "";     // status when the work begins
  // Refused without a buffer window (ParallelEngine::NeedsOf declares it,
  // and for every write; asked before the operation and before Auto's
  // first step).
  bool needsBufferWindow = false;
  bool powerUp = true;           // PowerUp (else the supplies as `enter` leaves them)
  Sequence enter = {};                // the mode: levels, address 0, flush, Vpp, over-current check ...
  Sequence leave = {};                // after the work, before the supply pins go off
  const char* doneText = "OK";
  FlagRule flag = FlagRule::Clear;
  // Refused with this text (before anything else) when no buffer window is
  // open; nullptr: no such test, or needsBufferWindow's standard text.
  const char* noBufferText = nullptr;
  // The lock bits read first (where the row's part has a lock read): a
  // chip whose read-out they disable is refused with the protected text.
  // The frame sets it for read, blank check and verify.
  bool refusesReadLocked = false;
  // The same for programming, set by the frame for the write: a chip whose
  // lock bits (LockRead::writeLocked) or protection read
  // (Recipe::protectionRead) disable programming is refused with the
  // protected text before any question and before a byte is written.
  bool refusesWriteLocked = false;
};

// One item of the lock-mode radio group: its pulses in order.
struct LockMode {
  const char* item = "";
  std::vector<Sequence> pulses = {};
  const char* doneText = "";
  FlagRule flag = FlagRule::Keep;
  // The bits the lock read shows once these pulses took (0: any of its mask).
  uint8_t readBack = 0;
};

// Lock bits chosen by check boxes instead: one byte (through the codec)
// programmed by `pulse` (its Put steps put the byte out).
struct LockBoxes {
  BoxCodec codec;
  std::vector<const char*> captions;  // box captions, bit 0 first
  std::vector<const char*> names;     // box names
  const char* group = "";
  int initial = 0;                    // ticked boxes
  Sequence pulse = {};
  // When given: each ticked box plays its own sequence instead (box i:
  // perBox[i]), one after the other; no box ticked plays nothing.
  std::vector<Sequence> perBox = {};
};

// The lock checked by reading the first `bytes` bytes back through the read
// path (after `enter`, powered up afresh): all FFh (verify disabled) is a
// locked chip, anything else a failed lock (ErrorFlag 1).
struct LockReadBack {
  Sequence enter = {};
  int bytes = 0;
  const char* locked = "";
  const char* failed = "";
  // Compared with the same bytes read before the pulses instead: a lock
  // that disables verify makes them read otherwise, the same bytes again
  // are a failed lock. Bytes all FFh before leave nothing to tell by
  // (`unknown` shown, the lock not failed).
  bool againstBefore = false;
  const char* unknown = "";
  // The lock-mode items whose bits disable verify (empty: every item); the
  // others are not read back.
  std::vector<int> items = {};
};

// The lock bits read back (a mode of their own): Blank refuses a locked
// chip, Read, Blank and Verify a chip whose read-out they disable, Erase
// fails when a bit stays set, Lock when the bits of its mode are not all
// set.
struct LockRead {
  Sequence enter = {};      // after PowerUp, up to the read
  uint8_t mask = 0;    // the lock bits in the byte read at address 0
  uint8_t readLocked = 0;  // those of them that disable read-out and verify
  uint8_t writeLocked = 0;  // those of them that disable programming
  const char* lockedBlank = "";
  const char* eraseFailed = "";
  const char* lockFailed = "";
  const char* shown = "";  // "Lock= %02x" ("": no "Read lock" button)
};

// A configuration byte chosen by check boxes (fuses): written by `write`
// (its Put steps put the byte out), read at address 0 after `read`; a
// write with a read reads the byte back over the codec's bits.
struct ConfigByte {
  BoxCodec codec;
  const char* location = "fuse";  // its location in the part's row (proto/PartConfigs.h)
  const char* memory = "config";   // where the chip keeps it (family::CellWrite::memory)
  std::vector<const char*> captions;
  std::vector<const char*> names;
  const char* group = "";
  int initial = 0;
  Sequence write = {};
  const char* written = "";
  Sequence read = {};
  const char* shown = "";  // "Fuse = %02x"
};

struct Identity {
  std::array<int, 3> addresses{0x30, 0x31, 0x32};  // -1: no such byte (it reads FFh)
  int shown = 3;                 // bytes in the status text
  bool blockPerByte = false;     // a block read at each address (its first byte kept), after one unused read
  bool readPath = false;         // read through the read path from address 0 (a counting chip)
  bool strobed = false;          // one read-path byte at each address (its address set first), one reply
  int fourth = -1;               // >= 0: the byte at this address is shown as a fourth
  Sequence strobe = {};          // strobed: the sampling of one byte (empty: the read path's)
  bool contact = true;           // the window's contact check (when it checks per operation)
  bool reset = true;             // the reset before
  const char* reading = "探测厂家和型号的代码...";
  Sequence enter = {};                // after PowerUp, up to the read
  Sequence leave = {};                // after the read, before the supply pins go off
  const char* text = "探测厂家和型号的代码 = %02x,%02x,%02x";
  // The check before a write.
  bool lockedWhenFirstFF = false;  // locked or empty: byte 0 FFh (else bytes 0 and 1)
  const char* compared = "R=(%02x,%02x)  S=(%02x,%02x)";
  int comparedBytes = 2;  // 3: all three bytes compared and shown ("R=(%02x,%02x,%02x)  S=(...)")
  // A row with flag bit `alternativeFlag` also takes these third bytes
  // when the first two match.
  int alternativeFlag = -1;
  std::vector<uint8_t> alternativeThird = {};
  const char* lockedBlankQuestion = "可能已经加了密，检查结果会不准确。\n继续吗?";
  const char* lockedWriteQuestion = "可能已经加了密，\n继续吗?";
  const char* wrongChipQuestion = "型号不对，继续吗?";
  // Not empty: the bytes are read one by one, each by its own sequence
  // (its mode and a sampling step; Put steps see the byte's address), into
  // one reply, in place of a block read.
  std::vector<Sequence> byteReads = {};
  // Not null: a mismatch refuses the write with this status, without a
  // question (and a chip reading FFh is no question either).
  const char* mismatchRefusal = nullptr;
  // Not empty: byte i is read in a mode of its own: its sequence, then a
  // block read at addresses[i] (set before each read, not left to what the
  // image holds), the block's first byte kept.
  std::vector<Sequence> blockModes = {};
};

// The messages of the compares.
struct CompareTexts {
  const char* notBlank = "不空!";
  const char* blankOk = "Blank OK";
  const char* mismatch = "%04x:出错! (文件=%02x,器件=%02x)";
};

// The pulses of one row (rows of a window may differ in them).
struct Pulses {
  Sequence programByte = {};  // one byte (or page byte): Put steps put the byte out
  Sequence erase = {};        // the chip erase, after the erase op's `enter`
  // The pulses of each lock-mode item (empty: the recipe's lock modes').
  std::vector<std::vector<Sequence>> lock = {};
};

// ---- Configuration writes and reads fed by addresses -------------------------------

// The byte a configuration step puts out.
struct ByteSource {
  enum class Kind : uint8_t {
    Constant,  // `constant`
    Boxes,     // the Bits option `option`: box i ticked clears bit bits[i] (bit i when bits is empty) of `constant`
    HexEdit,   // the text option `option` read as hexadecimal (`form`); not hexadecimal: the operation is refused
    Page,      // byte `constant` of the page the action read first (after its overlays)
    Checks,    // `constant` with the bits of `checks` cleared
  };
  // Checks: bit `bit` of the byte is cleared when the check box option
  // `option` is `clearWhen` (1 ticked, 0 not) and, when `enabledBy` is
  // given, that option is not 0 (the box is enabled).
  struct Check {
    const char* option;
    int bit;
    int clearWhen = 1;
    const char* enabledBy = "";
  };
  Kind kind = Kind::Constant;
  int constant = 0xFF;
  const char* option = "";
  std::vector<int> bits = {};
  HexEditForm form = HexEditForm::LowByteOfNumber;
  std::vector<Check> checks = {};
};

// When a step plays: always (no option), or while bit `bit` of the option
// is set (bit -1: the option is not 0); `set` false: while it is clear.
struct When {
  const char* option = "";
  int bit = -1;
  bool set = true;
  int value = -1;          // >= 0: the option equals it (instead of a bit)
  int expectedFirst = -1;  // >= 0: and the device list's first ID byte is this one
  // Not empty: and this option (a row flag that enables the control) is
  // not 0: a control the row disables takes no part in the step.
  const char* enabledBy = "";
};

// The cell of the action's read a configuration step programs: the
// part's location, its byte among the bytes the action's read gives, and
// what it reads once the step played (the byte the step puts out, unless
// `value` says otherwise: a pulse that programs one bit). The read-back
// takes its cells from the steps that played, so a step cannot program a
// cell the read-back leaves out.
struct ConfigCell {
  const char* location = "";  // "": the step programs no cell (a clear, a mode)
  int byte = 0;
  std::optional<ByteSource> value = {};
  // A lock or security cell (only the bits the steps program must read
  // programmed), not a data cell (read back whole).
  bool lock = false;
  // A lock cell whose programmed bits read 1 (the value's set bits are the
  // ones the step programs; steps into one lock cell add their bits); else
  // they read 0, as every data cell's do.
  bool programmedIsOne = false;
  // The document that gives no read of the cell (its position in any read
  // the window has is not public): written, not read back.
  const char* noRead = nullptr;
  // The cell's bits the window itself knows (a one-bit cell's bit): what
  // is compared for a part the configuration table has no row for.
  uint8_t bits = 0xFF;
};

struct ConfigStep {
  When when = {};
  ByteSource byte = {};
  Sequence steps = {};  // its Put steps put out the byte
  ConfigCell cell = {};
};

// A configuration read: `enter` after the opening, then one block read at
// address 0 whose bytes at `offsets` are kept, or (with `addresses`) a
// block read at each address keeping its first byte; the bytes go into
// `text` (printf, up to 8) and, for `boxes`, back into that Bits option.
struct ConfigReadout {
  family::OpId op = 0;
  OpRecipe recipe;
  std::vector<int> offsets = {};
  std::vector<int> addresses = {};
  const char* text = "";
  // The first three bytes are the identification (ReadSignature).
  bool signature = false;
  // Byte `boxesFrom` ticks the boxes of this option (the source's bits
  // cleared: ticked).
  ByteSource boxes = {};
  int boxesFrom = -1;
  // Read the first bytes through the read path (strobed reads) instead.
  bool readPath = false;
  // Read through the window's identification read instead (its entry, its
  // strobes): the three ID bytes, then its fourth byte.
  bool identity = false;
  // Byte 0 replaced by decode(byte 0, byte 1) before it is shown.
  uint8_t (*decode)(uint8_t, uint8_t) = nullptr;
  // Byte 0's bit `textBit` clear: `textBitClear` instead of `text`.
  int textBit = -1;
  const char* textBitClear = "";
  std::vector<When> required = {};  // as ConfigAction's
};

// A configuration write of the window (status byte and boot vector,
// security bits, clock bit, fuse bytes, soft registers): run by `op`, with
// the opening and mode of `recipe`, the steps in order. `readPage`: the
// chip's page is read first (after PowerUp and this sequence, one block at
// address 0) and `overlay` sets bytes of it; Page sources take from it.
struct ConfigAction {
  family::OpId op = 0;
  OpRecipe recipe;
  std::vector<ConfigStep> steps = {};
  Sequence readPage = {};
  std::vector<std::pair<int, ByteSource>> overlay = {};
  // Tests before anything is switched; when one fails, its text goes to
  // the status line and nothing is programmed (the flag untouched).
  std::vector<When> required = {};
  const char* notRequiredText = "";
  // Warnings shown (a message, once the supplies are off) when their test
  // holds; the action goes on.
  std::vector<std::pair<When, const char*>> warnings = {};
  // The status after the steps, printf with the bytes of the first three
  // steps (empty: the recipe's done text).
  const char* resultText = "";
  // The window's own read of the cells the steps write (each step names
  // its cell), or the document that gives the part no read of them
  // (`noRead`). After the steps the chip is powered up afresh into
  // `readBack`'s mode as its own button enters it, its bytes are read, and
  // the cells of the steps that played go through the write-and-read-back
  // step (families/common/ReadBack.h): a cell that reads otherwise than the
  // steps meant fails the action with `readBackFailed` (printf with the
  // byte written and read; empty: the family's text).
  std::optional<ConfigReadout> readBack = {};
  // Where the chip keeps them (family::CellWrite::memory).
  const char* memory = "config";
  const char* noRead = nullptr;
  const char* readBackFailed = "";
};

// The protection read before the reads and writes of a part whose lock
// shows in one of the window's configuration reads: that read's bytes (as
// its button reads them, decode applied), byte `byte` of them; a lock bit
// in `readLocked` refuses Read, blank check and verify, one in
// `writeLocked` the write (the protected text, ErrorFlag 1).
struct ProtectionRead {
  ConfigReadout read;
  int byte = 0;
  uint8_t readLocked = 0;
  uint8_t writeLocked = 0;
  bool programmedIsZero = false;  // a programmed lock bit reads 0 (else 1)
};

// What one window's frame does: everything but the rows.
struct Recipe {
  const PackageColumn* dip = &kDip40Column;
  const PackageColumn* adapter = &kAdapter44Column;  // nullptr: DIP 40 whatever the device name
  Contact contact = Contact::Package;
  Sequence setup = {};                // the set-up's link work after the image (levels, ground)
  Sequence powerUp = {};              // into the base programming state
  Sequence reset = {};                // ResetChip's own steps
  // Pins taken low before Vcc goes, in the datasheet's power-off order
  // (XTAL1, then RST and EA/Vpp); the rest go low after it. With the
  // 40-pin XTAL1 (pin::kXtal1) first in it, Vpp goes off and the clock
  // stops first and XTAL1 is driven again (a sequence released it for the
  // clock), and every Vcc switch-off inside a sequence stops the
  // oscillator the same way first.
  std::vector<int> powerDownOrder = {};
  // The chip's RDY/BSY output (0: none): released by VccInReset, never
  // driven while the chip is powered.
  int busyPin = 0;
  // The pins the chip's programming mode reads out on (P0; the MSU2964's
  // P1; the 20-pin parts' P1): let go of before every Vcc rise, and by the
  // power-down while Vcc is on (every pin going low one by one would put a
  // read mode's levels with its outputs driven); low once Vcc is off.
  std::vector<int> readOutPins = {39, 38, 37, 36, 35, 34, 33, 32};
  // The image's read that lets go of the data lines (its byte thrown away).
  int releaseRead = BusStrobeRead;
  // The image's own port lines low, before the power-down's pin order: a
  // pin a port drives keeps the port's level whatever the pin commands say.
  // Only lows: the supplies may already be cut (an over-current).
  Sequence portsDown = {};
  bool resetPowersUp = true;     // ResetChip powers up first
  AddressOut address;
  ReadPath read;
  // The Read walk's own path where it differs (blank check and verify keep
  // `read`).
  std::optional<ReadPath> readOnly;
  // The blank check's own path where it differs.
  std::optional<ReadPath> blankOnly;
  std::vector<Region> regions{Region{}};
  Pulses pulses;
  // The pulses of a part whose device-list maker byte (the first ID byte)
  // is the given one, before the row's (a maker's datasheet asks for more).
  std::vector<std::pair<uint8_t, Pulses>> makerPulses;
  OpRecipe readOp, blankOp, verifyOp, writeOp, eraseOp, lockOp;
  std::vector<LockMode> lockModes;
  int defaultLockMode = 0;
  std::optional<LockBoxes> lockBoxes;
  std::optional<LockRead> lockRead;
  std::optional<LockReadBack> lockReadBack;
  std::optional<ProtectionRead> protectionRead;
  // The write reads its areas back as the verify does (the verify's mode,
  // powered up afresh) and fails on the first byte that is not the
  // buffer's: a part whose lock refused the bytes, or that no read can
  // tell locked, never ends its write "OK".
  bool writeReadsBack = false;
  std::optional<ConfigByte> config;
  OpRecipe configOp;             // writing the configuration byte
  OpRecipe configReadOp;         // reading it
  std::vector<const char*> writeSpeeds;  // radio items (the SpeedWait steps count them)
  int defaultWriteSpeed = 0;
  bool noErase = false;          // the window has no erase at all
  Identity identity;
  CompareTexts compare;
  std::vector<ChoiceGroup> choices;      // the groups Choose steps name, by index
  std::vector<const char*> statusTexts;  // the texts StatusCount steps name, by index ("Erase: %d")
  std::optional<ExcludedArea> excluded;  // left out of blank check and verify
  bool modelFromRow = false;  // the model field shows the row's name without its first two characters
  bool modelIsRowName = false;  // the model field shows the row's name
  const char* connected = "OK ";
  const char* notConnected = "通讯失败!";
  bool titleIsDeviceName = false;  // the set-up puts the device name into the window's title
  const char* titleFormat = "";    // else, when given: the title, printf with the row's last address
  bool readsUnbounded = false;     // read and verify go on past the job end (the blank check stops there)
  // Read, blank check, verify and write cover the regions whatever the job
  // end (a window whose walks are the chip's areas, however long the file).
  bool ignoresJobEnd = false;
  // Configuration writes and reads of their own (they take their op over
  // the built-in one of the same id).
  std::vector<ConfigAction> configActions;
  std::vector<ConfigReadout> configReadouts;
  // Options the set-up sets from the captured row's flags: {name, bit}.
  std::vector<std::pair<const char*, int>> rowFlags;
  // Options the set-up sets from the device list: {name, key ("clk=")}.
  std::vector<std::pair<const char*, const char*>> listOptions;
  // Options the set-up sets to 1 when a device-list key has one value
  // ("clk=" 6), else 0.
  struct ListEquals {
    const char* option;
    const char* key;
    int value;
  };
  std::vector<ListEquals> listEquals;
  // Programmer models the window cannot work on: the set-up says so and
  // every operation is refused with the text.
  std::vector<ProgrammerModel> refusedModels;
  const char* refusedModelText = "";
};

// Option names the window's controls fill and the engine reads or sets.
inline constexpr const char* kLockModeOption = "lockMode";    // lock-mode radio item
inline constexpr const char* kLockBitsOption = "lockBits";    // lock boxes (bit i: box i ticked)
inline constexpr const char* kConfigOption = "config";        // configuration boxes
inline constexpr const char* kSpeedOption = "speed";          // write-speed radio item
inline constexpr const char* kErasableOption = "erasable";    // set at set-up: 1 unless the row is OTP
inline constexpr const char* kReadSignature = "readSignature";  // ID bytes 0..2, byte 0 lowest
inline constexpr const char* kRefusedModelOption = "refusedModel";  // set at set-up: the programmer is refused

// Operations of the family beyond the shared ones.
namespace op {
inline constexpr family::OpId ReadLock = family::op::kFamilyOps + 1;   // "Read lock"
inline constexpr family::OpId AutoCheck = family::op::kFamilyOps + 2;  // before Auto: a write needs a buffer window
inline constexpr family::OpId Init = family::op::kFamilyOps + 3;       // "初始化"
inline constexpr family::OpId ReadSecurity = family::op::kFamilyOps + 4;  // the security byte read back
inline constexpr family::OpId ReadIdPage = family::op::kFamilyOps + 5;    // the identification page read
}  // namespace op

// ---- Rows ------------------------------------------------------------------------

enum class Memory : uint8_t {
  Flash,  // erased by the chip erase
  Otp,    // one-time programmable: no erase
};

struct Row {
  const char* name = "";     // "1: AT89C51" (at most 15 characters)
  int32_t lastAddress = 0;   // size of the program memory minus one (row 0: 0)
  Memory memory = Memory::Flash;
  const Pulses* pulses = nullptr;  // the row's own pulses (nullptr: the recipe's)
  const std::vector<Region>* regions = nullptr;  // the row's own regions (nullptr: the recipe's)
  const AddressOut* address = nullptr;           // the row's own address output (nullptr: the recipe's)
  // A row the window cannot program: every operation is refused with this
  // message before anything is switched (nullptr: none).
  const char* refused = nullptr;
  uint8_t flags = 0;  // what the recipe's rowFlags turn into options
  // The part has no lock-bit read mode: the recipe's lock read is left out
  // for it (its lock is read back through the recipe's lockReadBack).
  bool noLockRead = false;
  // The part's RDY/BSY pin where it is not the recipe's (-1: the recipe's).
  int busyPin = -1;
};

// What a window captures at set-up: the chosen row, the socket pins of the
// package chosen with it, and the row's Vcc.
struct CapturedRow {
  Row row;
  PackageColumn package;
  int vccMv = 5000;
  // The buffer's last index of the job (the row's regions).
  int32_t jobEnd = 0;
};

}  // namespace mcs51
