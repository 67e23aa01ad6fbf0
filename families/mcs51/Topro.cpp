// The TOPRO TP2804/TP2808 engine (see Topro.h).
#include "families/mcs51/Topro.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "families/common/ReadBack.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/Texts.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Job;
using family::Result;

constexpr ToproRow kTp2804Rows[] = {
    {"Exit", 0}, {"1: 51", 0x0FFF}, {"2: 52", 0x1FFF}, {"3: 54", 0x3FFF}, {"4: 58", 0x7FFF}, {"5: PT2804", 0xFFFF},
};
constexpr ToproRow kTp2808Rows[] = {
    {"Exit", 0},        {"1: 51", 0x0FFF},  {"2: 52", 0x1FFF},      {"3: 54", 0x3FFF},
    {"4: 58", 0x7FFF},  {"5: ???", 0xFFFF}, {"6: PT2808", 0x1FFFF},
};

constexpr int kRst = 9, kXtal1 = 19;

// The part's own power-down, named to the link at every power-up, so that
// every end of the session takes it (the operation's own, an over-current,
// a link failure, the next job's start). The last page finishes before Vcc
// goes (10 ms covers a page write); the mode is left (a mode strobe with
// bit 4 high selects none), so the control lines fall without opening a
// page; the data lines, which the image drives, go low while the chip
// still has Vcc; the oscillator stops (XTAL1 held low) before RST falls: a
// static 8051 runs nothing without its clock. Then the link's power-down.
struct ToproPowerDown {
  std::shared_ptr<uint8_t> control;  // the control byte as the lines stand
  void operator()(lnk::Link& l) const {
    uint8_t& bits = *control;
    l.QueueCmd1(OpWait10ms);
    bits = uint8_t(bits | 0x10);
    l.WritePort(2, bits);
    bits = uint8_t(bits & ~0x01);
    l.WritePort(2, bits);
    bits = uint8_t(bits | 0x01);
    l.WritePort(2, bits);
    bits = 0;
    l.WritePort(2, 0);
    l.QueueCmd2(BusDataOut, 0x00);
    l.PinLow(kXtal1);
    l.SetPinReleased(kXtal1, 0);
    l.SetClockPin(0);
    l.PinLow(kRst);
    l.PowerDown();
  }
};

}  // namespace

// The steps of one operation over the engine's control byte.
class ToproSteps {
 public:
  ToproSteps(ToproEngine& engine, Job& job)
      : e_(engine), m_(engine.model_), job_(job), l_(job.link), t_(job.RowAs<ToproTarget>()) {}

  // Sets bits of the control byte ({bit, level}...), then writes port 2.
  void Bits(std::initializer_list<std::pair<int, int>> bits) {
    uint8_t& control = *e_.controlBits_;
    for (const auto& [bit, level] : bits) control = uint8_t(level ? control | 1u << bit : control & ~(1u << bit));
    l_.WritePort(2, control);
  }
  void SetAddress(int a) {
    addressLow_ = uint8_t(a);
    l_.WritePort(0, addressLow_);
    l_.WritePort(1, (a >> 8) & 0xFF);
  }
  void NextAddress() { l_.WritePort(0, ++addressLow_); }
  // The contact check, then the bus and the clock.
  bool PrepareChip() {
    const uint64_t mask = uint64_t(t_.package.maskHigh) << 32 | t_.package.maskLow;
    if (job_.services.ContactCheck(t_.package.gndPin, mask) == 0) return false;
    Prepare();
    return true;
  }
  // The clock starts with Vcc (PowerOn), never on the unpowered chip.
  void Prepare() { l_.SetBusDirection(7); }
  // The chip comes out of the contact check unpowered with RST low: its
  // power-on is its reset (a pulse on RST would drive the unpowered chip).
  bool ResetChip() {
    if (!PrepareChip()) return false;
    l_.SetClockPin(0);
    l_.PinLow(kRst);
    return true;
  }
  // Vcc with RST taken high in the same transfer, then the clock: the
  // 8051's power-up order, so the chip never runs its program (RST low
  // with a clock or a floating XTAL1) while the mode lines and the bus
  // are driven. The mode lines are raised after it. The control byte goes
  // to zero first: what an earlier operation left in it is not driven into
  // the unpowered chip. The part's power-down is named before the rise.
  void PowerOn() {
    l_.NamePowerDown(ToproPowerDown{e_.controlBits_});
    *e_.controlBits_ = 0;
    l_.WritePort(2, 0);
    family::RaiseInOneTransfer(job_, [&](family::QueuedRises& rise) {
      rise.Vcc(t_.package.vccPin);
      l_.PinHigh(kRst);
    });
    l_.SetClockPin(kXtal1);
  }
  // The data lines (P0) let go of before the chip can drive them: whatever
  // holds them (a pin command of the last power-down, a byte put out
  // before) lets go at the read that releases them, its byte thrown away.
  // Named to the link as the chip's, so that every power-down lets go of
  // them while Vcc is on and drives them low only once it is off.
  void ReleaseData() {
    const bool adapter = t_.package.vppPin == 33;  // P0.6 on socket pin 41
    uint64_t pins = 0;
    for (int pin = 32; pin <= 39; ++pin) pins |= uint64_t(1) << ((adapter && pin == 33 ? 41 : pin) - 1);
    l_.ChipDrives(pins);
    l_.QueueCmd1(BusStrobeRead);
    l_.ReadReply();
  }
  void EnterReadMode() {
    ReleaseData();
    PowerOn();
    Bits({{3, 1}, {5, 1}, {2, 1}, {1, 1}, {7, 1}});
    Bits({{0, 0}});
    l_.QueueCmd1(OpWaitShort);
    Bits({{0, 1}});
    Bits({{4, 1}});
    if (m_.wide) {
      Nops(3);
      Bits({{6, 1}});
      Nops(3);
      Bits({{4, 0}, {6, 0}});
      l_.QueueCmd1(OpWaitShort);
    } else {
      Bits({{6, 1}});
      Bits({{4, 0}});
      Bits({{6, 0}});
    }
    l_.FlushQueue();
  }
  // Blocks of 256 from 0 to the row's last address, stopping beyond the
  // job end; A16 raised at 10000h.
  void ReadBlocks(const std::function<void(int a, std::span<const uint8_t>)>& block, bool boundedByJobEnd) {
    SetAddress(0);
    l_.FlushQueue();
    std::array<uint8_t, 256> bytes{};
    for (int a = 0; a <= t_.row.lastAddress; a += 256) {
      if (boundedByJobEnd && a > job_.jobEnd) break;
      job_.report.Progress(a);
      SetAddress(a);
      if (m_.wide && a == 0x10000) Bits({{6, 1}});
      l_.ReadBlock256(bytes);
      block(a, bytes);
    }
  }
  // The 256-byte block at `a` in the read mode EnterReadMode left (A16 on
  // b6 from 10000h on, as ReadBlocks raises it).
  void ReadBlockAt(int a, std::span<uint8_t> bytes) {
    SetAddress(a);
    if (m_.wide && a >= 0x10000) Bits({{6, 1}});
    l_.ReadBlock256(bytes);
  }
  // Programs `image` in whole 64-byte pages from `start` to the top of the space.
  void ProgramFrom(int start, std::span<const uint8_t> image) {
    l_.SetBusDirection(15);
    SetAddress(0);
    l_.QueueCmd2(BusDataOut, 0x00);
    PowerOn();
    l_.QueueCmd2(BusDataOut, 0xFF);  // the data lines high only once Vcc is on
    Bits({{0, 1}, {6, 1}, {3, 1}, {5, 1}, {2, 1}, {1, 1}, {7, 1}});
    l_.QueueCmd1(OpWait10ms);
    Bits({{6, 0}});
    Bits({{0, 0}});
    l_.QueueCmd1(OpNop);
    Bits({{0, 1}, {6, m_.wide ? (start > 0xFFFF ? 1 : 0) : 1}, {3, 0}, {5, 1}, {2, 0}, {1, 0}});
    Bits({{4, 1}});
    Bits({{2, 1}});
    Bits({{7, 0}});
    Bits({{5, 0}});
    l_.FlushQueue();
    CheckCurrent();
    for (int page = start; page < m_.space; page += 64) {
      l_.FlushQueue();
      job_.report.Progress(page);
      if (m_.wide && page == 0x10000) Bits({{6, 1}});
      SetAddress(page);
      Bits({{2, 1}});
      Bits({{7, 0}});
      Bits({{5, 0}});
      for (int i = 0; i < 64; ++i) {
        l_.QueueCmd2(BusDataOut, image[size_t(page + i)]);
        Bits({{1, 1}});
        l_.QueueCmd1(OpNop);
        Bits({{1, 0}});
        NextAddress();
      }
      Bits({{7, 1}});
      Bits({{2, 0}});
      Bits({{5, 1}});
    }
    l_.FlushQueue();
    job_.report.Progress(t_.row.lastAddress);
  }
  // The buffer as the chip gets it: the ISP reset-address bytes set to
  // `code` in a copy (the buffer stays as loaded).
  std::vector<uint8_t> Image(uint8_t code) const {
    const std::span<const uint8_t> bytes = job_.Bytes(0, m_.space);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    for (int a = m_.resetCodeStart; a <= m_.resetCodeEnd; ++a) image[size_t(a)] = code;
    return image;
  }
  bool ResetCodeByte(int a) const { return a >= m_.resetCodeStart && a <= m_.resetCodeEnd; }
  // The over-current check of the work; one that trips has taken the
  // part down in its order (the power-down named at the rise).
  void CheckCurrent() {
    if (!job_.services.OverCurrentOk()) throw family::OverCurrentFailed();  // told; supplies off
  }
  // The part's power-down where it is still powered (the one named at the
  // rise), else the link's.
  void Off() { l_.SupplyPinsOff(); }

 private:
  void Nops(int n) {
    for (int i = 0; i < n; ++i) l_.QueueCmd1(OpNop);
  }

  ToproEngine& e_;
  const ToproModel& m_;
  Job& job_;
  lnk::Link& l_;
  const ToproTarget& t_;
  uint8_t addressLow_ = 0;
};

const ToproModel& Tp2804Model() {
  static const ToproModel model{.rows = kTp2804Rows};
  return model;
}

const ToproModel& Tp2808Model() {
  static const ToproModel model{.wide = true,
                                .space = 0x20000,
                                .resetCodeStart = 0x1FF80,
                                .resetCodeEnd = 0x1FFFF,
                                .lockFrom = 0x1F000,
                                .rows = kTp2808Rows};
  return model;
}

ToproTarget CaptureTopro(const ToproModel& model, const family::Selection& s) {
  if (s.variant < 0 || size_t(s.variant) >= model.rows.size()) throw std::out_of_range("row outside the table");
  ToproTarget t;
  t.row = model.rows[size_t(s.variant)];
  t.package = PackageFor(s.deviceName, kToproDip40, &kToproAdapter44);
  // Vcc from "vcc=" (none: 5 V); the window's schema keeps it within what
  // the programmer may give an 8051.
  t.vccMv = family::LineValue(s, "vcc=", 5000);
  return t;
}

int32_t ToproEngine::JobEnd(const std::any& row) const { return std::any_cast<const ToproTarget&>(row).row.lastAddress; }

Result ToproEngine::Setup(Job& job) {
  const ToproTarget& t = job.RowAs<ToproTarget>();
  job.options.Set(kErasableOption, 1);  // no row of either table is one-time programmable
  return family::Guard(job, [&] {
    lnk::Link& l = job.link;
    l.PowerOnDefaults();
    l.LoadFpgaImage(t.package.image);
    job.report.Status(l.Connected() ? "OK " : "通讯失败!");
    l.SetGndPin(t.package.gndPin);
    l.SetVccMillivolts(t.vccMv);
    if (model_.wide) l.SetVppMillivolts(0);
  });
}

family::Needs ToproEngine::NeedsOf(family::OpId op, const Job&) const {
  // Both windows write from the hex window: without one the buffer holds
  // no program the user looked at (a JEDEC file's fuse map).
  return {.bufferWindow = op == family::op::Write};
}

Result ToproEngine::Run(family::OpId op, Job& job) {
  ToproSteps s(*this, job);
  const ToproTarget& t = job.RowAs<ToproTarget>();
  family::Operation o;
  o.switchOff = [&] { s.Off(); };
  const auto overCurrent = [&] { s.CheckCurrent(); };
  switch (op) {
    case family::op::Read:
      o.contactCheck = [&] { return s.PrepareChip() ? 1 : 0; };
      o.resetsErrorFlag = false;
      o.work = [&] {
        s.EnterReadMode();
        job.report.Status("读...");
        s.SetAddress(0);
        job.link.FlushQueue();
        overCurrent();
        // The read runs to the row's end (not bounded by the job end).
        s.ReadBlocks([&](int a, std::span<const uint8_t> b) {
          const int64_t n = std::min<int64_t>(256, int64_t(t.row.lastAddress) + 1 - a);
          std::copy_n(b.begin(), n, job.Bytes(a, n).begin());
        }, false);
        job.report.Progress(t.row.lastAddress);
        job.report.Status("OK");
      };
      break;
    case family::op::Blank:
    case family::op::Verify: {
      const bool verify = op == family::op::Verify;
      o.contactCheck = [&] { return s.ResetChip() && s.PrepareChip() ? 1 : 0; };
      o.stepText = verify ? "校对..." : "检查空...";
      o.work = [&, verify] {
        s.EnterReadMode();
        overCurrent();
        // The whole row; verify leaves out the ISP reset-address bytes, which
        // the window sets itself.
        s.ReadBlocks([&](int a, std::span<const uint8_t> b) {
          for (int i = 0; i < 256 && a + i <= t.row.lastAddress; ++i) {
            if (verify && s.ResetCodeByte(a + i)) continue;
            const uint8_t want = verify ? job.Bytes(a + i, 1)[0] : 0xFF;
            if (b[size_t(i)] == want) continue;
            job.report.Progress(a + i);
            throw family::OperationFailed(verify ? Format("%04x:出错! (文件=%02x,器件=%02x)", a + i, want, b[size_t(i)])
                                                 : std::string("不空!"));
          }
        }, true);
        job.report.Progress(t.row.lastAddress);
        job.report.Status(verify ? "OK" : "Blank OK");
      };
      break;
    }
    case family::op::Erase:
      o.contactCheck = [&] { return s.ResetChip() && s.PrepareChip() ? 1 : 0; };
      o.stepText = "擦除...";
      o.work = [&] {
        job.link.SetBusDirection(15);
        s.PowerOn();
        s.Bits({{6, 1}, {5, 1}, {2, 1}});
        overCurrent();
        s.Bits({{0, 0}});
        job.link.QueueCmd1(OpWaitShort);
        s.Bits({{0, 1}});
        s.SetAddress(0xFFFF);
        job.link.QueueCmd2(BusDataOut, 0xFF);
        s.Bits({{2, 0}});
        s.Bits({{7, 1}});
        s.Bits({{2, 1}});
        s.Bits({{7, 0}});
        s.Bits({{5, 0}});
        job.link.QueueCmd1(OpWait100ms);
        job.link.QueueCmd1(OpWait100ms);
        s.Bits({{7, 1}});
        s.Bits({{5, 1}, {2, 0}});
        s.Bits({{5, 0}, {2, 1}});
        job.link.FlushQueue();
        job.report.Status("结束");
      };
      break;
    case family::op::Write:
      o.contactCheck = [&] { return s.ResetChip() ? 1 : 0; };
      o.work = [&] {
        const uint8_t top = job.Bytes(0x10000, 1)[0];
        job.report.Status(model_.wide && (top == 0xFF || top == 0x00) ? "正在写...上电复位地址应为10000h，否则可能出错!"
                                                                       : "正在写...");
        // The reset-address bytes go out as FFh; the buffer keeps what was loaded.
        const std::vector<uint8_t> image = s.Image(0xFF);
        s.Prepare();
        s.ProgramFrom(0, image);
        job.report.Status("OK");
      };
      o.resetsErrorFlag = false;
      break;
    case family::op::Protect: {
      const int item = int(std::clamp<int64_t>(job.options.Get(kToproResetOption, model_.wide ? 0 : 7), 0, 7));
      o.contactCheck = [&] { return s.PrepareChip() ? 1 : 0; };
      o.resetsErrorFlag = false;
      o.work = [&, item] {
        const uint8_t code = uint8_t(item * 32);
        const std::vector<uint8_t> image = s.Image(code);
        // Every byte the lock programs (its pages from lockFrom up: the
        // buffer's bytes, the reset-address bytes set to the code) is read
        // back as the window's read reads it, powered up afresh, whole: a
        // reset-address byte reads the code, every other byte the buffer's.
        // A row that ends below the reset-address bytes (a smaller part's)
        // reads none of them. Nothing in this operation erases them and
        // programming clears bits only: bytes the chip already holds
        // otherwise (an earlier lock with another setting, a program other
        // than the buffer's) are read first, the same way, and refused
        // before anything is programmed; Auto's erase leaves them FFh.
        const bool reaches = t.row.lastAddress >= model_.resetCodeEnd;
        const int first = reaches ? model_.lockFrom : model_.resetCodeEnd + 1;
        std::vector<std::string> names;
        for (int a = first; a <= model_.resetCodeEnd; ++a)
          names.push_back(s.ResetCodeByte(a) ? std::string("resetAddress") : Format("%04Xh", a));
        std::vector<family::WrittenCell> cells;
        for (int a = first; a <= model_.resetCodeEnd; ++a)
          cells.push_back({.location = names[size_t(a - first)], .value = image[size_t(a)]});
        family::WriteAndReadBack(
            job.selection, cells, [&] { s.ProgramFrom(model_.lockFrom, image); },
            [&]() -> std::vector<uint32_t> {
              if (!reaches) return {};
              s.Off();
              s.Prepare();
              s.EnterReadMode();
              overCurrent();
              std::vector<uint32_t> read;
              std::array<uint8_t, 256> bytes{};
              for (int block = first & ~0xFF; block <= model_.resetCodeEnd; block += 256) {
                s.ReadBlockAt(block, bytes);
                for (int a = std::max(block, first); a <= std::min(block + 255, model_.resetCodeEnd); ++a)
                  read.push_back(bytes[size_t(a - block)]);
              }
              s.Off();
              return read;
            },
            family::Programmed::Zero, family::CellNotTakenText, family::Erased::Never);
        job.report.Status("加密OK");
      };
      break;
    }
    default: return Result::Failed(family::Outcome::Refused);
  }
  return family::Execute(o, job);
}

}  // namespace mcs51
