// The 5 V JEDEC flash engine.
#include "families/memory/FlashEngine.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/EmbeddedOperation.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ParallelBus.h"
#include "proto/Commands.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;
using family::Result;

// The addresses a protect reads its own result back at.
std::vector<int32_t> ProtectionReadsOf(const FlashProcedures& p) {
  std::vector<int32_t> reads;
  for (int32_t a : p.ProtectionReads)
    if (a >= 0) reads.push_back(a);
  return reads;
}

// One operation's run over the flavour and the captured row.
class FlashRun {
 public:
  FlashRun(const FlashFlavour& f, Job& job, FlashPart part) : f_(f), job_(job), r_(part) {}

  Result Read();
  Result Blank();
  Result Erase();
  Result Write();
  Result Verify();
  Result Identify();
  Result Unprotect(bool contact);
  Result Protect();
  Result AutoCheck();

 private:
  lnk::Link& link() { return job_.link; }
  void Address(int32_t a) { SetAddress(link(), a, r_.AddressOrMask, kFlash32Map); }
  int ContactCheck() { return job_.services.ContactCheck(kGndPin, r_.ContactMask); }
  int TmpPin() const { return int(job_.options.Get(kTmpPinOption)); }
  int Procedure() const { return int(job_.options.Get(kProcedureOption)); }

  // The operation skeleton in the window's style: contact check, step text,
  // over-current check, supplies off at every end.
  Operation Base(const OpStyle& style, bool contact) {
    Operation op;
    if (contact) op.contactCheck = [this] { return ContactCheck(); };
    op.stepText = style.step;
    op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
    op.switchOff = [this] { link().SupplyPinsOff(); };
    return op;
  }
  // Vcc onto the part, the current checked as it rises, with the part's
  // power-down named: the link's order once an erase or a program the
  // part still runs has ended, on every end of the session.
  void RaiseVcc() {
    link().NamePowerDown(AfterEmbeddedOperation(embedded_));
    RaiseVccBusReleased(job_, r_.VccPin);
  }
  // Ground (where the window selects it per operation), then Vcc.
  void PowerUp(const OpStyle& style) {
    if (style.gnd) link().SetGndPin(kGndPin);
    RaiseVcc();
  }
  void Done(const OpStyle& style) {
    if (*style.done) job_.report.Status(style.done);
  }
  // CE# and OE# low for reading (CE# high first where the window toggles it).
  void ReadEnables() {
    link().PinHigh(kWePin);
    link().PinLow(kOePin);
    if (f_.toggleCe) link().PinHigh(kCePin);
    link().PinLow(kCePin);
  }

  // The 12 V rule before anything is switched: the text, ErrorFlag 1.
  std::optional<Result> Refuse(std::initializer_list<int> pins) {
    const std::optional<std::string> refusal = HighVoltageRefusal(
        [this](int pin) { return r_.TakesHighVoltage(pin); }, pins, false, link().Traits().vppPinKeepsBit7);
    return Refused(refusal);
  }
  std::optional<Result> Refuse(const HvProcedure& procedure) {
    return Refused(RefuseProcedure(
        procedure, [this](int pin) { return r_.TakesHighVoltage(pin); }, link().Traits().vppPinKeepsBit7));
  }
  std::optional<Result> Refused(const std::optional<std::string>& refusal) {
    if (!refusal) return std::nullopt;
    job_.report.Status(*refusal);
    return Result::Failed(family::Outcome::Refused);
  }

  // A procedure run as an operation: the steps before its current check
  // power up, the check, the rest is the work.
  Result RunProcedure(const HvProcedure* procedure, const OpStyle& style, bool contact,
                      const std::function<void()>& after);

 public:
  // Whole 1 KB blocks from the device start rounded down to 256; the file
  // start moves with it, so verify pairs the same bytes as the write.
  family::PlanResult PlanOf() const {
    return family::PlanRange(job_.options.Get(family::kFileStart), job_.options.Get(family::kDeviceStart),
                             job_.options.Get(family::kLength), r_.LastAddress, 256, 1024);
  }
 private:
  family::RangePlan PlanOrFail() {
    const family::PlanResult plan = PlanOf();
    if (!plan.plan) throw family::OperationFailed(plan.refusal);
    return *plan.plan;
  }
  std::vector<int> DifferingBytes(JedecByteWriter& writer, int64_t device, std::span<const uint8_t> bytes,
                                  std::array<uint8_t, kBlockSize>& chip);
  // The protection read back with 12 V on A9 at `reads` (address 2 of a
  // sector each): true where one reads protected.
  bool ReadsProtected(const std::vector<int32_t>& reads);
  // Where the row's part protects sectors with 12 V (and no 12 V on RESET#
  // lifts it for the operation): every sector's protection read first (the
  // row's own addresses), a protected chip refused with `text` before
  // anything changes it. Nothing where the chip is open; the contact check
  // is made by it.
  std::optional<Result> RefuseWhileSectorsProtected(int tmp, bool& contact, const char* text);
  // The lockouts of the row's parts read in the software product
  // identification mode: those that read locked.
  std::vector<Lockout> LockedOut();
  // Where the row's parts have a boot-block lockout: the lockouts read
  // first, and a chip with one locked out over [first, last] refused with
  // `text` before anything changes it (the chip keeps a locked block
  // whatever it is told; no 12 V of these rows lifts it). The contact
  // check is made by it.
  std::optional<Result> RefuseWhileLockedOut(bool& contact, int64_t first, int64_t last, const char* text);
  // The unprotect procedure of the window's procedure number.
  const HvProcedure* UnprotectProcedure() const;

  const FlashFlavour& f_;
  Job& job_;
  FlashPart r_;
  // The erase or the byte programs the part may still run.
  std::shared_ptr<EmbeddedOperation> embedded_ = std::make_shared<EmbeddedOperation>(JedecBusy);
};

Result FlashRun::Read() {
  Operation op = Base(f_.read, f_.read.contact);
  op.resetsErrorFlag = false;
  op.powerUp = [&] {
    link().PinLow(kCePin);
    link().PinLow(kOePin);
    PowerUp(f_.read);
  };
  op.work = [&] {
    const int64_t length = job_.options.Get(family::kLength);
    ReleaseDataBus(link());
    Address(0);
    ReadEnables();
    link().FlushQueue();
    int64_t a = 0;
    for (; a <= r_.LastAddress; a += kBlockSize) {
      Address(int32_t(a));
      job_.report.Progress(a);
      ReadBlock1K(link(), job_.Bytes(a, kBlockSize));
      if (a >= length) {
        a += kBlockSize;
        break;
      }
    }
    // Vcc off: every pin low before it, the data bus let go of.
    link().SetVccPin(0);
    job_.report.Progress(a - 1);
    Done(f_.read);
  };
  op.switchOff = [&] { link().SupplyPinsOff(); };
  return family::Execute(op, job_);
}

Result FlashRun::Blank() {
  Operation op = Base(f_.blank, f_.blank.contact);
  if (f_.blankStatusFirst && op.contactCheck)
    op.contactCheck = [this] {
      job_.report.Status(f_.blank.step);
      return ContactCheck();
    };
  op.powerUp = [&] { PowerUp(f_.blank); };
  op.work = [&] {
    const int64_t length = job_.options.Get(family::kLength);
    ReleaseDataBus(link());
    ReadEnables();
    for (int64_t a = 0; a <= r_.LastAddress; a += kBlockSize) {
      Address(int32_t(a));
      job_.report.Progress(a);
      CheckBlankBlock(link(), a);
      if (a >= length) break;
    }
    Done(f_.blank);
    job_.report.Progress(r_.LastAddress);
  };
  op.switchOff = [&] { link().SupplyPinsOff(); };
  return family::Execute(op, job_);
}

// The chip erase, polled until the chip reports it done or the part's
// maximum erase time (or the device list's, where it is longer) has passed.
Result FlashRun::Erase() {
  const int tmp = TmpPin();
  if (auto refused = Refuse({r_.VppPin, tmp})) return *refused;
  bool contact = f_.erase.contact;
  // A boot block locked out keeps its bytes through the chip erase: the
  // lockouts are read first.
  if (auto refused = RefuseWhileLockedOut(contact, 0, r_.LastAddress, text::kBootBlockLockedOut)) return *refused;
  // An unprotect procedure the part or the programmer cannot take is left
  // out (the chip erase needs no 12 V); so is one the row's procedure
  // number does not name.
  bool unprotectLeftOut = false;
  const HvProcedure* u = f_.eraseUnprotectsFirst ? UnprotectProcedure() : nullptr;
  if (u)
    unprotectLeftOut = RefuseProcedure(*u, [this](int pin) { return r_.TakesHighVoltage(pin); },
                                       link().Traits().vppPinKeepsBit7)
                           .has_value();
  const bool unprotects = u && !unprotectLeftOut;
  // A row whose part protects sectors (or its boot block) with 12 V, read
  // back with 12 V on A9: a protected sector would keep its bytes while the
  // chip erase ends as if whole. Where the window runs no unprotect first
  // (or leaves it out), the protection of every sector is read before the
  // erase and a protected chip refused, naming it; an unprotect that runs
  // reads its own result back. A row that keeps 12 V on RESET# through the
  // erase ("tmp=") erases protected sectors too (the datasheet's temporary
  // sector unprotect): nothing to read.
  if (!unprotects) {
    if (auto refused = RefuseWhileSectorsProtected(
            tmp, contact, unprotectLeftOut ? text::kProtectedSectorsNoUnprotect : text::kLockedBlockStays))
      return *refused;
  }
  if (unprotects) {
    // The contact check, then the unprotect procedure, then the erase.
    if (contact) {
      int placed = 0;
      Result r = family::Guard(job_, [&] { placed = ContactCheck(); });
      if (r.outcome != family::Outcome::Done) return r;
      if (placed == 0) return Result::Failed(family::Outcome::Refused);
      contact = false;
    }
    Result u = Unprotect(false);
    if (u.outcome != family::Outcome::Done || u.errorFlag.value_or(0) != 0) return u;
  }
  Operation op = Base(f_.erase, contact);
  op.powerUp = [&] {
    if (f_.cycleReleasesVpp) link().SetVppPin(0);
    link().SetVccPin(0);
    link().DriveAllPins(0);
    // Every pin high once Vcc is on (before, they would feed the chip).
    PowerUp(f_.erase);
    link().DriveAllPins(0xFF);
    family::RaiseVpp(job_, r_.VppPin);
    if (tmp) family::RaiseVpp(job_, tmp);
  };
  op.work = [&] {
    int limitMs = r_.EraseMaxMs;
    if (f_.eraKey) limitMs = std::max<int64_t>(limitMs, job_.options.Get(kEraSecondsOption) * 1000);
    const int steps = (limitMs + 99) / 100;
    link().SetBusDirection(kWriteBusDirection);
    Address(0);
    if (f_.eraseShow == EraseShow::Bar) job_.report.ProgressRange(steps);
    if (f_.eraseShow == EraseShow::OnceText) job_.report.Status("擦除... ");
    link().PinHigh(kOePin);
    link().PinLow(kCePin);
    embedded_->Begin(int64_t(limitMs) * 1000);
    QueueJedecCycles(link(), kJedecChipErase);
    const PollResult done = PollEmbeddedOperation(link(), limitMs, [&](int step) {
      if (f_.eraseShow == EraseShow::Bar) job_.report.Progress(step);
      if (f_.eraseShow == EraseShow::StepText) job_.report.Status("擦除... " + std::to_string(step));
    });
    embedded_->End();  // done, or polled to its maximum
    if (done != PollResult::Done) throw family::OperationFailed(text::kEraseTimeout);
    if (f_.eraseShow == EraseShow::Bar) job_.report.Progress(steps);
    Done(f_.erase);
    link().SupplyPinsOff();
  };
  return family::Execute(op, job_);
}

// Reads back the 1 KB block at `device` into `chip`: the offsets where it
// differs from `bytes`. The bus is left for writing.
std::vector<int> FlashRun::DifferingBytes(JedecByteWriter& writer, int64_t device, std::span<const uint8_t> bytes,
                                     std::array<uint8_t, kBlockSize>& chip) {
  ReleaseDataBus(link());
  writer.SetAddress(int32_t(device));
  link().PinLow(kOePin);
  ReadBlock1K(link(), chip);
  link().PinHigh(kOePin);
  link().SetBusDirection(kWriteBusDirection);
  std::vector<int> differ;
  for (size_t j = 0; j < bytes.size(); ++j)
    if (chip[j] != bytes[j]) differ.push_back(int(j));
  return differ;
}

// Byte programs with the part's typical time after each (times the write
// speed's factor where the window has one), the block read back in the same
// transfer. A differing byte is programmed once more once the part's
// maximum time has passed (a slow byte has ended by then and the chip has
// taken the reset); a byte still differing, or one that would need a 0
// turned into a 1, stops the write with the verify text.
std::optional<Result> FlashRun::RefuseWhileSectorsProtected(int tmp, bool& contact, const char* text) {
  if (!r_.Procedures || r_.LockReads.empty() || tmp != 0) return std::nullopt;
  if (auto refused = Refuse({30})) return *refused;
  Operation check = Base(f_.erase, contact);
  check.stepText = "";
  check.overCurrentCheck = nullptr;  // each rise checks its own current
  check.work = [&] {
    if (ReadsProtected(r_.LockReads)) throw family::OperationFailed(text);
  };
  Result r = family::Execute(check, job_);
  if (!r.ok()) return r;
  contact = false;
  return std::nullopt;
}

std::optional<Result> FlashRun::RefuseWhileLockedOut(bool& contact, int64_t first, int64_t last, const char* text) {
  if (r_.Lockouts.empty()) return std::nullopt;
  Operation check = Base(f_.erase, contact);
  check.stepText = "";
  check.overCurrentCheck = nullptr;  // the rise checks its own current
  check.work = [&] {
    for (const Lockout& l : LockedOut())
      if (l.first <= last && l.last >= first) throw family::OperationFailed(text);
  };
  Result r = family::Execute(check, job_);
  if (!r.ok()) return r;
  contact = false;
  return std::nullopt;
}

// Vcc, the software product identification entry (AAh 55h 90h), a byte at
// each lockout's address, the exit (AAh 55h F0h), Vcc off.
std::vector<Lockout> FlashRun::LockedOut() {
  link().SetGndPin(kGndPin);
  RaiseVcc();
  // The chip's outputs off before the data port drives.
  link().PinHigh(kOePin);
  link().SetBusDirection(kWriteBusDirection);
  Address(0);
  link().PinLow(kCePin);
  QueueJedecCycles(link(), kJedecIdEntry);
  QueueWaitUs(link(), 10);
  ReleaseDataBus(link());
  for (const Lockout& l : r_.Lockouts) {
    Address(l.read);
    link().PinLow(kOePin);
    link().QueueCmd1(OpSample3);
    link().PinHigh(kOePin);
  }
  link().ReadReply();
  std::vector<Lockout> locked;
  for (size_t i = 0; i < r_.Lockouts.size(); ++i)
    if (link().Reply(int(i)) & 1) locked.push_back(r_.Lockouts[i]);
  link().SetBusDirection(kWriteBusDirection);
  Address(0);
  QueueJedecCycles(link(), kJedecIdExit);
  QueueWaitUs(link(), 10);
  link().SetVccPin(0);
  return locked;
}

// A protected sector takes no byte: the protection is read before the
// write (RefuseWhileSectorsProtected), where the part gives it.
Result FlashRun::Write() {
  const int tmp = TmpPin();
  if (auto refused = Refuse({tmp})) return *refused;
  bool contact = f_.write.contact;
  // A block locked out takes no byte: refused where the write reaches one.
  if (const family::PlanResult plan = PlanOf(); plan.plan && plan.plan->count > 0)
    if (auto refused = RefuseWhileLockedOut(contact, plan.plan->device, plan.plan->device + plan.plan->count - 1,
                                            text::kBootBlockLockedOutWrite))
      return *refused;
  if (auto refused = RefuseWhileSectorsProtected(tmp, contact, text::kSectorsWriteProtected)) return *refused;
  Operation op = Base(f_.write, contact);
  op.powerUp = [&] { PowerUp(f_.write); };
  op.work = [&] {
    const family::RangePlan p = PlanOrFail();
    const int factor = *f_.speedOption ? 1 + int(std::max<int64_t>(0, job_.options.Get(f_.speedOption))) : 1;
    const int waitUs = r_.ProgramTypicalUs * factor;
    link().SetBusDirection(kWriteBusDirection);
    link().PinLow(kCePin);
    link().PinHigh(kOePin);
    if (tmp) family::RaiseVpp(job_, tmp);
    JedecByteWriter writer(link(), r_.AddressOrMask);
    std::array<uint8_t, kBlockSize> chip;
    const auto fail = [&](int64_t f, int j, std::span<const uint8_t> bytes) {
      embedded_->End();  // read back after the part's maximum time
      throw family::OperationFailed(VerifyMismatchText(f + j, bytes[size_t(j)], chip[size_t(j)]));
    };
    // Blocks cut at the 1 KB boundaries of the image's block counter, so
    // every block reads back from its own first address.
    ForEachBlock(p.device, p.file, p.count, [&](int64_t d, int64_t f, int length) {
      const std::span<uint8_t> bytes = job_.Bytes(f, length);
      job_.report.Progress(f);
      writer.SetAddress(int32_t(d));
      embedded_->Begin(r_.ProgramMaxUs);
      for (int j = 0; j < length; ++j) writer.Program(int32_t(d + j), bytes[size_t(j)], waitUs);
      std::vector<int> differ = DifferingBytes(writer, d, bytes, chip);
      if (differ.empty()) {
        embedded_->End();  // every byte reads back: none runs
        return;
      }
      QueueWaitUs(link(), r_.ProgramMaxUs);
      QueueJedecCycles(link(), kJedecReset);  // leaves a failed program (DQ5)
      differ = DifferingBytes(writer, d, bytes, chip);
      for (int j : differ)
        if (bytes[size_t(j)] & ~chip[size_t(j)]) fail(f, j, bytes);  // a 0 does not become 1
      for (int j : differ) writer.Program(int32_t(d + j), bytes[size_t(j)], r_.ProgramMaxUs);
      differ = DifferingBytes(writer, d, bytes, chip);
      if (!differ.empty()) fail(f, differ.front(), bytes);
      embedded_->End();
    });
    job_.report.Progress(p.file + p.count - 1);
    Done(f_.write);
    link().SupplyPinsOff();
    link().PinLow(kOePin);
    link().PinLow(kCePin);
  };
  op.switchOff = [&] {
    link().SupplyPinsOff();
    link().DriveAllPins(0);
  };
  return family::Execute(op, job_);
}

Result FlashRun::Verify() {
  Operation op = Base(f_.verify, f_.verify.contact);
  op.powerUp = [&] { PowerUp(f_.verify); };
  op.work = [&] {
    // Exactly the bytes the write programs, paired the same way.
    const family::RangePlan p = PlanOrFail();
    ReleaseDataBus(link());
    ReadEnables();
    Address(int32_t(p.device));
    CompareRange(link(), job_.buffer, p.device, p.file, p.count, r_.AddressOrMask, kFlash32Map,
                 [&](int64_t d) { job_.report.Progress(d - p.device); });
    Done(f_.verify);
    job_.report.Progress(p.file + p.count - 1);
  };
  op.switchOff = [&] { link().SupplyPinsOff(); };
  return family::Execute(op, job_);
}

// The codes against the device list's: a chip with other codes fails with
// "型号不对! R=(..) S=(..)".
Result CheckCodes(Job& job, uint8_t manufacturer, uint8_t device) {
  job.options.Set("readSignature", int64_t(manufacturer) | int64_t(device) << 8);
  const auto& expected = job.selection.expectedSignature;
  if (expected[0] == 0 || (manufacturer == expected[0] && device == expected[1])) {
    Result ok;
    ok.errorFlag = 0;
    return ok;
  }
  char text[96];
  std::snprintf(text, sizeof text, "型号不对! R=(%02x,%02x)  S=(%02x,%02x)", manufacturer, device, expected[0],
                expected[1]);
  job.report.Status(text);
  return Result::Failed(family::Outcome::ChipFailed);
}

Result FlashRun::Identify() {
  if (f_.identify == IdForm::None) return Result::Failed(family::Outcome::Refused);
  if (f_.identifyContact) {
    int placed = 0;
    Result r = family::Guard(job_, [&] { placed = ContactCheck(); });
    if (r.outcome != family::Outcome::Done) return r;
    if (placed == 0) return Result::Failed(family::Outcome::Refused);
  }
  const int vccPin = r_.VccPin ? r_.VccPin : 36;
  if (f_.identify == IdForm::Codes) return ReadAndCheckCodes(job_, vccPin);
  if (f_.identify == IdForm::ThreeBytes) {
    std::array<uint8_t, 3> bytes{};
    Result r = family::Guard(job_, [&] {
      ReadCodes(link(), job_.services, vccPin);
      // The code read's reply holds its three samples: the codes and the
      // byte at address 2.
      for (int i = 0; i < 3; ++i) bytes[size_t(i)] = link().Reply(i);
    });
    if (r.outcome != family::Outcome::Done) return r;
    char text[32];
    std::snprintf(text, sizeof text, "%02x,%02x,%02x", bytes[0], bytes[1], bytes[2]);
    job_.report.Status(text);
    return CheckCodes(job_, bytes[0], bytes[1]);
  }
  // The window's own identifier read: 12 V on A9, one block from address 0.
  if (auto refused = Refuse({30})) return *refused;
  std::array<uint8_t, kBlockSize> block{};
  Operation op = Base(OpStyle{}, false);
  op.powerUp = [&] {
    RaiseVcc();  // Vcc before the address lines
    Address(0);
  };
  op.work = [&] {
    family::RaiseVpp(job_, 30);  // A9 at 12 V
    ReleaseDataBus(link());
    ReadEnables();
    link().FlushQueue();
    ReadBlock1K(link(), block);
    link().SetVppPin(0);
    link().SetVccPin(0);
    char text[64];
    std::snprintf(text, sizeof text, "MFG:%02x, Device:%02x, Protect:%02x", block[0], block[1], block[2]);
    job_.report.Status(text);
  };
  Result r = family::Execute(op, job_);
  if (!r.ok()) return r;
  return CheckCodes(job_, block[0], block[1]);
}

Result FlashRun::RunProcedure(const HvProcedure* procedure, const OpStyle& style, bool contact,
                         const std::function<void()>& after) {
  if (procedure)
    if (auto refused = Refuse(*procedure)) return *refused;
  std::span<const HvStep> before, rest;
  if (procedure) {
    const auto check = std::find_if(procedure->steps.begin(), procedure->steps.end(),
                                    [](const HvStep& s) { return s.op == Hv::CheckCurrent; });
    const size_t at = size_t(check - procedure->steps.begin());
    before = procedure->steps.subspan(0, at);
    rest = procedure->steps.subspan(std::min(at + 1, procedure->steps.size()));
  }
  Operation op = Base(style, contact);
  op.resetsErrorFlag = false;
  op.powerUp = [&] { RunHvSteps(link(), job_.services, before, r_.VccPin, r_.AddressOrMask); };
  if (!procedure) op.overCurrentCheck = nullptr;
  op.work = [&] {
    RunHvSteps(link(), job_.services, rest, r_.VccPin, r_.AddressOrMask);
    link().SupplyPinsOff();
    link().SetVppPin(0);
    if (after) after();
    Done(style);
  };
  return family::Execute(op, job_);
}

const HvProcedure* FlashRun::UnprotectProcedure() const {
  const int n = Procedure();
  return r_.Procedures && n >= 0 && n < int(r_.Procedures->Unprotect.size()) ? r_.Procedures->Unprotect[size_t(n)]
                                                                              : nullptr;
}

// The unprotect procedure, then every sector's protection read back with
// 12 V on A9 (the sectors of these parts read their protection at their
// address 2): a sector still protected fails it.
Result FlashRun::Unprotect(bool contact) {
  const HvProcedure* procedure = UnprotectProcedure();
  if (procedure)
    if (auto refused = Refuse({30})) return *refused;
  return RunProcedure(procedure, f_.unprotect, contact && f_.unprotect.contact, [&] {
    if (procedure && ReadsProtected(r_.LockReads)) throw family::OperationFailed(text::kUnprotectNotTaken);
  });
}

// Reads the protection back with 12 V on A9: one of the addresses reading
// DQ0 set counts as protected. The levels are put back as found.
bool FlashRun::ReadsProtected(const std::vector<int32_t>& reads) {
  const int vppFound = link().session().vppMillivolts;
  link().SetVppMillivolts(12000);
  // Vcc, then A9 at 12 V, each rise checked: a fault ends the protect
  // unconfirmed, the supplies off.
  RaiseVcc();
  ReleaseDataBus(link());
  Address(0);
  family::RaiseVpp(job_, 30);
  ReadEnables();
  int samples = 0;
  for (int32_t a : reads) {
    Address(a);
    link().PinLow(kOePin);
    link().QueueCmd1(OpSample3);
    ++samples;
  }
  link().ReadReply();
  bool locked = false;
  for (int i = 0; i < samples; ++i) locked = locked || (link().Reply(i) & 1) != 0;
  link().SetVppPin(0);
  link().SetVccPin(0);
  link().SetVppMillivolts(vppFound);
  return locked;
}

Result FlashRun::Protect() {
  if (f_.protectNeedsProcedure >= 0 && Procedure() != f_.protectNeedsProcedure) return Result{};
  const HvProcedure* procedure = r_.Procedures ? r_.Procedures->Protect : nullptr;
  if (!procedure) return Result::Failed(family::Outcome::Refused);
  if (r_.Procedures->ProtectionReads[0] >= 0)
    if (auto refused = Refuse({30})) return *refused;
  Result r = RunProcedure(procedure, f_.protect, f_.protect.contact, [&] {
    // A protect that the chip did not take fails: the pass is not counted.
    if (r_.Procedures->ProtectionReads[0] >= 0 && !ReadsProtected(ProtectionReadsOf(*r_.Procedures)))
      throw family::OperationFailed(text::kProtectNotTaken);
  });
  if (r.outcome == family::Outcome::Done) r.errorFlag = 0;
  return r;
}

Result FlashRun::AutoCheck() {
  if (job_.options.Get(std::string(family::kAutoStepOption) + "write") && !job_.services.BufferWindowOpen())
    return Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
  return Result{};
}

int VccMillivolts(const FlashFlavour& f, const family::Selection& selection, const FlashPart& part) {
  const int key = selection.GetParam("vcc=");
  switch (f.vcc) {
    case VccLevel::Fixed5V: return 5000;
    case VccLevel::KeyFrom1800: return key >= 1800 ? key : 5000;
    case VccLevel::KeyPositive: return key > 0 ? key : 5000;
    case VccLevel::Row: return part.VccMillivolts > 0 ? part.VccMillivolts : 5000;
  }
  return 5000;
}

}  // namespace

FlashEngine::FlashEngine(FlashFlavour flavour, std::function<FlashPart(const std::any&)> part)
    : flavour_(flavour), part_(std::move(part)) {}

int FlashEngine::RowVccMillivolts(const family::Selection& selection, const std::any& row) const {
  return VccMillivolts(flavour_, selection, part_(row));
}

family::Result FlashEngine::Setup(Job& job) {
  bool connected = false;
  const FlashFlavour& f = flavour_;
  family::Result r = family::Guard(job, [&] {
    connected = BeginSetup(job);
    if (!connected) return;
    const FlashPart part = part_(job.row);
    if (f.setupBitReverse) job.link.BuildBitReverseAndReset();
    if (f.setupGnd) job.link.SetGndPin(kGndPin);
    job.link.SetVppMillivolts(f.setupVppMillivolts);
    job.link.SetVccMillivolts(VccMillivolts(f, job.selection, part));
    if (f.title == WindowTitle::Range) ShowDeviceRange(job, part.LastAddress);
    if (f.title == WindowTitle::RowName) job.options.SetText(family::kTitle, part.Name);
    job.options.Set(family::kLength, part.LastAddress);
    // The device list's keys, into the window's fields (the rows never change).
    const int tmp = job.selection.GetParam("tmp=");
    job.options.Set(kTmpPinOption, f.tmp == TmpKey::AnyPin ? tmp : f.tmp == TmpKey::Pin5 && tmp == 5 ? 5 : 0);
    const int era = job.selection.GetParam("era=");
    job.options.Set(kEraSecondsOption, f.eraKey ? (era > 0 ? era : 10) : 0);
    // A procedure the window does not have is mode 0 (supplies off, nothing else).
    const int upr = job.selection.GetParam("upr=");
    job.options.Set(kProcedureOption, f.uprKey && upr >= 1 && upr <= 3 ? upr : 0);
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;  // nothing set up
  return r;
}

family::Result FlashEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  return family::CheckPlan(FlashRun(flavour_, job, part_(job.row)).PlanOf(), job);
}

family::Result FlashEngine::Run(family::OpId op, Job& job) {
  FlashRun run(flavour_, job, part_(job.row));
  switch (op) {
    case family::op::Read: return run.Read();
    case family::op::Blank: return run.Blank();
    case family::op::Erase: return run.Erase();
    case family::op::Write: return run.Write();
    case family::op::Verify: return run.Verify();
    case family::op::Identify: return run.Identify();
    case family::op::Unprotect: return run.Unprotect(true);
    case family::op::Protect: return run.Protect();
    case kOpAutoCheck: return run.AutoCheck();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t FlashEngine::JobEnd(const std::any& row) const { return part_(row).LastAddress; }

}  // namespace memory
