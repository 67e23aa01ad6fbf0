// The 22V10 profile: rows, the "atf22v10b.bit" row transfer and the map.
#include <memory>

#include "families/common/RowKit.h"
#include "families/pld/FuseMapWindowProfile.h"
#include "families/pld/GalProfile.h"
#include "families/pld/SmallPldProfiles.h"
#include "link/Link.h"

namespace pld {

uint8_t BitReverse8(int value) { return lnk::kBitReverse[uint8_t(value)]; }

void Use22V10Map(FuseMapProfile& p) {
  p.gndPin = 20;
  p.vccMillivolts = 5000;
  p.bufferFuses = 6000;
  p.progressInFuses = true;
  p.architectureRow = k22V10ArchitectureRow;
  p.signatureOffset = k22V10SBits;
  p.signatureBits = k22V10UesBits;
  p.mapExtraFuses = k22V10SBits + k22V10UesBits;
  // A PAL22V10 file (5828 fuses: the array and the S-bits) has no UES.
  p.takesMapWithoutSignature = true;
  p.securityRow = k22V10SecurityRow;
  p.securityBit = '0';
  p.checkSecurity = true;
  FuseMapTexts& T = p.texts;
  T.blankOk = "器件空";
  T.erased = "结束";
  T.writing = "正在写...";
  T.verifyRowFailed = "文件缓冲区数据与器件数据不相等！";
  T.secured = "加密成功";
}

namespace {

using family::Derive;

constexpr int kGroupBits = 6;
constexpr int kProgramPulseMs = 40;
constexpr int kErasePulseMs = 100;

constexpr FuseMapRow k22V10 = {.name = "1: 22V10  12V", .vppMillivolts = 12000, .vppPin = 10, .vccPin = 32,
                               .rowCount = k22V10Rows, .rowBits = k22V10RowBits, .transfer = Transfer::Gal22V10,
                               .contactMask = kGal24PinMask, .jedecDevice = "22V10"};
constexpr FuseMapRow k22V10B = Derive(k22V10, [](FuseMapRow& r) {
  r.name = "2: 22V10B 12V";
  r.vppMillivolts = 12500;
});

// Six-bit groups in both directions, lines 1 and 2 low.
void SixBitShifts(lnk::Link& l) {
  l.QueueCmd2(SerSetupA, kGroupBits);
  l.QueueCmd2(SerSetupB, kGroupBits);
  l.FpgaLineClear(1);
  l.FpgaLineClear(2);
}

// The shift bits 0 .. count-1 as six-bit groups (the first character in
// bit 7); a group's characters past `count` go out as '1'.
void ShiftGroupsOut(RowIo& io, int count) {
  for (int g = 0; g * kGroupBits < count; ++g) {
    uint8_t byte = 0;
    for (int i = 0; i < kGroupBits; ++i) {
      const int k = g * kGroupBits + i;
      if (k >= count || io.ShiftBit(k)) byte |= uint8_t(0x80 >> i);
    }
    io.link.QueueCmd2(SerShiftOut, byte);
  }
}

// `count` bits in six-bit groups (the first character from bit 5).
void ShiftGroupsIn(RowIo& io, int count) {
  lnk::Link& l = io.link;
  const int groups = (count + kGroupBits - 1) / kGroupBits;
  for (int g = 0; g < groups; ++g) l.QueueCmd1(SerShiftIn);
  l.ReadReply();  // one byte per group (at most 22)
  const std::span<uint8_t> reply = l.ReplyBuffer();
  for (int k = 0; k < count; ++k)
    io.Shift[size_t(k)] = (reply[size_t(k / kGroupBits)] >> (5 - k % kGroupBits)) & 1 ? '1' : '0';
}

// The program strobe: line 3 (program) up, line 4 low for the pulse.
void ProgramPulse(lnk::Link& l) {
  l.FpgaLineSet(3);
  l.FpgaLineClear(4);
  QueueWait(l, kProgramPulseMs);
  l.FpgaLineSet(4);
  l.FpgaLineClear(3);
  l.FlushQueue();
}

void WriteRow22V10(RowIo& io, int row, int count) {
  lnk::Link& l = io.link;
  SixBitShifts(l);
  if (row == k22V10ArchitectureRow) {
    l.FpgaLineSet(6);
    ShiftGroupsOut(io, count);
    ProgramPulse(l);
    l.FpgaLineClear(6);
    l.FlushQueue();
    return;
  }
  ShiftGroupsOut(io, count);
  l.QueueCmd2(SerShiftOut, BitReverse8(row));
  ProgramPulse(l);
}

void ReadRow22V10(RowIo& io, int row, int count) {
  lnk::Link& l = io.link;
  SixBitShifts(l);
  if (row == k22V10ArchitectureRow) {
    l.FpgaLineSet(6);
    l.QueueCmd1(OpWait10ms);
    l.FpgaLineClear(4);
    l.FpgaLineSet(4);
    ShiftGroupsIn(io, count);
    l.FpgaLineClear(6);
    return;
  }
  l.QueueCmd2(SerShiftOut, BitReverse8(row));
  l.FpgaLineClear(4);
  l.FpgaLineSet(4);
  ShiftGroupsIn(io, count);
}

FuseMapProfile Make22V10Profile() {
  FuseMapProfile p;
  Use22V10Map(p);
  p.image = "atf22v10b.bit";
  p.rows = {FuseMapRow{.name = "0:   "}, k22V10, k22V10B, Derive(k22V10B, [](FuseMapRow& r) { r.name = "3: 22V10B 12V"; })};

  RowTransfer t;
  t.transfer = Transfer::Gal22V10;
  t.vppPerRow = false;  // Vpp stays on its pin from the power-up
  t.writeRow = WriteRow22V10;
  t.readRow = ReadRow22V10;
  // The macrocell outputs, chip pins 14-23 on socket pins 22-31; SDOUT
  // (chip pin 15, socket pin 23) stays let go of in edit mode.
  t.outputPins = 0x3FFull << 21;
  t.readReleasePin = 23;
  p.transfers = {t};

  p.vccUp = [](family::Job& job, const FuseMapRow& row) {
    lnk::Link& l = job.link;
    family::RaiseVcc(job, row.vccPin);
    l.FpgaLineClear(5);
    l.FpgaLineSet(4);
    for (int line : {1, 2, 3, 6}) l.FpgaLineClear(line);
    l.QueueCmd1(OpWait10ms);
  };
  p.vppUp = [](family::Job& job, const FuseMapRow& row) {
    family::RaiseVpp(job, row.vppPin);
    job.link.QueueCmd1(OpWait10ms);
  };

  // The 20 S-bits, pairwise swapped in the chip; four groups go out, the
  // last four characters '1'.
  p.architectureBits = 24;
  for (int k = 0; k < k22V10SBits; ++k) p.architecture.push_back({k, k ^ 1});
  p.erase = [](lnk::Link& l, const FuseMapRow&) {
    l.QueueCmd2(SerSetupA, kGroupBits);
    l.QueueCmd2(SerSetupB, 8);
    l.FpgaLineSet(3);
    l.FpgaLineSet(6);
    l.FpgaLineSet(5);
    l.FpgaLineClear(4);
    QueueWait(l, kErasePulseMs);
    l.FpgaLineSet(4);
    l.FpgaLineClear(3);
    QueueWait(l, 1);
    l.FpgaLineClear(5);
    l.FpgaLineClear(6);
  };

  p.texts.reading = "读...";
  p.texts.read = "OK";
  p.texts.blanking = "检查...";
  return p;
}

}  // namespace

const FuseMapProfile& P22V10Profile() {
  static const FuseMapProfile profile = Make22V10Profile();
  return profile;
}

const family::WindowProfile& P22V10WindowProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        FuseMapWindowProfile(P22V10Profile(), {.windowClass = "TP22V10x", .caption = "PLD  22v10", .cancelName = ""});
    // The UES is the user's signature, no part of the logic: Write programs
    // it and Read gives it back, verify and blank check compare the array
    // and the S-bits.
    p.unchecked = {{"ues", "the user signature: written and read back, not verified or blank-checked"},
                   {family::kLockUnreadable, kSecurityCellUnreadable}};
    return p;
  }();
  return profile;
}

}  // namespace pld
