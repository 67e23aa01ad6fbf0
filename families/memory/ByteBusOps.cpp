// Read, blank check and verify on the parallel bus.
#include "families/memory/ByteBusOps.h"

#include "families/common/Profile.h"
#include "families/memory/MemoryTexts.h"

namespace memory {

void SetChipAddress(family::Job& job, const BusChip& chip, int64_t address) {
  SetAddress(job.link, int32_t(address), chip.orMask, *chip.map);
}

family::PlanResult PlanOf(const family::Job& job, const BusChip& chip) {
  return family::PlanRange(job.options.Get(family::kFileStart), job.options.Get(family::kDeviceStart),
                           job.options.Get(family::kLength), chip.lastAddress, chip.align, chip.granule);
}

family::RangePlan PlanOrFail(const family::Job& job, const BusChip& chip) {
  const family::PlanResult plan = PlanOf(job, chip);
  if (!plan.plan) throw family::OperationFailed(plan.refusal);
  return *plan.plan;
}

family::Operation BusOperation(family::Job& job, const BusChip& chip, const char* stepText, bool contact) {
  family::Operation op;
  if (contact) op.contactCheck = [&job, &chip] { return job.services.ContactCheck(kGndPin, chip.contactMask); };
  op.stepText = stepText;
  op.powerUp = [&job, &chip] {
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    job.link.SetGndPin(kGndPin);
    RaiseVccBusReleased(job, chip.vccPin);
  };
  op.overCurrentCheck = [&job] { return job.services.OverCurrentOk(); };
  op.switchOff = [&job] {
    job.link.SupplyPinsOff();
    job.link.DriveAllPins(0);
  };
  return op;
}

namespace {

// The bus set for reading from `start`: WE# high, OE# and CE# low.
void StartReading(family::Job& job, const BusChip& chip, int64_t start) {
  ReleaseDataBus(job.link);
  SetChipAddress(job, chip, start);
  job.link.PinHigh(kWePin);
  job.link.PinLow(kOePin);
  job.link.PinLow(kCePin);
}

}  // namespace

void ReadIntoBuffer(family::Job& job, const BusChip& chip) {
  const int64_t length = job.options.Get(family::kLength);
  StartReading(job, chip, 0);
  job.link.FlushQueue();
  int64_t a = 0;
  for (; a <= chip.lastAddress; a += kBlockSize) {
    SetChipAddress(job, chip, a);
    job.report.Progress(a);
    ReadBlock1K(job.link, job.Bytes(a, kBlockSize));
    if (a >= length) {
      a += kBlockSize;
      break;
    }
  }
  // Vcc off: every pin low before it, the data bus let go of.
  job.link.SetVccPin(0);
  job.report.Progress(a - 1);
  job.report.Status("OK!");
}

family::Result ReadChip(family::Job& job, const BusChip& chip) {
  family::Operation op = BusOperation(job, chip, "正在读!");
  op.resetsErrorFlag = false;
  op.work = [&] { ReadIntoBuffer(job, chip); };
  return family::Execute(op, job);
}

family::Result BlankChip(family::Job& job, const BusChip& chip, bool contact) {
  family::Operation op = BusOperation(job, chip, "检查空...", contact);
  op.work = [&] {
    const int64_t length = job.options.Get(family::kLength);
    StartReading(job, chip, 0);
    for (int64_t a = 0; a <= chip.lastAddress; a += kBlockSize) {
      SetChipAddress(job, chip, a);
      job.report.Progress(a);
      CheckBlankBlock(job.link, a);
      if (a >= length) break;
    }
    job.report.Status("空器件");
    job.report.Progress(chip.lastAddress);
  };
  return family::Execute(op, job);
}

family::Result VerifyChip(family::Job& job, const BusChip& chip) {
  family::Operation op = BusOperation(job, chip, "校对...");
  op.work = [&] {
    const family::RangePlan p = PlanOrFail(job, chip);
    StartReading(job, chip, p.device);
    CompareRange(job.link, job.buffer, p.device, p.file, p.count, chip.orMask, *chip.map,
                 [&](int64_t d) { job.report.Progress(d - p.device); });
    job.report.Status("数据正确");
    job.report.Progress(p.file + p.count - 1);
  };
  return family::Execute(op, job);
}

void ReadBackBlock(family::Job& job, const BusChip& chip, int64_t device, std::span<uint8_t> dest) {
  ReleaseDataBus(job.link);
  SetChipAddress(job, chip, device);
  job.link.PinLow(kCePin);
  job.link.PinLow(kOePin);
  ReadBlock1K(job.link, dest);
  job.link.PinHigh(kOePin);
  job.link.SetBusDirection(kWriteBusDirection);
}

}  // namespace memory
