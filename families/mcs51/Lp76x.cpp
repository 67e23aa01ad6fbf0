// The P87LP76x engine and profile (see Lp76x.h).
#include "families/mcs51/Lp76x.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "families/mcs51/Format.h"
#include "families/mcs51/Texts.h"
#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"
#include "families/common/ReadBack.h"
#include "proto/Commands.h"
#include "proto/Lp76xCommands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;

// Every package puts Vpp (RST), ground and Vcc on socket pins 9, 10 and 30;
// the contact check covers them and socket pins 31 and 32.
constexpr Lp76xRow kPackageRow{.vppPin = 9, .vccPin = 30, .gndPin = 10, .maskLow = 0xE0000300u};

constexpr Lp76xRow Row(const char* name, int32_t last, int pins) {
  Lp76xRow r = kPackageRow;
  r.name = name;
  r.lastAddress = last;
  r.pins = pins;
  return r;
}

constexpr std::array<Lp76xRow, kLp76xRowCount> kRows = {{
    {.name = ""},
    Row("1: P87LP760  (1k)", 0x3FF, 14),
    Row("2: P87LP761  (2k)", 0x7FF, 16),
    Row("3: P87LP762  (2k)", 0x7FF, 20),
    Row("4: P87LP764  (4k)", 0xFFF, 20),
    Row("5: P87LP767  (4k)", 0xFFF, 20),
    Row("6: P87LP768  (4k)", 0xFFF, 20),
    Row("7: P87LP769  (4k)", 0xFFF, 20),
}};

constexpr int kBlock = 64;  // bytes per reply

// The word's fields. The oscillator items give the codes 7, 3, 2, 1, 0; the
// option boxes set their bit when ticked; the two security bits are 1
// unless Sec is ticked.
family::OptionField Box(int box, uint32_t bit, bool tickedClears) {
  family::OptionField f;
  f.option = kLp76xBoxesOption;
  f.box = box;
  f.mask = bit;
  f.values = tickedClears ? std::vector<uint32_t>{bit, 0} : std::vector<uint32_t>{0, bit};
  return f;
}

const family::WordMap& ConfigMap() {
  static const family::WordMap map{.base = 0x3F00,
                                   .fields = {family::Choice(kLp76xOscillatorOption, 0x07, {7, 3, 2, 1, 0}),
                                              family::Choice(kLp76xClockOption, 0x08, {0x00, 0x08}),
                                              Box(0, 0xC000, true), Box(1, 0x80, false), Box(2, 0x40, false),
                                              Box(3, 0x20, false), Box(4, 0x10, false)}};
  return map;
}

uint64_t Mask(const Lp76xRow& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }

// The image's steps over one job.
class Lp76xBus {
 public:
  Lp76xBus(Job& job, const Lp76xRow& row) : job_(job), l_(job.link), row_(row) {}

  void Step(uint8_t operand) { l_.QueueCmd2(LpStep, operand); }
  void SetAddress(int a) {
    Step(LpStepAddressLow);
    Step(uint8_t(a));
    Step(LpStepAddressHigh);
    Step(uint8_t(a >> 8));
  }
  // The byte, then a 30 us program pulse.
  void ProgramByte(uint8_t d) {
    Step(LpStepData);
    Step(d);
    Step(LpStepPulseStart);
    for (int i = 0; i < 3; ++i) l_.QueueCmd1(OpWait10us);
    Step(LpStepPulseEnd);
  }
  void ReadByte() {
    Step(LpStepRead);
    l_.QueueCmd1(LpReadByte);
  }
  void NextAddress() { Step(LpStepNext); }
  // Every power-up is checked, the identification's too: Vcc, its 10 ms,
  // then Vpp in one transfer and the current checked with both on; a short
  // ends the operation (the check has switched the supplies off and told
  // the user). RST is the parts' active-low reset: driven low from before
  // Vcc until Vpp takes the pin (the link lets go of its driver in the
  // switch's transfer), so the part stays in reset whenever Vcc is on
  // outside the mode. Its latch stays low under Vpp: every power-down, a
  // failure's too, takes Vpp off first, and the driver holds RST low again
  // from that instant until Vcc has gone. (A part whose configuration
  // turns the reset function off, RPD, runs on its oscillator whenever it
  // is powered outside the mode: the known deviations bound it.)
  void PowerUp() {
    l_.SetGndPin(row_.gndPin);
    l_.PinLow(row_.vppPin);
    l_.SetPinReleased(row_.vppPin, 0);
    family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
      rise.Vcc(row_.vccPin);
      l_.QueueCmd1(OpWait10ms);
      rise.Vpp(row_.vppPin);
    });
  }
  void Off() { l_.SupplyPinsOff(); }
  // `dest.size()` (at most 64) bytes from the address in hand, stepping on.
  void Read(std::span<uint8_t> dest) {
    for (size_t i = 0; i < dest.size(); ++i) {
      ReadByte();
      NextAddress();
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::copy_n(reply.begin(), dest.size(), dest.begin());
  }

 private:
  Job& job_;
  lnk::Link& l_;
  const Lp76xRow& row_;
};

// `count` bytes from `address` on, as the reads of the configuration and
// the user code read them.
std::vector<uint32_t> ReadBytes(Lp76xBus& bus, int address, int count) {
  std::array<uint8_t, 64> b{};
  bus.SetAddress(address);
  bus.Read(std::span<uint8_t>(b.data(), size_t(count)));
  return {b.begin(), b.begin() + count};
}

// The identification check before an operation: 1 go on, 0 stop (the user
// said No to a wrong chip).
int CheckId(Job& job, Lp76xBus& bus) {
  bus.PowerUp();
  bus.SetAddress(kLp76xIdAddress);
  bus.ReadByte();
  bus.SetAddress(kLp76xIdAddress + 1);
  bus.ReadByte();
  std::array<uint8_t, 64> reply{};
  job.link.ReadReply(reply);
  bus.Off();
  const auto& expected = job.selection.expectedSignature;
  job.report.Status(Format("R=(%02x,%02x)  S=(%02x,%02x)", reply[0], reply[1], expected[0], expected[1]));
  if (expected[0] == 0 || (reply[0] == expected[0] && reply[1] == expected[1])) return 1;
  return job.Ask(reply[0] == 0xFF ? "型号不对！\n继续吗?" : "型号不对，继续吗?") ? 1 : 0;
}

}  // namespace

const std::array<Lp76xRow, kLp76xRowCount>& Lp76xRows() { return kRows; }

Lp76xPlacement PlacementOf(const Lp76xRow& row) {
  if (row.pins == 14) return {8, 14};
  if (row.pins == 16) return {7, 16};
  return {6, 20};
}

uint16_t ComposeLp76xConfig(const family::Options& options) { return uint16_t(ConfigMap().Compose(options)); }

void ShowLp76xConfig(uint16_t word, family::Options& options) {
  ConfigMap().Decompose(word, options);
  const int code = word & 7;
  if (code != 7 && code != 3 && code != 2 && code != 1) options.Set(kLp76xOscillatorOption, 4);
  // Sec shows ticked only when both security bits are programmed.
  const int64_t boxes = options.Get(kLp76xBoxesOption) & ~int64_t(1);
  options.Set(kLp76xBoxesOption, boxes | ((word & 0xC000) == 0 ? 1 : 0));
}

int64_t Lp76xEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const Lp76xRow&>(row).lastAddress;
}

Result Lp76xEngine::Setup(Job& job) {
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage("lp76x.bit");
    job.report.Status(l.Connected() ? "OK " : "连接错误!");
    job.report.Status(Format("Config = %04x", ComposeLp76xConfig(job.options)));
    // Every socket pin released: the image drives the package's lines
    // itself, and a pin driver held on one would fight the chip's output.
    for (int pin = 1; pin <= 40; ++pin) l.SetPinReleased(pin, 1);
    l.SetVppMillivolts(kLp76xVppMillivolts);
    l.SetVccMillivolts(5000);
  });
}

family::Needs Lp76xEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write || op == lp76xop::WriteUserCode};
}

Result Lp76xEngine::Run(family::OpId op, Job& job) {
  const Lp76xRow& row = job.RowAs<Lp76xRow>();
  if (row.pins == 0 || row.vccPin == 0) return Result::Failed(family::Outcome::Refused, texts::kLp76xNoRow);
  Lp76xBus bus(job, row);
  const int32_t last = row.lastAddress;
  family::Operation o;
  const auto contact = [&] { return job.services.ContactCheck(row.gndPin, Mask(row)); };
  // UCFG2's security bits read first in the operation's own power-up: a
  // secured part takes no program pulse into its code and does not give
  // its code back, so a read, blank check, verify or write of it is
  // refused before anything reaches the chip.
  const auto refuseSecured = [&] {
    std::array<uint8_t, 1> ucfg2{};
    bus.SetAddress(kLp76xConfigAddress + 1);
    bus.Read(ucfg2);
    if ((ucfg2[0] & kLp76xSecurityBits) != kLp76xSecurityBits)
      throw family::OperationFailed(family::kChipProtectedText);
  };
  // The contact check, then the identification check.
  const auto contactAndId = [&] {
    const int c = contact();
    if (c == 0) return 0;
    return CheckId(job, bus) == 0 ? 0 : c;
  };
  o.powerUp = [&] { bus.PowerUp(); };
  o.switchOff = [&] { bus.Off(); };  // the power-up checks the over-current itself
  // The code memory in replies of 64 bytes, each block handed on.
  const auto readCode = [&](bool progressFirst, const std::function<void(int, std::span<const uint8_t>)>& block) {
    bus.SetAddress(0);
    std::array<uint8_t, kBlock> bytes{};
    for (int off = 0; off < last; off += kBlock) {
      if (progressFirst) job.report.Progress(off);
      const int n = std::min(kBlock, last + 1 - off);
      bus.Read(std::span<uint8_t>(bytes.data(), size_t(n)));
      block(off, std::span<const uint8_t>(bytes.data(), size_t(n)));
    }
  };
  switch (op) {
    case family::op::Read:
      o.contactCheck = contactAndId;
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        refuseSecured();
        readCode(false, [&](int off, std::span<const uint8_t> b) {
          std::copy(b.begin(), b.end(), job.Bytes(off, int64_t(b.size())).begin());
          job.report.Progress(off);
        });
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      o.contactCheck = contactAndId;
      o.stepText = "检查空...";
      o.resetsErrorFlag = false;  // a blank chip leaves the flag as it was
      o.work = [&] {
        refuseSecured();
        readCode(true, [&](int off, std::span<const uint8_t> b) {
          for (size_t i = 0; i < b.size(); ++i) {
            if (b[i] == 0xFF) continue;
            job.report.Progress(off + int(i));
            throw family::OperationFailed("器件不空!");
          }
        });
        job.report.Status("空器件");
      };
      break;
    case family::op::Verify:
      o.contactCheck = contactAndId;
      o.stepText = "校对...";
      o.work = [&] {
        refuseSecured();
        readCode(true, [&](int off, std::span<const uint8_t> b) {
          const std::span<const uint8_t> want = job.Bytes(off, int64_t(b.size()));
          for (size_t i = 0; i < b.size(); ++i) {
            if (b[i] == want[i]) continue;
            job.report.Progress(off + int(i));
            throw family::OperationFailed("校对错误！！！");
          }
        });
        job.report.Progress(last);
        job.report.Status("校对正确");
      };
      break;
    case family::op::Write:
      o.contactCheck = contactAndId;
      o.stepText = "写程序...";
      o.work = [&] {
        refuseSecured();
        const std::span<const uint8_t> bytes = job.Bytes(0, int64_t(last) + 1);
        bus.SetAddress(0);
        for (int i = 0; i <= last; ++i) {
          bus.ProgramByte(bytes[size_t(i)]);
          bus.NextAddress();
          if (i % 256 == 0) {
            job.link.FlushQueue();
            job.report.Progress(i);
          }
        }
        job.link.FlushQueue();
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::ReadConfig:
      o.contactCheck = contactAndId;
      o.stepText = "读配置位...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        std::array<uint8_t, 2> b{};
        bus.SetAddress(kLp76xConfigAddress);
        bus.Read(b);
        const uint16_t word = uint16_t(b[1] << 8 | b[0]);
        ShowLp76xConfig(word, job.options);
        job.report.Status(Format("Config =%04x", word));
      };
      break;
    case family::op::WriteConfig:
      o.contactCheck = contact;
      o.stepText = "写配置位";
      o.resetsErrorFlag = false;
      o.work = [&] {
        const uint16_t word = ComposeLp76xConfig(job.options);
        job.report.Progress(0);
        // Read back as "读配置位" reads them: the bits the part has of UCFG1
        // and UCFG2 (the two security bits; its other bits are not
        // implemented), the whole word. The part is one-time programmable:
        // a word it already holds otherwise is read first and refused.
        const family::WrittenCell cells[] = {{.location = "UCFG1", .value = uint8_t(word)},
                                             {.location = "UCFG2", .value = uint8_t(word >> 8)}};
        family::WriteAndReadBack(
            job.selection, cells,
            [&] {
              bus.SetAddress(kLp76xConfigAddress);
              bus.ProgramByte(uint8_t(word));
              bus.SetAddress(kLp76xConfigAddress + 1);
              bus.ProgramByte(uint8_t(word >> 8));
            },
            [&] { return ReadBytes(bus, kLp76xConfigAddress, 2); }, family::Programmed::Zero,
            family::CellNotTakenText, family::Erased::Never);
        job.report.Status("OK");
      };
      break;
    case family::op::Identify:
      // The text of the check stays in the status line.
      o = {};
      o.contactCheck = contact;
      o.resetsErrorFlag = false;
      o.work = [&] {
        if (CheckId(job, bus) == 0) throw family::OperationFailed("");
      };
      o.switchOff = [&] { bus.Off(); };
      break;
    case lp76xop::WriteUserCode:
      o.stepText = "写32字节用户码(fce0 to fcff)...";
      o.work = [&] {
        const std::span<const uint8_t> bytes = job.Bytes(kLp76xUserCode, kLp76xUserCodeBytes);
        // Every byte read back as "读用户码" reads them, whole: the part is
        // one-time programmable, so a byte it already holds otherwise (a
        // used part, a first serial number) is read first and refused
        // before anything is programmed, and a byte that reads otherwise
        // than the buffer after the write fails it.
        // Each byte named by its address ("FCE0h").
        static const std::array<std::string, kLp76xUserCodeBytes> kNames = [] {
          std::array<std::string, kLp76xUserCodeBytes> names;
          for (size_t i = 0; i < names.size(); ++i) names[i] = Format("%04Xh", kLp76xUserCode + int(i));
          return names;
        }();
        std::vector<family::WrittenCell> cells;
        for (size_t i = 0; i < bytes.size() && i < kNames.size(); ++i)
          cells.push_back({.location = kNames[i], .value = bytes[i]});
        family::WriteAndReadBack(
            job.selection, cells,
            [&] {
              bus.SetAddress(kLp76xUserCode);
              for (uint8_t b : bytes) {
                bus.ProgramByte(b);
                bus.NextAddress();
              }
              job.link.FlushQueue();
            },
            [&] { return ReadBytes(bus, kLp76xUserCode, kLp76xUserCodeBytes); },
            family::Programmed::Zero, [&](const family::WrittenCell& cell, uint32_t written, uint32_t read) {
              const int at = kLp76xUserCode + int(&cell - cells.data());
              return Format("%04x:出错! (文件=%02x,器件=%02x)", at, written, read);
            },
            family::Erased::Never);
        job.report.Status("OK");
      };
      break;
    case lp76xop::ReadUserCode:
      o.stepText = "读32字节用户码...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        std::array<uint8_t, kLp76xUserCodeBytes> b{};
        bus.SetAddress(kLp76xUserCode);
        bus.Read(b);
        std::copy(b.begin(), b.end(), job.Bytes(kLp76xUserCode, kLp76xUserCodeBytes).begin());
        job.report.Status("OK");
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

const family::WindowProfile& Phi87lpProfile() {
  static const family::WindowProfile profile = [] {
    using family::ControlKind;
    using family::OperationButton;
    namespace fop = family::op;
    family::WindowProfile p;
    p.windowClass = "TPhi87lpx";
    p.caption = "P87LP76x";
    p.addressDigits = 4;
    p.cancelName = "";
    p.autoGroupName = "GroupBox2";
    p.autoButtonName = "Button2";
    p.autoButtonCaption = "自 动";
    p.bufferWindow = family::BufferWindow::NewHex;
    p.controls = {
        OperationButton("ReadToFile", "读程序", fop::Read),
        OperationButton("Blank", "检查空片", fop::Blank),
        OperationButton("Write", "写程序", fop::Write),
        OperationButton("Verify", "校对", fop::Verify),
        OperationButton("RdConfig", "读配置位", fop::ReadConfig),
        OperationButton("WtConfig", "写配置位", fop::WriteConfig),
        OperationButton("ID", "读ID码", fop::Identify),
        OperationButton("Button1", "写用户码", lp76xop::WriteUserCode),
        OperationButton("Button3", "读用户码", lp76xop::ReadUserCode),
        {.kind = ControlKind::Label, .name = "Label2", .caption = "32字节用户码地址："},
        {.kind = ControlKind::Label, .name = "Label3", .caption = "fce0h to fcffh"},
        {.kind = ControlKind::Bits, .name = "GroupBox1", .caption = "配置（打勾允许）", .option = kLp76xBoxesOption,
         .items = {"加密(Sec)", "WDTE", "RPD", "PRHI", "BO2.5"},
         .itemNames = {"CheckSec", "CheckWtd", "CheckRPD", "CheckPRHI", "CheckBO25"},
         .initial = 0b11110},
        {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "震荡方式配置", .option = kLp76xOscillatorOption,
         .items = {"外部提供振荡", "内部RC(6MHZ)", "32-100KHZ", "100KHZ-4MHZ", "4-20MHZ"}, .initial = 0},
        {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "指令周期（CLKS）", .option = kLp76xClockOption,
         .items = {"12 Clocks(普通)", " 6 Clocks(快)"}, .initial = 1},
    };
    p.autoSteps = {{.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = fop::Write},
                   {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = fop::Verify},
                   {.name = "user", .boxName = "CheckBoxUser", .caption = "写用户码", .op = lp76xop::WriteUserCode,
                    .ticked = false},
                   {.name = "config", .boxName = "CheckBoxConfig", .caption = "写配置位", .op = fop::WriteConfig}};
    p.autoOptions.form = family::AutoForm::SinglePass;
    // The user code from the buffer and the configuration word, each read
    // back as its read button reads it.
    p.cellWrites = {{.op = lp76xop::WriteUserCode, .memory = "user", .bufferAt = kLp76xUserCode, .programsAll = {{}}},
                    {.op = fop::WriteConfig, .whole = true, .programsAll = {{}}}};
    p.rowCount = kLp76xRowCount;
    p.capture = family::CaptureRow(std::span<const Lp76xRow>(kRows));
    p.contactGnd = [](const std::any& row) { return std::any_cast<const Lp76xRow&>(row).gndPin; };
    p.contactMask = [](const std::any& row) { return Mask(std::any_cast<const Lp76xRow&>(row)); };
    p.engine = std::make_shared<Lp76xEngine>();
    return p;
  }();
  return profile;
}

}  // namespace mcs51
