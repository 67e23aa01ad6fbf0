// The package-image memory engine.
#include "families/memory/PackageEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/common/ReadBack.h"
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
using W = PackageWindow;

constexpr int kReadBlock = 8192;     // 128 x 64 bytes
constexpr int kHnReadBlock = 2048;   // the 3.3 V window's Read
constexpr int kIdBlock = 512;
constexpr int kHnEraseCode = 2901;
// A block's lock configuration as the identifier reads it: DQ0 locked, DQ1
// locked down.
constexpr uint8_t kLockedDown = 0x03;

// Where Read, Blank and Verify end, by window: the whole chip from the
// device start, or the range; verify byte-exact to the range's end, or in
// whole blocks.
struct EndTests {
  bool readWholeChip;
  bool blankWholeChip;
  bool verifyExact;
};
constexpr EndTests kEndTests[] = {
    {false, false, true},   // LargeFlash: the device end
    {false, false, true},   // IntelFlash: the device end
    {true, true, false},    // WordEprom: read and blank the whole chip; verify the length
    {false, false, false},  // MxFlash: the length
    {false, false, false},  // Hn29Flash: the length
};
const EndTests& EndTestsOf(W w) { return kEndTests[int(w)]; }

std::string Format(const char* format, int value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Format(const char* format, const char* value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "%02x" of each byte, joined by `separator`.
std::string Hex2(std::span<const uint8_t> bytes, const char* separator) {
  std::string out;
  char b[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    if (i) out += separator;
    out += b;
  }
  return out;
}

// One look at a JEDEC part behind the image (its read levels, two pairs
// of samples): DQ6 toggling with DQ5 not yet risen is an erase or a
// program still running (DQ5 risen: the part stopped it itself).
bool JedecPartBusy(lnk::Link& l) {
  l.FpgaLineSet(1);
  l.FpgaLineClear(3);
  for (int i = 0; i < 4; ++i) l.QueueCmd1(OpSample3);
  l.ReadReply();
  const uint8_t s0 = l.Reply(0), s1 = l.Reply(1);
  return ((s0 ^ s1) & 0x40) != 0 && (s1 & 0x20) == 0;
}

// An Intel part: its status (70h in command mode), SR7 low while its
// state machine runs.
bool IntelPartBusy(lnk::Link& l) {
  l.FpgaLineClear(1);
  l.FpgaLineSet(3);
  l.QueueCmd3(MemProgramWord, 0x70, 0x00);
  l.FpgaLineClear(4);
  l.FpgaLineSet(4);
  l.FpgaLineSet(1);
  l.FpgaLineClear(3);
  l.QueueCmd1(OpSample3);
  return (l.ReadReply() & 0x80) == 0;
}

// One operation of one window over its captured target.
class Package {
 public:
  Package(W window, Job& job) : w_(window), job_(job), l_(job.link), t_(job.RowAs<PackageTarget>()) {}

  Result Read();
  Result Blank();
  Result Verify();
  Result Write();
  Result Erase();
  Result Identify();
  Result Protect(bool protect);
  Result ReadProtection();
  Result WriteProtection();
  Result LockBlocks();
  Result UnprotectPage();
  Result AutoCheck();
  // What the write refuses before anything is switched on: the row, the
  // range.
  Result CheckWrite();

 private:
  // ---- Engine vocabulary ------------------------------------------------------------
  void Address(int64_t unit) {
    l_.WriteFpgaRegister(FpgaAddressLow, int(unit & 0xFF));
    l_.WriteFpgaRegister(FpgaAddressMid, int((unit >> 8) & 0xFF));
    l_.WriteFpgaRegister(FpgaAddressHigh, int((unit >> 16) & 0xFF));
  }
  void Set(int n) { l_.FpgaLineSet(n); }
  void Clear(int n) { l_.FpgaLineClear(n); }
  int StrobeLine() const { return w_ == W::WordEprom ? 2 : 4; }
  void Cycle(int n) {
    l_.WriteFpgaRegister(FpgaLines, n * 16 + 7);
    Clear(StrobeLine());
    Set(StrobeLine());
  }
  void Cycles(std::initializer_list<int> ns) {
    for (int n : ns) Cycle(n);
  }
  void CommandWord(int word) {
    l_.QueueCmd3(MemProgramWord, uint8_t(word), uint8_t(word >> 8));
    Clear(4);
    Set(4);
  }
  void CommandAt(int64_t unit, int word) {
    Address(unit);
    CommandWord(word);
  }
  void ReadMode() {
    Set(1);
    Clear(3);
  }
  void CommandMode() {
    Clear(1);
    Set(3);
  }
  // A command chip back to its array after its identifier was read: F0h
  // (AMD, Macronix), FFh (Intel), written in command mode. The chip must
  // not rely on the power-down for it: a line the image holds high keeps
  // a chip's Vcc pin up through its protection diodes.
  void BackToArray() {
    const bool jedecHn = w_ == W::Hn29Flash && t_.hn && t_.hn->c1 != 0;  // entered with AAh/55h/90h
    if (w_ != W::LargeFlash && w_ != W::MxFlash && w_ != W::IntelFlash && !jedecHn) return;
    CommandMode();
    CommandWord(w_ == W::IntelFlash ? 0xFF : 0xF0);
    ReadMode();
  }
  // n x 64 bytes from the set address into dest (exactly; short is a link failure).
  void ReadBlocks(std::span<uint8_t> dest) {
    l_.QueueCmd2(MemReadBlocks, uint8_t(dest.size() / 64));
    l_.FlushQueue();
    l_.ReadRawBlock(dest);
  }
  std::span<uint8_t> Reply(size_t bytes) { return l_.ReplyBuffer().first(bytes); }

  // ---- Power ------------------------------------------------------------------------
  int VccPin() const { return t_.row.VccPin; }
  // The part's power-down, on every end of its session: the package image
  // holds its lines for its next operation, so only the pins driven here
  // go low in the link's power-down; then every pin driver low but on the
  // large flash's image. Named to the link at every Vcc rise (RaiseVcc), so
  // that an over-current's and a link failure's ends run it too.
  // An erase or a program the part still runs ends first.
  lnk::Link::PartPowerDown OwnPowerDown() const {
    return AfterEmbeddedOperation(embedded_, [large = w_ == W::LargeFlash](lnk::Link& l) {
      l.PowerDown({}, false);
      if (!large) l.DriveAllPins(0);
    });
  }
  void RaiseVcc() {
    l_.NamePowerDown(OwnPowerDown());
    family::RaiseVcc(job_, VccPin());
  }
  // Vcc pin off, then on (steps 1 and 2 of the power-up), the current
  // checked as it rises (an over-current ends the operation).
  void VccOn() {
    l_.SetVccPin(0);
    l_.QueueCmd1(OpWait10ms);
    RaiseVcc();
    l_.QueueCmd1(w_ == W::WordEprom ? OpWait100ms : OpWait10ms);
  }
  // The rest of the power-up once the current is within its limit.
  void PowerUpRest() {
    Cycle(0);
    switch (w_) {
      case W::LargeFlash:
        for (int n : {2, 4, 3, 5}) Set(n);
        break;
      case W::IntelFlash:
      case W::Hn29Flash:
        for (int n : {2, 4, 3, 5}) Set(n);
        Clear(6);
        break;
      case W::MxFlash:
        for (int n : {2, 4, 3, 5, 6}) Set(n);
        break;
      case W::WordEprom:
        Set(2), Set(4), Clear(3), Set(5), Clear(6);
        break;
    }
    Address(0);
    Set(1);
    if (w_ != W::WordEprom) Clear(3);
    l_.SetBusDirection(0);
    l_.FlushQueue();
  }
  // The Vcc level of the operation ("vcc=" / "rvc=" of the page-program window).
  void ReadLevel() {
    if (w_ == W::MxFlash) l_.SetVccMillivolts(t_.readVcc);
  }
  void ProgramLevel() {
    if (w_ == W::MxFlash) l_.SetVccMillivolts(t_.vcc);
  }
  bool OverCurrentOk() { return job_.services.OverCurrentOk(); }

  // ---- Checks -----------------------------------------------------------------------
  // The refusal of an operation before anything is switched (empty: none).
  std::string Refusal(bool programs) const {
    if (!t_.refusal.empty()) return t_.refusal;
    if (w_ == W::MxFlash) {
      if (programs && t_.vcc <= 0) return Format(text::kNoVccLevel, "vcc=");
      if (!programs && t_.readVcc <= 0) return Format(text::kNoVccLevel, "rvc=");
    }
    return {};
  }
  std::optional<Result> Refused(bool programs) {
    const std::string why = Refusal(programs);
    if (why.empty()) return std::nullopt;
    job_.report.Status(why);
    return Result::Failed(family::Outcome::Refused);
  }
  // The write's and the erase's own refusal of the row (a boot-block
  // lockout no datasheet at hand shows).
  std::optional<Result> WriteRefused() {
    if (!t_.row.WriteRefusal) return std::nullopt;
    job_.report.Status(t_.row.WriteRefusal);
    return Result::Failed(family::Outcome::Refused);
  }
  int ContactCheck();
  bool ChipIdOk();
  int CheckContactAndId();
  // The identification read into the window's signature (false: power-up failed).
  bool ReadId(bool showStep);
  std::vector<uint8_t> signature_;

  Operation Base(const char* stepText, bool contact = true);
  // An operation that reads the chip: powered at the read level.
  Operation ReadBase(const char* stepText) {
    Operation op = Base(stepText);
    op.powerUp = [this] {
      ReadLevel();
      VccOn();
    };
    return op;
  }
  family::RangePlan Plan(int64_t align, int64_t granule) const;
  family::RangePlan Plan(std::pair<int64_t, int64_t> grain) const { return Plan(grain.first, grain.second); }
  family::PlanResult PlanOf(int64_t align, int64_t granule) const;
  // The write's alignment and granule: whole units of the bus on the
  // flash windows, 256-byte aligned words or 128-byte pages on the others.
  std::pair<int64_t, int64_t> WriteGrain() const;
  static constexpr int kMxPage = 128;  // the MX window's write page
  int64_t RangeCount() const;
  // Waits for a chip that reports ready in status bit 7: at least
  // `minSteps`, at most `maxSteps` steps of `stepOp`; `sample` queues the
  // status read. False: not ready in time.
  bool PollReady(int maxSteps, uint8_t stepOp, const std::function<void()>& sample,
                 const std::function<void(int)>& progress = {});
  int EraseSteps100ms() const;
  // The Intel status once the chip is ready: SR5 (erase), SR4 (program or
  // command sequence), SR3 (Vpp low) or SR1 (locked block) set clears the
  // status (50h), puts the chip back to its array and fails the operation
  // with the status shown in `errorText`.
  void CheckIntelStatus(uint8_t status, const char* errorText);
  // The status register read in command mode (the chip ready by then).
  uint8_t ReadIntelStatus();
  void EndOfWrite(int64_t shown);
  void ProgramWait();
  void WriteProtectionWord(int64_t unit, int value);
  // The protection register as the window's "读" reads it: the identifier
  // space from 80h (the large JEDEC window's autoselect, the Intel
  // window's 90h), the chip back to its array after. The reply's bytes.
  std::span<uint8_t> ReadRegisterBlock();
  // Word k of the register (80h + k) in that reply: a word row's word, a
  // byte row's two bytes the write puts at 85h + 2(k-5) and 86h + 2(k-5)
  // for the user words (k 5..8), its byte 80h for the lock (k 0).
  uint32_t RegisterWord(std::span<const uint8_t> reply, int k) const;
  // The AMD-style sector protection of the large JEDEC, page-program and
  // 3.3 V JEDEC-package rows: true where the window can read it.
  bool ReadsSectorProtection() const {
    if (!t_.row.AmdSectorProtection) return false;
    return w_ == W::LargeFlash || w_ == W::MxFlash || (w_ == W::Hn29Flash && t_.hn && t_.hn->c1 != 0);
  }
  // 12 V on RESET# through the operation (the temporary unprotect): the
  // large JEDEC window's 临时解保护 where the row shows it, the 3.3 V
  // window's 解保护(12V) where the row has the pin.
  bool TemporarilyUnprotected() const {
    if (w_ == W::LargeFlash) return (t_.controlMask & 1) && job_.options.Get(kTempUnprotectOption);
    if (w_ == W::Hn29Flash) return t_.row.VppPin != 0 && job_.options.Get(kHighVoltageOption);
    return false;
  }
  // Autoselect (the unlock, 90h), then DQ0 at address 2 of every 8 KB (a
  // word, or a byte of an x8-only part; byte 4 of an x16 part in byte
  // mode), the chip back to its array after: true where a sector reads
  // protected. 8 KB is the smallest sector of these rows' parts, and any
  // address of a sector gives that sector's bit.
  bool SectorsProtected();
  // The sector protection read in an operation of its own, before the
  // operation switches anything that could change the chip (12 V
  // included); it makes the window's contact check. `found`: a protected
  // sector; with `refusal`, a protected sector ends the operation with
  // it. A failed read ends the operation with its result.
  std::optional<Result> ReadSectorProtectionFirst(const char* refusal, bool& found);

  std::optional<std::array<int, 4>> ProtectionValues();

  W w_;
  Job& job_;
  lnk::Link& l_;
  const PackageTarget& t_;
  // The erase or the programs the part may still run.
  std::shared_ptr<EmbeddedOperation> embedded_ =
      std::make_shared<EmbeddedOperation>(w_ == W::IntelFlash ? BusyRead(IntelPartBusy) : BusyRead(JedecPartBusy));
};

// ---- Checks ---------------------------------------------------------------------------

int Package::ContactCheck() {
  const bool reload = l_.Model() == ModelWerl || l_.Model() == ModelXafo || l_.Model() == ModelQuib;
  if (reload) l_.LoadFpgaImage("chkpin.bit");
  const int r = job_.services.ContactCheck(t_.row.GndPin, t_.contactMask);
  if (reload) l_.LoadFpgaImage(t_.image);
  l_.SetGndPin(t_.row.GndPin);
  return r;
}

int Package::CheckContactAndId() {
  if (w_ == W::LargeFlash) {
    const lnk::ContactOptions o = l_.CurrentContactOptions();
    if (!o.massProduction && !o.checkContacts) return 1;
  }
  // Inside an Auto chain the check was made once before it.
  if (job_.options.Get(family::kAutoChainOption)) return 1;
  const int r = ContactCheck();
  if (r == 0) return 0;
  if (w_ == W::IntelFlash) return 1;
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0) return r;
  if (!ReadId(false)) return 0;
  size_t compared = 2;
  if (w_ == W::WordEprom || (w_ == W::LargeFlash && t_.row.BusWidth == 16)) compared = 4;
  if (signature_.size() >= compared && std::equal(expected.begin(), expected.begin() + long(compared), signature_.begin()))
    return 1;
  return job_.Ask("错误的型号！\n继续吗?") ? 1 : 0;
}

bool Package::ChipIdOk() {
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0) return true;
  if (!ReadId(false)) return false;
  if (signature_.size() >= 2 && signature_[0] == expected[0] && signature_[1] == expected[1]) return true;
  return job_.Ask("Type error\nContinue?");
}

bool Package::ReadId(bool showStep) {
  if (showStep && w_ == W::LargeFlash) job_.report.Status("读MFG...");
  ReadLevel();
  VccOn();
  PowerUpRest();
  std::span<uint8_t> reply;
  switch (w_) {
    case W::LargeFlash:
      CommandMode();
      Clear(2);
      Cycles({1, 2, 7, 0});
      l_.FlushQueue();
      Address(0);
      ReadMode();
      reply = Reply(kIdBlock);
      ReadBlocks(reply);
      BackToArray();
      l_.SetVccPin(0);
      signature_.assign(reply.begin(), reply.begin() + 4);
      break;
    case W::IntelFlash:
      RaiseVcc();
      Address(0);
      CommandMode();
      Clear(2);
      CommandWord(0x90);
      l_.FlushQueue();
      ReadMode();
      reply = Reply(kIdBlock);
      ReadBlocks(reply);
      BackToArray();
      l_.SetVppPin(0);
      l_.SetVccPin(0);
      signature_.assign(reply.begin(), reply.begin() + 4);
      break;
    case W::WordEprom:
      family::RaiseVpp(job_, t_.row.VppPin);
      CommandMode();
      Address(0);
      // The command byte 90h through port 0 (19h and 09h as they stand).
      l_.WritePort(0, 0x90);
      Set(2);
      l_.WriteFpgaRegister(FpgaLines, 0x19);
      Clear(2);
      Clear(4);
      l_.WriteFpgaRegister(FpgaLines, 0x09);
      Set(2);
      Set(4);
      ReadMode();
      l_.QueueCmd1(MemReadBlock1K);
      l_.FlushQueue();
      reply = Reply(1024);
      l_.ReadBlock1K(reply);
      l_.SetVppPin(0);
      l_.SetVccPin(0);
      signature_.assign(reply.begin(), reply.begin() + 4);  // two words
      break;
    case W::MxFlash:
      Cycle(0);
      Address(0);
      CommandMode();
      Clear(2);
      Cycles({1, 2, 7, 0});
      l_.FlushQueue();
      ReadMode();
      Clear(2);
      l_.FlushQueue();
      reply = Reply(kIdBlock);
      ReadBlocks(reply);
      BackToArray();
      l_.SetVppPin(0);
      l_.SetVccPin(0);
      signature_ = {reply[0], reply[2]};  // byte mode: the codes at byte addresses 0 and 2
      job_.report.Status(Hex2(std::array<uint8_t, 3>{reply[0], reply[2], reply[4]}, ","));
      break;
    case W::Hn29Flash:
      RaiseVcc();
      CommandMode();
      Clear(2);
      if (t_.hn && t_.hn->c1 != 0) {
        CommandAt(t_.hn->c1, 0xAA);
        CommandAt(t_.hn->c2, 0x55);
        CommandAt(t_.hn->c1, 0x90);
      }
      l_.FlushQueue();
      Address(0);
      ReadMode();
      l_.FlushQueue();
      reply = Reply(kIdBlock);
      ReadBlocks(reply);
      BackToArray();
      l_.SetVccPin(0);
      signature_.assign(reply.begin(), reply.begin() + 4);
      break;
  }
  if (w_ != W::MxFlash) {
    const bool four = w_ == W::Hn29Flash || t_.row.BusWidth == 16;
    const std::span<const uint8_t> shown(signature_.data(), four ? 4 : 2);
    job_.report.Status("MFG ID=" + Hex2(shown.first(w_ == W::WordEprom ? 2 : shown.size()), ","));
  }
  job_.options.SetText(family::kCodes, Hex2(signature_, ","));
  int64_t packed = 0;
  for (size_t i = 0; i < signature_.size() && i < 4; ++i) packed |= int64_t(signature_[i]) << (8 * i);
  job_.options.Set("readSignature", packed);
  return true;
}

// ---- Common steps ---------------------------------------------------------------------

Operation Package::Base(const char* stepText, bool contact) {
  Operation op;
  if (contact) {
    op.contactCheck = [this] { return w_ == W::Hn29Flash ? (ChipIdOk() ? 1 : 0) : CheckContactAndId(); };
  }
  op.stepText = stepText;
  op.powerUp = [this] { VccOn(); };  // checks the current as Vcc rises
  op.switchOff = [this] { OwnPowerDown()(l_); };
  return op;
}

// The bytes of the range fields: the device end (inclusive) of the two
// windows that have one, the length + 1 of the others ("数据长度" is the last
// offset relative to the start).
int64_t Package::RangeCount() const {
  const int64_t start = job_.options.Get(family::kDeviceStart);
  const int64_t third = job_.options.Get(family::kLength);
  if (w_ == W::LargeFlash || w_ == W::IntelFlash) return third - start + 1;
  return third + 1;
}

family::PlanResult Package::PlanOf(int64_t align, int64_t granule) const {
  return family::PlanRange(job_.options.Get(family::kFileStart), job_.options.Get(family::kDeviceStart), RangeCount(),
                           t_.row.LastAddress, std::max<int64_t>(align, t_.unitBytes()), granule);
}

std::pair<int64_t, int64_t> Package::WriteGrain() const {
  switch (w_) {
    case W::LargeFlash:
    case W::IntelFlash: return {t_.unitBytes(), t_.unitBytes()};
    case W::MxFlash: return {256, kMxPage};
    case W::WordEprom:
    case W::Hn29Flash: return {256, 2};
  }
  return {1, 1};
}

Result Package::CheckWrite() {
  if (auto r = Refused(true)) return *r;
  if (auto r = WriteRefused()) return *r;
  const auto [align, granule] = WriteGrain();
  return family::CheckPlan(PlanOf(align, granule), job_);
}

family::RangePlan Package::Plan(int64_t align, int64_t granule) const {
  const family::PlanResult plan = PlanOf(align, granule);
  if (!plan.plan) throw family::OperationFailed(plan.refusal);
  return *plan.plan;
}

bool Package::PollReady(int maxSteps, uint8_t stepOp, const std::function<void()>& sample,
                        const std::function<void(int)>& progress) {
  for (int step = 0; step < maxSteps; ++step) {
    if (progress) progress(step);
    l_.QueueCmd1(stepOp);
    sample();
    l_.QueueCmd1(OpSample3);
    if (l_.ReadReply() & 0x80) return true;
  }
  return false;
}

void Package::CheckIntelStatus(uint8_t status, const char* errorText) {
  constexpr uint8_t kErrors = 0x20 | 0x10 | 0x08 | 0x02;
  if ((status & kErrors) == 0) return;
  CommandMode();
  CommandWord(0x50);
  CommandWord(0xFF);
  l_.FlushQueue();
  throw family::OperationFailed(Format(errorText, status));
}

uint8_t Package::ReadIntelStatus() {
  CommandMode();
  CommandWord(0x70);
  ReadMode();
  l_.QueueCmd1(OpSample3);
  const uint8_t status = l_.ReadReply();
  CommandMode();
  return status;
}

// The 100 ms steps of a chip erase: the part's maximum, at least the device
// list's count.
int Package::EraseSteps100ms() const {
  int64_t maxMs = t_.row.EraseMaxMs;
  if (w_ == W::LargeFlash) maxMs = (t_.size() / 0x10000 + 3) * t_.row.EraseMaxMs;  // per sector
  return int(std::max<int64_t>((maxMs + 99) / 100, int64_t(t_.eraseWait) + (w_ == W::LargeFlash ? 1 : 0)));
}

void Package::EndOfWrite(int64_t shown) {
  embedded_->End();  // the last program's wait went with the queue
  if (w_ != W::MxFlash) l_.SetVppPin(0);
  job_.report.Progress(shown);
  job_.report.Status(w_ == W::LargeFlash ? "OK!  " : "OK!");
  l_.SetVccPin(0);
  l_.SetVccPin(0);
  l_.PinLow(28);
  l_.PinLow(26);
}

// The large JEDEC window's pause after a program command: OpNop per count
// below the Sarn, one MemProgramWait on the Sarn and Pelt.
void Package::ProgramWait() {
  if (l_.Model() >= ModelSarn) {
    l_.QueueCmd1(MemProgramWait);
    return;
  }
  FlushIfFull(l_, t_.programWait);
  for (int i = 0; i < t_.programWait; ++i) l_.QueueCmd1(OpNop);
}

// ---- Sector protection ----------------------------------------------------------------

bool Package::SectorsProtected() {
  constexpr int64_t kStep = 8192;
  CommandMode();
  Clear(2);
  if (w_ == W::Hn29Flash) {
    CommandAt(t_.hn->c1, 0xAA);
    CommandAt(t_.hn->c2, 0x55);
    CommandAt(t_.hn->c1, 0x90);
  } else {
    Cycle(0);
    Cycles({1, 2, 7, 0});
  }
  l_.FlushQueue();
  ReadMode();
  Clear(2);
  const int unit = t_.unitBytes();
  const int64_t offset = w_ == W::MxFlash ? 4 : 2;
  bool found = false;
  int pending = 0;
  for (int64_t a = 0; a < t_.size(); a += kStep) {
    Address(a / unit + offset);
    l_.QueueCmd1(OpSample3);
    if (++pending < 64 && a + kStep < t_.size()) continue;
    l_.ReadReply();
    for (int i = 0; i < pending; ++i) found = found || (l_.Reply(i) & 1) != 0;
    pending = 0;
  }
  BackToArray();
  l_.FlushQueue();
  return found;
}

std::optional<Result> Package::ReadSectorProtectionFirst(const char* refusal, bool& found) {
  Operation check = Base("");
  check.powerUp = [this] {
    ReadLevel();
    VccOn();
  };
  check.work = [&] {
    PowerUpRest();
    if (w_ == W::Hn29Flash) RaiseVcc();
    found = SectorsProtected();
    l_.SetVccPin(0);
    if (found && refusal) throw family::OperationFailed(refusal);
  };
  Result r = family::Execute(check, job_);
  if (!r.ok()) return r;
  return std::nullopt;
}

// ---- Read, blank, verify --------------------------------------------------------------

Result Package::Read() {
  if (auto r = Refused(false)) return *r;
  const bool hn = w_ == W::Hn29Flash;
  const bool whole = EndTestsOf(w_).readWholeChip;
  // The extent the read stores, planned against the buffer before any
  // supply: the whole chip from the device start, or the range.
  std::optional<family::RangePlan> planned;
  {
    const int64_t device = job_.options.Get(family::kDeviceStart);
    const family::PlanResult plan = family::PlanRange(
        job_.options.Get(family::kFileStart), device, whole ? t_.size() - device : RangeCount(), t_.row.LastAddress,
        t_.unitBytes(), 1);
    if (!plan.plan) {
      job_.report.Status(plan.refusal);
      return Result::Failed(family::Outcome::Refused);
    }
    planned = plan.plan;
  }
  Operation op = ReadBase("读...");
  op.resetsErrorFlag = false;
  op.work = [&] {
    PowerUpRest();
    const int block = hn ? kHnReadBlock : kReadBlock;
    // Whole blocks from the device start to the chip's end or the range's.
    const family::RangePlan p = *planned;
    const int64_t end = whole ? t_.size() : p.device + p.count;
    Address(p.device / t_.unitBytes());
    ReadMode();
    Clear(2);
    l_.FlushQueue();
    int64_t d = p.device, f = p.file;
    for (; d < end; d += block, f += block) {
      job_.report.Progress(hn || w_ == W::LargeFlash ? d : d - p.device);
      const int64_t n = std::min<int64_t>(block, int64_t(job_.buffer.size()) - f);
      if (n == block) {
        ReadBlocks(job_.Bytes(f, block));
      } else {  // the buffer's end: read whole, keep what fits
        std::vector<uint8_t> tail(static_cast<size_t>(block));
        ReadBlocks(tail);
        std::copy_n(tail.begin(), size_t(std::max<int64_t>(0, n)), job_.Bytes(f, std::max<int64_t>(0, n)).begin());
      }
    }
    l_.SetVccPin(0);
    job_.report.Progress(w_ == W::LargeFlash ? d - 1 : d - p.device - 1);
    job_.report.Status("OK!");
  };
  return family::Execute(op, job_);
}

Result Package::Blank() {
  if (auto r = Refused(false)) return *r;
  Operation op = ReadBase("检查空...");
  op.work = [&] {
    PowerUpRest();
    if (w_ != W::LargeFlash) {  // a second power-up, checked as the first
      VccOn();
      family::CheckOverCurrent(job_);
      PowerUpRest();
    }
    ReadMode();
    Clear(2);
    const family::RangePlan p = Plan(1, 1);
    const int64_t end = EndTestsOf(w_).blankWholeChip ? t_.size() : p.device + p.count;
    Address(p.device / t_.unitBytes());
    std::span<uint8_t> block = Reply(kReadBlock);
    for (int64_t d = p.device; d < end; d += kReadBlock) {
      job_.report.Progress(d);
      ReadBlocks(block);
      const int64_t n = std::min<int64_t>(kReadBlock, t_.size() - d);  // nothing past the chip
      for (int64_t k = 0; k < n; ++k)
        if (block[size_t(k)] != 0xFF) throw family::OperationFailed(BlankMismatchText(d - p.device + k, block[size_t(k)]));
    }
    job_.report.Status(w_ == W::LargeFlash ? "OK!  " : "OK");
    job_.report.Progress(t_.row.LastAddress);
  };
  return family::Execute(op, job_);
}

Result Package::Verify() {
  if (auto r = Refused(false)) return *r;
  Operation op = ReadBase("校对...");
  op.work = [&] {
    PowerUpRest();
    ReadMode();
    Clear(2);
    // The write's pairing of buffer and device bytes; whole blocks where
    // the window compares whole blocks, exactly the range where it stops
    // at the device end.
    const bool exact = EndTestsOf(w_).verifyExact;
    const family::RangePlan p = Plan(exact ? 1 : 256, exact ? 1 : 2);
    Address(p.device / t_.unitBytes());
    std::span<uint8_t> chip = Reply(kReadBlock);
    for (int64_t o = 0; o < p.count; o += kReadBlock) {
      job_.report.Progress(w_ == W::LargeFlash ? p.device + o : o);
      ReadBlocks(chip);
      const int64_t n = std::min<int64_t>(kReadBlock, p.count - o);
      const std::span<uint8_t> file = job_.Bytes(p.file + o, n);
      for (int64_t k = 0; k < n; ++k)
        if (file[size_t(k)] != chip[size_t(k)])
          throw family::OperationFailed(VerifyMismatchText(p.file + o + k, file[size_t(k)], chip[size_t(k)]));
    }
    job_.report.Status(w_ == W::LargeFlash ? "正确  " : "正确");
    job_.report.Progress(p.file + p.count - 1);
  };
  return family::Execute(op, job_);
}

// ---- Write ----------------------------------------------------------------------------

Result Package::Write() {
  if (auto r = Refused(true)) return *r;
  if (auto r = WriteRefused()) return *r;
  // A protected sector keeps its bytes while the write (which reads
  // nothing back) ends OK: the protection is read first, unless 12 V on
  // RESET# lets protected sectors program through the write.
  bool contact = true;
  if (ReadsSectorProtection() && !TemporarilyUnprotected()) {
    bool found = false;
    if (auto r = ReadSectorProtectionFirst(text::kSectorsWriteProtected, found)) return *r;
    contact = false;
  }
  Operation op = Base("写...", contact);
  op.powerUp = [this] {
    ProgramLevel();
    VccOn();
    if (w_ != W::WordEprom && w_ != W::MxFlash) RaiseVcc();
    const bool tempUnprotect = w_ == W::LargeFlash && (t_.controlMask & 1) && job_.options.Get(kTempUnprotectOption);
    const bool hnVpp = w_ == W::Hn29Flash && t_.row.VppPin != 0 && job_.options.Get(kHighVoltageOption);
    if (tempUnprotect || hnVpp) family::RaiseVpp(job_, t_.row.VppPin);
  };
  op.work = [&] {
    PowerUpRest();
    const int unit = t_.unitBytes();
    // A flash part programs by itself (the page-program part a page at a
    // time) up to the end of the write.
    if (w_ != W::WordEprom)
      embedded_->Begin(w_ == W::MxFlash ? std::max(t_.row.ProgramMaxUs, 10000) : t_.row.ProgramMaxUs);
    switch (w_) {
      case W::LargeFlash: {
        const family::RangePlan p = Plan(WriteGrain());
        Address(p.device / unit);
        CommandMode();
        Clear(2);
        const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
        for (int64_t i = 0; i < p.count; i += 2) {
          if (i % 4096 == 0) job_.report.Progress(p.device + i);
          FlushIfFull(l_, 2 * (8 + t_.programWait));
          if (unit == 2) {
            l_.QueueCmd3(MemJedecProgramWord, bytes[size_t(i)], i + 1 < p.count ? bytes[size_t(i + 1)] : 0xFF);
            ProgramWait();
          } else {
            for (int64_t k = i; k < std::min(i + 2, p.count); ++k) {
              l_.QueueCmd2(MemProgramByte, bytes[size_t(k)]);
              ProgramWait();
            }
          }
          if ((i & 0xFF) == 0) l_.FlushQueue();
        }
        l_.FlushQueue();
        EndOfWrite(p.device + p.count - 1);
        return;
      }
      case W::IntelFlash: {
        const family::RangePlan p = Plan(WriteGrain());
        CommandMode();
        Clear(2);
        Address(p.device / unit);
        family::RaiseVpp(job_, t_.row.VppPin);
        const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
        for (int64_t i = 0; i < p.count; i += 2) {
          const int64_t d = p.device + i;
          FlushIfFull(l_, 24);
          if (d % 4096 == 0 && (t_.optionBits & 2)) {
            CommandWord(0x60);
            CommandWord(0xD0);
          }
          if (d % 8192 == 0) job_.report.Progress(p.file + i);
          const uint8_t lo = bytes[size_t(i)], hi = i + 1 < p.count ? bytes[size_t(i + 1)] : 0xFF;
          if (unit == 2) {
            l_.QueueCmd3(MemIntelProgramWord, lo, hi);
          } else {
            l_.QueueCmd2(MemIntelProgramByte, lo);
            if (i + 1 < p.count) l_.QueueCmd2(MemIntelProgramByte, hi);
          }
          if ((i & 0xFF) == 0) l_.FlushQueue();
        }
        // The program errors stay in the status until cleared: one read for
        // the whole range.
        CheckIntelStatus(ReadIntelStatus(), text::kProgramStatus);
        l_.FlushQueue();
        EndOfWrite(p.file + p.count - 1);
        return;
      }
      case W::WordEprom: {
        const family::RangePlan p = Plan(WriteGrain());
        const int m = std::array<int, 3>{1, 2, 4}[size_t(std::clamp<int64_t>(job_.options.Get(kMultiplierOption), 0, 2))];
        // The program pulse: the device list's length times the multiplier,
        // inside the part's datasheet window.
        int64_t us = int64_t(t_.eraseWait) * m * 10;
        us = std::max<int64_t>(us, t_.row.PulseMinUs);
        if (t_.row.PulseMaxUs > 0) us = std::min<int64_t>(us, t_.row.PulseMaxUs);
        const int steps = int(std::max<int64_t>(1, us / 10));
        const int line = t_.row.ProgramLine;
        Address(p.device / 2);
        Clear(1), Clear(2), Set(line), Set(3);
        family::RaiseVpp(job_, t_.row.VppPin);
        const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
        for (int64_t o = 0; o < p.count; o += 2) {
          if (o % 4096 == 0) job_.report.Progress(p.file + o);
          FlushIfFull(l_, int(std::min<int64_t>(steps, lnk::kLongestTransferWaitUs / 10)) + 64);
          // The pulses in transfers of at most half the link's time-out of
          // waits, a pulse longer than that in pieces (a long "dly=" times
          // the multiplier was one longer than the queue holds): its line
          // holds through a transfer's gap, the pulse longer, never shorter.
          l_.FlushBeforeWait(us);
          l_.QueueCmd3(MemProgramWord, bytes[size_t(o)], o + 1 < p.count ? bytes[size_t(o + 1)] : 0xFF);
          KeepInOnePacket(l_, 3 + steps + 3);
          Clear(line);
          l_.QueueHeldWait(OpWait10us, steps);
          Set(line);
          l_.QueueCmd1(MemNextAddress);
          if ((o & 0xFF) == 0) l_.FlushQueue();
        }
        l_.FlushQueue();
        EndOfWrite(p.file + p.count - 1);
        return;
      }
      case W::MxFlash: {
        constexpr int kPage = kMxPage;
        const family::RangePlan p = Plan(WriteGrain());
        Address(p.device);
        Set(6), Clear(1), Set(3), Clear(2), Set(4);
        const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
        for (int64_t o = 0; o < p.count; o += kPage) {
          job_.report.Progress(p.file + o);
          Cycles({1, 2, 3});
          l_.WriteFpgaRegister(FpgaLines, 0x07);
          for (int64_t k = o; k < std::min<int64_t>(o + kPage, p.count); ++k) {
            Set(4);
            l_.WritePort(3, bytes[size_t(k)]);
            Clear(4);
            l_.WritePort(0, 0xFF);
          }
          Set(4);
          l_.QueueWaitMs(10);
          l_.FlushQueue();  // one transfer per page
        }
        Clear(3);
        Set(2);
        EndOfWrite(p.file + p.count - 1);
        return;
      }
      case W::Hn29Flash: {
        const family::RangePlan p = Plan(WriteGrain());
        Address(p.device / 2);
        CommandMode();
        Clear(2);
        const std::span<const uint8_t> bytes = job_.Bytes(p.file, p.count);
        for (int64_t o = 0; o < p.count; o += 2) {
          if (o % 16384 == 0) job_.report.Progress(p.file + o);
          FlushIfFull(l_, 8);
          l_.QueueCmd3(t_.programCommand, bytes[size_t(o)], o + 1 < p.count ? bytes[size_t(o + 1)] : 0xFF);
          if ((o & 0xFF) == 0) l_.FlushQueue();
        }
        l_.FlushQueue();
        EndOfWrite(p.file + p.count - 1);
        return;
      }
    }
  };
  return family::Execute(op, job_);
}

// ---- Erase ----------------------------------------------------------------------------

Result Package::Erase() {
  if (w_ == W::WordEprom) return Result::Failed(family::Outcome::Refused);
  if (auto r = Refused(true)) return *r;
  if (auto r = WriteRefused()) return *r;
  if (w_ == W::Hn29Flash && t_.eraseMode != kHnEraseCode) {
    job_.report.Status(Format(text::kNoEraseMode, t_.eraseMode));
    return Result::Failed(family::Outcome::Refused);
  }
  // The chip erase skips protected sectors: the protection is read first
  // and a protected chip refused. With 12 V on RESET# the protected
  // sectors are erased too but stay protected: the erase runs and says so
  // instead of OK.
  bool contact = true, stillProtected = false;
  if (ReadsSectorProtection()) {
    const char* refusal = TemporarilyUnprotected() ? nullptr : text::kLockedBlockStays;
    if (auto r = ReadSectorProtectionFirst(refusal, stillProtected)) return *r;
    contact = false;
  }
  Operation op = Base("擦除...", contact);
  op.powerUp = [this] {
    ProgramLevel();
    VccOn();
    const bool tempUnprotect = w_ == W::LargeFlash && (t_.controlMask & 1) && job_.options.Get(kTempUnprotectOption);
    const bool hnVpp = w_ == W::Hn29Flash && t_.row.VppPin != 0 && job_.options.Get(kHighVoltageOption);
    if (tempUnprotect || hnVpp) family::RaiseVpp(job_, t_.row.VppPin);
  };
  op.work = [&] {
    PowerUpRest();
    CommandMode();
    Clear(2);
    if (w_ == W::IntelFlash) {
      family::RaiseVpp(job_, t_.row.VppPin);
      l_.QueueCmd1(OpWait10ms);
      const int unit = t_.unitBytes();
      const int64_t n = t_.size() / unit;  // the chip in bus units
      const int64_t param = t_.row.ParamBlockSize, low = 8 * param, high = n - 8 * param;
      // Each block's poll: 10 ms steps up to the part's maximum, at least
      // the device list's 250 ms units.
      const int steps = std::max(t_.row.EraseMaxMs / 10, t_.eraseWait * 25);
      for (int64_t a = 0; a < n; a += (a < low || a >= high) ? param : t_.row.MainBlockSize) {
        Address(a);
        job_.report.Progress(a * unit);
        CommandMode();
        if (t_.optionBits & 2) {
          CommandWord(0x60);
          CommandWord(0xD0);
        }
        embedded_->Begin(int64_t(steps) * 10000);
        CommandWord(0x20);
        CommandWord(0xD0);
        // Every 70h in command mode: the poll before it left the bus reading.
        const bool ready = PollReady(steps, OpWait10ms, [this] {
          CommandMode();
          CommandWord(0x70);
          ReadMode();
        });
        embedded_->End();  // ready, or polled to its maximum
        CommandMode();
        l_.FlushQueue();
        if (!ready) throw family::OperationFailed(text::kEraseTimeout);
        CheckIntelStatus(l_.Reply(0), text::kEraseStatus);
      }
      Set(2);
      l_.SetVppPin(0);
      l_.SetVccPin(0);
      job_.report.Status("OK");
      return;
    }
    const int steps = EraseSteps100ms();
    embedded_->Begin(int64_t(steps) * 100000);
    Cycles({1, 2, 4, 1, 2, 5});
    job_.report.ProgressRange(steps);
    const bool ready = PollReady(
        steps, OpWait100ms, [this] { ReadMode(); },
        [this](int step) {
          job_.report.Progress(step);
          if (w_ == W::MxFlash) job_.report.Status(std::to_string(step));
          // The 3.3 V window counts the erase in whole seconds begun.
          if (w_ == W::Hn29Flash) job_.report.AddressText(std::to_string(step / 10 + 1) + " Sec");
        });
    embedded_->End();  // ready, or polled to its maximum
    CommandMode();
    l_.FlushQueue();
    if (!ready) throw family::OperationFailed(text::kEraseTimeout);
    if (w_ != W::Hn29Flash) job_.report.Progress(steps);  // the 3.3 V window keeps its seconds shown
    if (w_ != W::MxFlash) Set(2);
    l_.FlushQueue();
    l_.SetVppPin(0);
    l_.SetVccPin(0);
    if (stillProtected) throw family::OperationFailed(text::kErasedStillProtected);
    job_.report.Status(w_ == W::LargeFlash ? "OK!  " : "OK");
  };
  return family::Execute(op, job_);
}

// ---- Identification, protection -------------------------------------------------------

Result Package::Identify() {
  if (auto r = Refused(false)) return *r;
  Operation op;
  op.resetsErrorFlag = false;
  if (w_ == W::IntelFlash || w_ == W::MxFlash) op.contactCheck = [this] { return ContactCheck(); };
  op.work = [this] {
    if (!ReadId(true)) throw family::OverCurrentFailed();  // told; supplies off
  };
  op.switchOff = [this] { OwnPowerDown()(l_); };
  return family::Execute(op, job_);
}

Result Package::Protect(bool protect) {
  // No key or control of the window chooses a protection method.
  (void)protect;
  job_.report.Status(text::kNoProtectionMethod);
  return Result::Failed(family::Outcome::Refused);
}

std::optional<std::array<int, 4>> Package::ProtectionValues() {
  std::array<int, 4> values{};
  for (int k = 0; k < 4; ++k) {
    const std::string field = job_.options.Text(kProtectionFields[k]);
    const std::optional<int32_t> v = family::ParseHexPrefix(field);
    if (!v || *v < 0 || *v > 0xFFFF) {
      job_.report.Status(Format(text::kBadProtectionField, kProtectionFields[k]));
      return std::nullopt;
    }
    values[size_t(k)] = *v;
  }
  return values;
}

// One protection-register word, then the part's program time before the
// next command.
void Package::WriteProtectionWord(int64_t unit, int value) {
  if (w_ == W::LargeFlash) {
    const bool short3 = t_.row.CommandAddressMode == 3;
    const int64_t c1 = short3 ? 0x555 : 0x5555, c2 = short3 ? 0x2AA : 0x2AAA;
    CommandAt(c1, 0xAA);
    CommandAt(c2, 0x55);
    CommandAt(c1, 0xC0);
  } else {
    CommandAt(unit, 0xC0);
  }
  CommandAt(unit, value);
  QueueWaitUs(l_, t_.row.ProgramMaxUs);
}

std::span<uint8_t> Package::ReadRegisterBlock() {
  if (w_ == W::LargeFlash) {
    CommandMode();
    Clear(2);
    Cycles({1, 2, 7, 0});
    ReadMode();
    Address(0x80);
  } else {
    Address(0x80);
    CommandMode();
    Clear(2);
    CommandWord(0x90);
    l_.FlushQueue();
    ReadMode();
  }
  std::span<uint8_t> reply = Reply(kIdBlock);
  ReadBlocks(reply);
  BackToArray();
  return reply;
}

uint32_t Package::RegisterWord(std::span<const uint8_t> reply, int k) const {
  if (t_.row.BusWidth == 16) return uint32_t(reply[size_t(2 * k)]) | uint32_t(reply[size_t(2 * k + 1)]) << 8;
  if (k == 0) return reply[0];
  const size_t low = size_t(5 + 2 * (k - 5));
  return uint32_t(reply[low]) | uint32_t(reply[low + 1]) << 8;
}

Result Package::ReadProtection() {
  if (auto r = Refused(false)) return *r;
  Operation op = Base("", w_ == W::LargeFlash);
  op.resetsErrorFlag = false;
  op.work = [&] {
    PowerUpRest();
    if (w_ == W::IntelFlash) RaiseVcc();
    const size_t shown = w_ == W::LargeFlash ? 18 : 16;
    const std::span<uint8_t> reply = ReadRegisterBlock();
    l_.SetVppPin(0);
    l_.SetVccPin(0);
    std::string text;
    char b[8];
    for (size_t i = 0; i < shown; ++i) {
      std::snprintf(b, sizeof b, "%02x,", reply[i]);
      text += b;
    }
    job_.report.Status(text);
  };
  return family::Execute(op, job_);
}

// The user words, then (where asked) the lock, each read back through the
// window's own register read (the write-and-read-back step): a user word
// whole (a bit the field leaves 1 that reads 0 is a miss too: the register
// cannot be erased), the lock word's bits it programs over those the part
// implements (the Intel boot-block datasheet's bit 1 of word 80h; the
// large JEDEC window's lock value FFF0h, its low four bits). A miss fails
// the write with the shared protection text. Nothing erases the register:
// user words the chip already holds otherwise (a register written before)
// are read first, the same way, and refused before anything is programmed.
Result Package::WriteProtection() {
  if (auto r = Refused(true)) return *r;
  const std::optional<std::array<int, 4>> values = ProtectionValues();
  if (!values) return Result::Failed(family::Outcome::Refused);
  const bool lock = job_.options.Get(kLockStatusOption) != 0;
  const bool intel = w_ == W::IntelFlash;
  std::vector<family::WrittenCell> cells;
  for (int k = 0; k < 4; ++k)
    cells.push_back({.location = kProtectionFields[k], .value = uint32_t((*values)[size_t(k)]), .cellMask = 0xFFFF});
  const uint32_t lockValue = intel ? 0xFFFD : 0xFFF0;
  if (lock)
    cells.push_back({.location = "lock", .value = lockValue & (t_.row.BusWidth == 16 ? 0xFFFFu : 0xFFu),
                     .cellMask = intel ? 0x0002u : 0x000Fu, .lock = true});
  Operation op = Base(w_ == W::LargeFlash ? "写Status..." : "写...");
  op.work = [&] {
    PowerUpRest();
    if (intel) RaiseVcc();
    CommandMode();
    Clear(2);
    if (intel) family::RaiseVpp(job_, t_.row.VppPin);
    const auto write = [&] {
      // The words first, then the lock: locked first, the words would not take.
      for (int k = 0; k < 4; ++k) {
        const int v = (*values)[size_t(k)];
        if (t_.row.BusWidth == 16) {
          WriteProtectionWord(0x85 + k, v);
        } else {
          WriteProtectionWord(0x85 + 2 * k, v & 0xFF);
          WriteProtectionWord(0x86 + 2 * k, v >> 8);
        }
      }
      if (lock) WriteProtectionWord(0x80, int(lockValue));
      if (intel) CheckIntelStatus(ReadIntelStatus(), text::kProgramStatus);
    };
    const auto read = [&] {
      const std::span<uint8_t> reply = ReadRegisterBlock();
      CommandMode();
      std::vector<uint32_t> words;
      for (int k = 0; k < 4; ++k) words.push_back(RegisterWord(reply, 5 + k));
      if (lock) words.push_back(RegisterWord(reply, 0));
      return words;
    };
    family::WriteAndReadBack(
        job_.selection, cells, write, read, family::Programmed::Zero,
        [](const family::WrittenCell&, uint32_t, uint32_t) { return std::string(family::kProtectionNotTakenText); },
        family::Erased::Never);
    Clear(3);
    Set(2);
    l_.FlushQueue();
    l_.SetVppPin(0);
    l_.SetVccPin(0);
    job_.report.Status("OK!");
  };
  return family::Execute(op, job_);
}

Result Package::LockBlocks() {
  if (auto r = Refused(true)) return *r;
  Operation op = Base("Lock block...");
  op.work = [&] {
    PowerUpRest();
    CommandMode();
    Clear(2);
    family::RaiseVpp(job_, t_.row.VppPin);
    const int unit = t_.unitBytes();
    const int64_t n = t_.size() / unit;  // the whole chip on an 8-bit row too
    const int64_t param = t_.row.ParamBlockSize, low = 8 * param, high = n - 8 * param;
    std::vector<int64_t> blocks;
    for (int64_t a = 0; a < n; a += (a < low || a >= high) ? param : 8 * param) blocks.push_back(a);
    for (int64_t a : blocks) {
      Address(a);
      job_.report.Progress(a * unit);
      CommandWord(0x60);
      CommandWord(0x2F);
      FlushIfFull(l_, 64);
    }
    CheckIntelStatus(ReadIntelStatus(), text::kLockStatus);
    // The lock state read back: a block's identifier word at its base + 2
    // words (DQ0 locked, DQ1 locked down), 64 blocks to a reply; a block
    // that is not locked down did not take the lock. The lock state is read
    // only at a block's base (elsewhere the identifier space is reserved),
    // and the window does not know at which end the part keeps its
    // parameter blocks: it reads every step on a main-block boundary, the
    // base of a block whichever end that is.
    std::erase_if(blocks, [&](int64_t a) { return t_.row.MainBlockSize > 0 && a % t_.row.MainBlockSize != 0; });
    CommandWord(0x90);
    ReadMode();
    const int64_t offset = 4 / unit;  // two words, in bus units
    for (size_t first = 0; first < blocks.size(); first += 64) {
      const size_t count = std::min<size_t>(64, blocks.size() - first);
      for (size_t k = 0; k < count; ++k) {
        Address(blocks[first + k] + offset);
        l_.QueueCmd1(OpSample3);
      }
      l_.ReadReply();
      for (size_t k = 0; k < count; ++k) {
        if ((l_.Reply(int(k)) & kLockedDown) == kLockedDown) continue;
        job_.report.Progress(blocks[first + k] * unit);
        BackToArray();
        l_.FlushQueue();
        throw family::OperationFailed(family::kProtectionNotTakenText);
      }
    }
    BackToArray();
    CommandMode();
    Set(2);
    l_.FlushQueue();
    l_.SetVppPin(0);
    l_.SetVccPin(0);
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

Result Package::UnprotectPage() {
  if (auto r = Refused(true)) return *r;
  Operation op = Base("", false);
  op.resetsErrorFlag = false;
  op.powerUp = [this] {
    // The row's ground first: with no contact check before it, nothing
    // else selects it (the set-up leaves none), and Vcc would feed a chip
    // that has no ground.
    l_.SetGndPin(t_.row.GndPin);
    ProgramLevel();
    VccOn();
  };
  op.work = [&] {
    PowerUpRest();
    Set(3), Clear(2), Clear(1);
    Cycle(0);
    const auto commandByte = [&](int64_t address, int value) {
      Address(address);
      l_.QueueCmd2(MemProgramByte, uint8_t(value));
      Clear(4);
      Set(4);
    };
    commandByte(0xAAAA, 0xAA);
    commandByte(0x5554, 0x55);
    commandByte(0xAAAA, 0x60);
    commandByte(0xAAAA, 0xAA);
    commandByte(0x5554, 0x55);
    // The last cycle strobed as the others: a byte the image only puts on
    // the bus is no write cycle, and the chip would be left inside the
    // sequence.
    commandByte(0, 0x40);
    l_.FlushQueue();
    // The sectors read back as the write and the erase read them (silicon
    // ID mode, Q0 at A1 = 1 of each sector: 1 protected): one still
    // protected fails the unprotect.
    if (SectorsProtected()) throw family::OperationFailed(text::kUnprotectNotTaken);
    l_.SetVccPin(0);
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// Before the Auto chain: the 3.3 V window's test for a buffer window; the
// others' one contact-and-ID check (the chain's steps then make none), and
// the clock of the "用时" text started.
Result Package::AutoCheck() {
  if (w_ == W::Hn29Flash) {
    const std::string write = std::string(family::kAutoStepOption) + "write";
    if (job_.options.Get(write, 0) != 0 && !job_.services.BufferWindowOpen())
      return Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
    return {};
  }
  if (auto r = Refused(false)) return *r;
  int placed = 0;
  Result r = family::Guard(job_, [&] {
    placed = CheckContactAndId();
    l_.SupplyPinsOff();
  });
  if (r.outcome != family::Outcome::Done) return r;
  if (placed == 0) return Result::Failed(family::Outcome::Refused);
  return {};
}

}  // namespace

// ---- Capture --------------------------------------------------------------------------

namespace {

const std::array<PackageRow, kPackageRowCount>& RowsOf(W window) {
  switch (window) {
    case W::LargeFlash: return LargeFlashRows();
    case W::IntelFlash: return IntelFlashRows();
    case W::WordEprom: return WordEpromRows();
    case W::MxFlash: return MxFlashRows();
    case W::Hn29Flash: return Hn29FlashRows();
  }
  return LargeFlashRows();
}

}  // namespace

PackageTarget CapturePackageTarget(PackageWindow window, const family::Selection& s) {
  const auto& rows = RowsOf(window);
  if (s.variant < 0 || s.variant >= kPackageRowCount) throw std::out_of_range("row outside the table");
  PackageTarget t;
  t.window = window;
  t.row = rows[size_t(s.variant)];
  t.image = t.row.ImageName;
  t.eraseWait = s.GetParam("dly=");
  t.programWait = std::max(0, s.GetParam("ptw="));
  t.commandMode = s.GetParam("cm3=");
  t.controlMask = s.GetParam("msk=");
  t.vcc = s.GetParam("vcc=");
  t.readVcc = s.GetParam("rvc=");
  t.pulseSetting = s.GetParam("prt=");
  t.vpp = s.GetParam("vpv=");
  t.optionBits = s.GetParam("oth=");
  t.eraseWait = std::max(0, t.eraseWait);
  if (window == W::Hn29Flash) {
    t.package = s.GetParam("pkg=");
    t.programCommand = uint8_t(s.GetParam("we0="));
    t.eraseMode = s.GetParam("era=");
    t.hn = FindHnPackage(t.package);
    t.image = t.hn ? t.hn->image : "";
    // The window's schema has kept a package of the table and its program
    // command.
    if (t.row.LastAddress <= 0) {
      t.refusal = text::kEmptyRow;
    } else if (!t.hn) {
      t.refusal = Format(text::kUnknownPackage, t.package);
    }
    return t;
  }
  t.mem = s.GetParam("mem=");
  if (t.mem >= 0 && t.mem < kMemEntries && t.row.MemLastAddress[size_t(t.mem)] > 0) {
    t.row.LastAddress = t.row.MemLastAddress[size_t(t.mem)];
    t.contactMask = t.row.ContactMask[size_t(t.mem)];
  } else {
    t.row.LastAddress = 0;
    t.refusal = s.variant == 0 ? text::kEmptyRow : Format(text::kNoSizeForMem, t.mem);
  }
  return t;
}

// ---- Engine ---------------------------------------------------------------------------

family::Result PackageEngine::Setup(Job& job) {
  const PackageTarget& t = job.RowAs<PackageTarget>();
  if (window_ == W::LargeFlash) {
    // Programmers older than version 1.03 cannot run the window.
    const lnk::Session& session = job.link.session();
    const std::string id(session.idText, strnlen(session.idText, sizeof session.idText));
    for (const char* old : {"kivxafo ver1.01 ", "kivxafo ver1.02 ", "kivwerl ver1.01 ", "kivwerl ver1.02 "}) {
      if (id.rfind(old, 0) == 0) {
        job.report.Status("硬件版本小于1.03不能运行");
        return family::Result::Failed(family::Outcome::Refused);
      }
    }
  }
  return SetupOnImage(job, t.image, [&] {
    lnk::Link& l = job.link;
    switch (window_) {
      case W::LargeFlash:
        if (t.commandMode == 3) {
          l.FpgaLineSet(6);
        } else {
          l.FpgaLineClear(6);
        }
        l.FlushQueue();
        l.SetVppMillivolts(t.row.VppPin != 0 ? 12000 : 5000);
        job.options.SetText(family::kTitle, job.selection.deviceName);
        job.options.Set(kShowTempUnprotect, t.controlMask & 1);
        job.options.Set(kShowProtect, (t.controlMask >> 1) & 1);
        job.options.Set(kShowUnprotect, (t.controlMask >> 2) & 1);
        job.options.Set(kShowRegister, (t.controlMask >> 3) & 1);
        if (t.vcc > 0) l.SetVccMillivolts(t.vcc);
        l.SetGndPin(t.row.GndPin);
        break;
      case W::IntelFlash: {
        const int p = t.pulseSetting <= 0 ? 8 : t.pulseSetting;
        l.QueueCmd2(MemPulseWidth, uint8_t(std::clamp((p - 6) * 3, 1, 255)));
        l.FlushQueue();
        l.SetVppMillivolts(t.vpp > 0 ? t.vpp : 12000);
        job.options.SetText(family::kTitle, job.selection.deviceName);
        job.options.Set(kShowRegister, (t.optionBits >> 2) & 1);
        // 5 V unless the device list names the part's level.
        l.SetVccMillivolts(t.vcc > 0 ? t.vcc : 5000);
        l.SetGndPin(t.row.GndPin);
        break;
      }
      case W::WordEprom:
        l.SetVppMillivolts(t.row.VppMillivolts);
        ShowDeviceRange(job, t.row.LastAddress);
        if (t.vcc > 0) l.SetVccMillivolts(t.vcc);
        l.SetGndPin(t.row.GndPin);
        break;
      case W::MxFlash:
        l.SetVppMillivolts(0);
        ShowDeviceRange(job, t.row.LastAddress);
        if (t.vcc > 0) l.SetVccMillivolts(t.vcc);
        l.SetGndPin(0);
        break;
      case W::Hn29Flash:
        l.SetVppMillivolts(t.row.VppPin != 0 ? 12000 : 5000);
        job.options.Set(kShowHighVoltage, t.row.VppPin != 0 ? 1 : 0);
        ShowDeviceRange(job, t.row.LastAddress);
        l.SetVccMillivolts(3300);
        l.SetGndPin(31);
        break;
    }
    if (window_ == W::WordEprom && t.refusal.empty()) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "type=%d,mem=%d", job.selection.variant, t.mem);
      job.report.Status(shown);
    }
    job.options.Set(family::kLength, t.row.LastAddress);
    if (window_ == W::LargeFlash || window_ == W::IntelFlash)
      job.options.SetText(std::string(family::kCaptionPrefix) + "Label3", "器件终止地址：");
    if (!t.refusal.empty()) job.report.Status(t.refusal);
  });
}

family::Needs PackageEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result PackageEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  return Package(window_, job).CheckWrite();
}

family::Result PackageEngine::Run(family::OpId op, Job& job) {
  Package p(window_, job);
  switch (op) {
    case family::op::Read: return p.Read();
    case family::op::Blank: return p.Blank();
    case family::op::Verify: return p.Verify();
    case family::op::Write: return p.Write();
    case family::op::Erase: return p.Erase();
    case family::op::Identify: return p.Identify();
    case family::op::Protect: return window_ == W::LargeFlash ? p.Protect(true) : family::Result::Failed(family::Outcome::Refused);
    case family::op::Unprotect:
      if (window_ == W::LargeFlash) return p.Protect(false);
      if (window_ == W::MxFlash) return p.UnprotectPage();
      return family::Result::Failed(family::Outcome::Refused);
    case kOpReadProtection: return p.ReadProtection();
    case kOpWriteProtection: return p.WriteProtection();
    case kOpLockBlocks: return p.LockBlocks();
    case kOpPackageAutoCheck: return p.AutoCheck();
    case kOpNoAction: return {};
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t PackageEngine::JobEnd(const std::any& row) const { return std::any_cast<const PackageTarget&>(row).row.LastAddress; }

void PackageEngine::Close(Job& job) {
  lnk::Link& l = job.link;
  l.PowerOff();
  l.SetVppMillivolts(0);
  l.SetVppPin(0);
  if (window_ != W::LargeFlash) l.DriveAllPins(0);
}

}  // namespace memory
