// The baseline (12-bit) PIC engine.
#include "families/pic/BaselineEngine.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "families/common/ConfigCompare.h"
#include "families/common/Profile.h"
#include "families/pic/BaselineParallel.h"
#include "families/pic/BaselineProfiles.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/MidrangeTexts.h"
#include "families/pic/SupplyPins.h"

namespace pic {

// ---- Configuration words -------------------------------------------------------------

uint16_t ComposeBaselineConfig(BaselineLayout layout, int64_t boxes, int oscillator) {
  const auto ticked = [&](int box) { return ((boxes >> box) & 1) != 0; };
  const uint16_t osc = uint16_t(oscillator & 3);
  switch (layout) {
    case BaselineLayout::C508:
    case BaselineLayout::F508: {
      uint16_t w = layout == BaselineLayout::C508 ? 0xFFE0 : 0xFFC0;
      w |= osc;
      if (!ticked(0)) w |= 0x08;  // code protection: 0 = protected
      if (ticked(1)) w |= 0x04;   // watchdog
      if (ticked(2)) w |= 0x10;   // MCLR enabled
      if (layout == BaselineLayout::F508 && ticked(3)) w |= 0x20;  // 8 MHz internal oscillator
      return w;
    }
    case BaselineLayout::C505: {
      uint16_t w = 0;
      for (int b = 0; b < 6; ++b)
        if (!ticked(b)) w |= uint16_t(1u << b);
      if (!ticked(6)) w |= 0xFFC0;
      return w;
    }
    case BaselineLayout::F5x: {
      uint16_t w = uint16_t(0xFFF0 | osc);
      if (ticked(1)) w |= 0x04;
      if (!ticked(0)) w |= 0x08;
      return w;
    }
    case BaselineLayout::C54: {
      uint16_t w = osc;
      if (ticked(1)) w |= 0x04;
      if (!ticked(0)) w |= 0x0FF8;
      return w;
    }
    case BaselineLayout::Bits: {
      uint16_t w = 0;
      for (int b = 0; b < 16; ++b)
        if (!ticked(b)) w |= uint16_t(1u << b);
      return w;
    }
  }
  return 0xFFFF;
}

void DecomposeBaselineConfig(BaselineLayout layout, uint16_t word, int64_t& boxes, int& oscillator) {
  const auto set = [&](int box, bool on) {
    const int64_t bit = int64_t(1) << box;
    boxes = on ? boxes | bit : boxes & ~bit;
  };
  switch (layout) {
    case BaselineLayout::C508:
    case BaselineLayout::F508:
    case BaselineLayout::F5x:
      oscillator = word & 3;
      set(0, (word & 0x08) == 0);
      set(1, (word & 0x04) != 0);
      if (layout != BaselineLayout::F5x) set(2, (word & 0x10) != 0);
      if (layout == BaselineLayout::F508) set(3, (word & 0x20) != 0);
      return;
    case BaselineLayout::C505:
      for (int b = 0; b < 7; ++b) set(b, ((word >> b) & 1) == 0);
      return;
    case BaselineLayout::C54:
      oscillator = word & 3;
      set(0, (word & 0x18) != 0x18);
      set(1, (word & 0x04) != 0);
      return;
    case BaselineLayout::Bits:
      for (int b = 0; b < 16; ++b) set(b, ((word >> b) & 1) == 0);
      return;
  }
}

uint16_t BaselineConfigFromOptions(BaselineLayout layout, const family::Options& options) {
  return ComposeBaselineConfig(layout, options.Get(option::kConfig), int(options.Get(option::kOscillator, 1)));
}

void MaskBaselineImage(std::span<uint8_t> buffer, int32_t last) {
  for (int32_t i = 1; i <= last && size_t(i) < buffer.size(); i += 2) buffer[size_t(i)] &= 0x0F;
}

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

const BaselineRow& RowOf(const Job& job) { return job.RowAs<BaselineRow>(); }

std::string Format(const char* format, unsigned value) {
  char b[64];
  std::snprintf(b, sizeof b, format, value);
  return b;
}

std::string Format2(const char* format, unsigned a, unsigned b) {
  char t[64];
  std::snprintf(t, sizeof t, format, a, b);
  return t;
}

uint16_t Word12(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | (bytes[at + 1] & 0x0F) << 8);
}

class Work {
 public:
  Work(const BaselineWindow& w, Job& job)
      : w_(w), job_(job), row_(RowOf(job)), icsp_(job.link, Profile(w), {row_.vppPin, row_.vccPin, row_.gndPin}, job.services) {}

  family::Result Read();
  family::Result Blank();
  family::Result Erase();
  family::Result Write();
  family::Result Verify();
  family::Result ReadConfig();
  family::Result WriteConfig();
  family::Result Identify();

 private:
  static IcspProfile Profile(const BaselineWindow& w) {
    IcspProfile p;
    p.form = w.form;
    p.blockWords = w.blockWords;
    // A part that enters with Vpp first leaves with VDD first.
    if (w.entry == BaselineEntry::VppFirst) p.entry = EntryOrder::VppFirst;
    return p;
  }
  int words() const { return row_.words(); }
  // Program words a write, blank check and verify take: all but the
  // calibration word where the part has one.
  int userWords() const { return w_.keepsCalibration ? words() - 1 : words(); }

  void Enter(bool modeSelect = true) const;
  void Leave() const { icsp_.Leave(); }
  void OverCurrent() const {
    family::CheckOverCurrent(job_);
  }
  void Increment(int count = 1) const {
    for (int i = 0; i < count; ++i) icsp_.SendCommand(icsp_.Code(cmd::Increment));
  }
  void ReadAndIncrement() const { icsp_.ReadWordAndIncrement(); }
  void WriteFlashWord(uint16_t word) const;
  // Programs one word at the counter and steps on; a one-time-programmable
  // word that never reads back ends the operation with its address.
  void ProgramWord(OtpWordWriter* otp, uint16_t word, unsigned address) const;
  // One word read at the counter (the reply's first word).
  uint16_t ReadOne() const;
  // A configuration word whose code protection is on ends the operation,
  // and so does a part whose protection bits no table gives (NeedsOf has
  // refused it before the operation started).
  void RefuseWhenProtected(uint16_t config, ProtectedUse use = ProtectedUse::Code) const {
    const std::optional<CodeProtection> cp = ProtectionOf(row_, job_.selection);
    if (!cp) throw OperationFailed(ProtectionUnknownText(job_.selection.model));
    pic::RefuseWhenProtected(*cp, use, config);
  }
  bool CheckDeviceId();
  int RunChecks(BaselineCheck check);
  Operation Base(const char* stepText, BaselineCheck check);
  // Reads `count` program words from address 0 (the counter on it) block by
  // block; `check(word index, word)` sees each.
  template <class Fn>
  void ReadWords(int count, Fn check) const;

  const BaselineWindow& w_;
  Job& job_;
  const BaselineRow& row_;
  const MidrangeIcsp icsp_;
};

// Each supply's rise is checked as it comes (an over-current ends the
// operation before the other supply goes on). Where VDD comes first, MCLR
// is driven low in its transfer (RaiseVccInReset): the part stays in reset
// until Vpp goes onto the pin.
void Work::Enter(bool modeSelect) const {
  lnk::Link& l = job_.link;
  const IcspPins& p = icsp_.pins();
  icsp_.NamePowerDown();
  switch (w_.entry) {
    case BaselineEntry::VppFirst:
      l.QueueCmd1(IcspStart);
      l.QueueCmd1(IcspStart);
      l.SetGndPin(p.gnd);
      family::RaiseVpp(job_, p.vpp);
      family::RaiseVcc(job_, p.vcc);
      l.FlushQueue();
      break;
    case BaselineEntry::VccFirstWait:
      l.SetGndPin(p.gnd);
      RaiseVccInReset(l, job_.services, p.vcc, p.vpp, {});
      l.QueueCmd1(OpWait10ms);
      l.QueueCmd1(IcspStart);
      l.FlushQueue();
      family::RaiseVpp(job_, p.vpp);
      l.PinHigh(p.vpp);
      break;
    case BaselineEntry::VccFirst:
    case BaselineEntry::VccFirstNoGround:
      l.FlushQueue();
      l.QueueCmd1(IcspStart);
      if (w_.entry == BaselineEntry::VccFirst) l.SetGndPin(p.gnd);
      RaiseVccInReset(l, job_.services, p.vcc, p.vpp, {});
      family::RaiseVpp(job_, p.vpp);
      l.FlushQueue();
      break;
    case BaselineEntry::VccFirstMode:
      RaiseVccInReset(l, job_.services, p.vcc, p.vpp, {});
      l.QueueCmd1(OpWait10ms);
      l.QueueCmd1(IcspStart);
      l.FlushQueue();
      family::RaiseVpp(job_, p.vpp);
      if (modeSelect && w_.modeSelect) icsp_.SelectPicIcspMode();
      break;
  }
}

void Work::WriteFlashWord(uint16_t word) const {
  const bool f0 = w_.form == CommandForm::F0;
  int waits = w_.waitCount;
  if (w_.speedRadio && job_.options.Get(option::kSpeed, 1) == 0) waits = std::max(1, waits - 1);
  icsp_.SendCommandData(icsp_.Code(cmd::LoadProgram), word);
  icsp_.SendCommand(f0 ? 0xF8 : cmd::BeginEraseProgram);
  for (int i = 0; i < waits; ++i) job_.link.QueueCmd1(w_.waitOp);
  icsp_.SendCommand(f0 ? 0xFE : cmd::EndProgramming);
  if (w_.settleAfterEnd) job_.link.QueueCmd1(OpWait10us);
  Increment();
}

void Work::ProgramWord(OtpWordWriter* otp, uint16_t word, unsigned address) const {
  word &= 0x0FFF;
  if (!otp) {
    WriteFlashWord(word);
    return;
  }
  if (word == 0x0FFF) {
    otp->Skip();  // an erased word needs no pulse
    return;
  }
  if (!otp->Program(word)) throw OperationFailed(Format(text::kWordFailed, address));
}

uint16_t Work::ReadOne() const {
  ReadAndIncrement();
  job_.link.ReadReply();
  const auto reply = job_.link.ReplyBuffer();
  return uint16_t(reply[0] | reply[1] << 8);
}

template <class Fn>
void Work::ReadWords(int count, Fn check) const {
  const int block = std::max(1, w_.blockWords);
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int first = 0; first < count; first += block) {
    job_.report.Progress(2 * first);
    const int n = std::min(block, count - first);
    icsp_.ReadProgramBlock(reply, n);
    for (int k = 0; k < n; ++k) check(first + k, uint16_t(reply[size_t(2 * k)] | reply[size_t(2 * k + 1)] << 8));
  }
}

// The device ID through Load Configuration: the 12-bit parts have no such
// command and ignore it, so only a device-list line with an ID asks.
bool Work::CheckDeviceId() {
  Enter();
  if (!job_.services.OverCurrentOk()) {
    Leave();
    return false;
  }
  icsp_.SendCommandData(cmd::LoadConfiguration, 0x00FF);
  for (int i = 0; i < 8; ++i) ReadAndIncrement();
  Leave();
  job_.link.ReadReply();
  const auto reply = job_.link.ReplyBuffer();
  const uint8_t id0 = reply[13] & 0x3F, id1 = reply[12] & 0xE0;
  job_.options.Set("readSignature", int64_t(id0) | int64_t(id1) << 8);
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0 || expected[0] == 1 || (id0 == expected[0] && id1 == expected[1])) return true;
  return job_.Ask(text::kWrongChip);
}

int Work::RunChecks(BaselineCheck check) {
  if (check == BaselineCheck::None) return 1;
  const int c = row_.noContact ? 1 : job_.services.ContactCheck(row_.gndPin, row_.contactMask);
  if (c == 0) return 0;
  if (check == BaselineCheck::ContactAndId && !CheckDeviceId()) return 0;
  return c;
}

// Every handler: its checks, the step text, the supplies checked after each
// power-up, both supplies off at every end.
Operation Work::Base(const char* stepText, BaselineCheck check) {
  Operation op;
  op.contactCheck = [this, check] { return RunChecks(check); };
  op.stepText = stepText;
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { Leave(); };
  return op;
}

family::Result Work::Read() {
  Operation op = Base(text::kReading, w_.checks.read);
  op.powerUp = [&] { Enter(); };
  op.work = [&] {
    RefuseWhenProtected(ReadOne());  // the configuration word; the counter on to address 0
    const auto image = job_.Bytes(0, row_.programLast + 1);
    ReadWords(words(), [&](int n, uint16_t word) {
      image[size_t(2 * n)] = uint8_t(word);
      image[size_t(2 * n + 1)] = uint8_t((word >> 8) & 0x0F);
    });
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank() {
  Operation op = Base(w_.texts.blanking, w_.checks.blank);
  op.powerUp = [&] { Enter(); };
  op.work = [&] {
    const uint16_t config = ReadOne();
    RefuseWhenProtected(config);
    const bool configBlank = w_.configNibbleOnly ? (config & 0x0F) == 0x0F : (config & 0x0FFF) == 0x0FFF;
    if (!configBlank) throw OperationFailed(w_.texts.configNotBlank);
    ReadWords(userWords(), [&](int n, uint16_t word) {
      if ((word & 0x0FFF) != 0x0FFF) {
        job_.report.Progress(2 * n);
        throw OperationFailed(text::kNotBlank);
      }
    });
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(w_.texts.blank);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  Operation op = Base(w_.texts.writing, w_.checks.write);
  op.powerUp = [&] {
    MaskBaselineImage(job_.buffer, row_.programLast);
    icsp_.VppOff();
    Enter();
  };
  op.work = [&] {
    const auto image = job_.Bytes(0, row_.programLast + 1);
    std::optional<OtpWordWriter> otp;
    if (w_.cells == BaselineCells::Otp) otp.emplace(job_.link, icsp_, w_.otp);
    const int flush = std::max(1, w_.flushEveryWords);
    // The configuration word, before any word is programmed; the counter
    // on to address 0.
    RefuseWhenProtected(ReadOne(), ProtectedUse::CodeWrite);
    for (int n = 0; n < userWords(); ++n) {
      ProgramWord(otp ? &*otp : nullptr, Word12(image, size_t(2 * n)), unsigned(n));
      if (n % flush == 0) {
        job_.report.Progress(2 * n);
        job_.link.FlushQueue();
      }
    }
    job_.link.FlushQueue();
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(w_.texts.written);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base(text::kVerifying, w_.checks.verify);
  op.powerUp = [&] {
    MaskBaselineImage(job_.buffer, row_.programLast);
    Enter();
  };
  op.work = [&] {
    RefuseWhenProtected(ReadOne());
    const auto image = job_.Bytes(0, row_.programLast + 1);
    ReadWords(userWords(), [&](int n, uint16_t word) {
      if ((word & 0x0FFF) != Word12(image, size_t(2 * n))) {
        job_.report.Progress(2 * n);
        throw OperationFailed(text::kVerifyError);
      }
    });
    job_.report.Progress(row_.programLast);
    Leave();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

// The bulk erase. The calibration word is read first, the chip erased with
// the counter on the configuration word, and the word written back; the
// PIC16F5x erase runs a second bulk erase with the counter on the IDs.
// The word written back is a calibration instruction (MOVLW k): the chip's
// own, or the one a failed erase left with the window; any other refuses
// the erase before it starts. Once read it is shown and kept until written
// back, and the erased chip is read back.
family::Result Work::Erase() {
  if (w_.cells != BaselineCells::Flash) return family::Result::Failed(family::Outcome::Refused);
  Operation op = Base(text::kErasing, w_.checks.erase);
  op.powerUp = [&] { Enter(false); };
  op.work = [&] {
    const auto bulk = [&] {
      icsp_.SendCommand(cmd::BulkEraseProgram);
      job_.link.QueueCmd1(OpWait10ms);
      job_.link.QueueCmd1(OpWait10ms);
    };
    if (!w_.keepsCalibration) {
      bulk();
      Increment(1 + words());  // to address 0, then `words` steps to the IDs
      bulk();
      Leave();
      job_.report.Status(w_.texts.erased);
      return;
    }
    const auto isMovlw = [](uint16_t w) { return (w & 0x0F00) == 0x0C00; };
    // The configuration word first (where the counter starts), then the
    // last program word.
    const uint16_t configNow = ReadOne() & 0x0FFF;  // the counter then at address 0
    Increment(words() - 1);  // to the last program word
    uint16_t calibration = ReadOne() & 0x0FFF;
    Leave();
    if (!isMovlw(calibration)) {
      // Only the word this chip lost in a failed erase: its configuration
      // word still reads as it did then, or erased.
      const int64_t held = job_.options.Get(option::kHeldCalibration, -1);
      const int64_t heldConfig = job_.options.Get(option::kHeldConfig, -1);
      const bool sameChip = configNow == heldConfig || configNow == 0x0FFF;
      if (held < 0 || !isMovlw(uint16_t(held)) || !sameChip)
        throw OperationFailed(Format(text::kCalibrationNotMovlw, calibration));
      calibration = uint16_t(held);
    } else {
      job_.options.Set(option::kHeldConfig, configNow);
    }
    job_.options.Set(option::kHeldCalibration, calibration);
    job_.report.Status(Format(text::kBaselineCalibrationHeld, calibration));
    try {
      Enter(false);
      OverCurrent();
      bulk();
      Leave();
      Enter(false);
      OverCurrent();
      Increment(words());
      WriteFlashWord(calibration);
      job_.link.FlushQueue();
      Leave();
    } catch (...) {
      job_.report.Status(Format(text::kBaselineCalibrationNotWritten, calibration));
      throw;
    }
    job_.options.values.erase(option::kHeldCalibration);
    job_.options.values.erase(option::kHeldConfig);
    // The erased chip: the configuration word and every program word
    // erased, the calibration word as written back.
    Enter(false);
    OverCurrent();
    const uint16_t config = ReadOne() & 0x0FFF;
    if (config != 0x0FFF) throw OperationFailed(text::kNotErased);
    ReadWords(words(), [&](int n, uint16_t word) {
      if ((word & 0x0FFF) != (n == words() - 1 ? calibration : 0x0FFF)) {
        job_.report.Progress(2 * n);
        throw OperationFailed(text::kNotErased);
      }
    });
    Leave();
    job_.report.Status(w_.texts.erased);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadConfig() {
  Operation op = Base(w_.readsIds ? w_.texts.readingConfig : "", w_.checks.readConfig);
  op.powerUp = [&] { Enter(); };
  op.work = [&] {
    const uint16_t read = ReadOne();
    if (!w_.readsIds) {
      Leave();
      const unsigned shown = read & 0x0F;
      job_.options.Set(option::kConfigWord, shown);
      job_.report.Status(Format("Config=%04x", shown));
      return;
    }
    const uint16_t config = w_.otpConfigByteOnly ? uint16_t(read & 0xFF) : uint16_t(read & 0x0FFF);
    // The calibration word (the last program word) on the way to the IDs,
    // where the window shows it.
    const int before = w_.showsCalibration ? 1 : 0;
    Increment(words() - before);
    std::array<uint16_t, 4> ids{};
    for (int i = 0; i < 4 + before; ++i) ReadAndIncrement();
    job_.link.ReadReply();
    const auto reply = job_.link.ReplyBuffer();
    const auto word = [&](int k) { return uint16_t(reply[size_t(2 * k)] | reply[size_t(2 * k + 1)] << 8); };
    for (int i = 0; i < 4; ++i) ids[size_t(i)] = word(before + i);
    const uint16_t calibration = uint16_t(word(0) & 0x0FFF);
    Leave();
    const uint16_t id = IdFromLocations(ids);
    int64_t boxes = job_.options.Get(option::kConfig);
    int oscillator = int(job_.options.Get(option::kOscillator, 1));
    DecomposeBaselineConfig(row_.layout, config, boxes, oscillator);
    job_.options.Set(option::kConfig, boxes);
    job_.options.Set(option::kOscillator, oscillator);
    job_.options.Set(option::kConfigWord, config);
    job_.options.SetText("id", Format("%04x", id));
    job_.report.Status(w_.showsCalibration ? Format2("Config=%04x,Osccal=%04x", config, calibration)
                                           : Format("Config = %04x", config));
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteConfig() {
  const uint16_t config = BaselineConfigFromOptions(row_.layout, job_.options);
  Operation op = Base(w_.texts.writingConfig, w_.checks.writeConfig);
  op.powerUp = [&] { Enter(false); };
  op.work = [&] {
    uint16_t id = 0;
    if (!ParseIdText(job_.options.Text("id"), id)) id = 0;
    std::optional<OtpWordWriter> otp;
    if (w_.cells == BaselineCells::Otp) otp.emplace(job_.link, icsp_, w_.otp);
    // The word's bits the part implements (its configuration table row); a
    // part without a row is verified over all 12 bits when it is an OTP
    // part, and not read back when it is a flash part.
    const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
    const proto::ConfigLocation* where = part ? part->Find("0FFFh") : nullptr;
    // An OTP part's configuration word is read back even where it stays
    // blank.
    if (otp) {
      if (!otp->ProgramVerified(config, 0x0FFF, uint16_t(where ? where->implemented : 0x0FFF)))
        throw OperationFailed(Format(text::kWordFailed, 0xFFFu));
    } else {
      ProgramWord(nullptr, config, 0xFFF);
    }
    if (w_.readsIds) {
      Increment(words());
      const auto ids = IdLocations(id);
      for (int i = 0; i < 4; ++i) ProgramWord(otp ? &*otp : nullptr, ids[size_t(i)], unsigned(words() + i));
    }
    job_.link.FlushQueue();
    Leave();
    if (!otp && (where || w_.readsIds)) {
      // A flash part's word read back from a new entry (the counter then on
      // the configuration word), then its IDs after the program words as
      // 读配置 reads them; an OTP part's were, pulse by pulse.
      Enter();
      OverCurrent();
      const uint16_t back = ReadOne();
      std::array<uint16_t, 4> ids{};
      if (w_.readsIds) {
        Increment(words());
        for (int i = 0; i < 4; ++i) ReadAndIncrement();
        job_.link.ReadReply();
        const auto reply = job_.link.ReplyBuffer();
        for (int i = 0; i < 4; ++i) ids[size_t(i)] = uint16_t(reply[size_t(2 * i)] | reply[size_t(2 * i + 1)] << 8);
      }
      Leave();
      if (where) family::CheckConfigurationTaken(back, config, *where);
      const auto written = IdLocations(id);
      for (int i = 0; i < 4 && w_.readsIds; ++i)
        if (((ids[size_t(i)] ^ written[size_t(i)]) & kBaselineIdWordBits) != 0)
          throw OperationFailed(Format(text::kIdNotTaken, unsigned(words() + i)));
    }
    job_.options.Set(option::kConfigWord, config);
    job_.report.Status(Format(w_.texts.configWritten, w_.readsIds ? config : unsigned(config & 0x0F)));
    if (!otp && !where) job_.report.Status(family::kConfigurationUnreadText);
  };
  return family::Execute(op, job_);
}

family::Result Work::Identify() {
  Operation op;
  op.contactCheck = [this] { return RunChecks(w_.checks.identify); };
  op.switchOff = [this] { Leave(); };
  op.work = [] {};
  return family::Execute(op, job_);
}

}  // namespace

family::Result BaselineEngine::Setup(Job& job) {
  // What an erase held belongs to the chip it read: a new set-up starts
  // with none.
  job.options.values.erase(option::kHeldCalibration);
  job.options.values.erase(option::kHeldConfig);
  family::Result r = family::Guard(job, [&] {
    const BaselineRow& r = RowOf(job);
    int vcc = r.vccMv > 0 ? r.vccMv : window_.vccMv, vpp = window_.vppMv;
    if (window_.levelsFromList) {
      if (const int v = job.selection.GetParam("vcc="); v >= 2500) vcc = v;
      if (const int v = job.selection.GetParam("vpp="); v >= 10000) vpp = v;
    }
    job.link.PowerOnDefaults();
    if (*r.image) job.link.LoadFpgaImage(r.image);
    job.link.SetVppPin(0);
    job.report.Status(job.link.Connected() ? (r.listed ? "" : "OK ") : window_.texts.notConnected);
    if (window_.auxLine4Clear) job.link.FpgaAuxLineClear(4);
    job.link.SetVppMillivolts(vpp);
    job.link.SetVccMillivolts(vcc);
    if (window_.groundAtSetup) job.link.SetGndPin(r.gndPin);
    job.link.FlushQueue();
    if (r.layout == BaselineLayout::Bits) {
      const auto& captions = P16f50x1Captions(r.captionTable);
      for (int i = 0; i < 16; ++i)
        job.options.SetText(std::string(family::kCaptionPrefix) + "CheckBox" + std::to_string(i + 1), captions[size_t(i)]);
    }
  });
  // A listed line without "pkg=": told, and the set-up goes on.
  if (r.outcome == family::Outcome::Done && RowOf(job).listed && RowOf(job).pkg == 0) r.message = text::kBadPackage;
  return r;
}

std::optional<CodeProtection> ProtectionOf(const BaselineRow& row, const family::Selection& selection) {
  if (auto cp = CodeProtectionOf(selection)) return cp;
  switch (row.layout) {
    // Every part of these windows has CP at bit 3 (the PIC16C54C/CR54C and
    // the PIC16F5x that keep it in bits 3-11 clear them all at once).
    case BaselineLayout::C508:
    case BaselineLayout::F508:
    case BaselineLayout::F5x:
    case BaselineLayout::C54: return CodeProtection{.location = "0FFFh", .bits = 0x0008};
    // The window's "CP 加密" box (bit 4; _CP_ON clears bits 11-6 with it).
    case BaselineLayout::C505: return CodeProtection{.location = "0FFFh", .bits = 0x0010};
    case BaselineLayout::Bits: {
      const BaselineCaptions& names = P16f50x1Captions(row.captionTable);
      return ProtectionNamedBy(names, "0FFFh");
    }
  }
  return std::nullopt;
}

family::Needs BaselineEngine::NeedsOf(family::OpId op, const Job& job) const {
  // A row that refuses every operation says why itself (Run).
  const BaselineRow& row = RowOf(job);
  const bool known = *row.refusal || !row.hasChip() || ProtectionOf(row, job.selection).has_value();
  return ProtectionNeed(op, known, job.selection, {.bufferWindow = op == family::op::Write});
}

family::Result BaselineEngine::Run(family::OpId op, Job& job) {
  const BaselineRow& row = RowOf(job);
  if (*row.refusal || !row.hasChip()) {
    job.report.Status(*row.refusal ? row.refusal : text::kNoChip);
    return family::Result::Failed(family::Outcome::Refused);
  }
  if (window_.transport == BaselineTransport::Parallel) return RunParallel(window_, op, job);
  Work work(window_, job);
  switch (op) {
    case family::op::Read: return work.Read();
    case family::op::Blank: return work.Blank();
    case family::op::Erase: return work.Erase();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::WriteConfig: return work.WriteConfig();
    case family::op::Identify: return work.Identify();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

// The hex window covers the program image (the list-driven windows too).
int32_t BaselineEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const BaselineRow&>(row).programLast;
}

int64_t BaselineEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const BaselineRow&>(row).programLast;
}

}  // namespace pic
