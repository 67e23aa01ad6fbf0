// The W79E82x in-circuit programming engine and profile (see W79e82x.h).
#include "families/mcs51/W79e82x.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

#include "families/mcs51/BitBang.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/ProfileKit.h"
#include "families/mcs51/Texts.h"
#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;

// Rows 1 and 2 put the chip's supply, ground and reset on the same socket
// pins; row 3 has no socket pins at all.
constexpr std::array<W79Row, kW79RowCount> kRows = {{
    {.name = ""},
    {.name = "DIP28", .vccPin = 30, .resetPin = 9, .gndPin = 10, .maskLow = 0xFE007320u, .maskHigh = 0x07u,
     .drawRow = 4, .drawPins = 28},
    {.name = "DIP20", .vccPin = 30, .resetPin = 9, .gndPin = 10, .maskLow = 0xFE007320u, .maskHigh = 0x07u,
     .drawRow = 6, .drawPins = 20},
    {.name = "DIP14/DIP8"},
}};

// A ticked box programs its bit to 0; Config2's bits 0..5 stay 1.
constexpr BoxCodec kConfig1Codec{.boxes = 8, .tickedIsZero = true};
constexpr BoxCodec kConfig2Codec{.boxes = 2, .tickedIsZero = true};

uint64_t Mask(const W79Row& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }

// The image's byte path and lines, over one job.
class W79Bus {
 public:
  W79Bus(Job& job, const W79Target& t) : job_(job), l_(job.link), t_(t) {}

  void Set(int line) { l_.FpgaLineSet(line); }
  void Clear(int line) { l_.FpgaLineClear(line); }
  void Pulse(int line) {
    Set(line);
    Clear(line);
  }
  void PortByte(uint8_t b) {
    l_.WritePort(1, b);
    Pulse(3);
  }
  void SetAddress(int a) {
    Clear(1);
    Clear(2);
    PortByte(uint8_t(a));
    Set(1);
    PortByte(uint8_t(a >> 8));
  }
  void Command(uint8_t c) {
    Clear(1);
    Set(2);
    PortByte(c);
    Set(1);
  }
  // One reply byte at the address in hand, then the next address.
  void ReadByte() {
    Set(7);
    Clear(4);
    Clear(5);
    l_.QueueCmd1(OpSample2);
    Set(5);
    Set(4);
    Pulse(3);
    Clear(7);
  }
  void ProgramByte(uint8_t b) {
    l_.WritePort(1, b);
    Clear(3);
    Clear(4);
    l_.QueueCmd1(OpWaitShort);
    Set(4);
    Set(3);
    Clear(3);
  }
  // From power off: the lines low, Vcc, the lines at rest (none high
  // before Vcc), 10.5 V on the reset pin, the entry bytes. The port byte
  // is zeroed before line 7 takes the data pins back: the image drives its
  // last byte (FFh after an erase) onto them again.
  void Enter() {
    l_.PowerDown();
    l_.WritePort(1, 0x00);
    for (int line : {7, 6, 1, 2, 3}) Clear(line);
    family::RaiseVcc(job_, t_.row.vccPin);
    Set(4);
    Set(5);
    family::RaiseVpp(job_, t_.row.resetPin);
    // Each bit set while the clock line rests low, then taken by a set-clear pulse.
    for (uint8_t b : kW79EntryBytes) QueueLineSteps(l_, MsbFirst({.data = 1, .clock = 2, .pulseHigh = true}, b));
    l_.FlushQueue();
    // Every entry raises Vcc and the reset pin's 10.5 V: the over-current
    // check follows (it has switched the supplies off and told the user).
    family::CheckOverCurrent(job_);
  }
  void Off() { l_.SupplyPinsOff(); }
  // `n` bytes (at most 64) from the address in hand into `dest`.
  void Read(std::span<uint8_t> dest) {
    for (size_t i = 0; i < dest.size(); ++i) ReadByte();
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::copy_n(reply.begin(), dest.size(), dest.begin());
  }

 private:
  Job& job_;
  lnk::Link& l_;
  const W79Target& t_;
};

}  // namespace

const std::array<W79Row, kW79RowCount>& W79Rows() { return kRows; }

W79Target CaptureW79(const family::Selection& s) {
  if (s.variant < 0 || s.variant >= kW79RowCount) throw std::out_of_range("row outside the table");
  W79Target t;
  t.row = kRows[size_t(s.variant)];
  // Declared in the window's schema (W79Keys).
  t.lastAddress = s.GetParam("len=") - 1;
  t.eeBytes = family::LineValue(s, "ee=", 0);
  t.vccMv = family::LineValue(s, "vcc=", 5000);
  return t;
}

int32_t W79Engine::JobEnd(const std::any& row) const { return 0xFFFF; }

Result W79Engine::Setup(Job& job) {
  const W79Target& t = job.RowAs<W79Target>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage("w79e82x.bit");
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    l.SetVppMillivolts(kW79ResetMillivolts);
    l.SetVppPin(0);
    l.SetGndPin(t.row.gndPin);
    l.SetVccMillivolts(t.vccMv);
  });
}

family::Needs W79Engine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

Result W79Engine::Run(family::OpId op, Job& job) {
  const W79Target& t = job.RowAs<W79Target>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  W79Bus bus(job, t);
  const int32_t last = t.lastAddress;
  const bool ee = job.options.Get(kW79EnEEOption, 1) != 0 && t.eeBytes > 0;
  family::Operation o;
  o.contactCheck = [&] { return job.services.ContactCheck(t.row.gndPin, Mask(t.row)); };
  o.powerUp = [&] { bus.Enter(); };
  o.switchOff = [&] { bus.Off(); };
  // No over-current check of its own: the entry (the power-up) checks.
  // Reads `count` bytes from `start` in replies of 64, handing each on.
  const auto readArea = [&](int start, int count, bool progress,
                            const std::function<void(int a, std::span<const uint8_t>)>& block) {
    bus.SetAddress(start);
    bus.Command(kW79Read);
    std::array<uint8_t, 64> bytes{};
    for (int c = 0; c < count; c += 64) {
      if (progress) job.report.Progress(start + c);
      const int n = std::min(64, count - c);
      bus.Read(std::span<uint8_t>(bytes.data(), size_t(n)));
      block(start + c, std::span<const uint8_t>(bytes.data(), size_t(n)));
    }
  };
  const auto compare = [&](const char* failText) {
    return [&job, failText](int a, std::span<const uint8_t> b) {
      const std::span<const uint8_t> want = job.Bytes(a, int64_t(b.size()));
      for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == want[i]) continue;
        job.report.Progress(a + int(i));
        throw family::OperationFailed(failText ? std::string(failText)
                                               : Format("%04x:出错! (文件=%02x,器件=%02x)", a + int(i), want[i], b[i]));
      }
    };
  };
  // CONFIG2's lock bits before anything of an area is read or programmed:
  // a locked area reads FFh and takes no program (C7 the program flash, C6
  // the data flash), so neither its read nor its write would be its own.
  const auto refuseWhenLocked = [&](const char* text) {
    std::array<uint8_t, 2> b{};
    bus.SetAddress(kW79Config);
    bus.Command(kW79Read);
    bus.Read(b);
    if ((b[1] & 0xC0) != 0xC0) throw family::OperationFailed(text);
  };
  switch (op) {
    case family::op::Read:
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        refuseWhenLocked(family::kChipProtectedText);
        const auto copy = [&](int a, std::span<const uint8_t> b) {
          std::copy(b.begin(), b.end(), job.Bytes(a, int64_t(b.size())).begin());
        };
        readArea(0, std::min(last, job.jobEnd) + 1, true, copy);
        if (ee) readArea(kW79DataFlash, t.eeBytes, false, copy);
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      o.stepText = "检查空...";
      o.work = [&] {
        // The data flash is left out of the blank check.
        refuseWhenLocked(family::kChipProtectedText);
        readArea(0, last + 1, true, [&](int a, std::span<const uint8_t> b) {
          for (size_t i = 0; i < b.size(); ++i)
            if (b[i] != 0xFF) {
              job.report.Progress(a + int(i));
              throw family::OperationFailed("不空!");
            }
        });
        job.report.Progress(last);
        job.report.Status("Blank OK");
      };
      break;
    case family::op::Verify:
      o.stepText = "校对...";
      o.work = [&] {
        refuseWhenLocked(family::kChipProtectedText);
        readArea(0, last + 1, true, compare(nullptr));
        if (ee) readArea(kW79DataFlash, t.eeBytes, false, compare("校对数据部分出错!"));
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Erase:
      o.stepText = "擦除...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        bus.SetAddress(0);
        bus.Command(kW79Erase);
        job.link.WritePort(1, 0xFF);
        bus.Clear(3);
        bus.Clear(4);
        job.link.QueueCmd1(OpWait100ms);
        bus.Set(4);
        job.link.FlushQueue();
        job.report.Status("OK");
      };
      break;
    case family::op::Write:
      o.stepText = "写...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        const auto program = [&](int start, int count, bool progress) {
          bus.SetAddress(start);
          bus.Command(kW79Program);
          const std::span<const uint8_t> bytes = job.Bytes(start, count);
          for (int i = 0; i < count; ++i) {
            if (i % 16 == 0) {
              if (progress) job.report.Progress(start + i);
              job.link.FlushQueue();
            }
            bus.ProgramByte(bytes[size_t(i)]);
          }
          job.link.FlushQueue();
        };
        refuseWhenLocked(texts::kW79LockedNoWrite);
        program(0, last + 1, true);
        if (ee) program(kW79DataFlash, t.eeBytes, false);
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::WriteConfig:
      o.stepText = "写配置...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        bus.SetAddress(kW79Config);
        bus.Command(kW79Program);
        const uint8_t config1 = kConfig1Codec.Encode(job.options.Get(kW79Config1Option));
        const uint8_t config2 = uint8_t(kConfig2Codec.Encode(job.options.Get(kW79Config2Option) & 3) << 6 | 0x3F);
        bus.ProgramByte(config1);
        bus.ProgramByte(config2);
        // Read back the bits the part has (its row of the configuration
        // table: Config1 but its bits 2 and 3, Config2's bits 7 and 6).
        std::array<uint8_t, 2> b{};
        bus.SetAddress(kW79Config);
        bus.Command(kW79Read);
        bus.Read(b);
        family::CheckLocationTaken(job.selection, "CONFIG1", b[0], config1, 0xFF, 0xFF);
        family::CheckLocationTaken(job.selection, "CONFIG2", b[1], config2, 0xFF, 0xC0);
        job.report.Status("OK");
      };
      break;
    case family::op::ReadConfig:
      o.resetsErrorFlag = false;
      o.work = [&] {
        std::array<uint8_t, 2> b{};
        bus.SetAddress(kW79Config);
        bus.Command(kW79Read);
        bus.Read(b);
        job.report.Status(Format("Config1=%02x,Config2=%02x", b[0], b[1]));
        // The two boxes without a bit ("-") are left as they are.
        const int64_t kept = job.options.Get(kW79Config1Option) & 0x0C;
        job.options.Set(kW79Config1Option, (kConfig1Codec.Decode(b[0]) & ~int64_t(0x0C)) | kept);
        job.options.Set(kW79Config2Option, kConfig2Codec.Decode(uint8_t(b[1] >> 6)));
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

const family::WindowProfile& W79e82xProfile() {
  static const family::WindowProfile profile = [] {
    using family::ControlKind;
    using family::OperationButton;
    namespace fop = family::op;
    family::WindowProfile p;
    p.windowClass = "TW79e82x1";
    p.caption = "W79e82x";
    p.addressDigits = 4;
    p.cancelName = "";
    p.autoButtonCaption = "自  动";
    p.bufferWindow = family::BufferWindow::NewHex;
    p.controls = {
        OperationButton("Read1", "读", fop::Read),
        OperationButton("Write", "写", fop::Write),
        OperationButton("Blank", "检查空片", fop::Blank),
        OperationButton("Erase", "擦 除", fop::Erase),
        OperationButton("Verify", "校对", fop::Verify),
        OperationButton("Config", "写配置", fop::WriteConfig),
        OperationButton("ReadConfig", "读配置", fop::ReadConfig),
        {.kind = ControlKind::Check, .name = "EnEE", .caption = "允许写数据", .option = kW79EnEEOption, .initial = 1},
        {.kind = ControlKind::Label, .name = "Label1", .caption = "(数据地址：fc00h)"},
        {.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "配置(打勾编程为0)", .option = kW79Config1Option,
         .items = {"FOSC0 振荡选择", "FOSC1 振荡选择", "-", "-", "BOV (0=3.8v/1=2.5v)", "PRHI (复位后口状态)",
                   "RPD  (允许外部复位)", "WDTE (看门狗)"},
         .itemNames = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7",
                       "CheckBox8"},
         .initial = 0b11},
        {.kind = ControlKind::Bits, .name = "GroupBox3", .option = kW79Config2Option,
         .items = {"C6 加密数据", "C7 加密代码"}, .itemNames = {"CheckBox9", "CheckBox10"}, .initial = 0b11},
    };
    p.autoSteps = {{.name = "erase", .boxName = "CheckEra", .caption = "擦除", .op = fop::Erase},
                   {.name = "blank", .boxName = "EnBlank", .caption = "检查空", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckWri", .caption = "写", .op = fop::Write},
                   {.name = "verify", .boxName = "EnVerify", .caption = "校对", .op = fop::Verify},
                   {.name = "config", .boxName = "CheckCon", .caption = "写配置", .op = fop::WriteConfig}};
    // The configuration write programs CONFIG2's lock bits (C6, C7: ticked
    // at start) and reads them back.
    p.protectionWrites = {{.op = fop::WriteConfig}};
    // The erase is the one way back from a lock: it takes the flash and the
    // lock bits with it.
    p.worksProtected = {{.op = fop::Erase,
                         .sentence = "Winbond W79E825/824/823 data sheet, CONFIG2: the lock bits C6 and C7 are "
                                     "cleared only by the erase of the whole flash, which the erase does"}};
    p.rowCount = kW79RowCount;
    // Each number the operations walk by must be there and fit: the program
    // flash below the data flash, the data flash below the configuration.
    family::AddKeys(p.keys, VccKeys(2700, 5500, 5000));
    p.keys.keys.push_back({.key = "len=", .required = true, .min = 1, .max = kW79DataFlash});
    p.keys.keys.push_back({.key = "ee=", .min = 0, .max = kW79Config - kW79DataFlash});
    p.capture = [](const family::Selection& s) -> std::any { return CaptureW79(s); };
    p.contactGnd = [](const std::any& row) { return std::any_cast<const W79Target&>(row).row.gndPin; };
    p.contactMask = [](const std::any& row) { return Mask(std::any_cast<const W79Target&>(row).row); };
    p.engine = std::make_shared<W79Engine>();
    return p;
  }();
  return profile;
}

}  // namespace mcs51
