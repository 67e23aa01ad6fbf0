// The Microwire routines and engine.
#include "families/memory/Microwire.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

#include "families/common/Operation.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/SerialFrame.h"
#include "families/memory/SerialTexts.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

namespace memory {

namespace {

using family::Job;
using family::Operation;

constexpr std::array<int, 6> kSpeedMs = {1, 2, 5, 10, 20, 50};
constexpr int kEraseAllWaitMs = 300;   // the erase's own wait (3 x 100 ms)
constexpr int kWriteAllWaitMs = 1000;  // the ST93S whole-chip write's (10 x 100 ms)
constexpr int kEraseAllMinMv = 4500;   // ERAL and WRAL only from 4.5 V (AT93Cxx datasheets)
constexpr uint32_t kProtectAddress = 0x10;
constexpr const char* kNoFileText = "必须打开文件才能执行操作！";

// The row with the device list's parameters, as captured at set-up.
struct Captured {
  MicrowireRow row;
  SerialParams params;
};

}  // namespace

int SpeedWaitMs(int item) { return kSpeedMs[size_t(std::clamp(item, 0, int(kSpeedMs.size()) - 1))]; }

Microwire::Microwire(lnk::Link& link, const MicrowireRow& row, const MicrowireWindow& window)
    : link_(link), r_(row), w_(window),
      b_(link, BitBangWiring{.clock = BitLine::Pin(row.SkPin), .dataOut = BitLine::Pin(row.DiPin),
                             .select = BitLine::Pin(row.CsPin), .selectActiveLow = false,
                             .sampleCommand = window.sampleCommand, .sampleBit = window.sampleBit}) {}

// Every pin low while the chip is unpowered (a pin driven high would feed
// it through its input), then ground and Vcc, and only then the pins that
// stand high: pin 7 and ORG (x16).
void Microwire::PowerUp(family::Services& services) {
  if (!w_.protectRegister) link_.SetVppPin(0);
  link_.DriveAllPins(0);
  link_.SetPinReleased(r_.DiPin, 0);
  // The chip's output is sampled: let go of before Vcc rises, and named as
  // the chip's, so that no power-down drives it while the chip may (its
  // data, or ready/busy while CS is high).
  link_.SetPinReleased(r_.DoPin, 1);
  if (r_.DoPin > 0) link_.ChipDrives(uint64_t(1) << (r_.DoPin - 1));
  if (w_.protectRegister) {
    link_.PinLow(r_.Pin7);    // PRE
    link_.PinLow(r_.SkPin);
    link_.PinLow(r_.CsPin);
    link_.PinLow(r_.OrgPin);  // W
  } else {
    link_.PinLow(r_.SkPin);
    link_.PinLow(r_.CsPin);
  }
  link_.SetGndPin(r_.GndPin);
  if (w_.vccThroughVpp) {
    // Every power-down from here on, a failure's too, takes the pins low
    // before this supply goes.
    link_.FeedChipThroughVpp(r_.VccPin);
    family::RaiseVpp(link_, services, r_.VccPin);
  } else {
    family::RaiseVcc(link_, services, r_.VccPin);
  }
  if (!w_.protectRegister) {
    link_.PinHigh(r_.Pin7);
    if (r_.DataBits == 16) {
      link_.PinHigh(r_.OrgPin);
    } else {
      link_.PinLow(r_.OrgPin);
    }
  }
  link_.FlushQueue();
}

void Microwire::SendStart(int op) { ShiftOutBits(uint32_t(w_.protectRegister ? (op | 4) : op), 3); }

void Microwire::SendSpecial(int code) {
  if (w_.orgBeforeSelect) link_.PinHigh(r_.OrgPin);
  b_.Select();
  ShiftOutBits(uint32_t(code | 0x10), 5);
  ShiftOutBits(0, r_.AddressBits - 2);
  b_.Deselect();
}

void Microwire::QueueReadWord(int address) {
  if (w_.orgBeforeSelect) link_.PinHigh(r_.OrgPin);
  b_.Select();
  SendStart(6);
  ShiftOutBits(uint32_t(address), r_.AddressBits);
  for (int i = 0; i < r_.DataBits; ++i) {
    b_.ClockHigh();
    b_.ClockLow();
    b_.Sample();
  }
  b_.Deselect();
}

uint32_t Microwire::WordOf(int index) const { return b_.Bits(index * r_.DataBits, r_.DataBits); }

void Microwire::WriteWord(int address, uint32_t data) {
  if (w_.orgBeforeSelect || w_.protectRegister) link_.PinHigh(r_.OrgPin);  // ST93S: W high
  b_.Select();
  SendStart(5);
  ShiftOutBits(uint32_t(address), r_.AddressBits);
  ShiftOutBits(data, r_.DataBits);
  b_.Deselect();
  if (w_.protectRegister) link_.PinLow(r_.OrgPin);
}

void Microwire::QueueWaitReady(int minMs, int maxMs) {
  const int rest = std::clamp(maxMs - minMs, 0, 255);
  // The waits, the ready wait at its limit, in one transfer where they fit
  // (the pins hold through a transfer's gap); a longer first wait in pieces
  // (Link::QueueHeldWait).
  link_.FlushBeforeWait(int64_t(minMs + rest) * 1000);
  link_.QueueHeldWait(OpWait1ms, minMs);
  b_.Select();  // with CS high DO tells ready (1) or busy (0)
  if (rest > 0) link_.QueueCmd4(OpCtlWrite, CtlWaitPin, uint8_t(r_.DoPin), uint8_t(rest));
  b_.Sample();
  b_.Deselect();
}

bool Microwire::WaitReady(int minMs, int maxMs) {
  // A first wait longer than half the link's time-out goes in pieces, each
  // answered, so that no transfer carries more than the link waits for the
  // reply behind it (the ST93S whole-chip write's second).
  constexpr int kLongestWaitMs = int(lnk::kTransferTimeoutMs / 2);
  for (; minMs > kLongestWaitMs; minMs -= kLongestWaitMs, maxMs -= kLongestWaitMs) {
    link_.QueueWaitMs(kLongestWaitMs);
    link_.ReadReply();
  }
  QueueWaitReady(minMs, maxMs);
  link_.ReadReply();
  return b_.Bit(0) != 0;
}

namespace {

class Work {
 public:
  Work(Job& job, const MicrowireWindow& w)
      : job_(job), w_(w), c_(job.RowAs<Captured>()), r_(c_.row), m_(job.link, r_, w) {}

  family::Result Run(family::OpId op);

 private:
  bool TwoBytes() const { return w_.layout == WordLayout::TwoBytesPerWord; }
  int Words() const { return TwoBytes() ? (r_.LastAddress + 1) / 2 : r_.LastAddress + 1; }
  int Level() const;
  int WriteWaitMs() const;
  uint32_t Blank() const { return r_.DataBits == 16 && TwoBytes() ? 0xFFFF : 0xFF; }
  uint32_t BufferWord(int w) const {
    if (TwoBytes()) return uint32_t(job_.Bytes(2 * w, 2)[0]) | uint32_t(job_.Bytes(2 * w, 2)[1]) << 8;
    return job_.Bytes(w, 1)[0];
  }
  void StoreWord(int w, uint32_t v) {
    if (TwoBytes()) {
      const auto bytes = job_.Bytes(2 * w, 2);
      bytes[0] = uint8_t(v);
      bytes[1] = uint8_t(v >> 8);
    } else {
      job_.Bytes(w, 1)[0] = uint8_t(v);
    }
  }
  // The byte index of word w in the buffer (progress).
  int64_t IndexOf(int w) const { return TwoBytes() ? 2 * w : w; }

  Operation Base(const char* stepText);
  // Every word of the chip, a reply's worth at a time, into `each`.
  void ReadAll(const std::function<void(int, uint32_t)>& each);

  family::Result Read();
  family::Result Verify();
  family::Result Blank2();
  family::Result Write();
  family::Result EraseAll();
  family::Result WriteAll();
  family::Result Protect(bool set);
  // The protect register, read with PRE high: a 16-bit word, the register's
  // address bits first, the protect flag after them.
  uint32_t ProtectRegisterWord();
  // The ST93S's first protected word as its protect register gives it
  // (read with PRE high): the protect address while the flag is 0, else
  // the chip's size (nothing protected).
  int FirstProtectedWord();
  // Refuses (with `text`, the address put in) an operation the protect
  // register would make the chip ignore in part or whole: before anything
  // is written.
  void RefuseWhileProtected(const char* text);
  family::Result ReadProtect();
  family::Result SetSupply();

  Job& job_;
  const MicrowireWindow& w_;
  const Captured& c_;
  const MicrowireRow& r_;
  Microwire m_;
};

int Work::Level() const {
  if (w_.protectRegister) return c_.params.vcc > 0 ? c_.params.vcc : 5000;
  if (w_.supplyChoice) {
    switch (job_.options.Get("voltage")) {
      case 1: return 3300;
      case 2: return 2500;
      default: return 5000;
    }
  }
  return 5000;
}

int Work::WriteWaitMs() const {
  if (w_.protectRegister) return c_.params.writeTime > 0 ? c_.params.writeTime : 10;
  return SpeedWaitMs(int(job_.options.Get("speed", 2)));
}

Operation Work::Base(const char* stepText) {
  Operation op;
  op.stepText = stepText;
  op.powerUp = [this] {
    // The driver that powers the chip at the chip's level before it goes on.
    if (w_.vccThroughVpp) {
      job_.link.SetVppMillivolts(Level());
    } else {
      job_.link.SetVccMillivolts(Level());
    }
    m_.PowerUp(job_.services);
  };
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] {
    job_.link.PinLow(r_.CsPin);
    // Fed through the Vpp driver, the chip's pins go low while it is still
    // fed: the power-down knows it from PowerUp.
    job_.link.SupplyPinsOff();
  };
  return op;
}

void Work::ReadAll(const std::function<void(int, uint32_t)>& each) {
  const int perReply = 64 / r_.DataBits;
  for (int w = 0; w < Words(); w += perReply) {
    job_.report.Progress(IndexOf(w));
    const int n = std::min(perReply, Words() - w);
    for (int i = 0; i < n; ++i) m_.QueueReadWord(w + i);
    job_.link.ReadReply();
    for (int i = 0; i < n; ++i) each(w + i, m_.WordOf(i));
  }
}

family::Result Work::Read() {
  Operation op = Base(w_.texts.readStep);
  op.resetsErrorFlag = false;
  op.work = [this] {
    ReadAll([this](int w, uint32_t v) { StoreWord(w, v); });
    job_.report.Progress(r_.LastAddress);
    job_.report.Status(w_.texts.readDone);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base("校对...");
  op.work = [this] {
    const uint32_t mask = TwoBytes() ? (r_.DataBits == 16 ? 0xFFFF : 0xFF) : 0xFF;
    ReadAll([&](int w, uint32_t v) {
      if ((v & mask) == BufferWord(w)) return;
      job_.report.Progress(IndexOf(w));
      throw family::OperationFailed(w_.texts.verifyFailed);
    });
    job_.report.Status(w_.texts.verifyPassed);
    job_.report.Progress(r_.LastAddress);
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank2() {
  Operation op = Base("检查空...");
  op.work = [this] {
    const uint32_t blank = Blank();
    ReadAll([&](int w, uint32_t v) {
      if ((v & blank) == blank) return;
      job_.report.Progress(IndexOf(w));
      throw family::OperationFailed("器件不空!");
    });
    job_.report.Status(w_.texts.blankPassed);
    job_.report.Progress(r_.LastAddress);
  };
  return family::Execute(op, job_);
}

// Each word with its wait queued on the programmer: the speed item's time
// as the least, then the programmer's own wait on the ready signal up to
// the part's longest write time, and the ready signal sampled into the
// reply, 64 words to a reply. A word still busy fails the write.
family::Result Work::Write() {
  const int wait = WriteWaitMs(), maxMs = std::max(wait, int(r_.WriteMaxMs));
  Operation op = Base(w_.protectRegister ? "写..." : "正在写...");
  op.work = [&] {
    lnk::Link& l = job_.link;
    if (w_.protectRegister) RefuseWhileProtected(serialtext::kWordsWriteProtected);
    m_.WriteEnable();
    std::vector<int> words;  // the word of each ready sample in the reply
    const auto check = [&] {
      l.ReadReply();
      for (size_t i = 0; i < words.size(); ++i)
        if (m_.bits().Bit(int(i)) == 0) {
          job_.report.Progress(IndexOf(words[i]));
          throw family::OperationFailed(serialtext::kWriteTimeout);
        }
      words.clear();
    };
    for (int w = 0; w < Words(); ++w) {
      FlushIfFull(l, 512 + wait);
      if (w % 16 == 0) job_.report.Progress(IndexOf(w));
      m_.WriteWord(w, BufferWord(w));
      m_.QueueWaitReady(wait, maxMs);
      words.push_back(w);
      if (words.size() == 64) check();
    }
    if (!words.empty()) check();
    m_.WriteDisable();
    job_.link.FlushQueue();
    job_.report.Status(w_.texts.writeDone);
    job_.report.Progress(r_.LastAddress);
  };
  return family::Execute(op, job_);
}

family::Result Work::EraseAll() {
  if (Level() < kEraseAllMinMv) return Refuse(job_, serialtext::kEraseAllNeeds5V);
  Operation op = Base("擦除...");
  op.work = [this] {
    m_.WriteEnable();
    m_.SendSpecial(2);  // ERAL
    if (!m_.WaitReady(kEraseAllWaitMs, kEraseAllWaitMs)) throw family::OperationFailed(serialtext::kEraseTimeout);
    m_.WriteDisable();
    job_.link.FlushQueue();
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// The ST93S's "擦除": WRAL with FFFFh (W high while it is clocked in).
family::Result Work::WriteAll() {
  if (Level() < kEraseAllMinMv) return Refuse(job_, serialtext::kEraseAllNeeds5V);
  Operation op = Base("擦除...");
  op.work = [this] {
    lnk::Link& l = job_.link;
    RefuseWhileProtected(serialtext::kWordsEraseProtected);
    m_.WriteEnable();
    l.PinHigh(r_.OrgPin);
    m_.bits().Select();
    m_.SendStart(4);
    m_.ShiftOutBits(r_.AddressBits == 6 ? 0x10 : 0x40, r_.AddressBits);  // 01 and zeros: WRAL
    m_.ShiftOutBits(0xFFFF, r_.DataBits);
    m_.bits().Deselect();
    l.PinLow(r_.OrgPin);
    if (!m_.WaitReady(kWriteAllWaitMs, kWriteAllWaitMs)) throw family::OperationFailed(serialtext::kEraseTimeout);
    m_.WriteDisable();
    l.FlushQueue();
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

// The protect register as the ST93S datasheet writes it: WEN; then with
// PRE and W high PREN and PRWRITE (the protect address 10h) or PRCLEAR;
// the ready signal; W low; the register read back (a PRWRITE: the address
// and the flag at 0, or the protection did not take; a PRCLEAR: the
// address all ones and the flag 1, as the datasheet clears them); PRE low;
// WDS.
family::Result Work::Protect(bool set) {
  Operation op = Base("");
  op.work = [=, this] {
    lnk::Link& l = job_.link;
    const int ones = (1 << r_.AddressBits) - 1;
    m_.WriteEnable();
    l.PinHigh(r_.Pin7);    // PRE
    l.PinHigh(r_.OrgPin);  // W
    m_.bits().Select();
    m_.SendStart(4);
    m_.ShiftOutBits(uint32_t(ones), r_.AddressBits);  // 11 and ones: PREN
    m_.bits().Deselect();
    m_.bits().Select();
    if (set) {
      m_.SendStart(5);
      m_.ShiftOutBits(kProtectAddress, r_.AddressBits);  // PRWRITE
    } else {
      m_.SendStart(7);
      m_.ShiftOutBits(uint32_t(ones), r_.AddressBits);  // PRCLEAR
    }
    m_.bits().Deselect();
    const int wait = WriteWaitMs();
    const bool ready = m_.WaitReady(wait, std::max(wait, int(r_.WriteMaxMs)));
    l.PinLow(r_.OrgPin);
    // The register read back while PRE is still high.
    const uint32_t word = ready ? ProtectRegisterWord() : 0;
    l.PinLow(r_.Pin7);
    if (!ready) throw family::OperationFailed(serialtext::kWriteTimeout);
    const int below = r_.DataBits - 1 - r_.AddressBits;  // the flag's bit
    const uint32_t mask = ((2u << r_.AddressBits) - 1) << below;
    if (set) {
      family::CheckProtectionTaken(word, kProtectAddress << (below + 1), mask);
    } else if ((word & mask) != mask) {
      throw family::OperationFailed(serialtext::kProtectClearNotTaken);
    }
    m_.WriteDisable();
    l.FlushQueue();
    job_.report.Status("OK");
  };
  return family::Execute(op, job_);
}

uint32_t Work::ProtectRegisterWord() {
  m_.QueueReadWord(255);
  job_.link.ReadReply();
  return m_.WordOf(0);
}

int Work::FirstProtectedWord() {
  lnk::Link& l = job_.link;
  l.PinHigh(r_.Pin7);  // PRE: the READ frame reads the protect register
  const uint32_t word = ProtectRegisterWord();
  l.PinLow(r_.Pin7);
  const int below = r_.DataBits - 1 - r_.AddressBits;
  if ((word >> below) & 1) return Words();  // the flag at 1: no protection
  return int((word >> (below + 1)) & ((1u << r_.AddressBits) - 1));
}

void Work::RefuseWhileProtected(const char* text) {
  const int first = FirstProtectedWord();
  if (first >= Words()) return;
  char message[192];
  std::snprintf(message, sizeof message, text, first);
  throw family::OperationFailed(message);
}

family::Result Work::ReadProtect() {
  Operation op = Base("");
  op.resetsErrorFlag = false;
  op.work = [this] {
    lnk::Link& l = job_.link;
    l.PinHigh(r_.Pin7);  // PRE: the READ frame reads the protect register
    const uint32_t word = ProtectRegisterWord();
    l.PinLow(r_.Pin7);
    char text[32];
    std::snprintf(text, sizeof text, "Register=%04x", word >> (r_.DataBits - r_.AddressBits));
    job_.report.Status(text);
  };
  return family::Execute(op, job_);
}

family::Result Work::SetSupply() {
  return family::Guard(job_, [this] { job_.link.SetVccMillivolts(Level()); });
}

family::Result Work::Run(family::OpId op) {
  if (r_.VccPin == 0 || r_.AddressBits <= 2) return family::Result::Failed(family::Outcome::Refused);
  switch (op) {
    case family::op::Read: return Read();
    case family::op::Verify: return Verify();
    case family::op::Blank: return Blank2();
    case family::op::Write: return Write();
    case family::op::Erase: return w_.protectRegister ? WriteAll() : EraseAll();
    case mwop::SetSupply: return SetSupply();
    case mwop::WriteAll: return WriteAll();
    case mwop::SetProtect: return Protect(true);
    case mwop::ClearProtect: return Protect(false);
    case mwop::ReadProtect: return ReadProtect();
    case mwop::FileCheck:
      if (job_.options.Get("auto.write") && !job_.services.BufferWindowOpen())
        return family::Result::Failed(family::Outcome::Refused, family::kNoBufferWindowText);
      return {};
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace

family::Result MicrowireEngine::Setup(Job& job) {
  return family::Guard(job, [&] {
    const Captured& c = job.RowAs<Captured>();
    job.link.PowerOnDefaults();
    if (*w_.image) job.link.LoadFpgaImage(w_.image);
    if (*w_.texts.notConnected) job.report.Status(job.link.Connected() ? "OK " : w_.texts.notConnected);
    job.options.SetText(family::kModel, ModelOf(job.selection));
    int level = 5000;
    if (w_.protectRegister && c.params.vcc > 0) level = c.params.vcc;
    if (w_.supplyChoice) {
      const int64_t item = job.options.Get("voltage");
      level = item == 1 ? 3300 : item == 2 ? 2500 : 5000;  // the level the radio shows
    }
    if (w_.vccThroughVpp) {
      job.link.SetVppMillivolts(level);  // the Vpp driver powers the chip here
    } else {
      job.link.SetVppMillivolts(0);
    }
    job.link.SetVccMillivolts(level);
  });
}

family::Needs MicrowireEngine::NeedsOf(family::OpId op, const Job&) const {
  // The write programs the hex window's buffer: without one the buffer
  // holds no file the user looked at (a JEDEC file's fuse map).
  if (op == family::op::Write) return {.bufferWindow = true};
  if (op == family::op::Verify) return {.bufferWindow = w_.verifyNeedsFile, .noBufferText = kNoFileText};
  return {};
}

family::Result MicrowireEngine::Run(family::OpId op, Job& job) {
  Work work(job, w_);
  return work.Run(op);
}

int32_t MicrowireEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const Captured&>(row).row.LastAddress;
}

std::any CaptureMicrowire(const MicrowireRow& row, const family::Selection& selection) {
  return Captured{row, ReadSerialParams(selection)};
}

const MicrowireRow& CapturedMicrowireRow(const std::any& captured) { return std::any_cast<const Captured&>(captured).row; }

}  // namespace memory
