// The 68HC908 ROM-monitor window's engine.
#include "families/mcu_other/Hc908Engine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "families/common/Operation.h"
#include "families/mcu_other/Hc908Flash.h"
#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

namespace text = sonix_text;
using family::Job;
using family::OperationFailed;

constexpr int kBlockBytes = kFrameBlockBytes;
constexpr uint16_t kSecurityFlagAddress = 0x0080;
constexpr uint8_t kSecurityFlagBit = 0x40;
constexpr uint16_t kSecurityBytesAddress = 0xFFF6;
// The wait after RUN for a 32-byte PRGRNGE (about 40 us a byte).
constexpr int kRoutineWaitMs = 5;

std::optional<int> HexByte(const std::string& token) {
  if (token.empty() || token.size() > 2) return std::nullopt;
  int v = 0;
  for (char c : token) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return v;
}

// The JL8/JK8: a mass erase, then every row of the image that is not all
// FFh, each through the routines of Hc908Flash.h (loaded once), each run
// confirmed by its marker. Nothing is read back: Verify checks.
void WriteThroughRam(Job& job, MonitorClient& mon, const Hc908Part& part, int32_t last) {
  using R = Hc908RamRoutines;
  const uint16_t firstFlash = part.map[0].address;
  mon.Write(R::kProgram, Hc908ProgramRoutine(0, 0, R::kRowBytes));
  mon.Write(R::kErase, Hc908EraseRoutine(firstFlash));
  const uint16_t stackTop = mon.ReadSp();  // SP + 1: the stacked PC at +4 and +5
  auto run = [&](uint16_t entry, int waitMs) {
    const std::array<uint8_t, 1> cleared = {0x00};
    mon.Write(R::kMarker, cleared);
    const std::array<uint8_t, 2> pc = {uint8_t(entry >> 8), uint8_t(entry)};
    mon.Write(uint16_t(stackTop + 4), pc);
    mon.Run(waitMs);
    if (mon.Read(R::kMarker) != R::kMarkerValue) throw OperationFailed(text::kCommFailed);
  };
  job.report.Status(text::kErasing);
  run(R::kErase, R::kEraseWaitMs);
  job.report.Status(text::kWriting);
  const std::span<const uint8_t> image = job.Bytes(0, last + 1);
  for (const Hc908Segment& seg : part.map) {
    const int32_t segEnd = seg.address + seg.length;  // one past, as an int
    for (int32_t row = seg.address & ~(R::kRowBytes - 1); row < segEnd; row += R::kRowBytes) {
      const int32_t from = std::max<int32_t>(row, seg.address), to = std::min<int32_t>(row + R::kRowBytes, segEnd);
      const int32_t at = seg.buffer + (from - seg.address);  // the buffer index of the first byte
      const int32_t n = std::min<int32_t>(to - from, last + 1 - at);
      if (n <= 0) continue;
      const std::span<const uint8_t> data = image.subspan(size_t(at), size_t(n));
      if (std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0xFF; })) continue;
      job.report.Progress(at);
      const uint8_t first = uint8_t(from - row), end = uint8_t(first + n);
      mon.Write(uint16_t(R::kData + first), data);
      const std::vector<uint8_t> code = Hc908ProgramRoutine(uint16_t(row), first, end);
      auto patch = [&](int offset, int count) {
        mon.Write(uint16_t(R::kProgram + offset),
                  std::span<const uint8_t>(code).subspan(size_t(offset), size_t(count)));
      };
      patch(R::kLatchOperand, 2);
      patch(R::kFirstOperand, 1);
      patch(R::kRowOperand, 2);
      patch(R::kEndOperand, 1);
      run(R::kProgram, R::kProgramWaitMs);
    }
  }
}

// The part's power-down, named to the link at every power-up so that an
// over-current's and a link failure's ends take the part down so too. The
// JL8/JK8 go down as the frame's (Vpp, the lines, then Vcc), RST low holding
// them in reset. The QT4 has no reset the window could hold (pin 4 is PTA3
// after a power-on reset): the lines low while VDD and VTST keep it in its
// monitor, VDD off, and VTST only once VDD has gone. With VTST gone first
// its COP would reset it into user mode, its program running.
void Hc908Off(lnk::Link& l, bool porEntry) {
  if (!porEntry) {
    ImageLinesOff(l, {}, false);
    return;
  }
  for (int n = 1; n <= kImageLastLine; ++n) l.FpgaLineClear(n);
  l.SetVccPin(0);
  l.PowerDown({}, false);
}

}  // namespace

std::optional<SecurityBytes> ParseSecurity(const std::string& text) {
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream in(spaced);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  if (tokens.size() == 1 && tokens[0].size() == 16) {
    std::vector<std::string> pairs;
    for (size_t i = 0; i < 16; i += 2) pairs.push_back(tokens[0].substr(i, 2));
    tokens = pairs;
  }
  if (tokens.size() != 8) return std::nullopt;
  SecurityBytes bytes{};
  for (size_t i = 0; i < 8; ++i) {
    const std::optional<int> v = HexByte(tokens[i]);
    if (!v) return std::nullopt;
    bytes[i] = uint8_t(*v);
  }
  return bytes;
}

Hc908WriteLayout Hc908WriteLayout::For(const Hc908Part& part) {
  const uint16_t ram = part.ram;
  Hc908WriteLayout l{};
  l.ctrlbyt = uint16_t(ram + 0x08);
  l.cpuspd = uint16_t(ram + 0x09);
  l.laddr = uint16_t(ram + 0x0A);
  l.data = uint16_t(ram + 0x0C);
  l.stub = uint16_t(l.data + kHc908WriteBlock);
  l.marker = uint16_t(l.stub + 10);
  return l;
}

family::Result Hc908Engine::RunOp(family::OpId op, Job& job) {
  const SonixSetup& s = SetupOf(job);
  const SonixRow& row = s.row;
  const int32_t last = s.last;
  const Hc908Part& part = Hc908PartFor(row);
  if (last >= part.Bytes()) {
    job.report.Status(text::kLenBeyondChip);
    return family::Result::Failed(family::Outcome::Refused);
  }
  const std::optional<SecurityBytes> security = ParseSecurity(job.options.Text(kHc908Security));
  if (!security) {
    job.report.Status(text::kSecurityMalformed);
    return family::Result::Failed(family::Outcome::Refused);
  }
  MonitorClient mon(job.link);
  SonixLines lines(job.link);
  const bool porEntry = part.porEntry;
  auto off = [&] { Hc908Off(job.link, porEntry); };

  // The supplies with the chip held in reset (line 3 low).
  auto powerUp = [&](int timing) {
    lines.LineLow(3);
    job.link.SetVccPin(0);
    job.link.QueueWaitMs(10);
    // Named once nothing is on (a supply going off clears the name).
    job.link.NamePowerDown([porEntry](lnk::Link& l) { Hc908Off(l, porEntry); });
    if (porEntry) {
      // The QT4 latches the mode as its power-on reset ends (0.42 ms after
      // VDD): VTST on IRQ before VDD rises, then VDD with the monitor line
      // to its pull-up and the mode pin (line 1) high in the same transfer,
      // microseconds after it. Line 3 (PTA3) stays low: no reset there.
      family::RaiseVpp(job, row.VppPin);
      family::RaiseInOneTransfer(job, [&](family::QueuedRises& rise) {
        rise.Vcc(row.VccPin);
        mon.QueueTiming(timing);
      });
      job.link.QueueWaitMs(60);
      return;
    }
    // The monitor line goes to its idle level (let go of to the pull-up)
    // with the rise, as the profile's idle line asks; the mode pin (image
    // line 1) high and the bit time once VDD is up: a line high on the
    // unpowered chip would feed it through its input.
    family::RaiseVcc(job, row.VccPin);
    mon.SetTiming(timing);
    lines.LineHigh(1);
    lines.LineLow(3);
    job.link.QueueWaitMs(60);
    family::RaiseVpp(job, row.VppPin);
    job.link.QueueWaitMs(60);
  };
  // Out of reset into the monitor with the security bytes; true only when
  // they matched the part's. The QT4 says so in bit 6 of RAM 80h; on the
  // others every flash location reads an invalid value after a failed
  // entry, so the part's own security bytes read back as sent only when
  // the entry passed.
  auto attempt = [&](const SecurityBytes& bytes) {
    if (!porEntry) {
      lines.LineHigh(3);
      job.link.QueueWaitMs(2);
    }
    mon.SendSecurity(bytes);
    if (part.securityFlag) return (mon.Read(kSecurityFlagAddress) & kSecurityFlagBit) != 0;
    SecurityBytes back{};
    mon.ReadBlock(kSecurityBytesAddress, back);
    return back == bytes;
  };
  // The buffer's security bytes when the image holds them.
  auto bufferSecurity = [&]() -> std::optional<SecurityBytes> {
    const std::optional<int32_t> at = part.BufferIndex(kSecurityBytesAddress);
    if (!at || *at + 7 > last) return std::nullopt;
    SecurityBytes b{};
    const std::span<const uint8_t> image = job.Bytes(*at, 8);
    std::copy(image.begin(), image.end(), b.begin());
    return b;
  };
  auto enter = [&] {
    // The window's bytes, then the buffer's where they differ (a part equal
    // to the buffer holds them: a program's vectors, after Write); a verify
    // of the JL8/JK8 tries the buffer's first. Each try after the first
    // from a power-on reset. A part neither opens is secured: nothing is
    // read from it.
    std::vector<SecurityBytes> tries = {*security};
    if (const std::optional<SecurityBytes> written = bufferSecurity(); written && *written != *security) {
      if (op == family::op::Verify && !part.securityFlag) tries.insert(tries.begin(), *written);
      else tries.push_back(*written);
    }
    for (size_t i = 0; i < tries.size(); ++i) {
      if (i > 0) {
        off();
        powerUp(hc908::kWorkingTiming);
        family::CheckOverCurrent(job);
      }
      if (attempt(tries[i])) return;
    }
    throw OperationFailed(text::kSecurityFailed);
  };
  auto operation = [&](const char* stepText) {
    family::Operation o = SonixSkeleton(job, stepText);
    o.powerUp = [&] { powerUp(hc908::kWorkingTiming); };
    o.switchOff = off;
    return o;
  };
  // The 64-byte blocks of the image read through the map.
  auto readBlocks = [&](const std::function<void(int32_t, std::span<const uint8_t>)>& block) {
    ForEachBlock(job, last, [&](int32_t a, int32_t n) {
      std::array<uint8_t, kBlockBytes> got{};
      mon.ReadBlock(*part.Address(a), std::span<uint8_t>(got).first(size_t(n)));
      block(a, std::span<const uint8_t>(got).first(size_t(n)));
    });
  };

  switch (op) {
    case family::op::Read: {
      family::Operation o = operation(text::kReading);
      o.resetsErrorFlag = false;
      o.work = [&] {
        enter();
        readBlocks([&](int32_t a, std::span<const uint8_t> got) {
          std::copy(got.begin(), got.end(), job.Bytes(a, int64_t(got.size())).begin());
        });
        job.report.Progress(last);
        off();
        job.report.Status(text::kOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Blank:
    case family::op::Verify: {
      const bool verify = op == family::op::Verify;
      family::Operation o = operation(verify ? text::kVerifying : "");
      o.work = [&] {
        enter();
        readBlocks([&](int32_t a, std::span<const uint8_t> got) {
          CheckBlock(got, job.Bytes(a, int64_t(got.size())), verify);
        });
        job.report.Progress(last);
        job.report.Status(text::kRight);
      };
      return family::Execute(o, job);
    }
    case family::op::Write: {
      family::Operation o = operation(text::kWriting);
      o.resetsErrorFlag = false;
      // A part whose FLBPR protects a range takes no program or erase
      // there (nor a mass erase): refused before anything is sent to it.
      auto enterOpen = [&] {
        enter();
        if (mon.Read(part.flbpr) != 0xFF) throw OperationFailed(text::kBlockProtected);
      };
      if (part.ramFlash) {
        o.work = [&] {
          enterOpen();
          WriteThroughRam(job, mon, part, last);
          job.report.Progress(last);
          job.report.Status(text::kOk);
        };
        return family::Execute(o, job);
      }
      o.work = [&] {
        enterOpen();
        const Hc908WriteLayout l = Hc908WriteLayout::For(part);
        const uint16_t stackTop = mon.ReadSp();  // SP + 1: the stacked PC at +4 and +5
        const std::array<uint8_t, 2> control = {0x00, part.cpuspd};
        mon.Write(l.ctrlbyt, control);
        // LDHX #first; JSR PRGRNGE; MOV #A5h,marker; SWI.
        const std::array<uint8_t, 10> stub = {0x45, 0x00, 0x00, 0xCD, uint8_t(part.prgrnge >> 8), uint8_t(part.prgrnge),
                                              0x6E, kHc908Marker, uint8_t(l.marker), 0x83};
        mon.Write(l.stub, stub);
        const std::span<const uint8_t> image = job.Bytes(0, last + 1);
        for (int32_t a = 0; a <= last; a += kHc908WriteBlock) {
          const int32_t n = std::min<int32_t>(kHc908WriteBlock, last + 1 - a);
          const std::span<const uint8_t> data = image.subspan(size_t(a), size_t(n));
          if (std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0xFF; })) continue;
          job.report.Progress(a);
          const uint16_t first = *part.Address(a), end = uint16_t(first + n - 1);
          std::vector<uint8_t> block = {uint8_t(end >> 8), uint8_t(end)};  // LADDR, then DATA
          block.insert(block.end(), data.begin(), data.end());
          mon.Write(l.laddr, block);
          const std::array<uint8_t, 2> hx = {uint8_t(first >> 8), uint8_t(first)};
          mon.Write(uint16_t(l.stub + 1), hx);
          const std::array<uint8_t, 1> cleared = {0x00};
          mon.Write(l.marker, cleared);
          const std::array<uint8_t, 2> pc = {uint8_t(l.stub >> 8), uint8_t(l.stub)};
          mon.Write(uint16_t(stackTop + 4), pc);
          mon.Run(kRoutineWaitMs);
          if (mon.Read(l.marker) != kHc908Marker) throw OperationFailed(text::kCommFailed);
        }
        job.report.Progress(last);
        job.report.Status(text::kOk);
      };
      return family::Execute(o, job);
    }
    case family::op::Identify: {
      family::Operation o = operation("");
      o.resetsErrorFlag = false;
      o.work = [&] {
        enter();
        mon.QueueSend(0x49);
        mon.QueueReceive();
        std::array<uint8_t, kBlockBytes> reply{};
        job.link.ReadReply(reply);
        job.report.Status(std::to_string(reply[0]));
        job.link.QueueCmd1(OpWait100ms);
      };
      return family::Execute(o, job);
    }
    case kProbeOp: {
      family::Operation o = operation(text::kProbing);
      o.resetsErrorFlag = false;
      o.powerUp = [&] { powerUp(0x18); };
      o.work = [&] {
        const uint8_t sent = (*security)[0];
        std::array<uint8_t, kBlockBytes> echoes{};
        for (int g = 0; g < 64; g += 8) {
          // Each eight from a reset: RST on the JL8/JK8, a power-on reset
          // on the QT4 (its echoes read before the supplies go).
          if (!porEntry) {
            lines.LineHigh(3);
          } else if (g > 0) {
            off();
            powerUp(0x18);
            family::CheckOverCurrent(job);
          }
          for (int j = 0; j < 8; ++j) {
            mon.SetTiming(0x1B + g + j);
            mon.QueueSend(sent);
            job.link.QueueCmd1(OpWait10us);
            mon.QueueReceive();
            job.link.QueueCmd1(OpWait1ms);
            job.link.QueueCmd1(OpWait1ms);
          }
          if (porEntry) {
            std::array<uint8_t, kBlockBytes> reply{};
            job.link.ReadReply(reply);
            std::copy_n(reply.begin(), 8, echoes.begin() + g);
            continue;
          }
          lines.LineLow(3);
          job.link.QueueWaitMs(10);
        }
        if (!porEntry) job.link.ReadReply(echoes);
        job.report.Status(std::to_string(ProbeMiddle(echoes, sent)));
      };
      return family::Execute(o, job);
    }
    default:
      return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace mcu_other
