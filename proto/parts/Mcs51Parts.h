#pragma once
// Configuration, fuse and lock locations of the 8051 parts (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

// ---- LPC900 (configuration bytes through the flash controller, erased 00h) ---------

constexpr ConfigLocation LpcByte(const char* name, uint32_t implemented) {
  return {.name = name, .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = implemented, .otherBits = 0x00,
          .shipped = 0x00};
}

// UCFG1 (00h): WDTE 7, RPE 6, BOE 5, WDSE 4, bit 3 reserved, FOSC2..0; the
// boot vector (02h): bits 4-0, bits 7-5 reserved; the boot status (03h):
// DCCP 7, CWP 6, AWP 5, BSB 0, bits 4-1 reserved; SECx (08h + x): EDISx 2,
// SPEDISx 1, MOVCDISx 0, bits 7-3 reserved. Reserved bits stay unprogrammed
// (0). The window's configuration write covers the security bytes too.
inline constexpr ConfigLocation kLpc932Config[] = {
    LpcByte("UCFG1", 0xF7), LpcByte("BOOTVEC", 0x1F), LpcByte("BOOTSTAT", 0xE1), LpcByte("SEC0", 0x07),
    LpcByte("SEC1", 0x07),  LpcByte("SEC2", 0x07),    LpcByte("SEC3", 0x07),     LpcByte("SEC4", 0x07),
    LpcByte("SEC5", 0x07),  LpcByte("SEC6", 0x07),    LpcByte("SEC7", 0x07),
};
// The 1 KB parts (four sectors of 256 bytes): SEC0..SEC3.
inline constexpr ConfigLocation kLpc901Config[] = {
    LpcByte("UCFG1", 0xF7), LpcByte("BOOTVEC", 0x1F), LpcByte("BOOTSTAT", 0xE1), LpcByte("SEC0", 0x07),
    LpcByte("SEC1", 0x07),  LpcByte("SEC2", 0x07),    LpcByte("SEC3", 0x07),
};

// ---- P87LPC76x (EPROM configuration bytes at FD00h/FD01h, erased 1) ------------------

// UCFG1: WDTE, RPD, PRHI, BOV, CLKR, FOSC2..0 (all bits); UCFG2: the
// security bits SB2, SB1 in bits 7-6, bits 5-0 unused (read 1).
inline constexpr ConfigLocation kLp76xConfig[] = {
    {.name = "UCFG1", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0xFF},
    {.name = "UCFG2", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xC0, .otherBits = 0xFF,
     .shipped = 0xFF},
};
inline constexpr const char* kLp76xSource = "Philips P87LPC760..769 data sheets: UCFG1, UCFG2";

// ---- W79E82x (CONFIG1/CONFIG2 at FD00h/FD01h, erased 1) -------------------------------

// CONFIG1: bits 7-4 and 1-0 (bits 3-2 unused, read 1); CONFIG2: bits 7-6
// (bits 5-0 unused, read 1).
inline constexpr ConfigLocation kW79e82xConfig[] = {
    {.name = "CONFIG1", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xF3, .otherBits = 0xFF,
     .shipped = 0xFF},
    {.name = "CONFIG2", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xC0, .otherBits = 0xFF,
     .shipped = 0xFF},
};
inline constexpr const char* kW79Source = "Winbond W79E825/824/823 data sheet: CONFIG1, CONFIG2";

// ---- Philips P89C5x flash parts (status byte, boot vector, 6-clock bit) -------------

// The status byte (8 bits): zero runs the user's code from 0000h at reset,
// any other value starts the boot loader at the boot vector's page; the
// boot vector (8 bits, FCh: the boot ROM); both cleared to FFh by their own
// erase and read back by the boot loader's "misc. read" and the parallel
// configuration read. The 6-clock bit (OX2/FX2): one bit, programmed in
// parallel mode; where it sits in the parallel read is not public, bit 0
// is the one every window's clock write programs (the rest read 1).
constexpr ConfigLocation PhilipsByte(const char* name, uint32_t shipped) {
  return {.name = name, .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
          .shipped = shipped};
}
inline constexpr ConfigLocation kPhilipsClock{.name = "clock", .kind = ConfigKind::Config, .cellMask = 0xFF,
                                              .implemented = 0x01, .otherBits = 0xFF, .shipped = 0xFF};
inline constexpr ConfigLocation kP89c51rx2Config[] = {PhilipsByte("status", 0xFF), PhilipsByte("vector", 0xFC),
                                                      kPhilipsClock};
inline constexpr ConfigLocation kP89cX2Config[] = {kPhilipsClock};
inline constexpr const char* kP89c51rx2Source =
    "Philips P89C51RA2/RB2/RC2/RD2xx data sheet (2002 Jul 18): In-System Programming (status byte, boot vector, "
    "misc. read 0701/0702), 6-clock/12-clock selection \"by programming a Flash bit using parallel programming\"; "
    "AN461 (89C51Rx+/Rx2/66x ISP); P89C66x errata ISP/IAP.1 (status byte zero: execution from 0000H)";
inline constexpr const char* kP89cX2Source =
    "Philips P89C51X2/52X2/54X2/58X2 data sheet: 6-clock/12-clock mode selected by a bit programmed in parallel mode";
// The P89C51/52/54/58U and P89C5xBP: neither status byte, boot vector nor
// clock bit; three security bits.
inline constexpr const char* kP89c5xSource = "Philips P89C51/52/54/58 (80C51 flash) data sheet: Security Bits";

// ---- 87C5x EPROM parts (the OX2 6-clock bit) -----------------------------------------

// The P87C51RA2..RD2 "support 6-clock/12-clock mode selection by
// programming an OTP bit (OX2) using parallel programming": bit 4 of the
// clock read (its position is the windows' own, no public layout of the
// read); the other bits read 1.
inline constexpr ConfigLocation kP87Ox2Config[] = {{.name = "clock", .kind = ConfigKind::Config, .cellMask = 0xFF,
                                                    .implemented = 0x10, .otherBits = 0xFF, .shipped = 0xFF}};
inline constexpr const char* kP87Ox2Source =
    "Philips P87C51RA2/RB2/RC2/RD2 data sheet: 6-clock/12-clock mode selection by programming an OTP bit (OX2) "
    "using parallel programming";
inline constexpr const char* kP87c5xSource =
    "Philips 80C51/87C51/80C52/87C52 and Intel 87C54 data sheets: lock bits only, no clock bit";

// ---- Atmel RD2-type parts (the soft registers of the configuration page) -------------

// BSB (boot status byte), SBV (software boot vector), SSB (software
// security byte): bytes 0, 1 and 5 of the configuration page, written
// whole by its page program.
inline constexpr ConfigLocation kRd2SoftConfig[] = {
    {.name = "BSB", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0xFF},
    {.name = "BSV", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0xFC},
    {.name = "SSB", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0xFF},
};
inline constexpr const char* kRd2Source =
    "Atmel T89C51RB2/RC2/RD2 and AT89C51RD2 data sheets: BSB, SBV and SSB (the boot loader's software registers)";

inline constexpr const char* kLpcSource932 = "Philips UM10109 P89LPC932A1 user manual: UCFG1, BOOTVEC, BOOTSTAT, SECx";
inline constexpr const char* kLpcSource922 = "Philips P89LPC920/921/922 user manual: UCFG1, BOOTVEC, BOOTSTAT, SECx";
inline constexpr const char* kLpcSource901 =
    "Philips P89LPC901/902/903 and P89LPC9102/9103 user manuals: UCFG1, BOOTVEC, BOOTSTAT, SECx";

inline constexpr PartConfig kMcs51Parts[] = {
    {.part = "P89LPC932A1", .locations = kLpc932Config, .source = kLpcSource932},
    {.part = "P89LPC922", .locations = kLpc932Config, .source = kLpcSource922},
    {.part = "P89LPC901", .locations = kLpc901Config, .source = kLpcSource901},
    {.part = "P89LPC9103", .locations = kLpc901Config, .source = kLpcSource901},
    {.part = "P87LPC760", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC761", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC762", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC764", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC767", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC768", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "P87LPC769", .locations = kLp76xConfig, .source = kLp76xSource},
    {.part = "W79E823", .locations = kW79e82xConfig, .source = kW79Source},
    {.part = "W79E825", .locations = kW79e82xConfig, .source = kW79Source},
    {.part = "P89C51RA2", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C51RB2", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C51RC2", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C51RD2", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C51RA2XX", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C51RD2XX", .locations = kP89c51rx2Config, .source = kP89c51rx2Source},
    {.part = "P89C52X2", .locations = kP89cX2Config, .source = kP89cX2Source},
    {.part = "P89C52U", .locations = {}, .source = kP89c5xSource},
    {.part = "P89C58BP", .locations = {}, .source = kP89c5xSource},
    {.part = "P87C51RD+", .locations = kP87Ox2Config, .source = kP87Ox2Source},
    {.part = "P87C51", .locations = {}, .source = kP87c5xSource},
    {.part = "P87C58", .locations = {}, .source = kP87c5xSource},
    {.part = "87C54", .locations = {}, .source = kP87c5xSource},
    {.part = "I87C54", .locations = {}, .source = kP87c5xSource},
    {.part = "97C51", .locations = {}, .source = kP87c5xSource},
    {.part = "T89C51RB2", .locations = kRd2SoftConfig, .source = kRd2Source},
    {.part = "T89C51RC2", .locations = kRd2SoftConfig, .source = kRd2Source},
    {.part = "T89C51RD2", .locations = kRd2SoftConfig, .source = kRd2Source},
    {.part = "AT89C51RD2", .locations = kRd2SoftConfig, .source = kRd2Source},
};

}  // namespace proto::parts
