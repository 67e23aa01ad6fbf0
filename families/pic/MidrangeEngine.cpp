// The midrange (14-bit) PIC window engine.
#include "families/pic/MidrangeEngine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "families/common/ConfigCompare.h"
#include "families/common/Profile.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/Pic14Image.h"
#include "link/Link.h"
#include "proto/Transport.h"

namespace pic {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

const MidrangeRow& RowOf(const Job& job) { return job.RowAs<MidrangeRow>(); }


// The ICSP profile of one job: a list-driven window's word wait comes from
// the row ("dly=", at least one step); the fast-write box halves it, never
// below one step (a wait of none cut every word's programming cycle short).
IcspProfile JobProfile(const MidrangeWindow& w, const MidrangeRow& row, const family::Options& options) {
  IcspProfile p = IcspProfileFor(w, row);
  if (!w.list || w.list->fixedWordWait) return p;
  int wait = row.list.writeWait > 0 ? row.list.writeWait : std::max(1, w.list->defaultWordWait);
  if (w.list->fastHalves && options.Get(option::kFastWrite) != 0) wait = std::max(1, wait / 2);
  p.word.waitCount = wait;
  return p;
}

std::string Hex4(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%04x", v & 0xFFFF);
  return b;
}

std::string Printf(const char* format, unsigned a, unsigned b = 0) {
  char t[160];
  std::snprintf(t, sizeof t, format, a, b);
  return t;
}

// The factory's oscillator calibration: RETLW k (34xxh).
bool IsRetlw(uint16_t word) { return (word & 0x3F00) == 0x3400; }

}  // namespace

std::optional<uint16_t> ParseRetlw(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.remove_suffix(1);
  if (text.size() != 4) return std::nullopt;
  uint16_t word = 0;
  for (char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    word = uint16_t(word << 4 | d);
  }
  if (!IsRetlw(word)) return std::nullopt;
  return word;
}

namespace {

const char* DipText(Package p) {
  switch (p) {
    case Package::Dip40: return "封装：DIP40";
    case Package::Dip28: return "封装：DIP28";
    case Package::Dip18: return "封装：DIP18";
    default: return "Package";
  }
}

// The supply pins of a row; a list-driven row's package adds the second
// VDD and VSS where it has them.
IcspPins PinsOf(const MidrangeRow& row) {
  IcspPins p{row.vppPin, row.vccPin, row.gndPin};
  if (row.list.package) {
    if (!row.list.package->noContact) {
      p.vcc2 = row.list.package->vcc2Pin;
      p.gnd2 = row.list.package->gnd2Pin;
    }
    return p;
  }
  // A fixed row feeds every supply pin of its DIP seat as the list's
  // packages do: the 40-pin parts' second VDD and VSS (chip pins 11, 12),
  // the 28-pin parts' second VSS (chip pin 8, socket pin 14).
  if (!row.list.listed) {
    switch (PackageOf(row)) {
      case Package::Dip40:
        p.vcc2 = 11;
        p.gnd2 = 12;
        break;
      case Package::Dip28: p.gnd2 = 14; break;
      default: break;
    }
  }
  return p;
}

// Erase recipes of a row.
EraseRecipes RecipesOf(const MidrangeRow& row, CommandForm form) {
  const bool f0 = form == CommandForm::F0;
  switch (row.erase) {
    case EraseCommands::BulkErase:
      return BulkEraseCommands();
    case EraseCommands::ChipErase: {
      // Bulk Erase Program Memory, Load Data all ones, Begin Programming,
      // 300 ms; the codes as the window sends them.
      EraseRecipes r;
      r.all = {Cmd(f0 ? 0xF9 : cmd::BulkEraseProgram), CmdData(f0 ? 0xF2 : cmd::LoadProgram, 0xFFFF),
               Cmd(f0 ? 0xF8 : cmd::BeginEraseProgram), Wait(OpWait100ms, 3)};
      r.program = r.all;
      return r;
    }
    case EraseCommands::None:
      return {};
    case EraseCommands::OldSequence:
      break;
  }
  return f0 ? OldBulkErase(0xF2, 0xF3, 0xF0, 0xF6) : OldBulkErase();
}

// One operation of a window on a job.
class Work {
 public:
  Work(const MidrangeWindow& w, Job& job)
      : w_(w), job_(job), row_(RowOf(job)),
        icsp_(job.link, JobProfile(w, row_, job.options), PinsOf(row_), job.services) {}

  family::Result Read();
  family::Result Blank();
  family::Result Erase();
  family::Result Write();
  family::Result Verify();
  family::Result ReadConfig();
  family::Result WriteConfig();
  family::Result ReadData();
  family::Result WriteData();
  family::Result Identify();
  family::Result Serial(SerialSource& serials);

 private:
  int SpeedFactor() const {
    return w_.speed ? int(std::max<int64_t>(0, job_.options.Get(option::kSpeed))) + 1 : 1;
  }
  // The programming level: the device list's for a list-driven row.
  int VccMv() const { return row_.list.listed ? row_.list.vccMv : w_.vccMv; }
  // The verify list's level; an item of 0 mV or none: the programming level.
  int VerifyMillivolts() const {
    const int64_t i = job_.options.Get(option::kVerifyLevel);
    const int mv = i >= 0 && i < int64_t(w_.verifyLevels.size()) ? w_.verifyLevels[size_t(i)].millivolts : 0;
    return mv > 0 ? mv : VccMv();
  }
  int Contact() {
    if (row_.list.package && row_.list.package->noContact) return 1;
    return job_.services.ContactCheck(row_.gndPin, row_.contactMask);
  }
  void EraseListed();
  // The part's code protection (ProtectionOf); a part whose bits no table
  // gives ends the operation (ProtectionUnknownText), which NeedsOf has
  // refused before it started.
  CodeProtection Protection() const;
  // The configuration word read in an entry of its own; a protected part is
  // refused (family::kChipProtectedText) with the supplies off; with `data`,
  // a part whose data EEPROM is protected. The caller enters again to read
  // from address 0.
  void RefuseWhenProtected(ProtectedUse use = ProtectedUse::Code);
  // 2007h, in an entry of its own.
  uint16_t ReadConfigWord();
  // The last buffer index write, blank check and verify take in: the
  // calibration word stays out where the window keeps it.
  int CheckedLast() const {
    return w_.list && w_.list->keepsCalibration ? row_.programLast - 2 : row_.programLast;
  }
  struct Calibration {
    uint16_t word = 0x3FFF;    // the last program word
    uint16_t config = 0x3FFF;  // 2007h as read
    uint16_t deviceId = 0;     // 2006h as read
  };
  Calibration ReadCalibration();
  Calibration CalibrationToKeep(bool program);
  void RestoreCalibration(const Calibration& c);
  void AskForCalibration(const Calibration& c);
  void CheckErased(const Calibration& c, bool program, bool data);
  void ReadListedConfig();
  // The words it wrote from 2007h up.
  std::vector<uint16_t> WriteListedConfig(int speed);
  // The word the boxes make, a box the set-up disables (a bit the part
  // lacks, one that is not the user's) left unprogrammed: it takes no part
  // in the write.
  uint16_t ListedConfigWord() const;
  // The configuration words from 2007h up read back in a new entry; false
  // when the part's configuration is not read back (no table row for it).
  bool CheckConfigurationTaken(const std::vector<uint16_t>& written, const std::array<uint16_t, 4>& ids);
  bool CheckDeviceId();
  int RunChecks(Check check);
  void OverCurrent() {
    family::CheckOverCurrent(job_);
  }
  Operation Base(const char* stepText, Check check);
  template <class Check>
  void ReadProgramBlocks(Check check);
  void QueueErase(const Recipe& recipe, bool vccOff);
  void WriteOtpProgram();

  const MidrangeWindow& w_;
  Job& job_;
  const MidrangeRow& row_;
  const MidrangeIcsp icsp_;
};

// Reads the device ID with the supplies off afterwards; a chip other than
// the device list names goes on only when the user says so.
bool Work::CheckDeviceId() {
  icsp_.Enter();
  if (!job_.services.OverCurrentOk()) {
    icsp_.Leave();
    return false;
  }
  icsp_.QueueConfigurationRead();
  icsp_.Leave();
  job_.link.ReadReply();
  const auto reply = job_.link.ReplyBuffer();
  const uint8_t id0 = reply[13] & 0x3F, id1 = reply[12] & 0xE0;
  job_.options.Set(option::kReadSignature, int64_t(id0) | int64_t(id1) << 8);
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0 || expected[0] == 1 || (id0 == expected[0] && id1 == expected[1])) return true;
  return job_.Ask(text::kWrongChip);
}

int Work::RunChecks(Check check) {
  const bool contact = check == Check::Contact || check == Check::ContactAndId;
  const bool id = check == Check::Id || check == Check::ContactAndId;
  const int c = contact ? Contact() : 1;
  if (c == 0) return 0;
  if (id && !CheckDeviceId()) return 0;
  return c;
}

// The handlers' common frame: the checks, the step text, the over-current
// check after the power-up, and both supply pins off at every end.
Operation Work::Base(const char* stepText, Check check) {
  Operation op;
  op.contactCheck = [this, check] { return RunChecks(check); };
  op.stepText = stepText;
  op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { icsp_.Leave(); };
  return op;
}

// The program words, block by block of the profile's size, each block
// checked by `check(block start, reply)`.
template <class Check>
void Work::ReadProgramBlocks(Check check) {
  const int last = row_.programLast;
  const int words = icsp_.profile().blockWords;
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int a = 0; a < last; a += 2 * words) {
    job_.report.Progress(a);
    icsp_.ReadProgramBlock(reply, words);
    check(a, std::span<const uint8_t>(reply).first(size_t(2 * words)));
  }
}

CodeProtection Work::Protection() const {
  if (auto cp = ProtectionOf(w_, row_, job_.selection)) return *cp;
  throw OperationFailed(ProtectionUnknownText(job_.selection.model));
}

uint16_t Work::ReadConfigWord() {
  icsp_.Enter();
  OverCurrent();
  icsp_.QueueConfigurationRead();
  job_.link.ReadReply();
  icsp_.Leave();
  const auto reply = job_.link.ReplyBuffer();
  return uint16_t(reply[14] | reply[15] << 8);
}

void Work::RefuseWhenProtected(ProtectedUse use) {
  const CodeProtection cp = Protection();
  if (use == ProtectedUse::Data && !cp.codeHidesData && cp.dataBits == 0) return;
  icsp_.QueueConfigurationRead();
  job_.link.ReadReply();
  icsp_.Leave();
  const auto reply = job_.link.ReplyBuffer();
  const uint32_t word = uint32_t(reply[14] | reply[15] << 8);
  pic::RefuseWhenProtected(cp, use, word);
}

family::Result Work::Blank() {
  Operation op = Base(w_.texts.blanking, w_.checks.blank);
  op.powerUp = [&] { icsp_.Enter(); };
  op.work = [&] {
    icsp_.QueueConfigurationRead();
    job_.link.ReadReply();
    icsp_.Leave();
    const auto reply = job_.link.ReplyBuffer();
    pic::RefuseWhenProtected(Protection(), uint32_t(reply[14] | reply[15] << 8));
    // The bits the window wants erased, of those the part has: a bit the
    // part does not implement reads as its data sheet says (bits 12-9 of the
    // PIC16F62xA read 0 on a blank chip).
    uint16_t mask = w_.list ? w_.list->configBlankMask : 0x3FFF;
    if (const proto::ConfigLocation* word = family::ConfigLocationOf(job_.selection, "2007h"))
      mask = uint16_t(mask & word->implemented);
    if (((reply[14] | reply[15] << 8) & mask) != mask) throw OperationFailed(w_.texts.configNotBlank);
    icsp_.Enter();
    OverCurrent();
    job_.link.FlushQueue();
    ReadProgramBlocks([&](int a, std::span<const uint8_t> block) {
      for (int k = 0; k < icsp_.profile().blockWords; ++k) {
        if (a + 2 * k + 1 > CheckedLast()) break;
        if (block[size_t(2 * k)] != 0xFF || (block[size_t(2 * k + 1)] & 0x3F) != 0x3F) {
          job_.report.Progress(a);
          throw OperationFailed(text::kNotBlank);
        }
      }
    });
    job_.report.Status(w_.texts.blank);
  };
  return family::Execute(op, job_);
}

void Work::WriteOtpProgram() {
  OtpWordWriter writer(job_.link, icsp_, w_.otpRecipe);
  const int last = row_.programLast;
  for (int b = 0; b + 1 <= last; b += 2) {
    if (b % 256 == 0) job_.report.Progress(b);
    if (!writer.Program(BufferWord(job_.buffer, uint32_t(b)))) {
      job_.report.Progress(b);
      char failed[64];
      std::snprintf(failed, sizeof failed, text::kWordFailed, unsigned(b / 2));
      throw OperationFailed(failed);
    }
  }
}

family::Result Work::Write() {
  const int last = row_.programLast;
  const int flushBytes = 2 * std::max(1, icsp_.profile().flushEveryWords);
  const int speed = SpeedFactor();
  Operation op = Base(w_.texts.writing, w_.checks.write);
  op.powerUp = [&] {
    MaskProgramImage(job_.buffer, uint32_t(last));
    icsp_.VppOff();
    icsp_.Enter();
  };
  op.work = [&] {
    // The configuration word in an entry of its own, before any word is
    // programmed.
    RefuseWhenProtected(ProtectedUse::CodeWrite);
    icsp_.VppOff();
    icsp_.Enter();
    OverCurrent();
    if (w_.otp) {
      WriteOtpProgram();
    } else {
      // Besides every flushBytes, the queue goes out between two words once
      // their waits reach half the link's time-out ("dly=" of a line and the
      // slow speed make them long): no transfer holds more of the
      // programmer's time than the link waits for its reply.
      for (int b = 0; b + 1 <= CheckedLast(); b += 2) {
        icsp_.WriteWord(BufferWord(job_.buffer, uint32_t(b)), speed);
        if (b % flushBytes == 0 || job_.link.QueuedWaitUs() >= lnk::kLongestTransferWaitUs) {
          if (b % flushBytes == 0) job_.report.Progress(b);
          job_.link.FlushQueue();
        }
      }
    }
    job_.report.Progress(last);
    icsp_.Leave();
    job_.report.Status(w_.texts.written);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  const int level = VerifyMillivolts();
  Operation op = Base(text::kVerifying, w_.checks.verify);
  op.powerUp = [&] {
    icsp_.EnterProgramMode();
    job_.link.SetVccMillivolts(level);
    icsp_.VppAndMode();
  };
  op.work = [&] {
    RefuseWhenProtected();
    icsp_.EnterProgramMode();
    job_.link.SetVccMillivolts(level);
    icsp_.VppAndMode();
    OverCurrent();
    job_.link.FlushQueue();
    const auto image = job_.Bytes(0, row_.programLast + 1);
    ReadProgramBlocks([&](int a, std::span<const uint8_t> block) {
      for (int k = 0; k < icsp_.profile().blockWords; ++k) {
        const size_t at = size_t(a + 2 * k);
        if (a + 2 * k + 1 > CheckedLast()) break;
        if (block[size_t(2 * k)] != image[at] || (block[size_t(2 * k + 1)] & 0x3F) != (image[at + 1] & 0x3F)) {
          job_.report.Progress(int64_t(at));
          throw OperationFailed(text::kVerifyError);
        }
      }
    });
    job_.report.Status(text::kOk);
    job_.report.Progress(row_.programLast);
  };
  op.switchOff = [&] {
    icsp_.Leave();
    job_.link.SetVccMillivolts(VccMv());
  };
  return family::Execute(op, job_);
}

family::Result Work::Read() {
  const int last = row_.programLast;
  Operation op = Base(text::kReading, w_.checks.read);
  op.powerUp = [&] { icsp_.Enter(); };
  op.work = [&] {
    RefuseWhenProtected();
    icsp_.Enter();
    OverCurrent();
    job_.link.FlushQueue();
    ReadProgramBlocks([&](int a, std::span<const uint8_t> block) {
      const auto dest = job_.Bytes(a, int64_t(block.size()));
      std::copy(block.begin(), block.end(), dest.begin());
    });
    MaskProgramImage(job_.buffer, uint32_t(last));
    job_.report.Progress(last);
    icsp_.Leave();
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

// One erase sequence in an entry of its own, the supplies checked after
// the power-up.
void Work::QueueErase(const Recipe& recipe, bool vccOff) {
  icsp_.Enter();
  OverCurrent();
  icsp_.QueueRecipe(recipe);
  if (vccOff) {
    icsp_.Leave();
  } else {
    icsp_.VppOff();
  }
}

// A list-driven window's erase: the chip erase where the part has no data
// EEPROM to choose, else the sequences of the chosen item, each in its own
// entry with the supplies checked after the power-up.
void Work::EraseListed() {
  const ListDriven& l = *w_.list;
  const bool chipErase = row_.list.eeBytes <= l.chipEraseUpToEe || l.eraseItems.empty();
  const int64_t item =
      l.eraseItems.empty() ? 0 : std::clamp<int64_t>(job_.options.Get(option::kEraseMode, 0), 0, int64_t(l.eraseItems.size()) - 1);
  const auto recipe = [&](int which) -> const Recipe& {
    return which == 0 ? l.program : which == 1 ? l.data : which == 2 ? l.all : l.chip;
  };
  if (!l.keepsCalibration) {
    // A protected part (CP or CPD) takes only the erase from the
    // configuration area: the item's own sequences leave the protection
    // bits programmed. An item without the program memory is refused.
    const CodeProtection cp = Protection();
    const auto locked = [&cp](uint16_t word) { return cp.Protects(word) || cp.ProtectsData(word); };
    if (chipErase) {
      QueueErase(l.chip, true);
    } else if (const std::vector<int>& items = l.eraseItems[size_t(item)];
               std::none_of(items.begin(), items.end(), [](int which) { return which >= 2; }) &&
               locked(ReadConfigWord())) {
      // (An item with the erase from the configuration area takes the
      // protection with it as it is.)
      if (std::all_of(items.begin(), items.end(), [](int which) { return which == 1; }))
        throw OperationFailed(text::kProtectedItem);
      Recipe whole = {CmdData(cmd::LoadConfiguration, 0x3FFF)};
      whole.insert(whole.end(), l.program.begin(), l.program.end());
      if (row_.list.eeBytes > 0) whole.insert(whole.end(), l.data.begin(), l.data.end());
      QueueErase(whole, true);
    } else {
      for (int which : l.eraseItems[size_t(item)]) QueueErase(recipe(which), which != 1);
    }
    // An erase that ends OK has cleared the protection.
    if (locked(ReadConfigWord())) throw OperationFailed(text::kNotErased);
    return;
  }
  bool program = chipErase, data = false;
  std::vector<std::pair<Recipe, bool>> erases;  // the sequence, and whether Vcc goes off after it
  if (chipErase) {
    erases.push_back({l.chip, true});
  } else {
    for (int which : l.eraseItems[size_t(item)]) {
      program = program || which != 1;
      data = data || which != 0;
      erases.push_back({recipe(which), which != 1});
    }
  }
  // The calibration word and 2007h first; a chip whose word cannot be kept
  // is refused before anything is erased.
  const Calibration kept = CalibrationToKeep(program);
  const bool codeProtected = l.cpMask != 0 && (kept.config & l.cpMask) == 0;
  if (!chipErase) {
    if (codeProtected) {
      // Protected program memory (the word to write back given by the
      // user) takes only the erase from the configuration area.
      Recipe whole = {CmdData(cmd::LoadConfiguration, 0x3FFF)};
      whole.insert(whole.end(), l.program.begin(), l.program.end());
      if (row_.list.eeBytes > 0) whole.insert(whole.end(), l.data.begin(), l.data.end());
      erases = {{whole, true}};
      data = row_.list.eeBytes > 0;
    } else if (data && l.cpdMask != 0 && (kept.config & l.cpdMask) == 0) {
      // A protected data EEPROM takes only the erase from the configuration
      // area, which takes the program memory with it.
      if (!program) throw OperationFailed(text::kDataProtectedItem);
      Recipe whole = {CmdData(cmd::LoadConfiguration, 0x3FFF)};
      whole.insert(whole.end(), l.program.begin(), l.program.end());
      whole.insert(whole.end(), l.data.begin(), l.data.end());
      erases = {{whole, true}};
    }
  }
  try {
    for (const auto& [r, vccOff] : erases) QueueErase(r, vccOff);
    RestoreCalibration(kept);
  } catch (...) {
    // The word stays with the window: the status says so, and the next
    // erase writes it back.
    job_.report.Status(Printf(text::kCalibrationNotWritten, kept.word, (kept.config >> 12) & 3u));
    throw;
  }
  job_.options.values.erase(option::kHeldCalibration);
  job_.options.values.erase(option::kHeldConfig);
  job_.options.values.erase(option::kHeldDeviceId);
  // A word the user gave is back in the chip it was given for: it serves no
  // other chip (the next of a lot reads the same 2006h and 2007h).
  job_.options.values.erase(option::kUserCalibration);
  job_.options.values.erase(option::kUserCalibrationChip);
  CheckErased(kept, program, data);
}

// The calibration word (the last program word) and 2007h, each read in an
// entry of its own.
Work::Calibration Work::ReadCalibration() {
  Calibration c;
  std::array<uint8_t, lnk::kReplySize> reply{};
  icsp_.Enter();
  OverCurrent();
  for (int i = 0; i < row_.list.flaWords - 1; ++i) icsp_.SendCommand(icsp_.Code(cmd::Increment));
  job_.link.FlushQueue();
  icsp_.ReadProgramBlock(reply, 1);
  c.word = ReplyWord(reply, 0);
  icsp_.Leave();
  icsp_.Enter();
  OverCurrent();
  const std::array<uint16_t, 8> area = icsp_.ReadConfigurationArea();
  c.deviceId = area[6];
  c.config = area[7];
  icsp_.Leave();
  return c;
}

// The bits of 2007h an erase of the configuration area sets: the band-gap
// bits 12-13 and the configuration bits 0-7 (bits 9-11 read 0 on these
// parts).
constexpr uint16_t kErasedConfigBits = 0x30FF;

// What the erase writes back: the chip's calibration word when it holds a
// calibration instruction, else the word a failed erase on this same chip
// left with the window (same device ID, 2007h as held or erased; the
// chip's own band-gap bits where it still has them). A protected chip (its program memory reads 0000h) or a word that
// is no calibration instruction is refused with the value read. The word
// kept is shown at once and stays with the window until written back.
Work::Calibration Work::CalibrationToKeep(bool program) {
  const ListDriven& l = *w_.list;
  // A word the user gave serves this one erase.
  const int64_t given = job_.options.Get(option::kGivenCalibration, -1);
  job_.options.values.erase(option::kGivenCalibration);
  Calibration c = ReadCalibration();
  if (l.cpMask != 0 && (c.config & l.cpMask) == 0) {
    // Protected: the word reads 0000h. The program memory erase writes
    // back the word the user gave for this very chip; without one the
    // window asks for it.
    const bool forThisChip = job_.options.Get(option::kCalibrationChip, -1) == (int64_t(c.deviceId) << 16 | c.config);
    if (!program || given < 0 || !IsRetlw(uint16_t(given)) || !forThisChip) {
      if (program) AskForCalibration(c);
      throw OperationFailed(Printf(text::kCalibrationProtected, c.word));
    }
    c.word = uint16_t(given);
  }
  if (!IsRetlw(c.word)) {
    const int64_t held = job_.options.Get(option::kHeldCalibration, -1);
    const int64_t heldConfig = job_.options.Get(option::kHeldConfig, -1);
    // 2007h as an erase of the configuration area leaves it: the band-gap
    // bits and the configuration bits all ones.
    const bool erased = (c.config & kErasedConfigBits) == kErasedConfigBits;
    const bool sameChip = job_.options.Get(option::kHeldDeviceId, -1) == c.deviceId &&
                          (c.config == heldConfig || erased);
    if (held < 0 || heldConfig < 0 || !IsRetlw(uint16_t(held)) || !sameChip)
      throw OperationFailed(Printf(text::kCalibrationNotRetlw, c.word));
    c.word = uint16_t(held);
    // The band-gap bits the failed erase cleared (a chip that still reads
    // its 2007h as held has them anyway).
    c.config = uint16_t(heldConfig);
  }
  job_.options.Set(option::kHeldCalibration, c.word);
  job_.options.Set(option::kHeldConfig, c.config);
  job_.options.Set(option::kHeldDeviceId, c.deviceId);
  job_.report.Status(Printf(text::kCalibrationHeld, c.word, (c.config >> 12) & 3u));
  return c;
}

// The question for a protected chip's calibration word: the chip it is
// about, and the word the user gave for this very chip before (the same
// 2006h and 2007h); a word given for another chip is dropped.
void Work::AskForCalibration(const Calibration& c) {
  job_.options.Set(option::kCalibrationUnreadable, 1);
  const int64_t chip = int64_t(c.deviceId) << 16 | c.config;
  job_.options.Set(option::kCalibrationChip, chip);
  job_.options.values.erase(option::kOfferedCalibration);
  const int64_t word = job_.options.Get(option::kUserCalibration, -1);
  if (word >= 0 && job_.options.Get(option::kUserCalibrationChip, -1) == chip) {
    job_.options.Set(option::kOfferedCalibration, word);
    return;
  }
  job_.options.values.erase(option::kUserCalibration);
  job_.options.values.erase(option::kUserCalibrationChip);
}

// After the erase: the calibration word back in the last program word;
// the IDs erased to 3FFFh and 2007h all ones but the chip's bits 12-15.
void Work::RestoreCalibration(const Calibration& c) {
  // Never a last word that is no calibration instruction.
  if (!IsRetlw(c.word)) throw OperationFailed(Printf(text::kCalibrationNotRetlw, c.word));
  // Both supplies off first: the data erase leaves VDD on, and these parts
  // enter programming mode only with MCLR raised before VDD.
  icsp_.Leave();
  icsp_.Enter();
  OverCurrent();
  for (int i = 0; i < row_.list.flaWords - 1; ++i) icsp_.SendCommand(icsp_.Code(cmd::Increment));
  icsp_.WriteWord(c.word);
  icsp_.Leave();
  icsp_.Enter();
  OverCurrent();
  icsp_.SendCommandData(icsp_.Code(cmd::LoadConfiguration), 0x3FFF);
  for (int i = 0; i < 7; ++i) icsp_.WriteWord(0x3FFF);
  icsp_.WriteWord(uint16_t((c.config & 0xF000) | 0x0FFF));
  icsp_.Leave();
}

// An erase that says "OK" has erased the chip: the program words below the
// calibration word and the data EEPROM as erased, the protection bits
// clear, the calibration word and band-gap bits as kept.
void Work::CheckErased(const Calibration& c, bool program, bool data) {
  const ListDriven& l = *w_.list;
  const int calibrationAt = row_.list.flaWords - 1;
  icsp_.Enter();
  OverCurrent();
  job_.link.FlushQueue();
  ReadProgramBlocks([&](int a, std::span<const uint8_t> block) {
    for (int k = 0; k < int(block.size() / 2); ++k) {
      const int n = a / 2 + k;
      const uint16_t word = ReplyWord(block, k);
      const bool good = n == calibrationAt ? word == c.word : n > calibrationAt || !program || word == 0x3FFF;
      if (!good) {
        job_.report.Progress(2 * n);
        throw OperationFailed(text::kNotErased);
      }
    }
  });
  icsp_.Leave();
  icsp_.Enter();
  OverCurrent();
  const uint16_t config = icsp_.ReadConfigurationArea()[7];
  icsp_.Leave();
  const uint16_t protection = uint16_t(l.cpMask | l.cpdMask);
  if ((config & protection) != protection || (config & 0x3000) != (c.config & 0x3000))
    throw OperationFailed(text::kNotErased);
  if (!data || !row_.hasData()) return;
  icsp_.Enter();
  OverCurrent();
  job_.link.FlushQueue();
  std::array<uint8_t, lnk::kReplySize> reply{};
  const int words = icsp_.profile().blockWords;
  for (int n = 0; n <= row_.dataLast; n += words) {
    icsp_.ReadDataBlock(reply, words);
    for (int k = 0; k < words && n + k <= row_.dataLast; ++k)
      if (reply[size_t(2 * k)] != 0xFF) throw OperationFailed(text::kNotErased);
  }
  icsp_.Leave();
}

family::Result Work::Erase() {
  if (w_.erase == EraseStyle::None || row_.erase == EraseCommands::None)
    return family::Result::Failed(family::Outcome::Refused);
  const EraseRecipes& r = icsp_.profile().erase;
  Operation op = Base(text::kErasing, w_.checks.erase);
  op.overCurrentCheck = nullptr;  // each erase sequence checks after its own power-up
  op.work = [&] {
    if (w_.list) {
      EraseListed();
      job_.report.Status(w_.texts.erased);
      return;
    }
    // A protected part takes the protection off only with the erase of
    // everything: another choice is refused before anything is erased,
    // and an erase that ends OK has cleared the protection.
    const CodeProtection cp = Protection();
    const auto locked = [&cp](uint16_t word) { return cp.Protects(word) || cp.ProtectsData(word); };
    const int64_t mode = job_.options.Get(option::kEraseMode, 3);
    if (w_.erase != EraseStyle::WholeChip && mode >= 0 && mode < 3 && locked(ReadConfigWord()))
      throw OperationFailed(text::kProtectedItem);
    if (w_.erase == EraseStyle::WholeChip) {
      QueueErase(r.all, true);
    } else {
      switch (mode) {
        case 0:
          QueueErase(r.program, true);
          break;
        case 1:
          QueueErase(r.data, false);
          break;
        case 2:
          QueueErase(r.program, true);
          QueueErase(r.data, false);
          break;
        default:
          QueueErase(r.all, true);
          QueueErase(r.data, false);
          break;
      }
    }
    icsp_.Leave();
    if (locked(ReadConfigWord())) throw OperationFailed(text::kNotErased);
    job_.report.Status(w_.texts.erased);
  };
  return family::Execute(op, job_);
}

// The configuration area of a list-driven window: one box per bit (ticked =
// 0), the second word's three boxes where the line has "cf2=".
void Work::ReadListedConfig() {
  const ListDriven& l = *w_.list;
  const auto w = icsp_.ReadConfigurationArea();
  const auto reply = job_.link.ReplyBuffer();
  const uint16_t config = uint16_t((reply[14] | reply[15] << 8) & l.configReadMask);
  const uint16_t config2 = icsp_.profile().configWords > 8 ? ReplyWord(reply, 8) : 0x3FFF;
  icsp_.Leave();
  const uint16_t id = IdFromLocations({w[0], w[1], w[2], w[3]});
  ShowConfig(config, ConfigLayout::List, job_.options);
  job_.options.Set(option::kConfig2, ((config2 & 0x01) ? 0 : 1) | ((config2 & 0x02) ? 0 : 2) | ((config2 & 0x40) ? 0 : 4));
  job_.options.Set(option::kIdValue, id);
  job_.options.SetText(option::kId, Hex4(id));
  job_.options.SetText(option::kDeviceId, Hex4(w[6] & l.deviceIdMask));
  job_.options.SetText(std::string(family::kCaptionPrefix) + "Label3", "Config = " + Hex4(config) + " ");
  job_.report.Status(row_.list.cf2 != 0 ? "Config1=" + Hex4(config) + ", Config2=" + Hex4(config2)
                                        : "Config = " + Hex4(config));
}

uint16_t Work::ListedConfigWord() const {
  family::Options boxes = job_.options;
  if (w_.setup.disabledBoxes)
    boxes.Set(option::kConfig, boxes.Get(option::kConfig, 0) & ~w_.setup.disabledBoxes(row_, job_.selection));
  return ComposeConfig(boxes, ConfigLayout::List);
}

// The IDs, then the configuration word(s).
std::vector<uint16_t> Work::WriteListedConfig(int speed) {
  const uint16_t config = ListedConfigWord();
  const int64_t boxes2 = job_.options.Get(option::kConfig2, 0);
  const uint16_t config2 = uint16_t(((boxes2 & 1) ? 0 : 0x01) | ((boxes2 & 2) ? 0 : 0x02) | ((boxes2 & 4) ? 0 : 0x40));
  const uint16_t id = uint16_t(job_.options.Get(option::kIdValue, 0xFFFF));
  const auto ids = IdLocations(id);
  if (w_.list->configWrite == ConfigWrite::IdsThenBegin) {
    icsp_.SendCommandData(icsp_.Code(cmd::LoadConfiguration), 0x3FFF);
    for (uint16_t w : ids) icsp_.WriteWord(w, speed);
    for (int i = 0; i < 3; ++i) icsp_.SendCommand(icsp_.Code(cmd::Increment));
    icsp_.SendCommandData(icsp_.Code(cmd::LoadProgram), config);
    icsp_.SendCommand(cmd::BeginEraseProgram);
    job_.link.QueueCmd1(OpWait10ms);
    return {config};
  }
  if (w_.list->gridWords > 0) {
    const int64_t packed = job_.options.Get(option::kConfigWords, -1);
    // The IDs, 2004h-2006h (which take no writes) and the words; 2009h,
    // the factory's calibration on these parts, is not the user's to write.
    icsp_.SendCommandData(icsp_.Code(cmd::LoadConfiguration), 0x3FFF);
    for (int k = 0; k < 4; ++k) icsp_.WriteWord(ids[size_t(k)], speed);
    for (int k = 0; k < 3; ++k) icsp_.WriteWord(0x3FFF, speed);
    std::vector<uint16_t> words;
    for (int k = 0; k < w_.list->gridWrittenWords; ++k) words.push_back(uint16_t((packed >> (14 * k)) & 0x3FFF));
    for (uint16_t w : words) icsp_.WriteWord(w, speed);
    return words;
  }
  if (w_.list->keepsCalibration) {
    // The chip's bits 12-15 (the band-gap bits) stay as they are; the
    // window keeps the merged word.
    const uint16_t chip = icsp_.ReadConfigurationArea()[7];
    icsp_.Leave();
    icsp_.Enter();
    OverCurrent();
    const uint16_t merged = uint16_t((config & 0x0FFF) | (chip & 0xF000));
    icsp_.WriteConfigurationArea(ids, merged, speed);
    ShowConfig(merged, ConfigLayout::List, job_.options);
    job_.options.SetText(std::string(family::kCaptionPrefix) + "Label3", "Config = " + Hex4(merged) + " ");
    return {merged};
  }
  icsp_.WriteConfigurationArea(ids, config, speed);
  if (row_.list.cf2 == 0) return {config};
  icsp_.WriteWord(config2, speed);
  return {config, config2};
}

bool Work::CheckConfigurationTaken(const std::vector<uint16_t>& written, const std::array<uint16_t, 4>& ids) {
  const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
  icsp_.Enter();
  OverCurrent();
  icsp_.QueueConfigurationRead();
  std::array<uint8_t, lnk::kReplySize> reply{};
  job_.link.ReadReply(reply);
  icsp_.Leave();
  // The ID locations 2000h-2003h, read as 读配置 reads them: four 14-bit
  // words, every bit readable whatever the protection (the parts'
  // programming specifications), whether or not the part has a row.
  for (int k = 0; k < 4; ++k)
    if (((ReplyWord(reply, k) ^ ids[size_t(k)]) & kIdWordBits) != 0) {
      char failed[64];
      std::snprintf(failed, sizeof failed, text::kIdNotTaken, unsigned(0x2000 + k));
      throw OperationFailed(failed);
    }
  if (!part) return false;
  // Each word over the bits the part implements (2007h, 2008h of its row):
  // a bit it does not have reads as its data sheet says, whatever the
  // window wrote there.
  for (size_t k = 0; k < written.size() && 7 + int(k) < icsp_.profile().configWords; ++k)
    if (const proto::ConfigLocation* where = part->Find(k == 0 ? "2007h" : "2008h"))
      family::CheckConfigurationTaken(ReplyWord(reply, 7 + int(k)), written[k], *where);
  return true;
}

family::Result Work::ReadConfig() {
  Operation op = Base("", w_.checks.readConfig);
  op.powerUp = [&] { icsp_.Enter(); };
  if (w_.list && w_.list->gridWords > 0) {
    op.work = [&] {
      const int words = w_.list->gridWords;
      const auto w = icsp_.ReadConfigurationArea();
      const auto reply = job_.link.ReplyBuffer();
      icsp_.Leave();
      const uint16_t id = IdFromLocations({w[0], w[1], w[2], w[3]});
      int64_t packed = 0;
      std::string shown;
      for (int k = 0; k < words; ++k) {
        const uint16_t word = ReplyWord(reply, 7 + k);
        packed |= int64_t(word) << (14 * k);
        shown += Hex4(word) + ",";
      }
      job_.options.Set(option::kConfigWords, packed);
      job_.options.Set(option::kSavedConfig, w[7]);
      job_.options.Set(option::kIdValue, id);
      job_.options.SetText(option::kId, Hex4(id));
      job_.options.SetText(option::kDeviceId, Hex4(w[6] & w_.list->deviceIdMask));
      job_.report.Status(shown);
    };
    return family::Execute(op, job_);
  }
  if (w_.list && w_.list->configGrid) {
    op.work = [&] {
      const auto w = icsp_.ReadConfigurationArea();
      icsp_.Leave();
      const uint16_t id = IdFromLocations({w[0], w[1], w[2], w[3]});
      job_.options.Set(option::kIdValue, id);
      job_.options.SetText(option::kId, Hex4(id));
      job_.report.Status("Config:" + Hex4(w[7]) + ", user ID:" + Hex4(id));
    };
    return family::Execute(op, job_);
  }
  if (w_.list) {
    op.work = [&] { ReadListedConfig(); };
    return family::Execute(op, job_);
  }
  op.work = [&] {
    const auto w = icsp_.ReadConfigurationArea();
    icsp_.Leave();
    const uint16_t id = IdFromLocations({w[0], w[1], w[2], w[3]});
    const uint16_t config = w[7];  // the 14 bits of the word; the top bits of the reply carry nothing
    ShowConfig(config, row_.layout, job_.options);
    job_.options.Set(option::kIdValue, id);
    job_.options.SetText(option::kId, Hex4(id));
    job_.options.SetText(option::kDeviceId, Hex4(w[6] & 0x3FE0));
    job_.report.Status("Config = " + Hex4(config));
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteConfig() {
  const int speed = SpeedFactor();
  uint16_t config = 0;
  uint16_t id = 0;
  Operation op = Base(w_.texts.writingConfig, w_.checks.writeConfig);
  op.powerUp = [&] {
    config = w_.list && w_.list->configGrid ? uint16_t(job_.options.Get(option::kConfig, 0xFFFF))
             : row_.layout == ConfigLayout::List ? ListedConfigWord()
                                                 : ComposeConfig(job_.options, row_.layout);
    // The grid window's words are the grid's: no single word to show.
    if (!(w_.list && w_.list->gridWords > 0))
      job_.report.Status("Config = " + Hex4(config) + (w_.list && !w_.list->configGrid ? " " : ""));
    id = uint16_t(job_.options.Get(option::kIdValue, 0xFFFF));
    ParseIdText(job_.options.Text(option::kId), id);  // a text without a hex digit keeps the ID
    job_.options.Set(option::kIdValue, id);
    icsp_.Enter();
  };
  op.work = [&] {
    std::vector<uint16_t> written;
    if (w_.list && !w_.otp) {
      written = WriteListedConfig(speed);
    } else if (w_.otp) {
      // The ID locations and the configuration word by pulses and verify;
      // 2004h-2006h are stepped over (the chip keeps them).
      OtpWordWriter writer(job_.link, icsp_, w_.otpRecipe);
      // The configuration word's verify covers the bits the part has (a part
      // without a table row: all 14).
      const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
      const proto::ConfigLocation* word = part ? part->Find("2007h") : nullptr;
      const uint16_t implemented = uint16_t(word ? word->implemented : 0x3FFF);
      icsp_.SendCommandData(icsp_.Code(cmd::LoadConfiguration), 0x3FFF);
      const auto ids = IdLocations(id);
      for (int k = 0; k < 8; ++k) {
        if (k >= 4 && k < 7) {
          writer.Skip();
          continue;
        }
        if (!(k < 4 ? writer.Program(ids[size_t(k)]) : writer.ProgramVerified(config, 0x3FFF, implemented))) {
          char failed[64];
          std::snprintf(failed, sizeof failed, text::kWordFailed, unsigned(0x2000 + k));
          throw OperationFailed(failed);
        }
      }
    } else {
      icsp_.WriteConfigurationArea(IdLocations(id), config, speed);
      written = {config};
    }
    icsp_.Leave();
    // A flash part's words are read back (an OTP part's were, pulse by pulse).
    const bool compared = written.empty() || CheckConfigurationTaken(written, IdLocations(id));
    if (*w_.texts.configWritten) job_.report.Status(w_.texts.configWritten);
    if (!compared) job_.report.Status(family::kConfigurationUnreadText);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadData() {
  if (!row_.hasData()) return family::Result::Failed(family::Outcome::Refused);
  const int dataLast = row_.dataLast;
  const int words = icsp_.profile().blockWords;
  Operation op = Base(text::kReadingData, w_.checks.readData);
  op.powerUp = [&] { icsp_.Enter(); };
  op.work = [&] {
    // The data EEPROM of a part whose CPD (or code protection) hides it
    // reads as 0: refused before a byte is taken.
    if (const CodeProtection cp = Protection(); cp.codeHidesData || cp.dataBits != 0) {
      RefuseWhenProtected(ProtectedUse::Data);
      icsp_.Enter();
      OverCurrent();
    }
    job_.link.FlushQueue();
    const auto data = job_.Bytes(kDataEepromBase, dataLast + 1);
    std::array<uint8_t, lnk::kReplySize> reply{};
    for (int n = 0; n <= dataLast; n += words) {
      icsp_.ReadDataBlock(reply, words);
      for (int k = 0; k < words && n + k <= dataLast; ++k) data[size_t(n + k)] = reply[size_t(2 * k)];
    }
    job_.link.FlushQueue();
    icsp_.Leave();
    job_.report.Status(text::kDataRead);
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteData() {
  if (!row_.hasData()) return family::Result::Failed(family::Outcome::Refused);
  const int dataLast = row_.dataLast;
  const int words = icsp_.profile().blockWords;
  Operation op = Base(text::kWritingData, w_.checks.writeData);
  op.powerUp = [&] {
    icsp_.VppOff();
    icsp_.Enter();
  };
  op.work = [&] {
    // A data EEPROM the protection hides takes no write (or one no read
    // can confirm): refused before a byte is written.
    if (const CodeProtection cp = Protection(); cp.codeHidesData || cp.dataBits != 0) {
      RefuseWhenProtected(ProtectedUse::Data);
      icsp_.VppOff();
      icsp_.Enter();
      OverCurrent();
    }
    const auto data = job_.Bytes(kDataEepromBase, dataLast + 1);
    for (int i = 0; i <= dataLast; ++i) icsp_.WriteDataByte(data[size_t(i)]);
    job_.link.FlushQueue();
    icsp_.Leave();
    icsp_.Enter();
    OverCurrent();
    std::array<uint8_t, lnk::kReplySize> reply{};
    for (int n = 0; n <= dataLast; n += words) {
      icsp_.ReadDataBlock(reply, words);
      for (int k = 0; k < words && n + k <= dataLast; ++k) {
        if (reply[size_t(2 * k)] != data[size_t(n + k)]) {
          job_.report.Progress(int64_t(kDataEepromBase) + n + k);
          throw OperationFailed(text::kDataWriteError);
        }
      }
    }
    char done[160];
    std::snprintf(done, sizeof done, text::kDataWritten, unsigned(kDataEepromBase),
                  unsigned(kDataEepromBase) + unsigned(dataLast));
    job_.report.Status(done);
  };
  return family::Execute(op, job_);
}

// The check the Auto chain runs once before its first chip: supplies off at
// every end.
family::Result Work::Identify() {
  Operation op;
  op.resetsErrorFlag = false;
  op.work = [&] {
    if (RunChecks(w_.checks.identify) == 0) throw OperationFailed("");
  };
  op.switchOff = [&] { icsp_.Leave(); };
  return family::Execute(op, job_);
}

// The serial number: four bytes of a fresh value, least significant first,
// into the low bytes of four program words from buffer address "add=";
// an address whose bytes leave the program image is refused.
family::Result Work::Serial(SerialSource& serials) {
  const int a = job_.selection.GetParam("add=");
  if (a <= 0) return {};
  if (int64_t(a) + 6 > row_.programLast) {
    job_.report.Status(text::kSerialOutside);
    return family::Result::Failed(family::Outcome::Refused);
  }
  const uint32_t c = serials.Next();
  const auto bytes = job_.Bytes(a, 7);
  for (int i = 0; i < 4; ++i) bytes[size_t(2 * i)] = uint8_t(c >> (8 * i));
  return {};
}

}  // namespace

const char* PackageImages::Of(Package p) const {
  switch (p) {
    case Package::Dip18: return dip18;
    case Package::Dip28: return dip28;
    case Package::Dip40: return dip40;
    case Package::Plcc44: return plcc44;
    case Package::Qfp44: return qfp44;
    case Package::Unknown: break;
  }
  return dip18;
}

std::optional<CodeProtection> ProtectionOf(const MidrangeWindow& w, const MidrangeRow& row,
                                           const family::Selection& selection) {
  if (auto cp = CodeProtectionOf(selection)) return cp;
  if (row.layout != ConfigLayout::List) {
    // A fixed row, for a part it names (another name takes no layout from
    // it): the bits its own boxes write, the Sec box's (box 0) the code's
    // and a CPD box's the data EEPROM's; on a row with data EEPROM and no
    // CPD box the code protection hides the data too (PIC16C84, PIC16F8x).
    if (!row.MadeFor(selection.model)) return std::nullopt;
    const ConfigTable& t = ConfigTableOf(row.layout);
    CodeProtection cp{.location = "2007h"};
    for (const ConfigBox& b : t.boxes) {
      if (b.box == 0) cp.bits = b.mask;
      if (b.box == t.cpdBox) cp.dataBits = b.mask;
    }
    cp.codeHidesData = row.hasData() && cp.dataBits == 0;
    if (cp.bits == 0) return std::nullopt;
    return cp;
  }
  if (!w.list) return std::nullopt;
  // The line's caption table ("cfg="), as the set-up shows it; a value
  // past the window's tables names none (it once took table 0).
  const std::span<const CaptionTable> tables = w.list->bitNames.empty() ? w.list->captions : w.list->bitNames;
  const int cfg = row.list.cfg;
  if (cfg < 0 || size_t(cfg) >= tables.size()) return std::nullopt;
  return ProtectionNamedBy(tables[size_t(cfg)], "2007h");
}

IcspProfile IcspProfileFor(const MidrangeWindow& window, const MidrangeRow& row) {
  IcspProfile p = window.icsp;
  p.erase = window.list ? EraseRecipes{window.list->program, window.list->data, window.list->all}
                        : RecipesOf(row, p.form);
  return p;
}

namespace {

// The set-up of a list-driven window: the package's image (none when the
// line names no package it knows), the captions of the line's tables, the
// controls that follow the line, the supply levels.
void SetupListed(const MidrangeWindow& w, Job& job) {
  const MidrangeRow& r = RowOf(job);
  const ListKeys& k = r.list;
  const ListDriven& l = *w.list;
  job.link.PowerOnDefaults();
  if (k.package && k.package->contactImage) job.link.LoadFpgaImage(k.package->contactImage);
  if (k.package && k.package->image) job.link.LoadFpgaImage(k.package->image);
  job.link.SetVppPin(0);
  job.report.Status(job.link.Connected() ? "" : w.texts.notConnected);
  if (!l.captions.empty()) {
    const CaptionTable& t = l.captions[k.cfg >= 0 && size_t(k.cfg) < l.captions.size() ? size_t(k.cfg) : 0];
    for (int i = 0; i < 16; ++i)
      job.options.SetText(std::string(family::kCaptionPrefix) + "CheckBox" + std::to_string(i + 1), t[size_t(i)]);
  }
  if (!l.captions2.empty() && k.cf2 != 0) {
    const CaptionTable& t = l.captions2[k.cf2 > 0 && size_t(k.cf2) < l.captions2.size() ? size_t(k.cf2) : 0];
    const int entries[] = {0, 1, 6};
    for (int i = 0; i < 3; ++i)
      job.options.SetText(std::string(family::kCaptionPrefix) + "CheckBox" + std::to_string(17 + i),
                          t[size_t(entries[i])]);
  }
  // "ee=1" leaves no data EEPROM to work on (its last index is 0): the data
  // controls go with the engine, which refuses the data operations then.
  job.options.Set(option::kHasData, r.hasData());
  job.options.Set(option::kHasConfig2, k.cf2 != 0);
  if (k.package && k.package->text) job.options.SetText(option::kPackage, k.package->text);
  job.options.Set(option::kDisabledBoxes, w.setup.disabledBoxes ? w.setup.disabledBoxes(r, job.selection) : 0);
  job.link.SetVccMillivolts(k.vccMv);
  if (w.setup.groundRowPin) job.link.SetGndPin(r.gndPin);
  job.link.SetVppMillivolts(w.vppMv);
  job.link.FlushQueue();
}

}  // namespace

family::Result MidrangeEngine::Setup(Job& job) {
  // What an erase held belongs to the chip it read: a new set-up (a device
  // chosen, a chip changed) starts with none.
  for (const char* held : {option::kHeldCalibration, option::kHeldConfig, option::kHeldDeviceId,
                           option::kGivenCalibration, option::kCalibrationUnreadable, option::kCalibrationChip,
                           option::kUserCalibration, option::kUserCalibrationChip, option::kOfferedCalibration})
    job.options.values.erase(held);
  if (window_.list) {
    family::Result r = family::Guard(job, [&] { SetupListed(window_, job); });
    if (r.outcome == family::Outcome::Done && RowOf(job).list.pkg == 0) r.message = text::kBadPackage;
    return r;
  }
  return family::Guard(job, [&] {
    const MidrangeRow& r = RowOf(job);
    const MidrangeSetup& s = window_.setup;
    const Package package = PackageOf(r);
    job.link.PowerOnDefaults();
    job.link.LoadFpgaImage(window_.images.Of(package));
    if (s.vppPinOff) job.link.SetVppPin(0);
    job.report.Status(job.link.Connected() ? "OK " : window_.texts.notConnected);
    if (s.packageText) job.options.SetText(option::kPackage, DipText(package));
    if (s.fixedPackageText) job.options.SetText(option::kPackage, s.fixedPackageText);
    job.options.Set(option::kDisabledBoxes, s.disabledBoxes ? s.disabledBoxes(r, job.selection) : 0);
    if (s.releasePins)
      for (int pin = 1; pin <= 40; ++pin)
        if (pin != 20) job.link.SetPinReleased(pin, 1);
    // Socket pin 40 is the data line (RB7) of a 40-pin part: driving it while
    // the chip is unpowered would put 5 V on a pin rated VDD + 0.3 V.
    if (s.pin40High && package != Package::Dip40) job.link.PinHigh(40);
    if (s.vppLevelFirst) {
      job.link.SetVppMillivolts(window_.vppMv);
      job.link.QueueCmd1(OpWait100ms);
      job.link.SetVccMillivolts(window_.vccMv);
    } else {
      job.link.SetVccMillivolts(window_.vccMv);
      job.link.SetVppMillivolts(window_.vppMv);
    }
    if (s.groundRowPin) job.link.SetGndPin(r.gndPin);
    job.link.FlushQueue();
  });
}

family::Needs MidrangeEngine::NeedsOf(family::OpId op, const Job& job) const {
  // A row that refuses every operation says why itself (Run).
  const bool known = *RowOf(job).list.refusal || !RowOf(job).hasChip() ||
                     ProtectionOf(window_, RowOf(job), job.selection).has_value();
  return ProtectionNeed(op, known, job.selection, {.bufferWindow = op == family::op::Write || op == family::op::WriteData});
}

family::Result MidrangeEngine::Run(family::OpId op, Job& job) {
  if (const char* refusal = RowOf(job).list.refusal; *refusal) {
    job.report.Status(refusal);
    return family::Result::Failed(family::Outcome::Refused);
  }
  if (!RowOf(job).hasChip()) {
    job.report.Status(text::kNoChip);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(window_, job);
  switch (op) {
    case family::op::Read: return work.Read();
    case family::op::Blank: return work.Blank();
    case family::op::Erase: return work.Erase();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::WriteConfig: return work.WriteConfig();
    case family::op::ReadData: return work.ReadData();
    case family::op::WriteData: return work.WriteData();
    case family::op::Identify: return work.Identify();
    case kSerialOp: return work.Serial(serials_);
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t MidrangeEngine::JobEnd(const std::any& row) const {
  if (const auto& r = std::any_cast<const MidrangeRow&>(row); r.list.listed) return r.list.bufferEnd;
  return window_.bufferEnd >= 0 ? window_.bufferEnd : std::any_cast<const MidrangeRow&>(row).programLast;
}

int64_t MidrangeEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const MidrangeRow&>(row).programLast;
}

}  // namespace pic
