// The GAL16V8 / GAL20V8 profile.
#include "families/pld/GalProfile.h"

#include <memory>

#include "families/common/RowKit.h"
#include "families/pld/FuseMapWindowProfile.h"

namespace pld {

namespace {

using family::Derive;

constexpr uint64_t m20 = kGal20PinMask, m24 = kGal24PinMask;

// The 16V8 rows (20-pin, Vpp on chip pin 2 = socket pin 12, Vcc on socket
// pin 30) and the 20V8 rows (24-pin: socket pins 10 and 32).
constexpr FuseMapRow kGal16V8 = {.name = "1: 16V8 16.5V", .vppMillivolts = 16500, .vppPin = 12, .vccPin = 30,
                                 .rowCount = 32, .rowBits = 64, .transfer = Transfer::Gal20Pin, .contactMask = m20,
                                 .jedecDevice = "GAL16V8"};
constexpr FuseMapRow kGal16V8At12V = Derive(kGal16V8, [](FuseMapRow& r) { r.vppMillivolts = 12000; });
constexpr FuseMapRow kGal20V8 = {.name = "4: 20V8 16.5V", .vppMillivolts = 16500, .vppPin = 10, .vccPin = 32,
                                 .rowCount = 40, .rowBits = 64, .transfer = Transfer::Gal24Pin, .contactMask = m24,
                                 .jedecDevice = "GAL20V8"};
constexpr FuseMapRow kGal20V8At12V = Derive(kGal20V8, [](FuseMapRow& r) { r.vppMillivolts = 12000; });

constexpr FuseMapRow Named(FuseMapRow base, const char* name) {
  return Derive(base, [name](FuseMapRow& r) { r.name = name; });
}

FuseMapProfile MakeGalProfile() {
  FuseMapProfile p;
  p.image = "vudorur.bit";
  p.gndPin = 20;
  p.vccMillivolts = 5000;
  p.bufferFuses = 6000;
  p.rows = {FuseMapRow{.name = "0:   "},
            kGal16V8,
            Named(kGal16V8At12V, "2: 16V8A 12V"),
            Named(kGal16V8At12V, "3: 16V8B 12V"),
            kGal20V8,
            Named(kGal20V8At12V, "5: 20V8A 12V"),
            Named(kGal20V8At12V, "6: 20V8B 12V"),
            // 22V10 parts have their own window; this row transfers nothing.
            {.name = "7: 22V10A 12V", .vppMillivolts = 12000, .vppPin = 10, .vccPin = 32, .rowCount = 44,
             .rowBits = 132, .transfer = Transfer::Gal22V10, .jedecDevice = "GAL22V10"},
            Named(kGal16V8At12V, "8: ATF16V8 12.0V"),
            Named(kGal20V8At12V, "9: ATF20V8 12.0V"),
            // 12 V, not the 10 V its name says.
            Named(kGal16V8At12V, "10: GAL16V8D 10.0V")};

  // 20-pin parts: RA1..RA4 on port 1 bits 4..7, RA5 on port 2 bit 0, RA0 on
  // port 3 bit 2, program/verify on port 3 bit 3; port 2 bit 3 is the
  // strobe, bit 4 the serial output (sample bit 10h).
  RowTransfer a1;
  a1.transfer = Transfer::Gal20Pin;
  a1.dataPin = 19;
  a1.clockPin = 18;
  a1.strobePin = 21;
  a1.writeReleasePin = 22;
  a1.writeAddress = {{2, 0x1C, {0, 0, 0, 0, 0, 1}},
                     {1, 0x00, {0, 0x10, 0x20, 0x40, 0x80, 0}},
                     {3, 0x08, {0x04, 0, 0, 0, 0, 0}}};
  a1.flushBeforeStrobe = true;
  a1.strobeWaits10ms = 4;
  // The row read: the address with P/V still high, SDOUT (port 2 bit 4)
  // let go of, P/V low, then the row-load pulse on the strobe pin.
  a1.readAddress = {{1, 0x00, {0, 0x10, 0x20, 0x40, 0x80, 0}},
                    {3, 0x08, {0x04, 0, 0, 0, 0, 0}},
                    {2, 0x18, {0, 0, 0, 0, 0, 1}}};
  a1.readVerify = {{3, 0x00, {0x04, 0, 0, 0, 0, 0}}};
  a1.readReleasePin = 22;
  a1.sampleMask = 0x10;
  // The OLMC outputs, chip pins 12-19 on socket pins 22-29.
  a1.outputPins = 0xFFull << 21;

  // 24-pin parts: RA1..RA3 on port 1 bits 2..4, RA4 on bit 7, RA5 on port 2
  // bit 0, RA0 on port 3 bit 3, program/verify on port 3 bit 4; the serial
  // output on sample bit 20h.
  RowTransfer a2;
  a2.transfer = Transfer::Gal24Pin;
  a2.dataPin = 19;
  a2.clockPin = 18;
  a2.strobePin = 21;
  a2.writeReleasePin = 0;
  a2.writeAddress = {{1, 0x00, {0, 0x04, 0x08, 0x10, 0x80, 0}},
                     {3, 0x10, {0x08, 0, 0, 0, 0, 0}},
                     {2, 0x28, {0, 0, 0, 0, 0, 1}}};
  a2.flushBeforeStrobe = false;
  a2.strobeWaits10ms = 2;
  // SDOUT on port 2 bit 5; P/V on port 3 bit 4.
  a2.readAddress = {{1, 0x00, {0, 0x04, 0x08, 0x10, 0x80, 0}},
                    {3, 0x10, {0x08, 0, 0, 0, 0, 0}},
                    {2, 0x28, {0, 0, 0, 0, 0, 1}}};
  a2.readVerify = {{3, 0x00, {0x08, 0, 0, 0, 0, 0}}};
  a2.readReleasePin = 23;
  a2.sampleMask = 0x20;
  // The OLMC outputs, chip pins 15-22 on socket pins 23-30.
  a2.outputPins = 0xFFull << 22;
  p.transfers = {a1, a2};

  // Row 60 (82 bits), in the order the bits are compared: XOR 0-3, XOR 4-7,
  // AC1 0-3, AC1 4-7, SYN, AC0, and bits 9..72 the 64 product-term disable
  // fuses A+80..A+143 (GAL16V8 2128-2191), as the map sets them.
  p.architectureRow = 60;
  p.architectureBits = 82;
  for (int k = 0; k <= 3; ++k) p.architecture.push_back({k, k});
  for (int k = 78; k <= 81; ++k) p.architecture.push_back({k, 4 + (k - 78)});
  for (int k = 5; k <= 8; ++k) p.architecture.push_back({k, 72 + (k - 5)});
  for (int k = 73; k <= 76; ++k) p.architecture.push_back({k, 76 + (k - 73)});
  p.architecture.push_back({77, 144});
  p.architecture.push_back({4, 145});
  for (int k = 9; k <= 72; ++k) p.architecture.push_back({k, 80 + (k - 9)});
  p.signatureOffset = 8;
  p.mapExtraFuses = 146;
  p.securityRow = 61;
  p.securityBit = '0';
  // Verify covers every fuse of the map: the array, the architecture row and
  // the 64 user signature fuses.
  p.verifySignature = true;
  // A secured part reads ones (or zeros) from the whole array: Secure reads
  // it back, and an array that still reads both is a security that did not
  // take.
  p.checkSecurity = true;
  p.eraseRow = 63;
  p.eraseBit = '1';
  p.eraseTries = 10;
  p.eraseWaits100ms = 2;
  return p;
}

}  // namespace

const FuseMapProfile& GalProfile() {
  static const FuseMapProfile profile = MakeGalProfile();
  return profile;
}

const family::WindowProfile& GalWindowProfile() {
  // The erase checks the architecture row itself, so Auto leaves the blank
  // check out after it.
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = FuseMapWindowProfile(GalProfile(), {.windowClass = "TGALx",
                                                                  .caption = "PLD 16v8,20v8",
                                                                  .blank = "BlankBtn",
                                                                  .erase = "EraseBtn",
                                                                  .write = "WriteBtn",
                                                                  .verify = "VerifyBtn",
                                                                  .secure = "SecrityBtn",
                                                                  .verifyStepCaption = "校 对",
                                                                  .eraseTicked = true,
                                                                  .secureTicked = true});
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kSecurityCellUnreadable});
    return p;
  }();
  return profile;
}

}  // namespace pld
