// The command-set flash engine.
#include "families/memory/CommandFlashEngine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "families/common/Profile.h"
#include "families/memory/ByteBusOps.h"
#include "families/memory/EmbeddedOperation.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "proto/Commands.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;

const CommandFlashRow& RowOf(const Job& job) { return job.RowAs<CommandFlashRow>(); }

BusChip ChipOf(const CommandFlashRow& r) {
  return {.lastAddress = r.LastAddress, .orMask = r.AddressOrMask, .map = &kFlash32Map,
          .vccPin = r.VccPin ? r.VccPin : 36,
          .contactMask = uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32,
          .align = r.Algorithm == FlashAlgorithm::BootBlock ? 1 : 256};
}

// The 12 V rule before anything is switched: the Vpp driver only on pins
// the part is rated for, two pins at once only with a second Vpp pin.
std::optional<family::Result> RefuseHighVoltage(Job& job, std::initializer_list<int> pins) {
  const CommandFlashRow& r = RowOf(job);
  const std::optional<std::string> refusal = HighVoltageRefusal(
      [&r](int pin) { return r.TakesHighVoltage(pin); }, pins, true, job.link.Traits().vppPinKeepsBit7);
  if (!refusal) return std::nullopt;
  job.report.Status(*refusal);
  return family::Result::Failed(family::Outcome::Refused);
}

// Only the address lines that change: port 1 always, the higher lines when
// their level differs from the one set last (the image drives none of them
// but port 1 here), WE# high once.
class AddressCursor {
 public:
  AddressCursor(lnk::Link& link, const BusChip& chip) : link_(link), chip_(chip) { known_.fill(-1); }
  void Set(int64_t address) {
    const uint32_t v = uint32_t(address) | uint32_t(chip_.orMask);
    link_.WritePort(1, lnk::kBitReverse[v & 0xFF]);
    for (int i = 0; i < chip_.map->count; ++i) {
      const int level = int((v >> (8 + i)) & 1);
      if (known_[size_t(i)] == level) continue;
      link_.SetPinLevel(level, chip_.map->highPins[size_t(i)]);
      known_[size_t(i)] = int8_t(level);
    }
    if (!weHigh_ && chip_.map->weHighPin) link_.PinHigh(chip_.map->weHighPin);
    weHigh_ = true;
  }

 private:
  lnk::Link& link_;
  const BusChip& chip_;
  std::array<int8_t, 12> known_;
  bool weHigh_ = false;
};

// Samples the data pins with OE# low (the bus read), leaving it for writing.
void QueueSample(lnk::Link& link) {
  ReleaseDataBus(link);
  link.PinLow(kOePin);
  link.QueueCmd1(OpSample3);
  link.PinHigh(kOePin);
  link.SetBusDirection(kWriteBusDirection);
}

// Programs `bytes` at `device` (inside one 1 KB block) with the part's
// command and time after each byte, reads the block back and programs the
// differing bytes again, up to the part's pulses. A byte that would need a
// 0 turned into a 1, or still differs, fails with the verify text (buffer
// address `file` + i).
void ProgramBlock(Job& job, const BusChip& chip, int64_t device, int64_t file, std::span<const uint8_t> bytes) {
  const CommandFlashRow& r = RowOf(job);
  SetChipAddress(job, chip, device);
  for (uint8_t b : bytes) {
    FlushIfFull(job.link, 64);
    QueueCommandProgram(job.link, r.ProgramCommand, b, r.ProgramUs);
  }
  std::array<uint8_t, kBlockSize> back;
  for (int pulse = 1;; ++pulse) {
    if (r.Algorithm == FlashAlgorithm::QuickPulse) QueueCommandWrite(job.link, 0x00);  // read mode with Vpp on
    ReadBackBlock(job, chip, device, back);
    std::vector<size_t> differ;
    for (size_t i = 0; i < bytes.size(); ++i)
      if (back[i] != bytes[i]) differ.push_back(i);
    if (differ.empty()) return;
    for (size_t i : differ)
      if ((bytes[i] & ~back[i]) || pulse >= r.MaxProgramPulses)
        throw family::OperationFailed(VerifyMismatchText(file + int64_t(i), bytes[i], back[i]));
    for (size_t i : differ) {
      FlushIfFull(job.link, 64);
      SetChipAddress(job, chip, device + int64_t(i));
      QueueCommandWrite(job.link, r.ProgramCommand);
      QueueCommandWrite(job.link, bytes[i]);
      QueueWaitUs(job.link, r.ProgramUs);
    }
  }
}

// The seven read cycles that lift the software data protection.
void DisableProtection(Job& job, const BusChip& chip) {
  ReleaseDataBus(job.link);
  job.link.PinLow(kOePin);
  job.link.PinHigh(kCePin);
  for (int32_t a : {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419, 0x041A}) {
    SetChipAddress(job, chip, a);
    job.link.PinLow(kCePin);
    job.link.PinHigh(kCePin);
  }
  job.link.FlushQueue();
}

// The status register read (70h, then the bus sampled with OE# low).
uint8_t ReadStatusRegister(lnk::Link& link) {
  QueueCommandWrite(link, 0x70);
  QueueSample(link);
  return link.ReadReply();
}

// The longest the status is polled for (below): 10 ms, then 100 more
// polls 30 ms apart.
constexpr int64_t kReadyPollMaxUs = 10000 + 100 * 30000;

// The boot-block part's erase or program its state machine may still run,
// waited for before its supplies go. While the boot pin is held at 12 V
// (OE# carries it) the status cannot be read without pulling OE# against
// it: the part is given its maximum then.
struct BootBlockOperation {
  std::shared_ptr<bool> bootHeld = std::make_shared<bool>(false);
  std::shared_ptr<EmbeddedOperation> embedded =
      std::make_shared<EmbeddedOperation>([held = bootHeld](lnk::Link& link) {
        if (*held) {
          link.FlushQueue();  // the wait queued before this look
          return true;
        }
        return (ReadStatusRegister(link) & 0x80) == 0;
      });
  // Named to the link at the Vcc rise: the link's order once the state
  // machine is done, on every end of the session.
  void NamePowerDown(lnk::Link& link) const { link.NamePowerDown(AfterEmbeddedOperation(embedded)); }
};

// The status register once the state machine is ready: polled every 30 ms,
// at most 101 times (the poll number in the status line). The operation
// ends there: seen done, or polled its maximum.
uint8_t WaitReady(Job& job, EmbeddedOperation& operation, const char* timeoutText) {
  job.link.QueueCmd1(OpWait10ms);
  for (int n = 0; n <= 100; ++n) {
    job.report.Status(std::to_string(n));
    const uint8_t status = ReadStatusRegister(job.link);
    if (status & 0x80) {
      operation.End();
      return status;
    }
    for (int i = 0; i < 3; ++i) job.link.QueueCmd1(OpWait10ms);
  }
  operation.End();
  throw family::OperationFailed(timeoutText);
}

// SR5 (erase), SR4 (program) or SR3 (Vpp low): the status cleared, the chip
// back to its array, and the operation fails with the status shown.
void CheckStatus(Job& job, uint8_t status, const char* errorText) {
  if ((status & 0x38) == 0) return;
  QueueCommandWrite(job.link, 0x50);
  QueueCommandWrite(job.link, 0xFF);
  job.link.FlushQueue();
  char text[96];
  std::snprintf(text, sizeof text, errorText, status);
  throw family::OperationFailed(text);
}

// ---- Write ---------------------------------------------------------------------------

// A boot-block part's block: the boot pin beside Vpp while the boot block
// is written (and off before its status is read: OE# has to go low for
// that), nothing read back but the status.
void ProgramBootBlock(Job& job, const BusChip& chip, const BootBlockOperation& operation, int64_t device,
                      std::span<const uint8_t> bytes) {
  const CommandFlashRow& r = RowOf(job);
  const bool boot = r.BootVppPin != 0 && r.InBootBlock(device);
  if (boot) {
    family::RaiseVpp(job, 0x80 | r.BootVppPin);
    *operation.bootHeld = true;
    job.link.QueueCmd1(OpWait10ms);
  }
  SetChipAddress(job, chip, device);
  operation.embedded->Begin(kReadyPollMaxUs);  // the programs go out with the queue's first flush
  for (uint8_t b : bytes) {
    FlushIfFull(job.link, 64);
    QueueCommandProgram(job.link, r.ProgramCommand, b, r.ProgramUs);
  }
  job.link.FlushQueue();
  if (boot) {
    family::RaiseVpp(job, r.VppPin);
    *operation.bootHeld = false;
  }
  CheckStatus(job, WaitReady(job, *operation.embedded, text::kWriteTimeout), text::kProgramStatus);
}

// The boot pin is needed where the range reaches the boot block.
bool WriteTouchesBootBlock(const Job& job, const BusChip& chip) {
  const CommandFlashRow& r = RowOf(job);
  if (r.BootVppPin == 0 || r.BootBlockFirst < 0) return false;
  const family::PlanResult planned =
      family::PlanRange(job.options.Get(family::kFileStart), job.options.Get(family::kDeviceStart),
                        job.options.Get(family::kLength), r.LastAddress, chip.align, chip.granule);
  return planned.plan && planned.plan->device <= r.BootBlockLast &&
         planned.plan->device + planned.plan->count > r.BootBlockFirst;
}

family::Result Write(Job& job) {
  const CommandFlashRow& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  const FlashAlgorithm a = r.Algorithm;
  if (a != FlashAlgorithm::Protected) {
    const int boot = a == FlashAlgorithm::BootBlock && WriteTouchesBootBlock(job, chip) ? r.BootVppPin : 0;
    if (auto refused = RefuseHighVoltage(job, {r.VppPin, boot})) return *refused;
  }
  Operation op = BusOperation(job, chip, "写...");
  const BootBlockOperation operation;
  if (a == FlashAlgorithm::BootBlock) {
    op.powerUp = [&] {
      job.link.SetGndPin(kGndPin);
      job.link.SetVppMillivolts(r.VppLevel);
      operation.NamePowerDown(job.link);
      RaiseVccBusReleased(job, chip.vccPin);
      // WE# and OE# high once Vcc is on (before, they would feed the chip).
      job.link.PinHigh(kWePin);
      job.link.PinHigh(kOePin);
      job.link.PinLow(kCePin);
      family::RaiseVpp(job, r.VppPin);
    };
  }
  op.work = [&] {
    const family::RangePlan p = PlanOrFail(job, chip);
    if (a == FlashAlgorithm::Protected) DisableProtection(job, chip);
    if (a == FlashAlgorithm::BootBlock) job.link.QueueCmd1(OpWait100ms);
    job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.PinLow(kCePin);
    if (a == FlashAlgorithm::QuickPulse) {
      family::RaiseVpp(job, r.VppPin);  // the programming voltage, checked as Vcc was
    }
    ForEachBlock(p.device, p.file, p.count, [&](int64_t d, int64_t f, int length) {
      job.report.Progress(f);
      if (a == FlashAlgorithm::BootBlock) ProgramBootBlock(job, chip, operation, d, job.Bytes(f, length));
      else ProgramBlock(job, chip, d, f, job.Bytes(f, length));
    });
    if (a != FlashAlgorithm::Protected) {
      QueueCommandWrite(job.link, a == FlashAlgorithm::QuickPulse ? 0x00 : 0xFF);  // the array again
      job.link.SetVppPin(0);
    }
    job.report.Progress(p.file + p.count - 1);
    job.report.Status("OK!");
  };
  return family::Execute(op, job);
}

// ---- Erase ---------------------------------------------------------------------------

// The Quick-Erase of the datasheet: every byte programmed to 00h, then
// erase pulses, each followed by the erase verify of every address from
// the first one not yet erased.
family::Result EraseQuickPulse(Job& job) {
  const CommandFlashRow& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  if (auto refused = RefuseHighVoltage(job, {r.VppPin})) return *refused;
  Operation op = BusOperation(job, chip, "擦除...");
  op.powerUp = [&] {
    job.link.SetGndPin(kGndPin);
    RaiseVccBusReleased(job, chip.vccPin);
    family::RaiseVpp(job, r.VppPin);
  };
  op.work = [&] {
    job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.PinLow(kCePin);
    // Every byte to 00h first (a block already all 00h is left).
    static const std::array<uint8_t, kBlockSize> kZeros{};
    std::array<uint8_t, kBlockSize> block;
    for (int64_t a = 0; a <= r.LastAddress; a += kBlockSize) {
      job.report.Progress(a);
      const int length = int(std::min<int64_t>(kBlockSize, r.LastAddress + 1 - a));
      QueueCommandWrite(job.link, 0x00);
      ReadBackBlock(job, chip, a, block);
      if (std::all_of(block.begin(), block.begin() + length, [](uint8_t b) { return b == 0; })) continue;
      ProgramBlock(job, chip, a, a, std::span<const uint8_t>(kZeros.data(), size_t(length)));
    }
    AddressCursor cursor(job.link, chip);
    int64_t next = 0;  // the first address not yet verified erased
    int shown = -1;
    for (int pulses = 0; next <= r.LastAddress;) {
      if (pulses >= r.MaxErasePulses) throw family::OperationFailed("Bad!!!");
      QueueCommandWrite(job.link, 0x20);  // erase set-up
      QueueCommandWrite(job.link, 0x20);  // erase: until the next command
      QueueWaitUs(job.link, r.ErasePulseUs);
      ++pulses;
      while (next <= r.LastAddress) {
        const int percent = int(next * 100 / (int64_t(r.LastAddress) + 1));
        if (percent != shown) {
          char text[16];
          std::snprintf(text, sizeof text, " %d%%", percent);
          job.report.Status(text);
          job.report.Progress(next);
          shown = percent;
        }
        const int n = int(std::min<int64_t>(64, r.LastAddress + 1 - next));
        for (int k = 0; k < n; ++k) {
          cursor.Set(next + k);
          QueueCommandWrite(job.link, 0xA0);  // erase verify of this address
          QueueWaitUs(job.link, 10);
          QueueSample(job.link);
        }
        job.link.ReadReply();
        int k = 0;
        while (k < n && job.link.Reply(k) == 0xFF) ++k;
        next += k;
        if (k < n) break;  // not yet erased: another pulse
      }
    }
    QueueCommandWrite(job.link, 0x00);
    job.link.SetVppPin(0);
    job.report.Progress(r.LastAddress);
    job.report.Status("OK");
  };
  return family::Execute(op, job);
}

// The boot-block parts: every block of the row's table erased and polled.
// A boot block takes the boot pin beside Vpp until its erase has ended;
// OE# carries it then, so the status can be read only afterwards: it is
// held as long as the window's poll would wait.
family::Result EraseBootBlock(Job& job) {
  const CommandFlashRow& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  bool bootInTable = false;
  {
    int64_t a = 0;
    for (const EraseBlock& b : r.EraseBlocks) {
      if (b.Count == 0) break;
      for (int i = 0; i < b.Count; ++i, a += int64_t(b.Kb) * 1024) bootInTable |= r.InBootBlock(a);
    }
  }
  if (auto refused = RefuseHighVoltage(job, {r.VppPin, bootInTable ? r.BootVppPin : 0})) return *refused;
  Operation op = BusOperation(job, chip, "擦除...");
  const BootBlockOperation operation;
  op.powerUp = [&] {
    job.link.SetGndPin(kGndPin);
    job.link.SetVppMillivolts(r.VppLevel);
    operation.NamePowerDown(job.link);
    RaiseVccBusReleased(job, chip.vccPin);
    family::RaiseVpp(job, r.VppPin);
  };
  op.work = [&] {
    constexpr int kBootHoldSteps = 31;  // 100 ms steps: the 101 polls 30 ms apart
    int64_t a = 0;
    for (const EraseBlock& b : r.EraseBlocks) {
      if (b.Count == 0) break;
      job.report.Progress(a);
      for (int i = 0; i < b.Count; ++i, a += int64_t(b.Kb) * 1024) {
        const bool boot = r.BootVppPin != 0 && r.InBootBlock(a);
        if (boot) {
          family::RaiseVpp(job, 0x80 | r.BootVppPin);
          *operation.bootHeld = true;
          job.link.QueueCmd1(OpWait10ms);
        }
        job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
        job.link.SetBusDirection(kWriteBusDirection);
        job.link.PinLow(kCePin);
        SetChipAddress(job, chip, a);
        QueueCommandWrite(job.link, 0x20);
        QueueCommandWrite(job.link, 0xD0);
        operation.embedded->Begin((boot ? kBootHoldSteps * int64_t(100000) : 0) + kReadyPollMaxUs);
        job.link.FlushQueue();
        if (boot) {
          for (int step = 0; step < kBootHoldSteps; ++step) {
            job.link.QueueCmd1(OpWait100ms);
            job.link.FlushQueue();
          }
          family::RaiseVpp(job, r.VppPin);
          *operation.bootHeld = false;
        }
        CheckStatus(job, WaitReady(job, *operation.embedded, text::kEraseTimeout), text::kEraseStatus);
        family::CheckOverCurrent(job);
        job.link.QueueCmd1(OpWait100ms);
      }
    }
    QueueCommandWrite(job.link, 0xFF);
    job.link.SetVppPin(0);
    job.report.Progress(r.LastAddress);
    job.report.Status("终止");
  };
  return family::Execute(op, job);
}

// The SST28SF040A type: protection lifted, then the chip erase (30h 30h)
// or every 256-byte sector of the length field (20h D0h), each with the
// part's erase time. The blank check after it tells whether it took.
family::Result EraseProtected(Job& job) {
  const CommandFlashRow& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  Operation op = BusOperation(job, chip, "擦除...");
  op.work = [&] {
    DisableProtection(job, chip);
    job.link.SetBusDirection(kWriteBusDirection);
    SetChipAddress(job, chip, 0);
    job.link.PinHigh(kOePin);
    job.link.PinHigh(kCePin);
    const auto command = [&](uint8_t v) {
      job.link.PinLow(kCePin);
      QueueCommandWrite(job.link, v);
      job.link.PinHigh(kCePin);
    };
    if (job.options.Get(kEraseModeOption) == 0) {
      command(0x30);
      command(0x30);
      QueueWaitUs(job.link, r.ChipEraseUs);
      job.link.FlushQueue();
    } else {
      const int64_t length = job.options.Get(family::kLength);
      for (int64_t a = 0; a < length && a <= r.LastAddress; a += 0x100) {
        SetChipAddress(job, chip, a);
        command(0x20);
        command(0xD0);
        QueueWaitUs(job.link, r.SectorEraseUs);
        job.link.FlushQueue();
        job.report.Progress(a);
      }
    }
    job.report.Status("OK");
  };
  return family::Execute(op, job);
}

// The boot-block parts answer the identifier command (90h): their RP# pin
// sits where the 12 V code read drives every pin low (deep power-down).
family::Result IdentifyByCommand(Job& job, const BusChip& chip) {
  std::array<uint8_t, 2> codes{};
  Operation op = BusOperation(job, chip, "");
  op.resetsErrorFlag = false;
  op.work = [&] {
    job.link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.PinLow(kCePin);
    SetChipAddress(job, chip, 0);
    QueueCommandWrite(job.link, 0x90);
    QueueSample(job.link);
    SetChipAddress(job, chip, 1);
    QueueSample(job.link);
    job.link.ReadReply();
    codes = {job.link.Reply(0), job.link.Reply(1)};
    QueueCommandWrite(job.link, 0xFF);
    job.link.FlushQueue();
  };
  const family::Result result = family::Execute(op, job);
  if (result.outcome != family::Outcome::Done) return result;
  return CheckCodes(job, codes);
}

family::Result Identify(Job& job) {
  const CommandFlashRow& r = RowOf(job);
  if (r.Algorithm == FlashAlgorithm::Protected) return family::Result::Failed(family::Outcome::Refused);
  const BusChip chip = ChipOf(r);
  if (r.Algorithm == FlashAlgorithm::BootBlock) return IdentifyByCommand(job, chip);
  int contact = 0;
  family::Result result = family::Guard(job, [&] { contact = job.services.ContactCheck(kGndPin, chip.contactMask); });
  if (result.outcome != family::Outcome::Done) return result;
  if (contact == 0) return family::Result::Failed(family::Outcome::Refused);
  return ReadAndCheckCodes(job, chip.vccPin);
}

}  // namespace

int CommandFlashEngine::RowVccMillivolts(const family::Selection& selection, const std::any& row) const {
  const int vccParam = selection.GetParam("vcc=");
  return std::any_cast<const CommandFlashRow&>(row).Algorithm != FlashAlgorithm::BootBlock && vccParam >= 2500
             ? vccParam
             : 5000;
}

family::Result CommandFlashEngine::Setup(Job& job) {
  bool connected = false;
  family::Result r = family::Guard(job, [&] {
    connected = BeginSetup(job);
    if (!connected) return;
    const CommandFlashRow& row = RowOf(job);
    const int vcc = RowVccMillivolts(job.selection, job.row);
    job.link.SetGndPin(kGndPin);
    job.link.SetVppMillivolts(row.Algorithm == FlashAlgorithm::QuickPulse ? row.VppLevel : 0);
    job.link.SetVccMillivolts(vcc);
    if (row.Algorithm != FlashAlgorithm::Protected) ShowDeviceRange(job, row.LastAddress);  // its title stays
    if (row.Algorithm == FlashAlgorithm::BootBlock) job.link.BuildBitReverseAndReset();
    job.options.Set(family::kLength, row.LastAddress);
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;  // nothing set up
  return r;
}

family::Result CommandFlashEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write || RowOf(job).Algorithm == FlashAlgorithm::BlockErase) return {};
  return family::CheckPlan(PlanOf(job, ChipOf(RowOf(job))), job);
}

family::Result CommandFlashEngine::Run(family::OpId op, Job& job) {
  const CommandFlashRow& r = RowOf(job);
  const BusChip chip = ChipOf(r);
  switch (op) {
    case family::op::Read: return ReadChip(job, chip);
    case family::op::Blank: return BlankChip(job, chip, r.Algorithm != FlashAlgorithm::BootBlock);
    case family::op::Verify: return VerifyChip(job, chip);
    case family::op::Identify: return Identify(job);
    case family::op::Write:
    case family::op::Erase:
      if (r.Algorithm == FlashAlgorithm::BlockErase) {
        job.report.Status(text::kBlockEraseRow);
        return family::Result::Failed(family::Outcome::Refused);
      }
      if (op == family::op::Write) return Write(job);
      switch (r.Algorithm) {
        case FlashAlgorithm::QuickPulse: return EraseQuickPulse(job);
        case FlashAlgorithm::BootBlock: return EraseBootBlock(job);
        case FlashAlgorithm::Protected: return EraseProtected(job);
        case FlashAlgorithm::BlockErase: break;
      }
      break;
    default: break;
  }
  return family::Result::Failed(family::Outcome::Refused);
}

int32_t CommandFlashEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const CommandFlashRow&>(row).LastAddress;
}

void CommandFlashEngine::Close(Job& job) {
  job.link.PowerOff();
  job.link.SetVppMillivolts(0);
  job.link.SetVppPin(0);
  job.link.DriveAllPins(0);
}

}  // namespace memory
