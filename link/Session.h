#pragma once
// One link session: everything the program keeps about the programmer it
// talks to, in one object. The command queue and the reply buffer, the
// transport, whether a programmer was identified and which model it is, the
// result flag of the last operation, the supply levels last set, the socket
// pins of the current chip, the remembered FPGA image, the last contact
// scan and the settings the contact check reads.
//
// The program has one session (ProgramSession); the names the rest of the
// program has always used (CommandQueue, ErrorFlag, TVi3::Model ...) are
// references into it. Plain code takes a Link (link/Link.h) over a session
// and never reaches for the program's one, so a test can make a fresh
// session of its own, or reset the program's with Reset().
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Models.h"

namespace lnk {

class Link;
class Transport;

inline constexpr int kCommandQueueSize = 65536;   // bytes of the command queue
inline constexpr int kCommandQueueLimit = 65535;  // at most this many queued (one transfer)
inline constexpr int kReplyBufferSize = 524288;   // bytes of the reply buffer
inline constexpr int kReplySize = 64;             // one reply packet

// The two settings the contact check reads: mass production ("量产方式")
// and the contact check before operations ("检测引脚接触状态"). The settings
// window supplies them; without it mass production is off and the contact
// check on.
struct ContactOptions {
  bool massProduction = false;
  bool checkContacts = true;
};

// A line a part needs at a level while its supply is up (its idle level),
// as the profile of its window gives it: driven low or high, or let go of
// to the programmer's pull-up (a line the chip shares wired-OR with the
// programmer, such as a serial monitor's).
struct IdleLine {
  enum class Level { Low, High, PulledUp };
  int pin = 0;  // socket pin
  Level level = Level::PulledUp;
  bool operator==(const IdleLine&) const = default;
};

// The mass-production wait: shows the wait window modally with the contact
// arguments; 1 when the next chip sits with good contacts, 0 when stopped.
using MassProductionWait = std::function<int(int gndPin, int a, int b, uint64_t pinMask)>;

struct Session {
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Back to the state of a program that has seen no programmer: no
  // transport, empty queue, nothing identified, nothing remembered. The
  // contact-option source and the mass-production wait (installed by the
  // windows) are kept unless `hooksToo`.
  void Reset(bool hooksToo = false);

  // ---- Queue and replies -------------------------------------------------
  uint8_t queue[kCommandQueueSize] = {};
  int queueLength = 0;
  // The programmer time of the waits queued (microseconds), and of those
  // sent since the last reply came: what it may still be working on
  // (Link::DrainInput).
  int64_t queuedWaitUs = 0;
  int64_t unansweredWaitUs = 0;
  uint8_t reply[kReplyBufferSize] = {};

  // ---- Transport -----------------------------------------------------------
  Transport* transport = nullptr;           // in use; nullptr: no programmer chosen
  std::unique_ptr<Transport> ownedTransport;  // kept alive when installed
  std::function<void()> failureHook;        // supplies off after a link failure
  int usbDriverVersion = 0;                 // major * 10000 + minor * 100 + micro

  // ---- Identification ------------------------------------------------------
  short connected = 0;                      // 1 after a successful identification
  ProgrammerModel model = ModelNone;
  char idText[32] = {};                     // first 16 characters of the identification
  unsigned char infoBlock[64] = {};         // image information block ('i' first), else zeros

  // ---- Result of the last operation ---------------------------------------
  int errorFlag = 0;

  // ---- Supplies and socket ------------------------------------------------
  int vppMillivolts = 0;                    // last level given to SetVppMillivolts
  int vccMillivolts = 0;
  int socketVppPin = 31;                    // current chip's pins (8051 package choice)
  int socketVccPin = 40;
  int socketGndPin = 20;
  uint32_t socketPinMaskLow = 0xFFFFFFFFu;
  uint32_t socketPinMaskHigh = 0xFFu;
  // What the power-down has to undo: the pins the Vcc-pin primitive drove
  // high (bit i-1 = socket pin i), and the last values written to the second
  // Vpp path and the clock registers.
  uint64_t vccDriverPins = 0;
  uint64_t pinsDrivenHigh = 0;  // the pins the link's own pin commands left high
  int vpp2PinSet = 0;
  int clockPinSet = 0;
  // The pins a supply switch is on (bit i-1 = socket pin i: the Vcc pin,
  // the Vpp pins, the second Vpp path), and the pins whose logic driver the
  // link released to let a supply on: driven again (at the level last
  // written to them) once no supply is on them.
  uint64_t vccSwitchPins = 0;
  uint64_t vppSwitchPins = 0;
  uint64_t releasedForSupply = 0;
  // The socket pin on which the Vpp driver is the chip's supply (0: the
  // chip is fed as usual, through its Vcc driver). An engine sets it at
  // power-up; the next power-down takes the logic pins low before that
  // supply goes, and clears it.
  int vppFeedsChipPin = 0;
  // The pins the chip may drive while it is powered (its data bus, a
  // second supply pin of the net its supply feeds): bit i-1 = socket pin i.
  // An engine names them at power-up; a pin whose driver a command lets go
  // of while a supply feeds the chip (other than for a supply or for the
  // clock) joins them as the command is queued: it is let go of for the
  // chip's output, named or not; the pin the clock goes onto leaves them.
  // The next power-down lets go of them instead of holding them low against
  // the chip, takes them low once no supply is on the chip, and clears the
  // set.
  uint64_t chipDrivenPins = 0;
  // Those the power-down let go of, driven again (low) once the supply is off.
  uint64_t releasedForChip = 0;
  // The power-down of the part now fed, as its engine named it when it
  // powered the part up (Link::NamePowerDown): what every power-down of the
  // link runs until the part's supply is off. Empty: the link's own order.
  std::function<void(Link&)> partPowerDown;
  // The order a Vcc-off's end let go of, kept until its transfer arrives:
  // where that transfer is lost, the part may still be fed, and the order
  // is its power-down again (Link::KeepUnsent).
  std::function<void(Link&)> partPowerDownUnsent;
  // Every pin whose logic driver a command let go of (CtlPinRelease, for
  // whatever reason: a supply, a pin read, a pin left to the pull), until a
  // CtlPinDrive takes it again: bit i-1 = socket pin i. A released pin
  // only takes a pin command's level into its latch, so what one window
  // released drives nothing for the next until the next job's start takes it
  // back (Link::StartJob). After a failed exchange it is every pin:
  // which commands arrived is not known.
  uint64_t releasedPins = 0;
  // The pins a command drove again (CtlPinDrive) in a transfer that did not
  // arrive, where the last one that did left them let go of: their drivers
  // may still be off, a pin command's low only in their latches while an
  // image's line or the pull holds them high. Every power-down drives them
  // again as it takes them low, before the supply goes; a command that
  // drives or lets go of the pin again decides it.
  uint64_t drivesLost = 0;
  // The pins a CtlPinRelease and a CtlPinDrive was queued for since the
  // last transfer that arrived. A transfer that failed may have run in
  // part: each of them may have come, in whatever order, so a pin with
  // both may be let go of or driven whatever the last of them says.
  uint64_t releasesQueued = 0;
  uint64_t drivesQueued = 0;
  // The socket as the last transfer that arrived left it (Link::FlushQueue):
  // the fields above that the power-downs read. A transfer that failed, or a
  // queue dropped unsent, changed nothing at the socket, whatever its
  // commands made of the fields when they were queued; Link::KeepUnsent
  // folds this back in, so that the power-down after the failure takes low
  // and lets go of what may still be high, driven or fed.
  struct SocketAsSent {
    uint64_t vccDriverPins = 0;
    uint64_t pinsDrivenHigh = 0;
    uint64_t vccSwitchPins = 0;
    uint64_t vppSwitchPins = 0;
    uint64_t releasedForSupply = 0;
    uint64_t chipDrivenPins = 0;
    uint64_t releasedForChip = 0;
    uint64_t releasedPins = 0;
    int vpp2PinSet = 0;
    int clockPinSet = 0;
    int vppFeedsChipPin = 0;
  } sent;
  // The pull the link's commands last chose (true: pulled low), the bus
  // direction, the register-18 pin and the FPGA's scan mode (1 on) last
  // written: what a job's start puts back where another job changed it
  // (Link::StartJob; the scan mode where a failure left it unknown). A
  // loaded image starts with its scan mode off.
  bool pulledLow = false;
  int busDirectionSet = 15;
  int pin18Set = 0;
  int scanModeSet = 0;
  // The lines the job's window needs at their idle levels once Vcc is up,
  // as its start gave them (Link::StartJob, Link::QueueIdleLines); none for
  // a job of its own. They are the window's set-up as much as what it sent:
  // a start that names others forgets the window's (setUpChanges).
  std::vector<IdleLine> idleLines;

  // ---- FPGA image cache -----------------------------------------------------
  std::string lastImagePath;                // the image the FPGA holds (both generations); empty: unknown
  const Transport* imageLoadedOn = nullptr; // where and when it went in
  uint64_t imageLoadedArrival = 0;

  // ---- The programmer's state, as a window set it up -----------------------
  // Counts what may have changed the programmer's state since start (its
  // levels, supply and ground pins, registers, image): every transfer sent
  // to it, a programmer attached again, a Reset. It only counts up: a
  // window that noted it after its own job knows whether anything else used
  // the programmer since (Link::StateMark).
  uint64_t stateChanges = 1;
  // Counts the set-ups a job's start forgot without a word to the
  // programmer: the idle lines a window named, replaced by another job's
  // (a job of its own names none), whether that job then sends anything or
  // not. Part of the mark (Link::StateMark); it only counts up, a Reset
  // included.
  uint64_t setUpChanges = 0;
  const Transport* stateTransport = nullptr;  // the transport and arrival the count last saw
  uint64_t stateArrival = 0;
  // The ground pin last selected (SetGndPin's pin, or the value last
  // written to the ground register), for a test that opens the ground to
  // put it back.
  int gndPinSet = 0;

  // ---- Contact check -------------------------------------------------------
  int badPins[64] = {};                     // mask pins that did not answer, 0-ended
  int badPinCount = 0;
  int noPinAnswered = 0;                    // 1 when only the ground answered (no chip)
  int savedVppMillivolts = 0;               // levels kept across a contact scan
  int savedVccMillivolts = 0;
  std::function<ContactOptions()> contactOptions;        // a test's source; empty: the program's
  std::function<ContactOptions()> programContactOptions; // the settings window's; empty: the defaults
  MassProductionWait massProductionWait;           // empty: "stopped"

  // ---- Load test and timing --------------------------------------------------
  int usbPowerLevel = -1;                   // -1 until measured, then 0..10
  int64_t loadTestLastTick = 0;             // monotonic ms of the last load test; 0 = none
  int32_t stopwatchStart = 0;
  int32_t stopwatchLast = 0;
};

// The program's one session.
Session& ProgramSession();

}  // namespace lnk
