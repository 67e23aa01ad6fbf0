// The PIC18 frame layer and engine.
#include "families/pic/Pic18Engine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "families/common/ConfigCompare.h"
#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/Pic18Texts.h"
#include "families/pic/SupplyPins.h"
#include "proto/Commands.h"
#include "link/Link.h"
#include "proto/Transport.h"

namespace pic {

namespace {

using family::OperationFailed;
namespace op = family::op;

// Core instruction words.
constexpr uint16_t MovLw(int k) { return uint16_t(0x0E00 | (k & 0xFF)); }
constexpr uint16_t kMovwfTblptrU = 0x6EF8, kMovwfTblptrH = 0x6EF7, kMovwfTblptrL = 0x6EF6;
constexpr uint16_t kMovwfEeadr = 0x6EA9, kMovwfEeadrH = 0x6EAA, kMovwfEedata = 0x6EA8;
constexpr uint16_t kMovwfEecon2 = 0x6EA7, kMovwfTablat = 0x6EF5;
constexpr uint16_t kMovfEedataW = 0x50A8, kMovfEecon1W = 0x50A6;
constexpr uint16_t kBsfEepgd = 0x8EA6, kBcfEepgd = 0x9EA6, kBsfCfgs = 0x8CA6, kBcfCfgs = 0x9CA6;
constexpr uint16_t kBsfEecon1Bit3 = 0x86A6;
constexpr uint16_t kBsfWren = 0x84A6, kBcfWren = 0x94A6, kBsfWr = 0x82A6, kBsfRd = 0x80A6;
constexpr uint16_t kIncfTblptrL = 0x2AF6;
constexpr uint16_t kGoto100000First = 0xEF00, kGoto100000Second = 0xF800;

constexpr uint32_t kDeviceIdAddress = 0x3FFFFE;
constexpr uint32_t kEraseKeyLow = 0x3C0004, kEraseKeyHigh = 0x3C0005, kPanelMode = 0x3C0006;
constexpr int kReplyFrames = 64;
// The shortest programming hold the chips' programming guides allow: 1 ms
// for a code, ID or configuration write. A device list without "dly=" (or
// with 0) would otherwise leave the hold at the few microseconds of the
// queued commands and the chip unprogrammed.
constexpr int kMinimumHoldMs = 1;

// Every supply pin of the DIP seats is fed (PIC18FXX2, PIC18F2X20/4X20 and
// PIC18CXX2 pin diagrams): the 40-pin parts' VDD 11 and VSS 12 beside VSS 31
// and VDD 32; the 28-pin parts' VSS 8 beside VSS 19 and VDD 20 (chip pin n
// at socket pin n + 6); the PIC18F2331/2431's AVDD 7 and AVSS 8 besides.
constexpr OtherSupplyPins kDip40Other{.vdd = {11}, .vss = {12}};
constexpr OtherSupplyPins kDip28Other{.vss = {8 + 6}};
constexpr OtherSupplyPins kDip28AnalogOther{.vdd = {7 + 6}, .vss = {8 + 6}};

const DevicePackage kFlashPackages[] = {
    {.pkg = 44, .picture = "p44b.bmp", .image = "pic18plcc44.bit", .vppPin = 22, .vccPin = 11, .gndPin = 10,
     .mask = kPic18Plcc44Mask},
    {.pkg = 45, .picture = "qfp44.bmp", .image = "pic18qfp44.bit", .vppPin = 22, .vccPin = 11, .gndPin = 10,
     .mask = kPic18Qfp44Mask},
    {.pkg = 40, .image = "pic18dip40.bit", .vppPin = 1, .vccPin = 32, .gndPin = 31, .mask = kPic18Dip40Mask,
     .otherSupply = kDip40Other},
    {.pkg = 28, .image = "pic18dip28.bit", .vppPin = 7, .vccPin = 26, .gndPin = 25, .mask = kPic18Dip28Mask,
     .otherSupply = kDip28Other},
    {.pkg = 29, .image = "pic18f2331dip28.bit", .vppPin = 7, .vccPin = 26, .gndPin = 25, .mask = 0,
     .otherSupply = kDip28AnalogOther},
    {.pkg = 18, .image = "pic18dip18.bit", .vppPin = 15, .vccPin = 25, .gndPin = 16, .mask = 0},
};

// The OTP window's: its masks come from "pm="; the TQFP adapter is not
// supported. A 28-pin part loads the 28-pin image (the window used to keep
// whichever image was loaded before).
const DevicePackage kOtpPackages[] = {
    {.pkg = 44, .picture = "p44b.bmp", .image = "pic18plcc44.bit", .vppPin = 22, .vccPin = 11, .gndPin = 10},
    {.pkg = 45, .image = "pic18tqfp44.bit", .supported = false},
    {.pkg = 40, .image = "pic18dip40.bit", .vppPin = 1, .vccPin = 32, .gndPin = 31, .otherSupply = kDip40Other},
    {.pkg = 28, .image = "pic18dip28.bit", .vppPin = 7, .vccPin = 26, .gndPin = 25, .otherSupply = kDip28Other},
    {.pkg = 29, .image = "pic18f2331dip28.bit", .vppPin = 7, .vccPin = 26, .gndPin = 25,
     .otherSupply = kDip28AnalogOther},
    {.pkg = 18, .image = "pic18dip18.bit", .vppPin = 15, .vccPin = 25, .gndPin = 16},
};

constexpr uint64_t kOtpPmMasks[] = {
    0,
    PinMask(7, 33),
    PinMask(1, 39),
    PinMask(1, 3) | PinMask(5, 15) | PinMask(17, 19) | PinMask(22, 36) | PinMask(38, 42) | PinMask(44, 44),
    0, 0, 0, 0, 0,
};

const EraseRegion kFxx2Regions[] = {
    {"Chip(整片)", 0x80}, {"EEPROM", 0x81}, {"BOOT ", 0x83}, {"Panel1", 0x88},
    {"Panel2", 0x89},     {"Panel3", 0x8A}, {"Panel4", 0x8B},
};
const EraseRegion kF4xxxRegions[] = {
    {"Chip(整片)", 0x3F8F}, {"EEPROM", 0x0084},    {"BOOT", 0x0081},      {"Config", 0x0082},
    {"EE Block0", 0x0180},  {"EE Block1", 0x0280}, {"EE Block2", 0x0480}, {"EE Block3", 0x0880},
    {"EE Block4", 0x1080},  {"EE Block5", 0x2080},
};

std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// ---- Frames -----------------------------------------------------------------------

Pic18FrameForm FrameFormOf(Pic18Kind kind) {
  if (kind == Pic18Kind::Cxxx) return {.strobeNops = 1, .waitShortAfterHold = false, .entryWait100ms = true};
  return {};
}

void Pic18Frames::SendFrame(int command, int high, int low) {
  link_.FpgaLineClear(1);
  link_.WritePort(0, command & 0x0F);
  link_.WritePort(1, low & 0xFF);
  link_.WritePort(3, high & 0xFF);
  link_.FpgaLineSet(1);
  for (int i = 0; i < form_.strobeNops; ++i) link_.QueueCmd1(OpNop);
  link_.FpgaLineClear(1);
}

void Pic18Frames::ReadFrame(int command) {
  link_.FpgaLineClear(1);
  link_.WritePort(0, command & 0x0F);
  link_.FpgaLineSet(1);
  for (int i = 0; i < form_.strobeNops; ++i) link_.QueueCmd1(OpNop);
  link_.QueueCmd1(OpSample3);
  link_.FpgaLineClear(1);
}

void Pic18Frames::SetTablePointer(uint32_t address) {
  link_.FpgaLineSet(3);
  Core(MovLw(int(address >> 16)));
  Core(kMovwfTblptrU);
  Core(MovLw(int(address >> 8)));
  Core(kMovwfTblptrH);
  Core(MovLw(int(address)));
  Core(kMovwfTblptrL);
}

void Pic18Frames::ProgramPulse(int holdMs) {
  const int hold = std::max(holdMs, kMinimumHoldMs);
  link_.FpgaLineSet(4);
  link_.FpgaLineClear(1);
  link_.WritePort(0, 0);
  link_.WritePort(1, 0);
  link_.WritePort(3, 0);
  link_.FpgaLineSet(1);
  // A hold longer than one transfer carries ("dly=" of a line) in pieces.
  link_.QueueHeldWait(OpWait1ms, hold);
  link_.FpgaLineClear(4);
  if (form_.waitShortAfterHold) {
    link_.QueueCmd1(OpWaitShort);
    link_.FpgaLineClear(1);
  } else {
    link_.FpgaLineClear(1);
    link_.QueueCmd1(OpNop);
  }
}

// VDD first (the other VDD pins with it, MCLR held low: the chip stays in
// reset), then the frame that leaves PGC and PGD low (clocked into a chip
// held in reset: it ignores it), then MCLR to Vihh.
void Pic18Frames::EnterProgramMode(family::Services& services) {
  link_.SetVccPin(0);
  link_.QueueCmd1(OpWait10ms);
  GroundOtherVss(link_, other_);
  RaiseVccInReset(link_, services, vccPin_, vppPin_, other_);
  link_.FpgaLineClear(3);
  link_.FpgaLineSet(3);
  Nop();
  link_.FpgaLineClear(3);
  link_.FpgaLineClear(1);
  link_.FpgaLineClear(4);
  family::RaiseVpp(link_, services, vppPin_);
  if (form_.entryWait100ms) link_.QueueCmd1(OpWait100ms);
}

void Pic18Frames::PowerOff() { link_.SupplyPinsOff(); }

// ---- Rows ---------------------------------------------------------------------------

std::span<const DevicePackage> Pic18FlashPackages() { return kFlashPackages; }
std::span<const DevicePackage> Pic18OtpPackages() { return kOtpPackages; }
uint64_t Pic18OtpContactMask(int pm) {
  return pm >= 0 && size_t(pm) < std::size(kOtpPmMasks) ? kOtpPmMasks[pm] : 0;
}
std::span<const EraseRegion> Fxx2EraseRegions() { return kFxx2Regions; }
std::span<const EraseRegion> F2xxx4xxxEraseRegions() { return kF4xxxRegions; }

Pic18Row CapturePic18Row(Pic18Kind kind, const family::Selection& selection) {
  Pic18Row row;
  row.kind = kind;
  row.record = ReadDeviceRow(selection);
  row.pkg = selection.GetParam("pkg=");
  row.wbs = selection.GetParam("wbs=");
  row.pm = selection.GetParam("pm=");
  const int vcc = selection.GetParam("vcc=");
  const auto table = kind == Pic18Kind::Cxxx ? Pic18OtpPackages() : Pic18FlashPackages();
  // The schema (Pic18KeySchema) has kept a package of the table.
  const DevicePackage* package = FindPackage(table, row.pkg);
  if (package && package->supported) {
    row.package = *package;
    PutOnPackage(row.record, *package);
    if (kind == Pic18Kind::Cxxx) row.record.mask = Pic18OtpContactMask(row.pm);
  } else {
    if (package) {
      row.package = *package;  // its image is loaded all the same
      row.setupMessage = text18::kPackageLater;
    }
    row.refusal = text18::kNoPackage;
  }
  const int32_t last = row.record.lastCode;
  const int32_t ee = row.record.eeField + 1;
  switch (kind) {
    case Pic18Kind::Fxx2:
      row.readVcc = vcc ? vcc : 4400;
      // The EEPROM image sits at 4200h where the code ends below it; a part
      // with more code (32 KB) keeps it above the code, where the others do.
      row.eeBase = last < 0x4200 ? 0x4200 : (last <= 0xFFFF ? 0x10000 : last + 1);
      row.jobEnd = ee > 0 ? row.eeBase + ee - 1 : std::max(last, 0);
      break;
    case Pic18Kind::F2xxx4xxx:
      row.readVcc = vcc ? vcc : 3300;
      row.eeBase = last <= 0xFFFF ? 0x10000 : last + 1;
      row.jobEnd = row.eeBase + std::max(ee, 0) + 1;
      break;
    case Pic18Kind::Cxxx:
      row.readVcc = vcc ? vcc : 5000;
      row.record.eeField = -1;
      row.jobEnd = std::max(last, 0);
      break;
  }
  return row;
}

family::KeySchema Pic18KeySchema(Pic18Kind kind) {
  std::vector<int> packages;
  for (const DevicePackage& p : kind == Pic18Kind::Cxxx ? Pic18OtpPackages() : Pic18FlashPackages())
    packages.push_back(p.pkg);
  family::KeySchema schema;
  // Code bytes: a whole number of 64-byte rows (every write buffer and the
  // PIC18Fxx2's 8-byte frames end on the code's last byte), inside the
  // PIC18's 2 MB program space. Without "fla=" there is nothing to program,
  // and Auto would count a pass on a blank chip.
  schema.keys.push_back({.key = "fla=", .required = true, .min = 64, .max = 0x200000, .multiple = 64});
  if (kind != Pic18Kind::Cxxx) schema.keys.push_back({.key = "ee=", .min = 0, .max = 1024});
  schema.keys.push_back({.key = "dly=", .min = 0, .max = 1000});
  schema.keys.push_back({.key = "eet="});
  schema.keys.push_back({.key = "pkg=", .required = true, .values = packages, .text = text18::kBadPackage});
  schema.keys.push_back({.key = "vcc=", .min = 0, .max = 5500});
  if (kind == Pic18Kind::F2xxx4xxx)
    // The write buffer: an odd size would send a byte from past the code.
    schema.keys.push_back(
        {.key = "wbs=", .required = true, .min = 2, .max = 64, .multiple = 2, .text = text18::kWriteBufferSize});
  if (kind == Pic18Kind::Cxxx) schema.keys.push_back({.key = "pm=", .min = 0, .max = 8});
  // The code from 0, the EEPROM image from 10000h or after the code, two
  // bytes past it.
  if (kind != Pic18Kind::Cxxx) schema.images = {{.start = 0x10000, .parts = {{"fla=", 1}, {"ee=", 1}}, .extra = 2}};
  else schema.images = {{.start = 0, .parts = {{"fla=", 1}}}};
  schema.vcc = {.key = "vcc=", .fallbackMv = kind == Pic18Kind::Fxx2 ? 4400 : kind == Pic18Kind::F2xxx4xxx ? 3300 : 5000};
  return schema;
}

std::string ConfigToText(const ConfigBytes& bytes) {
  std::string text;
  for (uint8_t b : bytes) text += Format("%02x", b);
  return text;
}

ConfigBytes ConfigFromText(const std::string& text) {
  ConfigBytes bytes;
  bytes.fill(0xFF);
  for (size_t i = 0; i < bytes.size() && 2 * i + 1 < text.size(); ++i)
    bytes[i] = uint8_t(std::stoul(text.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

// ---- Operations -------------------------------------------------------------------

class Pic18Work {
 public:
  Pic18Work(Pic18Engine& engine, family::Job& job)
      : e_(engine),
        job_(job),
        row_(job.RowAs<Pic18Row>()),
        frames_(job.link, FrameFormOf(row_.kind), row_.record.vppPin, row_.record.vccPin,
                row_.record.otherSupply) {}

  family::Result Run(family::OpId id);

 private:
  bool Flash() const { return row_.kind != Pic18Kind::Cxxx; }
  bool Fxx2() const { return row_.kind == Pic18Kind::Fxx2; }
  bool RegionChoice() const { return Pic18RegionChoice(row_); }
  lnk::Link& link() { return job_.link; }
  int32_t Last() const { return row_.record.lastCode; }
  int32_t LastEe() const { return row_.record.eeField; }

  // The Vcc level of an operation: the PIC18Fxx2 reads at its read level
  // and writes at 5 V; the other windows keep the set-up's level.
  void Level(bool writes) {
    if (Fxx2()) link().SetVccMillivolts(writes ? 5000 : row_.readVcc);
  }
  void Enter(bool writes) {
    Level(writes);
    frames_.EnterProgramMode(job_.services);
  }
  void OverCurrent() {
    family::CheckOverCurrent(job_);
  }
  int Contact() {
    if (!row_.refusal.empty()) throw OperationFailed(row_.refusal);
    return job_.services.ContactCheck(row_.record.gndPin, row_.record.mask);
  }
  std::array<uint8_t, 2> ReadDeviceId();
  bool CheckDeviceId();
  family::Operation Base(const char* stepText, bool writes, bool checksId);

  // S1: `count` bytes from `start`, one reply per 64 frames, handed to
  // `take(offset, bytes)`.
  template <class Take>
  void ReadBytes(uint32_t start, int count, Take take);
  void ReadCode(const std::function<void(int32_t address, uint8_t byte)>& each);
  void EraseWith(uint16_t key);
  void PanelWriteSetUp(bool bit3);
  void WriteCodeFxx2();
  void WriteCodeF4xxx();
  void WriteCodeCxxx();
  void WriteIds();
  // Writes the configuration and reads it back; false when the part's
  // configuration is not read back (no table row for it).
  bool WriteConfig(const ConfigBytes& c);
  // The configuration read back after its write, in the same entry: a bit
  // that did not take fails the write.
  bool CheckConfigTaken(const ConfigBytes& c);
  // The data EEPROM into the buffer, or (compare) against it: the first
  // byte that differs throws text18::kDataVerifyError.
  void ReadData(bool compare = false);
  void WriteData();
  // The configuration bytes read; a part whose code protection (`data`:
  // its data EEPROM's CPD) is on is refused (family::kChipProtectedText),
  // and so is a part whose protection bits are unknown.
  void RefuseWhenProtected(ProtectedUse use = ProtectedUse::Code);

  family::Result Identify();
  family::Result Blank();
  family::Result Read();
  family::Result Verify();
  family::Result Erase();
  family::Result Write();
  family::Result ReadConfig();
  family::Result WriteConfigOp();
  family::Result ReadDataOp();
  family::Result WriteDataOp();

  Pic18Engine& e_;
  family::Job& job_;
  const Pic18Row& row_;
  Pic18Frames frames_;
};

template <class Take>
void Pic18Work::ReadBytes(uint32_t start, int count, Take take) {
  frames_.SetTablePointer(start);
  link().FpgaLineClear(3);
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int done = 0; done < count; done += kReplyFrames) {
    const int n = std::min(kReplyFrames, count - done);
    for (int i = 0; i < n; ++i) frames_.ReadFrame(p18::kTableReadPostInc);
    link().ReadReply(reply);
    take(done, std::span<const uint8_t>(reply).first(size_t(n)));
  }
}

std::array<uint8_t, 2> Pic18Work::ReadDeviceId() {
  std::array<uint8_t, 2> id{};
  ReadBytes(kDeviceIdAddress, 2, [&](int, std::span<const uint8_t> b) { id = {b[0], b[1]}; });
  job_.options.Set("readSignature", int64_t(id[0]) | int64_t(id[1]) << 8);
  job_.report.Status(Format(text18::kDeviceId, id[0], id[1]));
  return id;
}

// The device ID before every operation of the flash windows: a chip other
// than the device list names goes on only when the user says so.
bool Pic18Work::CheckDeviceId() {
  Enter(false);
  if (!job_.services.OverCurrentOk()) return false;
  const auto id = ReadDeviceId();
  frames_.PowerOff();
  const auto& expected = job_.selection.expectedSignature;
  if (expected[0] == 0 || expected[0] == 1) return true;
  if (id[0] == 0x06 && id[1] == 0x0C) return true;
  if ((id[0] & 0xE0) == expected[0] && id[1] == expected[1]) return true;
  return job_.Ask(text18::kWrongChip);
}

family::Operation Pic18Work::Base(const char* stepText, bool writes, bool checksId) {
  family::Operation o;
  o.contactCheck = [this, checksId] {
    const int c = Contact();
    if (c == 0) return 0;
    if (checksId && Flash() && !CheckDeviceId()) return 0;
    return c;
  };
  o.stepText = stepText;
  o.powerUp = [this, writes] { Enter(writes); };
  // Every power-up is checked, the reads' as well as the writes'.
  o.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  o.switchOff = [this] { frames_.PowerOff(); };
  return o;
}

void Pic18Work::ReadCode(const std::function<void(int32_t, uint8_t)>& each) {
  const int32_t last = Last();
  if (last < 0) return;
  frames_.SetTablePointer(0);
  link().FpgaLineClear(3);
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int32_t a = 0; a <= last; a += kReplyFrames) {
    job_.report.Progress(a);
    for (int i = 0; i < kReplyFrames; ++i) frames_.ReadFrame(p18::kTableReadPostInc);
    link().ReadReply(reply);
    for (int i = 0; i < kReplyFrames && a + i <= last; ++i) each(a + i, reply[size_t(i)]);
  }
}

void Pic18Work::RefuseWhenProtected(ProtectedUse use) {
  const CodeProtection cp = RequireCodeProtection(job_.selection);
  std::array<uint8_t, kConfigRows> bytes{};
  ReadBytes(kConfigBase, kConfigRows, [&](int, std::span<const uint8_t> b) { std::copy(b.begin(), b.end(), bytes.begin()); });
  const auto byteOf = [&](std::string_view name) -> uint32_t {
    const int i = ConfigIndex(name);
    return i >= 0 && size_t(i) < bytes.size() ? bytes[size_t(i)] : 0xFFu;
  };
  const uint32_t first = byteOf(cp.location), second = cp.location2.empty() ? 0xFFu : byteOf(cp.location2);
  pic::RefuseWhenProtected(cp, use, first, second);
}

family::Result Pic18Work::Identify() {
  family::Operation o;
  o.contactCheck = [this] { return Contact(); };
  o.powerUp = [this] { Enter(false); };
  o.overCurrentCheck = [this] { return job_.services.OverCurrentOk(); };
  o.work = [this] { ReadDeviceId(); };
  o.switchOff = [this] { frames_.PowerOff(); };
  return family::Execute(o, job_);
}

family::Result Pic18Work::Blank() {
  family::Operation o = Base(text18::kBlanking, false, true);
  o.work = [this] {
    RefuseWhenProtected();
    ReadCode([&](int32_t a, uint8_t b) {
      if (b != 0xFF) {
        job_.report.Progress(a);
        throw OperationFailed(text18::kNotBlank);
      }
    });
    job_.report.Status(text18::kOk);
  };
  return family::Execute(o, job_);
}

family::Result Pic18Work::Read() {
  family::Operation o = Base(text18::kReading, false, true);
  o.resetsErrorFlag = true;
  o.work = [this] {
    RefuseWhenProtected();
    const auto buffer = job_.Bytes(0, size_t(std::max(Last(), 0)) + 1);
    ReadCode([&](int32_t a, uint8_t b) { buffer[size_t(a)] = b; });
    job_.report.Progress(Last());
    job_.report.Status(text18::kOk);
    job_.options.Set(p18opt::kViewStart, 0);
  };
  return family::Execute(o, job_);
}

family::Result Pic18Work::Verify() {
  family::Operation o = Base(text18::kVerifying, false, true);
  o.work = [this] {
    RefuseWhenProtected();
    const auto buffer = job_.Bytes(0, size_t(std::max(Last(), 0)) + 1);
    ReadCode([&](int32_t a, uint8_t b) {
      if (b != buffer[size_t(a)]) {
        job_.report.Progress(a);
        throw OperationFailed(text18::kVerifyError);
      }
    });
    job_.report.Progress(Last());
    job_.report.Status(text18::kOk);
  };
  return family::Execute(o, job_);
}

void Pic18Work::EraseWith(uint16_t key) {
  if (Fxx2()) {
    frames_.SetTablePointer(kEraseKeyLow);
    frames_.SendFrame(p18::kTableWrite, 0x00, key & 0xFF);
  } else {
    frames_.SetTablePointer(kEraseKeyHigh);
    frames_.SendFrame(p18::kTableWrite, key >> 8, key >> 8);
    frames_.SetTablePointer(kEraseKeyLow);
    frames_.SendFrame(p18::kTableWrite, key & 0xFF, key & 0xFF);
  }
  frames_.Nop();
  frames_.Nop();
  link().QueueCmd1(OpWait100ms);
  link().FlushQueue();
}

family::Result Pic18Work::Erase() {
  family::Operation o = Base("", true, true);
  o.work = [this] {
    const auto regions = Fxx2() ? Fxx2EraseRegions() : F2xxx4xxxEraseRegions();
    const int64_t item = job_.options.Get(p18opt::kRegion, 0);
    // Where the region choice is disabled (a PIC18Fxx2 without data
    // EEPROM) the whole chip.
    const size_t i = RegionChoice() && item >= 0 && size_t(item) < regions.size() ? size_t(item) : 0;
    EraseWith(regions[i].key);
    job_.report.Status(text18::kEraseOk);
  };
  return family::Execute(o, job_);
}

// EECON1 to the flash, with 0000h written to 3C0006h (single-panel writes)
// in between; `bit3` also sets EECON1 bit 3 first, as the PIC18Fxx2 code
// write does.
void Pic18Work::PanelWriteSetUp(bool bit3) {
  frames_.Core(kBsfEepgd);
  frames_.Core(kBsfCfgs);
  if (bit3) frames_.Core(kBsfEecon1Bit3);
  frames_.SetTablePointer(kPanelMode);
  frames_.SendFrame(p18::kTableWrite, 0x00, 0x00);
  frames_.Core(kBsfEepgd);
  frames_.Core(kBcfCfgs);
}

// The code-write set-up goes out as write frames: after the mode entry
// line 3 is clear, and core instructions sent as read frames would leave
// EECON1 pointing away from the flash (EEPGD 0), so nothing would be
// programmed.
void Pic18Work::WriteCodeFxx2() {
  link().FpgaLineSet(3);
  PanelWriteSetUp(true);
  link().FlushQueue();
  const int32_t last = Last();
  const auto buffer = job_.Bytes(0, size_t(last) + 8);
  for (int32_t a = 0; a <= last; a += 8) {
    if ((a & 0xFF) == 0 || link().QueuedWaitUs() >= lnk::kLongestTransferWaitUs) {
      if ((a & 0xFF) == 0) job_.report.Progress(a);
      link().FlushQueue();
    }
    frames_.SetTablePointer(uint32_t(a));
    for (int j = 0; j < 6; j += 2)
      frames_.SendFrame(p18::kTableWritePostInc2, buffer[size_t(a + j + 1)], buffer[size_t(a + j)]);
    frames_.SendFrame(p18::kTableWriteStartProg, buffer[size_t(a + 7)], buffer[size_t(a + 6)]);
    frames_.ProgramPulse(e_.hold_);
  }
}

void Pic18Work::WriteCodeF4xxx() {
  const int wbs = row_.wbs;
  if (wbs <= 0 || wbs > 64) throw OperationFailed(text18::kWriteBufferSize);
  e_.hold_ = wbs;
  link().FpgaLineSet(3);
  frames_.Core(kBsfEepgd);
  frames_.Core(kBcfCfgs);
  link().FlushQueue();
  const int32_t last = Last();
  const auto buffer = job_.Bytes(0, size_t(last) + size_t(wbs) + 2);
  size_t i = 0;  // runs on by 2 bytes a frame across the buffers
  for (int32_t a = 0; a < last; a += wbs) {
    job_.report.Progress(a);
    frames_.SetTablePointer(uint32_t(a));
    for (int j = 0; j < wbs - 2; j += 2, i += 2)
      frames_.SendFrame(p18::kTableWritePostInc2, buffer[i + 1], buffer[i]);
    frames_.SendFrame(p18::kTableWriteStartProg, buffer[i + 1], buffer[i]);
    i += 2;
    frames_.ProgramPulse(e_.hold_);
    link().FlushQueue();
  }
}

void Pic18Work::WriteCodeCxxx() {
  link().FpgaLineSet(3);
  link().FlushQueue();
  frames_.SetTablePointer(0);
  const int32_t last = Last();
  const auto buffer = job_.Bytes(0, size_t(last) + 2);
  for (int32_t i = 0; i <= last; i += 2) {
    if ((i & 0xFF) == 0 || link().QueuedWaitUs() >= lnk::kLongestTransferWaitUs) {
      if ((i & 0xFF) == 0) job_.report.Progress(i);
      link().FlushQueue();
    }
    frames_.SendFrame(p18::kTableWritePostInc2, buffer[size_t(i + 1)], buffer[size_t(i)]);
    frames_.ProgramPulse(e_.hold_);
    frames_.SendFrame(p18::kTableWritePostInc2, 0xFF, 0xFF);
  }
}

family::Result Pic18Work::Write() {
  family::Operation o = Base(text18::kWriting, true, true);
  o.work = [this] {
    // The protection read before any byte is programmed.
    RefuseWhenProtected(ProtectedUse::CodeWrite);
    if (Last() >= 0) {
      if (row_.kind == Pic18Kind::Fxx2) WriteCodeFxx2();
      else if (row_.kind == Pic18Kind::F2xxx4xxx) WriteCodeF4xxx();
      else WriteCodeCxxx();
    }
    job_.report.Progress(Last());
    frames_.PowerOff();
    job_.report.Status(text18::kOk);
  };
  return family::Execute(o, job_);
}

// The eight ID bytes: those a HEX file gave, else the ID text's
// characters, a character the text lacks written erased (FFh).
void Pic18Work::WriteIds() {
  const std::string t = job_.options.Text(p18opt::kIdText);
  std::array<uint8_t, 8> id{};
  for (size_t i = 0; i < id.size(); ++i) id[i] = i < t.size() ? uint8_t(t[i]) : uint8_t(0xFF);
  const std::string given = job_.options.Text(p18opt::kIdBytes);
  if (given.size() == 2 * id.size()) {
    std::array<uint8_t, 8> bytes{};
    bool digits = true;
    for (size_t i = 0; i < bytes.size() && digits; ++i) {
      const auto [end, ec] = std::from_chars(given.data() + 2 * i, given.data() + 2 * i + 2, bytes[i], 16);
      digits = ec == std::errc() && end == given.data() + 2 * i + 2;
    }
    if (digits) id = bytes;
  }
  auto c = [&](size_t i) { return id[i]; };
  link().FpgaLineSet(3);
  PanelWriteSetUp(false);
  frames_.SetTablePointer(kIdBase);
  for (size_t i = 0; i < 6; i += 2) frames_.SendFrame(p18::kTableWritePostInc2, c(i + 1), c(i));
  frames_.SendFrame(p18::kTableWriteStartProg, c(7), c(6));
  frames_.ProgramPulse(e_.hold_);
}

bool Pic18Work::WriteConfig(const ConfigBytes& c) {
  if (row_.kind == Pic18Kind::Cxxx) {
    frames_.SetTablePointer(kConfigBase);
    for (size_t i = 0; i < c.size(); i += 2) {
      frames_.SendFrame(p18::kTableWritePostInc2, c[i + 1], c[i]);
      frames_.ProgramPulse(e_.hold_);
      frames_.SendFrame(p18::kTableWritePostInc2, 0xFF, 0xFF);
    }
    link().FlushQueue();
    return CheckConfigTaken(c);
  }
  frames_.Core(kBsfEepgd);
  frames_.Core(kBsfCfgs);
  if (Fxx2()) {
    frames_.Core(kGoto100000First);
    frames_.Core(kGoto100000Second);
    frames_.SetTablePointer(kConfigBase);
  }
  for (size_t i = 0; i <= 12; i += 2) {
    frames_.SetTablePointer(kConfigBase + uint32_t(i));
    frames_.SendFrame(p18::kTableWriteStartProg, 0xFF, c[i]);
    frames_.ProgramPulse(e_.hold_);
    if (!Fxx2()) link().QueueCmd1(OpWait10ms);
    frames_.Core(kIncfTblptrL);
    frames_.SendFrame(p18::kTableWriteStartProg, c[i + 1], 0xFF);
    frames_.ProgramPulse(e_.hold_);
    if (!Fxx2()) {
      link().QueueCmd1(OpWait10ms);
      link().FlushQueue();
    }
  }
  link().FlushQueue();
  return CheckConfigTaken(c);
}

// The configuration bytes read back in the same entry, CONFIG1L-CONFIG7H,
// each over the bits the part implements (its configuration table row): a
// bit a part does not have reads as its data sheet says (0 on the PIC18F
// parts), whatever the grid wrote there. False when the part's
// configuration is not read back (no row for it).
bool Pic18Work::CheckConfigTaken(const ConfigBytes& c) {
  const proto::PartConfig* part = family::ReadBackRowOf(job_.selection);
  if (!part) return false;
  std::array<uint8_t, kConfigRows> read{};
  ReadBytes(kConfigBase, kConfigRows, [&](int at, std::span<const uint8_t> b) {
    std::copy(b.begin(), b.end(), read.begin() + at);
  });
  for (size_t i = 0; i < part->locations.size() && i < read.size(); ++i)
    family::CheckConfigurationTaken(read[i], c[i], part->locations[i]);
  return true;
}

family::Result Pic18Work::ReadConfig() {
  family::Operation o = Base("", false, true);
  o.resetsErrorFlag = true;
  o.work = [this] {
    std::array<uint8_t, 24> bytes{};
    frames_.SetTablePointer(kConfigBase);
    link().FpgaLineClear(3);
    for (int i = 0; i < kConfigRows; ++i) frames_.ReadFrame(p18::kTableReadPostInc);
    if (Flash()) {
      frames_.SetTablePointer(kIdBase);
      link().FpgaLineClear(3);
      for (int i = 0; i < 8; ++i) frames_.ReadFrame(p18::kTableReadPostInc);
    }
    std::array<uint8_t, lnk::kReplySize> reply{};
    link().ReadReply(reply);
    std::copy_n(reply.begin(), bytes.size(), bytes.begin());
    frames_.PowerOff();
    ConfigBytes config;
    std::copy_n(bytes.begin(), config.size(), config.begin());
    job_.options.SetText(p18opt::kConfig, ConfigToText(config));
    job_.options.Set(p18opt::kConfigRead, 1);
    std::string msg;
    for (uint8_t b : config) msg += Format("%02x,", b);
    job_.report.Status(msg);
    if (Fxx2()) {
      std::string id;
      for (size_t i = 16; i < 24; ++i) id.push_back(bytes[i] <= 0x20 || bytes[i] >= 0x80 ? '.' : char(bytes[i]));
      job_.options.SetText(p18opt::kIdText, id);
    }
  };
  return family::Execute(o, job_);
}

family::Result Pic18Work::WriteConfigOp() {
  family::Operation o = Base(text18::kWritingConfig, true, true);
  o.work = [this] {
    const ConfigBytes c = ConfigFromText(job_.options.Text(p18opt::kConfig));
    if (Flash()) {
      WriteIds();
      frames_.PowerOff();
      Enter(true);
      OverCurrent();
      link().FpgaLineSet(3);
    }
    const bool compared = WriteConfig(c);
    frames_.PowerOff();
    job_.report.Status(compared ? text18::kOk : family::kConfigurationUnreadText);
  };
  return family::Execute(o, job_);
}

void Pic18Work::ReadData(bool compare) {
  const int32_t lastEe = LastEe();
  const auto image = job_.Bytes(size_t(row_.eeBase), size_t(lastEe) + 1);
  link().FpgaLineSet(3);
  frames_.Core(kBcfEepgd);
  frames_.Core(kBcfCfgs);
  std::array<uint8_t, lnk::kReplySize> reply{};
  for (int32_t start = 0; start <= lastEe; start += kReplyFrames) {
    job_.report.Progress(start);
    for (int32_t e = start; e < start + kReplyFrames; ++e) {
      link().FpgaLineSet(3);
      frames_.Core(MovLw(e & 0xFF));
      frames_.Core(kMovwfEeadr);
      frames_.Core(MovLw(e >> 8));
      frames_.Core(kMovwfEeadrH);
      frames_.Core(kBsfRd);
      frames_.Core(kMovfEedataW);
      frames_.Core(kMovwfTablat);
      if (!Fxx2()) frames_.Nop();
      link().FpgaLineClear(3);
      frames_.ReadFrame(p18::kShiftOutTablat);
    }
    link().ReadReply(reply);
    for (int32_t i = 0; i < kReplyFrames && start + i <= lastEe; ++i) {
      if (!compare) image[size_t(start + i)] = reply[size_t(i)];
      else if (image[size_t(start + i)] != reply[size_t(i)])
      {
        char text[96];
        std::snprintf(text, sizeof text, text18::kDataVerifyError, unsigned(row_.eeBase + start + i),
                      unsigned(image[size_t(start + i)]), unsigned(reply[size_t(i)]));
        throw family::OperationFailed(text);
      }
    }
  }
  link().FlushQueue();
}

void Pic18Work::WriteData() {
  const int32_t lastEe = LastEe();
  const auto image = job_.Bytes(size_t(row_.eeBase), size_t(lastEe) + 1);
  job_.report.ProgressRange(lastEe);
  link().FpgaLineSet(3);
  frames_.Core(kBcfEepgd);
  frames_.Core(kBcfCfgs);
  for (int32_t e = 0; e <= lastEe; ++e) {
    link().FpgaLineSet(3);
    frames_.Core(MovLw(e & 0xFF));
    frames_.Core(kMovwfEeadr);
    frames_.Core(MovLw(e >> 8));
    frames_.Core(kMovwfEeadrH);
    frames_.Core(MovLw(image[size_t(e)]));
    frames_.Core(kMovwfEedata);
    frames_.Core(kBsfWren);
    if (Fxx2()) {
      frames_.Core(MovLw(0x55));
      frames_.Core(kMovwfEecon2);
      frames_.Core(MovLw(0xAA));
      frames_.Core(kMovwfEecon2);
    }
    frames_.Core(kBsfWr);
    frames_.Core(kMovfEecon1W);
    frames_.Core(kMovwfTablat);
    if (!Fxx2()) {
      frames_.Nop();
      link().FpgaLineClear(3);
      frames_.SendFrame(p18::kShiftOutTablat, 0xFF, 0xFF);
      link().FpgaLineSet(3);
      frames_.ProgramPulse(e_.hold_);
    } else {
      link().FpgaLineClear(3);
    }
    link().QueueWaitMs(5);
    link().FlushQueue();
    job_.report.Progress(e);
  }
  if (Fxx2()) frames_.Core(kBcfWren);
  link().FpgaLineClear(3);
  link().FlushQueue();
}

family::Result Pic18Work::ReadDataOp() {
  family::Operation o = Base(text18::kReadingData, false, true);
  o.work = [this] {
    // A data EEPROM under CPD reads as 0s: refused before a byte is taken.
    if (LastEe() >= 0) {
      RefuseWhenProtected(ProtectedUse::Data);
      ReadData();
    }
    frames_.PowerOff();
    job_.report.Status(Fxx2() ? Format(text18::kDataRead, unsigned(row_.eeBase))
                              : Format(text18::kEeDataRead, unsigned(row_.eeBase)));
    job_.options.Set(p18opt::kViewStart, row_.eeBase);
  };
  return family::Execute(o, job_);
}

family::Result Pic18Work::WriteDataOp() {
  family::Operation o = Base(text18::kWritingData, true, true);
  o.work = [this] {
    // The bytes read back, every one to the last: an EEPROM that did not
    // take fails the write (and Auto's step with it).
    if (LastEe() >= 0) {
      RefuseWhenProtected(ProtectedUse::Data);  // CPD: the part takes no write
      WriteData();
      ReadData(true);
    }
    frames_.PowerOff();
    job_.report.ProgressRange(-1);
    job_.report.Status(text18::kOk);
  };
  return family::Execute(o, job_);
}

family::Result Pic18Work::Run(family::OpId id) {
  job_.options.Set(p18opt::kViewStart, -1);
  switch (id) {
    case op::Identify: return Flash() ? Identify() : family::Result{};
    case op::Blank: return Blank();
    case op::Read: return Read();
    case op::Verify: return Verify();
    case op::Write: return Write();
    case op::ReadConfig: return ReadConfig();
    case op::WriteConfig: return WriteConfigOp();
    case op::Erase: if (Flash()) return Erase(); break;
    case op::ReadData: if (Flash()) return ReadDataOp(); break;
    case op::WriteData: if (Flash()) return WriteDataOp(); break;
    default: break;
  }
  return family::Result::Failed(family::Outcome::Refused);
}

// ---- Engine ---------------------------------------------------------------------------

family::Result Pic18Engine::Setup(family::Job& job) {
  const Pic18Row& row = job.RowAs<Pic18Row>();
  hold_ = row.record.dly;
  job.options.Set(p18opt::kHasEe, row.record.HasEeprom() ? 1 : 0);
  // The region choice: the PIC18F2xxx/4xxx keeps it enabled; a disabled
  // choice shows the item the erase then takes, the whole chip.
  job.options.Set(p18opt::kRegionChoice, Pic18RegionChoice(row) ? 1 : 0);
  if (!Pic18RegionChoice(row)) job.options.Set(p18opt::kRegion, 0);
  job.options.Set(p18opt::kViewStart, -1);
  if (kind_ == Pic18Kind::Fxx2) {
    // The ID text defaults to the buffer's checksum as the set-up finds it.
    uint32_t sum = 0;
    const int32_t end = std::min<int32_t>(job.jobEnd, int32_t(job.buffer.size()) - 1);
    for (int32_t i = 0; i <= end; ++i) sum += job.buffer[size_t(i)];
    job.options.SetText(p18opt::kIdText, Format("%08x", sum));
  }
  if (kind_ == Pic18Kind::F2xxx4xxx) {
    const int32_t ee = row.record.eeField + 1;
    job.options.SetText(std::string(family::kCaptionPrefix) + "Label3",
                        ee > 0 ? Format(text18::kEeRange, unsigned(row.eeBase), unsigned(row.eeBase + ee - 1)) : "");
  }
  family::Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (*row.package.image) job.link.LoadFpgaImage(row.package.image);
    job.link.SetVppPin(0);
    job.link.SetGndPin(row.record.gndPin);
    job.link.SetVccMillivolts(row.readVcc);
    job.link.SetVppMillivolts(12000);
    job.link.FlushQueue();
  });
  if (r.outcome == family::Outcome::Done) {
    r.errorFlag.reset();
    r.message = row.setupMessage;
    if (!job.link.Connected()) job.report.Status(text18::kNotConnected);
  }
  return r;
}

family::Needs Pic18Engine::NeedsOf(family::OpId op, const family::Job& job) const {
  return ProtectionNeed(op, CodeProtectionOf(job.selection).has_value(), job.selection,
                        {.bufferWindow = op == family::op::Write || op == family::op::WriteData});
}

family::Result Pic18Engine::Run(family::OpId op, family::Job& job) {
  Pic18Work work(*this, job);
  return work.Run(op);
}

int32_t Pic18Engine::JobEnd(const std::any& row) const { return std::any_cast<const Pic18Row&>(row).jobEnd; }

int64_t Pic18Engine::ProgressMaximum(const std::any& row) const {
  return std::max(std::any_cast<const Pic18Row&>(row).record.lastCode, 0);
}

}  // namespace pic
