// The P89C51RX2 boot-loader engine and profile (see Phi51Isp.h).
#include "families/mcs51/Phi51Isp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "families/common/ReadBack.h"
#include "families/mcs51/BootUart.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/BlockCheck.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;

constexpr std::array<Phi51IspRow, kPhi51IspRowCount> kRows = {{
    {.name = ""},
    {.name = "1: P89C51RX2 "},
}};

// Replies the engine waits for, in polls of the image's receive (each
// waits some milliseconds for a byte): a record's reply, the full chip
// erase's (it takes the longest).
constexpr int kReplyPolls = 40;
constexpr int kErasePolls = 600;
constexpr uint8_t kDisplayStart = ' ';  // any character starts a display
// A display line: "AAAA=" and 16 bytes as 32 digits, CR LF.
constexpr size_t kLineChars = 4 + 1 + 2 * kPhi51LineBytes + 2;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = char(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
// The byte of two hexadecimal digits at `at`, nothing when they are not.
std::optional<uint8_t> HexByte(const std::string& s, size_t at) {
  if (at + 1 >= s.size()) return std::nullopt;
  const int hi = HexValue(s[at]), lo = HexValue(s[at + 1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  return uint8_t(hi << 4 | lo);
}

// The socket pins the image holds high while idle besides XTAL1: the UART
// line into the chip's RXD (10) and ALE (30).
constexpr std::array<int, 2> kImageHighPins = {10, 30};

// The boot loader over the image's UART, for one job.
class Loader {
 public:
  Loader(Job& job, const Phi51IspTarget& t) : job_(job), l_(job.link), uart_(job.link), t_(t) {}

  // Supplies on and the chip reset into its loader: RST, PSEN and the lines
  // the image holds high (the UART line, ALE, XTAL1) low while Vcc and EA
  // (5 V) come up, then those lines back high, RST high, PSEN low, and RST
  // falls with PSEN low, ALE and EA high. Nothing is high on the chip
  // before its Vcc, and a power cycle (whose power-down took every pin
  // low) enters the loader as the first power-up does. TXD is the chip's
  // output from its Vcc on (the loader sends on it): its driver is let go
  // of before the supply comes, whatever low an earlier power-down left in
  // it, and the image only listens there.
  void PowerOn() {
    uart_.Setup();
    l_.SetPinReleased(kPhi51TxdPin, 1);
    l_.FpgaLineClear(kPhi51ResetLine);
    l_.FpgaLineClear(kPhi51PsenLine);
    l_.SetPinReleased(t_.row.xtal1Pin, 0);
    l_.SetPinReleased(t_.row.xtal2Pin, 1);
    for (int pin : kImageHighPins) l_.PinLow(pin);
    l_.PinLow(t_.row.xtal1Pin);
    family::RaiseVcc(job_, kPhi51VccPin);
    family::RaiseVpp(job_, kPhi51EaPin);
    for (int pin : kImageHighPins) l_.PinHigh(pin);
    l_.PinHigh(t_.row.xtal1Pin);
    l_.FpgaLineSet(kPhi51PsenLine);
    l_.FpgaLineSet(kPhi51ResetLine);
    l_.FpgaLineClear(kPhi51PsenLine);
    l_.FpgaLineClear(kPhi51ResetLine);
    l_.FpgaLineSet(kPhi51PsenLine);
    l_.QueueCmd1(OpWait1ms);
    l_.FlushQueue();
  }
  void Off() { l_.SupplyPinsOff(); }
  // The autobaud start; four unanswered 'U' end the operation.
  void Start() {
    if (uart_.Autobaud(4)) return;
    noLink = true;
    throw family::OperationFailed(texts::kIspNoLink);
  }

  // Up to `n` received characters; a poll that brings nothing counts, and
  // after `polls` of them the text is short.
  std::string ReceiveText(size_t n, int polls) {
    std::string got;
    std::array<uint8_t, kBootUartReplyBytes> chunk{};
    while (got.size() < n && polls > 0) {
      const size_t ask = std::min<size_t>(chunk.size(), n - got.size());
      uart_.Receive(std::span<uint8_t>(chunk.data(), ask));
      bool missed = false;
      for (size_t i = 0; i < ask; ++i) {
        if (chunk[i] == 0) missed = true;  // nothing came (the loader sends text only)
        else got.push_back(char(chunk[i]));
      }
      if (missed) --polls;
    }
    return got;
  }

  // Sends a record and takes its echo back (checked), then `replyChars`
  // characters of its reply.
  std::string Exchange(const std::string& record, size_t replyChars, int polls = kReplyPolls) {
    for (char c : record) uart_.Send(uint8_t(c));
    const std::string back = ReceiveText(record.size() + replyChars, polls);
    if (back.size() < record.size() || back.compare(0, record.size(), record) != 0)
      throw family::OperationFailed(back.empty() ? texts::kIspNoReply : texts::kIspEchoWrong);
    if (back.size() < record.size() + replyChars) throw family::OperationFailed(texts::kIspNoReply);
    return back.substr(record.size());
  }
  // A record whose reply is one character, '.' when it was carried out.
  void Command(const std::string& record, const char* what, int polls = kReplyPolls) {
    const std::string reply = Exchange(record, 1, polls);
    if (reply[0] != '.') throw family::OperationFailed(texts::IspRefused(what, uint8_t(reply[0])));
  }
  // 05: a byte of the miscellaneous read (two digits, then '.').
  uint8_t MiscRead(uint8_t function, uint8_t selection) {
    const std::array<uint8_t, 2> b = {function, selection};
    const std::string reply = Exchange(IspRecord(0, 0x05, b), 3);
    const std::optional<uint8_t> v = HexByte(reply, 0);
    if (!v || reply[2] != '.') throw family::OperationFailed(texts::IspRefused("读", uint8_t(reply[0])));
    return *v;
  }
  std::array<uint8_t, 3> ReadIds() { return {MiscRead(0, 0), MiscRead(0, 1), MiscRead(0, 2)}; }

  // 04 display: the bytes from `start` (a multiple of 16) to `last` into dest.
  void Display(int start, int last, std::span<uint8_t> dest) {
    const std::array<uint8_t, 5> b = {uint8_t(start >> 8), uint8_t(start), uint8_t(last >> 8), uint8_t(last), 0x00};
    Exchange(IspRecord(0, 0x04, b), 0);
    uart_.Send(kDisplayStart);
    const int lines = (last - start) / kPhi51LineBytes + 1;
    const std::string text = ReceiveText(size_t(lines) * kLineChars, 2);
    for (int k = 0; k < lines; ++k) {
      const size_t at = size_t(k) * kLineChars;
      const int a = start + k * kPhi51LineBytes;
      const std::optional<uint8_t> hi = HexByte(text, at), lo = HexByte(text, at + 2);
      if (!hi || !lo || (*hi << 8 | *lo) != a || text[at + 4] != '=') throw family::OperationFailed(texts::kIspReadRefused);
      for (int i = 0; i < kPhi51LineBytes && a + i <= last; ++i) {
        const std::optional<uint8_t> v = HexByte(text, at + 5 + size_t(2 * i));
        if (!v) throw family::OperationFailed(texts::kIspReadRefused);
        dest[size_t(a + i - start)] = *v;
      }
    }
  }

  BootUart& uart() { return uart_; }
  bool noLink = false;

 private:
  Job& job_;
  lnk::Link& l_;
  BootUart uart_;
  const Phi51IspTarget& t_;
};

// The status byte and boot vector the configuration step writes, or why it
// refuses: the clock bit the loader cannot write, a text that is not
// hexadecimal.
struct ConfigInput {
  std::optional<uint8_t> status, vector;
  const char* refusal = nullptr;
};
ConfigInput ConfigOf(const Job& job) {
  ConfigInput c{.status = ParseHexEdit(job.options.Text(kPhi51StatusOption), HexEditForm::LowByteOfNumber),
                .vector = ParseHexEdit(job.options.Text(kPhi51VectorOption), HexEditForm::LowByteOfNumber)};
  if (job.options.Get(kPhi51ClockOption) != 0) {
    c.refusal = texts::kIspClockRefused;
    return c;
  }
  if (!c.status || !c.vector) c.refusal = texts::kNotHex;
  return c;
}

std::string Record03(std::initializer_list<uint8_t> bytes) {
  const std::vector<uint8_t> b(bytes);
  return IspRecord(0, 0x03, b);
}

}  // namespace

const std::array<Phi51IspRow, kPhi51IspRowCount>& Phi51IspRows() { return kRows; }

Phi51IspTarget CapturePhi51Isp(const family::Selection& s) {
  if (s.variant < 0 || s.variant >= kPhi51IspRowCount) throw std::out_of_range("row outside the table");
  Phi51IspTarget t;
  t.row = kRows[size_t(s.variant)];
  t.length = t.row.tableLength;
  // The 44-pin adapters have no image of this window: nothing is loaded
  // and the socket would stay another window's.
  if (s.deviceName.find("*P44") != std::string::npos || s.deviceName.find("*Q44") != std::string::npos) {
    t.refusal = texts::kIspAdapterRefused;
    return t;
  }
  // Declared in the window's schema (Phi51IspKeys).
  t.length = s.GetParam("len=");
  t.vccMv = VccOfLine(s, 5000);
  return t;
}

int32_t Phi51IspEngine::JobEnd(const std::any& row) const {
  const Phi51IspTarget& t = std::any_cast<const Phi51IspTarget&>(row);
  return t.length - 1;
}

Result Phi51IspEngine::Setup(Job& job) {
  const Phi51IspTarget& t = job.RowAs<Phi51IspTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    // The image raises the UART line, ALE and XTAL1 as it comes up, and
    // the chip has no Vcc yet: their drivers are off while it loads, the
    // pins are taken low in their latches and only then driven again.
    const std::array<int, 3> held = {kImageHighPins[0], kImageHighPins[1], t.row.xtal1Pin};
    for (int pin : held) l.SetPinReleased(pin, 1);
    l.LoadFpgaImage(kPhi51Image);
    l.FpgaLineClear(kPhi51UartLine);
    l.FpgaLineSet(kPhi51UartLine);
    // The lines the image raises stay low until the chip has its Vcc.
    for (int pin : held) l.PinLow(pin);
    l.FlushQueue();
    for (int pin : held) l.SetPinReleased(pin, 0);
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    l.SetGndPin(kPhi51GndPin);
    l.SetVppMillivolts(5000);
    l.SetVccMillivolts(t.vccMv);
  });
}

family::Needs Phi51IspEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

Result Phi51IspEngine::CheckInput(family::OpId op, Job& job) {
  if (op != family::op::WriteConfig) return {};
  if (const char* refusal = ConfigOf(job).refusal) return Result::Failed(family::Outcome::Refused, refusal);
  return {};
}

Result Phi51IspEngine::Run(family::OpId op, Job& job) {
  const Phi51IspTarget& t = job.RowAs<Phi51IspTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  if (op == phi51op::Nothing) return {};
  Loader loader(job, t);
  lnk::Link& l = job.link;
  const int32_t last = std::min<int32_t>(t.length - 1, job.jobEnd);
  family::Operation o;
  o.contactCheck = [&] { return job.services.ContactCheck(kPhi51GndPin, kPhi51ContactMask); };
  o.powerUp = [&] { loader.PowerOn(); };
  o.overCurrentCheck = [&] { return job.services.OverCurrentOk(); };
  o.switchOff = [&] { loader.Off(); };
  // The chip's bytes in blocks of 256, handed on.
  const auto readAll = [&](const std::function<void(int a, std::span<const uint8_t>)>& block) {
    std::array<uint8_t, 256> bytes{};
    for (int a = 0; a <= last; a += 256) {
      job.report.Progress(a);
      const int end = std::min(last, a + 255);
      loader.Display(a, end, bytes);
      block(a, std::span<const uint8_t>(bytes.data(), size_t(end - a + 1)));
    }
  };
  // Security bit 2 keeps the array from the loader's display (the loader
  // sends nothing): a read, blank check or verify of such a part says it
  // is protected.
  const auto refuseProtected = [&] {
    if (loader.MiscRead(0x07, 0x00) & 2) throw family::OperationFailed(family::kChipProtectedText);
  };
  // The identification against the device list's; a question on a
  // mismatch (the supplies go off for it; Yes enters the loader again).
  const auto checkSignature = [&] {
    const auto& s = job.selection.expectedSignature;
    if (s[0] == 0) return;  // the device list wants no check
    const std::array<uint8_t, 3> id = loader.ReadIds();
    job.report.Status(Format("R=(%02x,%02x,%02x)  S=(%02x,%02x,%02x)", id[0], id[1], id[2], s[0], s[1], s[2]));
    if (id[0] == s[0] && id[1] == s[1] && id[2] == s[2]) return;
    const char* question = id[0] == 0xFF ? "已经加了密，或者是空插座，\n继续吗?" : "型号不对，继续吗?";
    if (!job.Ask(question)) throw family::OperationFailed("");
    loader.PowerOn();
    loader.Start();
  };
  switch (op) {
    case family::op::Identify:
      o.stepText = "探测厂家和型号的代码...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        loader.Start();
        const std::array<uint8_t, 3> id = loader.ReadIds();
        job.report.Status(Format("型号的代码 = %02x,%02x,%02x", id[0], id[1], id[2]));
      };
      break;
    case family::op::Read:
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        loader.Start();
        refuseProtected();
        readAll([&](int a, std::span<const uint8_t> b) { std::copy(b.begin(), b.end(), job.Bytes(a, int64_t(b.size())).begin()); });
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      o.stepText = "检查空...";
      o.work = [&] {
        loader.Start();
        // The loader's blank check of a part whose array it keeps to itself
        // would say nothing true of it.
        refuseProtected();
        const std::array<uint8_t, 5> b = {0, 0, uint8_t(last >> 8), uint8_t(last), 0x01};
        const std::string reply = loader.Exchange(IspRecord(0, 0x04, b), 1, kReplyPolls);
        if (reply[0] != '.') throw family::OperationFailed("不空!");
        job.report.Progress(last);
        job.report.Status("Blank OK");
      };
      break;
    case family::op::Verify:
      o.stepText = "校对...";
      o.work = [&] {
        loader.Start();
        refuseProtected();
        readAll([&](int a, std::span<const uint8_t> b) { CheckAgainstBuffer(job, a, b); });
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Erase:
      o.stepText = "擦除...";
      o.work = [&] {
        loader.Start();
        loader.Command(Record03({0x07}), "擦除", kErasePolls);
        job.report.Status("END");
      };
      break;
    case family::op::Write:
      o.stepText = "正在写...";
      o.work = [&] {
        loader.Start();
        checkSignature();
        job.report.Status("正在写...");
        const std::span<const uint8_t> bytes = job.Bytes(0, int64_t(last) + 1);
        for (int a = 0; a <= last; a += kPhi51RecordBytes) {
          if (a % 256 == 0) job.report.Progress(a);
          const int n = std::min(kPhi51RecordBytes, last + 1 - a);
          const std::span<const uint8_t> chunk = bytes.subspan(size_t(a), size_t(n));
          // Erased bytes need no record.
          if (std::all_of(chunk.begin(), chunk.end(), [](uint8_t v) { return v == 0xFF; })) continue;
          const std::string reply = loader.Exchange(IspRecord(uint16_t(a), 0x00, chunk), 1);
          if (reply[0] != '.') {
            job.report.Progress(a);
            throw family::OperationFailed(Format("%04x: ", a) + texts::IspRefused("写", uint8_t(reply[0])));
          }
        }
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::Protect:
      o.stepText = "加密...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        loader.Start();
        const int64_t bits = job.options.Get(kPhi51SecurityOption, 7);
        // The bits are read back as "读配置" and the protected-part check read
        // them (record 05h, 0700h: security bit n+1 in bit n): each bit asked
        // reads programmed (1); a bit set that was not asked is no failure.
        const family::WrittenCell cell{.location = "security", .value = uint32_t(bits & 7), .cellMask = 7, .lock = true};
        family::WriteAndReadBack(
            job.selection, std::span(&cell, 1),
            [&] {
              for (uint8_t i = 0; i < 3; ++i)
                if (bits >> i & 1) loader.Command(Record03({0x05, i}), "加密");
            },
            [&]() -> std::vector<uint32_t> { return {loader.MiscRead(0x07, 0x00)}; }, family::Programmed::One,
            [](const family::WrittenCell&, uint32_t written, uint32_t read) {
              return Format(texts::kSecurityNotTaken, written, read);
            });
        job.report.Status("OK");
      };
      break;
    case family::op::WriteConfig: {
      const ConfigInput config = ConfigOf(job);
      if (config.refusal) return Result::Failed(family::Outcome::Refused, config.refusal);
      const std::optional<uint8_t> status = config.status, vector = config.vector;
      o.stepText = "写配置...";
      o.resetsErrorFlag = false;
      o.work = [&, status, vector] {
        loader.Start();
        // The loader's acknowledgement says it carried the records out, not
        // that the bytes took: both are read back as "读配置" reads them
        // (the erase record cleared them first: the whole bytes).
        const family::WrittenCell cells[] = {{.location = "status", .value = *status},
                                             {.location = "vector", .value = *vector}};
        family::WriteAndReadBack(
            job.selection, cells,
            [&] {
              loader.Command(Record03({0x04, 0x00}), "写配置");
              loader.Command(Record03({0x06, 0x00, *status}), "写配置");
              loader.Command(Record03({0x06, 0x01, *vector}), "写配置");
            },
            [&]() -> std::vector<uint32_t> { return {loader.MiscRead(0x07, 0x01), loader.MiscRead(0x07, 0x02)}; },
            family::Programmed::Zero, [](const family::WrittenCell&, uint32_t written, uint32_t read) {
              return Format(texts::kConfigNotTaken, written, read);
            });
        job.report.Status("OK");
      };
      break;
    }
    case family::op::ReadConfig:
      o.resetsErrorFlag = false;
      o.work = [&] {
        loader.Start();
        const uint8_t status = loader.MiscRead(0x07, 0x01), vector = loader.MiscRead(0x07, 0x02),
                      security = loader.MiscRead(0x07, 0x00);
        job.report.Status(Format("Status=%02x,Vect=%02x,Lock=%02x", status, vector, security));
        job.options.SetText(kPhi51StatusOption, Format("%02x", status));
        job.options.SetText(kPhi51VectorOption, Format("%02x", vector));
        job.options.Set(kPhi51SecurityOption, security & 7);
      };
      break;
    // The test buttons.
    case phi51op::PutUart:
      // The line only: no contact check, no supply.
      o.contactCheck = nullptr;
      o.powerUp = nullptr;
      o.overCurrentCheck = nullptr;
      o.resetsErrorFlag = false;
      o.work = [&] {
        // A second of bytes and waits: in transfers of at most half the
        // link's time-out of waits (the line idles between them).
        for (int i = 0; i < 1000; ++i) {
          l.FlushBeforeWait(1000);
          loader.uart().Send(0x55);
          l.QueueCmd1(OpWait1ms);
        }
        l.FlushQueue();
        l.QueueCmd1(OpWait100ms);
        l.QueueCmd1(OpWait100ms);
        l.QueueCmd1(OpSample1);
        std::array<uint8_t, 64> reply{};
        l.ReadReply(reply);
        job.report.Status(Format("%02x", reply[0]));
      };
      break;
    case phi51op::InitSer:
      o.contactCheck = nullptr;
      o.resetsErrorFlag = false;
      o.work = [&] { loader.Start(); };
      break;
    case phi51op::Sgets:
    case phi51op::TestErase:
      // The loader's text into the buffer's first 63 bytes, as a test shows it.
      o.contactCheck = nullptr;
      o.resetsErrorFlag = false;
      o.work = [&] {
        loader.Start();
        std::string text;
        if (op == phi51op::Sgets) {
          text = Format("05000004%04X%04X00", 0x0100, 0x0200);
          IspRecordChecksum(text);
          text = ":" + text;
        } else {
          text = "0100000307f5";
        }
        loader.uart().SendText(text);
        std::array<uint8_t, 63> got{};
        loader.uart().Receive(got);
        std::copy(got.begin(), got.end(), job.Bytes(0, int64_t(got.size())).begin());
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  Result r = family::Execute(o, job);
  // The loader that never answered is told in a message too.
  if (loader.noLink && r.message.empty()) r.message = texts::kIspNoLink;
  return r;
}

const family::WindowProfile& Spi51PhiProfile() {
  static const family::WindowProfile profile = [] {
    using family::ControlKind;
    using family::OperationButton;
    namespace fop = family::op;
    family::WindowProfile p;
    p.windowClass = "TSPI51phi1";
    p.caption = "P89v51rx";
    p.addressDigits = 4;
    p.cancelName = "";
    p.autoButtonCaption = "自  动";
    p.bufferWindow = family::BufferWindow::KeepHex;
    p.controls = {
        OperationButton("ID", "厂家代码", fop::Identify),
        OperationButton("Read1", "读程序", fop::Read),
        OperationButton("Write", "写程序", fop::Write),
        OperationButton("Blank", "检查空片", fop::Blank),
        OperationButton("Erase", "擦 除", fop::Erase),
        OperationButton("Verify", "校对", fop::Verify),
        OperationButton("Config", "写配置", fop::WriteConfig),
        OperationButton("Secrity", "加 密", fop::Protect),
        OperationButton("Button2", "读配置 ", fop::ReadConfig),
        {.kind = ControlKind::Label, .name = "Label1", .caption = "Status:"},
        {.kind = ControlKind::Edit, .name = "Edit1", .option = kPhi51StatusOption, .text = "00"},
        {.kind = ControlKind::Label, .name = "Label2", .caption = "Boot Ver:"},
        // The boot vector the chip leaves the factory with: the loader's page.
        {.kind = ControlKind::Edit, .name = "Edit2", .option = kPhi51VectorOption, .text = "FC"},
        {.kind = ControlKind::Check, .name = "CheckBox4", .caption = "12/6 Clk", .option = kPhi51ClockOption},
        {.kind = ControlKind::Bits, .name = "GroupBox3", .caption = "配置", .option = kPhi51SecurityOption,
         .items = {"1:禁止再写(保护)", "2:禁止读(加密)", "3:禁止外部程序"},
         .itemNames = {"CheckBox1", "CheckBox2", "CheckBox3"}, .initial = 0b111},
        OperationButton("Button3", "put232", phi51op::PutUart),
        OperationButton("Button4", "ready", phi51op::Nothing),
        OperationButton("Button5", "init51ser", phi51op::InitSer),
        OperationButton("Button6", "TXD", phi51op::Nothing),
        OperationButton("Button7", "sgets", phi51op::Sgets),
        OperationButton("Button8", "Erase", phi51op::TestErase),
    };
    p.autoSteps = {{.name = "erase", .boxName = "CheckEra", .caption = "先擦除", .op = fop::Erase},
                   {.name = "blank", .boxName = "CheckBla", .caption = "检查空片", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckWri", .caption = "写程序", .op = fop::Write},
                   {.name = "config", .boxName = "CheckCon", .caption = "写配置", .op = fop::WriteConfig},
                   {.name = "verify", .boxName = "CheckVer", .caption = "校对", .op = fop::Verify},
                   {.name = "security", .boxName = "CheckSec", .caption = "加密", .op = fop::Protect,
                    .ticked = false}};
    // Auto secures only when the user asks.
    // The status byte and boot vector, read back as "读配置" reads them.
    p.cellWrites.push_back({.op = fop::WriteConfig,
                            .locations = {"status", "vector"},
                            .whole = true,
                            .programsAll = {{{.option = kPhi51StatusOption, .text = "00"},
                                             {.option = kPhi51VectorOption, .text = "00"}}}});
    p.rowCount = kPhi51IspRowCount;
    // The code size every loop walks by, within the 64 KB code space; the
    // parts' 4.5-5.5 V (5 V without "vcc=" or at 0).
    family::AddKeys(p.keys, VccKeysZeroIsDefault(4500, 5500, 5000));
    p.keys.keys.push_back({.key = "len=", .required = true, .min = 1, .max = 0x10000});
    p.capture = [](const family::Selection& s) -> std::any { return CapturePhi51Isp(s); };
    p.contactGnd = [](const std::any&) { return kPhi51GndPin; };
    p.contactMask = [](const std::any&) { return kPhi51ContactMask; };
    p.engine = std::make_shared<Phi51IspEngine>();
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "Philips P89C51RB2/RC2/RD2 datasheet, In-System Programming: the Erase Chip record erases the array "
                                         "and the security bits"});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
