// The SRAM module engine.
#include "testers/SramEngine.h"

#include <array>
#include <functional>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/ParallelBus.h"
#include "proto/Commands.h"
#include "testers/TesterTexts.h"

namespace testers {

namespace {

using family::Job;
using family::Operation;
using memory::kBlockSize;

const DsRamRow& RowOf(const Job& job) { return job.RowAs<DsRamRow>(); }

void Address(Job& job, int64_t address) {
  memory::SetAddress(job.link, int32_t(address), int32_t(RowOf(job).HighMask), kSramMap);
}

// The module's power-down (PowerDown below), as the link keeps it.
lnk::Link::PartPowerDown OwnPowerDown(int wePin) {
  return [wePin](lnk::Link& l) {
    l.SetPinReleased(kSramCePin, 1);
    if (wePin != 0) l.SetPinReleased(wePin, 1);
    l.PowerDown();
  };
}

// Chip deselected, outputs released; Vcc stays where it is. CE# is named
// to the power-downs that follow as a pin to let go of while Vcc is on:
// whichever window's set-up switches the kept Vcc off, the module stays
// deselected (CE# at the pull-up) as its supply falls and the other pins
// go low, so that no write cycle opens (see PowerDown below).
void Deselect(Job& job) {
  job.link.PinHigh(kSramCePin);
  job.link.PinLow(kSramOePin);
  job.link.ChipDrives(uint64_t(1) << (kSramCePin - 1));
  job.link.FlushQueue();
}

// Vcc on with the chip deselected and WE# high, so that the rising supply
// meets no open write cycle (pins left low by a power-down would write
// whatever the data pins carry). Neither pin is driven high before Vcc
// (it would feed the unpowered chip through its input): both are released
// to the pull-up while Vcc rises and driven high once it is on. `settle`
// waits before Vcc goes on.
void PowerUpIdle(Job& job, bool settle) {
  const int pins[] = {kSramCePin, RowOf(job).WePin};
  for (int pin : pins) {
    job.link.SetPinReleased(pin, 1);
    job.link.PinHigh(pin);  // taken into the latch only
  }
  if (settle) job.link.QueueCmd1(OpWait100ms);
  job.link.NamePowerDown(OwnPowerDown(RowOf(job).WePin));
  family::RaiseVcc(job, RowOf(job).VccPin);  // a fault ends here, CE# and WE# still released
  for (int pin : pins) job.link.SetPinReleased(pin, 0);
}

// Vcc off. CE# and WE# go to the pull-up first, while Vcc is on: the
// chip stays deselected while its supply falls and the other pins go low
// (both driven low on the falling chip would open a write cycle at
// whatever the address and data pins carry, and a non-volatile module
// would keep it). The power-up drives them again. Named to the link at
// the power-up: every end of the module's session runs it, an
// over-current's, a link failure's, and the next job's start that finds
// the module's Vcc kept on.
void PowerDown(Job& job) { OwnPowerDown(RowOf(job).WePin)(job.link); }

// The operation frame: after a successful work the chip is only
// deselected (Vcc stays); any other end switches Vcc off.
struct Frame {
  Operation op;
  bool succeeded = false;
};

void Base(Job& job, Frame& f, const char* stepText) {
  f.op.stepText = stepText;
  f.op.overCurrentCheck = [&job] { return job.services.OverCurrentOk(); };
  f.op.switchOff = [&job, &f] {
    if (f.succeeded) Deselect(job);
    else PowerDown(job);
  };
}

// Row 0 ("???") has no part: nothing to read or write.
bool Refused(Job& job, family::Result& result) {
  if (RowOf(job).Size() > 0) return false;
  job.report.Status(text::kNoPartChosen);
  result = family::Result::Failed(family::Outcome::Refused);
  return true;
}

family::RangePlan PlanOrFail(const Job& job) {
  const int64_t start = job.options.Get(family::kDeviceStart);
  const family::PlanResult plan =
      family::PlanRange(start, start, job.options.Get(family::kLength), RowOf(job).LastAddress);
  if (!plan.plan) throw family::OperationFailed(plan.refusal);
  return *plan.plan;
}

family::Result Read(Job& job) {
  family::Result result;
  if (Refused(job, result)) return result;
  const DsRamRow& r = RowOf(job);
  Frame f;
  Base(job, f, text::kReading);
  f.op.resetsErrorFlag = false;
  f.op.powerUp = [&] { PowerUpIdle(job, false); };
  f.op.work = [&] {
    const int64_t length = job.options.Get(family::kLength);
    memory::ReleaseDataBus(job.link);  // before OE# and CE# turn the chip's outputs on
    Address(job, 0);
    job.link.PinLow(kSramOePin);
    job.link.PinLow(kSramCePin);
    int64_t a = 0;
    do {
      Address(job, a);
      job.report.Progress(a);
      memory::ReadBlock1K(job.link, job.Bytes(a, kBlockSize));
      a += kBlockSize;
    } while (a <= r.LastAddress && a < length);
    job.report.Progress(a - 1);
    job.report.Status(text::kDone);
    f.succeeded = true;
  };
  return family::Execute(f.op, job);
}

// The write loop over the plan: the byte on port 2, one WE# strobe (a pin
// pulse on the 24-pin part's pin 29), the counter one on. A block never
// crosses a 1 KB boundary (the image's counter wraps there).
void WriteRange(Job& job, const family::RangePlan& p) {
  const DsRamRow& r = RowOf(job);
  memory::ForEachBlock(p.device, p.file, p.count, [&](int64_t d, int64_t file, int length) {
    memory::FlushIfFull(job.link, length * 6 + 64);
    const std::span<const uint8_t> bytes = job.Bytes(file, length);
    job.link.PinHigh(r.WePin);
    job.link.SetBusDirection(memory::kWriteBusDirection);
    Address(job, d);
    job.report.Progress(d);
    job.link.PinHigh(kSramOePin);  // the chip's outputs off before CE# selects it
    job.link.PinLow(kSramCePin);
    for (int j = 0; j < length; ++j) {
      job.link.WritePort(2, bytes[size_t(j)]);
      if (r.WePin == kSramWePin24) {
        job.link.PinLow(kSramWePin24);
        job.link.PinHigh(kSramWePin24);
      } else {
        memory::QueueWriteStrobe(job.link, r.WePin);
      }
      job.link.QueueCmd1(BusNextAddress);
    }
  });
  job.link.PinHigh(kSramCePin);
  job.link.PinLow(kSramOePin);
  job.link.FlushQueue();
  job.report.Progress(p.device + p.count - 1);
}

void VerifyRange(Job& job, const family::RangePlan& p) {
  memory::ReleaseDataBus(job.link);  // the write's last byte off the bus before the outputs come on
  job.link.PinLow(kSramCePin);
  job.link.PinLow(kSramOePin);
  memory::CompareRange(job.link, job.buffer, p.device, p.file, p.count, int32_t(RowOf(job).HighMask), kSramMap,
                       [&](int64_t d) { job.report.Progress(d); });
  job.link.PinHigh(kSramCePin);
  job.link.PinLow(kSramOePin);
  job.link.FlushQueue();
  job.report.Progress(p.device + p.count - 1);
}

// The scan switches Vcc off: a chip still powered from the last operation
// goes down first, as at any other end.
int ContactCheck(Job& job) {
  PowerDown(job);
  return job.services.ContactCheck(kSramGndPin, RowOf(job).ContactMask);
}

// Write and Verify over the range fields: the plan before Vcc goes on
// (a refused range switches nothing on), then `body`. A write checks the
// contacts first and lets Vcc settle before and after it goes on.
family::Result RangeOperation(Job& job, bool write, const char* stepText, const char* doneText,
                              const std::function<void(const family::RangePlan&)>& body) {
  family::Result result;
  if (Refused(job, result)) return result;
  Frame f;
  Base(job, f, stepText);
  family::RangePlan p;
  if (write) f.op.contactCheck = [&] { return ContactCheck(job); };
  f.op.powerUp = [&] {
    p = PlanOrFail(job);
    PowerUpIdle(job, write);
  };
  f.op.work = [&] {
    if (write) job.link.QueueCmd1(OpWait100ms);
    body(p);
    job.report.Status(doneText);
    f.succeeded = true;
  };
  return family::Execute(f.op, job);
}

family::Result Write(Job& job) {
  return RangeOperation(job, true, text::kWriting, text::kDone, [&](const family::RangePlan& p) { WriteRange(job, p); });
}

family::Result Verify(Job& job) {
  return RangeOperation(job, false, text::kVerifying, text::kVerifyDone,
                        [&](const family::RangePlan& p) { VerifyRange(job, p); });
}

// The random test: the buffer over the chip := random bytes, then write and
// verify the whole chip with the window's device start and length ignored.
family::Result RandomTest(Job& job, uint32_t seed) {
  family::Result result;
  if (Refused(job, result)) return result;
  const DsRamRow& r = RowOf(job);
  Frame f;
  Base(job, f, text::kTesting);
  f.op.contactCheck = [&] { return ContactCheck(job); };
  const family::RangePlan p{.file = 0, .device = 0, .count = int64_t(r.Size())};
  f.op.powerUp = [&] {
    FillRandom(job.Bytes(0, p.count), seed);
    PowerUpIdle(job, true);
  };
  f.op.work = [&] {
    job.link.QueueCmd1(OpWait100ms);
    try {
      WriteRange(job, p);
      VerifyRange(job, p);
    } catch (const family::OperationFailed&) {
      throw family::OperationFailed(text::kTestBad);
    }
    job.report.Status(text::kTestGood);
    f.succeeded = true;
  };
  result = family::Execute(f.op, job);
  if (result.outcome == family::Outcome::Refused || result.outcome == family::Outcome::LinkFailed)
    job.report.Status(text::kTestBad);
  return result;
}

// Before Auto (its pre-check, after the window asked every ticked step's
// needs): a chip the last operation left powered goes down before a
// refusal's message shows.
family::Result AutoCheck(Job& job) {
  const bool write = job.options.Get(std::string(family::kAutoStepOption) + "write") != 0;
  const family::Result needs = family::CheckNeeds({.bufferWindow = write}, job, true);
  if (needs.ok()) return needs;
  const family::Result down = family::Guard(job, [&] { PowerDown(job); });
  return down.outcome == family::Outcome::LinkFailed ? down : needs;
}

}  // namespace

void FillRandom(std::span<uint8_t> bytes, uint32_t seed) {
  uint32_t x = seed;
  for (uint8_t& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
}

family::Result SramEngine::Setup(Job& job) {
  bool connected = false;
  family::Result result = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (!job.link.Connected()) {
      job.report.Status(text::kNotConnected);
      return;
    }
    connected = true;
    job.report.Status("OK ");
    job.link.LoadFpgaImage("vudorur.bit");
    const DsRamRow& r = RowOf(job);
    job.options.SetText(family::kTitle, "0 to " + family::FormatHex(r.LastAddress));
    job.link.SetVppMillivolts(0);
    job.link.BuildBitReverseAndReset();
    // The whole part (the length is a count of bytes).
    job.options.Set(family::kLength, r.Size());
    job.link.SetGndPin(kSramGndPin);
    job.link.SetVccMillivolts(5000);
  });
  if (result.outcome == family::Outcome::Done && !connected) result = family::Result::Failed(family::Outcome::Refused);
  return result;
}

// The write button takes the buffer as it is. Auto's ticked write asks for
// the buffer window in Auto's pre-check, before the chain and with Vcc
// taken off first (the last operation may have left it on), so that its
// message never waits with the chip powered (AutoCheck).
family::Needs SramEngine::NeedsOf(family::OpId, const Job&) const { return {}; }

family::Result SramEngine::Run(family::OpId op, Job& job) {
  switch (op) {
    case family::op::Read: return Read(job);
    case family::op::Write: return Write(job);
    case family::op::Verify: return Verify(job);
    case kOpRandomTest: return RandomTest(job, 0x2545F491u + 0x9E3779B9u * ++runs_);
    case kOpSramAutoCheck: return AutoCheck(job);
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t SramEngine::JobEnd(const std::any& row) const { return std::any_cast<const DsRamRow&>(row).LastAddress; }

void SramEngine::Close(Job& job) {
  job.link.PowerOff();
  job.link.SetVppPin(0);
  job.link.DriveAllPins(0);
  // The pins a power-down left to the pull-up are driven again (low).
  for (int pin : {kSramCePin, kSramWePin24, RowOf(job).WePin})
    if (pin != 0) job.link.SetPinReleased(pin, 0);
  job.link.FlushQueue();
}

}  // namespace testers
