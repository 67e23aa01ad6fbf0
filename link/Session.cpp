// The link session and the program's one.
#include "link/Session.h"

#include <cstring>

#include "proto/Transport.h"

namespace lnk {

Session::Session() = default;
Session::~Session() = default;

void Session::Reset(bool hooksToo) {
  queueLength = 0;
  queuedWaitUs = 0;
  unansweredWaitUs = 0;
  transport = nullptr;
  ownedTransport.reset();
  usbDriverVersion = 0;
  connected = 0;
  model = ModelNone;
  std::memset(idText, 0, sizeof idText);
  std::memset(infoBlock, 0, sizeof infoBlock);
  errorFlag = 0;
  vppMillivolts = 0;
  vccMillivolts = 0;
  socketVppPin = 31;
  socketVccPin = 40;
  socketGndPin = 20;
  socketPinMaskLow = 0xFFFFFFFFu;
  socketPinMaskHigh = 0xFFu;
  vccDriverPins = 0;
  pinsDrivenHigh = 0;
  vpp2PinSet = 0;
  clockPinSet = 0;
  vccSwitchPins = 0;
  vppSwitchPins = 0;
  releasedForSupply = 0;
  vppFeedsChipPin = 0;
  chipDrivenPins = 0;
  releasedForChip = 0;
  partPowerDown = nullptr;
  partPowerDownUnsent = nullptr;
  releasedPins = 0;
  drivesLost = 0;
  releasesQueued = 0;
  drivesQueued = 0;
  sent = {};
  pulledLow = false;
  busDirectionSet = 15;
  pin18Set = 0;
  scanModeSet = 0;
  idleLines.clear();
  lastImagePath.clear();
  imageLoadedOn = nullptr;
  imageLoadedArrival = 0;
  ++stateChanges;  // no window's set-up holds any longer
  gndPinSet = 0;
  std::memset(badPins, 0, sizeof badPins);
  badPinCount = 0;
  noPinAnswered = 0;
  savedVppMillivolts = 0;
  savedVccMillivolts = 0;
  usbPowerLevel = -1;
  loadTestLastTick = 0;
  stopwatchStart = 0;
  stopwatchLast = 0;
  if (hooksToo) {
    failureHook = nullptr;
    contactOptions = nullptr;
    programContactOptions = nullptr;
    massProductionWait = nullptr;
  }
}

Session& ProgramSession() {
  static Session* session = new Session();  // lives until the process ends
  return *session;
}

}  // namespace lnk
