// The UV / OTP EPROM engine.
#include "families/memory/P27Engine.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/CodeRead.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ParallelBus.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;

const P27Row& RowOf(const Job& job) { return job.RowAs<P27Row>(); }

const AddressMap& MapOf(const P27Row& r) {
  switch (r.Lines) {
    case EpromLines::Erasable: return kErasableEpromMap;
    case EpromLines::Eprom32: return kEprom32Map;
    case EpromLines::Eprom: break;
  }
  return kEpromMap;
}

void Address(Job& job, int32_t address) { SetAddress(job.link, address, RowOf(job).AddressOrMask, MapOf(RowOf(job))); }

constexpr int kA9Pin = 30;

void PowerDown(Job& job) { job.link.SupplyPinsOff(); }

int ContactCheck(Job& job) {
  const P27Row& r = RowOf(job);
  return job.services.ContactCheck(kGndPin, uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32);
}

// Speed n (0 "最快" .. 4 "最慢") gives n + 1 pulses of the row's width, never
// more than its part allows on one byte.
int PulsesPerByte(const Job& job) {
  return std::clamp(int(job.options.Get("speed")) + 1, 1, std::max(1, int(RowOf(job).MaxPulses)));
}

// `count` program pulses of the row's width on `pin`: active high on the
// 2716's chip-enable path, active low on the block path; the pin goes back
// between pulses. Each pulse lies inside one transfer packet, so the
// programmer's pause between packets never stretches it.
// Queue bytes of one pulse: the pin command, the waits, the pin back.
int PulseBytes(const Job& job) {
  const int us = RowOf(job).PulseUs;
  return 2 + us / 10000 + us % 10000 / 1000 + (us % 1000 + 9) / 10 + 2;
}

// The data on the bus tDS before a pulse and held tDH after it (2 us in
// the datasheets): one 10 us wait each, queued beside the data write and
// after the pulse.
void QueueDataSetup(Job& job) { job.link.QueueCmd1(OpWait10us); }
void QueueDataHold(Job& job) { job.link.QueueCmd1(OpWait10us); }

// The Vcc level of reads and of the final verify.
int ReadVccMillivolts(const family::Selection& selection, const EpromWindow& window) {
  const int vcc = selection.GetParam("vcc=");
  return window.vccFromParam && vcc > 0 ? vcc : 5000;
}
int ReadVccMillivolts(const Job& job, const EpromWindow& window) { return ReadVccMillivolts(job.selection, window); }

// A transfer carries at most half the link's time-out of byte waits (a
// 2716's 50 ms pulses make a kilobyte of them 51 s): the bytes go in
// pieces, each byte with its pulses whole.
class WaitBudget {
 public:
  explicit WaitBudget(Job& job) : job_(job) {}
  // Before a byte whose pulses and waits take `us`.
  void Before(int64_t us) {
    if (queuedUs_ > 0 && queuedUs_ + us > kLongestTransferUs) {
      job_.link.FlushQueue();
      queuedUs_ = 0;
    }
    queuedUs_ += us;
  }

 private:
  static constexpr int64_t kLongestTransferUs = int64_t(lnk::kTransferTimeoutMs) * 1000 / 2;
  Job& job_;
  int64_t queuedUs_ = 0;
};

// A byte's waits: the data's set-up and hold and its pulses.
int64_t ByteWaitUs(const Job& job, int pulses) { return 20 + int64_t(pulses) * RowOf(job).PulseUs; }

void QueuePulses(Job& job, int pin, bool activeHigh, int count) {
  for (int i = 0; i < count; ++i) {
    KeepInOnePacket(job.link, PulseBytes(job));  // the pulse never spans a packet pause
    job.link.SetPinLevel(activeHigh ? 1 : 0, pin);
    QueueWaitUs(job.link, RowOf(job).PulseUs);
    job.link.SetPinLevel(activeHigh ? 0 : 1, pin);
  }
}

Operation Base(Job& job, const char* stepText) {
  Operation op;
  op.contactCheck = [&job] { return ContactCheck(job); };
  op.stepText = stepText;
  op.overCurrentCheck = [&job] { return job.services.OverCurrentOk(); };
  op.switchOff = [&job] { PowerDown(job); };
  return op;
}

family::PlanResult PlanOf(const Job& job) {
  return family::PlanRange(job.options.Get(family::kFileStart), job.options.Get(family::kDeviceStart),
                           job.options.Get(family::kLength), RowOf(job).LastAddress);
}

family::RangePlan PlanOrFail(const Job& job) {
  const family::PlanResult plan = PlanOf(job);
  if (!plan.plan) throw family::OperationFailed(plan.refusal);
  return *plan.plan;
}

family::Result Read(Job& job, const EpromWindow& window) {
  const P27Row& r = RowOf(job);
  Operation op = Base(job, window.readStep);
  op.resetsErrorFlag = false;
  op.powerUp = [&] {
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    RaiseVccBusReleased(job, r.VccPin);
  };
  op.work = [&] {
    job.link.QueueCmd1(OpWait10ms);
    ReleaseDataBus(job.link);
    Address(job, 0);
    job.link.PinHigh(35);
    job.link.PinLow(kOePin);
    job.link.PinLow(kCePin);
    job.link.FlushQueue();
    const int64_t length = job.options.Get(family::kLength);
    int64_t a = 0;
    for (; a < r.LastAddress; a += kBlockSize) {
      Address(job, int32_t(a));
      job.report.Progress(a);
      ReadBlock1K(job.link, job.Bytes(a, kBlockSize));
      if (window.rangedReadAndBlank && a >= length) {
        a += kBlockSize;
        break;
      }
    }
    job.report.Progress(a - 1);
    PowerDown(job);
    job.report.Status("OK!");
  };
  return family::Execute(op, job);
}

family::Result Blank(Job& job, const EpromWindow& window) {
  const P27Row& r = RowOf(job);
  Operation op = Base(job, "检查空...");
  op.powerUp = [&] { RaiseVccBusReleased(job, r.VccPin); };
  op.work = [&] {
    ReleaseDataBus(job.link);
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    // The chip's size of addresses from the device start (from 0 where the
    // window has no such start), the error address counted from it.
    const int64_t start = window.rangedReadAndBlank ? std::max<int64_t>(0, job.options.Get(family::kDeviceStart)) : 0;
    Address(job, int32_t(start));
    int64_t a = 0;
    for (; a < r.LastAddress; a += kBlockSize) {
      Address(job, int32_t(start + a));
      job.report.Progress(start + a);
      CheckBlankBlock(job.link, a);
    }
    job.report.Status("空器件");
    job.report.Progress(a - 1);
  };
  return family::Execute(op, job);
}

family::Result Verify(Job& job) {
  const P27Row& r = RowOf(job);
  Operation op = Base(job, "校对...");
  op.powerUp = [&] { RaiseVccBusReleased(job, r.VccPin); };
  op.work = [&] {
    const family::RangePlan p = PlanOrFail(job);
    ReleaseDataBus(job.link);
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    Address(job, 0);
    CompareRange(job.link, job.buffer, p.device, p.file, p.count, r.AddressOrMask, MapOf(r),
                 [&](int64_t d) { job.report.Progress(d - p.device); });
    job.report.Status("数据正确");
    job.report.Progress(p.device + p.count - 1);
  };
  return family::Execute(op, job);
}

// Reads back the block at `device` (Vpp off) and gives the offsets whose
// byte differs from `bytes`.
std::vector<int> ReadBack(Job& job, int64_t device, std::span<const uint8_t> bytes,
                          std::array<uint8_t, kBlockSize>& chip) {
  job.link.SetVppPin(0);
  ReleaseDataBus(job.link);
  Address(job, int32_t(device));
  job.link.PinLow(kCePin);
  job.link.PinLow(kOePin);
  ReadBlock1K(job.link, chip);
  std::vector<int> differ;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (chip[i] != bytes[i]) differ.push_back(int(i));
  return differ;
}

family::Result Write(Job& job, const EpromWindow& window) {
  const P27Row& r = RowOf(job);
  const bool pulsePath = r.Write == EpromWrite::EnablePulse;
  const int pulses = PulsesPerByte(job);
  Operation op = Base(job, "写...");
  op.resetsErrorFlag = !pulsePath;
  family::RangePlan p;
  op.powerUp = [&] {
    p = PlanOrFail(job);
    // Programmed and program-verified at the part's programming Vcc.
    if (r.ProgramVccMv) job.link.SetVccMillivolts(r.ProgramVccMv);
    if (pulsePath) job.link.PinLow(kCePin);
    RaiseVccBusReleased(job, r.VccPin);
    // The address once Vcc is on (a line high before would feed the chip).
    if (pulsePath) Address(job, int32_t(p.device));
  };
  op.switchOff = [&] {
    PowerDown(job);
    if (r.ProgramVccMv) job.link.SetVccMillivolts(ReadVccMillivolts(job, window));
  };
  op.overCurrentCheck = [&] {
    if (!job.services.OverCurrentOk()) return false;
    if (pulsePath) return true;
    job.link.PinHigh(r.Strobe());
    job.link.QueueCmd1(OpWait10ms);
    return job.services.OverCurrentOk();
  };
  op.work = [&] {
    if (pulsePath) {
      job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
      job.link.SetBusDirection(kWriteBusDirection);
      family::RaiseVpp(job, r.VppPin);
      WaitBudget budget(job);
      for (int64_t k = 0; k < p.count; ++k) {
        const int64_t d = p.device + k, f = p.file + k;
        FlushIfFull(job.link, 64);
        budget.Before(ByteWaitUs(job, pulses));
        if ((d & 0xFF) == 0) Address(job, int32_t(d));
        job.report.Progress(f);
        job.link.WritePort(2, job.Bytes(f, 1)[0]);
        QueueDataSetup(job);
        QueuePulses(job, kCePin, true, pulses);
        QueueDataHold(job);
        job.link.QueueCmd1(BusNextAddress);
      }
      job.link.FlushQueue();
      job.link.SetVppPin(0);
      job.report.Progress(p.file + p.count - 1);
      job.report.Status("OK!");
      return;
    }
    std::array<uint8_t, kBlockSize> chip;
    ForEachBlock(p.device, p.file, p.count, [&](int64_t d, int64_t f, int length) {
      const std::span<uint8_t> bytes = job.Bytes(f, length);
      const auto prepare = [&](int64_t at) {
        job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
        job.link.SetBusDirection(kWriteBusDirection);
        Address(job, int32_t(at));
        job.link.PinHigh(r.Strobe());
        job.link.PinHigh(kCePin);
        // Every rise of the programming voltage is checked as Vcc's was.
        family::RaiseVpp(job, r.VppPin);
      };
      if (window.overCurrentEachBlock && d != p.device) family::CheckOverCurrent(job);
      prepare(d);
      job.report.Progress(f);
      WaitBudget budget(job);
      for (int i = 0; i < length; ++i) {
        FlushIfFull(job.link, 256);
        budget.Before(ByteWaitUs(job, pulses));
        job.link.WritePort(2, bytes[size_t(i)]);
        QueueDataSetup(job);
        KeepInOnePacket(job.link, 2 + PulseBytes(job));  // CE# low starts the pulse where it is the strobe
        job.link.PinLow(kCePin);
        QueuePulses(job, r.Strobe(), false, pulses);
        QueueDataHold(job);
        job.link.QueueCmd1(BusNextAddress);
      }
      job.link.FlushQueue();
      if (!window.readBackEveryBlock && d % kBlockSize != 0) return;  // read back whole-block starts only
      // The datasheets' verify loop: a byte that does not read back gets
      // one more pulse at a time, up to the part's count.
      int given = pulses;
      for (std::vector<int> differ = ReadBack(job, d, bytes, chip); !differ.empty();
           differ = ReadBack(job, d, bytes, chip), ++given) {
        for (int i : differ)
          if (given >= r.MaxPulses || (bytes[size_t(i)] & ~chip[size_t(i)]))  // a 0 never becomes 1
            throw family::OperationFailed(VerifyMismatchText(f + i, bytes[size_t(i)], chip[size_t(i)]));
        prepare(d);
        WaitBudget again(job);
        for (int i : differ) {
          FlushIfFull(job.link, 256);
          again.Before(ByteWaitUs(job, 1));
          Address(job, int32_t(d + i));
          job.link.WritePort(2, bytes[size_t(i)]);
          QueueDataSetup(job);
          KeepInOnePacket(job.link, 2 + PulseBytes(job));
          job.link.PinLow(kCePin);
          QueuePulses(job, r.Strobe(), false, 1);
          QueueDataHold(job);
        }
      }
    });
    job.link.SetVppPin(0);
    job.report.Progress(p.device + p.count - 1);
    job.report.Status("OK!");
  };
  return family::Execute(op, job);
}

// Reads the whole chip after an erase pulse: true when every byte is FFh.
bool ChipErased(Job& job) {
  const P27Row& r = RowOf(job);
  ReleaseDataBus(job.link);
  job.link.PinHigh(r.Strobe());
  job.link.PinLow(kCePin);
  job.link.PinLow(kOePin);
  std::array<uint8_t, kBlockSize> block;
  for (int64_t a = 0; a <= r.LastAddress; a += kBlockSize) {
    Address(job, int32_t(a));
    ReadBlock1K(job.link, block);
    if (std::any_of(block.begin(), block.end(), [](uint8_t b) { return b != 0xFF; })) return false;
  }
  return true;
}

// The electrical erase: the part's erase voltage on the Vpp pin and on A9
// (a second Vpp pin: refused where the programmer has none), CE# low, OE#
// high, one low pulse of the part's width on the program pin; then every
// byte is read (in the part's erase-verify mode where it has one), and
// pulses follow up to the part's number. A chip still not blank fails.
family::Result Erase(Job& job) {
  const P27Row& r = RowOf(job);
  if (!r.Erase) return family::Result::Failed(family::Outcome::Refused);
  const EpromErase& e = *r.Erase;
  if (const auto refusal = HighVoltageRefusal([](int) { return true; }, {r.VppPin, kA9Pin}, true,
                                              job.link.Traits().vppPinKeepsBit7)) {
    job.report.Status(*refusal);
    return family::Result::Failed(family::Outcome::Refused);
  }
  const int strobe = r.Strobe();
  // The erase conditions, then the erase voltage on the Vpp pin and A9.
  const auto eraseMode = [&] {
    // The strobe high, then OE#: the chip's outputs off (and no program
    // pulse with Vpp still on) before the bus is driven.
    job.link.PinHigh(strobe);
    job.link.PinHigh(kOePin);
    job.link.SetBusDirection(kWriteBusDirection);
    Address(job, 0);
    if (strobe != kCePin) job.link.PinLow(kCePin);
    job.link.PinHigh(kA9Pin);
    job.link.PinHigh(r.VppPin);
    family::RaiseVpp(job, r.VppPin);
    family::RaiseVpp(job, 0x80 | kA9Pin);
  };
  Operation op = Base(job, "擦除...");
  op.powerUp = [&] {
    RaiseVccBusReleased(job, r.VccPin);
    job.link.QueueCmd1(OpWait100ms);
    job.link.SetVppMillivolts(e.VppLevel);
    eraseMode();  // each of its rises checked
  };
  op.work = [&] {
    // The verify read keeps Vpp on its own pin in the part's erase-verify
    // mode; A9 goes back to its logic level.
    const int verifyVpp = e.VerifyMode && r.VppPin != kOePin ? r.VppPin : 0;
    job.report.ProgressRange(e.MaxPulses);
    for (int pulse = 1;; ++pulse) {
      if (pulse > 1) eraseMode();
      job.report.Progress(pulse);
      KeepInOnePacket(job.link, 2 + QueuedWaitBytes(e.PulseUs) + 2);
      job.link.PinLow(strobe);
      QueueWaitUs(job.link, e.PulseUs);
      job.link.PinHigh(strobe);
      family::RaiseVpp(job, verifyVpp);
      if (ChipErased(job)) break;
      if (pulse >= e.MaxPulses) throw family::OperationFailed(text::kEraseFailed);
    }
    job.link.SetVppPin(0);
    job.link.SetCtl18Pin(kA9Pin);
    job.report.Status("OK!");
  };
  // The programming level is back whatever the erase ended with.
  op.switchOff = [&] {
    PowerDown(job);
    job.link.SetVppMillivolts(r.ProgramVppMv());
  };
  return family::Execute(op, job);
}

// The ID button: the code read with Vcc on the row's pin. A part without a
// product ID (2716, 2732) would only get 12 V on its A9, above its rating.
family::Result Identify(Job& job) {
  const P27Row& r = RowOf(job);
  if (!HasProductId(r)) {
    job.report.Status(text::kNoSignature);
    return family::Result::Failed(family::Outcome::Refused);
  }
  return ReadAndCheckCodes(job, r.VccPin ? r.VccPin : 36);
}

}  // namespace

int P27Engine::RowVccMillivolts(const family::Selection& selection, const std::any&) const {
  return ReadVccMillivolts(selection, window_);
}

family::Result P27Engine::Setup(Job& job) {
  bool connected = false;
  family::Result r = family::Guard(job, [&] {
    connected = BeginSetup(job);
    if (!connected) return;
    const P27Row& r = RowOf(job);
    const int vcc = ReadVccMillivolts(job, window_);
    job.link.SetVccMillivolts(vcc);
    ShowDeviceRange(job, r.LastAddress);
    job.link.BuildBitReverseAndReset();
    job.options.Set(family::kLength, r.LastAddress + 1);
    job.link.SetGndPin(kGndPin);
    job.link.SetVppMillivolts(r.ProgramVppMv());
    job.link.SetVccMillivolts(vcc);
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;  // nothing set up
  return r;
}

family::Result P27Engine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  return family::CheckPlan(PlanOf(job), job);
}

family::Result P27Engine::Run(family::OpId op, Job& job) {
  switch (op) {
    case family::op::Read: return Read(job, window_);
    case family::op::Blank: return Blank(job, window_);
    case family::op::Write: return Write(job, window_);
    case family::op::Erase: return Erase(job);
    case family::op::Verify: return Verify(job);
    case family::op::Identify: return Identify(job);
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t P27Engine::JobEnd(const std::any& row) const { return std::any_cast<const P27Row&>(row).LastAddress; }

void P27Engine::Close(Job& job) {
  job.link.PowerOff();
  job.link.SetVppMillivolts(0);
  job.link.SetVppPin(0);
  job.link.DriveAllPins(0);
}

}  // namespace memory
