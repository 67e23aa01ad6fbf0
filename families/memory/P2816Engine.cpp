// The 2816-family EEPROM engine.
#include "families/memory/P2816Engine.h"

#include <algorithm>
#include <array>
#include <optional>

#include "families/common/Profile.h"
#include "families/memory/ByteBusOps.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace memory {

namespace {

// The most programmer time of waits one transfer carries.
constexpr int kLongestTransferMs = int(lnk::kTransferTimeoutMs / 2);

using family::Job;
using family::Operation;

const P2816Row& RowOf(const Job& job) { return job.RowAs<P2816Row>(); }

BusChip ChipOf(const P2816Row& r) {
  const int64_t group = int64_t(r.PageMask) + 1;
  return {.lastAddress = r.LastAddress, .orMask = r.AddressOrMask, .map = &k2816Map, .vccPin = r.VccPin ? r.VccPin : 34,
          .contactMask = uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32, .align = group,
          .granule = group};
}

std::optional<family::Result> Refuse(Job& job, const std::string& text) {
  job.report.Status(text);
  return family::Result::Failed(family::Outcome::Refused);
}

// The 21 V row has no WE# pin this window can pulse and no supply for its
// write: refused before anything is switched.
std::optional<family::Result> RefuseUnwritable(Job& job) {
  if (RowOf(job).Writable()) return std::nullopt;
  return Refuse(job, text::kNo21VoltWrite);
}

// Each byte: the data, OE# high, CE# low, one WE# pulse (the chip latches
// the address at its falling and the data at its rising edge and writes the
// byte itself), CE# high, OE# low; then the delay the speed item's caption
// says (10 to 50 ms), never less than the part's byte write time.
family::Result Write(Job& job) {
  if (auto refused = RefuseUnwritable(job)) return *refused;
  const P2816Row& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  Operation op = BusOperation(job, chip, "写...");
  op.work = [&] {
    const family::RangePlan p = PlanOrFail(job, chip);
    const int speed = std::clamp(int(job.options.Get("speed", 2)), 0, 4);
    const int byteMs = std::max((speed + 1) * 10, int(r.WriteMs));
    const int group = int(r.PageMask) + 1;
    std::array<uint8_t, kBlockSize> back;
    for (int64_t n = 0; n < p.count; n += group) {
      const int64_t d = p.device + n, f = p.file + n;
      const int length = int(std::min<int64_t>(group, p.count - n));
      const std::span<const uint8_t> bytes = job.Bytes(f, length);
      // The chip's outputs off before the data port turns to output, and
      // no write cycle opened on the way: WE# high first (OE# may still be
      // low, which inhibits writes), then CE# and OE#.
      job.link.PinHigh(r.ProgramPin);
      job.link.PinHigh(kCePin);
      job.link.PinHigh(kOePin);
      job.link.SetBusDirection(kWriteBusDirection);
      SetChipAddress(job, chip, d);
      job.report.Progress(f);
      job.link.PinLow(kCePin);
      // A transfer carries at most half the link's time-out of byte waits
      // (a group at the slow speeds holds seconds of them): the bytes go in
      // pieces, each byte with its wait whole.
      int queuedMs = 0;
      for (uint8_t b : bytes) {
        if (queuedMs + byteMs > kLongestTransferMs && queuedMs > 0) {
          job.link.FlushQueue();
          queuedMs = 0;
        }
        queuedMs += byteMs;
        job.link.WritePort(2, b);
        job.link.PinHigh(kOePin);
        job.link.PinLow(kCePin);
        job.link.PinLow(r.ProgramPin);
        job.link.PinHigh(r.ProgramPin);
        job.link.PinHigh(kCePin);
        job.link.PinLow(kOePin);
        QueueWaitUs(job.link, int64_t(byteMs) * 1000);
        job.link.QueueCmd1(BusNextAddress);
      }
      if (queuedMs + (speed + 2) * 10 > kLongestTransferMs) job.link.FlushQueue();
      for (int i = 0; i < speed + 2; ++i) job.link.QueueCmd1(OpWait10ms);
      job.link.FlushQueue();
      if (d % kBlockSize != 0) continue;  // the group at each kilobyte is read back; verify covers the rest
      ReadBackBlock(job, chip, d, back);
      for (int i = 0; i < length; ++i)
        if (back[size_t(i)] != bytes[size_t(i)])
          throw family::OperationFailed(VerifyMismatchText(f + i, bytes[size_t(i)], back[size_t(i)]));
    }
    job.report.Progress(p.file + p.count - 1);
    job.report.Status("OK!");
  };
  return family::Execute(op, job);
}

// The chip clear: 12 V on OE#, CE# low, one 100 ms WE# pulse (the parts
// take at least 10 ms), then a second of rest.
family::Result Erase(Job& job) {
  if (auto refused = RefuseUnwritable(job)) return *refused;
  if (job.options.Get(kP2816EraOption) == 0) return *Refuse(job, text::kNoChipClear);
  const P2816Row& r = RowOf(job);
  if (const auto refusal = HighVoltageRefusal([&r](int pin) { return r.TakesHighVoltage(pin); }, {kOePin}, false,
                                              job.link.Traits().vppPinKeepsBit7))
    return *Refuse(job, *refusal);
  const BusChip chip = ChipOf(r);
  Operation op = BusOperation(job, chip, "擦除...");
  op.powerUp = [&] {
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.SetGndPin(kGndPin);
    RaiseVccBusReleased(job, chip.vccPin);
    // The address and CE# high once Vcc is on (before, they would feed the chip).
    SetChipAddress(job, chip, 0);
    job.link.PinHigh(kCePin);
    job.link.SetVppMillivolts(12000);
    job.link.PinHigh(kOePin);
    family::RaiseVpp(job, kOePin);
  };
  op.work = [&] {
    job.link.PinLow(kCePin);
    KeepInOnePacket(job.link, 2 + 1 + 2);
    job.link.PinLow(r.ProgramPin);
    job.link.QueueCmd1(OpWait100ms);
    job.link.PinHigh(r.ProgramPin);
    job.link.PinHigh(kCePin);
    job.link.SetVppPin(0);
    job.link.PinLow(kOePin);
    for (int i = 0; i < 10; ++i) {
      job.link.QueueCmd1(OpWait100ms);
      job.link.FlushQueue();
    }
    job.report.Status("OK");
  };
  op.switchOff = [&] {
    job.link.SupplyPinsOff();
    job.link.DriveAllPins(0);
    job.link.SetVppMillivolts(0);
  };
  return family::Execute(op, job);
}

// Before Auto: a ticked write needs a buffer window; without one no step
// runs.
family::Result AutoCheck(Job& job) {
  const std::string write = std::string(family::kAutoStepOption) + "write";
  if (job.options.Get(write, 0) != 0 && !job.services.BufferWindowOpen())
    return family::Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
  return {};
}

}  // namespace

// Every part of the window works at 5 V.
int P2816Engine::RowVccMillivolts(const family::Selection&, const std::any&) const { return 5000; }

family::Result P2816Engine::Setup(Job& job) {
  bool connected = false;
  job.options.Set(kP2816EraOption, job.selection.GetParam("era=") != 0 ? 1 : 0);
  family::Result r = family::Guard(job, [&] {
    connected = BeginSetup(job);
    if (!connected) return;
    const P2816Row& row = RowOf(job);
    job.link.SetVccMillivolts(RowVccMillivolts(job.selection, job.row));
    ShowDeviceRange(job, row.LastAddress);
    job.link.SetVppMillivolts(0);
    job.link.BuildBitReverseAndReset();
    job.options.Set(family::kLength, row.LastAddress);
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;  // nothing set up
  return r;
}

family::Result P2816Engine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  return family::CheckPlan(PlanOf(job, ChipOf(RowOf(job))), job);
}

family::Result P2816Engine::Run(family::OpId op, Job& job) {
  const BusChip chip = ChipOf(RowOf(job));
  switch (op) {
    case family::op::Read: return ReadChip(job, chip);
    case family::op::Blank: return BlankChip(job, chip);
    case family::op::Verify: return VerifyChip(job, chip);
    case family::op::Write: return Write(job);
    case family::op::Erase: return Erase(job);
    case kOpP2816AutoCheck: return AutoCheck(job);
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t P2816Engine::JobEnd(const std::any& row) const { return std::any_cast<const P2816Row&>(row).LastAddress; }

void P2816Engine::Close(Job& job) {
  job.link.PowerOff();
  job.link.SetVppMillivolts(0);
  job.link.SetVppPin(0);
  job.link.DriveAllPins(0);
}

}  // namespace memory
