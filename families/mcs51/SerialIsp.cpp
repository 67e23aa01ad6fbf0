// The SM59R16A2 and LS2051 serial programming engine and profiles (see
// SerialIsp.h).
#include "families/mcs51/SerialIsp.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

#include "families/common/RowKit.h"
#include "families/mcs51/BitBang.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;
using P = SerIspProtocol;

// The SM59R16A2 sits on its adapter with no contact check; its size is the
// device list's "len=".
constexpr std::array<SerIspRow, kSm59IspRowCount> kSm59Rows = {{
    {.name = ""},
    {.name = "SM59R16A2(64LTQFP)", .vccPin = 40, .gndPin = 20, .image = "sm59r16a2isp.bit", .sdoPin = 25},
}};

// The 20-pin parts at the lower end of the socket: pin k on socket pin k + 10.
constexpr SerIspRow kLs2051 = {.name = "LS2051", .protocol = P::Ls2051, .vccPin = 30, .gndPin = 20,
                               .lastAddress = 0x07FF, .maskLow = 0x3FFFFC00u, .vppMv = 5000, .image = "Ls2051.bit"};
constexpr std::array<SerIspRow, kLs2051RowCount> kLsRows = {{
    {.name = "", .protocol = P::Ls2051},
    kLs2051,
    family::Derive(kLs2051, [](SerIspRow& r) {
      r.name = "LS4051";
      r.lastAddress = 0x0FFF;
    }),
}};

uint64_t Mask(const SerIspRow& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }

// Bytes of a read stream: up to 64 a reply.
constexpr int kReplyBytes = 64;
// Bytes programmed between two flushes (and progress steps).
constexpr int kWriteBlock = 64;

// The image's lines and the two protocols' byte clocking, over one job.
class IspLines {
 public:
  IspLines(Job& job, const SerIspTarget& t) : job_(job), l_(job.link), t_(t) {}

  void Set(int line) { l_.FpgaLineSet(line); }
  void Clear(int line) { l_.FpgaLineClear(line); }
  // One clock on line 2: set, then clear.
  void Pulse() {
    Set(2);
    Clear(2);
  }
  void WaitMs(int ms) { l_.QueueWaitMs(ms); }

  // The byte on lines 1 (data) and 2 (clock), most significant bit first:
  // SM59R16A2 with high clock pulses, a ninth clock with the data line high
  // and 10 us after it; LS2051 with eight low-high clocks.
  void Byte(uint8_t b) {
    if (t_.row.protocol == P::Sm59) {
      QueueLineSteps(l_, MsbFirst({.data = 1, .clock = 2, .ninthClock = true, .pulseHigh = true}, b));
      l_.QueueCmd1(OpWait10us);
    } else {
      QueueLineSteps(l_, MsbFirst({.data = 1, .clock = 2}, b));
    }
  }
  void Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }

  // From power off into the programming mode, the current checked once the
  // entry has gone out (the LS2051's 10 us follow in the operation). Every
  // line is low while Vcc is off; RST (with SDI on the SM59R16A2) goes high
  // in the same transfer as Vcc, within the chip's power-on reset, so no
  // line feeds the unpowered chip. The chip's SDO has no driver on it from
  // before its Vcc on: a power-down takes every pin low, and that low held
  // on SDO would meet every read stream the chip shifts out.
  void Enter() {
    if (t_.row.protocol == P::Sm59) {
      for (int line : {2, 3, 1, 4}) Clear(line);
      VccOff();
      if (t_.row.sdoPin != 0) l_.SetPinReleased(t_.row.sdoPin, 1);
      family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
        rise.Vcc(t_.row.vccPin);
        Set(3);
        Set(1);
        WaitMs(30);
        Clear(3);
        WaitMs(1);
        for (uint8_t b : kSm59EntryBytes) Byte(b);
        Clear(4);
        WaitMs(1);
      });
    } else {
      // Line 4 at rest too: a read stream before leaves it set.
      Clear(4);
      Clear(6);
      l_.WritePort(0, 0x00);
      Clear(2);
      Clear(3);
      Clear(1);
      VccOff();
      family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
        rise.Vcc(t_.row.vccPin);
        Set(3);
        l_.QueueCmd1(OpWait10ms);
      });
    }
  }
  void Off() { l_.SupplyPinsOff(); }

  // The read stream from the address the chip holds: `count` bytes (at
  // most 64) into `dest` (the SM59R16A2 through the image's shifter, the
  // LS2051 by FFh clocked in; OpSample1 and one more clock each).
  void Read(std::span<uint8_t> dest) {
    for (size_t i = 0; i < dest.size(); ++i) {
      if (t_.row.protocol == P::Sm59) l_.QueueCmd2(SerShiftOut, 0xFF);
      else Byte(0xFF);
      l_.QueueCmd1(OpSample1);
      Pulse();
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::copy_n(reply.begin(), dest.size(), dest.begin());
  }

 private:
  // Vcc off for 5 ms; the rise follows with nothing queued between the
  // switch and what follows it.
  void VccOff() {
    l_.SetVccPin(0);
    WaitMs(5);
  }

  Job& job_;
  lnk::Link& l_;
  const SerIspTarget& t_;
};

}  // namespace

const std::array<SerIspRow, kSm59IspRowCount>& Sm59IspRows() { return kSm59Rows; }
const std::array<SerIspRow, kLs2051RowCount>& Ls2051Rows() { return kLsRows; }

SerIspTarget CaptureSerIsp(const family::Selection& s, SerIspProtocol protocol) {
  const int count = protocol == P::Sm59 ? kSm59IspRowCount : kLs2051RowCount;
  if (s.variant < 0 || s.variant >= count) throw std::out_of_range("row outside the table");
  SerIspTarget t;
  t.row = protocol == P::Sm59 ? kSm59Rows[size_t(s.variant)] : kLsRows[size_t(s.variant)];
  t.lastAddress = t.row.lastAddress;
  t.delay = s.GetParam("dly=");
  if (*t.row.image == 0) {
    t.refusal = texts::kSerIspNoChipRow;
    return t;
  }
  // The size of a row without one: the window's schema has "len=" there.
  if (t.row.lastAddress < 0) t.lastAddress = s.GetParam("len=") - 1;
  return t;
}

int32_t SerIspEngine::JobEnd(const std::any& row) const {
  const SerIspTarget& t = std::any_cast<const SerIspTarget&>(row);
  return t.refusal.empty() ? t.lastAddress : 0xFFFF;
}

int64_t SerIspEngine::ProgressMaximum(const std::any& row) const { return std::max<int64_t>(JobEnd(row), 0); }

Result SerIspEngine::Setup(Job& job) {
  const SerIspTarget& t = job.RowAs<SerIspTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage(t.row.image);
    // The shifters' set-up goes to the image just loaded, once it is in.
    l.QueueCmd1(OpWait1ms);
    l.QueueCmd2(SerSetupA, 8);
    l.QueueCmd2(SerSetupB, 8);
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    l.SetGndPin(t.row.gndPin);
    l.SetVccMillivolts(5000);
    l.SetVppMillivolts(t.row.vppMv);
  });
}

family::Needs SerIspEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

Result SerIspEngine::Run(family::OpId op, Job& job) {
  const SerIspTarget& t = job.RowAs<SerIspTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  // Neither chip has a published protection sequence.
  if (op == family::op::Protect) return Result::Failed(family::Outcome::Refused, texts::kSerIspProtectUnknown);
  const bool sm59 = t.row.protocol == P::Sm59;
  IspLines isp(job, t);
  const int32_t last = t.lastAddress;
  family::Operation o;
  o.contactCheck = [&] { return job.services.ContactCheck(t.row.gndPin, Mask(t.row)); };
  o.powerUp = [&] { isp.Enter(); };
  o.overCurrentCheck = [&job] { return job.services.OverCurrentOk(); };
  o.switchOff = [&] { isp.Off(); };
  // Into the programming mode's command stream (the LS2051's 10 us after
  // its over-current check).
  const auto start = [&] {
    if (!sm59) job.link.QueueCmd1(OpWait10us);
  };
  // The whole chip through the read stream, 64 bytes a reply, each block
  // handed on with its address.
  const auto readChip = [&](const std::function<void(int a, std::span<const uint8_t>)>& block) {
    start();
    if (sm59) isp.Bytes({kSm59Read, 0x00, 0x00});
    isp.Set(4);
    std::array<uint8_t, kReplyBytes> bytes{};
    for (int a = 0; a <= last; a += kReplyBytes) {
      job.report.Progress(a);
      const int n = std::min(kReplyBytes, last + 1 - a);
      isp.Read(std::span<uint8_t>(bytes.data(), size_t(n)));
      block(a, std::span<const uint8_t>(bytes.data(), size_t(n)));
    }
    job.report.Progress(last);
  };
  // The information block commands: the bytes, line 4, FFh, the wait.
  const auto infoCommand = [&](std::initializer_list<uint8_t> bytes, int waitMs) {
    isp.Bytes(bytes);
    isp.Set(4);
    isp.Byte(0xFF);
    isp.WaitMs(waitMs);
    job.link.FlushQueue();
  };
  switch (op) {
    case family::op::Read:
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        readChip([&](int a, std::span<const uint8_t> b) {
          std::copy(b.begin(), b.end(), job.Bytes(a, int64_t(b.size())).begin());
        });
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      o.stepText = "检查空...";
      o.work = [&] {
        readChip([&](int a, std::span<const uint8_t> b) {
          for (size_t i = 0; i < b.size(); ++i)
            if (b[i] != 0xFF) {
              job.report.Progress(a + int(i));
              throw family::OperationFailed("器件不空!!!");
            }
        });
        job.report.Status("正确!");
      };
      break;
    case family::op::Verify:
      o.stepText = "校对...";
      o.work = [&] {
        readChip([&](int a, std::span<const uint8_t> b) {
          const std::span<const uint8_t> want = job.Bytes(a, int64_t(b.size()));
          for (size_t i = 0; i < b.size(); ++i)
            if (b[i] != want[i]) {
              job.report.Progress(a + int(i));
              throw family::OperationFailed("校对出错！");
            }
        });
        job.report.Status("正确!");
      };
      break;
    case family::op::Erase:
      o.stepText = "擦除...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        start();
        if (sm59) {
          isp.Byte(kSm59Read);
          for (uint8_t c : std::initializer_list<uint8_t>{0x60, 0x61, 0x62}) {
            isp.WaitMs(4);
            isp.Bytes({c, 0x55});
          }
          isp.WaitMs(10);
          isp.Bytes({0x63, 0x55});
          isp.WaitMs(10);
          isp.Bytes({0x64, 0x00});
          isp.WaitMs(10);
          infoCommand({kSm59InfoRead}, 10);
        } else {
          isp.Bytes({kLsPrefix, kLsErase});
          isp.WaitMs(20);
          job.link.FlushQueue();
        }
        job.report.Status("擦除 OK");
      };
      break;
    case family::op::Write:
      o.stepText = "写...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        const std::span<const uint8_t> bytes = job.Bytes(0, int64_t(last) + 1);
        start();
        // The SM59R16A2 takes a byte stream from address 0; the LS2051
        // is erased, then takes each byte with its address.
        if (sm59) isp.Bytes({kSm59Program, 0x00, 0x00});
        else isp.Bytes({kLsPrefix, kLsErase});
        isp.WaitMs(2);
        for (int i = 0; i <= last; ++i) {
          if (i % kWriteBlock == 0) {
            job.report.Progress(i);
            job.link.FlushQueue();
          }
          const uint8_t b = bytes[size_t(i)];
          if (sm59) {
            job.link.QueueCmd2(SerShiftOut, b);
            isp.Pulse();
            for (int w = 0; w < 4; ++w) job.link.QueueCmd1(OpWait10us);
          } else {
            isp.Bytes({kLsPrefix, kLsProgram, uint8_t(i >> 8), uint8_t(i), b});
            isp.WaitMs(1);
          }
        }
        if (!sm59) {
          isp.Clear(3);
          isp.Clear(6);
        }
        job.link.FlushQueue();
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case kOpReadInfo:
    case kOpWriteInfo:
      if (!sm59) return Result::Failed(family::Outcome::Refused);
      o.resetsErrorFlag = false;
      o.work = [&] {
        if (op == kOpReadInfo) infoCommand({kSm59InfoRead}, 10);
        else infoCommand({0x64, 0x55, kSm59InfoWrite}, 100);
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

namespace {

family::WindowProfile SerIspProfile(SerIspProtocol protocol) {
  using family::ControlKind;
  using family::OperationButton;
  namespace fop = family::op;
  family::WindowProfile p;
  p.addressDigits = 4;
  p.cancelName = "";
  p.autoGroupName = "GroupBox2";
  p.bufferWindow = family::BufferWindow::KeepHex;
  p.controls = {
      OperationButton("Read1", "读程序", fop::Read),
      OperationButton("Write", "写程序", fop::Write),
      OperationButton("Verify", "校 对", fop::Verify),
      OperationButton("Erase", "擦除", fop::Erase),
      OperationButton("Blank", "检查空片", fop::Blank),
      OperationButton("Protect", "加保护", fop::Protect),
      // Kept for its place in the Auto group; no protection step exists.
      {.kind = ControlKind::Check, .name = "CheckBoxProtect", .caption = "加保护", .option = "autoProtect"},
  };
  p.autoSteps = {{.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = fop::Erase},
                 {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = fop::Blank},
                 {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = fop::Write},
                 {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = fop::Verify}};
  p.keys.keys = {{.key = "dly="}};
  // The SM59R16A2 row takes its size from the line: without "len=" nothing
  // would be read, compared or written.
  if (protocol == P::Sm59) p.keys.keys.push_back({.key = "len=", .required = true, .min = 1, .max = kSm59MaxBytes});
  // The protect button refuses: no public document gives either chip's
  // protection, nor how a protected part reads.
  p.unchecked.push_back({.what = family::kProtectionUnread,
                         .why = "no public document gives the part's protection: the protect button refuses"});
  p.capture = [protocol](const family::Selection& s) -> std::any { return CaptureSerIsp(s, protocol); };
  p.contactGnd = [](const std::any& row) { return std::any_cast<const SerIspTarget&>(row).row.gndPin; };
  p.contactMask = [](const std::any& row) { return Mask(std::any_cast<const SerIspTarget&>(row).row); };
  p.engine = std::make_shared<SerIspEngine>();
  return p;
}

}  // namespace

const family::WindowProfile& Sm58isp1Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerIspProfile(P::Sm59);
    p.windowClass = "TSm58isp1";
    p.caption = "Sm58isp1";
    p.rowCount = kSm59IspRowCount;
    p.controls.push_back({.kind = family::ControlKind::Bits, .name = "GroupBox1", .caption = "保护方式",
                          .option = "protectModes", .items = {"禁止读(加密)", "写保护", "LCD保护"}, .initial = 0b111});
    p.controls.push_back(family::OperationButton("Button2", "Read inf", kOpReadInfo));
    p.controls.push_back(family::OperationButton("Button3", "Wr inf", kOpWriteInfo));
    return p;
  }();
  return profile;
}

const family::WindowProfile& Ls2051xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerIspProfile(P::Ls2051);
    p.windowClass = "TLs2051x";
    p.caption = "Ls2051x";
    p.rowCount = kLs2051RowCount;
    p.controls.push_back({.kind = family::ControlKind::Radio, .name = "RadioGroup1", .caption = "RadioGroup1",
                          .option = "radio1", .items = {"1", "2", "3", "4", "5"}, .initial = 0});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
