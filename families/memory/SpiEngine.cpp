// The serial byte engine and its windows.
#include "families/memory/SpiEngine.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/memory/EmbeddedOperation.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/SerialFrame.h"
#include "families/memory/SerialTexts.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;

constexpr uint8_t kWrsr = 0x01, kWrite = 0x02, kRead = 0x03, kRdsr = 0x05, kWren = 0x06, kEwsr = 0x50;
constexpr uint8_t kReadId = 0x90, kSstErase = 0x60;
constexpr uint8_t kWordRead = 0xA8, kWordWrite = 0xA4, kWordEnable = 0xA3;
constexpr int kChunk = 64;  // bytes per reply
constexpr int64_t kLargest = 0x1000000;  // three address bytes

// The engine's commands.
class ByteEngine {
 public:
  explicit ByteEngine(lnk::Link& link) : link_(link) {}
  void Select() { link_.FpgaLineClear(4); }
  void Deselect() { link_.FpgaLineSet(4); }
  void Out(uint8_t b) { link_.QueueCmd2(SerShiftOut, b); }
  void In(int n) {
    for (int i = 0; i < n; ++i) link_.QueueCmd1(SerShiftIn);
  }
  // A whole frame of bytes.
  void Frame(std::initializer_list<uint8_t> bytes) {
    Select();
    for (uint8_t b : bytes) Out(b);
    Deselect();
  }
  lnk::Link& link() { return link_; }

 private:
  lnk::Link& link_;
};

// RDSR: one status byte into the pending reply.
void QueueRdsr(ByteEngine& e) {
  e.Select();
  e.Out(kRdsr);
  e.In(1);
  e.Deselect();
}

// WIP (status bit 0) set while the part runs a write cycle or an erase.
bool SpiPartBusy(lnk::Link& l) {
  ByteEngine e(l);
  QueueRdsr(e);
  l.ReadReply();
  return (l.Reply(0) & 0x01) != 0;
}

const SpiJobRow& Captured(const Job& job) { return job.RowAs<SpiJobRow>(); }

std::string Hex2(const char* format, int v) {
  char text[192];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

SpiAddress SpiAddressFormat(int64_t size) {
  struct Entry {
    int64_t from, to;
    SpiAddress format;
  };
  static constexpr Entry kTable[] = {
      {1, 256, SpiAddress::OneByte},
      {512, 512, SpiAddress::A8InOpcode},
      {513, 0x10000, SpiAddress::TwoBytes},
      {0x10001, kLargest, SpiAddress::ThreeBytes},
  };
  for (const Entry& e : kTable)
    if (size >= e.from && size <= e.to) return e.format;
  return SpiAddress::None;
}

uint8_t SpiEepromStatusMask(int64_t size, int wep) { return uint8_t(0x0C | (size > 512 && wep == 0 ? 0x80 : 0)); }

constexpr int kSpiDataOutPin = 18;  // SO of the 8-pin part at socket pin 17 (also on the 14-pin adapter)

namespace {

class Work {
 public:
  Work(Job& job, const SpiWindowSpec& spec) : job_(job), spec_(spec), e_(job.link), c_(Captured(job)) {}

  family::Result Run(family::OpId op);

 private:
  bool Flash() const { return spec_.kind == SpiWindowKind::PageFlash || spec_.kind == SpiWindowKind::ByteFlash; }
  bool Words() const { return spec_.kind == SpiWindowKind::Words; }
  SpiAddress Format() const { return Flash() ? SpiAddress::ThreeBytes : SpiAddressFormat(c_.params.length); }
  // The refusals every operation makes before it touches a supply.
  const char* Refusal() const;
  int64_t Size() const { return c_.params.length; }

  // The frame of every operation; the power-up checks the current as Vcc
  // rises (every operation, the ID and status reads too).
  Operation Base(const char* stepText);
  void EnterProgramMode();
  void SendOpcodeAddress(uint8_t opcode, uint32_t a);
  void SendWordAddress(uint8_t opcode, uint32_t a);
  // RDSR: one status byte into the pending reply.
  void QueueStatusRead();
  uint8_t ReadStatusByte();
  // Waits `firstMs`, then reads the status until not busy, every `stepMs`,
  // up to `maxMs` in all. False: still busy. The write cycle or erase
  // queued before it is noted as running until then.
  bool WaitWhileBusy(int firstMs, int maxMs, int stepMs);
  void WriteStatusFrames(uint8_t status, bool sstOpen);
  // The status bits that protect: BP0, BP1 and WPEN of the EEPROM (those
  // the part keeps), BP0..BP2 and SRWD/WPEN of the page flash, BP0..BP3
  // and BPL of the SST25.
  uint8_t ProtectingBits() const;
  // The status written 00h, waited for and read back: a chip that keeps a
  // protecting bit fails the operation with the status read.
  void ClearProtection();
  // Auto runs with its 解保护 box ticked (the pre-check's job carries it).
  bool AutoUnprotects() const {
    return job_.options.Get(family::kAutoChainOption) != 0 &&
           job_.options.Get(std::string(family::kAutoStepOption) + "unprotect") != 0;
  }
  // The whole chip read in 64-byte chunks; `chunk` gets each one (its
  // start and the bytes that belong to the chip).
  void ReadChip(const std::function<void(int64_t, std::span<const uint8_t>)>& chunk, bool twice);

  family::Result Read();
  family::Result Verify();
  family::Result Blank();
  family::Result Write();
  family::Result WriteBytes();
  family::Result WriteWords();
  family::Result Erase();
  family::Result ReadStatus();
  family::Result WriteStatus(bool unprotect);
  family::Result Identify();

  Job& job_;
  const SpiWindowSpec& spec_;
  ByteEngine e_;
  const SpiJobRow& c_;
  // The erase or write cycle the part may still run.
  std::shared_ptr<EmbeddedOperation> embedded_ = std::make_shared<EmbeddedOperation>(SpiPartBusy);
};

const char* Work::Refusal() const {
  if (c_.row.VccPin == 0) return serialtext::kNoVcc;
  if (c_.params.vcc <= 0) return serialtext::kNoVcc;
  if (Words()) {
    const int64_t words = Size() / 2;
    if (Size() <= 0) return serialtext::kBadLength;
    if (spec_.framing == WordFraming::ByteSwap) return Size() <= 512 ? nullptr : serialtext::kBadLength;
    return words <= 256 || words == 512 || words == 1024 ? nullptr : serialtext::kBadLength;
  }
  if (SpiAddressFormat(Size()) == SpiAddress::None) return serialtext::kBadLength;
  return nullptr;
}

void Work::EnterProgramMode() {
  lnk::Link& l = job_.link;
  l.SetGndPin(c_.row.GndPin);
  l.SetVccMillivolts(c_.params.vcc);
  l.SetVccPin(0);
  l.QueueCmd1(OpWait10ms);
  // The chip's data output (SO of the SPI parts on socket pin 18, DO of the
  // word parts) let go of before Vcc rises, as the last power-down left it
  // driven low, and named as the chip's: the chip drives it while it
  // shifts a read out or shows ready, and every power-down lets go of it
  // while Vcc is still on.
  const int out = Words() ? c_.row.ReadyPin : kSpiDataOutPin;
  if (out > 0) {
    l.SetPinReleased(out, 1);
    l.ChipDrives(uint64_t(1) << (out - 1));
  }
  // Vcc first, then the lines: a line high on the unpowered chip would feed
  // it through its input. The chip takes no command for its power-up time.
  // The chip select let go of to the pull-up while Vcc rises: high as the
  // supply is, neither driven into the unpowered chip nor selecting it as
  // it powers up; driven again once the engine holds it high.
  const int select = c_.row.ChipSelectPin;
  if (select > 0) l.SetPinReleased(select, 1);
  // The part's power-down is named as Vcc rises: the link's order once an
  // erase or write cycle the part still runs has ended, on every end of
  // the session.
  l.NamePowerDown(AfterEmbeddedOperation(embedded_));
  family::RaiseVcc(job_, c_.row.VccPin);
  l.FpgaLineClear(2);
  e_.Deselect();
  if (select > 0) l.SetPinReleased(select, 0);
  if (Words()) l.FpgaLineClear(3);
  if (Flash()) l.QueueCmd1(OpWait100ms);
}

Operation Work::Base(const char* stepText) {
  Operation op;
  if (!Words()) {
    op.contactCheck = [this] {
      const uint64_t mask = uint64_t(c_.row.ContactMaskLow) | uint64_t(c_.row.ContactMaskHigh) << 32;
      return job_.services.ContactCheck(c_.row.GndPin, mask);
    };
  }
  op.stepText = stepText;
  op.powerUp = [this] { EnterProgramMode(); };
  op.switchOff = [this] {
    if (VccPinOn(job_.link)) e_.Deselect();  // CS# high ends a command; never onto an unpowered chip
    job_.link.SupplyPinsOff();
  };
  return op;
}

void Work::SendOpcodeAddress(uint8_t opcode, uint32_t a) {
  switch (Format()) {
    case SpiAddress::OneByte:
      e_.Out(opcode);
      e_.Out(uint8_t(a));
      break;
    case SpiAddress::A8InOpcode:
      e_.Out(uint8_t(opcode | ((a & 0x100) ? 0x08 : 0)));
      e_.Out(uint8_t(a));
      break;
    case SpiAddress::TwoBytes:
      e_.Out(opcode);
      e_.Out(uint8_t(a >> 8));
      e_.Out(uint8_t(a));
      break;
    case SpiAddress::ThreeBytes:
      e_.Out(opcode);
      e_.Out(uint8_t(a >> 16));
      e_.Out(uint8_t(a >> 8));
      e_.Out(uint8_t(a));
      break;
    case SpiAddress::None:
      break;  // refused before
  }
}

void Work::SendWordAddress(uint8_t opcode, uint32_t a) {
  if (spec_.framing == WordFraming::ByteSwap) {
    // The AK6420's address follows the instruction bits; a "len=" of 255
    // doubles it.
    const uint32_t x = Size() == 255 ? 2 * a : a;
    e_.Out(uint8_t(opcode | (x >> 8)));
    e_.Out(uint8_t(x));
    return;
  }
  // The BR9016's word address, least significant bit first.
  const uint32_t w = a / 2, n = uint32_t(Size() / 2);
  if (n <= 256) {
    e_.Out(opcode);
    e_.Out(lnk::kBitReverse[w & 0xFF]);
  } else if (n == 512) {
    e_.Out(uint8_t(opcode | (w & 1)));
    e_.Out(lnk::kBitReverse[(w >> 1) & 0xFF]);
  } else {
    e_.Out(uint8_t(opcode | ((w & 1) << 1) | ((w >> 1) & 1)));
    e_.Out(lnk::kBitReverse[(w >> 2) & 0xFF]);
  }
}

void Work::QueueStatusRead() { QueueRdsr(e_); }

uint8_t Work::ReadStatusByte() {
  QueueStatusRead();
  job_.link.ReadReply();
  return job_.link.Reply(0);
}

bool Work::WaitWhileBusy(int firstMs, int maxMs, int stepMs) {
  lnk::Link& l = job_.link;
  embedded_->Begin(int64_t(maxMs) * 1000);
  // Each wait goes with a status read, none longer than half the link's
  // time-out for the reply behind it (a first wait of an erase's typical
  // time goes in pieces, the status read after each).
  constexpr int kLongestWaitMs = int(lnk::kTransferTimeoutMs / 2);
  bool ready = false;
  int waited = 0;
  for (int due = firstMs;;) {
    const int wait = std::min(due, kLongestWaitMs);
    l.QueueWaitMs(wait);
    waited += wait;
    due -= wait;
    ready = (ReadStatusByte() & 0x01) == 0;
    if (ready || waited >= maxMs) break;
    if (due <= 0) due = stepMs;
  }
  embedded_->End();  // seen done, or waited its maximum
  return ready;
}

void Work::ReadChip(const std::function<void(int64_t, std::span<const uint8_t>)>& chunk, bool twice) {
  lnk::Link& l = job_.link;
  l.FlushQueue();
  e_.Select();
  if (Words()) {
    SendWordAddress(kWordRead, 0);
  } else {
    SendOpcodeAddress(kRead, 0);
  }
  for (int64_t a = 0; a < Size(); a += kChunk) {
    job_.report.Progress(a);
    e_.In(kChunk);
    if (twice) {
      // The programmer sends the same reply again: both asked for in one
      // transfer, the second kept.
      l.QueueCmd1(OpSendReply);
      l.ReadReply();
      if (l.UsbBulkRead(l.ReplyBuffer().first(kChunk)) != kChunk) throw lnk::LinkError(lnk::kShortReplyText);
    } else {
      l.ReadReply();
    }
    std::array<uint8_t, kChunk> bytes;
    std::copy_n(l.ReplyBuffer().begin(), kChunk, bytes.begin());
    if (Words()) {
      for (int i = 0; i + 1 < kChunk; i += 2) {
        if (spec_.framing == WordFraming::ByteSwap) {
          std::swap(bytes[size_t(i)], bytes[size_t(i + 1)]);
        } else {
          bytes[size_t(i)] = lnk::kBitReverse[bytes[size_t(i)]];
          bytes[size_t(i + 1)] = lnk::kBitReverse[bytes[size_t(i + 1)]];
        }
      }
    }
    const int n = int(std::min<int64_t>(kChunk, Size() - a));
    chunk(a, std::span<const uint8_t>(bytes.data(), size_t(n)));
  }
  e_.Deselect();
}

family::Result Work::Read() {
  Operation op = Base("读...");
  op.resetsErrorFlag = false;
  op.work = [this] {
    ReadChip([this](int64_t a, std::span<const uint8_t> bytes) {
      std::copy(bytes.begin(), bytes.end(), job_.Bytes(a, int64_t(bytes.size())).begin());
    }, false);
    job_.report.Progress(Size());
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base("校对...");
  op.work = [this] {
    ReadChip([this](int64_t a, std::span<const uint8_t> bytes) {
      const std::span<uint8_t> buffer = job_.Bytes(a, int64_t(bytes.size()));
      if (!std::equal(bytes.begin(), bytes.end(), buffer.begin())) {
        job_.report.Progress(a);
        throw family::OperationFailed("校对出错！");
      }
    }, !Words());
    job_.report.Status("正确!");
    job_.report.Progress(Size());
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank() {
  Operation op = Base("检查空...");
  op.work = [this] {
    ReadChip([this](int64_t a, std::span<const uint8_t> bytes) {
      if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0xFF; })) {
        job_.report.Progress(a);
        throw family::OperationFailed("器件不空!");
      }
    }, false);
    job_.report.Progress(Size());
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// Page writes with their busy checks queued on the programmer: each page
// its write enable, its data, the window's wait ("dly=" + 2 ms; an EEPROM
// page at least its write cycle), and a status read whose byte goes into
// the reply with the pages after it, 64 pages to a reply. A page still busy
// after the wait is waited for (read back every 1 ms up to the part's
// longest time; still busy: the write fails), and the pages sent after it,
// which a busy chip ignores, go again. A page (with its wait) larger than
// one transfer goes alone, in pieces: the chip stays selected between them.
family::Result Work::Write() {
  if (Words()) return WriteWords();
  if (spec_.kind == SpiWindowKind::ByteFlash) return WriteBytes();
  const int64_t page = c_.params.page;
  if (page <= 0) return Refuse(job_, serialtext::kNoPageSize);
  // The window's wait, never shorter than the EEPROMs' write cycle.
  const int wait = std::max(c_.params.delay + 2, Flash() ? 0 : kEepromWriteTypicalMs);
  const int maxMs = std::max(wait, Flash() ? kFlashPageMaxMs : kEepromWriteMaxMs);
  Operation op = Base("写...");
  op.work = [&] {
    lnk::Link& l = job_.link;
    // The write covers the whole part: any block the status reports
    // protected (BP1:BP0 on the EEPROMs, BP2..BP0 on the flash) would keep
    // its old bytes while the pages go out without an error.
    const uint8_t status = ReadStatusByte();
    if (status & (Flash() ? 0x1C : 0x0C)) throw family::OperationFailed(Hex2(serialtext::kBlocksWriteProtected, status));
    const int64_t pages = (Size() + page - 1) / page;
    // The queue bytes of one page with its wait and its status read.
    const int64_t pageBytes = 2 * page + 64 + wait;
    int64_t next = 0;  // the first page not yet sent
    while (next < pages) {
      std::vector<int64_t> batch;
      embedded_->Begin(int64_t(maxMs) * 1000);  // the batch's page programs
      while (next < pages && batch.size() < size_t(kChunk) &&
             (batch.empty() || l.QueueLength() + pageBytes < lnk::kCommandQueueLimit)) {
        const int64_t a = next * page;
        job_.report.Progress(a);
        FlushIfFull(l, 64);
        e_.Frame({kWren});
        e_.Select();
        SendOpcodeAddress(kWrite, uint32_t(a));
        for (uint8_t b : job_.Bytes(a, std::min(page, Size() - a))) {
          FlushIfFull(l, 2);
          e_.Out(b);
        }
        e_.Deselect();
        // The write cycle runs with the chip deselected: the queue goes out
        // first where the wait would take the transfer past half the link's
        // time-out, and a longer wait goes in pieces (Link::QueueHeldWait).
        FlushIfFull(l, int(std::min<int64_t>(wait, lnk::kLongestTransferWaitUs / 1000)));
        l.FlushBeforeWait(int64_t(wait) * 1000);
        l.QueueHeldWait(OpWait1ms, wait);
        FlushIfFull(l, 64);
        QueueStatusRead();
        batch.push_back(next++);
      }
      l.ReadReply();
      for (size_t i = 0; i < batch.size(); ++i) {
        if ((l.Reply(int(i)) & 0x01) == 0) continue;
        if (!WaitWhileBusy(1, maxMs - wait, 1)) {
          job_.report.Progress(batch[i] * page);
          throw family::OperationFailed(serialtext::kWriteTimeout);
        }
        next = batch[i] + 1;
        break;
      }
      embedded_->End();  // every page of the batch seen done
    }
    job_.report.Progress(Size());
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// The SST25's byte program: each byte with its write enable and the
// longest byte time of the SST25 parts (20 us; the SST25VF040B takes
// 10 us at most), flushed when the queue is full. The status is read after
// every 256 bytes, its bytes coming back 64 to a reply: a chip still busy
// then has outrun its longest time, and the write fails.
family::Result Work::WriteBytes() {
  Operation op = Base("写...");
  op.work = [this] {
    lnk::Link& l = job_.link;
    ClearProtection();
    const std::span<uint8_t> data = job_.Bytes(0, Size());
    std::vector<int64_t> checked;  // the block of each status byte in the reply
    const auto check = [&] {
      l.ReadReply();
      for (size_t i = 0; i < checked.size(); ++i)
        if (l.Reply(int(i)) & 0x01) {
          job_.report.Progress(checked[i]);
          throw family::OperationFailed(serialtext::kWriteTimeout);
        }
      checked.clear();
    };
    for (int64_t a = 0; a < Size(); ++a) {
      FlushIfFull(l, 64);
      e_.Frame({kWren});
      e_.Select();
      SendOpcodeAddress(kWrite, uint32_t(a));
      e_.Out(data[size_t(a)]);
      e_.Deselect();
      l.QueueCmd1(OpWait10us);
      l.QueueCmd1(OpWait10us);
      if ((a & 0xFF) == 0xFF || a + 1 == Size()) {
        job_.report.Progress(a & ~int64_t(0xFF));
        QueueStatusRead();
        checked.push_back(a & ~int64_t(0xFF));
        if (checked.size() == size_t(kChunk)) check();
      }
    }
    if (!checked.empty()) check();
    job_.report.Progress(Size());
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// The three-wire words: each word, the window's wait ("dly=" + 1 ms) as the
// least, then with CS still high the programmer's own wait on the chip's
// ready signal (DO high) up to the part's longest write time, and DO read
// into the reply, 64 words to a reply. A word whose DO still reads busy
// fails the write.
family::Result Work::WriteWords() {
  const int least = c_.params.delay + 1;
  const int maxMs = std::max(least, kEepromWriteMaxMs);
  Operation op = Base("写...");
  op.work = [=, this] {
    lnk::Link& l = job_.link;
    const int ready = c_.row.ReadyPin;
    e_.Frame({kWordEnable, 0x00});  // sent as it is, also to the BR9016
    const std::span<uint8_t> data = job_.Bytes(0, (Size() + 1) / 2 * 2);
    std::vector<int64_t> words;  // the word of each ready byte in the reply
    const auto check = [&] {
      l.ReadReply();
      for (size_t i = 0; i < words.size(); ++i)
        if (l.Reply(int(i)) == 0) {
          job_.report.Progress(words[i]);
          throw family::OperationFailed(serialtext::kWriteTimeout);
        }
      words.clear();
    };
    for (int64_t a = 0; a < Size(); a += 2) {
      FlushIfFull(l, 128 + least);
      if (a % kChunk == 0) job_.report.Progress(a);
      e_.Select();
      SendWordAddress(kWordWrite, uint32_t(a));
      const uint8_t low = data[size_t(a)], high = data[size_t(a + 1)];
      if (spec_.framing == WordFraming::ByteSwap) {
        e_.Out(high);
        e_.Out(low);
      } else {
        e_.Out(lnk::kBitReverse[low]);
        e_.Out(lnk::kBitReverse[high]);
      }
      // The word's waits, the ready wait at its limit, in one transfer where
      // they fit (the pins hold through a transfer's gap); a longer hold in
      // pieces (Link::QueueHeldWait).
      l.FlushBeforeWait(int64_t(maxMs) * 1000);
      l.QueueHeldWait(OpWait1ms, least);
      l.QueueCmd4(OpCtlWrite, CtlWaitPin, uint8_t(ready), uint8_t(maxMs - least));
      l.QueueCmd2(OpPinRead, uint8_t(ready));
      e_.Deselect();
      words.push_back(a);
      if (words.size() == size_t(kChunk)) check();
    }
    if (!words.empty()) check();
    job_.report.Progress(Size());
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

family::Result Work::Erase() {
  const bool sst = spec_.kind == SpiWindowKind::ByteFlash;
  if (!sst && c_.row.EraseOpcode == 0) return Refuse(job_, serialtext::kNoEraseCode);
  Operation op = Base("擦除...");
  op.work = [&] {
    lnk::Link& l = job_.link;
    l.QueueCmd1(OpWait10ms);
    e_.Deselect();
    int wait = 0, maxMs = 0;
    if (sst) {
      ClearProtection();
      e_.Frame({kWren});
      e_.Frame({kSstErase});
      wait = 100;
      maxMs = std::max(wait, kSstEraseMaxMs);
    } else {
      // Block-protect bits make the chip ignore the erase: cleared first
      // where Auto's 解保护 is ticked, else the erase is refused.
      const uint8_t status = ReadStatusByte();
      if (status & 0x1C) {
        if (!AutoUnprotects()) throw family::OperationFailed(Hex2(serialtext::kBlocksEraseProtected, status));
        ClearProtection();
      }
      e_.Frame({kWren});
      e_.Frame({c_.row.EraseOpcode});
      wait = (c_.params.eraseTime / 100 + 1) * 100;
      maxMs = std::max(wait, kFlashEraseMaxMs);
    }
    embedded_->Begin(int64_t(maxMs) * 1000);  // the erase goes out with the status reads
    if (!WaitWhileBusy(wait, maxMs, 100)) throw family::OperationFailed(serialtext::kEraseTimeout);
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadStatus() {
  Operation op = Base("Status...");
  op.resetsErrorFlag = false;
  op.work = [this] { job_.report.Status(Hex2("Status=%02x", ReadStatusByte())); };
  return family::Execute(op, job_);
}

void Work::WriteStatusFrames(uint8_t status, bool sstOpen) {
  e_.Frame({sstOpen ? kEwsr : kWren});
  e_.Frame({kWrsr, status});
}

uint8_t Work::ProtectingBits() const {
  switch (spec_.kind) {
    case SpiWindowKind::Eeprom: return SpiEepromStatusMask(Size(), c_.params.wep);
    case SpiWindowKind::PageFlash: return 0x9C;
    case SpiWindowKind::ByteFlash: return 0xBC;
    case SpiWindowKind::Words: break;
  }
  return 0;
}

// The status write is waited for as the window waits for it (the flash's
// 10 ms, the EEPROM's write cycle), then polled up to the part's longest
// time.
void Work::ClearProtection() {
  WriteStatusFrames(0x00, spec_.kind == SpiWindowKind::ByteFlash);
  const bool ready = Flash() ? WaitWhileBusy(10, kFlashPageMaxMs, 1)
                             : WaitWhileBusy(kEepromWriteTypicalMs, kEepromWriteMaxMs, 1);
  if (!ready) throw family::OperationFailed(serialtext::kWriteTimeout);
  const uint8_t read = ReadStatusByte();
  if (read & ProtectingBits()) throw family::OperationFailed(Hex2(serialtext::kUnprotectNotTaken, read));
}

family::Result Work::WriteStatus(bool unprotect) {
  uint8_t status = 0;
  if (!unprotect) {
    if (job_.options.Get("bp0")) status |= 0x04;
    if (job_.options.Get("bp1")) status |= 0x08;
    if (job_.options.Get("wpen")) status |= 0x80;  // a box the line disables gives none
  }
  Operation op = Base(unprotect ? "解保护..." : "写 Status...");
  op.work = [=, this] {
    lnk::Link& l = job_.link;
    if (unprotect) {
      ClearProtection();
      job_.report.Status("OK");
      return;
    }
    WriteStatusFrames(status, spec_.kind == SpiWindowKind::ByteFlash);
    if (!Flash()) {
      // The EEPROM's status write is a write cycle: waited for, then the
      // protection read back over the bits the part keeps.
      if (!WaitWhileBusy(kEepromWriteTypicalMs, kEepromWriteMaxMs, 1))
        throw family::OperationFailed(serialtext::kWriteTimeout);
      family::CheckProtectionTaken(ReadStatusByte(), status, SpiEepromStatusMask(Size(), c_.params.wep));
      job_.report.Status("OK");
      return;
    }
    l.QueueCmd1(OpWait100ms);
    const uint8_t read = ReadStatusByte();
    if ((read & 0x8C) != status) throw family::OperationFailed(Hex2("Bad!!! Read status=%02x", read));
    job_.report.Status(Hex2("OK,Status=%02x", read));
  };
  return family::Execute(op, job_);
}

family::Result Work::Identify() {
  Operation op = Base("");
  op.resetsErrorFlag = false;
  op.work = [this] {
    e_.Select();
    for (uint8_t b : {kReadId, uint8_t(0), uint8_t(0), uint8_t(0)}) e_.Out(b);
    e_.In(4);
    e_.Deselect();
    lnk::Link& l = job_.link;
    l.ReadReply();
    char text[64];
    std::snprintf(text, sizeof text, "ID=%02x,%02x,%02x,%02x", l.Reply(0), l.Reply(1), l.Reply(2), l.Reply(3));
    job_.report.Status(text);
  };
  return family::Execute(op, job_);
}

family::Result Work::Run(family::OpId op) {
  if (const char* refusal = Refusal()) return Refuse(job_, refusal);
  switch (op) {
    case family::op::Read: return Read();
    case family::op::Verify: return Verify();
    case family::op::Write: return Write();
    default: break;
  }
  if (Words()) return family::Result::Failed(family::Outcome::Refused);
  switch (op) {
    case family::op::Blank: return Flash() ? Blank() : family::Result::Failed(family::Outcome::Refused);
    case family::op::Erase: return Flash() ? Erase() : family::Result::Failed(family::Outcome::Refused);
    case family::op::Identify: return Flash() ? Identify() : family::Result::Failed(family::Outcome::Refused);
    case family::op::Unprotect: return WriteStatus(true);
    case spiop::ReadStatus: return ReadStatus();
    case spiop::WriteStatus: return WriteStatus(false);
    case spiop::AutoCheck: return {};
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace

family::Result SerialByteEngine::Setup(Job& job) {
  return family::Guard(job, [&] {
    const SpiJobRow& c = Captured(job);
    SerialSetupStart(job, "通讯失败!");
    const char* image = *c.row.Image ? c.row.Image : (spec_.kind == SpiWindowKind::Words ? "" : "at25spi.bit");
    if (*image) {
      job.link.LoadFpgaImage(image);
      // A wait first: the image is in before its own codes come.
      job.link.QueueCmd1(OpWait1ms);
      // The engine's set-up pair, with the image's first commands.
      job.link.QueueCmd2(SerSetupA, 8);
      job.link.QueueCmd2(SerSetupB, 8);
    }
    job.options.Set("wpenEnabled", c.params.wep == 0 ? 1 : 0);
    // A page-flash row without an erase opcode (the DIP14 row) has no erase
    // to offer: its button and Auto box are disabled.
    job.options.Set(kEraseEnabledOption, spec_.kind != SpiWindowKind::PageFlash || c.row.EraseOpcode != 0 ? 1 : 0);
    job.link.SetGndPin(c.row.GndPin);
    if (c.params.vcc > 0) job.link.SetVccMillivolts(c.params.vcc);
    job.link.SetVppMillivolts(0);
  });
}

family::Needs SerialByteEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result SerialByteEngine::Run(family::OpId op, Job& job) {
  Work work(job, spec_);
  return work.Run(op);
}

int32_t SerialByteEngine::JobEnd(const std::any& row) const {
  const int32_t size = std::any_cast<const SpiJobRow&>(row).params.length;
  return std::clamp<int32_t>(size - 1, 0, int32_t(kLargest - 1));
}

}  // namespace memory
