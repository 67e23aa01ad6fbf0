// The dsPIC30F engine.
#include "families/pic/Pic30Engine.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <span>
#include <stdexcept>

#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/PackageSetup.h"
#include "families/pic/Pic30Profile.h"
#include "families/pic/Pic30Serial.h"
#include "families/pic/Pic30Texts.h"
#include "families/pic/SupplyPins.h"
#include "proto/Commands.h"

namespace pic {

namespace {

using family::Job;
using family::Operation;
using family::OperationFailed;
namespace s30 = pic30;

constexpr uint64_t Pins(std::initializer_list<int> pins) {
  uint64_t m = 0;
  for (int p : pins) m |= uint64_t(1) << (p - 1);
  return m;
}

// The 40-pin DIP with pin 1 at socket pin 1 (MCLR 1, PGC 26, Vss 31, Vdd
// 32), the 28-pin DIP with pin 1 at socket pin 7 (MCLR 7, PGD 24, Vss 25,
// Vdd 26); the 18-pin DIP and the 44-pin adapters have no pins checked.
// Every other supply pin of the DIPs is fed (dsPIC30F3011/4011/4013
// PDIP-40: VDD 11, 21, AVDD 40, VSS 12, 20, AVSS 39; dsPIC30F2010/3010/4012
// SPDIP-28: VSS 8, VDD 13, AVSS 27, AVDD 28, at socket pins 14, 19, 33, 34).
constexpr OtherSupplyPins kDip40Other{.vdd = {11, 21, 40}, .vss = {12, 20, 39}};
constexpr OtherSupplyPins kDip28Other{.vdd = {13 + 6, 28 + 6}, .vss = {8 + 6, 27 + 6}};
constexpr DevicePackage kPackages[] = {
    {44, "p44b.bmp", "pic30plcc44.bit", 22, 11, 10, 0},
    {45, "", "pic30qfp44.bit", 22, 11, 10, 0},
    {40, "", "pic30dip40.bit", 1, 32, 31, Pins({1, 26, 31, 32}), true, kDip40Other},
    {28, "", "pic30dip28.bit", 7, 26, 25, Pins({7, 24, 25, 26}), true, kDip28Other},
    {18, "", "pic30dip18.bit", 15, 25, 16, 0},
};

// PGD, the images' data line, on the socket: the 40-pin DIP's chip pin 25,
// the 28-pin DIP's chip pin 18 (socket pin 24). The 18-pin DIP's and the
// 44-pin adapters' are not known here (0).
int DataPinOf(int pkg) { return pkg == 40 ? 25 : pkg == 28 ? 24 : 0; }

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// Blocks of 32 program addresses: 16 instructions, 64 buffer bytes.
constexpr int kBlockAddresses = 32;

using ConfigWords = std::array<uint16_t, s30::kConfigRegisters>;

class Work {
 public:
  explicit Work(Job& job) : job_(job), row_(job.RowAs<Pic30Row>()), link_(job.link) {}

  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Erase();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfig();
  family::Result ReadData();
  void ReadDataBlocks(const std::function<void(int start, std::span<const uint8_t> bytes)>& block);
  family::Result WriteData();
  family::Result Identify();
  family::Result Isp();
  family::Result Shift();

 private:
  // PGD is the image's line, and the chip's output while a REGOUT shifts
  // VISI out: its pin driver (low since the last power-down) lets go of it
  // before the chip is powered, so no driver holds it against the chip.
  void Enter() {
    link_.SetVccPin(0);
    link_.QueueCmd1(OpWait10ms);
    if (row_.dataPin != 0) link_.SetPinReleased(row_.dataPin, 1);
    link_.FpgaLineClear(2);
    link_.FpgaLineSet(3);
    link_.FpgaLineClear(4);
    GroundOtherVss(link_, row_.otherSupply);
    RaiseVccInReset(link_, job_.services, row_.vccPin, row_.vppPin, row_.otherSupply);
    family::RaiseVpp(job_, row_.vppPin);
    link_.QueueCmd1(OpWait1ms);
    link_.FlushQueue();
  }
  void PowerOff() { link_.SupplyPinsOff(); }
  // Mode entry and the supplies checked: a fault ends the operation (the
  // check has switched them off and told the user).
  void EnterChecked() {
    Enter();
    family::CheckOverCurrent(job_);
  }
  void Run(const s30::Program& p) { s30::Queue(link_, p); }
  // DEVID low, high, revision low, high.
  std::array<uint8_t, 4> ReadId();
  int Checks(bool withId);
  Operation Base(const char* stepText, bool checks = true);
  // The 16 instructions of the block at program address p into `out`
  // (64 bytes); the pointer is set first when `point`.
  void ReadBlock(uint32_t p, bool point, std::span<uint8_t> out);
  // Blocks of the code image, compared by `check` (instruction index in the
  // block, its three bytes); with `quick` only blocks whose low 8 address
  // bits are 0.
  template <class Check>
  void CompareBlocks(bool quick, Check check);
  // The registers written in one entry; with `check` read back in it too,
  // a bit that did not take failing the operation. True when they were
  // read back.
  bool WriteConfigWords(const ConfigWords& words, bool check);
  std::array<uint16_t, s30::kConfigRegisters> ConfigFromOptions() const;
  // The configuration registers read; a part whose general segment is code
  // protected (GCP programmed) is refused (family::kChipProtectedText).
  void RefuseWhenProtected(ProtectedUse use = ProtectedUse::Code);

  Job& job_;
  const Pic30Row& row_;
  lnk::Link& link_;
};

std::array<uint8_t, 4> Work::ReadId() {
  link_.FpgaLineSet(3);
  Run(s30::ReadDeviceId());
  link_.ReadReply();
  const auto r = link_.ReplyBuffer();
  return {r[0], r[1], r[2], r[3]};
}

int Work::Checks(bool withId) {
  const int c = job_.services.ContactCheck(row_.gndPin, row_.mask);
  if (c == 0 || !withId) return c;
  EnterChecked();
  const auto id = ReadId();
  PowerOff();
  job_.options.SetText(pic30opt::kDevId, Format("%02x%02x", id[1], id[0]));
  if (Pic30IdMatches(id[0], id[1], job_.selection.expectedSignature)) return c;
  return job_.Ask(text30::kWrongType) ? c : 0;
}

Operation Work::Base(const char* stepText, bool checks) {
  Operation op;
  if (checks) op.contactCheck = [this] { return Checks(true); };
  op.stepText = stepText;
  op.switchOff = [this] { PowerOff(); };
  return op;
}

void Work::ReadBlock(uint32_t p, bool point, std::span<uint8_t> out) {
  if (point) Run(s30::SetReadPointer(p));
  for (int k = 0; k < 4; ++k) Run(s30::ReadFourInstructions());
  link_.ReadReply();
  const auto reply = link_.ReplyBuffer();
  for (int k = 0; k < 4; ++k) s30::UnpackInstructions(reply.subspan(size_t(12 * k), 12), out.subspan(size_t(16 * k), 16));
}

void Work::RefuseWhenProtected(ProtectedUse use) {
  const CodeProtection cp = RequireCodeProtection(job_.selection);
  link_.FpgaLineSet(3);
  Run(s30::ReadConfig());
  link_.ReadReply();
  const auto r = link_.ReplyBuffer();
  const int i = ConfigIndex(cp.location);
  if (i < 0 || i >= s30::kConfigRegisters) throw OperationFailed(ProtectionUnknownText(job_.selection.model));
  pic::RefuseWhenProtected(cp, use, uint32_t(r[2 * size_t(i)] | r[2 * size_t(i) + 1] << 8));
}

template <class Check>
void Work::CompareBlocks(bool quick, Check check) {
  RefuseWhenProtected();
  Run(s30::ExitResetVector());
  std::array<uint8_t, 64> block{};
  for (uint32_t p = 0; int64_t(p) < row_.lastCode; p += kBlockAddresses) {
    job_.report.Progress(p);
    if (quick && (p & 0xFF) != 0) continue;
    ReadBlock(p, true, block);
    for (int i = 0; i < 16; ++i) check(p, i, std::span<const uint8_t>(block).subspan(size_t(4 * i), 3));
  }
  job_.report.Progress(row_.lastCode);
}

family::Result Work::Blank() {
  Operation op = Base(text30::kBlanking);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    CompareBlocks(job_.options.Get(pic30opt::kSpeed) != 0, [&](uint32_t, int, std::span<const uint8_t> b) {
      if (b[0] != 0xFF || b[1] != 0xFF || b[2] != 0xFF) throw OperationFailed(text30::kNotBlank);
    });
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Verify() {
  Operation op = Base(text30::kVerifying);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    const auto image = job_.Bytes(0, 2 * int64_t(row_.lastCode) + 2);
    CompareBlocks(job_.options.Get(pic30opt::kSpeed) != 0, [&](uint32_t p, int i, std::span<const uint8_t> b) {
      const size_t at = size_t(2 * p + 4 * uint32_t(i));
      if (b[0] != image[at] || b[1] != image[at + 1] || b[2] != image[at + 2])
        throw OperationFailed(text30::kVerifyError);
    });
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Read() {
  Operation op = Base(text30::kReading);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    RefuseWhenProtected();
    const auto image = job_.Bytes(0, 2 * int64_t(row_.lastCode) + 2);
    Run(s30::ExitResetVector());
    for (uint32_t p = 0; int64_t(p) < row_.lastCode; p += kBlockAddresses) {
      job_.report.Progress(p);
      ReadBlock(p, (p & 0xFFF) == 0, image.subspan(size_t(2 * p), 64));
    }
    job_.report.Progress(row_.lastCode);
    PowerOff();
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

bool Work::WriteConfigWords(const ConfigWords& words, bool check) {
  EnterChecked();
  link_.FpgaLineSet(3);
  Run(s30::WriteConfig(words));
  link_.FlushQueue();
  Run(s30::ExitResetVector());
  // The registers read back, FOSC to FICD, each over the bits the part
  // implements (its configuration table row); a part without a row is not
  // read back.
  const proto::PartConfig* part = check ? family::ReadBackRowOf(job_.selection) : nullptr;
  if (part) {
    Run(s30::ReadConfig());
    link_.ReadReply();
    const auto r = link_.ReplyBuffer();
    for (size_t i = 0; i < words.size() && i < part->locations.size(); ++i)
      family::CheckConfigurationTaken(uint32_t(r[2 * i] | r[2 * i + 1] << 8), words[i], part->locations[i]);
  }
  PowerOff();
  return part != nullptr;
}

family::Result Work::Erase() {
  Operation op = Base("");
  op.work = [&] {
    std::array<uint16_t, s30::kConfigRegisters> blank;
    blank.fill(0xFFFF);
    WriteConfigWords(blank, false);
    EnterChecked();
    link_.FpgaLineSet(3);
    Run(s30::EraseAll());
    link_.FlushQueue();
    PowerOff();
    job_.report.Status(text30::kEraseOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Write() {
  Operation op = Base(text30::kWriting);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    RefuseWhenProtected(ProtectedUse::CodeWrite);
    const auto image = job_.Bytes(0, 2 * int64_t(row_.lastCode) + 2);
    link_.FpgaLineSet(3);
    Run(s30::ExitResetVector());
    const uint32_t row = 2 * s30::kRowInstructions;
    for (uint32_t p = 0; int64_t(p) < row_.lastCode; p += row) {
      job_.report.Progress(p);
      Run(s30::WriteRow(p, image.subspan(size_t(2 * p), size_t(2 * row))));
      link_.FlushQueue();
    }
    job_.report.Progress(row_.lastCode);
    PowerOff();
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::ReadConfig() {
  Operation op = Base("");
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    link_.FpgaLineSet(3);
    Run(s30::ReadConfig());
    link_.ReadReply();
    const auto r = link_.ReplyBuffer();
    std::string shown;
    for (int i = 0; i < s30::kConfigRegisters; ++i) {
      job_.options.Set(pic30opt::ConfigOption(i), r[size_t(2 * i)] | r[size_t(2 * i + 1)] << 8);
      shown += Format("%02x,", r[size_t(2 * i)]) + Format("%02x,", r[size_t(2 * i + 1)]);
    }
    PowerOff();
    job_.report.Status(shown);
  };
  return family::Execute(op, job_);
}

std::array<uint16_t, s30::kConfigRegisters> Work::ConfigFromOptions() const {
  std::array<uint16_t, s30::kConfigRegisters> words{};
  for (int i = 0; i < s30::kConfigRegisters; ++i)
    words[size_t(i)] = uint16_t(job_.options.Get(pic30opt::ConfigOption(i), 0xFFFF));
  return words;
}

family::Result Work::WriteConfig() {
  Operation op = Base(text30::kWritingConfig);
  op.work = [&] {
    const bool compared = WriteConfigWords(ConfigFromOptions(), true);
    job_.report.Status(compared ? text30::kOk : family::kConfigurationUnreadText);
  };
  return family::Execute(op, job_);
}

// The data EEPROM, 64 bytes a reply, each block to `block` with its
// first byte's offset.
void Work::ReadDataBlocks(const std::function<void(int start, std::span<const uint8_t> bytes)>& block) {
  link_.FpgaLineSet(3);
  Run(s30::ReadDataStart(row_.ee));
  for (int start = 0; start < row_.ee; start += 64) {
    job_.report.Progress(start);
    Run(s30::ReadDataBlock());
    link_.ReadReply();
    block(start, link_.ReplyBuffer());
  }
  Run(s30::ExitResetVector());
  link_.FlushQueue();
}

family::Result Work::ReadData() {
  Operation op = Base(text30::kReadingData);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    job_.report.ProgressRange(row_.ee);
    const auto image = job_.Bytes(row_.eeBase(), row_.ee);
    ReadDataBlocks([&](int start, std::span<const uint8_t> r) {
      std::copy_n(r.begin(), std::min(64, row_.ee - start), image.begin() + start);
    });
    job_.report.Progress(row_.ee);
    PowerOff();
    job_.report.Status(Format(text30::kDataRead, unsigned(row_.eeBase())));
  };
  return family::Execute(op, job_);
}

family::Result Work::WriteData() {
  Operation op = Base(text30::kWritingData);
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.work = [&] {
    job_.report.ProgressRange(row_.ee);
    const auto image = job_.Bytes(row_.eeBase(), row_.ee);
    link_.FpgaLineSet(3);
    Run(s30::WriteDataStart(row_.ee));
    std::array<uint8_t, 32> rowBytes{};
    for (int start = 0; start < row_.ee; start += 32) {
      job_.report.Progress(start);
      rowBytes.fill(0xFF);
      std::copy_n(image.begin() + start, std::min(32, row_.ee - start), rowBytes.begin());
      Run(s30::WriteDataRow(rowBytes));
      link_.FlushQueue();
    }
    Run(s30::ExitResetVector());
    link_.FlushQueue();
    // Read back to the last byte: an EEPROM that did not take fails the
    // write (and Auto's step with it).
    ReadDataBlocks([&](int start, std::span<const uint8_t> r) {
      for (int i = 0; i < std::min(64, row_.ee - start); ++i)
        if (r[size_t(i)] != image[size_t(start + i)])
          throw family::OperationFailed(Format(text30::kDataVerifyError, unsigned(row_.eeBase() + start + i),
                                               unsigned(image[size_t(start + i)]), unsigned(r[size_t(i)])));
    });
    job_.report.Progress(row_.ee);
    PowerOff();
    job_.report.Status(text30::kOk);
  };
  return family::Execute(op, job_);
}

family::Result Work::Identify() {
  Operation op;
  op.contactCheck = [this] { return Checks(false); };
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { PowerOff(); };
  op.work = [&] {
    const auto id = ReadId();
    PowerOff();
    job_.options.SetText(pic30opt::kDevId, Format("%02x%02x", id[1], id[0]));
    job_.report.Status(Format(text30::kDeviceId, id[1], id[0], id[3], id[2]));
  };
  return family::Execute(op, job_);
}

// The executive test. The chip is switched off at its end like after
// every other operation (no supply stays on while the window waits).
family::Result Work::Isp() {
  Operation op;
  op.powerUp = [&] { Enter(); };
  op.overCurrentCheck = [&] { return job_.services.OverCurrentOk(); };
  op.switchOff = [this] { PowerOff(); };
  op.work = [&] {
    link_.FpgaLineSet(3);
    Run(s30::ReadExecutiveMark());
    link_.ReadReply();
    const uint8_t mark = link_.Reply(0);
    job_.report.Status(Format(mark == 0xBB ? text30::kExecutive : text30::kNoExecutive, mark));
  };
  return family::Execute(op, job_);
}

family::Result Work::Shift() {
  return family::Guard(job_, [&] {
    link_.FpgaLineSet(3);
    s30::SendFrame(link_, 0x55, 0xFF, 0xFF, 0x80);
    s30::SendFrame(link_, 0x55, 0xFF, 0xFF, 0x80);
    link_.FlushQueue();
  });
}

}  // namespace

std::string pic30opt::ConfigOption(int index) { return "config" + std::to_string(index); }

bool Pic30IdMatches(uint8_t low, uint8_t high, const std::array<uint8_t, 4>& expected) {
  if (expected[0] == 0 || expected[0] == 1) return true;
  if (low == 0x06 && high == 0x0C) return true;
  return (low & 0xE0) == expected[0] && high == expected[1];
}

std::span<const DevicePackage> Pic30Packages() { return kPackages; }

family::KeySchema Pic30KeySchema() {
  std::vector<int> packages;
  for (const DevicePackage& p : kPackages) packages.push_back(p.pkg);
  // "fla=" counts program addresses, two a 24-bit instruction: whole rows of
  // 32 instructions (64 addresses); the code image takes two buffer bytes an
  // address, the EEPROM image (whole 32-byte rows) follows it, two bytes past.
  return {.keys = {{.key = "fla=", .required = true, .min = 64, .max = 0x7FF000, .multiple = 64},
                   {.key = "ee=", .min = 0, .max = 4096, .multiple = 32},
                   {.key = "dly="},
                   {.key = "eet="},
                   // The grid's sets of bit names (kPic30ConfigSets): a value past
                   // them is refused, not shown with set 0's names.
                   {.key = "cfg=", .min = 0, .max = kPic30ConfigSets - 1},
                   {.key = "pkg=", .required = true, .values = packages, .text = text30::kBadPackage},
                   {.key = "vcc=", .max = 5500}},
          .images = {{.start = 0, .parts = {{"fla=", 2}, {"ee=", 1}}, .extra = 2}},
          .vcc = {.key = "vcc=", .fallbackMv = 5000}};
}

Pic30Row CapturePic30Row(const family::Selection& s) {
  Pic30Row r;
  static_cast<DeviceRow&>(r) = ReadDeviceRow(s);
  r.pkg = s.GetParam("pkg=");
  r.ee = std::max(0, r.eeField + 1);
  const int cfg = s.GetParam("cfg=");
  r.cfg = cfg >= 0 && cfg <= 9 ? cfg : 0;
  const int vcc = s.GetParam("vcc=");
  r.vccMv = vcc > 0 ? vcc : 5000;
  if (const DevicePackage* p = FindPackage(kPackages, r.pkg)) {
    PutOnPackage(r, *p);
    r.image = p->image;
    r.picture = p->picture;
    r.dataPin = DataPinOf(r.pkg);
  }
  return r;
}

family::Result Pic30Engine::Setup(Job& job) {
  const Pic30Row& r = job.RowAs<Pic30Row>();
  return SetUpOnPackage(job, {.image = r.image, .gndPin = r.gndPin, .vccMv = r.vccMv, .vppMv = 12000,
                              .badPackage = r.pkg == 0},
                        [&] {
                          job.options.Set(pic30opt::kHasData, r.ee != 0 ? 1 : 0);
                          job.options.SetText(pic30opt::kEeRange,
                                              r.ee ? Format(text30::kEeRange, unsigned(r.eeBase()),
                                                            unsigned(r.eeBase() + r.ee - 1))
                                                   : "");
                        });
}

family::Needs Pic30Engine::NeedsOf(family::OpId op, const Job& job) const {
  return ProtectionNeed(op, CodeProtectionOf(job.selection).has_value(), job.selection,
                        {.bufferWindow = op == family::op::Write || op == family::op::WriteData});
}

family::Result Pic30Engine::Run(family::OpId op, Job& job) {
  const Pic30Row& row = job.RowAs<Pic30Row>();
  if (!row.hasChip()) {
    job.report.Status(text30::kNoChip);
    return family::Result::Failed(family::Outcome::Refused);
  }
  Work work(job);
  switch (op) {
    case family::op::Read: return work.Read();
    case family::op::Blank: return work.Blank();
    case family::op::Erase: return work.Erase();
    case family::op::Write: return work.Write();
    case family::op::Verify: return work.Verify();
    case family::op::ReadConfig: return work.ReadConfig();
    case family::op::WriteConfig: return work.WriteConfig();
    case family::op::ReadData: return row.ee ? work.ReadData() : family::Result::Failed(family::Outcome::Refused);
    case family::op::WriteData: return row.ee ? work.WriteData() : family::Result::Failed(family::Outcome::Refused);
    case family::op::Identify: return work.Identify();
    case pic30op::Isp: return work.Isp();
    case pic30op::Shift: return work.Shift();
    default: return family::Result::Failed(family::Outcome::Refused);
  }
}

int32_t Pic30Engine::JobEnd(const std::any& row) const { return std::any_cast<const Pic30Row&>(row).jobEnd(); }

int64_t Pic30Engine::ProgressMaximum(const std::any& row) const {
  return std::max<int32_t>(0, std::any_cast<const Pic30Row&>(row).lastCode);
}

}  // namespace pic
