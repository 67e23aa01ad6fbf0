// Variant rows and packages of the parallel AVR windows. The 20-pin parts
// sit with pin 1 in socket pin 11 (the ATtiny26 in 10), the 28-pin parts in
// 7; the 40-pin parts fill the socket, the AT90S8535-pinout parts turned.
#include "families/avr/AvrRows.h"

#include "families/avr/AvrTexts.h"
#include "families/common/RowKit.h"

namespace avr {

namespace {

using family::Derive;

constexpr uint64_t kPins1To40 = 0xFF'FFFFFFFFull;
constexpr uint64_t kPins11To30 = 0x3FFFFC00ull;
constexpr uint64_t kPins7To34 = 0x3'FFFFFFC0ull;

// ---- Fuse and lock bytes (datasheets) ---------------------------------------------

// The AT90S1200/2313/4414/8515/4434/8535 fuse byte: FSTRT (RCEN on the
// AT90S1200) bit 0, SPIEN bit 5; bits 7-6 and 4-1 reserved, written 1.
constexpr FuseByte kRcenSpi = {{{{"内部震荡(RCEN)", 0}, {"在线装载(SPI)", 5}}}, 2, 0xFF};
// AT90S2333/4433: CKSEL0-2, BODEN, BODLEVEL, SPIEN in bits 0-5; bits 7-6
// reserved, written 1.
constexpr FuseByte k4433Fuses = {
    {{{"CKSEL0", 0}, {"CKSEL1", 1}, {"CKSEL2", 2}, {"BODEN", 3}, {"BODLEVER", 4}, {"SPIEN", 5}}}, 6, 0xFF};
// ATmega8 fuse low byte: CKSEL0-3, SUT0, SUT1 in bits 0-5; BODEN and
// BODLEVEL (bits 6, 7) written 1: the brown-out detector stays off.
constexpr FuseByte kMega8Low = {
    {{{"CKSEL0", 0}, {"CKSEL1", 1}, {"CKSEL2", 2}, {"CKSEL3", 3}, {"SUT0", 4}, {"SUT1", 5}}}, 6, 0xFF};
// ATtiny28: CKSEL0-3, INTCAP in bits 0-4; bits 7-5 reserved, written 1.
constexpr FuseByte kTiny28Fuses = {
    {{{"CKSEL0", 0}, {"CKSEL1", 1}, {"CKSEL2", 2}, {"CKSEL3", 3}, {"INTCAP", 4}}}, 5, 0xFF};
// ATtiny26 fuse low byte: CKSEL0-3, SUT0, SUT1, CKOPT, PLLCK.
constexpr FuseByte kTiny26Low = {{{{"CKSEL0", 0},
                                   {"CKSEL1", 1},
                                   {"CKSEL2", 2},
                                   {"CKSEL3", 3},
                                   {"SUT0", 4},
                                   {"SUT1", 5},
                                   {"CKOPT", 6},
                                   {"PLLCK", 7}}},
                                 8,
                                 0xFF};

// The lock bytes of the lock groups. The word-wise parts: LB1 bit 1, LB2
// bit 2, the other bits reserved and written 1. Items "禁止读写" (LB1 and
// LB2), "禁止写" (LB1), "无效 " (LB2), "不加密" (none).
constexpr std::array<uint8_t, 4> kAt90sLocks = {0xF9, 0xFD, 0xFB, 0xFF};
// The page-mode parts: LB1 bit 0, LB2 bit 1; the boot lock bits left
// unprogrammed. Items "禁止读写(加密) ", "禁止再写".
constexpr std::array<uint8_t, 4> kPageLocks = {0xFC, 0xFE, 0xFF, 0xFF};

// ---- TAT90sx: signals on socket pins, RDY/BSY waited on ---------------------------

constexpr AvrRow kAt90sExit = {.name = "Exit", .gndPin = 20, .contactMask = kPins11To30, .pins = {},
                               .wiring = Wiring::SocketPins, .entry = Entry::PinLevel,
                               .writes = Writes::Words, .eraseWaitMs = 20, .image = "vudorur.bit",
                               .fuse = kRcenSpi, .lockBytes = kAt90sLocks};
constexpr AvrRow k1200 = Derive(kAt90sExit, [](AvrRow& r) {
  r.name = "1: AT90S1200";
  r.vppMv = 12000;
  r.resetPin = 11;
  r.vccPin = 30;
  r.flashLast = 0x3FF;
  r.eepromLast = 0x3F;
  r.pins = {.reset = 11, .rdy = 13, .oe = 16, .wr = 17, .bs1 = 18, .xa0 = 19, .xa1 = 21, .xtal1 = 15};
});
constexpr AvrRow k2312 = Derive(k1200, [](AvrRow& r) {
  r.name = "2: AT90S2312";
  r.flashLast = 0x7FF;
  r.eepromLast = 0x7F;
});
constexpr AvrRow k4414 = Derive(k1200, [](AvrRow& r) {
  r.name = "2: AT90S4414";
  r.resetPin = 9;
  r.vccPin = 40;
  r.flashLast = 0xFFF;
  r.eepromLast = 0xFF;
  r.pins = {.reset = 9, .rdy = 11, .oe = 12, .wr = 13, .bs1 = 14, .xa0 = 15, .xa1 = 16, .xtal1 = 19};
});
constexpr AvrRow k8515 = Derive(k4414, [](AvrRow& r) {
  r.name = "2: AT90S8515";
  r.flashLast = 0x1FFF;
  r.eepromLast = 0x1FF;
});

constexpr std::array<AvrRow, kAt90sRowCount> kAt90sRows = {{kAt90sExit, k1200, k2312, k4414, k8515}};

// ---- TAt90s8515x: the same chips on the AVR images ---------------------------------

// Signals on image lines with the wrong-insertion probe; the lock written
// in an entry of its own. The package sets image, pins and mask.
constexpr void OnImage(AvrRow& r) {
  r.contactMask = kPins1To40;
  r.pins = {};
  r.wiring = Wiring::ImageLines;
  r.entry = Entry::ProbedImage;
  r.lockEntry = LockEntry::Second;
  r.eraseWaitMs = 100;
  r.image = nullptr;
  r.lockBytes = {0xF9, 0xFD};
}

constexpr AvrRow kImageExit = {.name = "Exit", .pins = {}, .wiring = Wiring::ImageLines, .entry = Entry::ProbedImage,
                               .lockEntry = LockEntry::Second, .eraseWaitMs = 100, .fuse = kRcenSpi,
                               .lockBytes = {0xF9, 0xFD}};
constexpr AvrRow kImage4414 = Derive(k4414, [](AvrRow& r) {
  OnImage(r);
  r.name = "1: AT90S4414";
});
constexpr AvrRow kImage8515 = Derive(k8515, [](AvrRow& r) {
  OnImage(r);
  r.name = "2: AT90S8515";
});

constexpr std::array<AvrRow, kAt90s8515RowCount> kAt90s8515Rows = {{kImageExit, kImage4414, kImage8515}};

// ---- TAtmegax: page mode on the AVR images -----------------------------------------

// Ten XTAL1 pulses before the entry, page writes, the lock in the
// operation's entry.
constexpr void PageMode(AvrRow& r) {
  r.entry = Entry::ClockedImage;
  r.writes = Writes::Pages;
  r.lockEntry = LockEntry::Same;
  r.fuseAccess = FuseAccess::LowHigh;
  r.fuse = {};
  r.lockBytes = {};
}

constexpr AvrRow kAtmegaExit = Derive(kImageExit, PageMode);
constexpr AvrRow kMega16 = Derive(kAtmegaExit, [](AvrRow& r) {
  r.name = "2: ATmega16 8kx16";
  r.vppMv = 12000;
  r.resetPin = 29;
  r.vccPin = 30;
  r.gndPin = 31;
  r.flashLast = 0x3FFF;
  r.eepromLast = 0x1FF;
  r.flashPage = 128;
  r.eepromPage = 4;
  r.contactMask = kPins1To40;
  r.fuseHigh6 = "JTAGEN";
  r.fuseHigh7 = "OCDEN";
  r.pins.rdy = 35;  // PD1, chip pin 15
  r.avccPin = 10;   // AVCC (chip pin 30) supplies port A, BS2 on PA0
  r.agndPin = 11;   // its ground, chip pin 31
  r.avccSuppliesPins = true;
});
constexpr AvrRow kMega8 = Derive(kMega16, [](AvrRow& r) {
  r.name = "1: ATmega8 4kx16";
  r.resetPin = 7;
  r.vccPin = 13;
  r.gndPin = 14;
  r.flashLast = 0x1FFF;
  r.flashPage = 64;
  r.contactMask = 0x3'FFFFFFC0ull;  // pins 7 to 34
  r.fuseHigh6 = "WDTON";
  r.fuseHigh7 = "RSTDISBL";
  r.pins.rdy = 9;  // PD1, chip pin 3
  r.avccPin = 26;  // AVCC (chip pin 20) supplies PC0-PC2: data bits 6, 7 and BS2
  r.agndPin = 28;  // its ground, chip pin 22
});
constexpr AvrRow kMega32 = Derive(kMega16, [](AvrRow& r) {
  r.name = "3: ATmega32 16kx16";
  r.flashLast = 0x7FFF;
  r.eepromLast = 0x3FF;
});
// The TQFP parts sit on an adapter without a contact check. Their fuse
// high bits 6 and 7 are JTAGEN and OCDEN as on the ATmega16 and 32.
constexpr AvrRow kMega64 = Derive(kMega32, [](AvrRow& r) {
  r.name = "4: ATmega64*TQFP 32kx16";
  r.flashLast = 0xFFFF;
  r.eepromLast = 0x7FF;
  r.flashPage = 256;
  r.eepromPage = 8;
  r.contactMask = 0;
  r.avccPin = r.agndPin = 0;  // AVCC supplies port F only
  r.avccSuppliesPins = false;
});
constexpr AvrRow kMega128 = Derive(kMega64, [](AvrRow& r) {
  r.name = "5: ATmega128*TQFP 64kx16";
  r.flashLast = 0x1FFFF;
  r.eepromLast = 0xFFF;
});
constexpr AvrRow kMega8515 = Derive(kImage8515, [](AvrRow& r) {
  PageMode(r);
  r.name = "6: AT90S8515";
  r.pins.rdy = 11;  // PD1
  r.flashPage = 64;
  r.eepromPage = 4;
  r.fuseHigh7 = "S8515C";
  r.configPart = "ATmega8515";
});
// The ATmega8535 (64-byte pages, the S8535C fuse): the ATmega16's pinout,
// with BS2 on PA0, which AVCC supplies.
constexpr AvrRow kMega8535 = Derive(kMega8515, [](AvrRow& r) {
  r.name = "7: AT90S8535";
  r.configPart = "ATmega8535";
  r.resetPin = 29;
  r.vccPin = 30;
  r.gndPin = 31;
  r.fuseHigh7 = "S8535C";
  r.pins.rdy = 35;  // PD1, chip pin 15
  r.avccPin = 10;   // AVCC (chip pin 30) supplies port A, BS2 on PA0
  r.agndPin = 11;   // its ground, chip pin 31
  r.avccSuppliesPins = true;
});

constexpr std::array<AvrRow, kAtmegaRowCount> kAtmegaRows = {
    {kAtmegaExit, kMega8, kMega16, kMega32, kMega64, kMega128, kMega8515, kMega8535}};

// The "Exit" placeholder of a table: its first row's algorithm and image,
// every size, pin and mask 0.
constexpr AvrRow ExitOf(AvrRow r) {
  r.name = "Exit";
  r.vppMv = r.resetPin = r.vccPin = r.gndPin = 0;
  r.flashLast = r.eepromLast = r.flashPage = r.eepromPage = 0;
  r.contactMask = 0;
  r.avccPin = r.agndPin = 0;
  r.avccSuppliesPins = false;
  r.refusal = nullptr;
  return r;
}

// ---- TAt90s8515x_kivwux: the Wux model, pin 1 in socket pin 1 --------------------

// No contact check; the lock written in an entry of its own. The ports are
// the parallel bus image's: the Wux has them in its fixed logic, a model
// with an FPGA loads the image first.
constexpr void OnWux(AvrRow& r) {
  r.contactMask = 0;
  r.wiring = Wiring::WuxPort;
  r.entry = Entry::WuxPinLevel;
  r.lockEntry = LockEntry::Second;
  r.image = "vudorur.bit";
}
constexpr AvrRow kWux4414 = Derive(k4414, [](AvrRow& r) {
  OnWux(r);
  r.name = "1: AT90S4414";
});
constexpr AvrRow kWux8515 = Derive(k8515, [](AvrRow& r) {
  OnWux(r);
  r.name = "2: AT90S8515";
});
// The AT90S4434/8535 pinout: VCC 10, GND 11, XTAL1 13, PD1..PD6 15..20
// (pin 28 is PC6/TOSC1 and pin 30 AVCC).
constexpr AvrRow kWux4434 = Derive(kWux4414, [](AvrRow& r) {
  r.name = "3: AT90S4434";
  r.vccPin = 10;
  r.gndPin = 11;
  r.pins = {.reset = 9, .rdy = 15, .oe = 16, .wr = 17, .bs1 = 18, .xa0 = 19, .xa1 = 20, .xtal1 = 13};
  r.avccPin = 30;
  r.agndPin = 31;
});
constexpr AvrRow kWux8535 = Derive(kWux4434, [](AvrRow& r) {
  r.name = "4: AT90S8535";
  r.flashLast = 0x1FFF;
  r.eepromLast = 0x1FF;
});

constexpr std::array<AvrRow, kAt90s8515WuxRowCount> kAt90s8515WuxRows = {
    {ExitOf(kWux4414), kWux4414, kWux8515, kWux4434, kWux8535}};

// ---- TAt90s8535x: the AT90S8535 pinout, turned, on its images --------------------

// No probe; IcspStart at every direction change; the package sets image,
// pins and mask. The AT90S4414/8515 rows stay in the table but are refused:
// this seat puts the supplies on their PD0 and PD1.
constexpr AvrRow kAdcImage = Derive(kImageExit, [](AvrRow& r) {
  r.entry = Entry::PlainImage;
  r.directionStarts = true;
});
constexpr AvrRow k8535On4414 = Derive(kAdcImage, [](AvrRow& r) {
  r.name = "1: AT90S4414";
  r.vppMv = 12000;
  r.flashLast = 0xFFF;
  r.eepromLast = 0xFF;
  r.contactMask = kPins1To40;
  r.refusal = text::kAt90s8515NotInThisSeat;
});
constexpr AvrRow k8535On8515 = Derive(k8535On4414, [](AvrRow& r) {
  r.name = "2: AT90S8515";
  r.flashLast = 0x1FFF;
  r.eepromLast = 0x1FF;
});
constexpr AvrRow k4434 = Derive(k8535On4414, [](AvrRow& r) {
  r.name = "3: AT90S4434";
  r.refusal = nullptr;
});
constexpr AvrRow k8535 = Derive(k8535On8515, [](AvrRow& r) {
  r.name = "4: AT90S8535";
  r.refusal = nullptr;
});

constexpr std::array<AvrRow, kAt90s8535RowCount> kAt90s8535Rows = {
    {ExitOf(k4434), k8535On4414, k8535On8515, k4434, k8535}};

// ---- TAt90s2333x: the 28-pin parts on "atmega8dip28.bit" ---------------------------

// Pin 1 in socket pin 7: RESET 7, VCC 13, GND 14. The probe at each entry;
// the fuse byte read with BS1 low; the erase waits 20 ms.
constexpr AvrRow k2333 = Derive(kAdcImage, [](AvrRow& r) {
  r.name = "1: AT90S2333";
  r.vppMv = 12000;
  r.resetPin = 7;
  r.vccPin = 13;
  r.gndPin = 14;
  r.flashLast = 0x7FF;
  r.eepromLast = 0x7F;
  r.contactMask = kPins7To34;
  r.entry = Entry::ProbedImage;
  r.eraseWaitMs = 20;
  r.image = "atmega8dip28.bit";
  r.fuseAccess = FuseAccess::Apart;
  r.fuse = k4433Fuses;
  r.pins.rdy = 9;  // PD1, chip pin 3
  r.avccPin = 26;  // AVCC, chip pin 20
  r.agndPin = 28;  // AGND, chip pin 22
});
constexpr AvrRow k4433 = Derive(k2333, [](AvrRow& r) {
  r.name = "2: AT90S4433";
  r.flashLast = 0xFFF;
  r.eepromLast = 0xFF;
});
// The ATmega8 is a page-mode part: page writes, the clocked entry, its fuse
// low byte (BODEN and BODLEVEL written 1) and its lock bits.
constexpr AvrRow k2333Mega8 = Derive(k2333, [](AvrRow& r) {
  r.name = "3: ATmega8";
  r.flashLast = 0x1FFF;
  r.eepromLast = 0x1FF;
  r.flashPage = 64;
  r.eepromPage = 4;
  r.entry = Entry::ClockedImage;
  r.writes = Writes::Pages;
  r.fuse = kMega8Low;
  r.lockBytes = kPageLocks;
  r.avccSuppliesPins = true;  // PC0-PC2: data bits 6, 7 and BS2
});

constexpr std::array<AvrRow, kAt90s2333RowCount> kAt90s2333Rows = {{ExitOf(k2333), k2333, k4433, k2333Mega8}};

// ---- TAtiny28x and TAtiny26par: flash only, RC calibration ---------------------------

constexpr AvrRow kTiny28 = Derive(k2333, [](AvrRow& r) {
  r.name = "1: ATINY28L/V";
  r.flashLast = 0x7FF;
  r.eepromLast = 0;
  r.contactMask = 0x3'FBFFFFC0ull;  // pins 7 to 34 but 27 (chip pin 21, not connected)
  r.entry = Entry::PlainImage;
  r.eraseWaitMs = 100;
  r.fuse = kTiny28Fuses;
  // The AT90S2333's AVCC and AGND pins are its second VCC (chip pin 20)
  // and GND (22).
});
constexpr std::array<AvrRow, kAtiny28RowCount> kAtiny28Rows = {{ExitOf(kTiny28), kTiny28}};

// The ATtiny26 (datasheet pins, pin 1 in socket pin 10): RESET (PB7, chip
// pin 10) 19, VCC (5) 14, GND (6) 15; a page-mode part with PAGEL on BS1's
// pin and BS2 on XA1's. AVCC (15, socket 26) supplies port A, the data bus,
// and is fed as every AVCC row's is; AGND (16) is socket 27.
constexpr AvrRow kTiny26 = Derive(k2333Mega8, [](AvrRow& r) {
  r.name = "1: ATINY26L/V";
  r.resetPin = 19;
  r.vccPin = 14;
  r.gndPin = 15;
  r.flashLast = 0x7FF;
  r.eepromLast = 0;
  r.flashPage = 32;
  r.eepromPage = 4;
  r.contactMask = 0x7FE7FE00ull;  // pins 10 to 19 and 22 to 31
  r.eraseWaitMs = 100;
  r.image = "atiny26dip20.bit";
  r.lines = {.pagel = kLineBs1, .bs2 = kLineXa1};
  r.commandClearsBs1 = true;
  r.fuse = kTiny26Low;
  r.pins.rdy = 18;  // PB6, chip pin 9
  r.avccPin = 26;
  r.agndPin = 27;
});
constexpr std::array<AvrRow, kAtiny26RowCount> kAtiny26Rows = {{ExitOf(kTiny26), kTiny26}};

// ---- The later page-mode parts, bit by bit (datasheets, avr-libc) ---------------------

constexpr NamedBit B(const char* caption) { return {caption, BitUse::Bit}; }
constexpr NamedBit kNoUsed = {"no used", BitUse::Reserved};
constexpr NamedBit kNotUsed = {"NO USED", BitUse::Reserved};
constexpr NamedBit kExtUnused = {"-(未用)", BitUse::Reserved};
constexpr NamedBit kDash = {"-", BitUse::Reserved};

constexpr ByteBits kLowCkdiv8 = {B("CKSEL0"), B("CKSEL1"), B("CKSEL2"), B("CKSEL3"),
                                 B("SUT0"),   B("SUT1"),   B("CKOUT"),  B("CKDIV8")};
constexpr ByteBits kBootLocks = {B("LB1"), B("LB2"), B("BLB01"), B("BLB02"), B("BLB11"), B("BLB12"), kNotUsed, kNotUsed};
// ATmega48/88/168: high BODLEVEL0-2 ("BOTLEVELR" on the boxes), EESAVE,
// WDTON, SPIEN, DWEN, RSTDISBL; extended SELFPRGEN (ATmega48) or BOOTRST,
// BOOTSZ0-1; the ATmega48 has no boot lock bits.
constexpr ByteBits kMega48High = {B("BOTLEVELR0"), B("BOTLEVELR1"), B("BOTLEVELR2"), B("EESAVE"),
                                  B("WDTON"),      B("SPIEN"),      B("DWEN"),       B("RSTDISBL")};
constexpr PageBits kMega48Bits = {
    3,
    {kLowCkdiv8, kMega48High, {B("SELFPRGEN"), kExtUnused, kExtUnused, kExtUnused, kExtUnused, kExtUnused, kExtUnused, kExtUnused}},
    {B("LB1"), B("LB2"), kNotUsed, kNotUsed, kNotUsed, kNotUsed, kNotUsed, kNotUsed}};
constexpr PageBits kMega88Bits = {
    3,
    {kLowCkdiv8, kMega48High, {B("BOOTRST"), B("BOOTSZ0"), B("BOOTSZ1"), kExtUnused, kExtUnused, kExtUnused, kExtUnused, kExtUnused}},
    kBootLocks};
// ATtiny2313: high RSTDISBL, BODLEVEL0-2, WDTON, SPIEN, EESAVE, DWEN;
// extended SELFPRGEN; LB1 and LB2.
constexpr PageBits kTiny2313Bits = {
    3,
    {kLowCkdiv8,
     {B("RSTDISBL"), B("BOTLEVELR0"), B("BOTLEVELR1"), B("BOTLEVELR2"), B("WDTON"), B("SPIEN"), B("EESAVE"), B("DWEN")},
     {B("SELFPRGEN"), kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed}},
    {B("LB1"), B("LB2"), kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed}};
// ATmega161: one fuse byte CKSEL0-2, SUT (its box disabled), SPIEN, BOOTRST.
constexpr PageBits kMega161Bits = {
    1,
    {ByteBits{B("CKSEL0"), B("CKSEL1"), B("CKSEL2"), kNoUsed, {"SUT", BitUse::Shown}, B("SPIEN"), B("BOOTRST"), kNoUsed}},
    kBootLocks};
// ATmega162: high BOOTRST, BOOTSZ0-1, EESAVE, WDTON, SPIEN, JTAGEN, OCDEN;
// extended BODLEVEL0-2 (bits 1-3) and M161C.
constexpr PageBits kMega162Bits = {
    3,
    {kLowCkdiv8,
     {B("BOOTRST"), B("BOOTSZ0"), B("BOOTSZ1"), B("EESAVE"), B("WDTON"), B("SPIEN"), B("JTAGEN"), B("OCDEN")},
     {kDash, B("BODLEVER0"), B("BODLEVER1"), B("BODLEVER2"), B("M161C"), kDash, kDash, kDash}},
    kBootLocks};
// ATmega163: low CKSEL0-3, SPIEN, BODEN, BODLEVEL; high BOOTRST, BOOTSZ0-1.
constexpr PageBits kMega163Bits = {
    2,
    {ByteBits{B("CKSEL0"), B("CKSEL1"), B("CKSEL2"), B("CKSEL3"), kNoUsed, B("SPIEN"), B("BODEN"), B("BODLEV")},
     {B("BOOTRST"), B("BOOTSZ0"), B("BOOTSZ1"), kNoUsed, kNoUsed, kNoUsed, kNoUsed, kNoUsed}},
    kBootLocks};

// The later parts: the clocked entry, page writes of 4.5 ms (5 ms waits),
// fuse and lock cycles of 4.5 ms. The clocked entry's XTAL1 pulses are the
// datasheets': "Set RESET to 0 and toggle XTAL1 at least six times" before
// the Prog_enable pins and the 12 V (ATtiny2313 2543F-AVR-08/04, "Enter
// Programming Mode"; ATmega162 2513L-AVR-03/2013, "Parallel Programming,
// Enter Programming Mode"; the ATmega48/88/168 in their automotive 7530).
// The ATmega161 (1228) and ATmega163 (1142) ask only RESET and BS1 low
// before the 12 V; the pulses, with RESET low, change nothing for them, so
// the three windows of those parts share the one entry the ATmega162 needs.
// (The ATmega161 window's own entry, with line 8 left low, would hold RESET
// at 0 V against the 12 V: the image drives RESET low while line 8 is clear,
// and no chip would enter.)
constexpr AvrRow kLaterPage = Derive(kAtmegaExit, [](AvrRow& r) {
  r.vppMv = 12000;
  r.eraseWaitMs = 100;
  r.busyMs = 5;
});

// ---- TAtmega48x: the 28-pin parts on "atmega8dip28.bit" ------------------------------

constexpr AvrRow kMega48 = Derive(kLaterPage, [](AvrRow& r) {
  r.name = "1: ATmega48-PDIP28 2kx16";
  r.resetPin = 7;
  r.vccPin = 13;
  r.gndPin = 14;
  r.flashLast = 0xFFF;
  r.eepromLast = 0xFF;
  r.eepromPage = 4;
  r.flashPage = 64;
  r.contactMask = kPins7To34;
  r.bits = &kMega48Bits;
  r.pins.rdy = 9;  // PD1, chip pin 3
  r.avccPin = 26;  // AVCC (chip pin 20) supplies PC0-PC3: data bits 6, 7 and BS2
  r.agndPin = 28;  // its ground, chip pin 22
  r.avccSuppliesPins = true;
});
constexpr AvrRow kMega88 = Derive(kMega48, [](AvrRow& r) {
  r.name = "2: ATmega88-PDIP28 4kx16";
  r.flashLast = 0x1FFF;
  r.eepromLast = 0x1FF;
  r.bits = &kMega88Bits;
});
constexpr AvrRow kMega168 = Derive(kMega88, [](AvrRow& r) {
  r.name = "3: ATmega168-PDIP28 8kx16";
  r.flashLast = 0x3FFF;
  r.flashPage = 128;
});
constexpr std::array<AvrRow, kAtmega48RowCount> kAtmega48Rows = {{ExitOf(kMega48), kMega48, kMega88, kMega168}};

// ---- TAtiny2313x: "Atiny2313dip20.bit", PAGEL on BS1's line, BS2 on XA1's -----------

constexpr AvrRow kTiny2313 = Derive(kLaterPage, [](AvrRow& r) {
  r.name = "1: Atiny2313";
  r.resetPin = 11;
  r.vccPin = 30;
  r.gndPin = 20;
  r.flashLast = 0x7FF;
  r.eepromLast = 0x7F;
  r.eepromPage = 4;
  r.flashPage = 32;
  r.contactMask = kPins11To30;
  r.pins.rdy = 13;  // PD1, chip pin 3
  r.entry = Entry::ClockedWrLow;
  r.image = "Atiny2313dip20.bit";
  r.lines = {.pagel = kLineBs1, .bs2 = kLineXa1};
  r.commandClearsBs1 = true;
  r.bits = &kTiny2313Bits;
});
constexpr std::array<AvrRow, kAtiny2313RowCount> kAtiny2313Rows = {{ExitOf(kTiny2313), kTiny2313}};

// ---- TAtmega163x, TAtmega161x, TAtmega162x: ATmega161, 162, 163 --------------------

// IcspStart at every direction change, the lock in a second entry. The
// ATmega161 and 163 write their EEPROM byte by byte and take 15 ms a flash
// page, 1.9 ms a fuse, lock or EEPROM byte; the ATmega162 has EEPROM pages.
constexpr AvrRow kMega161 = Derive(kLaterPage, [](AvrRow& r) {
  r.name = "1: ATmega161 8kx16";
  r.resetPin = 9;
  r.vccPin = 40;
  r.gndPin = 20;
  r.flashLast = 0x3FFF;
  r.eepromLast = 0x1FF;
  r.flashPage = 128;
  r.eepromPage = 0;
  r.contactMask = kPins1To40;
  r.pins.rdy = 11;  // PD1
  r.lockEntry = LockEntry::Second;
  r.directionStarts = true;
  r.bits = &kMega161Bits;
  r.pageWaitMs = 15;
  r.pageWaitSlowMs = 30;
  r.busyMs = 2;
});
constexpr AvrRow kMega162 = Derive(kMega161, [](AvrRow& r) {
  r.name = "2: ATmega162 8kx16";
  r.eepromPage = 4;
  r.bits = &kMega162Bits;
  r.pageWaitMs = 5;
  r.pageWaitSlowMs = 10;
  r.busyMs = 5;
});
constexpr AvrRow kMega163 = Derive(kMega161, [](AvrRow& r) {
  r.name = "3: ATmega163 8kx16";
  r.resetPin = 29;
  r.vccPin = 30;
  r.gndPin = 31;
  r.bits = &kMega163Bits;
  r.pins.rdy = 35;  // PD1, chip pin 15, turned
  r.avccPin = 10;   // AVCC (chip pin 30) supplies port A, BS2 on PA0
  r.agndPin = 11;   // its ground, chip pin 31
  r.avccSuppliesPins = true;
});
constexpr std::array<AvrRow, kAtmega161RowCount> kAtmega161Rows = {{ExitOf(kMega161), kMega161, kMega162, kMega163}};

// ---- Packages ------------------------------------------------------------------------

// RDY/BSY is PD1: DIP pin 11, PLCC pin 13 (socket pin 11).
constexpr AvrPackage kDip40 = {.image = "at90s8515dip40.bit", .movesPins = true, .resetPin = 9, .vccPin = 40,
                               .gndPin = 20, .contactMask = kPins1To40, .rdyPin = 11};
constexpr AvrPackage kPlcc44 = {.image = "at90s8515plcc44.bit", .movesPins = true, .resetPin = 8, .vccPin = 42,
                                .gndPin = 20, .contactMask = 0x83FF'7FEFFDFFull, .rdyPin = 11};

struct AtmegaPackage {
  int pkg;
  AvrPackage package;
};
constexpr AtmegaPackage kAtmegaPackages[] = {
    {0, {.image = "at90s8515dip40.bit"}},
    {40, {.image = "at90s8515dip40.bit"}},
    {28, {.image = "atmega8dip28.bit"}},
    {41, {.image = "at90s8535dip40.bit", .drawing = kTurnedDip40}},
    {44, Derive(kPlcc44, [](AvrPackage& p) { p.imageTwice = true; })},
    {50, {.image = "at90s8535plcc44.bit", .movesPins = true, .resetPin = 8, .vccPin = 42, .gndPin = 10, .rdyPin = 14}},
};
constexpr AvrPackage kNoPackage = {};

// Turned: RDY/BSY (PD1, chip pin 15) in socket pin 35, AVCC (30) and AGND
// (31) in 10 and 11.
constexpr AvrPackage kAdcDip40 = {.image = "at90s8535dip40.bit", .movesPins = true, .resetPin = 29, .vccPin = 30,
                                  .gndPin = 31, .contactMask = kPins1To40, .drawing = kTurnedDip40, .rdyPin = 35,
                                  .avccPin = 10, .agndPin = 11};
// The adapter's PLCC 44: RESET PLCC 10, VCC 44, GND 12, RDY/BSY PLCC 16
// (socket pin 14); no contact check. Where it puts AVCC is not known.
constexpr AvrPackage kAdcPlcc44 = {.image = "at90s8535plcc44.bit", .movesPins = true, .resetPin = 8, .vccPin = 42,
                                   .gndPin = 10, .rdyPin = 14};

bool OnAdapter(std::string_view deviceName) {
  return deviceName.find("*P44") != std::string_view::npos || deviceName.find("*Q44") != std::string_view::npos;
}

}  // namespace

const std::array<AvrRow, kAt90sRowCount>& At90sRows() { return kAt90sRows; }
const std::array<AvrRow, kAt90s8515WuxRowCount>& At90s8515WuxRows() { return kAt90s8515WuxRows; }
const std::array<AvrRow, kAt90s8515RowCount>& At90s8515Rows() { return kAt90s8515Rows; }
const std::array<AvrRow, kAtmegaRowCount>& AtmegaRows() { return kAtmegaRows; }
const std::array<AvrRow, kAt90s8535RowCount>& At90s8535Rows() { return kAt90s8535Rows; }
const std::array<AvrRow, kAt90s2333RowCount>& At90s2333Rows() { return kAt90s2333Rows; }
const std::array<AvrRow, kAtiny28RowCount>& Atiny28Rows() { return kAtiny28Rows; }
const std::array<AvrRow, kAtiny26RowCount>& Atiny26Rows() { return kAtiny26Rows; }
const std::array<AvrRow, kAtmega48RowCount>& Atmega48Rows() { return kAtmega48Rows; }
const std::array<AvrRow, kAtiny2313RowCount>& Atiny2313Rows() { return kAtiny2313Rows; }
const std::array<AvrRow, kAtmega161RowCount>& Atmega161Rows() { return kAtmega161Rows; }

uint8_t NamedByte(const ByteBits& bits, int64_t ticked, bool lock) {
  uint8_t v = 0;
  for (int i = 0; i < 8; ++i)
    if (bits[size_t(i)].use == BitUse::Reserved || !((ticked >> i) & 1)) v |= uint8_t(1u << i);
  return lock ? uint8_t(v & 0x3F) : v;
}

int64_t NamedTicks(uint8_t value) { return uint8_t(~value); }

const AvrPackage& At90s8515PackageFor(std::string_view deviceName) { return OnAdapter(deviceName) ? kPlcc44 : kDip40; }
const AvrPackage& At90s8535PackageFor(std::string_view deviceName) {
  return OnAdapter(deviceName) ? kAdcPlcc44 : kAdcDip40;
}

const AvrPackage& Atmega48PackageFor(int pkg) {
  static constexpr AvrPackage kDip28Image = {.image = "atmega8dip28.bit"};
  return pkg == 28 ? kDip28Image : kNoPackage;
}

AvrSetup Atmega163Seat(const AvrRow& row) {
  static constexpr AvrPackage k8515Pinout = {.image = "at90s8515dip40.bit"};
  static constexpr AvrPackage kDip28Image = {.image = "atmega8dip28.bit"};
  static constexpr AvrPackage kTurned = {.image = "at90s8535dip40.bit", .drawing = kTurnedDip40};
  return WithPackage(row, row.gndPin == 20 ? k8515Pinout : row.gndPin == 14 ? kDip28Image : kTurned);
}

AvrSetup Atmega161Seat(const AvrRow& row, std::string_view deviceName) {
  AvrSetup setup = WithPackage(row, At90s8515PackageFor(deviceName));
  setup.placements = PlacementsFor(deviceName);
  // The turned pinout (RESET on chip pin 9 at socket pin 29) does not fit
  // the AT90S8515 seat: Vcc would reach PA0 (chip pin 40) and the ground PD6 (20).
  if (row.resetPin == 29) setup.row.refusal = text::kAtmega163NotInThisSeat;
  return setup;
}

const AvrPackage& AtmegaPackageFor(int pkg) {
  for (const AtmegaPackage& p : kAtmegaPackages)
    if (p.pkg == pkg) return p.package;
  return kNoPackage;
}

std::vector<int> AtmegaPackageCodes() {
  std::vector<int> codes;
  for (const AtmegaPackage& p : kAtmegaPackages) codes.push_back(p.pkg);
  return codes;
}

AvrSetup WithPackage(const AvrRow& row, const AvrPackage& package) {
  AvrSetup s{.row = row, .imageTwice = package.imageTwice, .placements = {}, .drawing = package.drawing};
  s.row.image = package.image;
  if (package.movesPins) {
    s.row.resetPin = package.resetPin;
    s.row.vccPin = package.vccPin;
    s.row.gndPin = package.gndPin;
    s.row.contactMask = package.contactMask;
    s.row.pins.rdy = package.rdyPin;
    // A package that cannot feed AVCC (an adapter that does not say where
    // it puts it) refuses a row whose programming pins AVCC supplies,
    // rather than programming it with port pins unsupplied.
    if (s.row.avccSuppliesPins && package.avccPin == 0 && !s.row.refusal) s.row.refusal = text::kAvccNotOnAdapter;
    s.row.avccPin = package.avccPin;
    s.row.agndPin = package.agndPin;
  }
  return s;
}

std::vector<std::string> PlacementsFor(std::string_view deviceName) {
  std::vector<std::string> names;
  if (deviceName.find("*P44") != std::string_view::npos) names.push_back("p44.bmp");
  if (deviceName.find("*Q44") != std::string_view::npos) names.push_back("qfp44.bmp");
  return names;
}

std::array<const char*, 24> BoxCaptions(const AvrRow& row) {
  return {"CKSEL0",  "CKSEL1",  "CKSEL2",  "CKSEL3", "SUT0",  "SUT1",  "BODEN",       "BODLEV",
          "BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", row.fuseHigh6, row.fuseHigh7,
          "LB1",     "LB2",     "BLB01",   "BLB02",  "BLB11", "BLB12", "NO USED",     "NO USED"};
}

}  // namespace avr
