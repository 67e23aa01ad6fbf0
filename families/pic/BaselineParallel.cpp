// The PIC16C5x parallel mode.
#include "families/pic/BaselineParallel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "families/common/ConfigCompare.h"
#include "families/common/Profile.h"
#include "families/common/ReadBack.h"
#include "families/pic/BaselineEngine.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/MidrangeTexts.h"

namespace pic {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

constexpr int kPulseTens = 10;       // a 100 us pulse in 10 us steps
constexpr int kMaxPulses = 25;
constexpr int kOverProgramFactor = 3;
constexpr int kPulsesPerReply = 4;
constexpr int kBlockWords = 32;
// The ID words as a failed read-back names them (the text gives the address).
constexpr std::string_view kIdNames[4] = {"ID0", "ID1", "ID2", "ID3"};

std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

class ParallelWork {
 public:
  ParallelWork(const BaselineWindow& w, Job& job) : w_(w), job_(job), row_(job.RowAs<BaselineRow>()) {}

  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();
  family::Result Identify();

 private:
  lnk::Link& link() const { return job_.link; }
  int words() const { return row_.words(); }
  // The part's protection layout (ProtectionOf); unknown ends the operation,
  // which the engine's NeedsOf has refused before it started.
  CodeProtection Protection() const {
    const std::optional<CodeProtection> cp = ProtectionOf(row_, job_.selection);
    if (!cp) throw family::OperationFailed(ProtectionUnknownText(job_.selection.model));
    return *cp;
  }
  // Ground, Vcc, then the lines' idle levels: bus released, T0CKI low, OSC1 high.
  // The image drives the port low before Vcc and releases it after: the
  // switch-off that follows an over-current drives every socket pin low by
  // itself, and the image takes the port back only when it drives it again.
  void Enter() const {
    link().NamePowerDown(OwnPowerDown);
    link().SetGndPin(row_.gndPin);
    Data(0);
    link().FpgaLineClear(1);
    family::RaiseVcc(job_, row_.vccPin);
    link().FpgaLineSet(1);
    link().FpgaLineClear(3);
    link().FpgaLineSet(2);
  }
  void VppOn() const {
    link().FpgaLineClear(4);
    family::RaiseVpp(job_, row_.vppPin);
    link().FpgaLineSet(4);
  }
  // Vpp off, OSC1 and T0CKI low with the bus released, then Vcc off and
  // the Vcc pin's driver low: no line stays high on an unpowered chip. The
  // image keeps its lines for the next entry.
  // Named to the link at every entry, so that an over-current's and a
  // link failure's ends leave so too.
  static void OwnPowerDown(lnk::Link& l) {
    l.SetVppPin(0);
    l.FpgaLineSet(1);
    l.FpgaLineClear(2);
    l.FpgaLineClear(3);
    l.PowerDown({}, false);
  }
  void Leave() const { OwnPowerDown(link()); }
  void Step(int count = 1) const {
    for (int i = 0; i < count; ++i) {
      link().FpgaLineSet(3);
      link().FpgaLineClear(3);
    }
  }
  // The word at the counter into the reply (two bytes), then the step.
  void QueueRead() const {
    link().FpgaLineSet(3);
    link().QueueCmd1(OpSample1);
    link().QueueCmd1(OpSample2);
    link().FpgaLineClear(3);
  }
  void Data(uint16_t w) const {
    link().WriteFpgaRegister(kParallelLowNibble, w & 0x0F);
    link().WriteFpgaRegister(kParallelHighByte, (w >> 4) & 0xFF);
  }
  void Pulse(uint8_t waitOp, int count) const {
    link().FpgaLineClear(2);
    for (int i = 0; i < count; ++i) link().QueueCmd1(waitOp);
    link().FpgaLineSet(2);
  }
  // One 10 ms pulse (the configuration word and the IDs), then the step.
  void ProgramLong(uint16_t w) const {
    Data(w);
    Pulse(OpWait10ms, 1);
    link().FpgaLineSet(1);
    link().FpgaLineClear(2);
    link().FpgaLineSet(2);
    link().FpgaLineClear(1);
    Step();
  }
  void ProgramWord(uint16_t w, int address) const;
  Operation Base(const char* stepText, bool contact = true);
  template <class Fn>
  void ReadWords(Fn check) const;
  template <class Config, class Each>
  family::Result Scan(const char* stepText, bool wait, Config config, Each each);

  const BaselineWindow& w_;
  Job& job_;
  const BaselineRow& row_;
};

// Pulses and read-backs a few at a time, one reply for them; once the word
// reads back after N pulses, 3N more, then the step.
void ParallelWork::ProgramWord(uint16_t word, int address) const {
  word &= 0x0FFF;
  if (word == 0x0FFF) {
    Step();  // an erased word needs no pulse
    return;
  }
  Data(word);
  std::array<uint8_t, lnk::kReplySize> reply{};
  int pulses = 0;
  while (pulses < kMaxPulses) {
    const int batch = std::min(kPulsesPerReply, kMaxPulses - pulses);
    for (int i = 0; i < batch; ++i) {
      Pulse(OpWait10us, kPulseTens);
      link().FpgaLineSet(1);
      link().QueueCmd1(OpSample1);
      link().QueueCmd1(OpSample2);
      link().FpgaLineClear(1);
    }
    link().ReadReply(reply);
    for (int i = 0; i < batch; ++i) {
      ++pulses;
      if ((reply[size_t(2 * i)] | (reply[size_t(2 * i + 1)] & 0x0F) << 8) != word) continue;
      const int more = kOverProgramFactor * pulses - (batch - 1 - i);
      for (int k = 0; k < more; ++k) Pulse(OpWait10us, kPulseTens);
      Step();
      return;
    }
  }
  throw OperationFailed(Format(text::kWordFailed, unsigned(address)));
}

Operation ParallelWork::Base(const char* stepText, bool contact) {
  Operation op;
  if (contact) op.contactCheck = [this] { return job_.services.ContactCheck(row_.gndPin, row_.contactMask); };
  op.stepText = stepText;
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { Leave(); };
  return op;
}

template <class Fn>
void ParallelWork::ReadWords(Fn check) const {
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int first = 0; first < words(); first += kBlockWords) {
    job_.report.Progress(2 * first);
    const int n = std::min(kBlockWords, words() - first);
    for (int k = 0; k < n; ++k) QueueRead();
    link().ReadReply(reply);
    for (int k = 0; k < n; ++k) check(first + k, reply[size_t(2 * k)], reply[size_t(2 * k + 1)]);
  }
}

// The reading handlers: entry, Vpp, the configuration word to
// `config(low, high)`, then every program word to `each(n, low, high)`.
template <class Config, class Each>
family::Result ParallelWork::Scan(const char* stepText, bool wait, Config config, Each each) {
  Operation op = Base(stepText);
  op.powerUp = [&] {
    Enter();
    VppOn();
    if (wait) link().QueueCmd1(OpWait10ms);
  };
  op.work = [&] {
    QueueRead();
    link().ReadReply();
    const auto reply = link().ReplyBuffer();
    // A protected part's words read scrambled: refused before any of them
    // (and a part whose protection bits are unknown with them).
    RefuseWhenProtected(Protection(), uint32_t(reply[0] | reply[1] << 8));
    config(reply[0], reply[1]);
    ReadWords(each);
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::Read() {
  const auto image = job_.Bytes(0, row_.programLast + 1);
  // The bytes as the image gives them (the high byte unmasked).
  return Scan(text::kReading, w_.waitBeforeRead, [](uint8_t, uint8_t) {}, [&](int n, uint8_t low, uint8_t high) {
    image[size_t(2 * n)] = low;
    image[size_t(2 * n + 1)] = high;
  });
}

family::Result ParallelWork::Blank() {
  return Scan(
      "检查空...", false,
      [&](uint8_t low, uint8_t high) {
        if (low != 0xFF || high != 0x0F) {
          job_.report.Progress(0);
          throw OperationFailed("配置字不空!");
        }
      },
      [&](int n, uint8_t low, uint8_t high) {
        if (low != 0xFF || (high & 0x0F) != 0x0F) {
          job_.report.Progress(2 * n);
          throw OperationFailed("程序区不空!");
        }
      });
}

family::Result ParallelWork::Verify() {
  const auto image = job_.Bytes(0, row_.programLast + 1);
  return Scan(text::kVerifying, false, [](uint8_t, uint8_t) {}, [&](int n, uint8_t low, uint8_t high) {
    if (low != image[size_t(2 * n)] || (high & 0x0F) != (image[size_t(2 * n + 1)] & 0x0F)) {
      job_.report.Progress(2 * n);
      throw OperationFailed("校对错!");
    }
  });
}

family::Result ParallelWork::Write() {
  Operation op = Base("写...");
  op.powerUp = [&] {
    MaskBaselineImage(job_.buffer, row_.programLast);
    Enter();
    link().QueueCmd1(OpWait10ms);
    link().FpgaLineClear(1);
    VppOn();
    if (w_.waitBeforeWrite) link().QueueCmd1(OpWait10ms);
  };
  op.work = [&] {
    // The configuration word as the chip drives it (the bus released, the
    // counter left on it), before the first pulse.
    link().FpgaLineSet(1);
    link().QueueCmd1(OpSample1);
    link().QueueCmd1(OpSample2);
    link().FpgaLineClear(1);
    link().ReadReply();
    const auto config = link().ReplyBuffer();
    RefuseWhenProtected(Protection(), ProtectedUse::CodeWrite, uint32_t(config[0] | config[1] << 8));
    const auto image = job_.Bytes(0, row_.programLast + 1);
    ProgramLong(0x0FFF);  // programs nothing: from the configuration word to address 0
    for (int n = 0; n < words(); ++n) {
      if (n % 128 == 0) job_.report.Progress(2 * n);
      ProgramWord(uint16_t(image[size_t(2 * n)] | (image[size_t(2 * n + 1)] & 0x0F) << 8), n);
    }
    link().FlushQueue();
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::ReadConfig() {
  Operation op = Base("读config...");
  op.powerUp = [&] {
    Enter();
    VppOn();
  };
  op.work = [&] {
    QueueRead();
    link().ReadReply();
    const auto reply = link().ReplyBuffer();
    const uint16_t config = uint16_t(reply[0] | reply[1] << 8);
    Step(words());  // from address 0 on to the IDs
    for (int k = 0; k < 4; ++k) QueueRead();
    link().ReadReply();
    const auto ids = link().ReplyBuffer();
    const uint16_t id = uint16_t((ids[0] & 0x0F) << 12 | (ids[2] & 0x0F) << 8 | (ids[4] & 0x0F) << 4 | (ids[6] & 0x0F));
    Leave();
    int64_t boxes = job_.options.Get(option::kConfig);
    int oscillator = int(job_.options.Get(option::kOscillator, 1));
    DecomposeBaselineConfig(row_.layout, config, boxes, oscillator);
    job_.options.Set(option::kConfig, boxes);
    job_.options.Set(option::kOscillator, oscillator);
    job_.options.Set(option::kConfigWord, config);
    job_.options.SetText(option::kId, Format("%04x", id));
    job_.report.Status(Format("Config=%04x,ID=%04x", config, id));
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::WriteConfig() {
  const uint16_t config = BaselineConfigFromOptions(row_.layout, job_.options);
  Operation op = Base("写config...");
  op.powerUp = [&] {
    Enter();
    link().FpgaLineClear(1);
    VppOn();
  };
  op.work = [&] {
    uint16_t id = 0;
    if (!ParseIdText(job_.options.Text(option::kId), id)) id = 0;
    // Each ID word takes one hex digit of the ID in its low four bits and
    // 0 in the eight above it.
    std::array<family::WrittenCell, 4> idCells{};
    for (size_t k = 0; k < 4; ++k)
      idCells[k] = {.location = kIdNames[k],
                    .value = uint32_t((id >> (12 - 4 * k)) & 0x0F),
                    .cellMask = kBaselineIdWordBits};
    ProgramLong(config);
    Step(words());
    for (const family::WrittenCell& cell : idCells) ProgramLong(uint16_t(cell.value));
    link().FlushQueue();
    Leave();
    // Read back from a new entry (the counter then on the configuration
    // word): a word the chip did not take fails, over the bits the part
    // implements (its configuration table row). These are OTP and EPROM
    // parts: one without a row is verified over all 12 bits, never let
    // through unread.
    const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
    const proto::ConfigLocation* row = part ? part->Find("0FFFh") : nullptr;
    const proto::ConfigLocation where =
        row ? *row : family::WindowBits("0FFFh", proto::ConfigKind::Config, 0x0FFF, 0x0FFF);
    Enter();
    VppOn();
    family::CheckOverCurrent(job_);
    QueueRead();
    link().ReadReply();
    const auto reply = link().ReplyBuffer();
    const uint16_t back = uint16_t(reply[0] | reply[1] << 8);
    // Then the four ID words after the program words, as 读配置 reads them:
    // 12 bits each, readable and writable in program/verify mode (the
    // PIC16C5X data sheet, ID locations); code protection scrambles only
    // program memory past 3Fh, so a protected part reads them too.
    Step(words());
    for (int k = 0; k < 4; ++k) QueueRead();
    link().ReadReply();
    const auto idReply = link().ReplyBuffer();
    std::array<uint32_t, 4> idsBack{};
    for (size_t k = 0; k < 4; ++k) idsBack[k] = uint32_t(idReply[2 * k] | (idReply[2 * k + 1] & 0x0F) << 8);
    Leave();
    family::CheckConfigurationTaken(back, config, where);
    family::CheckCellsTaken(job_.selection, idCells, idsBack, family::Programmed::Zero,
                            [&](const family::WrittenCell& cell, uint32_t, uint32_t) {
                              const auto k = unsigned(&cell - idCells.data());
                              return Format(text::kIdNotTaken, unsigned(words()) + k);
                            });
    job_.options.Set(option::kConfigWord, config);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::Identify() {
  Operation op = Base("");
  op.work = [] {};
  return family::Execute(op, job_);
}

}  // namespace

family::Result RunParallel(const BaselineWindow& window, family::OpId op, Job& job) {
  ParallelWork work(window, job);
  switch (op) {
    case family::op::Read: return work.Read();
    case family::op::Blank: return work.Blank();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::WriteConfig: return work.WriteConfig();
    case family::op::Identify: return work.Identify();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

}  // namespace pic
