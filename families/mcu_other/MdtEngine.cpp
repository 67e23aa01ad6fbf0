// The MDT engines.
#include "families/mcu_other/MdtEngine.h"

#include <array>
#include <cstdio>

#include "families/common/ReadBack.h"
#include "families/common/Profile.h"
#include "families/mcu_other/MdtConfig.h"
#include "families/mcu_other/MdtFileRule.h"
#include "families/mcu_other/MdtProtocol.h"
#include "families/mcu_other/MdtTexts.h"
#include "families/mcu_other/OtpWindowKit.h"
#include "families/mcu_other/SevenBitHalves.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;
namespace text = mdt_text;

constexpr int kWordBits = 14;
constexpr int kParallelVccMv = 4400;
constexpr int kIspVccMv = 5000;
constexpr int kVppMv = 12000;

std::string Hex4(const char* format, unsigned value) {
  char s[48];
  std::snprintf(s, sizeof s, format, value);
  return s;
}

// The window's data file may be programmed (the conversion was offered
// before the operation).
bool ProgrammableDataFile(const Job& job) {
  return ClassifyMdtDataFile(job.options.Text(family::kDataFile)) == MdtFileKind::Programmable;
}

// ---- Parallel ----------------------------------------------------------------------

class ParallelWork {
 public:
  ParallelWork(Job& job, MdtKind kind)
      : job_(job),
        kind_(kind),
        row_(job.RowAs<MdtParallelRow>()),
        p_(job.link, job.services, row_, kind == MdtKind::P20xx, PulseMilliseconds(kind, job.options)) {}

  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();

 private:
  Operation Base(const char* stepText);
  // Supplies up to Vcc and the mode on the port (the current is checked
  // next, before Vpp).
  void PowerUp(int mode) {
    p_.PowerUp();
    p_.EnterMode(mode);
  }
  // A further entry inside one operation, with its own current check.
  void EnterAgain(int mode) {
    PowerUp(mode);
    family::CheckOverCurrent(job_);
  }
  // Vpp onto the chip, and the current checked while it is on.
  void ApplyVpp() {
    p_.ApplyVpp();
    family::CheckOverCurrent(job_);
  }
  // The configuration word as the chip gives it.
  uint16_t ReadConfigWord() {
    ApplyVpp();
    p_.SetLine63(true);
    p_.ReadWordFrame();
    std::array<uint8_t, kMdtBlockBytes> reply;
    job_.link.ReadReply(reply);
    p_.Off();
    return uint16_t(reply[0] | reply[1] << 7);
  }
  // The pass over program memory after the entry: each block's 64 reply
  // bytes into `reply` (empty: straight into the buffer), then `block`.
  template <class Block>
  void Pass(std::span<uint8_t> reply, Block block) {
    ApplyVpp();
    p_.SetLine63(true);
    for (int64_t s = 0; s < Last(); s += kMdtBlockBytes) {
      job_.report.Progress(s);
      p_.ReadBlock(reply.empty() ? job_.Bytes(s, kMdtBlockBytes) : reply);
      block(s);
    }
  }
  // The word k of a reply block.
  static uint16_t ReplyWord(std::span<const uint8_t> reply, int k) {
    return uint16_t(reply[size_t(2 * k + 1)] << 7 | reply[size_t(2 * k)]);
  }
  // The pass over program memory against the buffer: a word that differs
  // fails with the verify's text.
  void CompareWithBuffer() {
    std::array<uint8_t, kMdtBlockBytes> reply;
    Pass(reply, [&](int64_t s) {
      const std::span<const uint8_t> image = job_.Bytes(s, kMdtBlockBytes);
      for (int k = 0; k < kMdtWordsPerBlock; ++k)
        if (ReplyWord(reply, k) != (MdtBufferWord(image, 2 * k) & kMdtBlank)) throw OperationFailed(text::kVerifyFailed);
    });
  }
  int32_t Last() const { return row_.LastIndex; }

  Job& job_;
  MdtKind kind_;
  MdtParallelRow row_;
  MdtParallelProtocol p_;
};

Operation ParallelWork::Base(const char* stepText) {
  Operation op;
  const uint64_t mask = ContactMaskOn(row_, job_.link.Model());
  op.contactCheck = [this, mask] {
    return mask != 0 ? job_.services.ContactCheck(row_.GndPin, mask) : 1;
  };
  op.stepText = stepText;
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { p_.Off(); };
  return op;
}

family::Result ParallelWork::Read() {
  Operation op = Base(text::kReading);
  op.resetsErrorFlag = false;
  op.powerUp = [&] { PowerUp(0); };
  op.work = [&] {
    Pass({}, [](int64_t) {});
    HalvesToWordImage(job_.Bytes(0, Last() + 1), kWordBits);
    job_.report.Progress(Last());
    p_.Off();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::Blank() {
  Operation op = Base(text::kBlankChecking);
  op.powerUp = [&] { PowerUp(1); };
  op.work = [&] {
    // The configuration word's low half (its high half is not looked at).
    ApplyVpp();
    p_.SetLine63(true);
    p_.ReadWordFrame();
    std::array<uint8_t, kMdtBlockBytes> reply;
    job_.link.ReadReply(reply);
    p_.Off();
    if ((reply[0] & 0x7F) != 0x7F) throw OperationFailed(text::kConfigNotBlank);
    EnterAgain(0);
    Pass(reply, [&](int64_t) {
      for (int k = 0; k < kMdtWordsPerBlock; ++k)
        if (ReplyWord(reply, k) != kMdtBlank) throw OperationFailed(text::kNotBlank);
    });
    job_.report.Status(text::kOk);
    job_.report.Progress(Last());
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::Verify() {
  Operation op = Base(text::kVerifying);
  op.powerUp = [&] { PowerUp(0); };
  op.work = [&] {
    CompareWithBuffer();
    job_.report.Progress(Last());
    job_.report.Status(text::kOk);
  };
  // The verify runs at the set-up's 4400 mV; the level is set again at its end.
  op.switchOff = [&] {
    p_.Off();
    job_.link.SetVccMillivolts(kParallelVccMv);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::Write() {
  Operation op = Base(text::kWriting);
  op.powerUp = [&] { PowerUp(0); };
  op.work = [&] {
    ApplyVpp();
    p_.SetLine63(false);
    const std::span<const uint8_t> image = job_.Bytes(0, Last() + 1);
    for (int64_t i = 0; i <= Last(); i += 2) {
      if ((i & 0x3F) == 0) {
        job_.link.FlushQueue();
        job_.report.Progress(i);
      }
      p_.WriteWordFrame(MdtBufferWord(image, i));
    }
    p_.Off();
    // Read back from a new entry: a word the chip did not take fails the
    // write (a protected part that reads otherwise too).
    EnterAgain(0);
    CompareWithBuffer();
    job_.report.Progress(Last());
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::ReadConfig() {
  Operation op = Base(text::kReadingConfig);
  op.resetsErrorFlag = false;
  op.powerUp = [&] { PowerUp(1); };
  op.work = [&] {
    const uint16_t word = ReadConfigWord();
    ShowMdtConfig(kind_, word, job_.options);
    job_.report.Status(Hex4(text::kConfigText, word));
  };
  return family::Execute(op, job_);
}

family::Result ParallelWork::WriteConfig() {
  Operation op = Base("");
  uint16_t word = 0;
  op.powerUp = [&] {
    job_.report.Status(ComposeConfigText(kind_, job_.options));
    word = uint16_t(job_.options.Get(kMdtConfigWord) & kMdtBlank);
    job_.report.Progress(0);
    job_.report.Status(text::kWritingConfig);
    PowerUp(1);
  };
  op.work = [&] {
    // Read back from a new entry as "读配置" reads the word: every bit the
    // write programs, over its 14 bits (no public layout narrows them), or
    // the chip did not take it. The part is one-time programmable: a word
    // it already holds otherwise is read first and refused before anything
    // is programmed.
    const family::WrittenCell cells[] = {{.location = "config", .value = word, .cellMask = kMdtBlank}};
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          ApplyVpp();
          p_.SetLine63(false);
          p_.WriteWordFrame(word);
          p_.Off();
        },
        [&, before = true]() mutable {
          // Before the write: read in the operation's own entry, then down
          // and entered afresh for the write.
          if (before) {
            before = false;
            const uint16_t held = ReadConfigWord();
            p_.Off();
            EnterAgain(1);
            return std::vector<uint32_t>{held};
          }
          EnterAgain(1);
          return std::vector<uint32_t>{ReadConfigWord()};
        },
        family::Programmed::Zero, family::CellNotTakenText, family::Erased::Never);
    ShowMdtConfig(kind_, word, job_.options);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

// ---- In-system ---------------------------------------------------------------------

class IspWork {
 public:
  IspWork(Job& job, MdtKind kind)
      : job_(job), kind_(kind), row_(job.RowAs<MdtIspRow>()), p_(job.link, job.services, row_, kind == MdtKind::Isp8pin) {}

  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();

 private:
  Operation Base(const char* stepText);
  // Vpp onto the chip, and the current checked while it is on.
  void ApplyVpp() {
    p_.ApplyVpp();
    family::CheckOverCurrent(job_);
  }
  // The pass over program memory: each block's 64 reply bytes to `block`.
  template <class Block>
  void Pass(std::span<uint8_t> reply, Block block) {
    ApplyVpp();
    p_.SelectSpace(0);
    for (int64_t s = 0; s < Last(); s += kMdtBlockBytes) {
      job_.report.Progress(s);
      p_.ReadBlock(reply.empty() ? job_.Bytes(s, kMdtBlockBytes) : reply);
      block(s);
    }
  }
  // The pass over program memory against the buffer: a word that differs
  // fails with the verify's text. The verify compares the buffer's bytes
  // unmasked (bits above the word never match); the write's read-back
  // compares the 14 bits of each word it wrote.
  void CompareProgram(bool written) {
    std::array<uint8_t, kMdtBlockBytes> reply;
    Pass(reply, [&](int64_t s) {
      const std::span<const uint8_t> image = job_.Bytes(s, kMdtBlockBytes);
      for (int k = 0; k < kMdtWordsPerBlock; ++k) {
        const uint16_t w = DecodeWord(reply[size_t(2 * k)], reply[size_t(2 * k + 1)]);
        const uint16_t want = MdtBufferWord(image, 2 * k);
        if (written ? (w & kMdtBlank) != (want & kMdtBlank) : w != want) throw OperationFailed(text::kVerifyFailed);
      }
    });
  }
  int32_t Last() const { return row_.LastIndex; }

  Job& job_;
  MdtKind kind_;
  MdtIspRow row_;
  MdtIspProtocol p_;
};

Operation IspWork::Base(const char* stepText) {
  Operation op;
  op.contactCheck = [this] {
    return row_.ContactMask != 0 ? job_.services.ContactCheck(row_.GndPin, row_.ContactMask) : 1;
  };
  op.stepText = stepText;
  op.powerUp = [this] { p_.PowerUp(); };
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { p_.Off(); };
  return op;
}

family::Result IspWork::Read() {
  Operation op = Base(text::kIspReading);
  op.resetsErrorFlag = false;
  op.work = [&] {
    Pass({}, [](int64_t) {});
    for (int64_t i = 0; i < Last(); i += 2) {
      const std::span<uint8_t> pair = job_.Bytes(i, 2);
      const uint16_t w = DecodeWord(pair[0], pair[1]);
      pair[0] = uint8_t(w & 0xFF);
      pair[1] = uint8_t(w >> 8);
    }
    job_.report.Progress(Last());
    p_.Off();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result IspWork::Blank() {
  Operation op = Base(text::kBlankChecking);
  std::array<uint8_t, kMdtBlockBytes> reply;
  op.work = [&] {
    Pass(reply, [&](int64_t) {
      for (int k = 0; k < kMdtWordsPerBlock; ++k)
        if ((DecodeWord(reply[size_t(2 * k)], reply[size_t(2 * k + 1)]) & kMdtBlank) != kMdtBlank)
          throw OperationFailed(text::kIspNotBlank);
    });
    p_.Off();
    job_.report.Status(text::kRight);
    job_.report.Progress(Last());
  };
  return family::Execute(op, job_);
}

family::Result IspWork::Verify() {
  Operation op = Base(text::kVerifying);
  op.work = [&] {
    CompareProgram(false);
    p_.Off();
    job_.report.Status(text::kRight);
    job_.report.Progress(Last());
  };
  return family::Execute(op, job_);
}

family::Result IspWork::Write() {
  Operation op = Base(text::kIspWriting);
  op.work = [&] {
    ApplyVpp();
    p_.SelectSpace(0);
    const std::span<const uint8_t> image = job_.Bytes(0, Last() + 1);
    for (int64_t i = 0; i < Last(); i += 2) {
      if ((i & 0x1F) == 0) {
        job_.link.FlushQueue();
        job_.report.Progress(i);
      }
      p_.WriteWordFrame(MdtBufferWord(image, i));
    }
    job_.link.FlushQueue();
    p_.Off();
    // Read back from a new entry: a word the chip did not take fails the
    // write (a protected part that reads otherwise too).
    p_.PowerUp();
    family::CheckOverCurrent(job_);
    CompareProgram(true);
    p_.Off();
    job_.report.Progress(Last());
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result IspWork::WriteConfig() {
  Operation op = Base("");
  uint16_t c = 0;
  const auto powerUp = op.powerUp;
  op.powerUp = [&, powerUp] {
    job_.report.Status(ComposeConfigText(kind_, job_.options));
    c = uint16_t(job_.options.Get(kMdtConfigWord));
    powerUp();
  };
  op.work = [&] {
    namespace cmd = mdt_isp;
    // The word read back in the write's own entry, as "读配置" reads it:
    // the word written, all of it, or the option did not take ("???"). The
    // parts are one-time programmable: a word the chip already holds
    // otherwise is read first and refused before anything is programmed.
    const family::WrittenCell cells[] = {{.location = "config", .value = c, .cellMask = kMdtBlank}};
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          ApplyVpp();
          p_.SelectSpace(1);
          p_.SendIspCommandData(cmd::kLoadHigh, c >> 7);
          p_.SendIspCommandData(cmd::kLoadLow, c);
          p_.SendIspCommand(cmd::kProgramStart);
          job_.link.QueueCmd1(OpWait10ms);
          p_.SendIspCommand(cmd::kProgramEnd);
          p_.SendIspCommandData(cmd::kReadLow, 0xFF);
          p_.SendIspCommandData(cmd::kReadHigh, 0xFF);
          p_.SendIspCommand(cmd::kProgramStart);
          job_.link.QueueCmd1(OpWait1ms);
          p_.SendIspCommand(cmd::kProgramEnd);
        },
        [&, before = true]() mutable {
          std::array<uint8_t, kMdtBlockBytes> reply;
          if (before) {
            // Before the write: the word read as "读配置" reads it, then
            // down and entered afresh for the write.
            before = false;
            ApplyVpp();
            p_.SelectSpace(1);
            p_.ReadWordFrame();
            job_.link.ReadReply(reply);
            p_.Off();
            p_.PowerUp();
            family::CheckOverCurrent(job_);
            return std::vector<uint32_t>{DecodeWord(reply[0], reply[1])};
          }
          p_.SendIspCommandData(cmd::kReadLow, 0xFF);
          job_.link.QueueCmd1(OpSample1);
          p_.SendIspCommandData(cmd::kReadHigh, 0xFF);
          job_.link.QueueCmd1(OpSample1);
          p_.SendIspCommand(cmd::kNextWord);
          job_.link.QueueCmd1(OpWait1ms);
          job_.link.QueueCmd1(OpWait10ms);
          p_.Off();
          job_.link.ReadReply(reply);
          return std::vector<uint32_t>{DecodeWord(reply[0], reply[1])};
        },
        family::Programmed::Zero,
        [](const family::WrittenCell&, uint32_t, uint32_t) { return std::string(text::kOptionDiffers); },
        family::Erased::Never);
    job_.report.Status(text::kOptionOk);
  };
  return family::Execute(op, job_);
}

family::Result IspWork::ReadConfig() {
  Operation op = Base("");
  op.resetsErrorFlag = false;
  op.work = [&] {
    ApplyVpp();
    p_.SelectSpace(1);
    for (int i = 0; i < 3; ++i) p_.ReadWordFrame();
    std::array<uint8_t, kMdtBlockBytes> reply;
    job_.link.ReadReply(reply);
    p_.Off();
    const uint16_t word = DecodeWord(reply[0], reply[1]);
    job_.report.Status(Hex4(text::kOptionText, word));
    ShowMdtConfig(kind_, word, job_.options);
  };
  return family::Execute(op, job_);
}

// One operation of either engine on its row (a row without pins refused).
template <class Work, class Row>
family::Result RunOn(family::OpId op, Job& job, MdtKind kind) {
  if (!job.RowAs<Row>().Usable()) {
    job.report.Status(text::kRowRefused);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job, kind);
  return RunOtpOperation(op, work);
}

}  // namespace

std::string ModelOfDeviceName(const std::string& deviceName) {
  const size_t colon = deviceName.find(": ");
  return colon == std::string::npos ? deviceName : deviceName.substr(colon + 2);
}

// ---- Parallel engine ---------------------------------------------------------------

family::Result MdtParallelEngine::Setup(Job& job) {
  const MdtParallelRow& row = job.RowAs<MdtParallelRow>();
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    const bool connected = job.link.Connected();
    if (connected) job.link.LoadFpgaImage("mdt2000.bit");
    job.report.Status(connected ? text::kConnected : text::kNotConnected);
    job.options.SetText(family::kTitle, row.Name);
    job.options.SetText(family::kModel, ModelOfDeviceName(job.selection.deviceName));
    if (connected) {
      job.link.SetGndPin(row.GndPin);
      job.link.SetVppMillivolts(kVppMv);
      job.link.SetVccMillivolts(kParallelVccMv);
    }
    if (!row.Usable()) job.report.Status(text::kRowRefused);
  });
}

// A write takes only a MICON data file (the window offered the conversion)
// and the buffer window; refused before anything is switched on.
family::Needs MdtParallelEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result MdtParallelEngine::CheckInput(family::OpId op, Job& job) {
  const bool writes = op == family::op::Write || op == family::op::WriteConfig;
  if (writes && !ProgrammableDataFile(job)) return family::Result::Failed(family::Outcome::Refused);
  return {};
}

family::Result MdtParallelEngine::Run(family::OpId op, Job& job) {
  return RunOn<ParallelWork, MdtParallelRow>(op, job, kind_);
}

int32_t MdtParallelEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const MdtParallelRow&>(row).LastIndex;
}

// ---- In-system engine --------------------------------------------------------------

family::Result MdtIspEngine::Setup(Job& job) {
  const MdtIspRow& row = job.RowAs<MdtIspRow>();
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    // The option boxes: captions and enabled state from the caption set.
    const MdtCaptionSet& set = CaptionSetOf(kind_, row.CaptionSet);
    job.options.Set(kMdtOscillatorShown, std::string(set.captions[0]) != "-" ? 1 : 0);
    for (int k = 1; k <= 5; ++k) {
      const std::string box = "CheckBox" + std::to_string(k);
      job.options.SetText(family::kCaptionPrefix + box, set.captions[k]);
      job.options.Set(kMdtEnabledPrefix + box, std::string(set.captions[k]) != "-" ? 1 : 0);
    }
    const bool connected = job.link.Connected();
    if (connected) job.link.LoadFpgaImage(row.Image);
    job.report.Status(connected ? text::kConnected : text::kIspNotConnected);
    job.options.SetText(family::kModel, ModelOfDeviceName(job.selection.deviceName));
    if (connected) {
      job.link.SetGndPin(row.GndPin);
      job.link.SetVccMillivolts(kIspVccMv);
      job.link.SetVppMillivolts(kVppMv);
    }
    if (!row.Usable()) job.report.Status(text::kRowRefused);
  });
}

// A write needs a MICON data file and a buffer window; without them it
// ends without a message, before anything is switched on.
family::Needs MdtIspEngine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write, .told = family::Needs::Told::Nothing};
}

family::Result MdtIspEngine::CheckInput(family::OpId op, Job& job) {
  if (op == family::op::Write && !ProgrammableDataFile(job)) return family::Result::Failed(family::Outcome::Refused);
  return {};
}

family::Result MdtIspEngine::Run(family::OpId op, Job& job) { return RunOn<IspWork, MdtIspRow>(op, job, kind_); }

int32_t MdtIspEngine::JobEnd(const std::any& row) const { return std::any_cast<const MdtIspRow&>(row).LastIndex; }

}  // namespace mcu_other
