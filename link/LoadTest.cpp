// Over-current check and the USB load-current test of the connection window.
//
// Every family operation asks for the over-current status right after it
// switches the chip's supplies on. A fault switches the Vcc and Vpp pins off
// at once, on every model, before the message goes up: a chip put in the
// wrong way round must not stay powered while the user reads the box.
//
// The load test raises a test load step by step until the USB supply gives
// up; the number of steps passed is UsbPowerLevel (0..10), which start-up
// and the main window's supply indication read. It puts back the Vpp level
// and the ground pin it found; the open windows set themselves up again
// before their next operation all the same (the test used the programmer).
#include "link/LoadTest.h"

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Sound.h"
#include "proto/Commands.h"

const char* const OverCurrentText =
    "超过了限制的电流!可能有以下原因：\n\n1. 坏的器件,或器件插反；\n2. 选择的器件型号不对；\n"
    "3. USB供电电流太小，或连接线太长;\n4. 其他原因";

int& UsbPowerLevel = lnk::ProgramSession().usbPowerLevel;
int64_t& LoadTestLastTick = lnk::ProgramSession().loadTestLastTick;

const int LoadTestLevels[11] = {8000, 9000, 9500, 10000, 12000, 13000, 14000, 15000, 16500, 21000, 0};
const unsigned char LoadTestPins[12] = {5, 7, 9, 10, 11, 12, 26, 28, 29, 30, 31, 0};

namespace {

using Show = std::function<void(const std::string&)>;

// What a test changes of the programmer's state that an open window set:
// the Vpp level and the ground pin, put back at its end (the windows set
// themselves up again anyway: every transfer of the test moves the
// programmer's state mark).
struct KeptState {
  int vppMillivolts;
  int gndPin;
  explicit KeptState(const lnk::Link& link)
      : vppMillivolts(link.session().vppMillivolts), gndPin(link.session().gndPinSet) {}
  void RestoreGround(lnk::Link& link) const {
    if (gndPin != 0) link.SetGndPin(gndPin);  // an open ground stays open as the test left it
    link.FlushQueue();
  }
  void Restore(lnk::Link& link) const {
    link.SetVppMillivolts(vppMillivolts);
    RestoreGround(link);
  }
};

// The ground opened for a test as for the contact scan: the ground register
// to 0, and the FPGA's ground switch only on the Quib. Elsewhere that line
// is the loaded image's own (an EM78 image clocks its chip with it) and
// would drive a pin of the unpowered chip high.
void GroundOff(lnk::Link& link) { link.ScanGroundOff(); }

// Yomi, Zeph, Drux, Pelt: Vpp levels against the test load.
void LoadTestByLevels(lnk::Link& link, const Show& show) {
  const KeptState kept(link);
  link.WriteCtlRegister(CtlTestLoad, 0);
  link.SetVppPin(0);
  link.SetScanMode(1);
  link.SetVppMillivolts(0);
  GroundOff(link);
  link.SetVccPin(0);
  link.SetVpp2Pin(0);
  link.WriteCtlRegister(CtlPowerEnable, 1);
  link.FlushQueue();

  int n = 0;
  try {
    while (n < 10 && LoadTestLevels[n] != 0) {
      show(std::to_string(n));
      link.SetVppMillivolts(LoadTestLevels[n]);
      link.QueueCmd1(OpWait10ms);
      link.QueueCmd1(OpWait10ms);
      link.WriteCtlRegister(CtlTestLoad, 1);
      link.QueueCmd1(OpWait10ms);
      link.WriteCtlRegister(CtlStatus, 0);
      link.WriteCtlRegister(CtlTestLoad, 0);
      link.ReadReply();
      if (link.Reply(0) == 0 || link.Reply(1) == 0) break;
      ++n;
    }
  } catch (...) {
    // The test load must not stay on when the link fails half way.
    try {
      link.WriteCtlRegister(CtlTestLoad, 0);
    } catch (...) {
    }
    throw;
  }

  link.WriteCtlRegister(CtlTestLoad, 0);
  link.WriteCtlRegister(CtlPowerEnable, 1);
  link.SetVppMillivolts(kept.vppMillivolts);
  link.WriteCtlRegister(CtlPowerEnable, 1);
  link.SetScanMode(0);
  kept.RestoreGround(link);

  show(lnk::LoadTestResultText(n));
  link.session().usbPowerLevel = n;
}

// Wux, Werl, Xafo, Quib: pins driven low one by one against 16 V.
void LoadTestByPins(lnk::Link& link, const Show& show) {
  if (!platform::AskYesCancel("确认插座上无器件,\n\n然后再按'Yes'")) return;
  const KeptState kept(link);
  link.LoadFpgaImage("vudorur.bit");
  link.SetPinPull(0);
  link.SetScanMode(0);
  link.DriveAllPins(0);
  GroundOff(link);
  link.SetVccPin(0);
  link.SetVppPin(0);
  link.SetVpp2Pin(0);
  link.QueueCmd1(OpWait10ms);
  link.SetVppMillivolts(PinTestLoadVppMv);
  link.QueueCmd1(OpWait10ms);

  int i = 0;
  for (; i < 10; ++i) {
    show(std::to_string(i));
    // The empty socket's pin held low under Vpp is the load: the register
    // alone, without the primitive's release of the pin's driver.
    link.WriteCtlRegister(CtlVppPin, LoadTestPins[i]);
    link.PinLow(LoadTestPins[i]);
    for (int k = 0; k < 5; ++k) link.QueueCmd1(OpWait10ms);
    link.FlushQueue();
    if (link.ReadOverCurrentStatus() == 0) break;
  }
  show(lnk::LoadTestResultText(i));

  link.SetVppMillivolts(0);
  link.SetVppPin(0);
  link.SetPinPull(1);
  kept.Restore(link);
  platform::MessageBeep();
  platform::Tone(300, 200);
}

}  // namespace

namespace lnk {

std::string LoadTestResultText(int level) {
  return std::to_string(level) + (level < 5 ? "级，PC机USB接口5V驱动电流不足!" : "级，OK");
}

bool LoadTestGuardRefuses(int64_t now) {
  return LoadTestLastTick != 0 && now - LoadTestLastTick < LoadTestRepeatMs;
}

void RunLoadTest(Link& link, const std::function<void(const std::string&)>& show) {
  Session& s = link.session();
  const int64_t now = static_cast<int64_t>(platform::MonotonicMs());
  if (s.loadTestLastTick != 0 && now - s.loadTestLastTick < LoadTestRepeatMs) return;
  s.loadTestLastTick = now == 0 ? 1 : now;  // 0 means "no test yet"

  switch (link.Traits().loadTest) {
    case LoadTestKind::None:
      return;
    case LoadTestKind::Fixed:
      s.usbPowerLevel = 10;
      show("10级，OK");
      return;
    case LoadTestKind::Levels:
      LoadTestByLevels(link, show);
      return;
    case LoadTestKind::Pins:
      LoadTestByPins(link, show);
      return;
  }
}

}  // namespace lnk
