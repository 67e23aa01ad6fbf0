// The CR80P row/pulse driver and the CR80P window's engine.
#include "families/mcu_other/Cr80Engine.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/ReadBack.h"
#include "families/mcu_other/OtpMcuTexts.h"
#include "families/mcu_other/SevenBitHalves.h"
#include "link/Models.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace text = otp_text;
using family::Job;
using family::OperationFailed;

unsigned Cr80Option(const family::Options& o) {
  const int wdt = int(o.Get(kCr80Wdt));
  const unsigned w = wdt == 0 ? 0 : wdt == 1 ? 1 : 3;  // item 2 "全部允许" gives 3
  return w | (unsigned(o.Get(kCr80Osc)) & 3) << 2 | (unsigned(o.Get(kCr80Start)) & 3) << 4;
}

int Cr80VerifyMv(int item) { return item == 2 ? 2500 : 3300; }  // "校对电压4.5V" too verifies at 3.3 V

void Cr80Bus::Clock(int n) {
  for (int i = 0; i < n; ++i) {
    Line(r_.ClockLine, true);
    Line(r_.ClockLine, false);
  }
}

void Cr80Bus::Entry() {
  Line(1, false);
  Line(r_.ClockLine, false);
  Line(r_.LineA, false);
  Line(r_.LineB, false);
  // VDD first: a line high on the unpowered chip would feed it through its
  // input. Every end of the session goes down as Off does.
  NameImageLinesOff(l_, {r_.Port}, true);
  family::RaiseVccWith(l_, s_, r_.VccPin, {}, r_.VppPin, true);
  Line(r_.LineE, true);
  Line(r_.LineD, true);
  Line(r_.LineC, true);
  Clock(3);
  l_.FlushQueue();
}

void Cr80Bus::SelectRowAndVpp(int code) {
  Line(r_.LineB, true);
  l_.WritePort(r_.Port, code);
  l_.QueueCmd1(OpWait100ms);
  family::RaiseVpp(l_, s_, r_.VppPin);
  l_.QueueCmd1(OpWait100ms);
  Clock(2);
  if (code == 1 || code == 2) Clock(3);
  l_.FlushQueue();
}

void Cr80Bus::Pulses(int count) {
  for (int i = 0; i < count; ++i) {
    Line(r_.LineD, true);
    Line(r_.LineE, false);
    l_.QueueCmd1(OpWait10us);
    Line(r_.LineE, true);
    Line(r_.LineD, false);
  }
}

void Cr80Bus::WriteWord(uint16_t w, int pulses) {
  Line(r_.LineC, false);
  l_.WritePort(r_.Port, w & 0x7F);
  Pulses(pulses);
  Line(r_.LineC, true);
  l_.WritePort(r_.Port, (w >> 7) & 0x7F);
  Pulses(pulses);
  Clock(4);
}

void Cr80Bus::ReadWord() {
  Line(r_.LineC, false);
  l_.QueueCmd1(r_.Sample);
  Line(r_.LineC, true);
  l_.QueueCmd1(r_.Sample);
  Line(r_.LineC, false);
  Clock(4);
}

namespace {

constexpr int kBlockBytes = 64;
constexpr uint16_t kBlank = 0x3FFF;
constexpr int kSetupVccMv = 3300;

std::string Format(const char* f, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0, unsigned e = 0,
                   unsigned g = 0) {
  char t[128];
  std::snprintf(t, sizeof t, f, a, b, c, d, e, g);
  return t;
}

uint16_t SampledWord(std::span<const uint8_t> reply, int j) {
  return uint16_t((reply[size_t(2 * j + 1)] & 0x7F) << 7 | (reply[size_t(2 * j)] & 0x7F));
}

// A security word that did not read back programmed, named with both values.
std::string SecurityNotTaken(const family::WrittenCell&, uint32_t written, uint32_t read) {
  return Format(text::kSecurityNotTaken, written, read);
}

class Work {
 public:
  explicit Work(Job& job) : job_(job), r_(job.RowAs<Cr80Row>()), bus_(job.link, job.services, r_) {}

  family::Result Read();
  family::Result Blank();
  family::Result Write();
  family::Result Verify();
  family::Result WriteConfig();
  family::Result Protect();
  family::Result OtpRow();
  family::Result ReadConfig();

 private:
  uint64_t ContactMask() const {
    const int m = job_.link.Model();
    const bool old = m == ModelWerl || m == ModelXafo || m == ModelQuib;
    return r_.NoContactOnOldModels && old ? 0 : r_.ContactMask;
  }
  family::Operation Base(const char* stepText, int code) {
    family::Operation op;
    const uint64_t mask = ContactMask();
    if (mask != 0) op.contactCheck = [this, mask] { return job_.services.ContactCheck(r_.GndPin, mask); };
    op.stepText = stepText;
    op.powerUp = [this, code] {
      bus_.Entry();
      bus_.SelectRowAndVpp(code);
    };
    op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
    op.switchOff = [this] { bus_.Off(); };
    return op;
  }
  void Reenter(int code) {
    bus_.Off();
    bus_.Entry();
    bus_.SelectRowAndVpp(code);
    family::CheckOverCurrent(job_);
  }
  void SkipLeadingWords() {
    if (r_.Chip != Cr80Chip::P110) return;
    for (int i = 0; i < 2; ++i) bus_.ReadWord();
    std::array<uint8_t, 64> discard{};
    job_.link.ReadReply(discard);
  }
  // The blocks of program words: `block(a, reply)` for each.
  template <class F>
  void Blocks(F&& block) {
    std::array<uint8_t, kBlockBytes> reply{};
    for (int32_t a = 0; a < r_.LastIndex; a += kBlockBytes) {
      job_.report.Progress(a);
      for (int j = 0; j < kBlockBytes / 2; ++j) bus_.ReadWord();
      job_.link.ReadReply(reply);
      block(a, reply);
    }
    job_.report.Progress(r_.LastIndex);
  }
  int PulseCount() const { return std::clamp(int(job_.options.Get(kCr80Speed)) + 1, 1, 3); }
  unsigned Checksum() {
    const std::span<const uint8_t> b = job_.Bytes(0, int64_t(r_.LastIndex) + 1);
    return std::accumulate(b.begin(), b.end(), 0u) & 0xFFFF;
  }
  // The security row's first word, from an entry into that row (the
  // operations on the program words enter it first): a bit programmed away from blank anywhere in its 14
  // bits (the half in bits 7-13 too) is a secured part, and the read,
  // blank check, verify or write it stands before is refused with the
  // supplies off. Otherwise the chip enters the row `code` the operation
  // works in, at `verifyMv` when it is not 0.
  void RefuseSecured(int code, int verifyMv = 0) {
    const uint16_t security = SampledWord(ReadRow(1), 0);
    if (security != kBlank) throw OperationFailed(family::kChipProtectedText);
    bus_.Entry();
    if (verifyMv != 0) job_.link.SetVccMillivolts(verifyMv);
    bus_.SelectRowAndVpp(code);
    family::CheckOverCurrent(job_);
  }
  // A word read of a row: its replies.
  std::array<uint8_t, 64> ReadRow(int words) {
    bus_.ReadState();
    job_.link.FlushQueue();
    for (int i = 0; i < words; ++i) bus_.ReadWord();
    std::array<uint8_t, 64> reply{};
    job_.link.ReadReply(reply);
    bus_.Off();
    return reply;
  }

  Job& job_;
  const Cr80Row& r_;
  Cr80Bus bus_;
};

family::Result Work::Read() {
  family::Operation op = Base(text::kReading, 5);
  op.resetsErrorFlag = false;
  op.work = [&] {
    RefuseSecured(0);
    bus_.ReadState();
    SkipLeadingWords();
    Blocks([&](int32_t a, std::span<const uint8_t> reply) {
      std::span<uint8_t> dest = job_.Bytes(a, kBlockBytes);
      std::copy(reply.begin(), reply.end(), dest.begin());
      HalvesToWordImage(dest, 14);
    });
    bus_.Off();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank() {
  family::Operation op = Base(text::kBlankChecking, 5);
  op.work = [&] {
    RefuseSecured(0);
    bus_.ReadState();
    SkipLeadingWords();
    Blocks([&](int32_t, std::span<const uint8_t> reply) {
      for (int j = 0; j < kBlockBytes / 2; ++j)
        if (SampledWord(reply, j) != kBlank) throw OperationFailed(text::kNotBlank);
    });
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  family::Operation op = Base(text::kWriting, 5);
  const auto powerUp = op.powerUp;
  op.powerUp = [&, powerUp] {
    // The image's high bytes keep their low six bits, in the buffer too.
    std::span<uint8_t> image = job_.Bytes(0, int64_t(r_.LastIndex) + 1);
    for (size_t k = 1; k < image.size(); k += 2) image[k] &= 0x3F;
    powerUp();
  };
  op.work = [&] {
    RefuseSecured(0);
    const int pulses = PulseCount();
    if (r_.Chip == Cr80Chip::P110)
      for (int i = 0; i < 2; ++i) bus_.WriteWord(0xFFFF, pulses);
    const std::span<const uint8_t> image = job_.Bytes(0, int64_t(r_.LastIndex) + 1);
    for (int32_t i = 0; i <= r_.LastIndex; i += 2) {
      if ((i & 0xFF) == 0) {
        job_.report.Progress(i);
        job_.link.FlushQueue();
      }
      bus_.WriteWord(uint16_t(image[size_t(i)] | image[size_t(i) + 1] << 8), pulses);
    }
    bus_.Line(r_.LineD, false);
    job_.link.QueueCmd1(OpWait10ms);
    job_.link.FlushQueue();
    job_.report.Progress(r_.LastIndex);
    job_.options.SetText(kCr80Sum, Format("%04x", Checksum()));
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  family::Operation op = Base(text::kVerifying, 0);
  const int level = Cr80VerifyMv(int(job_.options.Get(kCr80VerifyVolt)));
  op.powerUp = [&] {
    bus_.Entry();
    bus_.SelectRowAndVpp(5);
  };
  op.work = [&, level] {
    RefuseSecured(0, level);
    bus_.ReadState();
    SkipLeadingWords();
    Blocks([&](int32_t a, std::span<const uint8_t> reply) {
      const std::span<const uint8_t> want = job_.Bytes(a, kBlockBytes);
      for (int j = 0; j < kBlockBytes / 2; ++j)
        if (SampledWord(reply, j) != ((want[size_t(2 * j)] | want[size_t(2 * j + 1)] << 8) & kBlank))
          throw OperationFailed(text::kVerifyFailed);
    });
    job_.report.Status(text::kOk);
  };
  op.switchOff = [&] {
    bus_.Off();
    job_.link.SetVccMillivolts(kSetupVccMv);
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteConfig() {
  if (r_.Chip == Cr80Chip::P110) return {family::Outcome::Done, std::nullopt, {}};
  const unsigned option = Cr80Option(job_.options);
  family::Operation op = Base(text::kOptionStep, 2);
  op.work = [&] {
    // Both words read back from a new entry into the option row, as "读配置"
    // reads it: every bit the write programs, over the 14 bits of each word
    // (no public layout narrows them), or the option did not take. The
    // parts are one-time programmable: words they already hold otherwise
    // are read first and refused before anything is programmed.
    const family::WrittenCell cells[] = {{.location = "option 0", .value = ~option & kBlank, .cellMask = kBlank},
                                         {.location = "option 1", .value = option, .cellMask = kBlank}};
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          const int pulses = PulseCount();
          bus_.WriteWord(uint16_t(~option & kBlank), pulses);
          bus_.WriteWord(uint16_t(option), pulses);
          job_.link.FlushQueue();
          bus_.Line(r_.LineD, false);
        },
        [&, before = true]() mutable {
          // Before the write: read from an entry of its own, then entered
          // afresh for the write.
          Reenter(2);
          const std::array<uint8_t, 64> back = ReadRow(2);
          if (before) Reenter(2);
          before = false;
          return std::vector<uint32_t>{SampledWord(back, 0), SampledWord(back, 1)};
        },
        family::Programmed::Zero, family::CellNotTakenText, family::Erased::Never);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Protect() {
  family::Operation op = Base(text::kOptionStep, 5);
  op.work = [&] {
    // The security word read back from a new entry into the security row,
    // as "读配置" and every read's refusal read it: all of its 14 bits
    // programmed (0), or the security did not take.
    const family::WrittenCell cells[] = {{.location = "security", .value = 0, .cellMask = kBlank}};
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          bus_.WriteWord(0, PulseCount());
          job_.link.FlushQueue();
          bus_.Line(r_.LineD, false);
        },
        [&] {
          Reenter(5);
          return std::vector<uint32_t>{SampledWord(ReadRow(1), 0)};
        },
        family::Programmed::Zero, SecurityNotTaken);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::OtpRow() {
  if (r_.Chip == Cr80Chip::P110) return {family::Outcome::Done, std::nullopt, {}};
  family::Operation op = Base(text::kOptionStep, 1);
  op.work = [&] {
    const unsigned s = Checksum();
    const int pulses = PulseCount();
    // The ID is 20h 03h whatever the ID field shows; the write-protect mark
    // is two words more.
    std::vector<uint16_t> words = {uint16_t(0x20), uint16_t(0x03), uint16_t(s & 0xFF), uint16_t(s >> 8)};
    if (job_.options.Get(kCr80Protect) != 0) words.insert(words.end(), {uint16_t(0), uint16_t(0)});
    // Read back from a new entry into the identification row, as "器件信息"
    // reads it: every word written reads as written, or the row did not
    // take. The row is one-time programmable: words it already holds
    // otherwise (a part written before) are read first, the same way, and
    // refused before anything is programmed.
    static constexpr const char* kNames[] = {"ID 0", "ID 1", "checksum 0", "checksum 1", "protect 0", "protect 1"};
    std::vector<family::WrittenCell> cells;
    for (size_t k = 0; k < words.size() && k < std::size(kNames); ++k)
      cells.push_back({.location = kNames[k], .value = words[k], .cellMask = kBlank});
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          for (uint16_t w : words) bus_.WriteWord(w, pulses);
          job_.link.FlushQueue();
          bus_.Line(r_.LineD, false);
        },
        [&, before = true]() mutable {
          // Before the write: read from an entry of its own, then entered
          // afresh for the write.
          Reenter(1);
          const std::array<uint8_t, 64> back = ReadRow(int(cells.size()));
          if (before) Reenter(1);
          before = false;
          std::vector<uint32_t> read;
          for (size_t k = 0; k < cells.size(); ++k) read.push_back(SampledWord(back, int(k)));
          return read;
        },
        family::Programmed::Zero,
        [](const family::WrittenCell&, uint32_t, uint32_t) { return std::string(text::kOtpRowFailed); },
        family::Erased::Never);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadConfig() {
  family::Operation op = Base(text::kReadingConfig, 2);
  op.resetsErrorFlag = false;
  op.work = [&] {
    if (r_.Chip == Cr80Chip::P110) {
      const unsigned config = ReadRow(7)[6];
      Reenter(5);
      const unsigned secu = ReadRow(1)[0];
      job_.report.Status(Format(text::kConfig110, config, secu));
      return;
    }
    const unsigned config = ReadRow(2)[2];
    Reenter(5);
    const unsigned secu = ReadRow(1)[0];
    Reenter(1);
    const std::array<uint8_t, 64> r = ReadRow(8);
    const unsigned id0 = (r[1] * 128u + (r[0] & 0x7Fu)) & 0xFF, id1 = (r[3] * 128u + (r[2] & 0x7Fu)) & 0xFF;
    const unsigned sum = ((r[7] * 128u + (r[6] & 0x7Fu)) * 256 + (r[4] & 0x7Fu) + ((r[5] & 1) ? 0x80 : 0)) & 0xFFFF;
    job_.report.Status(Format(text::kConfig, config, id0, id1, sum, r[8], secu));
  };
  return family::Execute(op, job_);
}

}  // namespace

family::Result Cr80Engine::Setup(Job& job) {
  const Cr80Row& row = job.RowAs<Cr80Row>();
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    const bool connected = job.link.Connected();
    if (connected) job.link.LoadFpgaImage("cr80px00.bit");
    job.report.Status(connected ? text::kConnected : text::kNotConnected);
    if (!row.Usable()) {
      job.report.Status(text::kRowRefused);
      return;
    }
    if (connected) {
      job.link.SetGndPin(row.GndPin);
      job.link.SetVccMillivolts(kSetupVccMv);
      job.link.SetVppMillivolts(12000);
    }
    const std::span<const uint8_t> b = job.Bytes(0, int64_t(row.LastIndex) + 1);
    job.options.SetText(kCr80Sum, Format("%04x", std::accumulate(b.begin(), b.end(), 0u) & 0xFFFF));
  });
}

family::Needs Cr80Engine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result Cr80Engine::Run(family::OpId op, Job& job) {
  if (!job.RowAs<Cr80Row>().Usable()) {
    job.report.Status(text::kRowRefused);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job);
  switch (op) {
    case family::op::Read: return work.Read();
    case family::op::Blank: return work.Blank();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::WriteConfig: return work.WriteConfig();
    case family::op::Protect: return work.Protect();
    case kOtpRowOp: return work.OtpRow();
    case family::op::ReadConfig: return work.ReadConfig();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t Cr80Engine::JobEnd(const std::any& row) const { return std::any_cast<const Cr80Row&>(row).LastIndex; }

}  // namespace mcu_other
