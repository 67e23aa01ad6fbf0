#pragma once
// Configuration, fuse and lock locations of the AVR parts (see proto/PartConfig.h).
//
// Each location is the byte as the part's fuse and lock read gives it (the
// parallel command 04h, the high-voltage serial read, the SPI read: the
// datasheets give the same layout in every mode). Where one read carries
// fuse and lock bits together (the AT90S1200/2313/4414/8515/4434/8535 and
// AT90S2323/2343: LB1 bit 7, LB2 bit 6, SPIEN bit 5, FSTRT/RCEN bit 0), the
// fuse location and the lock location are that one byte, each with its own
// bits. "Fuse low", "fuse high", "fuse extended" and "lock" are the page-mode
// parts' bytes by the byte selects of the read. A programmed bit reads 0.
#include "proto/PartConfig.h"

namespace proto::parts {

// ---- The one-byte fuse and lock read (BS1 high; the high-voltage serial
// read 04h/78h; SPI 58h) ------------------------------------------------------------

// AT90S1200 (0838), AT90S2313 (0839), AT90S4414/8515 (0841), AT90S4434/8535
// (1041), AT90S2323/2343 (1004), "Reading the Fuse and Lock Bits": bit 7
// LB1, bit 6 LB2, bit 5 SPIEN, bit 0 FSTRT (RCEN on the AT90S1200 and
// AT90S2343); bits 4-1 are not given (read here as 1). Shipped: SPIEN
// programmed, FSTRT/RCEN unprogrammed; the AT90S2343 with RCEN programmed
// (its internal RC oscillator selected).
inline constexpr ConfigLocation kAt90sFuseLock[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x21, .otherBits = 0xFF,
     .shipped = 0xDF},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0xC0, .otherBits = 0xFF,
     .shipped = 0xFF},
};
inline constexpr ConfigLocation kAt90s2343FuseLock[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x21, .otherBits = 0xFF,
     .shipped = 0xDE},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0xC0, .otherBits = 0xFF,
     .shipped = 0xFF},
};

// ---- A fuse byte and a lock byte, read apart (BS 0, BS 1) ----------------------------

// AT90S2333/4433 (1042), "Reading the Fuse and Lock Bits": BS 0 the fuse
// byte, bit 5 SPIEN, 4 BODLEVEL, 3 BODEN, 2-0 CKSEL2..0 (bits 7-6
// reserved); BS 1 the lock bits, bit 2 LB2, bit 1 LB1. Shipped: SPIEN
// programmed, CKSEL 010.
inline constexpr ConfigLocation kAt90s4433Fuses[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x3F, .otherBits = 0xFF,
     .shipped = 0xDA},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x06, .otherBits = 0xFF,
     .shipped = 0xFF},
};
// ATtiny28 (1062), "Reading the Fuse and Lock Bits": BS 0 the fuse byte,
// bit 4 INTCAP, 3-0 CKSEL3..0; BS 1 the lock bits in bits 2 (LB2) and 1
// (LB1). Shipped: CKSEL 0010 (the internal RC oscillator).
inline constexpr ConfigLocation kTiny28Fuses[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x1F, .otherBits = 0xFF,
     .shipped = 0xF2},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x06, .otherBits = 0xFF,
     .shipped = 0xFF},
};

// ---- The high-voltage serial ATtiny parts -------------------------------------------

// ATtiny11 (1006, Table "Fuse Bits in ATtiny11"): bit 4 FSTRT, 3 RSTDISBL,
// 2-0 CKSEL2..0 (bits 7-5 not given, read here as 1); lock read: bit 2
// LB2, bit 1 LB1. Shipped: CKSEL 100 (the internal RC oscillator).
inline constexpr ConfigLocation kTiny11Fuses[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x1F, .otherBits = 0xFF,
     .shipped = 0xFC},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x06, .otherBits = 0xFF,
     .shipped = 0xFF},
};
// ATtiny12 (1006, "Fuse Bits in ATtiny12"): bit 7 BODLEVEL, 6 BODEN, 5
// SPIEN, 4 RSTDISBL, 3-0 CKSEL3..0; lock as the ATtiny11. Shipped 52h.
inline constexpr ConfigLocation kTiny12Fuses[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0x52},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x06, .otherBits = 0xFF,
     .shipped = 0xFF},
};
// ATtiny15L (1187, "Fuse Bits"): bit 7 BODLEVEL, 6 BODEN, 5 SPIEN, 4
// RSTDISBL, 1-0 CKSEL1..0 (bits 3-2 not given, read here as 1); lock as
// the ATtiny11. Shipped DCh.
inline constexpr ConfigLocation kTiny15Fuses[] = {
    {.name = "fuse", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xF3, .otherBits = 0xFF,
     .shipped = 0xDC},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x06, .otherBits = 0xFF,
     .shipped = 0xFF},
};
// ATtiny13 (2535, "Fuse Bytes"): low SPIEN, EESAVE, WDTON, CKDIV8, SUT1..0,
// CKSEL1..0 (6Ah); high bits 4-0 SELFPRGEN, DWEN, BODLEVEL1..0, RSTDISBL,
// bits 7-5 read 1 (FFh); lock bit 1 LB2, bit 0 LB1, bits 7-2 read 1.
inline constexpr ConfigLocation kTiny13Fuses[] = {
    {.name = "fuse low", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0xFF, .otherBits = 0xFF,
     .shipped = 0x6A},
    {.name = "fuse high", .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = 0x1F, .otherBits = 0xFF,
     .shipped = 0xFF},
    {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF, .implemented = 0x03, .otherBits = 0xFF,
     .shipped = 0xFF},
};

// ---- Page-mode parts (BS2/BS1: 00 fuse low, 11 fuse high, 10 extended, 01 lock) ----

// The lock byte with the boot lock bits: bits 5-0 BLB12, BLB11, BLB02,
// BLB01, LB2, LB1; bits 7-6 read 1.
inline constexpr ConfigLocation kBootLock = {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF,
                                             .implemented = 0x3F, .otherBits = 0xFF, .shipped = 0xFF};
// LB1 and LB2 only (bits 1-0); bits 7-2 read 1.
inline constexpr ConfigLocation kTwoLockBits = {.name = "lock", .kind = ConfigKind::Lock, .cellMask = 0xFF,
                                                .implemented = 0x03, .otherBits = 0xFF, .shipped = 0xFF};

constexpr ConfigLocation FuseLocation(const char* name, uint32_t implemented, uint32_t shipped) {
  return {.name = name, .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = implemented, .otherBits = 0xFF,
          .shipped = shipped};
}

// ATmega8 (2486, Tables "Fuse High Byte", "Fuse Low Byte"): every bit of
// both bytes; shipped low E1h, high D9h.
inline constexpr ConfigLocation kMega8Fuses[] = {FuseLocation("fuse low", 0xFF, 0xE1),
                                                 FuseLocation("fuse high", 0xFF, 0xD9), kBootLock};
// ATmega16 (2466) and ATmega32 (2503): every bit of both bytes; shipped low
// E1h, high 99h (JTAGEN, SPIEN, BOOTSZ1..0 programmed).
inline constexpr ConfigLocation kMega16Fuses[] = {FuseLocation("fuse low", 0xFF, 0xE1),
                                                  FuseLocation("fuse high", 0xFF, 0x99), kBootLock};
// ATmega8535 (2502): as the ATmega8 (high D9h: S8535C and WDTON in bits 7-6).
inline constexpr ConfigLocation kMega8535Fuses[] = {FuseLocation("fuse low", 0xFF, 0xE1),
                                                    FuseLocation("fuse high", 0xFF, 0xD9), kBootLock};
// ATmega64 (2490) and ATmega128 (2467): low E1h, high 99h; extended bit 1
// M103C (programmed), bit 0 WDTON, bits 7-2 read 1 (FDh).
inline constexpr ConfigLocation kMega128Fuses[] = {FuseLocation("fuse low", 0xFF, 0xE1),
                                                   FuseLocation("fuse high", 0xFF, 0x99),
                                                   FuseLocation("fuse extended", 0x03, 0xFD), kBootLock};
// ATmega48 (2545, "Fuse Bits"): low CKDIV8, CKOUT, SUT1..0, CKSEL3..0 (62h);
// high RSTDISBL, DWEN, SPIEN, WDTON, EESAVE, BODLEVEL2..0 (DFh); extended
// bit 0 SELFPRGEN, bits 7-1 read 1 (FFh); LB1 and LB2.
inline constexpr ConfigLocation kMega48Fuses[] = {FuseLocation("fuse low", 0xFF, 0x62),
                                                  FuseLocation("fuse high", 0xFF, 0xDF),
                                                  FuseLocation("fuse extended", 0x01, 0xFF), kTwoLockBits};
// ATmega88/168 (2545): as the ATmega48 with the extended bits 2-0 BOOTSZ1..0,
// BOOTRST (F9h) and the boot lock bits.
inline constexpr ConfigLocation kMega88Fuses[] = {FuseLocation("fuse low", 0xFF, 0x62),
                                                  FuseLocation("fuse high", 0xFF, 0xDF),
                                                  FuseLocation("fuse extended", 0x07, 0xF9), kBootLock};
// ATtiny2313 (2543, Tables 66-68): low 64h; high DWEN, EESAVE, SPIEN, WDTON,
// BODLEVEL2..0, RSTDISBL (DFh); extended bit 0 SELFPRGEN (FFh); LB1, LB2.
inline constexpr ConfigLocation kTiny2313Fuses[] = {FuseLocation("fuse low", 0xFF, 0x64),
                                                    FuseLocation("fuse high", 0xFF, 0xDF),
                                                    FuseLocation("fuse extended", 0x01, 0xFF), kTwoLockBits};
// ATmega161 (1228, "Fuse Bits"): one fuse byte, bit 6 BOOTRST, 5 SPIEN, 4
// SUT, 2-0 CKSEL2..0 (bits 7 and 3 not given, read here as 1); shipped DAh.
inline constexpr ConfigLocation kMega161Fuses[] = {FuseLocation("fuse low", 0x77, 0xDA), kBootLock};
// ATmega162 (2513): low 62h; high OCDEN, JTAGEN, SPIEN, WDTON, EESAVE,
// BOOTSZ1..0, BOOTRST (99h); extended bit 4 M161C, bits 3-1 BODLEVEL2..0,
// bits 7-5 and 0 read 1 (FFh).
inline constexpr ConfigLocation kMega162Fuses[] = {FuseLocation("fuse low", 0xFF, 0x62),
                                                   FuseLocation("fuse high", 0xFF, 0x99),
                                                   FuseLocation("fuse extended", 0x1E, 0xFF), kBootLock};
// ATmega163 (1142): low BODLEVEL, BODEN, SPIEN (bit 5), CKSEL3..0 (bit 4 not
// given, read here as 1; D2h); high bits 2-0 BOOTSZ1..0, BOOTRST, bits 7-3
// read 1 (FFh).
inline constexpr ConfigLocation kMega163Fuses[] = {FuseLocation("fuse low", 0xEF, 0xD2),
                                                   FuseLocation("fuse high", 0x07, 0xFF), kBootLock};
// ATtiny26 (1477, "Fuse Bits"): low PLLCK, CKOPT, SUT1..0, CKSEL3..0 (E1h);
// high bits 4-0 RSTDISBL, SPIEN, EESAVE, BODLEVEL, BODEN, bits 7-5 read 1
// (F7h); LB1 and LB2.
inline constexpr ConfigLocation kTiny26Fuses[] = {FuseLocation("fuse low", 0xFF, 0xE1),
                                                  FuseLocation("fuse high", 0x1F, 0xF7), kTwoLockBits};

inline constexpr const char* kAt90sSource =
    "Atmel AT90S1200 0838, AT90S2313 0839, AT90S4414/8515 0841, AT90S4434/8535 1041, AT90S2323/2343 1004: "
    "Reading the Fuse and Lock Bits";

// The part names as the device lists name them (and the simulator's models
// of the AT90S2323/2343 in their high-voltage seat, "HV").
inline constexpr PartConfig kAvrParts[] = {
    {.part = "AT90S1200", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S2313", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S4414", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S8515", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S4434", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S8535", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S2323", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S2323HV", .locations = kAt90sFuseLock, .source = kAt90sSource},
    {.part = "AT90S2343", .locations = kAt90s2343FuseLock, .source = kAt90sSource},
    {.part = "AT90S2343HV", .locations = kAt90s2343FuseLock, .source = kAt90sSource},
    {.part = "AT90S2333", .locations = kAt90s4433Fuses,
     .source = "Atmel AT90S2333/4433 1042: Reading the Fuse and Lock Bits"},
    {.part = "AT90S4433", .locations = kAt90s4433Fuses,
     .source = "Atmel AT90S2333/4433 1042: Reading the Fuse and Lock Bits"},
    {.part = "ATtiny28", .locations = kTiny28Fuses, .source = "Atmel ATtiny28 1062: Reading the Fuse and Lock Bits"},
    {.part = "ATtiny11", .locations = kTiny11Fuses, .source = "Atmel ATtiny11/12 1006: Fuse Bits in ATtiny11"},
    {.part = "ATtiny12", .locations = kTiny12Fuses, .source = "Atmel ATtiny11/12 1006: Fuse Bits in ATtiny12"},
    {.part = "ATtiny15", .locations = kTiny15Fuses, .source = "Atmel ATtiny15L 1187: Fuse Bits"},
    {.part = "ATtiny13", .locations = kTiny13Fuses, .source = "Atmel ATtiny13 2535: Fuse Bytes, Lock Bit Byte"},
    {.part = "ATmega8", .locations = kMega8Fuses, .source = "Atmel ATmega8 2486: Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega16", .locations = kMega16Fuses, .source = "Atmel ATmega16 2466: Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega32", .locations = kMega16Fuses, .source = "Atmel ATmega32 2503: Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega8535", .locations = kMega8535Fuses,
     .source = "Atmel ATmega8535 2502: Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega64", .locations = kMega128Fuses,
     .source = "Atmel ATmega64 2490: Extended Fuse Byte, Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega128", .locations = kMega128Fuses,
     .source = "Atmel ATmega128 2467: Extended Fuse Byte, Fuse High Byte, Fuse Low Byte"},
    {.part = "ATmega48", .locations = kMega48Fuses, .source = "Atmel ATmega48/88/168 2545: Fuse Bits"},
    {.part = "ATmega88", .locations = kMega88Fuses, .source = "Atmel ATmega48/88/168 2545: Fuse Bits"},
    {.part = "ATmega168", .locations = kMega88Fuses, .source = "Atmel ATmega48/88/168 2545: Fuse Bits"},
    {.part = "ATtiny2313", .locations = kTiny2313Fuses, .source = "Atmel ATtiny2313 2543: Tables 66-68"},
    {.part = "ATmega161", .locations = kMega161Fuses, .source = "Atmel ATmega161 1228: Fuse Bits"},
    {.part = "ATmega162", .locations = kMega162Fuses, .source = "Atmel ATmega162 2513: Fuse Bits"},
    {.part = "ATmega163", .locations = kMega163Fuses, .source = "Atmel ATmega163 1142: Fuse Bits"},
    {.part = "ATtiny26", .locations = kTiny26Fuses, .source = "Atmel ATtiny26 1477: Fuse Bits"},
};

}  // namespace proto::parts
