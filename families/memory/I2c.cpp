// The I2C serial EEPROM windows' addressing, transports and engine.
#include "families/memory/I2c.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "families/memory/ParallelBus.h"
#include "families/memory/SerialFrame.h"
#include "families/memory/SerialTexts.h"
#include "proto/Commands.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;

constexpr uint64_t kContactMask = 0x00B80000;  // socket pins 20, 21, 22, 24
constexpr int kContactGnd = 20;
constexpr int kWuxSpeedMs[] = {1, 2, 5, 10, 20, 50};
constexpr const char* kNoFileText = "必须打开文件才能执行操作！";

constexpr I2cRow Row(const char* name, int32_t last, int32_t page, int16_t writeMs = 5) {
  return {.Name = name, .LastAddress = last, .PageSize = page, .WriteMs = writeMs};
}

constexpr std::array<I2cRow, kI2cRowCount> kP24Rows = {{
    {.Name = ""},
    // Write cycle times: the AT24C01A..C16, C256, C512 and C1024 datasheets'
    // 5 ms, the AT24C32/64/128's and the X24C01's 10 ms (their maxima).
    {.Name = "1: 24c01A  128x8", .LastAddress = 0x7F, .A0 = 0, .A1 = 0, .A2 = 0, .PageSize = 4,
     .Form = I2cForm::X24c01Prefix, .WriteMs = 10},
    Row("2: 24c02   256x8", 0xFF, 8),
    Row("3: 24c04   512x8", 0x1FF, 16),
    Row("4: 24c08   1024x8", 0x3FF, 16),
    Row("5: 24c16   2048x8", 0x7FF, 16),
    Row("6: 24c32   4kx8", 0xFFF, 32, 10),
    Row("7: 24c64   8kx8", 0x1FFF, 32, 10),
    Row("8: 24c128   16kx8", 0x3FFF, 64, 10),
    Row("9: 24c256   32kx8", 0x7FFF, 64),
    Row("10: 24c512   64kx8", 0xFFFF, 128),
    Row("11: 24c1024 128kx8", 0x1FFFF, 256),  // the whole 128 KB, A16 in the device byte
    {.Name = "12: X24c01  128x8", .LastAddress = 0x7F, .Wp = 0, .A0 = 0, .A1 = 0, .A2 = 0, .PageSize = 0,
     .Form = I2cForm::X24c01, .WriteMs = 10},
}};

// The Wux rows: no page size (each byte on its own); the 24C01A has its
// address pins, so only the X24C01 takes the X24C01 form.
constexpr std::array<I2cRow, kI2cRowCount> WuxRows() {
  std::array<I2cRow, kI2cRowCount> rows = kP24Rows;
  for (I2cRow& r : rows) r.PageSize = 0;
  rows[1].A0 = 17;
  rows[1].A1 = 18;
  rows[1].A2 = 19;
  rows[1].Form = I2cForm::Standard;
  return rows;
}

struct Captured {
  I2cRow row;
  SerialParams params;
};

bool Small(const I2cRow& r) { return r.LastAddress <= 0x7FF; }

}  // namespace

const std::array<I2cRow, kI2cRowCount>& P24RowTable() { return kP24Rows; }

const std::array<I2cRow, kI2cRowCount>& P24WuxRowTable() {
  static constexpr std::array<I2cRow, kI2cRowCount> rows = WuxRows();
  return rows;
}

uint8_t I2cDeviceByte(const I2cRow& row, uint32_t address) {
  if (Small(row)) return uint8_t(0xA0 | ((address >> 7) & 0x0E));
  return uint8_t(0xA0 | ((address >> 15) & 0x02));  // A16 where the 24C1024 takes it
}

std::any CaptureI2c(const I2cRow& row, const family::Selection& selection) {
  return Captured{row, ReadSerialParams(selection)};
}

// ---- Transports ------------------------------------------------------------------

void FpgaI2cBus::Start() { link_.QueueCmd1(SerI2cStart); }
void FpgaI2cBus::AckClock() { link_.QueueCmd1(SerI2cAckClock); }
void FpgaI2cBus::Send(uint8_t b) { link_.QueueCmd2(SerShiftOut, b); }
void FpgaI2cBus::Receive() { link_.QueueCmd1(SerShiftIn); }
void FpgaI2cBus::Stop() {
  // Line 1 is SDA, line 2 SCL: SDA low, SCL high, SDA rising.
  link_.FpgaLineClear(1);
  link_.FpgaLineSet(2);
  link_.FpgaLineSet(1);
}

// SDA works as an open-drain line would: driven only while the master
// sends (a start, a stop, the bits of a byte), let go of from the falling
// SCL edge that ends a byte's last bit until the master sends again, so the
// chip's acknowledge and its data never meet the pin driver.

void PinI2cBus::Drive(bool high) {
  if (high) {
    link_.PinHigh(sda_);  // into the latch while released
  } else {
    link_.PinLow(sda_);
  }
  if (!released_) return;
  link_.QueueCmd4(OpCtlWrite, CtlPinDrive, uint8_t(sda_), 0);
  released_ = false;
}

void PinI2cBus::Release() {
  if (released_) return;
  link_.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(sda_), 0);
  released_ = true;
}

// The pull of the socket pins, queued with the pin commands (the flushed
// Link::SetPinPull would cost a transfer a byte).
void PinI2cBus::Pull(bool up) { link_.QueueCmd4(OpCtlWrite, CtlPullUp, up ? 1 : 0, 0); }

void PinI2cBus::Start() {
  Drive(false);
  Drive(true);
  link_.PinHigh(scl_);
  Drive(false);
  link_.PinLow(scl_);
}

// SDA is already let go of by the byte before (the chip pulls it low).
void PinI2cBus::AckClock() {
  Release();
  link_.PinHigh(scl_);
  link_.PinLow(scl_);
}

// The last bit is let go of while SCL is high, so SDA is free when SCL
// falls and the chip pulls it low for its acknowledge. A 1 stays high on
// the pull-up; a 0 is let go of with the pins pulled low (on the pull-up
// it would rise while SCL is high: a stop), and the pull-up comes back
// once SCL is low and the chip holds SDA.
void PinI2cBus::Send(uint8_t b) {
  for (int i = 7; i >= 0; --i) {
    const bool one = (b >> i) & 1;
    if (i == 0 && !one) Pull(false);
    Drive(one);
    link_.PinHigh(scl_);
    if (i == 0) Release();
    link_.PinLow(scl_);
    if (i == 0 && !one) Pull(true);
  }
}

// SDA let go of and sampled eight times, the master's no-acknowledge (SDA
// still let go of), then the stop.
void PinI2cBus::Receive() {
  Release();
  for (int i = 0; i < 9; ++i) {
    link_.PinHigh(scl_);
    if (i < 8) link_.QueueCmd1(OpSample3);
    link_.PinLow(scl_);
  }
  Stop();
}

void PinI2cBus::QueuePollTail() {
  Release();
  link_.PinHigh(scl_);
  link_.QueueCmd1(OpSample3);
  link_.PinLow(scl_);
  for (int i = 0; i < 9; ++i) {  // eight bits of the chip's, the no-acknowledge
    link_.PinHigh(scl_);
    link_.PinLow(scl_);
  }
}

// Driven low only once SCL is low (the chip has let go of SDA by then).
void PinI2cBus::Stop() {
  Drive(false);
  link_.PinHigh(scl_);
  Drive(true);
}

uint8_t PinI2cBus::ByteOf(int index) const {
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i) b = uint8_t(b << 1 | ((link_.Reply(index * 8 + i) >> 3) & 1));  // bit 3: SDA
  return b;
}

// ---- Addressing ------------------------------------------------------------------

void I2cAddress::Setup(uint32_t a, bool forRead) {
  if (r_.Form == I2cForm::X24c01) {
    if (forRead) return;  // the read's own byte addresses it
    bus_.Start();
    bus_.Send(X24c01Byte(a));
    bus_.AckClock();
    return;
  }
  if (r_.Form == I2cForm::X24c01Prefix) {
    bus_.Start();
    bus_.Send(uint8_t(X24c01Byte(a) + (forRead ? 1 : 0)));
    bus_.AckClock();
  }
  bus_.Start();
  bus_.Send(I2cDeviceByte(r_, a));
  bus_.AckClock();
  if (!Small(r_)) {
    bus_.Send(uint8_t(a >> 8));
    bus_.AckClock();
  }
  bus_.Send(uint8_t(a));
  bus_.AckClock();
}

void I2cAddress::QueueAckPoll(uint32_t a) {
  bus_.Start();
  bus_.Send(ReadByte(a));
  bus_.QueuePollTail();
  bus_.Stop();
}

uint8_t I2cAddress::ReadByte(uint32_t a) const {
  if (r_.Form == I2cForm::X24c01) return uint8_t(X24c01Byte(a) + 1);
  return uint8_t(I2cDeviceByte(r_, a) | 1);
}

// ---- Engine ------------------------------------------------------------------------

namespace {

class Work {
 public:
  Work(Job& job, I2cTransport transport)
      : job_(job), wux_(transport == I2cTransport::WuxPins), c_(job.RowAs<Captured>()), r_(c_.row),
        fpga_(job.link), pins_(job.link, r_.Sda, r_.Scl), bus_(wux_ ? static_cast<I2cBus&>(pins_) : fpga_),
        address_(bus_, r_) {}

  family::Result Run(family::OpId op);

 private:
  int Level() const {
    if (wux_) return 5000;
    switch (job_.options.Get("voltage")) {
      case 1: return 3300;
      case 2: return 2500;
      default: return 5000;
    }
  }
  int PageSize() const { return c_.params.page > 0 ? c_.params.page : r_.PageSize; }

  Operation Base(const char* stepText);
  void PowerUp();
  // Every byte of the chip, a reply's worth at a time, into `each`.
  void ReadAll(bool setupForVerify, const std::function<void(uint32_t, uint8_t)>& each);

  family::Result Read();
  family::Result Verify();
  family::Result Write();

  Job& job_;
  bool wux_;
  const Captured& c_;
  const I2cRow& r_;
  FpgaI2cBus fpga_;
  PinI2cBus pins_;
  I2cBus& bus_;
  I2cAddress address_;
};

void Work::PowerUp() {
  lnk::Link& l = job_.link;
  l.SetVccMillivolts(Level());
  l.SetVppPin(0);
  l.SetVccPin(0);
  if (wux_) l.DriveAllPins(0);
  l.SetGndPin(r_.Gnd);
  family::RaiseVcc(job_, r_.Vcc);
  l.PinHigh(r_.Vcc);
  if (wux_) {
    // Every pin high once the chip is powered (not before: they would feed
    // it through its inputs), the ground and address pins low again.
    l.DriveAllPins(1);
    l.PinLow(r_.Gnd);
    for (int pin : {r_.A0, r_.A1, r_.A2, r_.Wp}) l.PinLow(pin);  // nothing for pin 0
  }
}

Operation Work::Base(const char* stepText) {
  Operation op;
  if (!wux_) op.contactCheck = [this] { return job_.services.ContactCheck(kContactGnd, kContactMask); };
  op.stepText = stepText;
  op.powerUp = [this] { PowerUp(); };  // its Vcc rise checks the current
  op.switchOff = [this] { job_.link.SupplyPinsOff(); };
  return op;
}

void Work::ReadAll(bool setupForVerify, const std::function<void(uint32_t, uint8_t)>& each) {
  lnk::Link& l = job_.link;
  const bool sequential = !wux_ && job_.options.Get("readMode", 1) == 1;
  if (!wux_ && (sequential || setupForVerify)) address_.Setup(0, true);
  l.FlushQueue();
  const uint32_t perReply = uint32_t(64 / bus_.ReplyBytesPerByte());
  for (uint32_t block = 0; block < uint32_t(r_.LastAddress); block += perReply) {
    if (block % 64 == 0) job_.report.Progress(block);
    for (uint32_t i = 0; i < perReply; ++i) {
      const uint32_t a = block + i;
      if (!sequential) address_.Setup(a, true);
      bus_.Start();
      bus_.Send(address_.ReadByte(a));
      bus_.AckClock();
      bus_.Receive();
      if (sequential) bus_.AckClock();
    }
    l.ReadReply();
    for (uint32_t i = 0; i < perReply; ++i) each(block + i, bus_.ByteOf(int(i)));
  }
  if (!wux_) bus_.Stop();
}

family::Result Work::Read() {
  Operation op = Base(wux_ ? "读数据..." : "读...");
  op.resetsErrorFlag = false;
  op.work = [this] {
    ReadAll(false, [this](uint32_t a, uint8_t v) { job_.Bytes(a, 1)[0] = v; });
    job_.report.Progress(r_.LastAddress);
    job_.report.Status(wux_ ? "已读进器件缓冲区" : "OK");
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base("校对...");
  op.work = [this] {
    ReadAll(true, [this](uint32_t a, uint8_t v) {
      if (v == job_.Bytes(a, 1)[0]) return;
      if (!wux_) bus_.Stop();
      job_.report.Progress(a);
      throw family::OperationFailed("校对错误！");
    });
    job_.report.Status("校对正确!");
    job_.report.Progress(r_.LastAddress);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  Operation op = Base("写...");
  op.work = [this] {
    lnk::Link& l = job_.link;
    int chunk = 1, waitMs = 0;
    if (wux_) {
      waitMs = kWuxSpeedMs[std::clamp<int64_t>(job_.options.Get("speed", 3), 0, 5)];
    } else {
      const int64_t mode = job_.options.Get("writeMode", 1);
      chunk = std::max(2, PageSize() >> (mode == 1 ? 1 : mode == 2 ? 2 : 0));
      const bool slow = job_.options.Get("pageDelay") == 1;
      waitMs = c_.params.delay > 0 ? (slow ? 3 : 2) * c_.params.delay : (slow ? 3 : 2) * r_.WriteMs / 2;
    }
    // Never less than the part's write cycle time: a chip that does not
    // acknowledge after it has outrun its datasheet.
    waitMs = std::max<int>(waitMs, r_.WriteMs);
    const int64_t queueBytes = int64_t(chunk) * 8 * (wux_ ? 36 : 4) + 512 + waitMs;
    std::vector<uint32_t> polled;  // the chunk of each acknowledge in the reply
    const auto check = [&] {
      l.ReadReply();
      for (size_t i = 0; i < polled.size(); ++i)
        if (!bus_.AckOf(int(i))) {
          job_.report.Progress(polled[i]);
          throw family::OperationFailed(serialtext::kWriteTimeout);
        }
      polled.clear();
    };
    for (uint32_t a = 0; a <= uint32_t(r_.LastAddress); a += uint32_t(chunk)) {
      FlushIfFull(l, int(std::min<int64_t>(queueBytes, lnk::kCommandQueueLimit / 2)));
      if (a % 16 == 0) job_.report.Progress(a);
      address_.Setup(a, false);
      for (int i = 0; i < chunk && a + uint32_t(i) <= uint32_t(r_.LastAddress); ++i) {
        bus_.Send(job_.Bytes(a + uint32_t(i), 1)[0]);
        bus_.AckClock();
      }
      bus_.Stop();
      // The write cycle, started by the stop, with the bus idle: the queue
      // goes out first where it would take the transfer past half the
      // link's time-out, a longer one in pieces (Link::QueueHeldWait).
      l.FlushBeforeWait(int64_t(waitMs) * 1000);
      l.QueueHeldWait(OpWait1ms, waitMs);
      address_.QueueAckPoll(a);
      polled.push_back(a);
      if (polled.size() == 64) check();
    }
    if (!polled.empty()) check();
    job_.report.Progress(r_.LastAddress);
    job_.report.Status(wux_ ? "写结束" : "OK");
  };
  family::Result result = family::Execute(op, job_);
  if (wux_) family::Guard(job_, [this] { job_.link.PinLow(24); job_.link.FlushQueue(); });
  return result;
}

family::Result Work::Run(family::OpId op) {
  if (r_.Vcc == 0 || r_.LastAddress == 0) return family::Result::Failed(family::Outcome::Refused);
  switch (op) {
    case family::op::Read: return Read();
    case family::op::Verify: return Verify();
    case family::op::Write: return Write();
    case i2cop::SetSupply: return family::Guard(job_, [this] { job_.link.SetVccMillivolts(Level()); });
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace

family::Result I2cEngine::Setup(Job& job) {
  const bool wux = transport_ == I2cTransport::WuxPins;
  return family::Guard(job, [&] {
    const Captured& c = job.RowAs<Captured>();
    job.link.PowerOnDefaults();
    job.report.Status(job.link.Connected() ? "OK " : "连接出错!");
    job.options.SetText(family::kModel, ModelOf(job.selection));
    if (wux) {
      job.link.LoadFpgaImage("vudorur.bit");  // nothing on the Wux
      job.link.SetVccMillivolts(5000);
      return;
    }
    job.link.LoadFpgaImage("i2c24c.bit");
    job.link.QueueCmd1(OpWait1ms);  // the image is in before its own codes come
    job.link.QueueCmd2(SerSetupA, 8);
    job.link.QueueCmd2(SerSetupB, 8);
    if (c.params.p07 != 0) {
      job.link.FpgaLineSet(3);  // WP high
    } else {
      job.link.FpgaLineClear(3);
    }
    job.link.FlushQueue();
    const int64_t item = job.options.Get("voltage");
    job.link.SetVccMillivolts(item == 1 ? 3300 : item == 2 ? 2500 : 5000);
    job.options.Set("readMode", c.params.pic == 1 ? 0 : 1);
  });
}

family::Needs I2cEngine::NeedsOf(family::OpId op, const Job&) const {
  if (op == family::op::Write) return {.bufferWindow = true};
  // The Wux window's verify compares with the hex window's file.
  if (op == family::op::Verify && transport_ == I2cTransport::WuxPins)
    return {.bufferWindow = true, .noBufferText = kNoFileText};
  return {};
}

family::Result I2cEngine::Run(family::OpId op, Job& job) {
  Work work(job, transport_);
  return work.Run(op);
}

int32_t I2cEngine::JobEnd(const std::any& row) const { return std::any_cast<const Captured&>(row).row.LastAddress; }

}  // namespace memory
