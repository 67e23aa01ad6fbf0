// The AMI 22CV10 profile: rows, the row transfer on socket pins and ports
// of the parallel bus image, the read by column groups, real waits for the
// power-up and the program and erase pulses.
#include <memory>

#include "families/common/RowKit.h"
#include "families/pld/FuseMapWindowProfile.h"
#include "families/pld/GalProfile.h"
#include "families/pld/SmallPldProfiles.h"
#include "link/Link.h"
#include "proto/Commands.h"

namespace pld {

namespace {

using family::Derive;

// Socket pins of a 24-pin part seated bottom-justified.
constexpr int kClockPin = 18, kDataPin = 19, kStrobePin = 21, kProgramPin = 11;
constexpr int kColumnPins[] = {14, 12};  // high, sample, low: one column
constexpr int kGroupPin0 = 15, kGroupPin1 = 16;
// Port-2 pins the chip puts bits 5-7 of a column byte out on (chip pins
// 13-15); bits 0 and 1 come out on socket pins 30 and 31.
constexpr int kByteOutPins[] = {21, 22, 23};
constexpr uint8_t kPort2Idle = 0x18;     // pins 21 (strobe) and 22 high
constexpr int kPulseMs = 350;            // row, architecture and erase pulses
constexpr int kTermsPerGroup = 8;

constexpr FuseMapRow kAmi = {.name = "1: 22CV10  ", .vppMillivolts = 14500, .vppPin = 9, .vccPin = 32,
                             .rowCount = k22V10Rows, .rowBits = k22V10RowBits, .transfer = Transfer::Ami22CV10,
                             .contactMask = kGal24PinMask, .jedecDevice = "22V10"};

constexpr FuseMapRow Named(const char* name) {
  return Derive(kAmi, [name](FuseMapRow& r) { r.name = name; });
}

// One bit on the data pin, clocked in.
void ClockBit(lnk::Link& l, bool one) {
  if (one) l.PinHigh(kDataPin);
  else l.PinLow(kDataPin);
  l.PinHigh(kClockPin);
  l.PinLow(kClockPin);
}

void WriteRowAmi(RowIo& io, int row, int count) {
  lnk::Link& l = io.link;
  if (row == k22V10ArchitectureRow) {
    l.WritePort(1, 0x82);
    l.WritePort(3, 0x00);
    l.WritePort(2, 0x38);
    for (int k = 0; k < count; ++k) ClockBit(l, io.ShiftBit(k));
    l.WritePort(1, 0x86);
    l.WritePort(2, 0x30);  // the strobe (pin 21) low
    QueueWait(l, kPulseMs);
    l.WritePort(2, 0x38);
    l.WritePort(1, 0x82);
    l.FlushQueue();
    return;
  }
  l.WritePort(1, 0x02);
  l.WritePort(3, 0x00);
  uint8_t port2 = kPort2Idle;
  l.WritePort(2, port2);
  for (int k = 0; k < count; ++k) ClockBit(l, io.ShiftBit(k));
  for (int i = 0; i < 6; ++i) {  // the row address, RA0 first, on pin 19 through port 2
    port2 = uint8_t((port2 & ~0x04) | (((row >> i) & 1) << 2));
    l.WritePort(2, port2);
    l.PinHigh(kClockPin);
    l.PinLow(kClockPin);
  }
  l.PinHigh(kProgramPin);
  l.PinLow(kStrobePin);
  QueueWait(l, kPulseMs);
  l.PinHigh(kStrobePin);
  l.PinLow(kProgramPin);
  l.FlushQueue();
}

// The array by groups of eight product terms: the group address, then one
// byte per column (one reply per sampled byte), bit k of the byte of
// column i is fuse (g + k) x rows + i. Terms at or above the row's bits
// (the last group reaches 135) are not part of the array.
void ReadArrayAmi(RowIo& io, const FuseMapRow& row, std::span<char> fuses) {
  lnk::Link& l = io.link;
  for (int pin = 24; pin <= 31; ++pin) l.SetPinReleased(pin, 1);
  for (int g = 0; g < row.rowBits; g += kTermsPerGroup) {
    const int group = g / kTermsPerGroup;
    if (group & 1) l.PinHigh(kGroupPin0);
    else l.PinLow(kGroupPin0);
    if (group & 2) l.PinHigh(kGroupPin1);
    else l.PinLow(kGroupPin1);
    l.WritePort(2, (kPort2Idle & 0xF8) | (group >> 2));
    // The port write drove every pin of port 2: the pins the chip puts
    // its byte out on are let go of again before the first column.
    for (int pin : kByteOutPins) l.QueueCmd4(OpCtlWrite, CtlPinRelease, uint8_t(pin), 0);
    for (int i = 0; i < row.rowCount; ++i) {
      for (int pin : kColumnPins) l.PinHigh(pin);
      const int b2 = l.Query(OpSample2);
      const int b3 = l.Query(OpSample3);
      const uint8_t byte = uint8_t((b3 << 2) | (b2 >> 6));
      l.PinLow(kColumnPins[1]);
      l.PinLow(kColumnPins[0]);
      for (int k = 0; k < kTermsPerGroup && g + k < row.rowBits; ++k)
        fuses[size_t((g + k) * row.rowCount + i)] = (byte >> k) & 1 ? '1' : '0';
    }
  }
  // The chip's outputs are off again (pin 12 low): those pins driven at
  // their latched levels, the strobe on pin 21 among them.
  for (int pin : kByteOutPins) l.QueueCmd4(OpCtlWrite, CtlPinDrive, uint8_t(pin), 0);
  l.FlushQueue();
}

FuseMapProfile MakeAmiProfile() {
  FuseMapProfile p;
  Use22V10Map(p);
  p.image = "vudorur.bit";
  p.rows = {FuseMapRow{.name = "0:   "}, kAmi, Named("2: 22CV10A "), Named("3: 22CV10A+ "), Named("4: 22CV10Z ")};

  RowTransfer t;
  t.transfer = Transfer::Ami22CV10;
  t.vppPerRow = false;
  t.writeRow = WriteRowAmi;
  // The macrocell outputs, chip pins 14-23 on socket pins 22-31: let go of
  // from before Vcc rises until the edit voltage is up, and before Vpp goes.
  t.outputPins = 0x3FFull << 21;
  p.transfers = {t};
  p.readArray = ReadArrayAmi;

  p.vccUp = [](family::Job& job, const FuseMapRow& row) {
    lnk::Link& l = job.link;
    l.DriveAllPins(0);
    l.SetGndPin(20);
    l.SetVppMillivolts(row.vppMillivolts);
    QueueWait(l, 100);
    for (int pin : {11, 12, 13, 14, 21, 22, 23}) l.PinLow(pin);
    family::RaiseVcc(job, row.vccPin);
    // Chip pin 2 high only once Vcc is up.
    l.PinHigh(10);
    QueueWait(l, 300);
  };
  p.vppUp = [](family::Job& job, const FuseMapRow& row) {
    family::RaiseVpp(job, row.vppPin);
    QueueWait(job.link, 300);
  };

  // The 20 S-bits in fuse order (no pair swap); written, never read.
  p.architectureBits = k22V10SBits;
  for (int k = 0; k < k22V10SBits; ++k) p.architecture.push_back({k, k});
  p.readArchitecture = false;
  p.checkArchitecture = false;
  p.readSignature = false;
  p.erase = [](lnk::Link& l, const FuseMapRow&) {
    l.WritePort(1, 0xEA);
    l.WritePort(3, 0x00);
    l.WritePort(2, 0x3D);
    for (int k = 0; k < k22V10RowBits; ++k) {
      l.PinHigh(kClockPin);
      l.PinLow(kClockPin);
    }
    for (int i = 0; i < 6; ++i) ClockBit(l, true);  // row 3Fh
    l.PinHigh(kProgramPin);
    l.PinLow(kStrobePin);
    QueueWait(l, kPulseMs);
    l.PinHigh(kStrobePin);
    l.PinLow(kProgramPin);
    QueueWait(l, 10);
    l.PinHigh(12);
    QueueWait(l, kPulseMs);
    l.PinLow(12);
  };

  p.texts.reading = "正在读...";
  p.texts.verified = "数据正确!";
  return p;
}

}  // namespace

const FuseMapProfile& Ami22cv10Profile() {
  static const FuseMapProfile profile = MakeAmiProfile();
  return profile;
}

const family::WindowProfile& Ami22cv10WindowProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = FuseMapWindowProfile(
        Ami22cv10Profile(), {.windowClass = "TAmi22cv10x", .caption = "Ami22cv10x", .verifyCaption = "校对数据"});
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kSecurityCellUnreadable});
    return p;
  }();
  return profile;
}

}  // namespace pld
