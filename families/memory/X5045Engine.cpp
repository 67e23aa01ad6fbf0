// The X5045 supervisor EEPROM window's engine.
#include "families/memory/X5045Engine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "families/common/Operation.h"
#include "families/memory/BitBang.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/SerialFrame.h"
#include "families/memory/SerialTexts.h"
#include "proto/Commands.h"

namespace memory {

const std::array<X5045Row, kX5045RowCount>& X5045RowTable() {
  static constexpr std::array<X5045Row, kX5045RowCount> rows = {{
      {.Name = "Exit"},
      // Socket pins 17, 18, 19, 21, 22, 24.
      {.Name = "1: X5045/43(8pin)", .ImageName = "x5045dip08.bit", .LastAddress = 0x1FF, .VccPin = 24, .GndPin = 20,
       .ContactMaskLow = 0x00B70000, .SoPin = 18},
      // Socket pins 14, 15, 19, 21, 22, 27.
      {.Name = "1: X5045/43(14pin)", .ImageName = "x5045dip14.bit", .LastAddress = 0x1FF, .VccPin = 27,
       .GndPin = 20, .ContactMaskLow = 0x04346000, .SoPin = 15},
  }};
  return rows;
}

namespace {

using family::Job;
using family::Operation;

constexpr BitBangWiring kWiring = {.clock = BitLine::Line(1), .dataOut = BitLine::Line(2), .select = BitLine::Line(3),
                                   .selectActiveLow = true, .sampleCommand = OpSample1, .sampleBit = 0};
constexpr int kBytesPerReply = 8;  // eight samples a byte
// The status bits the X5043/X5045 keep: BL0, BL1 (block lock), WD0, WD1
// (watchdog time-out); bits 6 and 7 read 0, WEL and WIP are volatile.
constexpr uint8_t kStatusBits = 0x3C;

const X5045Row& RowOf(const Job& job) { return job.RowAs<X5045Row>(); }

class Work {
 public:
  explicit Work(Job& job) : job_(job), r_(RowOf(job)), b_(job.link, kWiring) {}

  // The frame of every operation; the power-up checks the current as Vcc
  // rises (the status read too).
  Operation Base(const char* stepText) {
    Operation op;
    op.contactCheck = [this] {
      return job_.services.ContactCheck(20, uint64_t(r_.ContactMaskLow) | uint64_t(r_.ContactMaskHigh) << 32);
    };
    op.stepText = stepText;
    op.powerUp = [this] { PowerUp(); };
    op.switchOff = [this] {
      if (VccPinOn(job_.link)) b_.Deselect();  // CS# high ends a command; never onto an unpowered chip
      job_.link.SupplyPinsOff();
    };
    return op;
  }

  void PowerUp() {
    lnk::Link& l = job_.link;
    b_.Data(false);
    b_.ClockLow();
    l.SetVccMillivolts(5000);
    l.SetGndPin(r_.GndPin);
    // SO let go of before Vcc rises (the last power-down left it driven
    // low) and named as the chip's, which drives it while it shifts a read
    // out; every power-down lets go of it while Vcc is still on.
    if (r_.SoPin > 0) {
      l.SetPinReleased(r_.SoPin, 1);
      l.ChipDrives(uint64_t(1) << (r_.SoPin - 1));
    }
    family::RaiseVcc(job_, r_.VccPin);
    b_.Deselect();  // once powered: CS# high before would feed the chip
    l.FlushQueue();
  }

  // The read of one byte, its eight samples queued.
  void QueueRead(int a) {
    b_.Select();
    b_.ShiftOut((a & 0x100) ? 0x0B : 0x03, 8);
    b_.ShiftOut(uint32_t(a), 8);
    for (int i = 0; i < 8; ++i) {
      b_.ClockHigh();
      b_.Sample();
      b_.ClockLow();
    }
    b_.Deselect();
  }

  // Every byte of the chip, eight to a reply, into `each`.
  void ReadAll(const std::function<void(int, uint8_t)>& each) {
    for (int a = 0; a <= r_.LastAddress; a += kBytesPerReply) {
      job_.report.Progress(a);
      const int n = std::min(kBytesPerReply, r_.LastAddress + 1 - a);
      for (int i = 0; i < n; ++i) QueueRead(a + i);
      job_.link.ReadReply();
      for (int i = 0; i < n; ++i) each(a + i, uint8_t(b_.Bits(i * 8, 8)));
    }
  }

  void WriteEnable() {
    b_.Select();
    b_.ShiftOut(0x06, 8);
    b_.Deselect();
  }

  void WriteByte(int a, uint8_t d) {
    WriteEnable();
    b_.Select();
    b_.ShiftOut((a & 0x100) ? 0x0A : 0x02, 8);
    b_.ShiftOut(uint32_t(a), 8);
    b_.ShiftOut(d, 8);
    b_.Deselect();
    job_.link.QueueCmd1(OpWait10ms);  // the part's longest write time
  }

  // RDSR with only its last bit sampled: WIP, one reply byte (1: busy).
  void QueueBusySample() {
    b_.Select();
    b_.ShiftOut(0x05, 8);
    for (int i = 0; i < 7; ++i) b_.Clock();
    b_.ClockHigh();
    b_.Sample();
    b_.ClockLow();
    b_.Deselect();
  }

  family::Result Read() {
    Operation op = Base("读数据...");
    op.resetsErrorFlag = false;
    op.work = [this] {
      ReadAll([this](int a, uint8_t v) { job_.Bytes(a, 1)[0] = v; });
      job_.report.Progress(r_.LastAddress);
      job_.report.Status("已读进器件缓冲区");
    };
    return family::Execute(op, job_);
  }

  family::Result Verify() {
    Operation op = Base("校对...");
    op.work = [this] {
      ReadAll([this](int a, uint8_t v) {
        if (v == job_.Bytes(a, 1)[0]) return;
        job_.report.Progress(a);
        throw family::OperationFailed("校对出错！");
      });
      job_.report.Status("校对正确!");
      job_.report.Progress(r_.LastAddress);
    };
    return family::Execute(op, job_);
  }

  family::Result Blank() {
    Operation op = Base("检查空...");
    op.work = [this] {
      ReadAll([this](int a, uint8_t v) {
        if (v == 0xFF) return;
        job_.report.Progress(a);
        throw family::OperationFailed("器件不空!");
      });
      job_.report.Status("OK,空");
      job_.report.Progress(r_.LastAddress);
    };
    return family::Execute(op, job_);
  }

  // Each byte with the part's longest write time after it, then its busy
  // bit read into the reply with the bytes after it (64 to a reply), the
  // queue sent when it is full: a byte still busy fails the write.
  family::Result Write(bool erase) {
    Operation op = Base(erase ? "擦除..." : "写(覆盖)...");
    op.work = [=, this] {
      // Every byte is written: a block the status's BP1:BP0 protect would
      // keep its old bytes without an error.
      const uint8_t status = ReadStatusByte();
      if (status & 0x0C) {
        char text[160];
        std::snprintf(text, sizeof text, serialtext::kBlocksWriteProtected, status);
        throw family::OperationFailed(text);
      }
      std::vector<int> written;  // the byte of each busy sample in the reply
      const auto check = [&] {
        job_.link.ReadReply();
        for (size_t i = 0; i < written.size(); ++i)
          if (b_.Bit(int(i))) {
            job_.report.Progress(written[i]);
            throw family::OperationFailed(serialtext::kWriteTimeout);
          }
        written.clear();
      };
      for (int a = 0; a <= r_.LastAddress; ++a) {
        FlushIfFull(job_.link, 512);
        if (a % 16 == 0) job_.report.Progress(a);
        WriteByte(a, erase ? 0xFF : job_.Bytes(a, 1)[0]);
        QueueBusySample();
        written.push_back(a);
        if (written.size() == 64) check();
      }
      if (!written.empty()) check();
      job_.link.FlushQueue();
      job_.report.Status("完成");
      job_.report.Progress(r_.LastAddress);
    };
    return family::Execute(op, job_);
  }

  // RDSR: the whole status byte.
  uint8_t ReadStatusByte() {
    b_.Select();
    b_.ShiftOut(0x05, 8);
    for (int i = 0; i < 8; ++i) {
      b_.ClockHigh();
      b_.Sample();
      b_.ClockLow();
    }
    b_.Deselect();
    job_.link.ReadReply();
    return uint8_t(b_.Bits(0, 8));
  }

  family::Result ReadStatus() {
    Operation op = Base("读Status...");
    op.resetsErrorFlag = false;
    op.work = [this] {
      const int status = ReadStatusByte();
      char text[32];
      std::snprintf(text, sizeof text, "Status: %02x", status);
      job_.report.Status(text);
      job_.options.Set("protect", (status >> 2) & 3);
      job_.options.Set("watchdog", (status >> 4) & 3);
    };
    return family::Execute(op, job_);
  }

  family::Result WriteStatus() {
    const uint8_t status = uint8_t((job_.options.Get("protect") & 3) << 2 | (job_.options.Get("watchdog") & 3) << 4);
    Operation op = Base("写Status...");
    op.work = [=, this] {
      WriteEnable();
      b_.Select();
      b_.ShiftOut(0x01, 8);
      b_.ShiftOut(status, 8);
      b_.Deselect();
      job_.link.QueueCmd1(OpWait10ms);  // the part's longest write time
      // Then the status read back: WIP clear, and the block lock and
      // watchdog bits (2-5, the nonvolatile ones) as written.
      const uint8_t read = ReadStatusByte();
      if (read & 0x01) throw family::OperationFailed(serialtext::kWriteTimeout);
      family::CheckProtectionTaken(read, status, kStatusBits);
      job_.report.Status("OK");
    };
    return family::Execute(op, job_);
  }

 private:
  Job& job_;
  const X5045Row& r_;
  BitBang b_;
};

}  // namespace

family::Result X5045Engine::Setup(Job& job) {
  return family::Guard(job, [&] {
    const X5045Row& r = RowOf(job);
    job.link.PowerOnDefaults();
    if (*r.ImageName) job.link.LoadFpgaImage(r.ImageName);
    job.report.Status(job.link.Connected() ? "OK " : "连接错误!");
    job.options.SetText(family::kModel, ModelOf(job.selection));
    job.link.SetVccMillivolts(5000);
    job.link.SetVppMillivolts(0);
    job.link.SetVppPin(0);
  });
}

family::Needs X5045Engine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};  // the erase writes FFh, not the buffer
}

family::Result X5045Engine::Run(family::OpId op, Job& job) {
  if (RowOf(job).VccPin == 0) return family::Result::Failed(family::Outcome::Refused);
  Work w(job);
  switch (op) {
    case family::op::Read: return w.Read();
    case family::op::Verify: return w.Verify();
    case family::op::Blank: return w.Blank();
    case family::op::Write: return w.Write(false);
    case family::op::Erase: return w.Write(true);
    case x5045op::ReadStatus: return w.ReadStatus();
    case x5045op::WriteStatus: return w.WriteStatus();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t X5045Engine::JobEnd(const std::any& row) const { return std::any_cast<const X5045Row&>(row).LastAddress; }

}  // namespace memory
