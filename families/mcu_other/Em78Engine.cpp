// The EM78P engine.
#include "families/mcu_other/Em78Engine.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "families/common/ReadBack.h"
#include "families/common/Profile.h"
#include "families/mcu_other/Em78Config.h"
#include "families/mcu_other/Em78Texts.h"
#include "families/mcu_other/OtpWindowKit.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

constexpr int kBlockBytes = 64;
constexpr int kNormalVccMv = 5000;

const Em78Row& RowOf(const Job& job) { return job.RowAs<Em78Row>(); }

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// A read word of a reply as the chip gave it: serial pairs (bits 8-12,
// bits 0-7), port pairs already turned into the image (bits 0-7, bits 8-12).
uint16_t ReplyWord(Em78Scheme scheme, std::span<const uint8_t> reply, int j) {
  const uint8_t a = reply[size_t(2 * j)], b = reply[size_t(2 * j + 1)];
  return scheme == Em78Scheme::Serial ? uint16_t(((a << 8) & 0x1FFF) | b) : uint16_t(((b << 8) & 0x1FFF) | a);
}

bool BlankPair(Em78Scheme scheme, std::span<const uint8_t> reply, int j) {
  const uint8_t a = reply[size_t(2 * j)], b = reply[size_t(2 * j + 1)];
  return scheme == Em78Scheme::Serial ? a == kBlankHigh && b == 0xFF : a == 0xFF && b == kBlankHigh;
}

// The serial verify masks the high part with 1Fh; the port image's words
// are compared in all eight bits of both bytes.
bool BlockMatches(Em78Scheme scheme, std::span<const uint8_t> reply, std::span<const uint8_t> image) {
  for (int k = 0; k < kBlockBytes / 2; ++k) {
    const size_t e = size_t(2 * k), o = e + 1;
    if (scheme == Em78Scheme::Serial) {
      if (reply[e] != (image[o] & 0x1F) || reply[o] != image[e]) return false;
    } else if (reply[e] != image[e] || reply[o] != image[o]) {
      return false;
    }
  }
  return true;
}

// True when the data file is a ".CDS" file (the extension compared
// without regard to case).
bool IsCdsFile(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".CDS";
}

// One operation's context: the job, the design, the row and the protocol.
class Work {
 public:
  Work(Job& job, const Em78Design& d) : job_(job), d_(d), row_(RowOf(job)), p_(job.link, job.services, d.lines, row_) {}

  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();

 private:
  Operation Base(const char* stepText);
  // Power, the entry of `space` (the caller's first), and the current check
  // once Vcc and Vpp are on.
  void Enter(Em78Space space) {
    p_.PowerUp();
    p_.EnterMode(space);
  }
  // A further entry inside one operation, with its own current check.
  void EnterAgain(Em78Space space) {
    Enter(space);
    family::CheckOverCurrent(job_);
  }
  // Configuration word 0 read and dropped (the read and verify of some
  // windows start so), supplies off afterwards.
  void ProbeConfig() {
    p_.ReadDirection();
    p_.ReadWordFrame();
    std::array<uint8_t, kBlockBytes> reply;
    p_.ReadReply(reply);
    p_.Off();
  }
  int32_t Last() const { return row_.LastIndex; }
  // The program read block by block (the direction set here): a block
  // that differs fails with the verify's text. The verify compares the
  // buffer's bytes as its scheme does; the write's read-back compares the
  // 13-bit words it wrote.
  void CompareProgram(bool written) {
    p_.ReadDirection();
    std::array<uint8_t, kBlockBytes> reply;
    for (int64_t s = 0; s < Last(); s += kBlockBytes) {
      job_.report.Progress(s);
      p_.ReadBlock(reply);
      const std::span<const uint8_t> image = job_.Bytes(s, kBlockBytes);
      const auto wordsAsWritten = [&] {
        for (int k = 0; k < kBlockBytes / 2; ++k)
          if (ReplyWord(p_.scheme(), reply, k) != BufferWord(image, 2 * k)) return false;
        return true;
      };
      if (!(written ? wordsAsWritten() : BlockMatches(p_.scheme(), reply, image)))
        throw OperationFailed(text::kVerifyFailed);
    }
  }

  Job& job_;
  const Em78Design& d_;
  const Em78Row& row_;
  Em78Protocol p_;
};

Operation Work::Base(const char* stepText) {
  Operation op;
  if (row_.ContactMask != 0) op.contactCheck = [this] { return job_.services.ContactCheck(row_.GndPin, row_.ContactMask); };
  op.stepText = stepText;
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { p_.Off(); };
  return op;
}

family::Result Work::Read() {
  Operation op = Base(text::kReading);
  op.resetsErrorFlag = false;
  op.powerUp = [&] { Enter(d_.probeConfigFirst ? Em78Space::Config : Em78Space::Program); };
  op.work = [&] {
    if (d_.probeConfigFirst) {
      ProbeConfig();
      EnterAgain(Em78Space::Program);
    }
    p_.ReadDirection();
    for (int64_t s = 0; s < Last(); s += kBlockBytes) {
      job_.report.Progress(s);
      p_.ReadBlock(job_.Bytes(s, kBlockBytes));
    }
    if (p_.scheme() == Em78Scheme::Serial) SwapPairs(job_.Bytes(0, Last() + 1), Last());
    job_.report.Progress(Last());
    p_.Off();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank() {
  Operation op = Base(text::kBlankChecking);
  op.powerUp = [&] { Enter(Em78Space::Config); };
  op.work = [&] {
    std::array<uint8_t, kBlockBytes> reply;
    p_.ReadDirection();
    p_.ReadWordFrame();
    p_.ReadReply(reply);
    if (!BlankPair(p_.scheme(), reply, 0)) throw OperationFailed(text::kConfigNotBlank);
    p_.Off();
    EnterAgain(Em78Space::Program);
    p_.ReadDirection();
    for (int64_t s = 0; s < Last(); s += kBlockBytes) {
      job_.report.Progress(s);
      p_.ReadBlock(reply);
      for (int k = 0; k < kBlockBytes / 2; ++k)
        if (!BlankPair(p_.scheme(), reply, k)) throw OperationFailed(text::kProgramNotBlank);
    }
    job_.report.Status(text::kOk);
    job_.report.Progress(Last());
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base(text::kVerifying);
  const int level = d_.verifyLevels ? VerifyLevelMv(int(job_.options.Get(kVerifyVolt))) : 0;
  // The verify level: after the power-up, for the whole comparison.
  auto powerAtLevel = [&] {
    p_.PowerUp();
    if (level != 0) job_.link.SetVccMillivolts(level);
  };
  op.powerUp = [&] {
    powerAtLevel();
    if (d_.settleBeforeProbe) job_.link.QueueCmd1(OpWait100ms);
    if (d_.lines.power == Em78Power::VccOnly) p_.PowerUp();  // the 451: Vcc on again at the level
    p_.EnterMode(d_.probeConfigFirst ? Em78Space::Config : Em78Space::Program);
  };
  op.work = [&] {
    if (d_.probeConfigFirst) {
      ProbeConfig();
      powerAtLevel();
      p_.EnterMode(Em78Space::Program);
      family::CheckOverCurrent(job_);
    }
    CompareProgram(false);
    job_.report.Status(text::kOk);
    job_.report.Progress(Last());
  };
  op.switchOff = [&] {
    p_.Off();
    if (level != 0) job_.link.SetVccMillivolts(kNormalVccMv);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  Operation op = Base(text::kWriting);
  const auto contact = op.contactCheck;
  // The ".CDS" question comes after the contact check, before anything is
  // switched on; No ends the write as a failure.
  op.contactCheck = [&, contact] {
    const int c = contact ? contact() : 1;
    if (c == 0) return 0;
    if (!IsCdsFile(job_.options.Text(family::kDataFile)) && !job_.Ask(text::kNotCdsQuestion)) return 0;
    return c;
  };
  op.powerUp = [&] { Enter(Em78Space::Program); };
  op.work = [&] {
    p_.WriteDirection(Em78Space::Program);
    const std::span<const uint8_t> image = job_.Bytes(0, Last() + 1);
    for (int64_t i = 0; i <= Last(); i += 2) {
      p_.WriteWordFrame(BufferWord(image, i));
      if ((i & 0xFF) == 0) {
        job_.report.Progress(i);
        job_.link.FlushQueue();
      }
    }
    p_.Off();
    // Read back from a new entry, as the read enters: a word the chip did
    // not take fails the write (a protected part that reads otherwise too).
    if (d_.probeConfigFirst) {
      EnterAgain(Em78Space::Config);
      ProbeConfig();
    }
    EnterAgain(Em78Space::Program);
    CompareProgram(true);
    job_.report.Progress(Last());
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadConfig() {
  Operation op = Base(text::kReadingConfig);
  op.resetsErrorFlag = false;
  op.powerUp = [&] { Enter(Em78Space::Config); };
  op.work = [&] {
    p_.ReadDirection();
    for (int j = 0; j < d_.configReadWords; ++j) p_.ReadWordFrame();
    std::array<uint8_t, kBlockBytes> reply;
    p_.ReadReply(reply);
    p_.Off();
    const auto word = [&](int j) { return unsigned(ReplyWord(p_.scheme(), reply, j)); };
    switch (d_.kind) {
      case Em78Kind::P153:
        job_.report.Status(Format(text::kConfigRead153, word(0), word(1), word(2)));
        break;
      case Em78Kind::P458:
        job_.report.Status(Format(text::kConfigRead458, word(0), word(1)));
        break;
      default:
        ShowConfig(d_.kind, word(0), job_.options);
        job_.report.Status(Format(text::kConfigRead, word(0)));
        break;
    }
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteConfig() {
  Operation op = Base("");
  op.resetsErrorFlag = false;
  std::vector<uint16_t> words;
  op.powerUp = [&] {
    const std::string composed = ComposeConfig(d_.kind, job_.options);
    job_.report.Status(composed);
    words = ConfigWordsToWrite(d_.kind, job_.options);
    if (d_.kind != Em78Kind::P458) {
      job_.report.Progress(0);
      job_.report.Status(d_.kind == Em78Kind::P451 ? text::kWritingConfigWord : text::kWritingConfig);
    }
    Enter(Em78Space::Config);
  };
  op.work = [&] {
    // Read back from a new entry as "读配置位" reads the words: every bit the
    // write programs, over their 13 bits (no public layout narrows them),
    // or the chip did not take it. The parts are one-time programmable:
    // words they already hold otherwise are read first and refused before
    // anything is programmed.
    std::vector<family::WrittenCell> cells;
    for (size_t j = 0; j < words.size(); ++j)
      cells.push_back({.location = j == 0 ? "option 0" : "option 1", .value = words[j], .cellMask = 0x1FFF});
    family::WriteAndReadBack(
        job_.selection, cells,
        [&] {
          p_.WriteDirection(Em78Space::Config);
          for (uint16_t w : words) p_.WriteWordFrame(w);
          p_.Off();
        },
        [&, before = true]() mutable {
          // Before the write: read in the operation's own entry, then down
          // and entered afresh for the write.
          if (!before) EnterAgain(Em78Space::Config);
          p_.ReadDirection();
          for (size_t j = 0; j < words.size(); ++j) p_.ReadWordFrame();
          std::array<uint8_t, kBlockBytes> reply;
          p_.ReadReply(reply);
          p_.Off();
          if (before) EnterAgain(Em78Space::Config);
          before = false;
          std::vector<uint32_t> back;
          for (size_t j = 0; j < words.size(); ++j) back.push_back(ReplyWord(p_.scheme(), reply, int(j)));
          return back;
        },
        family::Programmed::Zero, family::CellNotTakenText, family::Erased::Never);
    if (HasGrid(d_.kind)) {
      if (d_.kind == Em78Kind::P153) job_.report.Status(Format(text::kConfigShown, unsigned(job_.options.Get(kConfigWord))));
    } else {
      ShowConfig(d_.kind, uint32_t(job_.options.Get(kConfigWord)) & 0x1FFF, job_.options);
    }
    if (d_.kind != Em78Kind::P458) job_.report.Status(text::kStopped);
  };
  return family::Execute(op, job_);
}

}  // namespace

const Em78Design& Em78DesignOf(Em78Kind kind) {
  using S = Em78Scheme;
  using P = Em78Power;
  using E = Em78Entry;
  // In Em78Kind's order.
  static const std::array<Em78Design, 5> designs = {{
      {.kind = Em78Kind::P156, .image = "em78p156.bit", .lines = {S::Serial, P::Levels, E::Master, 23}, .verifyLevels = true,
       .probeConfigFirst = true, .settleBeforeProbe = true, .stripNamePrefix = true},
      {.kind = Em78Kind::P447, .image = "em78p447.bit", .lines = {S::Serial, P::Levels, E::Master, 23}, .verifyLevels = true,
       .probeConfigFirst = true, .settleBeforeProbe = true},
      {.kind = Em78Kind::P451, .image = "em78p451.bit", .lines = {S::Port, P::VccOnly, E::Port}, .setupVccMv = 5000,
       .verifyLevels = true},
      {.kind = Em78Kind::P153, .image = "em78p153.bit", .lines = {S::Serial, P::None, E::P153, 28}, .setupVccMv = 3300,
       .configReadWords = 3, .modelField = false},
      {.kind = Em78Kind::P458, .image = "em78p458.bit", .lines = {S::Serial, P::None, E::P458, 25}, .setupVccMv = 4400,
       .probeConfigFirst = true, .configReadWords = 2, .modelField = false},
  }};
  return designs[size_t(kind)];
}

int VerifyLevelMv(int item) {
  // "校对电压4.5V" (and anything else) verifies at 5 V.
  switch (item) {
    case 1: return 3300;
    case 2: return 2500;
    default: return kNormalVccMv;
  }
}

family::Result Em78Engine::Setup(Job& job) {
  const Em78Row& row = RowOf(job);
  return family::Guard(job, [&] {
    // The power-on defaults, the ground without aux line 6 (Em78GroundOff).
    job.link.SetBusDirection(15);
    job.link.SetClockPin(0);
    Em78GroundOff(job.link);
    const bool connected = job.link.Connected();
    if (connected) job.link.LoadFpgaImage(design_.image);
    job.report.Status(connected ? text::kConnected : text::kNotConnected);
    if (design_.modelField) {
      std::string name = row.Name;
      if (design_.stripNamePrefix && name.size() > 2 && name[1] == ':') name = name.substr(2);
      job.options.SetText(family::kModel, name);
    }
    job.report.Status(ComposeConfig(design_.kind, job.options));
    if (connected && design_.setupVccMv != 0) {
      job.link.SetGndPin(row.GndPin);
      job.link.SetVccMillivolts(design_.setupVccMv);
      job.link.SetVppMillivolts(12000);
    }
    if (!row.Usable()) job.report.Status(text::kRowRefused);
  });
}

family::Needs Em78Engine::NeedsOf(family::OpId op, const Job&) const {
  return {.bufferWindow = op == family::op::Write};
}

family::Result Em78Engine::Run(family::OpId op, Job& job) {
  if (!RowOf(job).Usable()) {
    job.report.Status(text::kRowRefused);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job, design_);
  return RunOtpOperation(op, work);
}

int32_t Em78Engine::JobEnd(const std::any& row) const { return std::any_cast<const Em78Row&>(row).LastIndex; }

}  // namespace mcu_other
