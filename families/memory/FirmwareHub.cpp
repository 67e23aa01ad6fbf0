// The firmware-hub engine and the two windows' profiles.
#include "families/memory/FirmwareHub.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "families/common/RangeField.h"
#include "families/memory/EmbeddedOperation.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/PackageProfiles.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/Profiles.h"
#include "proto/Commands.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;
using family::Result;

constexpr int kBlock = 1024;
constexpr int kEraseTries = 5;

// One write cycle of `c` at the latched address (19h and 09h as they stand).
void WriteHubCommand(lnk::Link& l, uint8_t c) {
  l.WritePort(0, c);
  l.FpgaLineSet(2);
  l.WriteFpgaRegister(FpgaLines, 0x19);
  l.FpgaLineClear(2);
  l.FpgaLineClear(4);
  l.WriteFpgaRegister(FpgaLines, 0x09);
  l.FpgaLineSet(2);
  l.FpgaLineSet(4);
}
void HubCommandMode(lnk::Link& l) {
  l.FpgaLineClear(1);
  l.FpgaLineSet(3);
}
void HubReadMode(lnk::Link& l) {
  l.FpgaLineSet(1);
  l.FpgaLineClear(3);
}

// The Intel-form status (70h): SR7 low while the part's state machine runs.
bool IntelHubBusy(lnk::Link& l) {
  HubCommandMode(l);
  WriteHubCommand(l, 0x70);
  HubReadMode(l);
  l.QueueCmd1(OpSample3);
  return (l.ReadReply() & 0x80) == 0;
}

// One operation of a firmware-hub window.
class Hub {
 public:
  Hub(HubWindow window, Job& job) : w_(window), job_(job), l_(job.link), r_(job.RowAs<HubRow>()) {}

  Result Read();
  Result Blank();
  Result Verify();
  Result Write();
  // What the write refuses before anything is switched on: the row and,
  // where it writes the range fields' bytes, their range.
  Result CheckWrite() {
    if (auto r = Refused()) return *r;
    if (w_ != HubWindow::Intel) return {};
    return family::CheckPlan(PlanOf(kIntelWriteAlign), job_);
  }
  static constexpr int64_t kIntelWriteAlign = 256;
  Result Erase();
  Result Identify();

 private:
  // ---- The shared steps ----------------------------------------------------------
  void SetAddress(int64_t a) {
    l_.WritePort(3, int(a & 0xFF));
    l_.WritePort(4, int((a >> 8) & 0xFF));
    l_.WritePort(5, int((a >> 16) & 0xFF));
  }
  void WriteCommand(uint8_t c) { WriteHubCommand(l_, c); }
  // One write cycle at 5555h (39h, 29h) or 2AAAh (59h, 49h).
  void WriteAtFixed(uint8_t first, uint8_t b) {
    l_.FpgaLineSet(2);
    l_.WriteFpgaRegister(FpgaLines, first);
    l_.FpgaLineClear(2);
    l_.WriteFpgaRegister(FpgaLines, first - 0x10);
    l_.FpgaLineSet(2);
    l_.WritePort(0, b);
    l_.FpgaLineClear(4);
    l_.FpgaLineSet(4);
  }
  void WriteAt5555(uint8_t b) { WriteAtFixed(0x39, b); }
  void WriteAt2AAA(uint8_t b) { WriteAtFixed(0x59, b); }
  void WriteAt(int64_t a, uint8_t b) {
    SetAddress(a);
    l_.QueueCmd2(MemHubWriteCycle, b);
  }
  void CommandMode() { HubCommandMode(l_); }
  void ReadMode() { HubReadMode(l_); }
  void ReadBlock(std::span<uint8_t> dest) {
    l_.QueueCmd1(MemReadBlock1K);
    l_.FlushQueue();
    l_.ReadBlock1K(dest);
  }
  std::span<uint8_t> Reply() { return l_.ReplyBuffer().first(kBlock); }
  void Progress(int64_t a) { job_.report.Progress(a); }

  int ContactCheck() {
    return job_.services.ContactCheck(kHubGndPin, uint64_t(r_.ContactMaskLow) | uint64_t(r_.ContactMaskHigh) << 32);
  }
  // Programming-mode entry after the contact check: Vcc cycled, the current
  // checked (the operation's power-up and check), then the lines. The
  // part's power-down is named as Vcc rises: the link's order once a block
  // erase the part still runs has ended, on every end of the session.
  void VccOn() {
    l_.SetVccPin(0);
    l_.QueueCmd1(OpWait10ms);
    l_.NamePowerDown(AfterEmbeddedOperation(embedded_));
    family::RaiseVcc(job_, r_.VccPin);
  }
  void ModeLines() {
    for (int n : {7, 2, 4, 3, 5}) l_.FpgaLineSet(n);
    l_.FpgaLineClear(6);
    l_.FpgaLineSet(6);
    SetAddress(0);
    l_.FpgaLineSet(1);
    l_.FpgaLineClear(3);
    if (w_ == HubWindow::Sst) l_.SetBusDirection(0);
    l_.FlushQueue();
  }
  // The identification into `codes` (false: the entry failed).
  bool ReadId(uint8_t codes[2]);
  // The expected codes, or the question; false ends the operation.
  bool CheckChipId();
  Operation Base(const char* stepText, bool identify = true);
  std::string Refusal() const { return r_.LastAddress <= 0 ? text::kEmptyRow : ""; }
  std::optional<Result> Refused() {
    const std::string why = Refusal();
    if (why.empty()) return std::nullopt;
    job_.report.Status(why);
    return Result::Failed(family::Outcome::Refused);
  }
  // The Intel and Atmel block erase, mended: 0 erased, else the failure text.
  const char* EraseBlock(int64_t first, int64_t end, uint8_t command);
  void VppOn();
  family::RangePlan Plan(int64_t align) const;
  family::PlanResult PlanOf(int64_t align) const;

  HubWindow w_;
  Job& job_;
  lnk::Link& l_;
  const HubRow& r_;
  // The Intel-form block erase the part may still run.
  std::shared_ptr<EmbeddedOperation> embedded_ = std::make_shared<EmbeddedOperation>(IntelHubBusy);
};

// 12 V on the Vpp pin, and the supply current checked with it on: a fault
// ends the operation with the supplies off before any command reaches the
// chip at 12 V.
void Hub::VppOn() {
  family::RaiseVpp(job_, r_.VppPin);
}

bool Hub::ReadId(uint8_t codes[2]) {
  VccOn();
  if (!job_.services.OverCurrentOk()) return false;
  ModeLines();
  if (w_ == HubWindow::Intel) {
    family::RaiseVpp(job_, r_.VppPin);  // the current once more with 12 V on
    CommandMode();
    SetAddress(0);
    WriteCommand(0x90);
    ReadMode();
  } else {
    SetAddress(0);
    l_.FpgaLineSet(3);
    l_.FpgaLineClear(1);
    WriteAt5555(0xAA);
    WriteAt2AAA(0x55);
    WriteAt5555(0x90);
    l_.FpgaLineSet(1);
    l_.FpgaLineClear(3);
  }
  const std::span<uint8_t> reply = Reply();
  ReadBlock(reply);
  l_.SetVppPin(0);
  l_.SetVccPin(0);
  codes[0] = reply[0];
  codes[1] = reply[1];
  char text[48];
  std::snprintf(text, sizeof text, "MFG ID=%02x,%02x", codes[0], codes[1]);
  job_.report.Status(text);
  std::snprintf(text, sizeof text, "%02x,%02x", codes[0], codes[1]);
  job_.options.SetText(family::kCodes, text);
  job_.options.Set("readSignature", int64_t(codes[0]) | int64_t(codes[1]) << 8);
  return true;
}

bool Hub::CheckChipId() {
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0) return true;
  uint8_t codes[2];
  if (!ReadId(codes)) return false;
  if (codes[0] == expected[0] && codes[1] == expected[1]) return true;
  return job_.Ask("型号不对，继续吗?");
}

Operation Hub::Base(const char* stepText, bool identify) {
  Operation op;
  op.contactCheck = [this, identify] {
    const int r = ContactCheck();
    if (r == 0) return 0;
    return !identify || CheckChipId() ? r : 0;
  };
  op.stepText = stepText;
  op.powerUp = [this] { VccOn(); };
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] {
    l_.SupplyPinsOff();
    l_.DriveAllPins(0);
  };
  return op;
}

family::PlanResult Hub::PlanOf(int64_t align) const {
  return family::PlanRange(job_.options.Get(family::kFileStart), job_.options.Get(family::kDeviceStart),
                           job_.options.Get(family::kLength) + 1, r_.LastAddress, align, 1);
}

family::RangePlan Hub::Plan(int64_t align) const {
  const family::PlanResult plan = PlanOf(align);
  if (!plan.plan) throw family::OperationFailed(plan.refusal);
  return *plan.plan;
}

// ---- Read, blank, verify ----------------------------------------------------------

Result Hub::Read() {
  if (auto r = Refused()) return *r;
  Operation op = Base(w_ == HubWindow::Intel ? "读!" : "读!");
  op.resetsErrorFlag = false;
  op.work = [&] {
    ModeLines();
    int64_t a = 0, end = r_.LastAddress;
    if (w_ == HubWindow::Intel) {
      // From chip offset 0 into buffer 0, whole blocks to the length.
      CommandMode();
      WriteCommand(0xFF);
      ReadMode();
      end = std::min<int64_t>(r_.LastAddress, job_.options.Get(family::kLength));
    } else {
      a = r_.StartOffset;
      SetAddress(a);
      l_.FpgaLineClear(3);
      l_.FpgaLineSet(1);
      std::fill_n(job_.Bytes(0, r_.StartOffset).begin(), r_.StartOffset, 0xFF);
    }
    for (; a <= end && a <= r_.LastAddress; a += kBlock) {
      Progress(a);
      ReadBlock(job_.Bytes(a, kBlock));
    }
    l_.DriveAllPins(0);
    l_.SetVccPin(0);
    Progress(a - 1);
    job_.report.Status("OK!");
  };
  return family::Execute(op, job_);
}

Result Hub::Blank() {
  if (auto r = Refused()) return *r;
  Operation op = Base("检查空...");
  op.work = [&] {
    ModeLines();
    int64_t from = r_.StartOffset, end = r_.LastAddress;  // chip offsets, inclusive end
    if (w_ == HubWindow::Intel) {
      CommandMode();
      WriteCommand(0xFF);
      from = job_.options.Get(family::kDeviceStart);
      if (from < 0 || from > r_.LastAddress) throw family::OperationFailed(family::kRangeOutsideChipText);
      end = std::min<int64_t>(r_.LastAddress, from + std::max<int64_t>(0, job_.options.Get(family::kLength)));
    }
    SetAddress(from);
    ReadMode();
    const std::span<uint8_t> block = Reply();
    for (int64_t a = from; a <= end; a += kBlock) {
      Progress(a - from);
      ReadBlock(block);
      const int64_t n = std::min<int64_t>(kBlock, r_.LastAddress + 1 - a);
      for (int64_t j = 0; j < n; ++j)
        if (block[size_t(j)] != 0xFF)
          throw family::OperationFailed(
              BlankMismatchText(w_ == HubWindow::Intel ? a - from + j : a + j, block[size_t(j)]));
    }
    job_.report.Status("空器件");
    Progress(r_.LastAddress);
    l_.DriveAllPins(0);
    l_.SetVccPin(0);
  };
  return family::Execute(op, job_);
}

Result Hub::Verify() {
  if (auto r = Refused()) return *r;
  Operation op = Base("校对...");
  op.work = [&] {
    ModeLines();
    family::RangePlan p{r_.StartOffset, r_.StartOffset, int64_t(r_.LastAddress) + 1 - r_.StartOffset};
    if (w_ == HubWindow::Intel) {
      CommandMode();
      WriteCommand(0xFF);
      p = Plan(256);  // the write's pairing of file and device bytes
    }
    SetAddress(p.device);
    l_.FpgaLineClear(3);
    l_.FpgaLineSet(1);
    const std::span<uint8_t> chip = Reply();
    for (int64_t o = 0; o < p.count; o += kBlock) {
      Progress(p.device + o);
      ReadBlock(chip);
      const int64_t n = std::min<int64_t>(kBlock, p.count - o);
      const std::span<uint8_t> file = job_.Bytes(p.file + o, n);
      for (int64_t j = 0; j < n; ++j)
        if (file[size_t(j)] != chip[size_t(j)])
          throw family::OperationFailed(VerifyMismatchText(p.file + o + j, file[size_t(j)], chip[size_t(j)]));
    }
    job_.report.Status("正确");
    Progress(p.file + p.count - 1);
    l_.DriveAllPins(0);
    l_.SetVccPin(0);
  };
  return family::Execute(op, job_);
}

// ---- Write ----------------------------------------------------------------------------

Result Hub::Write() {
  if (auto r = Refused()) return *r;
  Operation op = Base("写...");
  op.work = [&] {
    ModeLines();
    if (w_ == HubWindow::Intel) {
      // No read-back: verify finds a failed byte.
      const family::RangePlan p = Plan(kIntelWriteAlign);
      CommandMode();
      VppOn();
      const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
      for (int64_t n = 0; n < p.count; ++n) {
        const int64_t d = p.device + n;
        if ((n & 0xFF) == 0) {
          Progress(p.file + n);
          l_.FlushQueue();
        }
        if ((d & 0xFF) == 0 || n == 0) SetAddress(d);
        l_.QueueCmd2(MemHubProgramByte, bytes[size_t(n)]);
      }
      l_.SetVppPin(0);  // its register write sends the rest of the queue
      Progress(p.file + p.count - 1);
    } else {
      // Each 1 KB block read back in the same transfer as its programs.
      const int waits = job_.options.Get(kHubSpeedOption) == 1 ? 2 : 1;
      const std::span<uint8_t> chip = Reply();
      for (int64_t a = r_.StartOffset; a <= r_.LastAddress; a += kBlock) {
        Progress(a);
        SetAddress(a);
        CommandMode();
        const int64_t n = std::min<int64_t>(kBlock, int64_t(r_.LastAddress) + 1 - a);
        const std::span<const uint8_t> bytes = job_.Bytes(a, n);
        for (int64_t j = 0; j < n; ++j) {
          l_.QueueCmd2(MemHubSstProgramByte, bytes[size_t(j)]);
          for (int k = 0; k < waits; ++k) l_.QueueCmd1(OpWaitPulse);
        }
        SetAddress(a);
        ReadMode();
        ReadBlock(chip);
        for (int64_t j = 0; j < n; ++j)
          if (bytes[size_t(j)] != chip[size_t(j)])
            throw family::OperationFailed(VerifyMismatchText(a + j, bytes[size_t(j)], chip[size_t(j)]));
      }
      Progress(r_.LastAddress);
    }
    job_.report.Status("OK!");
    l_.SetVccPin(0);
    l_.PinLow(28);
    l_.PinLow(26);
  };
  return family::Execute(op, job_);
}

// ---- Erase ----------------------------------------------------------------------------

const char* Hub::EraseBlock(int64_t first, int64_t end, uint8_t command) {
  CommandMode();
  VppOn();
  SetAddress(first);
  WriteCommand(command);
  WriteCommand(0xD0);
  // The status up to the part's maximum, in the 100 ms steps of the wait.
  const int steps = std::max(kEraseTries, (r_.EraseMaxMs + 99) / 100);
  embedded_->Begin(int64_t(steps) * 100000);
  uint8_t status = 0;
  for (int s = 0; s < steps && !(status & 0x80); ++s) {
    l_.QueueCmd1(OpWait100ms);
    CommandMode();
    WriteCommand(0x70);
    ReadMode();
    l_.QueueCmd1(OpSample3);
    status = l_.ReadReply();
  }
  embedded_->End();  // seen done, or polled to its maximum
  CommandMode();
  if (!(status & 0x80)) return text::kEraseTimeout;  // still busy: no second try
  const bool error = status & 0x28;                   // erase error, VPP low
  if (error) WriteCommand(0x50);
  l_.SetVppPin(0);
  WriteCommand(0xFF);
  if (error) return text::kHubEraseFailed;
  // The whole block read back.
  ReadMode();
  SetAddress(first);
  const std::span<uint8_t> block = Reply();
  for (int64_t a = first; a < end; a += kBlock) {
    ReadBlock(block);
    for (int64_t j = 0; j < std::min<int64_t>(kBlock, end - a); ++j)
      if (block[size_t(j)] != 0xFF) return text::kHubEraseFailed;
  }
  return nullptr;
}

Result Hub::Erase() {
  if (auto r = Refused()) return *r;
  Operation op = Base("擦除...");
  if (w_ == HubWindow::Sst) op.resetsErrorFlag = false;  // the SST forms read nothing back
  op.work = [&] {
    ModeLines();
    if (w_ == HubWindow::Sst) {
      l_.FpgaLineSet(3);
      l_.FpgaLineClear(1);
      if (job_.selection.GetParam("sec=") != 0) {
        for (int64_t a = r_.StartOffset; a <= r_.LastAddress; a += 0x10000) {
          Progress(a);
          l_.FpgaLineSet(3);
          l_.FpgaLineClear(1);
          WriteAt(0x5555, 0xAA);
          WriteAt(0x2AAA, 0x55);
          WriteAt(0x5555, 0x80);
          WriteAt(0x5555, 0xAA);
          WriteAt(0x2AAA, 0x55);
          WriteAt(a, 0x50);  // Block-Erase: the 64 KB block (30h would erase its first 4 KB sector)
          l_.QueueWaitMs(400);
          l_.FlushQueue();
        }
        l_.SetVccPin(0);
        Progress(int64_t(r_.LastAddress) + 1);
        job_.report.Status("Sector erase OK");
        return;
      }
      WriteAt5555(0xAA);
      WriteAt2AAA(0x55);
      WriteAt5555(0x80);
      WriteAt5555(0xAA);
      WriteAt2AAA(0x55);
      WriteAt5555(0x10);
      l_.QueueWaitMs(200);
      l_.SetVccPin(0);  // its register write sends the queue
      job_.report.Status("OK");
      return;
    }
    CommandMode();
    const auto fail = [&](const char* why) {
      l_.SetVccPin(0);
      throw family::OperationFailed(why);
    };
    if (r_.Erase == HubErase::Blocks) {
      for (int64_t a = 0; a < r_.LastAddress; a += r_.BlockSize) {
        Progress(a);
        const char* why = nullptr;
        for (int t = 0; t < kEraseTries; ++t) {
          why = EraseBlock(a, std::min<int64_t>(a + r_.BlockSize, int64_t(r_.LastAddress) + 1), 0x20);
          if (!why || why == text::kEraseTimeout) break;
        }
        if (why) fail(why);
      }
    } else {
      for (int k = 0; k < r_.BlockCount; ++k) {
        const int64_t a = r_.BlockTable[size_t(k)];
        const int64_t end = k + 1 < r_.BlockCount ? int64_t(r_.BlockTable[size_t(k + 1)]) : int64_t(r_.LastAddress) + 1;
        Progress(a);
        const uint8_t command = a >= int64_t(r_.BootAreaStart) ? 0x21 : 0x20;
        const char* why = nullptr;
        for (int t = 0; t < kEraseTries; ++t) {
          why = EraseBlock(a, end, command);
          if (!why || why == text::kEraseTimeout) break;
        }
        if (why) fail(why);
      }
    }
    Progress(r_.LastAddress);
    l_.FpgaLineClear(3);
    l_.SetVppPin(0);
    l_.SetVccPin(0);
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

Result Hub::Identify() {
  if (auto r = Refused()) return *r;
  Operation op;
  op.resetsErrorFlag = false;
  op.contactCheck = [this] { return ContactCheck(); };
  op.work = [this] {
    uint8_t codes[2];
    if (!ReadId(codes)) throw family::OverCurrentFailed();
  };
  op.switchOff = [this] {
    l_.SupplyPinsOff();
    l_.DriveAllPins(0);
  };
  return family::Execute(op, job_);
}

}  // namespace

// ---- Engine ---------------------------------------------------------------------------

family::Result FirmwareHubEngine::Setup(Job& job) {
  const HubRow& r = job.RowAs<HubRow>();
  return SetupOnImage(job, "i82802.bit", [&] {
    lnk::Link& l = job.link;
    l.SetVccMillivolts(3300);
    l.SetGndPin(kHubGndPin);
    if (window_ == HubWindow::Intel) {
      l.SetVppMillivolts(12000);
      ShowDeviceRange(job, r.LastAddress);
    } else {
      l.SetVppMillivolts(0);
      job.options.Set(family::kFileStart, r.StartOffset);
      job.options.Set(family::kDeviceStart, r.StartOffset);
      job.options.SetText(std::string(family::kCaptionPrefix) + "Label3", "终止地址：");
    }
    job.options.Set(family::kLength, r.LastAddress);
    if (r.LastAddress <= 0) job.report.Status(text::kEmptyRow);
  });
}

family::Needs FirmwareHubEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result FirmwareHubEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  return Hub(window_, job).CheckWrite();
}

family::Result FirmwareHubEngine::Run(family::OpId op, Job& job) {
  Hub hub(window_, job);
  switch (op) {
    case family::op::Read: return hub.Read();
    case family::op::Blank: return hub.Blank();
    case family::op::Verify: return hub.Verify();
    case family::op::Write: return hub.Write();
    case family::op::Erase: return hub.Erase();
    case family::op::Identify: return hub.Identify();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t FirmwareHubEngine::JobEnd(const std::any& row) const { return std::any_cast<const HubRow&>(row).LastAddress; }

void FirmwareHubEngine::Close(Job& job) {
  job.link.PowerOff();
  job.link.SetVppMillivolts(0);
  job.link.SetVppPin(0);
  job.link.DriveAllPins(0);
}

// ---- Profiles ------------------------------------------------------------------------

namespace {

using family::ControlKind;
namespace fop = family::op;

family::WindowProfile HubProfile(const char* windowClass, const char* caption, HubWindow window,
                                 std::span<const HubRow> rows) {
  family::WindowProfile p = MemoryWindowBase(windowClass, caption);
  p.controls = MemoryOperationButtons(true, "校 对");
  p.autoSteps = EraseBlankWriteVerify();
  p.rowCount = int(rows.size());
  p.keys = {.keys = {{.key = "sec="}}};  // non-zero: the sector erase
  p.capture = family::CaptureRow(rows);
  p.contactGnd = [](const std::any&) { return kHubGndPin; };
  p.contactMask = [](const std::any& row) {
    const HubRow& r = std::any_cast<const HubRow&>(row);
    return uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
  };
  p.engine = std::make_shared<FirmwareHubEngine>(window);
  return p;
}

}  // namespace

const family::WindowProfile& I82802Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        HubProfile("TI82802ax", "intel 82802", HubWindow::Intel, std::span<const HubRow>(I82802RowTable()));
    p.autoOptions.form = family::AutoForm::SinglePass;  // no mass-production loop
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sst49lf008Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        HubProfile("TSst49lf008x", "SST49 FWH/LPC ", HubWindow::Sst, std::span<const HubRow>(Sst49RowTable()));
    p.controls.push_back({.kind = ControlKind::Combo, .name = "Speed", .option = kHubSpeedOption,
                          .items = {"快速写", "慢速写"}});
    // Read by no operation: the write reads every 1 KB block back.
    p.controls.push_back({.kind = ControlKind::Check, .name = "CheckBox5", .caption = "逐字校对", .initial = 1});
    p.cancelName = "";
    // The range edits show the row's extent; every operation works on it.
    p.range.readOnly = true;
    return p;
  }();
  return profile;
}

}  // namespace memory
