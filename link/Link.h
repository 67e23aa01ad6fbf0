#pragma once
// The link to the programmer as plain code: the command queue with its
// packet rule, the flush and the reply reads, and the supply, pin and
// register primitives every family uses, over one link session
// (link/Session.h).
//
// Flushing is part of each primitive's contract and callers rely on it:
// - controller writes (supplies, pin selections, pull, clock) flush the
//   queue before and after the register write, so everything queued before a
//   supply change has left before the change takes effect;
// - pin, port, FPGA-register, shift and wait commands only queue; an engine
//   flushes when a reply is due or the queue is full, never per byte or word.
//
// The packet rule: the programmer decodes each 64-byte packet by itself, so a
// command of 2 to 4 bytes never straddles a packet boundary; 00h filler
// (OpNop) is put in front of it when it would. One-byte appends are never
// padded. At most 65,535 bytes are queued, so every queue fits in one
// transfer.
//
// Link failures (full queue, failed write, short reply, short raw block) and
// refused values (a level above what the programmer's byte holds, a pin
// outside the model's socket) throw LinkError with the text the user sees.
// Guarded() runs an operation and turns such a failure into its text, after
// emptying the queue, draining what the programmer still had to send and
// running the session's failure hook (the supplies off: the part's own
// power-down, SupplyPinsOff). Nothing here shows a message.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/Models.h"
#include "link/Session.h"
#include "proto/Transport.h"

namespace lnk {

// A failure of the link to the programmer. what() is the text shown.
class LinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most programmer time of waits one transfer carries: half the link's
// time-out, the rest for the transfer's packets and commands.
inline constexpr int64_t kLongestTransferWaitUs = int64_t(kTransferTimeoutMs) * 1000 / 2;
// The shortest wait the socket's pins hold through (Link::QueueHeldWait).
inline constexpr int64_t kShortestHoldUs = 10000;
// The programmer time of one wait command (OpWaitPulse .. OpWait100ms; the
// short ones at their longest), us; 0 for any other code.
int64_t WaitCommandUs(uint8_t op);

// Messages of the link failures.
inline constexpr const char* kQueueFullText = "usb buffer fill!";
inline constexpr const char* kShortReplyText = "Read USB bad!";
inline constexpr const char* kShortBlockText = "Read bad";
inline constexpr const char* kWriteFailedText = "Write USB bad!";

// The outcome of one contact scan.
struct ContactResult {
  uint64_t states = 0;       // the 48 latched pin levels
  std::vector<int> bad;      // mask pins that stayed low, ascending
  bool noPinAnswered = false;
  bool allGood = false;
};

// How a job takes the programmer (Link::Guarded).
enum class JobStart {
  Fresh,     // a job of its own: from what a fresh programmer has
  Continue,  // on the state its own window's set-up left
};

// A checked window into a larger buffer: `length` bytes from `offset`.
// Throws std::out_of_range when it does not lie inside the buffer, so an
// address from a file or a device list can never send a block read outside.
std::span<uint8_t> Window(std::span<uint8_t> whole, std::size_t offset, std::size_t length);

class Link {
 public:
  explicit Link(Session& session) : s_(session) {}

  Session& session() const { return s_; }
  ProgrammerModel Model() const { return s_.model; }
  bool Connected() const { return s_.connected != 0; }
  const ModelTraits& Traits() const { return lnk::Traits(s_.model); }
  Transport* transport() const { return s_.transport; }
  std::span<uint8_t> ReplyBuffer() const { return std::span<uint8_t>(s_.reply, kReplyBufferSize); }
  uint8_t Reply(int i) const { return s_.reply[i]; }

  // ---- Queue -----------------------------------------------------------------
  // QueueCmd1 appends at the current position (commands without operands and
  // raw data bytes); QueueCmd2..4 first pad with 00h so the command stays
  // inside its 64-byte packet. A full queue throws "usb buffer fill!".
  uint8_t QueueCmd1(uint8_t op);
  void QueueCmd2(uint8_t op, uint8_t a);
  uint8_t QueueCmd3(uint8_t op, uint8_t a, uint8_t b);
  void QueueCmd4(uint8_t op, uint8_t a, uint8_t b, uint8_t c);
  // `count` 1 ms waits, queued (nothing for 0 or less).
  void QueueWaitMs(int count);
  int QueueLength() const { return s_.queueLength; }
  // The programmer time of the wait commands queued since the queue last
  // went out (each at its longest; a pin wait at its limit), in us. The
  // programmer takes a transfer's packets only as it runs them: a transfer
  // whose waits outlast the time-out is not taken within it, and the reply
  // or power-down behind it is lost.
  int64_t QueuedWaitUs() const { return s_.queueLength == 0 ? 0 : s_.queuedWaitUs; }
  // The queue goes out first where `us` more of waits would take it past
  // kLongestTransferWaitUs. An engine calls it where its pins may hold
  // through a transfer's gap: between bytes or pulses, before a long wait.
  void FlushBeforeWait(int64_t us);
  // `count` wait commands `op` the socket's pins hold through (a wait of
  // 10 ms or more: a short pulse's wait is shorter), in transfers the link
  // waits out: the queue goes out first where they would take it past
  // kLongestTransferWaitUs, and a series longer than that goes in pieces,
  // each in a transfer of its own. A hold is then longer by the transfers'
  // gaps, never shorter, and no pin moves in them. Shorter series are
  // queued as they are.
  void QueueHeldWait(uint8_t op, int count);
  // Sends the queue as one bulk write and empties it (also when the write
  // fails). A failed or short write throws "Write USB bad!" once a
  // programmer was ever attached; with none since start the bytes go nowhere.
  void FlushQueue();
  // Drops the queue unsent: the socket stays as the last transfer left it.
  void DiscardQueue();
  // After a failure: throws away what the programmer still sends, waiting
  // first for the waits sent since the last reply came (the programmer may
  // still run them, a reply behind them comes after), at most the link's
  // time-out. The next read reads its own reply.
  void DrainInput();
  // OpSendReply, flush, exactly one 64-byte reply into dest (at least 64
  // bytes) or the reply buffer. Returns its first byte. Short: "Read USB bad!".
  uint8_t ReadReply(std::span<uint8_t> dest);
  uint8_t ReadReply();
  // OpReadBlock256, flush, exactly 256 bytes into dest. Short: "Read bad".
  uint8_t ReadBlock256(std::span<uint8_t> dest);
  // A raw block the image streams after its command (no OpSendReply):
  // exactly `length` bytes into dest (std::out_of_range when it does not
  // hold them). Short: "Read bad".
  void ReadRawBlock(std::span<uint8_t> dest, std::size_t length);
  void ReadRawBlock(std::span<uint8_t> dest) { ReadRawBlock(dest, dest.size()); }
  void ReadBlock1K(std::span<uint8_t> dest) { ReadRawBlock(dest, 1024); }
  void ReadBlocks64(std::span<uint8_t> dest, int n) { ReadRawBlock(dest, std::size_t(n) * 64); }
  // The raw transfers: the count moved, 0 on failure or without a transport.
  int UsbBulkWrite(std::span<const uint8_t> data);
  int UsbBulkRead(std::span<uint8_t> dest);

  // Runs `operation` as one job on the programmer: a job of its own
  // (JobStart::Fresh: the selection dialog's code read, the ID command, the
  // load test, the self test, a contact scan between chips, a window's
  // close) starts from what a fresh programmer has (StartJob); a window's
  // set-up and operations, whose start families/common makes, go on from
  // where the window's own set-up left the programmer (JobStart::Continue).
  // A LinkError (or any std::exception) ends it: the queue is emptied, what
  // the programmer still had to send is drained and the failure hook runs.
  // Returns the failure's text, nothing when it ran to its end.
  std::optional<std::string> Guarded(const std::function<void()>& operation, JobStart start = JobStart::Fresh);

  // ---- Supplies (controller writes: flush before and after) ---------------
  void SetVppMillivolts(int mV);  // level 0, wait, level; the last 10 ms wait stays queued
  void SetVccMillivolts(int mV);  // level, wait, flush
  // A supply switched onto a pin releases that pin's logic driver in the
  // same transfer, just before the switch (a driver held low would be a
  // load on the supply); once no supply is on the pin its driver takes the
  // pin again, at the level last written to it. The Vcc pin's PinHigh only
  // goes into the released driver's latch.
  int SetVppPin(int pin);         // bit 7 kept only where the model keeps it; returns 1
  // Then OpWait10ms and PinHigh(pin) queued; returns 1. SetVccPin(0) with
  // the chip's Vcc on stops the clock and takes every socket pin low
  // before the switch opens (those the chip may drive let go of instead),
  // then the wait; the freed drivers (low) stay queued behind it.
  int SetVccPin(int pin);
  // The same two selections queued behind what is already queued, with no
  // flush and no wait: for a mode entry whose Vcc and 12 V must follow one
  // another within microseconds, in one transfer. The caller flushes.
  void QueueVccPin(int pin);      // and PinHigh(pin), as SetVccPin
  void QueueVppPin(int pin);
  void SetGndPin(int pin);        // pseudo pin 100, Quib pin 24, pin 0 releases aux ground
  int SetVpp2Pin(int pin);        // second Vpp path (12 V first where the model needs it)
  void SetClockPin(int pin);      // 19 = 8051 XTAL1, 0 = none
  void SetCtl18Pin(int pin);
  void SetPinReleased(int pin, int release);  // release: stop driving; 0: drive again
  void SetPinPull(int up);        // pull-up (1) or pull-down (0), then flush
  void WriteCtlRegister(int fn, int value);   // flush, 0x0E fn value 0, flush

  // ---- Queued only ------------------------------------------------------------
  void SetBusDirection(int mask);  // 15 = reset value
  void WritePort(int port, int value);  // port 0..5
  void PinHigh(int pin);           // nothing for pin 0
  void PinLow(int pin);            // nothing for pin 0
  void SetPinLevel(int high, int pin);
  void ShiftOutBits(int value, int count);
  void ShiftInBits(int count);     // one reply byte
  void WriteBusPair(int a, int b);
  void WriteFpgaRegister(int reg, int value);  // 0x0A reg value
  void FpgaLineSet(int n);         // FpgaLines n | 0x80
  void FpgaLineClear(int n);
  void FpgaAuxLineSet(int n);
  void FpgaAuxLineClear(int n);
  // Vpp onto a pin: through the Vcc-pin register where the model routes it so.
  void RouteVppToPin(int pin);

  // ---- Flushing composites ------------------------------------------------------
  void DriveAllPins(int high);     // pins 1..40, then flush
  void SetScanMode(int on);

  // ---- Power-down: the end of every operation ----------------------------------
  // The chip goes down in this order:
  //   1. Vpp off (both paths), the clock stopped;
  //   2. the pins of `lowFirst` low, in their order (a part whose datasheet
  //      orders its power-down gives them: XTAL1, then RST and EA); the
  //      pins the chip may drive (ChipDrives: its data bus, a second supply
  //      pin) let go of, a low only in their drivers' latches, so that no
  //      driver holds them against the chip; then every other socket pin
  //      low, all while Vcc is still on. A pin under a supply (the Vcc pin)
  //      only takes the low into its released driver's latch. With
  //      `imageLinesToo` false only the pins the link's own pin commands
  //      left high go low: the lines an FPGA image holds keep their level
  //      for the image's next operation;
  //   3. the Vcc pin off, then the wait, and the drivers let go of take
  //      their pins low again: the Vcc pin's and those of the pins the chip
  //      may drive. The set the engine named is cleared.
  // No pin is high once the Vcc switch has opened. Vpp goes before the
  // pins: with Vpp on, a strobe or chip-enable pin going low ahead of the
  // others would start a program pulse. Levels are kept. Flushes.
  void PowerDown(std::span<const int> lowFirst = {}, bool imageLinesToo = true);
  // The pins the chip may drive while it is powered (bit i-1 = socket pin
  // i: a memory's data bus, a second supply pin of the net its supply
  // feeds), added to those named since the last power-down. An engine names
  // them when it powers the chip up; every power-down that follows (the
  // failure ends' too, and SetVccPin(0) with the chip's Vcc on) lets go of
  // them while a supply is on the chip and takes them low only once it is
  // off. A pin a command lets go of while a supply feeds the chip (other
  // than the link's own release for a supply) joins them by itself: it is
  // let go of for the chip's output. A pin let go of before the chip is fed
  // and still let go of once it is (a chip output sampled from the start)
  // is named here.
  void ChipDrives(uint64_t pins) { s_.chipDrivenPins |= pins; }
  //   A chip whose supply is the Vpp driver (FeedChipThroughVpp) goes down
  //   the other way round: the clock stopped, the pins of `lowFirst` and
  //   then every other socket pin low while Vpp still feeds it, and only
  //   then the supplies off.
  // Both levels 0 and the supply pins off, then the rest of the power-down
  // (a part still fed goes down in its own order first).
  void PowerOff();
  // The chip's supply is the Vpp driver on socket pin `pin` (its Vcc pin
  // wired to Vpp): the power-downs that follow, until the next one has run,
  // take the chip's pins low before that supply goes. An engine that feeds
  // a chip so calls it when it powers the chip up, so that the failure
  // ends (over-current, link failure) keep the order too.
  void FeedChipThroughVpp(int pin) { s_.vppFeedsChipPin = pin; }
  // The part's own power-down, named by its engine when it powers the part
  // up (as it names ChipDrives and FeedChipThroughVpp): every end of the
  // part's session that follows runs it, through SupplyPinsOff — the
  // engine's own end, the over-current check's, a link failure's (the
  // failure hook), a question asked with the supplies off, a later job's
  // start — until the part's supply has gone off (then the name is
  // cleared). It takes the part down with the link's primitives and ends
  // with PowerDown. It may run after the job that named it has ended (the
  // next job's start taking down a chip left powered): it holds values,
  // never a reference into the job or the engine.
  using PartPowerDown = std::function<void(Link&)>;
  void NamePowerDown(PartPowerDown down) { s_.partPowerDown = std::move(down); }
  // The one power-down of the part in the socket: the one its engine named
  // (once: a SupplyPinsOff inside it, or after it, is the link's own), else
  // the link's own order (PowerDown with no order of the part's).
  void SupplyPinsOff();
  void PowerOnDefaults();
  void BuildBitReverseAndReset();
  // ---- Between jobs -------------------------------------------------------------
  // What every job that drives the socket starts from, whatever another job
  // left: what a fresh programmer has. A chip left powered (a module a
  // window keeps at Vcc between its operations) goes down first, by the
  // power-down; then each pin whose driver a command let go of
  // (Session::releasedPins) is driven again, low (the low goes into its
  // latch first, so that nothing goes high into the unpowered chip), the
  // pins the link's own pin commands left high go low, the clock and the
  // register-18 pin are off, the pull is up and the bus direction is 15, as
  // at power-on. `idleLines` are the lines the job's window needs at their
  // idle levels once Vcc is up (its profile's; none for a job of its own):
  // kept for QueueIdleLines. Lines other than those kept move the state
  // mark (StateMark), sent or not: the window that named them sets itself
  // up again. Flushes where it sent anything; sends nothing without an
  // identified programmer.
  void StartJob(std::span<const IdleLine> idleLines = {});
  // The lines the job's start named at their idle levels (queued): every
  // rise of a chip's Vcc asks for them once the supply is up
  // (families/common's RaiseVcc and its kin), and every power-down takes
  // them back as any other pin.
  void QueueIdleLines();

  // ---- Reads ---------------------------------------------------------------------
  int Query(int op);
  int ReadPin(int pin);

  // ---- Status -----------------------------------------------------------------
  // 1 within limits, 0 on a fault (the older models' check switches the
  // supplies off itself, by SupplyPinsOff).
  int ReadOverCurrentStatus();
  // The status and, on a fault, the supplies off (SupplyPinsOff: the
  // part's own power-down) on every model. True when no fault.
  bool OverCurrentOk();

  // ---- Contact check (the scan; the dialog is the windows') --------------------
  ContactOptions CurrentContactOptions() const;
  void PrepareContactScan();
  void EndContactScan();
  // One scan; leaves the six pin-state bytes at the start of the reply buffer.
  void ScanPinStates(int gndPin);
  void ScanPinStatesVccOnly(int gndPin);
  // The ground register to 0 for a scan (aux line 6 only on the Quib).
  void ScanGroundOff();
  // The whole scan for a ground pin and mask: scan, ground the chip again,
  // compare, record in the session. Supplies off when it returns.
  ContactResult ScanContacts(int gndPin, uint64_t pinMask);

  // ---- FPGA image -------------------------------------------------------------
  // Loads the image named (bare file name such as "vudorur.bit") from the
  // model's image folder. True when the image is in the FPGA afterwards.
  // See link/FpgaLoader.h for the two loader generations.
  // Every failure (no name, a missing, empty or oversize file, no FPGA, a
  // bad load status) throws LinkError: the operation ends.
  bool LoadFpgaImage(const std::string& name);
  void ForgetLoadedImage();

  // ---- The programmer's state ---------------------------------------------------
  // A mark of the programmer's whole state (its levels, supply and ground
  // pins, registers and image) and of the set-up a window named to the link
  // (its idle lines), on every model: it moves at every transfer sent to
  // the programmer, when a programmer was attached again, when the session
  // was reset and when a job's start named other idle lines than those kept
  // (StartJob), and only then; never 0. A window notes it after
  // each of its jobs: where it has moved, another job used the programmer
  // since (another window's set-up or operation, a tester, the load test,
  // the selection dialog's code read, a reconnect) and left it at its own
  // levels, so the window sets itself up again before anything is switched
  // on (family::RunOnWindowSetUp).
  uint64_t StateMark();
  // True from a link failure until the next job's start: which of the
  // failed job's commands arrived is not known, and the pull, the bus
  // direction, the register-18 pin and the scan mode wait for that start to
  // be written again (Guarded leaves them unknown). No window's set-up holds then,
  // however the job that failed ended (family::WindowMark). Without an
  // identified programmer a start writes nothing, and nothing is owed.
  bool StartOwed() const { return Connected() && (s_.busDirectionSet < 0 || s_.pin18Set < 0 || s_.scanModeSet < 0); }

  // ---- Stopwatch on the monotonic clock -----------------------------------------
  void StartStopwatch();
  // "%d.%03d秒" of the milliseconds since StartStopwatch, or "?".
  std::string ElapsedText();

 private:
  void Append(const uint8_t* bytes, int k);
  // The socket as a transfer that arrived left it (Session::sent), and the
  // fold after one that did not: a pin that was high or driven, a supply
  // that was on, may still be; a release that was queued may not have come.
  void NoteSent();
  void KeepUnsent();
  void ReadExactly(std::span<uint8_t> dest, std::size_t length, const char* message);
  void CheckPin(const char* what, int pin, int shown) const;
  void ReadPinStates();
  // Vpp2 and the clock off where they were on (flushes; queued).
  void SecondVppAndClockOff();
  void QueueSecondVppAndClockOff();
  // The register write without the flushes around it.
  void QueueCtlRegister(int fn, int value);
  // After the Vcc switch has opened and its wait: the drivers let go of
  // for a supply or for the chip take their pins low again (queued).
  void QueueVccOffTail();
  uint64_t PinBit(int pin) const;
  // CtlPinRelease of `pin` queued, remembered to be driven again.
  void QueueReleaseForSupply(int pin);
  // CtlPinDrive queued for the released pins no supply is on any longer.
  void QueueDriveFreedPins();
  // The Vcc-pin register write with its pin's release (queued).
  void QueueVccSwitch(int pin);
  // SetVccPin, the pins-low step before the switch opens left to the
  // caller where `pinsLowFirst` is false.
  int SetVccPin(int pin, bool pinsLowFirst);

  // Step 2 of the power-down (queued): the pins the chip may drive let go
  // of, every other pin low.
  void PinsLow(bool imageLinesToo);
  // A power-down's low on `pin` (queued): where a drive of the pin did not
  // arrive (Session::drivesLost), the pin may still be let go of and the low
  // only in its latch, so its driver is taken again after it, the low
  // driven while the supply is still on (not for a pin under a supply).
  void QueuePowerDownLow(int pin);
  void QueueDriveLost(int pin);
  // The pins the chip may drive let go of, each with a low in its latch
  // (queued); they are no longer in a pin-low step's way.
  uint64_t ReleaseChipDrivenPins();
  // Once no supply is on the chip: their drivers take them low again, and
  // the set is cleared (queued).
  void QueueDriveChipDrivenPins();
  // For a chip fed through the Vpp driver: the clock off and every pin but
  // the fed one low (`lowFirst` first), while Vpp still feeds it (queued).
  void PinsDownWhileVppFeeds(std::span<const int> lowFirst, bool imageLinesToo);
  // The contact scan's Vcc pin off: its logic driver, released while the
  // switch was on, low again after it (flushes).
  void ScanVccOff();

  Session& s_;
};

// The program's link (over ProgramSession()).
Link& ProgramLink();

// Bit-reversed bytes: entry i = i with its bits in the other order.
extern const unsigned char kBitReverse[256];

}  // namespace lnk
