// The 12 V procedures of the 5 V flash windows.
#include "families/memory/HighVoltage.h"

#include <algorithm>
#include <vector>

#include "families/common/Operation.h"
#include "families/memory/ParallelBus.h"
#include "proto/Commands.h"

namespace memory {

HvPins HighVoltagePinsOf(const HvProcedure& procedure) {
  HvPins out;
  std::vector<int> on;  // pins under the Vpp driver now
  for (const HvStep& s : procedure.steps) {
    if (s.op == Hv::VppPin) on = {int(s.a)};
    else if (s.op == Hv::VppBeside) on.push_back(int(s.a));
    else if (s.op == Hv::VppOff) on.clear();
    else continue;
    for (int pin : on)
      if (std::find(out.pins.begin(), out.pins.end(), pin) == out.pins.end()) out.pins.push_back(pin);
    std::sort(on.begin(), on.end());
    on.erase(std::unique(on.begin(), on.end()), on.end());
    if (on.size() > 1) out.together = true;
  }
  return out;
}

std::optional<std::string> RefuseProcedure(const HvProcedure& procedure, const std::function<bool(int)>& rated,
                                           bool secondVppPath) {
  const HvPins hv = HighVoltagePinsOf(procedure);
  // The first pin the part is not rated for, else two pins at once.
  for (int pin : hv.pins)
    if (auto refusal = HighVoltageRefusal(rated, {pin}, false, secondVppPath)) return refusal;
  if (hv.together && hv.pins.size() > 1) return HighVoltageRefusal(rated, {hv.pins[0], hv.pins[1]}, true, secondVppPath);
  return std::nullopt;
}

namespace {

bool SetsPins(Hv op) {
  return op == Hv::Address || op == Hv::Port2 || op == Hv::PinHigh || op == Hv::PinLow || op == Hv::DriveAll;
}

bool MayDriveHigh(const HvStep& s) {
  return s.op == Hv::Address || s.op == Hv::PinHigh || (s.op == Hv::Port2 && s.a != 0) ||
         (s.op == Hv::DriveAll && s.a != 0);
}

}  // namespace

void RunHvSteps(lnk::Link& link, family::Services& services, std::span<const HvStep> steps, int vccPin,
                int32_t orMask) {
  // Before a step list's Vcc comes on, a pin set high would feed the
  // unpowered chip through its input: from the first such step on, the pin
  // steps wait (in their order) and are set just after Vcc is on.
  const auto vccOn = std::find_if(steps.begin(), steps.end(), [](const HvStep& s) { return s.op == Hv::VccOn; });
  std::vector<HvStep> held;
  bool holding = false;
  std::vector<HvStep> order;
  order.reserve(steps.size());
  for (auto it = steps.begin(); it != steps.end(); ++it) {
    if (vccOn != steps.end() && it < vccOn && SetsPins(it->op) && (holding || MayDriveHigh(*it))) {
      holding = true;
      held.push_back(*it);
      continue;
    }
    order.push_back(*it);
    if (it == vccOn) {
      order.insert(order.end(), held.begin(), held.end());
      held.clear();
    }
  }
  for (const HvStep& s : order) {
    switch (s.op) {
      case Hv::Address: SetAddress(link, s.a, orMask, kFlash32Map); break;
      case Hv::Port2: link.WritePort(2, uint8_t(s.a)); break;
      case Hv::PinHigh: link.PinHigh(int(s.a)); break;
      case Hv::PinLow: link.PinLow(int(s.a)); break;
      case Hv::DriveAll: link.DriveAllPins(s.a ? 0xFF : 0); break;
      case Hv::VppLevel: link.SetVppMillivolts(int(s.a)); break;
      case Hv::VccOn: RaiseVccBusReleased(link, services, vccPin); break;
      // Vcc off as at every end: Vpp off, Vcc off, then every pin low
      // (the Vcc pin's driver last), so no pin is left high on the chip.
      case Hv::VccOff: link.PowerDown(); break;
      // 12 V onto a pin: the supply current once more with it on.
      case Hv::VppPin:
      case Hv::VppBeside: family::RaiseVpp(link, services, int(s.a) | (s.op == Hv::VppBeside ? 0x80 : 0)); break;
      case Hv::VppOff: link.SetVppPin(0); break;
      case Hv::CheckCurrent:
        if (!services.OverCurrentOk()) throw family::OverCurrentFailed();
        break;
      case Hv::WaitUs: QueueWaitUs(link, s.a); break;
      case Hv::Flush: link.FlushQueue(); break;
    }
  }
}

}  // namespace memory
