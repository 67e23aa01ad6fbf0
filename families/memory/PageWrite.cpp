// The page-write engine.
#include "families/memory/PageWrite.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/MemoryEngine.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ParallelBus.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace memory {

namespace {

// The most programmer time of waits one transfer carries.
constexpr int kLongestPageWaitsMs = int(lnk::kTransferTimeoutMs / 2);

using family::Job;
using family::Operation;
using family::Result;

const AddressMap& MapOf(PageWiring wiring) {
  switch (wiring) {
    case PageWiring::At29c28: return kAt29c256Map;
    case PageWiring::At28c28: return k28C256WeMap;
    case PageWiring::Hn58c65: return kHn58c65Map;
    case PageWiring::Emtc32: return kEmtc32Map;
    default: return kFlash32Map;
  }
}

// How a command byte reaches the part: JEDEC cycles (BusWrite5555 /
// BusWrite2AAA, WE# strobed on socket pin 35, CE# low), byte writes at the
// address with the strobe of the part's WE# pin (35 or 33, CE# low), or
// page loads (the part's WE# held low, CE# strobed) for a WE# no strobe
// reaches.
enum class Strobe { Jedec, We, Ce };

using Cycle = std::pair<uint16_t, uint8_t>;
constexpr std::array<Cycle, 3> kProtectCode = {{{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}}};
constexpr std::array<Cycle, 6> kUnprotectCode = {
    {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x20}}};
constexpr std::array<Cycle, 6> kChipEraseCode = {
    {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}}};
constexpr std::array<Cycle, 3> kIdEntryCode = {{{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}}};
constexpr std::array<Cycle, 3> kIdExitCode = {{{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}}};

// One operation's view of the chip: the job, the row, its map and strobe.
class Chip {
 public:
  Chip(Job& job, const PageWriteStyle& style)
      : job(job), link(job.link), style(style), r(job.RowAs<PageRow>()), map(MapOf(r.Wiring)), page(r.PageSize()) {
    if (r.WePin != kWePin && r.WePin != kWeAltPin) strobe = Strobe::Ce;
    else if (style.commands == CommandForm::JedecCycles && r.WePin == kWePin) strobe = Strobe::Jedec;
    else strobe = Strobe::We;
  }

  Job& job;
  lnk::Link& link;
  const PageWriteStyle& style;
  const PageRow& r;
  const AddressMap& map;
  const int page;
  Strobe strobe = Strobe::We;

  void Address(int64_t a) { SetAddress(link, int32_t(a), r.AddressOrMask, map); }

  int ContactCheck() {
    return job.services.ContactCheck(kGndPin, uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32);
  }

  void VccOn() {
    link.SetGndPin(kGndPin);
    RaiseVccBusReleased(job, r.VccPin);
  }

  Operation Base(const char* stepText, bool contact) {
    Operation op;
    if (contact) op.contactCheck = [this] { return ContactCheck(); };
    op.stepText = stepText ? stepText : "";
    op.powerUp = [this] { VccOn(); };
    op.overCurrentCheck = [this] { return job.services.OverCurrentOk(); };
    op.switchOff = [this] {
      link.SupplyPinsOff();
      link.DriveAllPins(0);
    };
    return op;
  }

  // The pages the write programs and the verify compares.
  family::PlanResult PlanOf() const {
    return family::PlanRange(job.options.Get(family::kFileStart), job.options.Get(family::kDeviceStart),
                             job.options.Get(family::kLength), r.LastAddress, page, page);
  }
  family::RangePlan Plan() const {
    const family::PlanResult plan = PlanOf();
    if (!plan.plan) throw family::OperationFailed(plan.refusal);
    return *plan.plan;
  }

  // Command bytes, the bus set for writing (CE# as the strobe needs it).
  template <size_t N>
  void Commands(const std::array<Cycle, N>& cycles) {
    for (const Cycle& c : cycles) {
      switch (strobe) {
        case Strobe::Jedec:
          link.QueueCmd2(c.first == 0x5555 ? BusWrite5555 : BusWrite2AAA, c.second);
          break;
        case Strobe::We:
          Address(c.first);
          link.WritePort(2, c.second);
          QueueWriteStrobe(link, r.WePin);
          break;
        case Strobe::Ce:
          Address(c.first);
          link.PinLow(r.WePin);
          link.QueueCmd2(BusPageByte, c.second);
          break;
      }
    }
  }
  // CE# before command bytes: low for the strobes on WE#, high when CE# is the strobe.
  void CommandCe() {
    if (strobe == Strobe::Ce) link.PinHigh(kCePin);
    else link.PinLow(kCePin);
  }

  // Loads page 0 with `bytes` right after a command, then CE# high.
  void ReloadPage0(std::span<const uint8_t> bytes) {
    if (strobe == Strobe::Ce) {
      link.PinHigh(kCePin);
      Address(0);
      link.PinLow(r.WePin);
      for (uint8_t b : bytes) link.QueueCmd2(BusPageByte, b);
      link.PinHigh(r.WePin);
    } else {
      link.PinLow(kCePin);
      Address(0);
      for (uint8_t b : bytes) {
        link.WritePort(2, b);
        QueueWriteStrobe(link, r.WePin);
        link.QueueCmd1(BusNextAddress);
      }
    }
    link.PinHigh(kCePin);
  }

  int PageWaitMs() const {
    return 10 * (style.speedChoice ? int(std::clamp<int64_t>(job.options.Get("speed"), 0, 2)) + 2 : 2);
  }
  void PageWait() {
    for (int i = 0; i < PageWaitMs() / 10; ++i) link.QueueCmd1(OpWait10ms);
  }

  bool ReadBackDue(int64_t device) const {
    switch (style.readBack) {
      case ReadBack::Each1K: return device % 1024 == 0;
      case ReadBack::Each256: return device % 256 == 0;
      case ReadBack::None: return false;
    }
    return false;
  }

  // Reads the page at `device` back; the first byte that differs from the
  // buffer fails the write.
  void ReadBackPage(int64_t device, int64_t file, std::span<const uint8_t> bytes) {
    std::array<uint8_t, kBlockSize> chip;
    ReleaseDataBus(link);  // before OE# and CE# turn the chip's outputs on
    link.PinHigh(r.WePin);
    link.PinLow(kOePin);
    link.PinLow(kCePin);
    Address(device);
    ReadBlock1K(link, chip);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (chip[i] != bytes[i]) throw family::OperationFailed(VerifyMismatchText(file + int64_t(i), bytes[i], chip[i]));
    link.PinHigh(kCePin);
  }
};

std::optional<Result> Refused(Job& job) {
  const char* refusal = job.RowAs<PageRow>().Refusal;
  if (!refusal) return std::nullopt;
  job.report.Status(refusal);
  return Result::Failed(family::Outcome::Refused);
}

// The write's and the erase's own refusal of the row, before anything
// reaches the chip.
std::optional<Result> WriteRefused(Job& job) {
  const char* refusal = job.RowAs<PageRow>().WriteRefusal;
  if (!refusal) return std::nullopt;
  job.report.Status(refusal);
  return Result::Failed(family::Outcome::Refused);
}

Result Read(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  Operation op = c.Base(style.readStep, true);
  op.resetsErrorFlag = false;
  op.powerUp = [&] {
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    c.VccOn();
  };
  op.work = [&] {
    const int64_t bound = job.options.Get(family::kLength);
    ReleaseDataBus(job.link);
    c.Address(0);
    job.link.PinHigh(c.r.WePin);
    job.link.PinLow(kOePin);
    job.link.PinLow(kCePin);
    job.link.FlushQueue();
    // Blocks from address 0 up to the one the length's bound falls in.
    int64_t a = 0;
    for (; a <= c.r.LastAddress; a += kBlockSize) {
      c.Address(a);
      job.report.Progress(a);
      ReadBlock1K(job.link, job.Bytes(a, kBlockSize));
      if (a >= bound) {
        a += kBlockSize;
        break;
      }
    }
    // Vcc off: every pin low before it, the data bus let go of.
    job.link.SetVccPin(0);
    job.report.Progress(a - 1);
    job.report.Status(style.readDone);
  };
  return family::Execute(op, job);
}

Result Blank(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  Operation op = c.Base("检查空...", true);
  op.work = [&] {
    const int64_t bound = job.options.Get(family::kLength);
    ReleaseDataBus(job.link);
    c.Address(0);
    job.link.PinHigh(c.r.WePin);
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    for (int64_t a = 0; a <= c.r.LastAddress; a += kBlockSize) {
      c.Address(a);
      job.report.Progress(a);
      CheckBlankBlock(job.link, a);
      if (a >= bound) break;
    }
    job.report.Status("空器件");
    job.report.Progress(c.r.LastAddress);
  };
  return family::Execute(op, job);
}

Result Verify(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  Operation op = c.Base("校对...", true);
  op.work = [&] {
    const family::RangePlan p = c.Plan();
    ReleaseDataBus(job.link);
    job.link.PinHigh(c.r.WePin);
    job.link.PinLow(kCePin);
    job.link.PinLow(kOePin);
    CompareRange(job.link, job.buffer, p.device, p.file, p.count, c.r.AddressOrMask, c.map,
                 [&](int64_t d) { job.report.Progress(d - p.device); });
    job.report.Status(style.verifyDone);
    job.report.Progress(p.file + p.count - 1);
  };
  return family::Execute(op, job);
}

// Data protection on (the AA 55 A0 lead) or off (AA 55 80 AA 55 20); page
// 0 is read first and loaded again after the code, so that its data stay.
Result DataProtection(Job& job, const PageWriteStyle& style, bool on, bool contact) {
  const PageRow& r = job.RowAs<PageRow>();
  if (!r.DataProtection) {
    // Nothing to switch: the part writes without a code. Protection it
    // cannot give is a failure.
    job.report.Status(text::kNoDataProtection);
    return on ? Result::Failed(family::Outcome::Refused) : Result{};
  }
  Chip c(job, style);
  Operation op = c.Base(nullptr, contact);
  op.resetsErrorFlag = false;
  op.work = [&] {
    std::array<uint8_t, kBlockSize> saved;
    ReleaseDataBus(job.link);  // before OE# and CE# turn the chip's outputs on
    job.link.PinHigh(c.r.WePin);  // a read: WE# high (the EMTC map leaves it as it was)
    job.link.PinLow(kOePin);
    job.link.PinLow(kCePin);
    c.Address(0);
    ReadBlock1K(job.link, saved);
    // OE# high (the chip's outputs off) before the data port turns to output.
    job.link.PinHigh(kOePin);
    job.link.SetBusDirection(kWriteBusDirection);
    c.CommandCe();
    if (on) c.Commands(kProtectCode);
    else c.Commands(kUnprotectCode);
    c.ReloadPage0(std::span<const uint8_t>(saved.data(), size_t(c.page)));
    job.link.QueueCmd1(OpWait10ms);
    job.link.QueueCmd1(OpWait10ms);
    job.link.PinLow(kOePin);
    job.link.FlushQueue();
    job.link.SetVccPin(0);
    job.report.Status(on ? "已加保护!" : "已解除保护!");
  };
  return family::Execute(op, job);
}

// The six-byte software chip erase, after the data protection is off.
// The part's chip erase (10 to 50 ms) ends within the 100 ms wait; the
// blank check tells whether it took.
Result SoftwareErase(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  Operation op = c.Base(nullptr, false);
  op.powerUp = [&] {
    job.link.SetGndPin(kGndPin);
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.SetVccPin(0);
    job.link.DriveAllPins(0);
    // Vcc before the pins go high (they would feed the unpowered chip),
    // onto a bus let go of; CE# high first: the chip deselected, its
    // outputs off, before the bus is driven again, and no write cycle (OE#
    // rising with CE# and WE# low would open one).
    RaiseVccBusReleased(job, c.r.VccPin);
    job.link.PinHigh(kCePin);
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.DriveAllPins(1);
    job.link.PinLow(kGndPin);
  };
  op.work = [&] {
    job.link.PinHigh(kOePin);
    c.CommandCe();
    c.Address(0);
    c.Commands(kChipEraseCode);
    job.link.PinHigh(c.r.WePin);
    job.link.PinHigh(kCePin);
    job.link.QueueCmd1(OpWait100ms);
    job.link.FlushQueue();
    job.link.SetVccPin(0);
    job.link.DriveAllPins(0);
    job.report.Status(style.eraseDone);
  };
  return family::Execute(op, job);
}

// Chip clear: CE# low, 12 V on OE# (the part's rating is 13.5 V), then a
// WE# low pulse; the datasheets ask for 5 ms of set-up before the pulse,
// 10 ms of pulse and 10 ms of hold after it.
Result HighVoltageErase(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  Operation op = c.Base(nullptr, false);
  op.powerUp = [&] {
    job.link.SetVppMillivolts(12000);
    job.link.SetGndPin(kGndPin);
    job.link.SetVccPin(0);
    job.link.QueueCmd1(OpWait10ms);
    // CE# and WE# high just after Vcc (before, they would feed the chip;
    // the part ignores writes for its power-up time).
    RaiseVccBusReleased(job, c.r.VccPin);
    job.link.PinHigh(kCePin);
    job.link.PinHigh(c.r.WePin);
    family::RaiseVpp(job, kOePin);
  };
  op.work = [&] {
    job.link.QueueCmd1(OpWait100ms);
    job.link.SetBusDirection(kWriteBusDirection);
    job.link.PinHigh(kOePin);
    job.link.PinLow(kCePin);
    job.link.QueueCmd1(OpWait10ms);  // set-up
    job.link.PinLow(c.r.WePin);
    job.link.QueueCmd1(OpWait100ms);
    job.link.QueueCmd1(OpWait100ms);
    job.link.PinHigh(c.r.WePin);
    job.link.QueueCmd1(OpWait100ms);
    job.link.QueueCmd1(OpWait100ms);
    job.link.PinHigh(kCePin);
    job.link.PinLow(kCePin);
    job.link.FlushQueue();
    job.link.SetVppPin(0);
    job.link.SetVccPin(0);
    job.report.Status(style.eraseDone);
  };
  return family::Execute(op, job);
}

// The row's boot-block lockouts read in the software product
// identification mode (the entry AA 55 90, a byte at each lockout's
// address, the exit AA 55 F0), after the part's power-up write delay; a
// lockout that reads locked over [first, last] refuses the operation with
// `text` before anything changes the chip. Nothing where the row has none.
// `contact`: the contact check first; it is made by this read.
std::optional<Result> RefuseWhileLockedOut(Job& job, const PageWriteStyle& style, bool& contact, int64_t first,
                                           int64_t last, const char* text) {
  const PageRow& r = job.RowAs<PageRow>();
  if (std::none_of(r.Lockouts.begin(), r.Lockouts.end(), [](const Lockout& l) { return l.read >= 0; }))
    return std::nullopt;
  Chip c(job, style);
  Operation op = c.Base(nullptr, contact);
  op.resetsErrorFlag = false;
  op.work = [&] {
    lnk::Link& link = job.link;
    link.QueueCmd1(OpWait10ms);  // writes are inhibited for the part's power-up time
    link.PinHigh(kOePin);        // the chip's outputs off before the bus is driven
    link.SetBusDirection(kWriteBusDirection);
    c.CommandCe();
    c.Commands(kIdEntryCode);
    link.PinHigh(kCePin);
    QueueWaitUs(link, 10);
    ReleaseDataBus(link);
    link.PinHigh(r.WePin);
    link.PinLow(kCePin);
    int samples = 0;
    for (const Lockout& l : r.Lockouts) {
      if (l.read < 0) continue;
      c.Address(l.read);
      link.PinLow(kOePin);
      link.QueueCmd1(OpSample3);
      link.PinHigh(kOePin);
      ++samples;
    }
    link.ReadReply();
    bool locked = false;
    int i = 0;
    for (const Lockout& l : r.Lockouts) {
      if (l.read < 0) continue;
      if ((link.Reply(i++) & 1) && l.first <= last && l.last >= first) locked = true;
    }
    link.SetBusDirection(kWriteBusDirection);
    c.CommandCe();
    c.Commands(kIdExitCode);
    link.PinHigh(kCePin);
    QueueWaitUs(link, 10);
    link.FlushQueue();
    link.SetVccPin(0);
    if (locked) throw family::OperationFailed(text);
  };
  Result result = family::Execute(op, job);
  if (!result.ok()) return result;
  contact = false;
  return std::nullopt;
}

// The contact check of an operation that runs further operations (or reads
// the codes) itself: nothing when it passed, else the result to return.
std::optional<Result> ContactRefused(Job& job, Chip& c) {
  int contact = 0;
  Result r = family::Guard(job, [&] { contact = c.ContactCheck(); });
  if (r.outcome != family::Outcome::Done) return r;
  if (contact == 0) return Result::Failed(family::Outcome::Refused);
  return std::nullopt;
}

Result Erase(Job& job, const PageWriteStyle& style) {
  if (style.erase == PageErase::None) return Result::Failed(family::Outcome::Refused);
  if (auto refused = WriteRefused(job)) return *refused;
  Chip c(job, style);
  if (auto refused = ContactRefused(job, c)) return *refused;
  // A boot block locked out keeps its bytes (or the chip takes no chip
  // erase at all): read before the data protection is switched.
  bool contact = false;
  if (auto refused = RefuseWhileLockedOut(job, style, contact, 0, c.r.LastAddress, text::kBootBlockLockedOut))
    return *refused;
  const bool highVoltage = style.erase == PageErase::HighVoltage;
  if (!highVoltage) job.report.Status("擦除...");
  if (style.eraseUnprotects) {
    const Result r = DataProtection(job, style, false, style.eraseUnprotectChecksContact);
    if (!r.ok()) return r;
  }
  if (highVoltage) job.report.Status("擦除...");
  return highVoltage ? HighVoltageErase(job, style) : SoftwareErase(job, style);
}

// The queue bytes one page may take: its address, controls, unlock, bytes
// (up to four queue bytes each), waits and the packet rule's filler.
int PageQueueBytes(int page) { return 4 * page + 256; }

// One page loaded with WE# held low and CE# strobed per byte, then the
// write-speed wait; only queued.
void LoadPage(Chip& c, int64_t device, int64_t file, std::span<const uint8_t> bytes) {
  lnk::Link& link = c.link;
  if (c.style.unlockEachPage) {
    // The program unlock's command cycles strobe WE# with CE# low (the
    // chip takes no command while CE# is high); CE# goes high again for the
    // page load it strobes. CE# rises first, so that neither WE# nor OE#
    // rising after it makes a write cycle of whatever the bus holds. The
    // data port turns to output with the chip's outputs off.
    link.PinHigh(kCePin);
    link.PinHigh(c.r.WePin);
    link.PinHigh(kOePin);
    link.SetBusDirection(kWriteBusDirection);
    link.PinLow(kCePin);
    QueueJedecCycles(link, kJedecProgramUnlock);
    link.PinHigh(kCePin);
  }
  // CE# and OE# high (the chip's outputs off) before the data port turns
  // to output.
  link.PinHigh(kCePin);
  link.PinHigh(kOePin);
  link.SetBusDirection(kWriteBusDirection);
  c.Address(device);
  c.job.report.Progress(file);
  link.PinLow(c.r.WePin);
  // A part whose byte-load cycle is shorter than the pause between two
  // packets gets its page in one packet.
  if (c.r.ShortByteLoad) KeepInOnePacket(link, int(bytes.size()) * 2);
  for (uint8_t b : bytes) link.QueueCmd2(BusPageByte, b);
  link.PinHigh(c.r.WePin);
  c.PageWait();
}

// One page written byte by byte: CE# low, each byte strobed on WE#, then
// the wait; only queued.
void StrobePage(Chip& c, int64_t device, int64_t file, std::span<const uint8_t> bytes) {
  lnk::Link& link = c.link;
  link.PinHigh(kOePin);  // the chip's outputs off before the bus is driven
  link.SetBusDirection(kWriteBusDirection);
  c.Address(device);
  c.job.report.Progress(file);
  link.PinLow(kCePin);
  for (uint8_t b : bytes) {
    link.WritePort(2, b);
    QueueWriteStrobe(link, c.r.WePin);
    link.QueueCmd1(BusNextAddress);
  }
  c.PageWait();
}

// The pages are queued one after the other, each with its wait (the
// programmer times them); the queue goes out when a read-back is due, the
// next page would not fit, or its wait would take the transfer past half
// the link's time-out.
Result Write(Job& job, const PageWriteStyle& style) {
  if (auto refused = WriteRefused(job)) return *refused;
  Chip c(job, style);
  // A block locked out takes no page: refused where the write reaches one.
  bool contact = true;
  if (const family::PlanResult plan = c.PlanOf(); plan.plan && plan.plan->count > 0)
    if (auto refused = RefuseWhileLockedOut(job, style, contact, plan.plan->device,
                                            plan.plan->device + plan.plan->count - 1, text::kBootBlockLockedOutWrite))
      return *refused;
  Operation op = c.Base("写...", contact);
  op.work = [&] {
    const family::RangePlan p = c.Plan();
    if (style.waitBeforeWrite) {
      // The chip's outputs off before the data port turns to output for the
      // wait: CE# high first (deselected, so neither WE# nor OE# rising
      // after it opens a write cycle), then WE# and OE#.
      job.link.PinHigh(kCePin);
      job.link.PinHigh(c.r.WePin);
      job.link.PinHigh(kOePin);
      job.link.SetBusDirection(kWriteBusDirection);
      c.Address(p.device);
      job.link.QueueCmd1(OpWait100ms);
    }
    int queuedMs = style.waitBeforeWrite ? 100 : 0;
    for (int64_t n = 0; n < p.count; n += c.page) {
      const int64_t device = p.device + n, file = p.file + n;
      const std::span<uint8_t> bytes = job.Bytes(file, std::min<int64_t>(c.page, p.count - n));
      FlushIfFull(job.link, PageQueueBytes(c.page));
      if (queuedMs > 0 && queuedMs + c.PageWaitMs() > kLongestPageWaitsMs) {
        job.link.FlushQueue();
        queuedMs = 0;
      }
      queuedMs += c.PageWaitMs();
      if (style.load == PageLoad::ByteStrobes) StrobePage(c, device, file, bytes);
      else LoadPage(c, device, file, bytes);
      if (c.ReadBackDue(device)) {
        c.ReadBackPage(device, file, bytes);
        queuedMs = 0;
      }
    }
    job.link.FlushQueue();
    job.report.Progress(p.file + p.count - 1);
    job.report.Status("OK!");
    job.link.SetVccPin(0);
    job.link.PinLow(kOePin);
    job.link.PinLow(kCePin);
  };
  return family::Execute(op, job);
}

Result Identify(Job& job, const PageWriteStyle& style) {
  Chip c(job, style);
  if (auto refused = ContactRefused(job, c)) return *refused;
  return ReadAndCheckCodes(job, c.r.VccPin, c.r.WePin);
}

}  // namespace

int64_t PageRangeField(int field, int64_t value, const PageRow& row) {
  const int64_t mask = row.PageMask;
  if (field == 2) return value | mask;
  return value & ~mask;
}

// The device list's "vcc=" within the 5 V parts' range, else 5 V.
int PageWriteEngine::RowVccMillivolts(const family::Selection& selection, const std::any&) const {
  const int vcc = selection.GetParam("vcc=");
  return vcc >= 2500 && vcc <= 5500 ? vcc : 5000;
}

Result PageWriteEngine::Setup(Job& job) {
  bool connected = false;
  Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (!job.link.Connected()) {
      job.report.Status("没有连接!");
      return;
    }
    connected = true;
    job.report.Status("OK ");
    job.link.LoadFpgaImage("vudorur.bit");
    const PageRow& row = job.RowAs<PageRow>();
    if (style_.showsRange) ShowDeviceRange(job, row.LastAddress);
    job.link.SetVppMillivolts(style_.setupVppMillivolts);
    job.link.SetVccMillivolts(RowVccMillivolts(job.selection, job.row));
    job.link.SetGndPin(kGndPin);
    job.options.Set(family::kLength, row.LastAddress);
    if (row.Refusal) job.report.Status(row.Refusal);
  });
  if (r.outcome == family::Outcome::Done && !connected) r.outcome = family::Outcome::Refused;
  return r;
}

Result PageWriteEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::Write) return {};
  if (auto refused = Refused(job)) return *refused;
  if (auto refused = WriteRefused(job)) return *refused;
  return family::CheckPlan(Chip(job, style_).PlanOf(), job);
}

Result PageWriteEngine::Run(family::OpId op, Job& job) {
  if (op == kOpNothing) return {};
  if (op == kOpPageAutoCheck) {
    if (job.options.Get(std::string(family::kAutoStepOption) + "write") && !job.services.BufferWindowOpen())
      return Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
    return {};
  }
  if (auto refused = Refused(job)) return *refused;
  switch (op) {
    case family::op::Read: return Read(job, style_);
    case family::op::Blank: return Blank(job, style_);
    case family::op::Erase: return Erase(job, style_);
    case family::op::Write: return Write(job, style_);
    case family::op::Verify: return Verify(job, style_);
    case family::op::Protect: return DataProtection(job, style_, true, true);
    case family::op::Unprotect: return DataProtection(job, style_, false, true);
    case family::op::Identify: return Identify(job, style_);
    default: return Result::Failed(family::Outcome::Refused);
  }
}

int32_t PageWriteEngine::JobEnd(const std::any& row) const { return std::any_cast<const PageRow&>(row).LastAddress; }

}  // namespace memory
