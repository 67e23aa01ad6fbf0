// The Holtek nibble bus and the Holtek OTP window's engine.
#include "families/mcu_other/HoltekEngine.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/ReadBack.h"
#include "families/mcu_other/OtpFile.h"
#include "families/mcu_other/OtpMcuTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace text = otp_text;
using family::Job;
using family::OperationFailed;

void HoltekBus::PowerUp(const HoltekSetup& s) {
  Line(3, false);
  l_.FlushQueue();
  // VDD first: a line high on the unpowered chip would feed it through its
  // input. Every end of the session goes down as Off does.
  NameImageLinesOff(l_, {0}, true);
  family::RaiseVccWith(l_, s_, s.row.VccPin, {}, s.row.VppPin, true);
  Line(2, true);
  Line(1, true);
  for (int i = 0; i < 11; ++i) l_.QueueCmd1(OpWait10ms);
  l_.FlushQueue();
  family::RaiseVpp(l_, s_, s.row.VppPin);
}

void HoltekBus::Ready() {
  l_.QueueCmd3(OpNop, OpNop, OpNop);
  Line(2, false);
  Line(3, false);
  l_.FlushQueue();
}

void HoltekBus::Strobe(int extraWaits) {
  Line(1, false);
  l_.QueueCmd1(OpNop);
  for (int i = 0; i < extraWaits; ++i) l_.QueueCmd1(OpWait10us);
  Line(1, true);
}

void HoltekBus::SendAddress(int space, uint32_t address, bool fiveNibbles) {
  Line(2, false);
  Line(3, false);
  uint32_t v = fiveNibbles ? uint32_t(space) * 0x40000 + address : uint32_t(space) * 0x4000 + address;
  for (int n = 0; n < (fiveNibbles ? 5 : 4); ++n, v >>= 4) {
    l_.WritePort(0, int(v & 0xFF));
    Strobe();
  }
  l_.QueueCmd1(OpWait10us);
  l_.FlushQueue();
}

void HoltekBus::WriteWord(uint16_t w) {
  uint32_t v = w;
  for (int n = 0; n < 4; ++n, v >>= 4) {
    l_.WritePort(0, int(v & 0xFF));
    Strobe(n == 3 ? 5 : 0);  // the fourth nibble programs the word
  }
  Line(3, true);
  for (int n = 0; n < 4; ++n) Strobe();
  Line(3, false);
}

void HoltekBus::ReadBlock32(std::span<uint8_t, 32> d) {
  for (int i = 0; i < 64; ++i) {
    Line(1, false);
    l_.QueueCmd1(OpSample1);
    Line(1, true);
  }
  std::array<uint8_t, 64> s{};
  l_.ReadReply(s);
  for (size_t k = 0; k < 32; ++k) d[k] = uint8_t((s[2 * k + 1] & 0x0F) << 4 | (s[2 * k] & 0x0F));
}

namespace {

constexpr int kBlockBytes = 32;
constexpr uint32_t kOptionWords = 16;

const HoltekSetup& SetupOf(const Job& job) { return job.RowAs<HoltekSetup>(); }

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0, unsigned e = 0,
                   unsigned f = 0) {
  char t[160];
  std::snprintf(t, sizeof t, format, a, b, c, d, e, f);
  return t;
}

// What Write and Verify take from an .OTP image for this chip.
struct Image {
  OtpLayout layout;
  uint32_t words = 0;  // ROM words from the file's start address to the chip's end
  std::span<const uint8_t> file;

  // ROM word k: from the ROM record where it holds the word, blank (0)
  // beyond it.
  uint16_t Rom(uint32_t k) const {
    const auto byte = [&](uint32_t i) { return i < layout.romBytes ? file[layout.romData + i] : uint8_t(0); };
    return uint16_t(byte(2 * k) | byte(2 * k + 1) << 8);
  }
  uint8_t Option(uint32_t n) const { return file[layout.optionData + n]; }
};

class Work {
 public:
  Work(Job& job, uint32_t& optionStart) : job_(job), s_(SetupOf(job)), bus_(job.link, job.services), optionStart_(optionStart) {}

  family::Result Identify();
  family::Result Blank();
  family::Result Write();
  family::Result Verify();
  family::Result Protect();
  family::Result ReadConfig();
  family::Result Read();
  family::Result FileInfo();

 private:
  family::Operation Base(const char* stepText) {
    family::Operation op;
    op.contactCheck = [this] { return job_.services.ContactCheck(s_.gndPin, s_.row.ContactMask); };
    op.stepText = stepText;
    op.powerUp = [this] { bus_.PowerUp(s_); };
    op.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
    op.switchOff = [this] { bus_.Off(); };
    return op;
  }
  // The supplies off and on again for another space: a fault of the
  // current ends the operation.
  void Reenter() {
    bus_.Off();
    bus_.PowerUp(s_);
    family::CheckOverCurrent(job_);
    bus_.Ready();
  }
  void Address(int space, uint32_t a) { bus_.SendAddress(space, a, s_.fiveNibbles()); }
  // OPTION word 0's security bit, read before the ROM is read, verified or
  // written: a secured part is refused with the supplies off; otherwise the
  // chip is entered again for the ROM.
  void RefuseSecured() {
    if (ReadOptionBlock()[0] & 1) throw OperationFailed(family::kChipProtectedText);
    Reenter();
  }
  // The first block of the OPTION words (word 0 holds the security bit).
  std::array<uint8_t, kBlockBytes> ReadOptionBlock() {
    bus_.Ready();
    Address(2, 0);
    bus_.Line(3, true);
    std::array<uint8_t, kBlockBytes> b{};
    bus_.ReadBlock32(b);
    bus_.Line(2, true);
    return b;
  }
  // The 32 OPTION words (64 bytes) from `start`.
  std::array<uint8_t, 64> ReadOption(uint32_t start) {
    Address(2, start);
    bus_.Line(3, true);
    std::array<uint8_t, 64> o{};
    bus_.ReadBlock32(std::span<uint8_t, 32>(o.data(), 32));
    bus_.ReadBlock32(std::span<uint8_t, 32>(o.data() + 32, 32));
    bus_.Line(3, false);
    bus_.Line(2, true);
    return o;
  }
  // The OPTION words are one-time programmable (blank 0, programming sets
  // bits) and nothing erases them: words 1 to 15 the chip already holds
  // with a bit set that the image leaves 0 (a part written before) are read
  // first, as 校对 reads them, and refused, naming the word, before the ROM
  // or any word is programmed; then the chip is entered again.
  void RefuseOptionsHeldOtherwise(const Image& image) {
    static constexpr const char* kNames[kOptionWords] = {
        "OPTION 0", "OPTION 1", "OPTION 2",  "OPTION 3",  "OPTION 4",  "OPTION 5",  "OPTION 6",  "OPTION 7",
        "OPTION 8", "OPTION 9", "OPTION 10", "OPTION 11", "OPTION 12", "OPTION 13", "OPTION 14", "OPTION 15"};
    const std::array<uint8_t, 64> o = ReadOption(image.layout.optionStart);
    std::vector<family::WrittenCell> cells;
    std::vector<uint32_t> before;
    for (uint32_t k = 1; k < kOptionWords; ++k) {
      cells.push_back({.location = kNames[k],
                       .value = uint32_t(image.Option(2 * k) | image.Option(2 * k + 1) << 8),
                       .cellMask = 0xFFFF});
      before.push_back(uint32_t(o[2 * k] | o[2 * k + 1] << 8));
    }
    family::CheckCellsWritable(job_.selection, cells, before, family::Programmed::One);
    Reenter();
  }
  // OPTION words 1 to 15 (bytes 2-31 from the image's start) as the image
  // gives them; a byte that differs ends the operation with its number.
  void CheckOptionTaken(const Image& image) {
    const std::array<uint8_t, 64> o = ReadOption(image.layout.optionStart);
    for (uint32_t n = 2; n < 2 * kOptionWords; ++n)
      if (o[n] != image.Option(n)) throw OperationFailed(text::kOptionMismatch + std::to_string(n));
  }
  void ShowOption(const std::array<uint8_t, 64>& o) {
    std::string grid;
    for (unsigned r = 0; r < 16; ++r) {
      const unsigned a = o[2 * r] | o[2 * r + 1] << 8, b = o[32 + 2 * r] | o[32 + 2 * r + 1] << 8;
      grid += Format("%02x: %04x    %02x: %04x\n", r, a, r + 32, b);
    }
    job_.options.SetText(kOptionGrid, grid);
  }
  // The .OTP image in the buffer checked for this chip; nothing (with the
  // refusal's message) when it is not one.
  std::optional<Image> LoadImage(std::string& refusal) {
    const int32_t end = job_.jobEnd;
    const std::span<const uint8_t> file = job_.Bytes(0, int64_t(end) + 1);
    std::optional<OtpLayout> l = ParseOtpLayout(file);
    refusal = text::kNotOtpFile;
    const uint32_t chipWords = uint32_t(s_.romWords);
    if (!l || l->romStart >= chipWords || l->optionBytes < 2 * kOptionWords) return std::nullopt;
    // One byte past the ROM is the read-back image's DCh.
    if (l->romBytes > 2 * (chipWords - l->romStart) + 1) {
      refusal = text::kRomTooLong;
      return std::nullopt;
    }
    optionStart_ = l->optionStart;
    return Image{*l, chipWords - l->romStart, file};
  }

  Job& job_;
  const HoltekSetup& s_;
  HoltekBus bus_;
  uint32_t& optionStart_;
};

family::Result Work::Identify() {
  family::Operation op = Base("");
  op.work = [&] {
    lnk::Link& l = job_.link;
    l.QueueCmd3(OpNop, OpNop, OpNop);
    bus_.Line(3, true);
    bus_.Line(2, false);
    l.QueueCmd3(OpNop, OpNop, OpNop);
    l.FlushQueue();
    for (int i = 0; i < 8; ++i) {
      bus_.Line(1, false);
      l.QueueCmd1(OpNop);
      l.QueueCmd1(OpSample1);
      bus_.Line(1, true);
    }
    bus_.Line(2, true);
    bus_.Line(3, false);
    std::array<uint8_t, 64> s{};
    l.ReadReply(s);
    unsigned id = 0;
    for (int i = 0; i < 8; ++i) id |= unsigned(s[size_t(i)] & 1) << i;
    bus_.Off();
    // A wrong ID is shown, not counted as a failure.
    job_.report.Status(Format(id == 0xAD ? text::kIdOk : text::kIdWrong, id));
  };
  return family::Execute(op, job_);
}

family::Result Work::Blank() {
  family::Operation op = Base(text::kBlankChecking);
  op.work = [&] {
    std::array<uint8_t, kBlockBytes> b = ReadOptionBlock();
    if (b[0] & 1) throw OperationFailed(text::kSecured);
    for (uint8_t v : b)
      if (v != 0) throw OperationFailed(text::kOptionNotBlank);
    Reenter();
    Address(0, 0);
    bus_.Line(3, true);
    const int32_t last = s_.romBytes();
    for (int32_t a = 0; a < last; a += kBlockBytes) {
      job_.report.Progress(a);
      bus_.ReadBlock32(b);
      for (int32_t k = 0; k < kBlockBytes && a + k < last; ++k)
        if (b[size_t(k)] != 0) throw OperationFailed(text::kRomNotBlank);
    }
    bus_.Line(2, true);
    job_.report.Progress(last);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  std::string refusal;
  const std::optional<Image> image = LoadImage(refusal);
  if (!image) return family::Result::Failed(family::Outcome::Refused, refusal);
  family::Operation op = Base(text::kWriting);
  op.work = [&] {
    RefuseSecured();
    RefuseOptionsHeldOtherwise(*image);
    Address(0, image->layout.romStart);
    for (uint32_t k = 0; k < image->words; ++k) {
      if ((k & 0x7F) == 0) {
        job_.report.Progress(2 * k);
        job_.link.FlushQueue();
      }
      bus_.WriteWord(image->Rom(k));
    }
    bus_.Line(3, true);
    bus_.Line(2, true);
    job_.link.FlushQueue();
    job_.report.Progress(s_.romBytes());
    Reenter();
    // OPTION words 1 to 15; word 0 (the security bit) is Protect's.
    Address(2, image->layout.optionStart + 1);
    for (uint32_t n = 2; n < 2 * kOptionWords; n += 2) bus_.WriteWord(uint16_t(image->Option(n) | image->Option(n + 1) << 8));
    bus_.Line(3, true);
    bus_.Line(2, true);
    job_.link.FlushQueue();
    // The OPTION words read back as 校对 reads them.
    Reenter();
    CheckOptionTaken(*image);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  std::string refusal;
  const std::optional<Image> image = LoadImage(refusal);
  if (!image) return family::Result::Failed(family::Outcome::Refused, refusal);
  family::Operation op = Base(text::kVerifying);
  op.work = [&] {
    RefuseSecured();
    Address(0, image->layout.romStart);
    bus_.Line(3, true);
    std::array<uint8_t, kBlockBytes> b{};
    for (uint32_t k0 = 0; k0 < image->words; k0 += kBlockBytes / 2) {
      job_.report.Progress(2 * k0);
      bus_.ReadBlock32(b);
      for (uint32_t j = 0; j < kBlockBytes / 2 && k0 + j < image->words; ++j) {
        const uint16_t want = image->Rom(k0 + j) & 0x3FFF;
        if (b[2 * j] != (want & 0xFF) || b[2 * j + 1] != (want >> 8)) throw OperationFailed(text::kCodeMismatch);
      }
    }
    bus_.Line(2, true);
    Reenter();
    CheckOptionTaken(*image);
    job_.report.Progress(s_.romBytes());
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Protect() {
  family::Operation op = Base("");
  op.work = [&] {
    bus_.Ready();
    Address(2, 0);
    bus_.WriteWord(0x0001);
    bus_.Line(3, true);
    bus_.Line(2, true);
    Reenter();
    const std::array<uint8_t, 64> o = ReadOption(0);
    if ((o[0] & 1) == 0) throw OperationFailed(text::kSecureFailed);
    job_.report.Status(text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadConfig() {
  family::Operation op = Base("");
  op.resetsErrorFlag = false;
  op.work = [&] {
    bus_.Ready();
    const std::array<uint8_t, 64> o = ReadOption(optionStart_);
    bus_.Off();
    ShowOption(o);
    job_.report.Status((o[0] & 1) ? text::kShowsSecured : text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Read() {
  family::Operation op = Base(text::kReading);
  op.resetsErrorFlag = false;
  op.work = [&] {
    const uint32_t rom = uint32_t(s_.romBytes());
    const OtpImagePlan plan = PlanOtpImage(rom);
    std::span<uint8_t> image = job_.Bytes(0, int64_t(plan.end) + 1);
    RefuseSecured();
    Address(0, 0);
    bus_.Line(3, true);
    std::array<uint8_t, kBlockBytes> b{};
    for (uint32_t a = 0; a < rom; a += kBlockBytes) {
      job_.report.Progress(a);
      bus_.ReadBlock32(b);
      // Only the chip's ROM bytes: the image's next bytes are its DCh and
      // the OPTION record.
      for (uint32_t k = 0; k < kBlockBytes && a + k < rom; ++k) image[plan.romData + a + k] = b[k];
    }
    bus_.Line(2, true);
    WriteOtpFrame(image, rom);
    Reenter();
    optionStart_ = 0;
    const std::array<uint8_t, 64> o = ReadOption(0);
    std::copy(o.begin(), o.end(), image.begin() + plan.optionData);
    job_.jobEnd = int32_t(plan.end);
    job_.report.Progress(plan.end);
    bus_.Off();
    ShowOption(o);
    job_.report.Status((o[0] & 1) ? text::kShowsSecured : text::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::FileInfo() {
  std::string refusal;
  const std::optional<Image> image = LoadImage(refusal);
  if (!image) {
    job_.report.Status(text::kFileInfoBad);
    return family::Result::Failed(family::Outcome::Refused, text::kFileInfoBox);
  }
  const OtpLayout& l = image->layout;
  job_.report.Status(Format(text::kFileInfo, l.romData, l.romStart, l.romEnd, l.optionData, l.optionStart, l.optionEnd));
  return {family::Outcome::Done, std::nullopt, {}};
}

}  // namespace

family::Result HoltekEngine::Setup(Job& job) {
  const HoltekSetup& s = SetupOf(job);
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    const bool connected = job.link.Connected();
    if (connected && *s.row.Image != 0) job.link.LoadFpgaImage(s.row.Image);
    job.report.Status(connected ? text::kConnected : text::kNotConnected);
    if (s.refusal) {
      job.report.Status(s.refusal);
      return;
    }
    if (!connected) return;
    job.link.SetGndPin(s.gndPin);
    job.link.SetVccMillivolts(s.vccMv);
    job.link.SetVppMillivolts(12500);
  });
}

family::Result HoltekEngine::Run(family::OpId op, Job& job) {
  const HoltekSetup& s = SetupOf(job);
  if (s.refusal) {
    job.report.Status(s.refusal);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job, optionStart_);
  switch (op) {
    case family::op::Identify: return work.Identify();
    case family::op::Blank: return work.Blank();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::Protect: return work.Protect();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::Read: return work.Read();
    case kFileInfoOp: return work.FileInfo();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t HoltekEngine::JobEnd(const std::any& row) const {
  const HoltekSetup& s = std::any_cast<const HoltekSetup&>(row);
  return s.refusal ? 0xFFFF : int32_t(PlanOtpImage(uint32_t(s.romBytes())).end);
}

}  // namespace mcu_other
