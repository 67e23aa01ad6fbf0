// The PIC17C4x engine.
#include "families/pic/P17Engine.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/PackageSetup.h"
#include "families/pic/Pic30Texts.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace pic {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;

// The chip's programming supply: 13 V +- 0.25 V (the 12.7 V the window
// set lay below the range).
constexpr int kVppMv = 13000;
constexpr uint16_t kConfigBase = 0xFE00;

// The mask comes from "pm=", not from the package. The 40-pin DIP sits with
// chip pin n at socket pin n + 20 (n - 20 above 20): its second VSS (chip
// pin 31 beside VSS 10, PIC17C4X PDIP-40) at socket pin 11 is fed too.
constexpr DevicePackage kPackages[] = {
    {40, "at90s8535dip48.bmp", "pic17dip40.bit", 12, 21, 30, 0, true, {.vss = {11}}},
    {45, "qfp44.bmp", "pic17TQFP44.bit", 11, 21, 31},
    {44, "p44.bmp", "pic17PLCC44.bit", 33, 42, 31},
};

constexpr uint64_t Range(int first, int last) {
  uint64_t m = 0;
  for (int p = first; p <= last; ++p) m |= uint64_t(1) << (p - 1);
  return m;
}

std::string Format(const char* format, unsigned v) {
  char t[64];
  std::snprintf(t, sizeof t, format, v);
  return t;
}

// The part's own power-down, named to the link at every entry so that every
// end of the session takes it (the operation's own, an over-current, a link
// failure): the entry in reverse. A programming pulse ends; MCLR's latch
// goes low, so that with Vpp off its driver holds the chip in reset (MCLR
// at VIL); the bus to zero; then TEST low (the entry raises it with MCLR
// low) and the lines at rest; then the link's power-down, VDD last. TEST
// never stays high as VDD goes.
struct P17PowerDown {
  int mclrPin = 0;
  void operator()(lnk::Link& l) const {
    l.FpgaLineClear(2);
    l.PinLow(mclrPin);
    l.SetVppPin(0);
    l.WritePort(0, 0x00);
    l.WritePort(1, 0x00);
    for (int line : {5, 4, 3}) l.FpgaLineClear(line);
    l.PowerDown();
  }
};

class Work {
 public:
  explicit Work(Job& job) : job_(job), row_(job.RowAs<P17Row>()), l_(job.link) {}

  family::Result Blank() { return ReadOp(text30::kP17Blanking, Mode::Blank); }
  family::Result Read() { return ReadOp(text30::kP17Reading, Mode::Read); }
  family::Result Verify() { return ReadOp(text30::kP17Verifying, Mode::Verify); }
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();

 private:
  enum class Mode { Blank, Read, Verify };
  void PulseLine(int line, int count) {
    for (int i = 0; i < count; ++i) {
      l_.FpgaLineSet(line);
      l_.FpgaLineClear(line);
    }
  }
  void LatchAddress(uint16_t value) {
    l_.FpgaLineSet(4);
    l_.WritePort(0, value >> 8);
    l_.WritePort(1, value & 0xFF);
    PulseLine(3, 1);
  }
  void ReadWord() {
    PulseLine(3, 1);
    l_.QueueCmd1(OpSample2);
    l_.QueueCmd1(OpSample1);
    PulseLine(3, 2);
  }
  void Enter() {
    l_.SetVccPin(0);
    l_.QueueCmd1(OpWait10ms);
    l_.FpgaLineSet(4);
    l_.FpgaLineClear(2);
    l_.FpgaLineClear(3);
    l_.WritePort(0, 0xE1);
    GroundOtherVss(l_, row_.otherSupply);
    l_.NamePowerDown(P17PowerDown{row_.vppPin});
    family::RaiseVcc(job_, row_.vccPin);
    l_.QueueCmd1(OpWait1ms);
    l_.FpgaLineSet(5);
    family::RaiseVpp(job_, row_.vppPin);
    l_.QueueCmd1(OpWait1ms);
    l_.FlushQueue();
  }
  // The part's power-down where it is still powered (the one named at the
  // entry), else the link's.
  void End() { l_.SupplyPinsOff(); }
  // One word cycle: the word on the bus, the pulse when `pulse`, the bus
  // released, three clock pulses to the next word.
  void WordCycle(uint16_t word, bool pulse, bool config) {
    l_.FpgaLineSet(4);
    l_.WritePort(0, word >> 8);
    l_.WritePort(1, word & 0xFF);
    if (pulse) {
      l_.FpgaLineSet(2);
      l_.QueueCmd1(OpWait1ms);
      l_.FpgaLineClear(2);
    }
    if (config) l_.QueueCmd1(OpWait1ms);
    l_.FpgaLineClear(4);
    PulseLine(3, 3);
  }
  Operation Base(const char* stepText, bool contact) {
    Operation op;
    if (contact) op.contactCheck = [this] { return job_.services.ContactCheck(row_.gndPin, row_.mask); };
    op.stepText = stepText;
    op.powerUp = [this] { Enter(); };
    op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
    op.switchOff = [this] { End(); };
    return op;
  }
  family::Result ReadOp(const char* stepText, Mode mode);
  // The configuration word from FE00h (after the entry).
  uint16_t ReadConfigWord();

  Job& job_;
  const P17Row& row_;
  lnk::Link& l_;
};

family::Result Work::ReadOp(const char* stepText, Mode mode) {
  Operation op = Base(stepText, true);
  op.work = [this, mode] {
    // The configuration word in an entry of its own: a code-protected
    // microcontroller is refused; the chip latches one address an entry.
    {
      const CodeProtection cp = RequireCodeProtection(job_.selection);
      const uint16_t word = ReadConfigWord();
      End();
      RefuseWhenProtected(cp, word);
      Enter();
      family::CheckOverCurrent(job_);
    }
    const auto image = job_.Bytes(0, int64_t(row_.lastCode) + 1);
    LatchAddress(0);
    l_.FpgaLineClear(4);
    std::array<uint8_t, lnk::kReplySize> reply{};
    for (int32_t start = 0; start <= row_.lastCode; start += 64) {
      job_.report.Progress(start);
      for (int i = 0; i < 32; ++i) ReadWord();
      l_.ReadReply(reply);
      const int32_t n = std::min<int32_t>(64, row_.lastCode + 1 - start);
      for (int32_t k = 0; k < n; ++k) {
        const uint8_t b = reply[size_t(k)];
        const bool bad = mode == Mode::Blank ? b != 0xFF : mode == Mode::Verify && b != image[size_t(start + k)];
        if (bad) {
          job_.report.Progress(start + k);
          throw OperationFailed(mode == Mode::Blank ? text30::kP17NotBlank : text30::kP17VerifyError);
        }
        if (mode == Mode::Read) image[size_t(start + k)] = b;
      }
    }
    job_.report.Progress(row_.lastCode);
    End();
    if (mode != Mode::Read) job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  Operation op = Base(text30::kP17Writing, false);
  op.work = [this] {
    // The configuration word in an entry of its own, before any word is
    // programmed.
    {
      const CodeProtection cp = RequireCodeProtection(job_.selection);
      const uint16_t word = ReadConfigWord();
      End();
      RefuseWhenProtected(cp, ProtectedUse::CodeWrite, word);
      Enter();
      family::CheckOverCurrent(job_);
    }
    const auto image = job_.Bytes(0, int64_t(row_.lastCode) + 1);
    LatchAddress(0);
    PulseLine(3, 2);
    for (int32_t i = 0; i < row_.lastCode; i += 2) {
      WordCycle(uint16_t(image[size_t(i + 1)] << 8 | image[size_t(i)]), true, false);
      if ((i & 0xFF) == 0) {
        l_.FlushQueue();
        job_.report.Progress(i);
      }
    }
    l_.FlushQueue();
    job_.report.Progress(row_.lastCode);
    End();
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

// FE00h-FE07h give the word's low byte, FE08h-FE0Fh its high byte.
uint16_t Work::ReadConfigWord() {
  LatchAddress(kConfigBase);
  l_.FpgaLineClear(4);
  for (int i = 0; i < 16; ++i) ReadWord();
  l_.ReadReply();
  const auto r = l_.ReplyBuffer();
  return uint16_t(r[0] | r[16] << 8);
}

family::Result Work::ReadConfig() {
  Operation op = Base("", true);
  op.work = [this] {
    const uint16_t word = ReadConfigWord();
    End();
    job_.report.Status(Format(text30::kP17Config, unsigned((word & 0x7F) | (word >> 8 & 0x80))));
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteConfig() {
  Operation op = Base(text30::kP17WritingConfig, true);
  op.work = [this] {
    std::array<bool, 16> flags{};
    const int64_t boxes = job_.options.Get("config") & ~P17DisabledBoxes(job_.selection);
    for (int box = 0; box < 8; ++box)
      if (const int at = P17ConfigLocation(box); at >= 0 && ((boxes >> box) & 1)) flags[size_t(at)] = true;
    LatchAddress(kConfigBase);
    PulseLine(3, 2);
    uint16_t written = 0xFFFF;
    for (int at = 0; at < 16; ++at) {
      WordCycle(0xFF00, flags[size_t(at)], true);
      if (flags[size_t(at)]) written = uint16_t(written & ~(1u << at));
    }
    l_.FlushQueue();
    // The word read back in a new entry (the address is latched once an
    // entry): a bit the part implements (its configuration table row) that
    // did not take fails the write. These are EPROM parts: one without a
    // row is verified over all 16 bits, never let through unread.
    End();
    const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
    const proto::ConfigLocation* row = part ? part->Find("FE00h") : nullptr;
    const proto::ConfigLocation where =
        row ? *row : family::WindowBits("FE00h", proto::ConfigKind::Config, 0xFFFF, 0xFFFF);
    Enter();
    family::CheckConfigurationTaken(ReadConfigWord(), written, where);
    End();
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

}  // namespace

uint64_t P17ContactMask(int pm) {
  switch (pm) {
    case 1: return Range(7, 33);
    case 2: return Range(1, 40);
    case 3: return Range(1, 21) | Range(23, 42) | Range(47, 48);
    default: return 0;
  }
}

int P17ConfigLocation(int box) {
  static constexpr int kLocations[8] = {0, 1, 2, 3, 4, -1, 6, 15};
  return box >= 0 && box < 8 ? kLocations[box] : -1;
}

int64_t P17DisabledBoxes(const family::Selection& selection) {
  const proto::ConfigLocation* word = family::ConfigLocationOf(selection, "FE00h");
  int64_t disabled = 0;
  for (int box = 0; box < 8; ++box)
    if (const int at = P17ConfigLocation(box); word && at >= 0 && ((word->implemented >> at) & 1) == 0)
      disabled |= int64_t(1) << box;
  return disabled;
}

family::KeySchema P17KeySchema() {
  std::vector<int> packages;
  for (const DevicePackage& p : kPackages) packages.push_back(p.pkg);
  // "fla=" program words, two buffer bytes each (the PIC17C7xx have 16K).
  return {.keys = {{.key = "fla=", .required = true, .min = 1, .max = 0x10000},
                   {.key = "dly="},
                   {.key = "eet="},
                   {.key = "pkg=", .required = true, .values = packages, .text = text30::kBadPackage},
                   {.key = "pm=", .min = 0, .max = 3},
                   {.key = "vcc=", .max = 5500}},
          .images = {{.start = 0, .parts = {{"fla=", 2}}}},
          .vcc = {.key = "vcc=", .fallbackMv = 5000}};
}

P17Row CaptureP17Row(const family::Selection& s) {
  P17Row r;
  static_cast<DeviceRow&>(r) = ReadDeviceRow(s);
  const int fla = s.GetParam("fla=");
  r.lastCode = fla > 0 ? 2 * fla - 1 : -1;
  r.pkg = s.GetParam("pkg=");
  const int vcc = s.GetParam("vcc=");
  r.vccMv = vcc > 0 ? vcc : 5000;
  if (const DevicePackage* p = FindPackage(kPackages, r.pkg)) {
    PutOnPackage(r, *p);
    r.image = p->image;
    r.picture = p->picture;
    r.showImage = r.pkg == 40;
  }
  r.mask = P17ContactMask(s.GetParam("pm="));
  return r;
}

family::Result P17Engine::Setup(Job& job) {
  const P17Row& r = job.RowAs<P17Row>();
  return SetUpOnPackage(job, {.image = r.image, .gndPin = r.gndPin, .vccMv = r.vccMv, .vppMv = kVppMv,
                              .badPackage = r.pkg == 0},
                        [&] { job.options.Set(kP17DisabledBoxes, P17DisabledBoxes(job.selection)); });
}

// A part whose processor-mode bits no configuration-table row gives (the
// PIC17C42 has no PM2: no one layout serves the window) is refused before
// anything reaches the chip.
family::Needs P17Engine::NeedsOf(family::OpId op, const Job& job) const {
  const bool known = !job.RowAs<P17Row>().hasChip() || CodeProtectionOf(job.selection).has_value();
  return ProtectionNeed(op, known, job.selection, {.bufferWindow = op == family::op::Write});
}

family::Result P17Engine::Run(family::OpId op, Job& job) {
  if (!job.RowAs<P17Row>().hasChip()) {
    job.report.Status(text30::kNoChip);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job);
  switch (op) {
    case family::op::Blank: return work.Blank();
    case family::op::Read: return work.Read();
    case family::op::Verify: return work.Verify();
    case family::op::Write: return work.Write();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::WriteConfig: return work.WriteConfig();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

// The hex window (and a saved HEX file) covers the program image.
int32_t P17Engine::JobEnd(const std::any& row) const {
  return std::max<int32_t>(0, std::any_cast<const P17Row&>(row).lastCode);
}

}  // namespace pic
