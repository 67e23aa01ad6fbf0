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

// ---- P89C51RX2 through its boot loader ------------------------------------------------

inline constexpr const char* kP89c51rx2Unread =
    "the P89C51RX2 data sheet names the boot loader's \"read security bits\" function but gives no layout of its "
    "reply: the security bits are written and not read back";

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
    {.part = "P89C51RA2", .locations = {}, .source = "Philips P89C51RX2 data sheet: In-System Programming",
     .unread = kP89c51rx2Unread},
    {.part = "P89C51RB2", .locations = {}, .source = "Philips P89C51RX2 data sheet: In-System Programming",
     .unread = kP89c51rx2Unread},
    {.part = "P89C51RC2", .locations = {}, .source = "Philips P89C51RX2 data sheet: In-System Programming",
     .unread = kP89c51rx2Unread},
    {.part = "P89C51RD2", .locations = {}, .source = "Philips P89C51RX2 data sheet: In-System Programming",
     .unread = kP89c51rx2Unread},
};

}  // namespace proto::parts
