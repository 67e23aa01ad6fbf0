// The STC12C5xxx programming engine (see Stc12.h).
#include "families/mcs51/Stc12.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

#include "families/common/ReadBack.h"
#include "families/mcs51/BlockCheck.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;

constexpr std::array<Stc12Row, kStc12RowCount> kRows = {{
    {"", 0},
    {"STC12C1052", 0x0FFF},
    {"STC12C2052", 0x1FFF},
    {"STC12C3052", 0x2FFF},
    {"STC12C4052", 0x3FFF},
    {"STC12C5052", 0x4FFF},
}};

// The part's power-down, on every end of its session: every image line
// but RST and the port low while RST (line 9) holds the part in reset,
// then RST low and Vcc off in one packet of one transfer, so that the part
// is out of reset for less than a microsecond before its supply goes (the
// socket's pins low a transfer earlier would leave it running on its RC
// oscillator for that transfer); then the link's power-down, the image's
// lines left as they are. Plain values: it may run after the job.
struct OwnPowerDown {
  int vccPin = 0;
  void operator()(lnk::Link& l) const {
    for (int line = 0; line <= 10; ++line)
      if (line != 9) l.FpgaLineClear(line);
    l.WritePort(1, 0x00);
    l.PinLow(vccPin);  // the Vcc pin's driver takes it low once the switch opens
    l.FlushQueue();
    l.FpgaLineClear(9);
    l.QueueVccPin(0);
    l.FlushQueue();
    l.PowerDown({}, false);
  }
};

// The image's byte path and lines, over one job.
class Stc12Bus {
 public:
  Stc12Bus(Job& job, const Stc12Target& target) : job_(job), l_(job.link), t_(target) {}

  void Set(int line) { l_.FpgaLineSet(line); }
  void Clear(int line) { l_.FpgaLineClear(line); }
  void Strobe() {
    Set(7);
    Clear(7);
  }
  // Port 1, then a strobe on line 7.
  void SendByte(uint8_t b) {
    l_.WritePort(1, b);
    Strobe();
  }
  void SetAddress(int a) {
    Set(5);
    SendByte(uint8_t(a >> 8));
    Clear(5);
    Set(2);
    SendByte(uint8_t(a));
    Clear(2);
  }
  void StartRead(int a) {
    Set(8);
    Clear(6);
    Clear(10);
    l_.QueueCmd1(OpWait1ms);
    Clear(8);
    SetAddress(a);
    Set(6);
    SendByte(0xF0);
    Clear(6);
    Set(8);
    Clear(1);
    l_.QueueCmd1(OpWait10us);
    l_.QueueCmd1(OpWait10us);
    // The data lines let go (a sample releases them) before line 0 turns
    // the chip's outputs on; the byte it reads is nobody's.
    l_.QueueCmd1(OpSample2);
    Set(0);
    l_.ReadReply();
  }
  // `n` bytes from the read address on, into dest: a sample and a step each.
  void ReadBytes(std::span<uint8_t> dest, int n) {
    for (int i = 0; i < n; ++i) {
      l_.QueueCmd1(OpSample2);
      Strobe();
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::copy_n(reply.begin(), n, dest.begin());
  }
  void ProgramByte(int a, uint8_t b) {
    Clear(8);
    Clear(6);
    SetAddress(a);
    SendByte(b);
    Set(6);
    for (uint8_t c : kStc12ProgramCommand) SendByte(c);
    Set(8);
  }
  // The programming mode for writes: line 10 clear, line 8 set, line 6 clear.
  void WriteMode() {
    Clear(10);
    Set(8);
    Clear(6);
    l_.QueueCmd1(OpWait10ms);
  }
  // The lines low, Vcc on with RST (line 9, active high) taken high in the
  // same transfer, so the part, on its own RC oscillator, never runs its
  // program; then the lines at rest (none high before Vcc) and the eight
  // entry bytes, which the part takes from its power-up on. Every end of
  // the session goes down in the part's order (OwnPowerDown).
  void Enter() {
    l_.NamePowerDown(OwnPowerDown{t_.package->vccPin});
    Clear(0);
    l_.WritePort(1, 0x00);
    Clear(2);
    Clear(4);
    Clear(5);
    Clear(7);
    Clear(8);
    Clear(9);
    family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
      rise.Vcc(t_.package->vccPin);
      Set(9);
    });
    Set(1);
    Set(3);
    Set(6);
    Set(10);
    l_.QueueCmd1(OpWait10ms);
    for (uint8_t b : kStc12EntryBytes) SendByte(b);
  }
  void Off() { OwnPowerDown{t_.package->vccPin}(l_); }

 private:
  Job& job_;
  lnk::Link& l_;
  const Stc12Target& t_;
};

}  // namespace

const std::array<Stc12Row, kStc12RowCount>& Stc12Rows() { return kRows; }

family::KeySchema Stc12Keys() {
  std::vector<int> packages;
  for (const Stc12Package& p : kStc12Packages) packages.push_back(p.pins);
  return {.keys = {{.key = "pkg=", .required = true, .values = packages},
                   {.key = "len=", .min = 0, .max = kStc12OptionAddress}}};
}

Stc12Target CaptureStc12(const family::Selection& s, size_t bufferBytes) {
  if (s.variant < 0 || s.variant >= kStc12RowCount) throw std::out_of_range("row outside the table");
  Stc12Target t;
  t.row = kRows[size_t(s.variant)];
  t.tableLast = t.row.lastAddress;
  const int pkg = s.GetParam("pkg=");
  for (const Stc12Package& p : kStc12Packages)
    if (p.pins == pkg) t.package = &p;
  if (!t.package) {
    t.refusal = texts::Stc12PackageRefused(pkg);
    return t;
  }
  // "len=" above 0 replaces the size (the window's schema keeps it below
  // the option bytes).
  if (s.GetParam("len=") > 0) t.row.lastAddress = s.GetParam("len=") - 1;
  return t;
}

int32_t Stc12Engine::JobEnd(const std::any& row) const { return std::any_cast<const Stc12Target&>(row).tableLast; }

Result Stc12Engine::Setup(Job& job) {
  const Stc12Target& t = job.RowAs<Stc12Target>();
  job.options.Set(kStc12ReadyOption, t.package ? 1 : 0);
  // A package without its image: nothing is loaded or switched.
  if (!t.package) return Result::Failed(family::Outcome::Refused, t.refusal);
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    l.LoadFpgaImage(t.package->image);
    l.SetGndPin(t.package->gndPin);
    l.SetVccMillivolts(5000);
    l.SetVppMillivolts(0);
  });
}

family::Needs Stc12Engine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

namespace {

// OR1 as typed in its edit; nothing when it is not hexadecimal.
std::optional<uint8_t> Or1Of(const Job& job) {
  return ParseHexEdit(job.options.Text(kStc12Or1Option), HexEditForm::LowByteOfNumber);
}

}  // namespace

Result Stc12Engine::CheckInput(family::OpId op, Job& job) {
  if (op == family::op::WriteConfig && !Or1Of(job)) return Result::Failed(family::Outcome::Refused, texts::kNotHex);
  return {};
}

Result Stc12Engine::Run(family::OpId op, Job& job) {
  const Stc12Target& t = job.RowAs<Stc12Target>();
  if (!t.package) return Result::Failed(family::Outcome::Refused, t.refusal);
  Stc12Bus bus(job, t);
  lnk::Link& l = job.link;
  const int32_t last = t.row.lastAddress;
  const uint64_t mask = uint64_t(t.package->maskHigh) << 32 | t.package->maskLow;
  family::Operation o;
  o.contactCheck = [&] { return job.services.ContactCheck(t.package->gndPin, mask); };
  o.powerUp = [&] { bus.Enter(); };
  // Every operation that switches the chip on checks the supply current
  // (an over-current ends it with the supplies off and no pass).
  o.overCurrentCheck = [&] { return job.services.OverCurrentOk(); };
  // Line 0 falls first: a read's outputs go off before the power-down
  // takes the data lines low.
  o.switchOff = [&] {
    bus.Clear(0);
    bus.Off();
  };
  // The read loop: 64 bytes a reply, from address 0 up to the last address.
  const auto readAll = [&](const std::function<void(int a, std::span<const uint8_t>)>& block) {
    bus.StartRead(0);
    std::array<uint8_t, 64> bytes{};
    for (int a = 0; a <= last; a += 64) {
      job.report.Progress(a);
      const int n = std::min(64, last + 1 - a);
      bus.ReadBytes(bytes, n);
      block(a, std::span<const uint8_t>(bytes.data(), size_t(n)));
    }
  };
  switch (op) {
    case family::op::Read:
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        readAll([&](int a, std::span<const uint8_t> b) { std::copy(b.begin(), b.end(), job.Bytes(a, int64_t(b.size())).begin()); });
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      o.stepText = "检查空...";
      o.work = [&] {
        readAll([&](int a, std::span<const uint8_t> b) {
          for (size_t i = 0; i < b.size(); ++i)
            if (b[i] != 0xFF) {
              job.report.Progress(a + int(i));
              throw family::OperationFailed("器件不空!");
            }
        });
        job.report.Progress(last);
        job.report.Status("OK!");
      };
      break;
    case family::op::Verify:
      o.stepText = "校对...";
      o.work = [&] {
        readAll([&](int a, std::span<const uint8_t> b) { CheckAgainstBuffer(job, a, b); });
        job.report.Progress(last);
        job.report.Status("正确!");
      };
      break;
    case family::op::Erase:
      o.stepText = "擦除...";
      o.work = [&] {
        bus.Set(8);
        bus.Clear(6);
        bus.Clear(10);
        l.QueueCmd1(OpWait1ms);
        bus.Clear(8);
        bus.Set(5);
        bus.SendByte(0xFF);
        bus.Clear(5);
        bus.Set(6);
        bus.SendByte(0x86);
        bus.SendByte(0x87);
        for (int i = 0; i < 20; ++i) l.QueueCmd1(OpWait10ms);
        bus.SendByte(0x83);
        bus.SendByte(0x00);
        bus.Clear(6);
        bus.Set(8);
        l.QueueCmd1(OpWaitShort);
        bus.Set(6);
        bus.Clear(8);
        bus.Clear(7);
        bus.Set(7);
        bus.Clear(6);
        bus.Set(8);
        l.FlushQueue();
        job.report.Status("OK");
      };
      break;
    case family::op::Write:
      o.stepText = "正在写...";
      o.work = [&] {
        bus.WriteMode();
        const std::span<const uint8_t> bytes = job.Bytes(0, int64_t(last) + 1);
        for (int a = 0; a <= last; ++a) {
          if ((a & 0xFF) == 0) {
            job.report.Progress(a);
            l.FlushQueue();
          }
          bus.ProgramByte(a, bytes[size_t(a)]);
        }
        l.FlushQueue();
        // No public read of the lock: the write reads its bytes back, so a
        // locked part that took nothing fails here.
        readAll([&](int a, std::span<const uint8_t> b) { CheckAgainstBuffer(job, a, b); });
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::WriteConfig: {
      // OR0, OR2, OR3 from their boxes; OR1 as typed in its edit.
      const std::optional<uint8_t> or1 = Or1Of(job);
      if (!or1) return Result::Failed(family::Outcome::Refused, texts::kNotHex);
      o.contactCheck = [&] { return job.services.ContactCheck(t.package->gndPin, mask); };
      o.resetsErrorFlag = false;
      o.work = [&, or1] {
        const family::WrittenCell cells[] = {
            {.location = "OR0", .value = kStc12BoxCodec.Encode(job.options.Get(kStc12Or0Option))},
            {.location = "OR1", .value = *or1},
            {.location = "OR2", .value = kStc12BoxCodec.Encode(job.options.Get(kStc12Or2Option))},
            {.location = "OR3", .value = kStc12BoxCodec.Encode(job.options.Get(kStc12Or3Option))}};
        // Read back as "读配置" reads them, whole. Programming clears bits
        // only and this write erases nothing (the chip erase sets them to
        // FFh): bytes the chip already holds otherwise are read first and
        // refused before anything is programmed.
        family::WriteAndReadBack(
            job.selection, cells,
            [&] {
              bus.WriteMode();
              bus.ProgramByte(kStc12OptionAddress, uint8_t(cells[0].value));
              bus.ProgramByte(kStc12OptionAddress + 2, uint8_t(cells[2].value));
              bus.ProgramByte(kStc12OptionAddress + 3, uint8_t(cells[3].value));
              bus.ProgramByte(kStc12OptionAddress + 1, uint8_t(cells[1].value));
              l.FlushQueue();
            },
            [&, before = true]() mutable -> std::vector<uint32_t> {
              std::array<uint8_t, 4> b{};
              bus.StartRead(kStc12OptionAddress);
              bus.ReadBytes(b, 4);
              // Before the write: the part down and entered afresh, as the
              // operation's own power-up enters it (the read left its
              // outputs on and the port let go of).
              if (before) {
                bus.Off();
                bus.Enter();
              }
              before = false;
              return {b.begin(), b.end()};
            },
            family::Programmed::Zero,
            [](const family::WrittenCell&, uint32_t written, uint32_t read) {
              return Format(texts::kConfigNotTaken, written, read);
            },
            family::Erased::Never);
        job.report.Status("Config OK");
      };
      break;
    }
    case family::op::ReadConfig:
      o.resetsErrorFlag = false;
      o.work = [&] {
        std::array<uint8_t, 4> b{};
        bus.StartRead(kStc12OptionAddress);
        bus.ReadBytes(b, 4);
        job.report.Status(Format("%02x,%02x,%02x,%02x", b[0], b[1], b[2], b[3]));
        job.options.SetText(kStc12Or1Option, Format("%02x", b[1]));
        job.options.Set(kStc12Or0Option, kStc12BoxCodec.Decode(b[0]));
        job.options.Set(kStc12Or2Option, kStc12BoxCodec.Decode(b[2]));
        job.options.Set(kStc12Or3Option, kStc12BoxCodec.Decode(b[3]));
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

}  // namespace mcs51
