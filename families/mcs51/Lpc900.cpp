// LPC900 in-circuit programming: frames, engine and profiles (see Lpc900.h).
#include "families/mcs51/Lpc900.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "families/mcs51/Codecs.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/Texts.h"
#include "families/common/ConfigCompare.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace mcs51 {

// ---- Frames -----------------------------------------------------------------

void LpcIcpSetMode(lnk::Link& link, uint8_t mode) { link.WritePort(0, mode); }

void LpcIcpSendByte(lnk::Link& link, uint8_t byte) {
  link.WritePort(1, byte);
  link.FpgaLineSet(3);
  link.FpgaLineClear(3);
}

void LpcIcpClockIn(lnk::Link& link) {
  for (int i = 0; i < 2; ++i) {
    link.FpgaLineSet(3);
    link.FpgaLineClear(3);
  }
  link.QueueCmd1(OpSample2);
}

std::optional<uint8_t> LpcIcpWaitReady(lnk::Link& link, int rounds, uint8_t waitOp) {
  rounds = std::clamp(rounds, 1, 64);
  for (int i = 0; i < rounds; ++i) {
    link.QueueCmd1(waitOp);
    LpcIcpClockIn(link);
  }
  std::array<uint8_t, 64> reply{};
  link.ReadReply(reply);
  for (int i = 0; i < rounds; ++i)
    if (!(reply[size_t(i)] & kLpcBusy)) return reply[size_t(i)];
  return std::nullopt;
}

namespace {

using family::Job;
using family::OperationFailed;
using family::Result;

// Rows 1 and 2 seat a 28- and a 20-pin package so that their ground and
// supply meet socket pins 10 and 30; row 3 is programmed in the circuit:
// no socket supply, no ground, no contact pins.
constexpr std::array<LpcRow, kLpcRowCount> kRows = {{
    {.name = ""},
    {.name = "DIP28", .vccPin = 30, .gndPin = 10, .maskLow = 0xFF81FFF8u, .maskHigh = 0x1Fu, .drawRow = 4,
     .drawPins = 28},
    {.name = "DIP20", .vccPin = 30, .gndPin = 10, .maskLow = 0xFE007FE0u, .maskHigh = 0x07u, .drawRow = 6,
     .drawPins = 20},
    {.name = "DIP14/DIP8"},
}};

constexpr std::array<Lpc901Package, 3> kPackages = {{
    {8, "lpc901.bit", {.name = "DIP8", .vccPin = 17, .gndPin = 24, .maskLow = 0x00FF0000u, .maskHigh = 0}},
    {14, "lpc910.bit",
     {.name = "DIP14", .vccPin = 30, .gndPin = 10, .maskLow = 0xF8001FC0u, .maskHigh = 0x03u, .drawRow = 7,
      .drawPins = 14}},
    {16, "lpc910.bit",
     {.name = "DIP16", .vccPin = 30, .gndPin = 10, .maskLow = 0xFC003FC0u, .maskHigh = 0x03u, .drawRow = 7,
      .drawPins = 16}},
}};

// A ticked UCFG1 box programs its bit to 1 (the erased state is 0).
constexpr BoxCodec kUcfg1Codec{.boxes = 8, .tickedIsZero = false, .constant = 0};

// The supply of the 3 V parts: 2.4-3.6 V (a 5 V line would take the chip
// past its 4.6 V rating).
constexpr int kMinVcc = 2400, kMaxVcc = 3600;
constexpr int kConfigBytes = 19;
constexpr int kIdAddress = 0x10;

uint64_t Mask(const LpcRow& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }

// A status after a flash command: its error flags end the operation.
void CheckStatus(std::optional<uint8_t> status) {
  if (!status) throw OperationFailed(texts::kLpcBusyTimeout);
  if (*status & kLpcErrorFlags) throw OperationFailed(texts::LpcStatusError(*status));
}

// ---- The two port-and-line transports ------------------------------------------
// Every entry raises Vdd: the over-current check follows it, the entries
// of the identification and the read-backs too.

class IcpBus {
 public:
  IcpBus(Job& job, const LpcTarget& t) : job_(job), l_(job.link), t_(t) {}

  void Set(int line) { l_.FpgaLineSet(line); }
  void Clear(int line) { l_.FpgaLineClear(line); }
  void Pulse(int line) {
    Set(line);
    Clear(line);
  }
  void Mode(uint8_t m) { LpcIcpSetMode(l_, m); }
  void Send(uint8_t b) { LpcIcpSendByte(l_, b); }

  // From power off into the programming mode: every line down before Vdd
  // goes (none feeds the unpowered chip), Vdd, then the RST pulses.
  void Enter() {
    l_.PowerDown();
    if (t_.window == LpcWindow::P932) {
      l_.LoadFpgaImage("p89lpc932.bit");
      l_.SetVccPin(0);
      for (int line : {2, 3, 4}) Clear(line);
      Set(1);
      family::RaiseVcc(job_, t_.row.vccPin);
      l_.QueueCmd1(OpWait10us);
      for (int i = 0; i < 5; ++i) Pulse(2);
      Set(2);
    } else {
      Clear(4);
      family::RaiseVcc(job_, t_.row.vccPin);
      l_.QueueCmd1(OpWait10us);
      for (int i = 0; i < 3; ++i) Pulse(4);
      Set(4);
    }
    l_.QueueCmd1(OpWait10us);
    l_.FlushQueue();
    family::CheckOverCurrent(job_);
  }
  void SetAddress(int a) {
    Clear(1);
    Mode(kLpcModeAddressLow);
    Send(uint8_t(a));
    Mode(kLpcModeAddressHigh);
    Send(uint8_t(a >> 8));
  }
  // A command byte to FMCON; line 1 left set (replies next).
  void Command(uint8_t c) {
    Clear(1);
    Mode(kLpcModeCommand);
    Send(c);
    Set(1);
  }
  // `dest.size()` (at most 64) code bytes from the address in hand.
  void Read(std::span<uint8_t> dest) {
    Command(kLpcRead);
    Mode(kLpcModeData);
    for (size_t i = 0; i < dest.size(); ++i) LpcIcpClockIn(l_);
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::copy_n(reply.begin(), dest.size(), dest.begin());
  }
  // The page register loaded from 0 with `bytes`, then the page programmed.
  std::optional<uint8_t> ProgramPage(int address, std::span<const uint8_t> bytes) {
    Clear(1);
    Mode(kLpcModeCommand);
    Send(kLpcLoad);
    Mode(kLpcModeAddressLow);
    Send(0x00);
    Mode(kLpcModeData);
    for (uint8_t b : bytes) {
      Send(b);
      for (int i = 0; i < 3; ++i) Pulse(3);
    }
    SetAddress(address);
    Command(kLpcProgram);
    return LpcIcpWaitReady(l_, 20, OpWait1ms);
  }
  std::optional<uint8_t> GlobalErase() {
    Command(kLpcGlobalErase);
    return LpcIcpWaitReady(l_, 50, OpWait10ms);
  }
  std::optional<uint8_t> WriteConfigByte(uint8_t address, uint8_t value) {
    Clear(1);
    Mode(kLpcModeCommand);
    Send(kLpcConfig);
    Mode(kLpcModeAddressLow);
    Send(address);
    Mode(kLpcModeData);
    Send(value);
    Set(1);
    Mode(kLpcModeCommand);
    return LpcIcpWaitReady(l_, 20, OpWait1ms);
  }
  std::array<uint8_t, kConfigBytes> ReadConfig() {
    Clear(1);
    Mode(kLpcModeCommand);
    Send(kLpcConfig);
    Mode(kLpcModeAddressLow);
    Send(0x00);
    Set(1);
    if (t_.window == LpcWindow::P932) LpcIcpWaitReady(l_, 1, OpWait10us);
    Mode(kLpcModeData);
    for (int i = 0; i < kConfigBytes; ++i) {
      Pulse(3);
      l_.QueueCmd1(OpSample2);
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::array<uint8_t, kConfigBytes> block{};
    std::copy_n(reply.begin(), kConfigBytes, block.begin());
    return block;
  }
  std::array<uint8_t, 4> Crc() {
    Command(kLpcCrc);
    CheckStatus(LpcIcpWaitReady(l_, 20, OpWait1ms));
    Mode(kLpcModeData);
    for (int i = 0; i < 4; ++i) {
      Pulse(3);
      l_.QueueCmd1(OpSample2);
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    return {reply[0], reply[1], reply[2], reply[3]};
  }
  // The serial image's UART byte.
  void SendUartByte(uint8_t b) {
    l_.WriteFpgaRegister(FpgaData0, b);
    Clear(3);
    l_.QueueCmd1(OpWait10us);
    Set(3);
    l_.QueueCmd1(OpWait1ms);
  }

 private:
  Job& job_;
  lnk::Link& l_;
  const LpcTarget& t_;
};

// ---- The LPC901 framing -----------------------------------------------------------
// A frame is a register byte (register number << 1, bit 0 set for a read)
// and a data byte; each goes out whole, its bits reversed.
class Lpc901Bus {
 public:
  Lpc901Bus(Job& job, const LpcTarget& t) : job_(job), l_(job.link), t_(t) {}

  static constexpr uint8_t kCon = 0x0E, kConRead = 0x0F, kAdrL = 0x08, kAdrH = 0x0A, kData = 0x0C,
                           kDataRead = 0x0D, kPageData = 0x04, kPageDataRead = 0x05;
  // In this framing a status read answers F0h once the flash is idle
  // without an error flag.
  static constexpr uint8_t kReady = 0xF0;

  void Byte(uint8_t b) { l_.QueueCmd2(SerShiftOut, lnk::kBitReverse[b]); }
  void Frame(uint8_t reg, uint8_t value) {
    Byte(reg);
    Byte(value);
  }
  void In() { l_.QueueCmd1(SerShiftIn); }

  void Enter() {
    l_.PowerDown();
    for (int line : {3, 2, 1}) l_.FpgaLineClear(line);
    family::RaiseVcc(job_, t_.row.vccPin);
    for (int i = 0; i < 7; ++i) {
      l_.FpgaLineSet(3);
      l_.FpgaLineClear(3);
    }
    l_.FpgaLineSet(3);
    l_.QueueCmd1(OpWait10us);
    l_.FlushQueue();
    family::CheckOverCurrent(job_);
  }
  // `polls` status reads 1 ms apart, in one transfer: the first that is
  // not busy must read F0h.
  void CheckPolls(int polls) {
    for (int i = 0; i < polls; ++i) {
      Byte(kConRead);
      In();
      l_.QueueCmd1(OpWait1ms);
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    for (int i = 0; i < polls; ++i) {
      const uint8_t s = lnk::kBitReverse[reply[size_t(i)]];
      if (!(s & 0x80)) continue;
      if (s != kReady) throw OperationFailed(texts::LpcStatusError(s));
      return;
    }
    throw OperationFailed(texts::kLpcBusyTimeout);
  }
  std::array<uint8_t, kConfigBytes> ReadConfig() {
    for (int a = 0; a < kConfigBytes; ++a) {
      Frame(kCon, kLpcConfig);
      Frame(kAdrL, uint8_t(a));
      Byte(kDataRead);
      In();
    }
    std::array<uint8_t, 64> reply{};
    l_.ReadReply(reply);
    std::array<uint8_t, kConfigBytes> block{};
    for (int i = 0; i < kConfigBytes; ++i) block[size_t(i)] = lnk::kBitReverse[reply[size_t(i)]];
    return block;
  }
  void WriteConfigByte(uint8_t address, uint8_t value) {
    Frame(kCon, kLpcConfig);
    Frame(kAdrL, address);
    Frame(kData, value);
    CheckPolls(8);
  }

 private:
  Job& job_;
  lnk::Link& l_;
  const LpcTarget& t_;
};

// The identification bytes against the expected ones: true to go on.
bool SignatureAccepted(Job& job, const LpcTarget& t, const std::array<uint8_t, kConfigBytes>& block) {
  const auto& want = job.selection.expectedSignature;
  const uint8_t* id = block.data() + kIdAddress;
  job.report.Status(Format("R=(%02x,%02x,%02x)  S=(%02x,%02x,%02x)", id[0], id[1], id[2], want[0], want[1], want[2]));
  if (want[0] == 0) return true;
  const int compared = t.window == LpcWindow::Lpc901 ? 2 : 3;
  if (std::equal(id, id + compared, want.begin())) return true;
  if (t.window != LpcWindow::Lpc901 && id[0] == 0xFF) return job.Ask("空插座，\n继续吗?");
  return job.Ask("型号不对，继续吗?");
}

// A configuration block whose SEC byte of one of the target's sectors (1 KB
// each, 256 bytes on the LPC901 parts) has one of `bits` set: the part is
// secured against the operation and refused.
void RefuseSecured(const LpcTarget& t, const std::array<uint8_t, kConfigBytes>& block, uint8_t bits) {
  const int sectorBytes = t.window == LpcWindow::Lpc901 ? 256 : 1024;
  const int sectors = std::min(8, (t.chipBytes + sectorBytes - 1) / sectorBytes);
  for (int k = 0; k < sectors; ++k)
    if (block[size_t(8 + k)] & bits) throw OperationFailed(family::kChipProtectedText);
}

std::string ConfigText(const std::array<uint8_t, kConfigBytes>& block) {
  std::string text;
  for (uint8_t b : block) text += Format("%02x,", b);
  return text;
}

// The grid rows a window's configuration takes.
size_t GridRowsOf(const LpcTarget& t) { return t.window == LpcWindow::Lpc901 ? 6 : kLpcGridNames.size(); }

// The refusal of the first grid cell that is not hexadecimal; empty when
// every cell is.
std::string GridRefusal(const Job& job, size_t gridRows) {
  for (size_t i = 0; i < gridRows; ++i)
    if (!ParseHexEdit(job.options.Text(kLpcGridNames[i]), HexEditForm::FirstTwoDigits))
      return std::string(kLpcGridNames[i]) + ": " + texts::kNotHex;
  return {};
}

// The configuration bytes the controls ask for (address, value), or the
// refusal of a cell that is not hexadecimal.
std::vector<std::pair<uint8_t, uint8_t>> ConfigWanted(const Job& job, size_t gridRows) {
  if (const std::string refusal = GridRefusal(job, gridRows); !refusal.empty()) throw OperationFailed(refusal);
  std::vector<std::pair<uint8_t, uint8_t>> bytes;
  bytes.emplace_back(0x00, kUcfg1Codec.Encode(job.options.Get(kLpcUcfg1Option)));
  for (size_t i = 0; i < gridRows; ++i)
    bytes.emplace_back(LpcGridAddress(i),
                       *ParseHexEdit(job.options.Text(kLpcGridNames[i]), HexEditForm::FirstTwoDigits));
  return bytes;
}

// The block read back into the boxes and the grid.
void ShowConfig(Job& job, const std::array<uint8_t, kConfigBytes>& block, size_t gridRows) {
  job.options.Set(kLpcUcfg1Option, kUcfg1Codec.Decode(block[0]));
  for (size_t i = 0; i < gridRows; ++i) job.options.SetText(kLpcGridNames[i], Format("%02x", block[LpcGridAddress(i)]));
}

}  // namespace

const std::array<LpcRow, kLpcRowCount>& LpcRows() { return kRows; }
const std::array<Lpc901Package, 3>& Lpc901Packages() { return kPackages; }

family::KeySchema LpcKeys(LpcWindow window) {
  // Every number the loops walk by must be there and fit the 64 KB code
  // space; a page must tile the 64-byte page register.
  family::KeySchema k;
  k.keys = {{.key = "len=", .required = true, .min = 1, .max = 0x10000}};
  if (window == LpcWindow::Lpc901) {
    std::vector<int> packages;
    for (const Lpc901Package& p : kPackages) packages.push_back(p.pkg);
    k.keys.push_back({.key = "pkg=", .required = true, .values = packages});
  } else {
    k.keys.push_back({.key = "sec=", .required = true, .min = 1, .max = 64,
                      .takes = [](const family::Selection&, int64_t page) { return 64 % page == 0; }});
    family::AddKeys(k, VccKeys(kMinVcc, kMaxVcc, 3300));
  }
  return k;
}

LpcTarget CaptureLpc(LpcWindow window, const family::Selection& s) {
  const int rows = window == LpcWindow::Lpc901 ? kLpc901RowCount : kLpcRowCount;
  if (s.variant < 0 || s.variant >= rows) throw std::out_of_range("row outside the table");
  LpcTarget t;
  t.window = window;
  t.variant = s.variant;
  // The numbers hold what the window's schema declares (LpcKeys).
  t.chipBytes = s.GetParam("len=");
  if (window == LpcWindow::Lpc901) {
    t.pageSize = 16;
    t.vccMv = 3300;
    const int pkg = s.GetParam("pkg=");
    const auto it = std::find_if(kPackages.begin(), kPackages.end(), [pkg](const Lpc901Package& p) { return p.pkg == pkg; });
    if (it == kPackages.end()) {
      t.refusal = texts::Lpc901PackageRefused(pkg);
    } else {
      t.row = it->row;
      t.image = it->image;
    }
  } else {
    t.row = kRows[size_t(s.variant)];
    t.image = window == LpcWindow::P932 ? "p89lpc932.bit" : "rs232phi92x.bit";
    t.pageSize = s.GetParam("sec=");
    t.vccMv = family::LineValue(s, "vcc=", 3300);
  }
  // The serial-image window shows one byte past the chip.
  t.jobEnd = window == LpcWindow::SerialImage ? t.chipBytes : t.chipBytes - 1;
  return t;
}

LpcPlacement PlacementOf(const LpcTarget& t) {
  if (t.window == LpcWindow::SerialImage) {
    if (t.variant == 1) return {.picture = "p89lpc93x.bmp"};
    if (t.variant == 2) return {.picture = "87lpc762.bmp"};
    return {};
  }
  return {.firstRow = t.row.drawRow, .pins = t.row.drawPins};
}

int32_t LpcEngine::JobEnd(const std::any& row) const { return std::any_cast<const LpcTarget&>(row).jobEnd; }

Result LpcEngine::Setup(Job& job) {
  const LpcTarget& t = job.RowAs<LpcTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage(t.image);
    if (t.window == LpcWindow::SerialImage) {
      l.WriteFpgaRegister(FpgaData3, 0xDF);
      l.WriteFpgaRegister(FpgaData0, 0xFF);
      // Line 1 clear first: an image still loaded from a read (line 1 set)
      // would clock a read frame into the unpowered chip at this pulse.
      l.FpgaLineClear(1);
      l.FpgaLineClear(3);
      l.FpgaLineSet(3);
      l.FlushQueue();
    }
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    if (t.window == LpcWindow::Lpc901) l.SetVccPin(0);
    l.SetVppMillivolts(0);
    l.SetVppPin(0);
    l.SetGndPin(t.row.gndPin);
    l.SetVccMillivolts(t.vccMv);
  });
}

family::Needs LpcEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

Result LpcEngine::CheckInput(family::OpId op, Job& job) {
  const LpcTarget& t = job.RowAs<LpcTarget>();
  if (op != family::op::WriteConfig || !t.refusal.empty()) return {};
  if (const std::string refusal = GridRefusal(job, GridRowsOf(t)); !refusal.empty()) {
    job.report.Status(refusal);
    return Result::Failed(family::Outcome::Refused);
  }
  return {};
}

Result LpcEngine::Run(family::OpId op, Job& job) {
  const LpcTarget& t = job.RowAs<LpcTarget>();
  if (!t.refusal.empty()) return Result::Failed(family::Outcome::Refused, t.refusal);
  const bool lpc901 = t.window == LpcWindow::Lpc901;
  // "Run code" leaves the LPC901 powered: any other operation takes the
  // supply off first, before a check or a message can wait on the user.
  if (lpc901 && op != lpcop::RunCode) {
    const Result off = family::Guard(job, [&] { job.link.PowerDown(); });
    if (!off.ok()) return off;
  }
  const size_t gridRows = GridRowsOf(t);
  IcpBus icp(job, t);
  Lpc901Bus ser(job, t);
  const int32_t last = t.chipBytes - 1;
  family::Operation o;
  const auto enter = [&] { lpc901 ? ser.Enter() : icp.Enter(); };
  const auto readConfig = [&] {
    enter();
    const auto block = lpc901 ? ser.ReadConfig() : icp.ReadConfig();
    job.link.PowerDown();
    return block;
  };
  // The identification check before a change of the chip, then the
  // security bits `secured` of every sector; a refusal ends the operation
  // with ErrorFlag 1. The chip is entered afresh after it.
  const auto signature = [&](uint8_t secured) {
    const auto block = readConfig();
    if (!SignatureAccepted(job, t, block)) throw OperationFailed("");
    RefuseSecured(t, block, secured);
    enter();
  };
  // A read's security check: no sector's MOVCDIS set.
  const auto readable = [&] {
    RefuseSecured(t, readConfig(), kLpcMovcdis);
    enter();
  };
  const bool oldModel = job.link.Model() == ModelWerl || job.link.Model() == ModelXafo || job.link.Model() == ModelQuib;
  const auto contact = [&] {
    // The 20-pin row goes unchecked on the older models in the P89LPC93x window.
    if (t.window == LpcWindow::P932 && t.variant == 2 && oldModel) return;
    o.contactCheck = [&job, &t] { return job.services.ContactCheck(t.row.gndPin, Mask(t.row)); };
  };
  // No over-current check of its own: the entry (the power-up) checks.
  o.powerUp = enter;
  // The whole power-down: Vdd off alone would leave the Vdd pin's own
  // driver high, feeding the chip, so the next entry would find it powered
  // and miss its power-on.
  o.switchOff = [&] { job.link.SupplyPinsOff(); };
  // Reads the chip in blocks of 64 from 0, handing each on.
  const auto readChip = [&](const std::function<void(int a, std::span<const uint8_t>)>& block) {
    const int end = std::min<int>(t.chipBytes, job.jobEnd + 1);
    icp.SetAddress(0);
    std::array<uint8_t, 64> bytes{};
    for (int a = 0; a < end; a += 64) {
      job.report.Progress(a);
      const int n = std::min(64, end - a);
      icp.Read(std::span<uint8_t>(bytes.data(), size_t(n)));
      block(a, std::span<const uint8_t>(bytes.data(), size_t(n)));
    }
    job.report.Progress(last);
  };
  const auto firstDifference = [&](int a, std::span<const uint8_t> got, auto want, const auto& fail) {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want(a + int(i))) {
        job.report.Progress(a + int(i));
        fail(a + int(i), got[i]);
      }
  };

  switch (op) {
    case family::op::Read:
      if (lpc901) {
        // No public read of these parts' code memory is at hand: refused
        // before anything is switched on.
        return Result::Failed(family::Outcome::ChipFailed, texts::kLpc901NoRead);
      }
      contact();
      o.stepText = "读...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        readable();
        readChip([&](int a, std::span<const uint8_t> b) {
          std::copy(b.begin(), b.end(), job.Bytes(a, int64_t(b.size())).begin());
        });
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
      contact();
      if (lpc901) {
        o.stepText = "检查空...";
        o.work = [&] {
          signature(kLpcMovcdis);
          // The frames carry no address of their own: each step checks the
          // chip's CRC again.
          for (int a = 0; a < last; a += 32) {
            job.report.Progress(a);
            ser.Frame(Lpc901Bus::kAdrH, 0x00);
            ser.Frame(Lpc901Bus::kCon, kLpc901Crc);
            for (int i = 0; i < 32; ++i) {
              ser.Byte(Lpc901Bus::kConRead);
              ser.In();
              job.link.QueueCmd1(OpWait10us);
            }
            for (int i = 0; i < 2; ++i) {
              ser.Byte(Lpc901Bus::kPageDataRead);
              ser.In();
              job.link.QueueCmd1(OpWait10us);
            }
            std::array<uint8_t, 64> reply{};
            job.link.ReadReply(reply);
            if (reply[32] != 0 || reply[33] != 0) throw OperationFailed("器件不空！");
          }
          job.report.Progress(last);
          job.report.Status("Blank OK");
        };
      } else {
        o.stepText = "检查空...";
        o.work = [&] {
          readable();
          readChip([&](int a, std::span<const uint8_t> b) {
            firstDifference(a, b, [](int) { return uint8_t(0); }, [](int, uint8_t) { throw OperationFailed("不空!"); });
          });
          job.report.Status("Blank OK");
        };
      }
      break;
    case family::op::Verify:
      if (lpc901) return Result::Failed(family::Outcome::Refused);
      contact();
      o.stepText = "校对...";
      o.work = [&] {
        readable();
        readChip([&](int a, std::span<const uint8_t> b) {
          firstDifference(a, b, [&](int x) { return job.Bytes(x, 1)[0]; }, [&](int x, uint8_t got) {
            throw OperationFailed(Format("%04x:出错! (文件=%02x,器件=%02x)", x, job.Bytes(x, 1)[0], got));
          });
        });
        job.report.Status("OK");
      };
      break;
    case family::op::Erase:
      if (t.window != LpcWindow::P932) contact();
      o.stepText = "擦除...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        signature(0);  // the global erase clears the security bits with the code
        if (lpc901) {
          ser.Frame(Lpc901Bus::kCon, kLpcGlobalErase);
          for (int i = 0; i < 10; ++i) job.link.QueueCmd1(OpWait10ms);
          try {
            ser.CheckPolls(20);
          } catch (const OperationFailed& e) {
            throw OperationFailed(std::string("擦除失败！") + e.what());
          }
          job.report.Status("OK");
        } else {
          CheckStatus(icp.GlobalErase());
          job.report.Status("END");
        }
      };
      break;
    case family::op::Write:
      contact();
      o.stepText = "写...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        signature(kLpcSpedis | kLpcEdis);
        for (int a = 0; a < t.chipBytes; a += t.pageSize) {
          job.report.Progress(a);
          const int n = std::min(t.pageSize, t.chipBytes - a);
          const std::span<const uint8_t> bytes = job.Bytes(a, n);
          if (lpc901) {
            ser.Frame(Lpc901Bus::kCon, kLpcLoad);
            ser.Frame(Lpc901Bus::kAdrL, 0x00);
            for (uint8_t b : bytes) ser.Frame(Lpc901Bus::kPageData, b);
            ser.Frame(Lpc901Bus::kAdrL, uint8_t(a + 15));
            ser.Frame(Lpc901Bus::kAdrH, uint8_t(a >> 8));
            ser.Frame(Lpc901Bus::kCon, kLpcProgram);
            try {
              ser.CheckPolls(8);
            } catch (const OperationFailed& e) {
              throw OperationFailed(std::string("写出错！") + e.what());
            }
          } else {
            CheckStatus(icp.ProgramPage(a, bytes));
          }
        }
        job.report.Progress(last);
        job.report.Status("OK");
      };
      break;
    case family::op::WriteConfig:
      if (lpc901) contact();
      o.stepText = lpc901 ? "..." : "写配置...";
      o.resetsErrorFlag = false;
      o.work = [&] {
        const auto wanted = ConfigWanted(job, gridRows);
        signature(0);
        for (const auto& [address, value] : wanted) {
          if (lpc901) {
            try {
              ser.WriteConfigByte(address, value);
            } catch (const OperationFailed& e) {
              throw OperationFailed(std::string("写配置失败！") + e.what());
            }
          } else {
            icp.Enter();
            CheckStatus(icp.WriteConfigByte(address, value));
          }
        }
        // Read the block back from a new entry: every byte written, the
        // bits the part has (its reserved bits read as the part keeps them).
        const auto block = readConfig();
        for (const auto& [address, value] : wanted)
          family::CheckLocationTaken(job.selection, LpcConfigName(address), block[address], value, 0xFF,
                                     LpcFamilyBits(address));
        job.report.Status(lpc901 ? "写配置正确" : "OK");
      };
      break;
    case family::op::ReadConfig:
    case family::op::Identify:
      if (lpc901 || (t.window == LpcWindow::P932 && op == family::op::ReadConfig)) contact();
      o.powerUp = nullptr;
      o.resetsErrorFlag = false;
      o.work = [&, op] {
        const auto block = readConfig();
        if (op == family::op::Identify) {
          job.report.Status(Format("ID: %02x,%02x,%02x", block[16], block[17], block[18]));
        } else {
          ShowConfig(job, block, gridRows);
          job.report.Status(ConfigText(block));
        }
      };
      break;
    case lpcop::Crc:
      o.resetsErrorFlag = false;
      o.work = [&] {
        std::array<uint8_t, 4> crc{};
        if (lpc901) {
          ser.Frame(Lpc901Bus::kAdrH, 0x00);
          ser.Frame(Lpc901Bus::kCon, kLpc901Crc);
          ser.Byte(Lpc901Bus::kConRead);
          ser.In();
          std::array<uint8_t, 64> reply{};
          job.link.ReadReply(reply);
          std::copy_n(reply.begin(), 4, crc.begin());
        } else {
          crc = icp.Crc();
        }
        job.report.Status(Format("%02x,%02x,%02x,%02x,", crc[0], crc[1], crc[2], crc[3]));
      };
      break;
    case lpcop::Put232:
      if (t.window != LpcWindow::SerialImage) return Result::Failed(family::Outcome::Refused);
      o.resetsErrorFlag = false;
      o.work = [&] {
        icp.SendUartByte(0x55);
        job.link.QueueCmd1(OpWait100ms);
        for (char c : std::string(":0000000100")) icp.SendUartByte(uint8_t(c));
        job.link.QueueCmd1(OpWait100ms);
        job.link.QueueCmd1(OpSample1);
        std::array<uint8_t, 64> reply{};
        job.link.ReadReply(reply);
        job.report.Status(Format("%02x", reply[0]));
      };
      break;
    case lpcop::RunCode:
      if (!lpc901) return Result::Failed(family::Outcome::Refused);
      // The chip is powered out of the programming mode and left running.
      o.powerUp = nullptr;
      o.switchOff = nullptr;
      o.resetsErrorFlag = false;
      o.work = [&] {
        family::RaiseVcc(job, t.row.vccPin);  // a short is not left running
        for (int line : {1, 3, 2}) job.link.FpgaLineSet(line);
        job.link.FlushQueue();
        job.report.Status("OK");
      };
      break;
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

// ---- Profiles -------------------------------------------------------------------

namespace {

using family::ControlKind;
using family::OperationButton;
namespace fop = family::op;

family::WindowProfile LpcBase(LpcWindow window, const char* cls, const char* caption, int ticked, size_t gridRows,
                              const char* gridStart, const char* label2) {
  family::WindowProfile p;
  p.windowClass = cls;
  p.caption = caption;
  p.statusName = "Msg";
  p.addressDigits = 4;
  p.cancelName = "";
  p.autoGroupCaption = "组合操作";
  p.autoButtonCaption = "自  动";
  p.bufferWindow = family::BufferWindow::NewHex;
  p.controls = {
      OperationButton("Read1", "读程序", fop::Read),
      OperationButton("Write", "写程序", fop::Write),
      OperationButton("Blank", "检查空片", fop::Blank),
      OperationButton("Erase", "擦 除", fop::Erase),
      OperationButton("Verify", window == LpcWindow::Lpc901 ? "Run code" : "校对",
                      window == LpcWindow::Lpc901 ? lpcop::RunCode : fop::Verify),
      OperationButton("ID", "读ID", fop::Identify),
      OperationButton("Config", "写配置", fop::WriteConfig),
      OperationButton("ReadConfig", "读配置", fop::ReadConfig),
      OperationButton("Button3", "读CRC", lpcop::Crc),
      {.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "UCFG1(打勾编程为1):", .option = kLpcUcfg1Option,
       .items = {"FOSC0", "FOSC1", "FOSC2", "-", "WDSE", "BOE", "RPE", "WDTE"},
       .itemNames = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7",
                     "CheckBox8"},
       .initial = ticked},
      {.kind = ControlKind::Label, .name = "Label2", .caption = label2},
  };
  for (size_t i = 0; i < gridRows; ++i)
    p.controls.push_back({.kind = ControlKind::Edit, .name = kLpcGridNames[i], .caption = kLpcGridNames[i],
                          .option = kLpcGridNames[i], .text = i < 2 ? "00" : gridStart});
  p.rowCount = window == LpcWindow::Lpc901 ? kLpc901RowCount : kLpcRowCount;
  p.keys = LpcKeys(window);
  p.capture = [window](const family::Selection& s) -> std::any { return CaptureLpc(window, s); };
  p.contactGnd = [](const std::any& row) { return std::any_cast<const LpcTarget&>(row).row.gndPin; };
  p.contactMask = [](const std::any& row) { return Mask(std::any_cast<const LpcTarget&>(row).row); };
  p.engine = std::make_shared<LpcEngine>();
  p.worksProtected = {{.op = fop::Erase,
                       .sentence = "P89LPC932A1 user manual UM10109, Flash memory, Security bits: whatever the "
                                   "security bits of a sector say, the global erase is allowed, and it erases the "
                                   "code memory and the security bytes"}};
  return p;
}

}  // namespace

const family::WindowProfile& P89lpc932Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = LpcBase(LpcWindow::P932, "TP89lpc932", "Philip P89LPC93x/92x", 0b111,
                                      kLpcGridNames.size(), "00", "复位和保护(HEX):");
    // No verify in the chain: the busy and status checks stop a failed write.
    p.autoSteps = {{.name = "erase", .boxName = "CheckEra", .caption = "擦除", .op = fop::Erase},
                   {.name = "write", .boxName = "CheckWri", .caption = "写程序", .op = fop::Write},
                   {.name = "config", .boxName = "CheckCon", .caption = "写配置", .op = fop::WriteConfig}};
    return p;
  }();
  return profile;
}

const family::WindowProfile& P89lpc9xxSpiProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = LpcBase(LpcWindow::SerialImage, "TP89lpc9xxSPI", "Philip P89LPC SPI", 0b111,
                                      kLpcGridNames.size(), "07", "复位和加密(HEX):");
    p.controls.push_back(OperationButton("Button2", "Put232", lpcop::Put232));
    p.autoSteps = {{.name = "erase", .boxName = "CheckEra", .caption = "擦除", .op = fop::Erase},
                   {.name = "write", .boxName = "CheckWri", .caption = "写程序", .op = fop::Write},
                   {.name = "config", .boxName = "CheckCon", .caption = "写配置", .op = fop::WriteConfig}};
    // Its SEC cells start at 07h (MOVCDIS, SPEDIS and EDIS): the
    // configuration write secures the part.
    p.protectionWrites = {{.op = fop::WriteConfig}};
    return p;
  }();
  return profile;
}

const family::WindowProfile& Lpc90xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = LpcBase(LpcWindow::Lpc901, "TLpc90x", "90x", 0b11, 6, "00", "复位和保护(HEX):");
    p.autoSteps = {{.name = "erase", .boxName = "CheckEra", .caption = "擦除", .op = fop::Erase},
                   {.name = "blank", .boxName = "CheckBla", .caption = "检查空", .op = fop::Blank},
                   {.name = "write", .boxName = "CheckWri", .caption = "写程序", .op = fop::Write},
                   {.name = "config", .boxName = "CheckCon", .caption = "写配置", .op = fop::WriteConfig}};
    return p;
  }();
  return profile;
}

}  // namespace mcs51
