#pragma once
// The simulated programmer's firmware core: what a programmer does with the
// bytes of one bulk write, and what it has ready for the next bulk read.
//
// - Each bulk write is split into 64-byte packets; each packet is decoded by
//   itself into commands of 1 to 4 bytes, with the operand lengths of the
//   Op codes and of the loaded image (sim/Image.h). 00h is skipped. The 60
//   bytes after CtlFpgaConfigData are configuration data.
// - Read commands append bytes to the pending reply, which persists across
//   transfers until OpSendReply sends it padded with 00h to 64 bytes. The
//   reply is kept after a send: a second OpSendReply with no new read
//   commands sends the same bytes again. Raw blocks (256 bytes, 1 KB,
//   n x 64) go out on 82h without OpSendReply.
// - Time is virtual (sim/VirtualClock.h): wait commands advance it, as do a
//   small cost per command and per transfer. OpWaitPulse lasts 1 us and
//   OpWaitShort 5 us (between OpNop and OpWait10us).
// - A transfer whose commands run longer than the link waits for its reply
//   (Timing::transferLimitNs, the link's time-out) is a violation: a
//   programmer takes a packet only as it runs it, so such a write cannot
//   end within its time-out, and a reply behind it would come after the
//   read gave up. With Timing::failLongTransfers it also fails as it would
//   there: the packets not taken by then are dropped and the write reports
//   nothing written. Counters::longestTransferNs keeps the longest
//   transfer's programmer time.
// - Strict mode (for tests) records violations of the protocol: a command
//   that straddles a packet, more than 64 pending reply bytes, a code the
//   loaded image does not define, an unknown controller function.
// - Counters per direction, fault injection and a trace of pin and supply
//   events exportable as VCD.
//
// Extension points for the controller, the FPGA images and the chip models:
// setCtlHandler (controller functions), setRegisterReader, the image
// registry (sim/Image.h), addDevice / seat for the socket board and the chip
// models (SocketDevice; every chip model derives from sim/ChipModel.h, and
// sim/ChipCatalog.h seats one by part name), appendReply / sendRawBlock,
// clock(), trace(). Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "proto/Transport.h"
#include "sim/Controller.h"
#include "sim/Image.h"
#include "sim/Trace.h"
#include "sim/VirtualClock.h"

namespace sim {

enum class Model : int { None = 0, Wux, Werl, Xafo, Yomi, Zeph, Quib, Drux, Sarn, Pelt };
constexpr int kModelCount = 9;
constexpr std::array<Model, kModelCount> kAllModels = {Model::Wux,  Model::Werl, Model::Xafo,
                                                       Model::Yomi, Model::Zeph, Model::Quib,
                                                       Model::Drux, Model::Sarn, Model::Pelt};
// "Wux" ... "Pelt"; "None" for Model::None.
const char* ModelName(Model m);
// The model with that name, compared without regard to case.
std::optional<Model> ModelFromName(std::string_view name);
// Socket pins of the model: 48 on Quib, Drux, Sarn, Pelt; 40 otherwise.
int SocketPinCount(Model m);
// Newer generation (Yomi, Zeph, Drux, Sarn, Pelt): the FPGA answers the
// configuration start and the status has two supply bits.
bool IsNewGeneration(Model m);

constexpr int kMaxPins = 48;

// Registry name of the Wux's fixed logic (it has no FPGA); the Wux loads it
// at power-on when it is registered.
inline constexpr const char* kWuxFixedImage = "wux-fixed";

// A device in the socket: the socket board, or a chip model (written from
// public datasheet behaviour, sim/ChipModel.h). The core tells it every pin
// and supply change and asks it for the levels it drives.
class LineDriver;
class UartFrameSource;

class SocketDevice {
 public:
  virtual ~SocketDevice() = default;
  // The device as a driver of serial lines, or as a keeper of the frames it
  // sent (nullptr: it is none). Asked at every look at a line, where a
  // cast would compare type names of every device.
  virtual const LineDriver* lineDriver() const { return nullptr; }
  virtual const UartFrameSource* frameSource() const { return nullptr; }
  // The programmer drives `pin` to `level` (1/0) or releases it (-1).
  virtual void pinDriven(Programmer& p, int pin, int level);
  // A supply level or a supply/ground/clock pin selection changed.
  virtual void suppliesChanged(Programmer& p);
  // The level the chip drives on `pin` (1/0), or -1 when it does not drive it.
  virtual int pinLevel(Programmer& p, int pin);
  // The device leaves the socket (what it holds open on the programmer ends).
  virtual void leaving(Programmer& p) {}
  // The instant of the events it was told of is over (time moves on, or
  // the contentions are read): what it owes the clock is looked at now.
  virtual void instantOver(Programmer& p) {}
  // False for a device that has nothing to look at when an instant is over
  // (the socket board): the core does not tell it (an instant ends after
  // almost every pin event).
  bool hearsInstants() const { return hearsInstants_; }

 protected:
  void hearsNoInstants() { hearsInstants_ = false; }

 private:
  bool hearsInstants_ = true;
};

// Supply and pin selections written through the controller.
struct Supplies {
  int vccLevel = 0;      // 100 mV units
  int vppLevel = 0;      // 100 mV units
  int vccPin = 0;        // raw register values (bit 7 kept)
  int vppPin = 0;
  // Sarn and later: a Vpp pin value with bit 7 makes its pin a second Vpp
  // pin beside the one selected (a plain value selects one pin alone).
  int vppPinBeside = 0;
  int vpp2Pin = 0;
  int gndPin = 0;
  int gndPin2 = 0;       // second ground (bit 7 value on Drux and later)
  int clockPin = 0;
  int pin18 = 0;
  int busDirection = 15;
  bool pullUp = true;
  bool powerEnabled = false;
  bool testLoad = false;
};

struct Counters {
  uint64_t writeTransfers = 0;  // bulk writes accepted (pipe 02h)
  uint64_t writeBytes = 0;
  uint64_t readTransfers = 0;   // bulk reads that returned data (pipe 82h)
  uint64_t readBytes = 0;
  uint64_t failedWrites = 0;
  uint64_t failedReads = 0;     // time-outs and injected failures
  uint64_t commands = 0;        // commands executed (filler not counted)
  uint64_t packets = 0;         // 64-byte packets received
  uint64_t shiftNs = 0;         // time the image's serial engine clocked bits to and from the chip
  uint64_t longestTransferNs = 0;  // programmer time of the longest bulk write, from its start to its last command's end
};

struct Faults {
  bool unplugged = false;     // no programmer: every transfer fails
  bool noReply = false;       // reads time out (writes still execute)
  bool failWrite = false;     // writes fail and are not executed
  int shortRawBlock = 0;      // raw blocks lose this many trailing bytes
  int failNextReads = 0;      // the next n reads time out, then normal again
  // The first read after this many more supply rises (of either supply)
  // times out, once (failNextReads goes to 1 at that rise): a link failure
  // while the chip is powered.
  int failReadAfterRises = 0;
  // The n-th transfer (of either pipe, from 1) fails, once: a write is not
  // executed, a read times out. Counted from now, or with
  // failTransferAfterRises set from the transfer that many more supply
  // rises (of either supply) came in: a link failure in the middle of an
  // operation, wherever its transfers stand.
  uint64_t failTransfer = 0;
  int failTransferAfterRises = 0;
};

struct Timing {
  uint64_t perCommandNs = 250;       // decode and execute one command
  uint64_t perTransferNs = 1000000;  // one bulk transfer (a USB frame)
  uint64_t perPacketNs = 50000;      // each 64-byte packet of a transfer
  uint64_t waitPulseNs = 1000;       // OpWaitPulse: 1 us
  uint64_t waitShortNs = 5000;       // OpWaitShort: 5 us
  uint64_t readTimeoutNs = 1000000000;  // a read with nothing to send: 1,000 ms
  // The longest a transfer's commands may run: what the link waits for a
  // transfer and for the reply behind it (0: no limit).
  uint64_t transferLimitNs = uint64_t(lnk::kTransferTimeoutMs) * 1000000;
  bool failLongTransfers = false;  // such a transfer fails (packets past the limit dropped)
};

// The two supplies whose current the programmer watches.
enum class Supply : int { Vpp = 0, Vcc = 1 };

class Programmer {
 public:
  explicit Programmer(Model model);
  Programmer(const Programmer&) = delete;
  Programmer& operator=(const Programmer&) = delete;
  ~Programmer();

  Model model() const { return model_; }

  // ---- The two pipes (used by SimTransport) --------------------------------
  // One bulk write on 02h: executes its packets; returns the bytes accepted,
  // 0 when unplugged or a write fault is injected.
  int bulkWrite(std::span<const uint8_t> data);
  // One bulk read on 82h: up to dest.size() bytes of what the programmer has
  // to send; 0 after a time-out (nothing to send, unplugged, no reply).
  int bulkRead(std::span<uint8_t> dest);
  bool attached() const { return !faults_.unplugged; }
  // Bytes waiting to go out on 82h.
  std::size_t outputPending() const { return out_.size(); }
  // The instant the last bulk write's last packet was taken: where a host's
  // write of it ends on a programmer that takes a packet only as it runs it.
  uint64_t lastPacketTakenNs() const { return lastPacketTakenNs_; }
  // Drops what waits on 82h (the host drains after a failure).
  void drainOutput() { out_.clear(); }

  // ---- Replies (for controller, image and chip models) --------------------
  // Adds bytes to the pending reply. The first byte after a send starts a
  // new reply.
  void appendReply(uint8_t byte);
  void appendReply(std::span<const uint8_t> bytes);
  std::vector<uint8_t> pendingReply() const { return reply_; }
  // Drops the pending reply bytes (an image command that throws away what
  // its reads collected).
  void discardReply() {
    reply_.clear();
    replySent_ = false;
  }
  // Sends a raw block on 82h at once (no OpSendReply).
  void sendRawBlock(std::span<const uint8_t> block);

  // ---- Controller --------------------------------------------------------
  using CtlHandler = std::function<void(Programmer&, uint8_t a, uint8_t b)>;
  // Replaces (or adds) the handler of controller function `fn` (OpCtlWrite).
  void setCtlHandler(uint8_t fn, CtlHandler handler);
  // Runs the built-in handler of `fn` (so an override can extend it).
  void builtinCtl(uint8_t fn, uint8_t a, uint8_t b);

  // Identification: "kiv<model> ver<version> " padded with 00h to 64 bytes.
  void setVersion(std::string version) { version_ = std::move(version); }
  // Replaces the whole identification text (e.g. "kivxafo+ ver1.00 " for a
  // Yomi that answers with the Xafo text).
  void setIdentText(std::string text) { identText_ = std::move(text); }
  std::string identText() const;

  // Supply current within limit. The models with two status bytes answer
  // CtlStatus with one byte per supply (byte 0 Vpp, byte 1 Vcc; bit 0 is 1
  // within limit); the older models' one byte reports both (a second equal
  // byte follows, which they ignore).
  // An over-current held on both supplies, or on one supply alone, until it
  // is cleared (a short in the socket).
  void setOverCurrent(bool on) { overVpp_ = overVcc_ = on; }
  void setOverCurrent(Supply s, bool on) { (s == Supply::Vpp ? overVpp_ : overVcc_) = on; }
  // Either supply over its limit (held or tripped).
  bool overCurrent() const { return !withinLimit(Supply::Vpp) || !withinLimit(Supply::Vcc); }
  bool withinLimit(Supply s) const {
    return s == Supply::Vpp ? !(overVpp_ || tripped_[0]) : !(overVcc_ || tripped_[1]);
  }
  // Appends the status reply: the two supplies' bytes on the two-byte
  // models, their conjunction twice on the others. A byte that reports a
  // fault is remembered (see highVoltageStepsAfterFault).
  void appendStatus(bool vppOk, bool vccOk);

  // Supply rises: a supply switched onto a pin with its level above 0, or
  // its level raised while it is on a pin (not in the contact scan's scan
  // mode, which powers no chip). Counted from the last
  // resetSupplyRises. tripAtRise(s, n) makes the n-th rise of `s` (from 1)
  // trip that supply's over-current; the trip holds until that supply goes
  // off (its pin released or its level at 0), as the programmer's current
  // limit does; 0 trips nothing.
  void tripAtRise(Supply s, int n) { tripAt_[s == Supply::Vpp ? 0 : 1] = n; }
  int supplyRises(Supply s) const { return rises_[s == Supply::Vpp ? 0 : 1]; }
  // The status reply (counted from 1 since the last resetSupplyRises) that
  // would first report a trip at the n-th rise of `s`: the first one after
  // the rise, unless the supply went off before it (0 then, as when no
  // reply came). Trips first reported by the same reply, at either supply,
  // differ in nothing else an operation can see.
  int riseReportedBy(Supply s, int n) const {
    const auto& seen = riseReported_[s == Supply::Vpp ? 0 : 1];
    return n >= 1 && size_t(n) <= seen.size() ? seen[size_t(n - 1)] : 0;
  }
  // The place of the n-th rise of `s` among the rises of both supplies
  // (from 1, in the order they were taken; 0 for none).
  int riseOrder(Supply s, int n) const {
    const auto& order = riseOrder_[s == Supply::Vpp ? 0 : 1];
    return n >= 1 && size_t(n) <= order.size() ? order[size_t(n - 1)] : 0;
  }
  void resetSupplyRises();
  // Vpp rises to 10 V or more after a status reply reported a fault (since
  // the last resetSupplyRises): a programming-voltage step an operation
  // took after it had been told of an over-current.
  int highVoltageStepsAfterFault() const { return hvAfterFault_; }
  // Supply steps taken after a trip (since the last resetSupplyRises),
  // whether a status reply has reported it or not: a rise of Vpp or Vcc,
  // Vpp moved onto another pin at its level, the second Vpp switched on.
  // Steps in the same transfer as the tripping rise are not counted: no
  // check could have come between them (a mode entry whose Vcc and 12 V
  // follow one another within microseconds). An operation that raises a
  // supply and checks the current as one step takes none.
  int supplyStepsAfterTrip() const { return stepsAfterTrip_; }
  // The supplies' levels as they reach the chip (100 mV units; 0 off).
  int effectiveLevel(Supply s) const;

  const Supplies& supplies() const { return supplies_; }
  Supplies& mutableSupplies() {
    ++supplyGeneration_;
    return supplies_;
  }
  // Records a supply change in the trace and tells the seated chip.
  void suppliesChanged();
  // Counts supply changes, so a chip model may keep what its pins see
  // until the next one.
  uint64_t supplyGeneration() const { return supplyGeneration_; }

  // ---- Contentions --------------------------------------------------------
  // At every instant, a socket pin where the programmer's driver and what
  // else holds the pin disagree is a contention, logged once per excursion
  // with its pin and duration, whatever the mode:
  // - a supply on a pin whose logic driver holds it low: the driver is a
  //   load on the supply (a short on a real board; a violation too in
  //   strict mode). The contact scan's scan mode has its pin drivers off.
  // - what a seated chip model reports (sim/ChipModel.h): a driver against
  //   an output the chip enables, a supply pin of the chip held against
  //   the supply net it shares with another, the chip running its program
  //   outside its programming mode.
  // An excursion that ends at the instant it began (several pin events of
  // one image command) is no contention; nor is a chip out of reset for
  // less than its oscillator needs to start. The same fight on the same pin
  // is kept for its first kContentionsKept excursions; later ones are
  // counted into the last of them.
  static constexpr int kContentionsKept = 8;
  struct Contention {
    int pin = 0;             // socket pin
    std::string what;        // what fights there
    uint64_t startNs = 0;
    uint64_t durationNs = 0;
    int more = 0;            // later excursions counted into this one
    uint64_t longestNs = 0;  // the longest of them all
  };
  // Opens an excursion on socket pin `pin`; the returned id closes it. One
  // shorter than `shortestNs` (at least one instant) is none.
  uint64_t openContention(int pin, std::string what);
  // The same for an excursion a model sees only once it ends: it began at
  // `startNs` (not after now), when the chip's output came on unseen by any
  // pin event (a latch that times out inside a wait).
  uint64_t openContention(int pin, std::string what, uint64_t startNs);
  void closeContention(uint64_t id, uint64_t shortestNs = 1);
  // The excursions that ended, in the order they began.
  const std::vector<Contention>& contentionLog() const {
    settleInstant();
    return contentionLog_;
  }
  // Every excursion as "<start> ms: <what>, for <duration>" (", still on"
  // while it lasts; "; N more, the longest for <duration>" where later
  // ones were counted into it).
  std::vector<std::string> contentions() const;
  // Forgets the excursions that ended; those still on are kept, from now.
  void clearContentions();
  // The excursions still on: socket pin, what fights there, since when.
  struct OpenContention {
    uint64_t id;
    int pin;
    std::string what;
    uint64_t startNs;
  };
  const std::vector<OpenContention>& openContentionLog() const {
    settleInstant();
    return openContentions_;
  }

  // ---- Steps ---------------------------------------------------------------
  // What the programmer was doing, as the one who drives it names it ("Auto",
  // "Read", "link failure"): each name holds from now until the next. A
  // finding of the logs is bound to the step it began in.
  void markStep(std::string name) { steps_.push_back({clock_.nowNs(), std::move(name)}); }
  // The step named last at or before `ns` ("" before the first).
  std::string stepAt(uint64_t ns) const;

  // ---- Pins --------------------------------------------------------------
  // Level driven by the programmer on pin 1..48: 1, 0, or -1 (released).
  int drivenLevel(int pin) const { return pin >= 1 && pin <= kMaxPins ? pins_[size_t(pin)] : -1; }
  // The pins a driver holds (1 or 0), bit n for pin n.
  uint64_t drivenPins() const { return drivenPins_; }
  void drivePin(int pin, int level);  // level -1 releases
  // Level seen on the pin: the chip's when it drives it, else the
  // programmer's, else the pull (1 pulled up, 0 pulled low).
  int readPin(int pin);

  // ---- FPGA --------------------------------------------------------------
  // Loads the named image model from the registry (nullptr image when the
  // name is unknown: every image code is then undefined).
  void loadImage(const std::string& fileName);
  void setImage(std::unique_ptr<ImageModel> image);
  ImageModel* image() { return image_.get(); }
  uint8_t fpgaRegister(uint8_t reg) const { return regs_[reg]; }
  void setFpgaRegister(uint8_t reg, uint8_t value) { regs_[reg] = value; }
  uint8_t port(int n) const { return ports_[n]; }
  // Whether an FPGA answers the configuration (models other than Wux).
  void setFpgaPresent(bool on) { fpgaPresent_ = on; }
  bool fpgaPresent() const { return fpgaPresent_; }
  // Configuration bytes received since the last CtlFpgaConfigStart.
  const std::vector<uint8_t>& fpgaConfig() const { return config_; }
  // Maps received configuration bytes to an image file name (the controller
  // side installs it); called when a configuration ends.
  using ImageIdentifier = std::function<std::string(std::span<const uint8_t> config)>;
  void setImageIdentifier(ImageIdentifier f) { identify_ = std::move(f); }

  // Register reads answered under every image (the pin-state registers of
  // the base logic, for example): consulted before the image; nothing = let
  // the image or the stored value answer.
  using RegisterReader = std::function<std::optional<uint8_t>(Programmer&, uint8_t reg)>;
  void setRegisterReader(RegisterReader f) { registerReader_ = std::move(f); }

  // Settings of the controller model (sim/Controller.h).
  ControllerOptions& controller() { return controllerOptions_; }
  const ControllerOptions& controller() const { return controllerOptions_; }
  // State of line n of the image's line registers (FpgaLines, FpgaAuxLines).
  bool line(int n) const { return n >= 0 && n < 128 && lines_[size_t(n)]; }
  bool auxLine(int n) const { return n >= 0 && n < 128 && auxLines_[size_t(n)]; }
  // True while the pin is released (CtlPinRelease until CtlPinDrive).
  bool released(int pin) const { return pin >= 1 && pin <= kMaxPins && released_[size_t(pin)]; }

  // ---- Devices in the socket ---------------------------------------------
  // Several devices may sit in the socket (the socket board, a chip model on
  // it). All hear every pin and supply change; for a pin's level the device
  // added last is asked first.
  void addDevice(std::shared_ptr<SocketDevice> device);
  void removeDevice(const SocketDevice* device);
  // Replaces all devices with this one (nullptr: none).
  void seat(std::shared_ptr<SocketDevice> device);
  void unseat();
  // The device added first (nullptr when none).
  SocketDevice* device() { return devices_.empty() ? nullptr : devices_.front().get(); }
  const std::vector<std::shared_ptr<SocketDevice>>& devices() const { return devices_; }

  // ---- Time, trace, counters, faults, strict mode -------------------------
  VirtualClock& clock() { return clock_; }
  Timing& timing() { return timing_; }
  Trace& trace() { return trace_; }
  const Counters& counters() const { return counters_; }
  void resetCounters() { counters_ = {}; }
  // An image's serial engine adds the time its shifts took.
  void countShiftNs(uint64_t ns) { counters_.shiftNs += ns; }
  Faults& faults() { return faults_; }

  void setStrict(bool on) { strict_ = on; }
  bool strict() const { return strict_; }
  // Records a protocol violation (kept only in strict mode).
  void violation(const std::string& text);
  const std::vector<std::string>& violations() const { return violations_; }
  void clearViolations() { violations_.clear(); }
  // Every transfer longer than Timing::transferLimitNs so far (its text),
  // kept past resetCounters and clearViolations.
  const std::vector<std::string>& longTransfers() const { return longTransfers_; }
  void clearLongTransfers() { longTransfers_.clear(); }
  // The programmer time of the longest bulk write since the programmer was
  // made (Counters::longestTransferNs, kept past resetCounters).
  uint64_t longestTransferEverNs() const { return longestTransferEverNs_; }

 private:
  // True for the transfer Faults::failTransfer names (counting it down).
  bool transferFails();
  void executePacket(std::span<const uint8_t> packet);
  int commandLength(uint8_t code) const;  // 1..4, or 0 when undefined
  void execute(const Command& cmd);
  void executeOp(const Command& cmd);
  void finishConfiguration();
  void installBuiltins();
  void noteSupplyRises();
  // The supply on socket pin `pin` (100 mV units; 0 none).
  int supplyOnPin(int pin) const;
  // Logs a supply against a driver held low: on `pin`, or on every pin (0).
  void checkContention(int pin);
  // The older models' load test on `pin`: held low against the Vpp path at
  // PinTestLoadVppMv or more, with no Vcc and no ground switched on.
  bool pinTestLoad(int pin) const;

  Model model_;
  VirtualClock clock_;
  // What the devices owe of this instant, looked at before the logs are read.
  void settleInstant() const { const_cast<VirtualClock&>(clock_).settle(); }
  Timing timing_;
  Trace trace_;
  Counters counters_;
  Faults faults_;
  bool strict_ = false;
  std::vector<std::string> violations_;
  std::vector<std::string> longTransfers_;
  uint64_t longestTransferEverNs_ = 0;
  std::vector<Contention> contentionLog_;
  std::vector<OpenContention> openContentions_;
  struct Step {
    uint64_t startNs;
    std::string name;
  };
  std::vector<Step> steps_;
  // How many excursions of a fight (socket pin and text) were kept, and
  // where the last of them is.
  struct Kept {
    int count = 0;
    size_t last = 0;
  };
  std::unordered_map<std::string, Kept> keptContentions_;
  uint64_t nextContention_ = 1;
  std::array<uint64_t, kMaxPins + 1> contended_{};  // the open supply-on-low-driver excursion per pin (0: none)

  std::vector<uint8_t> reply_;
  bool replySent_ = false;
  uint64_t lastPacketTakenNs_ = 0;
  std::deque<uint8_t> out_;

  std::array<CtlHandler, 256> ctl_;
  std::array<CtlHandler, 256> builtin_;
  std::string version_ = "1.00";
  std::string identText_;
  bool overVpp_ = false;
  bool overVcc_ = false;
  std::array<bool, 2> tripped_{};
  std::array<int, 2> tripAt_{};
  std::array<int, 2> rises_{};
  std::array<int, 2> lastLevel_{};
  bool faultReported_ = false;
  int hvAfterFault_ = 0;
  int stepsAfterTrip_ = 0;
  uint64_t tripWrite_ = 0;  // the transfer whose rise tripped (0: no trip yet)
  std::array<int, 2> lastVppPins_{};  // Vpp's pin and second pin as last seen
  int statusReplies_ = 0;
  std::array<std::vector<int>, 2> riseReported_;  // per rise: the reply that reports its trip
  std::array<std::vector<int>, 2> riseOrder_;     // per rise: its place among both supplies' rises
  std::array<size_t, 2> risesPending_{};          // rises from here on await a reply
  Supplies supplies_;
  uint64_t supplyGeneration_ = 1;
  std::array<int8_t, kMaxPins + 1> pins_;
  uint64_t drivenPins_ = 0;
  std::array<bool, kMaxPins + 1> released_{};
  std::array<bool, 128> lines_{};
  std::array<bool, 128> auxLines_{};
  ControllerOptions controllerOptions_;
  std::array<int8_t, kMaxPins + 1> held_;  // last level driven, for CtlPinDrive

  std::unique_ptr<ImageModel> image_;
  bool imageLoading_ = false;  // the levels an image takes as it is loaded
  std::array<uint8_t, 256> regs_{};
  std::array<uint8_t, 6> ports_{};
  bool fpgaPresent_ = true;
  bool configuring_ = false;
  std::vector<uint8_t> config_;
  ImageIdentifier identify_;

  // Raw data bytes still owed to an image command (carried across packets).
  int dataOwed_ = 0;
  Command dataCommand_;

  std::vector<std::shared_ptr<SocketDevice>> devices_;
  // Tells every device in turn, by index: a device may add or remove
  // devices while it is told. No reference is taken per device (this runs
  // for every pin event): one removed meanwhile is kept in departed_ until
  // the outermost telling ends.
  template <class F>
  void tellDevices(F tell);
  [[gnu::noinline]] void releaseDeparted();
  int telling_ = 0;
  std::vector<std::shared_ptr<SocketDevice>> departed_;
  RegisterReader registerReader_;
};

}  // namespace sim
