#pragma once
// Configuration locations of the PIC parts (see proto/PartConfig.h): the
// midrange words at 2007h (and 2008h), the baseline word at 0FFFh, the
// PIC17C4x word at FE00h, the PIC18 bytes CONFIG1L-CONFIG7H (300000h-
// 30000Dh) and the dsPIC30F registers FOSC-FICD (F80000h-F8000Ch). The
// implemented bits are the configuration word registers of each part's data
// sheet (Microchip's device data, as gputils' processor tables carry it,
// agrees with every row gputils knows: tests/pic/PicPartsTest.cpp).
// Every location is written by the configuration write, its code
// protection included.
#include <array>
#include <initializer_list>

#include "proto/PartConfig.h"

namespace proto::parts {

namespace pic_detail {

// A configuration word whose unimplemented bits read `otherLevel` (0 or 1);
// a new part has every implemented bit erased (1).
constexpr ConfigLocation Word(std::string_view name, uint32_t cellMask, uint32_t implemented, int otherLevel,
                              uint32_t factory = 0) {
  const uint32_t other = otherLevel ? (cellMask & ~implemented) : 0;
  return {.name = name, .kind = ConfigKind::Config, .cellMask = cellMask, .implemented = implemented,
          .otherBits = other, .shipped = implemented | other, .factory = factory};
}
constexpr ConfigLocation Word14(std::string_view name, uint32_t implemented, int otherLevel, uint32_t factory = 0) {
  return Word(name, 0x3FFF, implemented, otherLevel, factory);
}

// The PIC18 configuration bytes CONFIG1L-CONFIG7H by their implemented bits;
// the unimplemented bits read 0 (every PIC18 configuration register map).
constexpr std::array<std::string_view, 14> kPic18Names = {"CONFIG1L", "CONFIG1H", "CONFIG2L", "CONFIG2H", "CONFIG3L",
                                                          "CONFIG3H", "CONFIG4L", "CONFIG4H", "CONFIG5L", "CONFIG5H",
                                                          "CONFIG6L", "CONFIG6H", "CONFIG7L", "CONFIG7H"};
constexpr std::array<ConfigLocation, 14> Pic18(std::array<uint8_t, 14> implemented) {
  std::array<ConfigLocation, 14> a{};
  for (size_t i = 0; i < a.size(); ++i)
    a[i] = {.name = kPic18Names[i], .kind = ConfigKind::Config, .cellMask = 0xFF, .implemented = implemented[i],
            .otherBits = 0, .shipped = implemented[i]};
  return a;
}

// The dsPIC30F registers FOSC, FWDT, FBORPOR, FBS, FSS, FGS, FICD; their
// unimplemented bits read 1.
constexpr std::array<std::string_view, 7> kPic30Names = {"FOSC", "FWDT", "FBORPOR", "FBS", "FSS", "FGS", "FICD"};
constexpr std::array<ConfigLocation, 7> Pic30(std::array<uint16_t, 7> implemented) {
  std::array<ConfigLocation, 7> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = Word(kPic30Names[i], 0xFFFF, implemented[i], 1);
  return a;
}

}  // namespace pic_detail

// ---- Midrange (14-bit) words ------------------------------------------------------
// PIC16C84 (DS30445, configuration word): CP (4), PWRTE, WDTE, FOSC1:0;
// bits 13-5 unimplemented, read as 1.
inline constexpr ConfigLocation kPic16c84Config[] = {pic_detail::Word14("2007h", 0x001F, 1)};
// PIC16F83/F84 (DS30430) and PIC16F84A (DS35007), configuration word: CP
// (13-4), PWRTE, WDTE, FOSC1:0, all 14 bits.
inline constexpr ConfigLocation kPic16f84Config[] = {pic_detail::Word14("2007h", 0x3FFF, 1)};
// PIC16F87x (DS30292; PIC16F870/871 DS30569): CP1:CP0 (13-12,
// 5-4), DEBUG, WRT, CPD, LVP, BODEN, PWRTE, WDTE, FOSC1:0; bit 10
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f87xConfig[] = {pic_detail::Word14("2007h", 0x3BFF, 1)};
// PIC16F627/628 (DS40300): CP1:CP0 (13-10), CPD, LVP, BOREN,
// MCLRE, FOSC2:0, PWRTE, WDTE; bit 9 unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f628Config[] = {pic_detail::Word14("2007h", 0x3DFF, 1)};
// PIC16F72 (DS39597) and PIC16F73/74/76/77 (DS30325): BOREN
// (6), CP (4), PWRTEN, WDTEN, FOSC1:0; bits 13-7 and 5 unimplemented, read
// as 1.
inline constexpr ConfigLocation kPic16f7xConfig[] = {pic_detail::Word14("2007h", 0x005F, 1)};
// PIC16C71 (DS30272, configuration word): CP (4), PWRTE, WDTE, FOSC1:0; bits
// 13-5 unimplemented, read as 1.
inline constexpr ConfigLocation kPic16c71Config[] = {pic_detail::Word14("2007h", 0x001F, 1)};
// PIC16C62/64/65/73/74 (DS30234, configuration word): CP1:CP0 (5-4), PWRTE
// (active high), WDTE, FOSC1:FOSC0; bit 6 reserved, 0 (DS30228's bit map
// and every __CONFIG value of Microchip's p16c62/64/65/73/74.inc); bits 13-7
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic16c6xConfig[] = {{.name = "2007h", .kind = ConfigKind::Config, .cellMask = 0x3FFF,
                                                     .implemented = 0x003F, .otherBits = 0x3F80, .shipped = 0x3FBF}};
// PIC16C62x (DS30235), PIC16C64A/65A/72/73B/74A/76/77 (DS30234, DS39016):
// CP1:CP0 (13-8, 5-4), BODEN (6), PWRTE, WDTE, FOSC1:0; bit 7 unimplemented,
// read as 1.
inline constexpr ConfigLocation kPic16c6xAConfig[] = {pic_detail::Word14("2007h", 0x3F7F, 1)};
// PIC16F873A/874A/876A/877A (DS39582): CP (13), DEBUG,
// WRT1:WRT0, CPD, LVP, BOREN, PWRTEN, WDTEN, FOSC1:FOSC0; bits 12, 5-4
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f87xAConfig[] = {pic_detail::Word14("2007h", 0x2FCF, 1)};
// PIC16F627A/628A/648A (DS40044): CP (13), CPD, LVP, BOREN,
// MCLRE, FOSC2, PWRTE, WDTE, FOSC1:FOSC0; bits 12-9 unimplemented, read as 0.
inline constexpr ConfigLocation kPic16f62xAConfig[] = {pic_detail::Word14("2007h", 0x21FF, 0)};
// PIC12F629/675 (DS41190) and PIC16F630/676 (DS40039,
//): BG1:BG0 (13-12, the factory's band-gap calibration, which
// the programming document DS41191 has read and written back), CPD, CP,
// BOREN, MCLRE, PWRTE, WDTE, FOSC2:FOSC0; bits 11-9 unimplemented, read as 0.
inline constexpr ConfigLocation kPic12f6x5Config[] = {
    {.name = "2007h", .kind = ConfigKind::Config, .cellMask = 0x3FFF, .implemented = 0x31FF, .otherBits = 0,
     .shipped = 0x31FF, .factory = 0x3000}};
// PIC12F683 (DS41211), PIC16F684 (DS41202), PIC16F688
// (DS41203), PIC16F631/677/685/687/689/690 (DS41262): FCMEN, IESO,
// BOREN1:BOREN0, CPD, CP, MCLRE, PWRTE, WDTE, FOSC2:FOSC0; bits 13-12
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic12f683Config[] = {pic_detail::Word14("2007h", 0x0FFF, 1)};
// PIC12F635, PIC16F636/639 (DS41232): WURE (12), FCMEN, IESO,
// BOREN1:BOREN0, CPD, CP, MCLRE, PWRTE, WDTE, FOSC2:FOSC0; bit 13
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f636Config[] = {pic_detail::Word14("2007h", 0x1FFF, 1)};
// PIC16F913/914/916/917/946 (DS41250): DEBUG (12), FCMEN, IESO,
// BOREN1:BOREN0, CPD, CP, MCLRE, PWRTE, WDTE, FOSC2:FOSC0; bit 13
// unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f91xConfig[] = {pic_detail::Word14("2007h", 0x1FFF, 1)};
// PIC16F737/747/767/777 (DS30498): CONFIG1 CP (13),
// CCPMX, DEBUG, BORV1:BORV0, BOREN, MCLRE, FOSC2, PWRTEN, WDTEN, FOSC1:FOSC0
// (bits 10-9 unimplemented, read as 1); CONFIG2 BORSEN (6), IESO (1), FCMEN
// (0) (the rest unimplemented, read as 1).
inline constexpr ConfigLocation kPic16f7x7Config[] = {pic_detail::Word14("2007h", 0x39FF, 1),
                                                       pic_detail::Word14("2008h", 0x0043, 1)};
// PIC16F87/88 (DS30487): CONFIG1 all 14 bits;
// CONFIG2 IESO (1), FCMEN (0), the rest unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f88Config[] = {pic_detail::Word14("2007h", 0x3FFF, 1),
                                                      pic_detail::Word14("2008h", 0x0003, 1)};
// PIC16F882/883/884/886/887 (DS41291): CONFIG1 all
// 14 bits; CONFIG2 WRT1:WRT0 (10-9), BOR4V (8), the rest unimplemented, read
// as 1.
inline constexpr ConfigLocation kPic16f88xConfig[] = {pic_detail::Word14("2007h", 0x3FFF, 1),
                                                       pic_detail::Word14("2008h", 0x0700, 1)};

// ---- Baseline (12-bit) words ------------------------------------------------------
// PIC12C508/509/508A/509A (DS40139) and PIC12F508/509 (DS41236):
// MCLRE, CP, WDTE, FOSC1:FOSC0; bits 11-5 unimplemented, read as 1.
inline constexpr ConfigLocation kPic12x508Config[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x001F, 1)};
// PIC12F510 (DS41268) and PIC16F505 (DS41236): IOSCFS or
// FOSC2 (5), MCLRE, CP, WDTE, FOSC1:FOSC0; bits 11-6 unimplemented, read as 1.
inline constexpr ConfigLocation kPic12f510Config[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x003F, 1)};
// PIC16F506 (DS41268): IOSCFS (6), MCLRE, CP (4), WDTE, FOSC2:FOSC0; bits
// 11-7 unimplemented, read as 1.
inline constexpr ConfigLocation kPic16f506Config[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x007F, 1)};
// PIC16C505 (DS40192, configuration word): the device data gives all 12 bits.
inline constexpr ConfigLocation kPic16c505Config[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x0FFF, 1)};
// PIC16C54/55/56/57 (DS30453) and PIC16F54/57 (DS41213), configuration
// word: CP, WDTE, FOSC1:FOSC0; bits 11-4 unimplemented, read as 1.
inline constexpr ConfigLocation kPic16x5xConfig[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x000F, 1)};
// PIC16C54C/55A/56A/57C/58B (DS30453, configuration word): CP in bits 11-3,
// WDTE, FOSC1:FOSC0: all 12 bits.
inline constexpr ConfigLocation kPic16x5xCConfig[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x0FFF, 1)};
// PIC16C58 as a device list names it without its revision: the bits both
// revisions have in the same place, FOSC1:FOSC0, WDTE and CP (bit 3); the
// PIC16C58A leaves bits 11-4 unimplemented, read as 1, the PIC16C58B
// repeats CP there (DS30453, configuration word).
inline constexpr ConfigLocation kPic16c58Config[] = {pic_detail::Word("0FFFh", 0x0FFF, 0x000F, 1)};

// ---- PIC17C4x ---------------------------------------------------------------------
// PIC17C42A/43/44 (DS30412, configuration word at FE00h): PM2 (15), PM1:PM0
// (6, 4), WDTPS1:WDTPS0, FOSC1:FOSC0; the other bits unimplemented, read as 1.
inline constexpr ConfigLocation kPic17c4xConfig[] = {pic_detail::Word("FE00h", 0xFFFF, 0x805F, 1)};
// PIC17C42 (DS30412, configuration word: PM2 is not on the PIC17C42):
// PM1:PM0 (6, 4), WDTPS1:WDTPS0, FOSC1:FOSC0; the other bits unimplemented,
// read as 1 (gputils' p17c42.inc: _PMC_MODE FFAFh, _XMC_MODE FFBFh, _MC_MODE
// FFEFh, _MP_MODE FFFFh).
inline constexpr ConfigLocation kPic17c42Config[] = {pic_detail::Word("FE00h", 0xFFFF, 0x005F, 1)};

// ---- PIC18 bytes ------------------------------------------------------------------
// PIC18FXX2 (DS39564): 16 KB parts two code blocks,
// 32 KB parts four.
inline constexpr auto kPic18fxx2_16k =
    pic_detail::Pic18({0x00, 0x27, 0x0F, 0x0F, 0x00, 0x01, 0x85, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18fxx2_32k =
    pic_detail::Pic18({0x00, 0x27, 0x0F, 0x0F, 0x00, 0x01, 0x85, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18FXX8 (DS41159): no CCP2MX in CONFIG3H.
inline constexpr auto kPic18fxx8_16k =
    pic_detail::Pic18({0x00, 0x27, 0x0F, 0x0F, 0x00, 0x00, 0x85, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18fxx8_32k =
    pic_detail::Pic18({0x00, 0x27, 0x0F, 0x0F, 0x00, 0x00, 0x85, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18F1220/1320 (DS39605): CONFIG3H MCLRE only.
inline constexpr auto kPic18f1x20 =
    pic_detail::Pic18({0x00, 0xCF, 0x0F, 0x1F, 0x00, 0x80, 0x85, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
// PIC18F2331/2431/4331/4431 (DS39616): CONFIG2H WINEN, CONFIG3L
// the PWM bits and T1OSCMX; CONFIG3H MCLRE (and on the 40/44-pin parts
// EXCLKMX, PWM4MX, SSPMX, FLTAMX).
inline constexpr auto kPic18f2331 =
    pic_detail::Pic18({0x00, 0xCF, 0x0F, 0x3F, 0x3C, 0x80, 0x85, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18f2431 =
    pic_detail::Pic18({0x00, 0xCF, 0x0F, 0x3F, 0x3C, 0x80, 0x85, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
inline constexpr auto kPic18f4331 =
    pic_detail::Pic18({0x00, 0xCF, 0x0F, 0x3F, 0x3C, 0x9D, 0x85, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18f4431 =
    pic_detail::Pic18({0x00, 0xCF, 0x0F, 0x3F, 0x3C, 0x9D, 0x85, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18F2410/2510/4410/4510 (DS39636): no data EEPROM, so no CPD
// and no WRTD.
inline constexpr auto kPic18f2410 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x03, 0x40, 0x03, 0x60, 0x03, 0x40});
inline constexpr auto kPic18f2510 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x0F, 0x40, 0x0F, 0x60, 0x0F, 0x40});
// PIC18F2420/2520/4420/4520 (DS39631).
inline constexpr auto kPic18f2420 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18f2520 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18F2455/2550/4455/4550 (DS39632): CONFIG1L the USB clock
// dividers, CONFIG2L VREGEN; the 24 KB parts three code blocks; ICPRT
// (CONFIG4L bit 5) on the 40/44-pin parts.
inline constexpr auto kPic18f2455 =
    pic_detail::Pic18({0x3F, 0xCF, 0x3F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x07, 0xC0, 0x07, 0xE0, 0x07, 0x40});
inline constexpr auto kPic18f2550 =
    pic_detail::Pic18({0x3F, 0xCF, 0x3F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
inline constexpr auto kPic18f4455 =
    pic_detail::Pic18({0x3F, 0xCF, 0x3F, 0x1F, 0x00, 0x87, 0xE5, 0x00, 0x07, 0xC0, 0x07, 0xE0, 0x07, 0x40});
inline constexpr auto kPic18f4550 =
    pic_detail::Pic18({0x3F, 0xCF, 0x3F, 0x1F, 0x00, 0x87, 0xE5, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18F2480/2580/4480/4580 (DS39637): no CCP2MX; CONFIG4L
// BBSIZ (bit 4).
inline constexpr auto kPic18f2480 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x86, 0xD5, 0x00, 0x03, 0xC0, 0x03, 0xE0, 0x03, 0x40});
inline constexpr auto kPic18f2580 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x86, 0xD5, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18F2525/2620/4525/4620 and, without data EEPROM, PIC18F2515/2610/4515/
// 4610 (DS39626): the 48 KB parts three code blocks.
inline constexpr auto kPic18f2515 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x07, 0x40, 0x07, 0x60, 0x07, 0x40});
inline constexpr auto kPic18f2610 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x0F, 0x40, 0x0F, 0x60, 0x0F, 0x40});
inline constexpr auto kPic18f2525 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x07, 0xC0, 0x07, 0xE0, 0x07, 0x40});
inline constexpr auto kPic18f2620 =
    pic_detail::Pic18({0x00, 0xCF, 0x1F, 0x1F, 0x00, 0x87, 0xC5, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
// PIC18CXX2 (DS39026): CONFIG1L the code protection (CP1:CP0 four times),
// CONFIG1H OSCSEN and FOSC2:FOSC0, CONFIG2L/2H the brown-out and watchdog
// bits, CONFIG3H CCP2MX, CONFIG4L STVREN.
inline constexpr auto kPic18cxx2 =
    pic_detail::Pic18({0xFF, 0x27, 0x0F, 0x0F, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

// ---- dsPIC30F registers ----------------------------------------------------------
// dsPIC30F2010 (DS70118, configuration registers): the motor-control parts: FOSC FCKSM1:0,
// FOS1:0, FPR3:0; FWDT FWDTEN, FWPSA1:0, FWPSB3:0; FBORPOR MCLREN, PWMPIN,
// HPOL, LPOL, BOREN, BORV1:0, FPWRT1:0; FGS GCP, GWRP; FICD BKBUG, COE,
// ICS1:0.
inline constexpr auto kDsPic30f2010 = pic_detail::Pic30({0xC30F, 0x803F, 0x87B3, 0x0000, 0x0000, 0x0003, 0xC003});
// dsPIC30F4013 (DS70138): FOSC FCKSM1:0, FOS2:0, FPR4:0; no PWM pin bits.
inline constexpr auto kDsPic30f4013 = pic_detail::Pic30({0xC71F, 0x803F, 0x80B3, 0x0000, 0x0000, 0x0003, 0xC003});

inline constexpr PartConfig kPicParts[] = {
    // Midrange
    {.part = "PIC16C84", .locations = kPic16c84Config, .source = "Microchip DS30445, configuration word"},
    {.part = "PIC16F83", .locations = kPic16f84Config, .source = "Microchip DS30430, configuration word"},
    {.part = "PIC16F84", .locations = kPic16f84Config, .source = "Microchip DS30430, configuration word"},
    {.part = "PIC16F84A", .locations = kPic16f84Config, .source = "Microchip DS35007, configuration word registers"},
    {.part = "PIC16F870", .locations = kPic16f87xConfig, .source = "Microchip DS30569, configuration word registers"},
    {.part = "PIC16F871", .locations = kPic16f87xConfig, .source = "Microchip DS30569, configuration word registers"},
    {.part = "PIC16F872", .locations = kPic16f87xConfig, .source = "Microchip DS30221, configuration word registers"},
    {.part = "PIC16F873", .locations = kPic16f87xConfig, .source = "Microchip DS30292, configuration word registers"},
    {.part = "PIC16F874", .locations = kPic16f87xConfig, .source = "Microchip DS30292, configuration word registers"},
    {.part = "PIC16F876", .locations = kPic16f87xConfig, .source = "Microchip DS30292, configuration word registers"},
    {.part = "PIC16F877", .locations = kPic16f87xConfig, .source = "Microchip DS30292, configuration word registers"},
    {.part = "PIC16F627", .locations = kPic16f628Config, .source = "Microchip DS40300, configuration word registers"},
    {.part = "PIC16F628", .locations = kPic16f628Config, .source = "Microchip DS40300, configuration word registers"},
    {.part = "PIC16F72", .locations = kPic16f7xConfig, .source = "Microchip DS39597, configuration word registers"},
    {.part = "PIC16F73", .locations = kPic16f7xConfig, .source = "Microchip DS30325, configuration word registers"},
    {.part = "PIC16F74", .locations = kPic16f7xConfig, .source = "Microchip DS30325, configuration word registers"},
    {.part = "PIC16F76", .locations = kPic16f7xConfig, .source = "Microchip DS30325, configuration word registers"},
    {.part = "PIC16F77", .locations = kPic16f7xConfig, .source = "Microchip DS30325, configuration word registers"},
    {.part = "PIC16C71", .locations = kPic16c71Config, .source = "Microchip DS30272, configuration word"},
    {.part = "PIC16C62", .locations = kPic16c6xConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C64", .locations = kPic16c6xConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C65", .locations = kPic16c6xConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C73", .locations = kPic16c6xConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C74", .locations = kPic16c6xConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C64A", .locations = kPic16c6xAConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C65A", .locations = kPic16c6xAConfig, .source = "Microchip DS30234, configuration word"},
    {.part = "PIC16C72", .locations = kPic16c6xAConfig, .source = "Microchip DS39016, configuration word"},
    {.part = "PIC16C73B", .locations = kPic16c6xAConfig, .source = "Microchip DS30605, configuration word"},
    {.part = "PIC16C74A", .locations = kPic16c6xAConfig, .source = "Microchip DS30390, configuration word"},
    {.part = "PIC16C76", .locations = kPic16c6xAConfig, .source = "Microchip DS30390, configuration word"},
    {.part = "PIC16C77", .locations = kPic16c6xAConfig, .source = "Microchip DS30390, configuration word"},
    {.part = "PIC16C620", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC16C621", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC16C622", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC16C620A", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC16C621A", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC16C622A", .locations = kPic16c6xAConfig, .source = "Microchip DS30235, configuration word"},
    {.part = "PIC12F635", .locations = kPic16f636Config, .source = "Microchip DS41232, configuration word register"},
    {.part = "PIC16F636", .locations = kPic16f636Config, .source = "Microchip DS41232, configuration word register"},
    {.part = "PIC16F639", .locations = kPic16f636Config, .source = "Microchip DS41232, configuration word register"},
    {.part = "PIC16F913", .locations = kPic16f91xConfig, .source = "Microchip DS41250, configuration word register"},
    {.part = "PIC16F914", .locations = kPic16f91xConfig, .source = "Microchip DS41250, configuration word register"},
    {.part = "PIC16F916", .locations = kPic16f91xConfig, .source = "Microchip DS41250, configuration word register"},
    {.part = "PIC16F917", .locations = kPic16f91xConfig, .source = "Microchip DS41250, configuration word register"},
    {.part = "PIC16F946", .locations = kPic16f91xConfig, .source = "Microchip DS41250, configuration word register"},
    {.part = "PIC16F873A", .locations = kPic16f87xAConfig, .source = "Microchip DS39582, configuration word registers"},
    {.part = "PIC16F874A", .locations = kPic16f87xAConfig, .source = "Microchip DS39582, configuration word registers"},
    {.part = "PIC16F876A", .locations = kPic16f87xAConfig, .source = "Microchip DS39582, configuration word registers"},
    {.part = "PIC16F877A", .locations = kPic16f87xAConfig, .source = "Microchip DS39582, configuration word registers"},
    {.part = "PIC16F627A", .locations = kPic16f62xAConfig, .source = "Microchip DS40044, configuration word registers"},
    {.part = "PIC16F628A", .locations = kPic16f62xAConfig, .source = "Microchip DS40044, configuration word registers"},
    {.part = "PIC16F648A", .locations = kPic16f62xAConfig, .source = "Microchip DS40044, configuration word registers"},
    {.part = "PIC12F629", .locations = kPic12f6x5Config, .source = "Microchip DS41190, configuration word registers"},
    {.part = "PIC12F675", .locations = kPic12f6x5Config, .source = "Microchip DS41190, configuration word registers"},
    {.part = "PIC16F630", .locations = kPic12f6x5Config, .source = "Microchip DS40039, configuration word registers"},
    {.part = "PIC16F676", .locations = kPic12f6x5Config, .source = "Microchip DS40039, configuration word registers"},
    {.part = "PIC12F683", .locations = kPic12f683Config, .source = "Microchip DS41211, configuration word registers"},
    {.part = "PIC16F684", .locations = kPic12f683Config, .source = "Microchip DS41202, configuration word registers"},
    {.part = "PIC16F688", .locations = kPic12f683Config, .source = "Microchip DS41203, configuration word registers"},
    {.part = "PIC16F631", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F677", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F685", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F687", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F689", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F690", .locations = kPic12f683Config, .source = "Microchip DS41262, configuration word registers"},
    {.part = "PIC16F737", .locations = kPic16f7x7Config, .source = "Microchip DS30498, configuration word registers"},
    {.part = "PIC16F747", .locations = kPic16f7x7Config, .source = "Microchip DS30498, configuration word registers"},
    {.part = "PIC16F767", .locations = kPic16f7x7Config, .source = "Microchip DS30498, configuration word registers"},
    {.part = "PIC16F777", .locations = kPic16f7x7Config, .source = "Microchip DS30498, configuration word registers"},
    {.part = "PIC16F87", .locations = kPic16f88Config, .source = "Microchip DS30487, configuration word registers"},
    {.part = "PIC16F88", .locations = kPic16f88Config, .source = "Microchip DS30487, configuration word registers"},
    {.part = "PIC16F882", .locations = kPic16f88xConfig, .source = "Microchip DS41291, configuration word registers"},
    {.part = "PIC16F883", .locations = kPic16f88xConfig, .source = "Microchip DS41291, configuration word registers"},
    {.part = "PIC16F884", .locations = kPic16f88xConfig, .source = "Microchip DS41291, configuration word registers"},
    {.part = "PIC16F886", .locations = kPic16f88xConfig, .source = "Microchip DS41291, configuration word registers"},
    {.part = "PIC16F887", .locations = kPic16f88xConfig, .source = "Microchip DS41291, configuration word registers"},
    // Baseline
    {.part = "PIC12C508", .locations = kPic12x508Config, .source = "Microchip DS40139, configuration word"},
    {.part = "PIC12C509", .locations = kPic12x508Config, .source = "Microchip DS40139, configuration word"},
    {.part = "PIC12C508A", .locations = kPic12x508Config, .source = "Microchip DS40139, configuration word"},
    {.part = "PIC12C509A", .locations = kPic12x508Config, .source = "Microchip DS40139, configuration word"},
    {.part = "PIC12F508", .locations = kPic12x508Config, .source = "Microchip DS41236, configuration word registers"},
    {.part = "PIC12F509", .locations = kPic12x508Config, .source = "Microchip DS41236, configuration word registers"},
    {.part = "PIC12F510", .locations = kPic12f510Config, .source = "Microchip DS41268, configuration word registers"},
    {.part = "PIC16F505", .locations = kPic12f510Config, .source = "Microchip DS41236, configuration word registers"},
    {.part = "PIC16F506", .locations = kPic16f506Config, .source = "Microchip DS41268, configuration word registers"},
    {.part = "PIC16C505", .locations = kPic16c505Config, .source = "Microchip DS40192, configuration word"},
    {.part = "PIC16C54", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C55", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C56", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C57", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C54A", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C58A", .locations = kPic16x5xConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C58", .locations = kPic16c58Config,
     .source = "Microchip DS30453, configuration word (the bits of the PIC16C58A and PIC16C58B)"},
    {.part = "PIC16C54C", .locations = kPic16x5xCConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C55A", .locations = kPic16x5xCConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C56A", .locations = kPic16x5xCConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C57C", .locations = kPic16x5xCConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16C58B", .locations = kPic16x5xCConfig, .source = "Microchip DS30453, configuration word"},
    {.part = "PIC16F54", .locations = kPic16x5xConfig, .source = "Microchip DS41213, configuration word registers"},
    {.part = "PIC16F57", .locations = kPic16x5xConfig, .source = "Microchip DS41213, configuration word registers"},
    // PIC17C4x
    {.part = "PIC17C42", .locations = kPic17c42Config, .source = "Microchip DS30412, configuration word (no PM2)"},
    {.part = "PIC17C42A", .locations = kPic17c4xConfig, .source = "Microchip DS30412, configuration word"},
    {.part = "PIC17C43", .locations = kPic17c4xConfig, .source = "Microchip DS30412, configuration word"},
    {.part = "PIC17C44", .locations = kPic17c4xConfig, .source = "Microchip DS30412, configuration word"},
    // PIC18
    {.part = "PIC18F242", .locations = kPic18fxx2_16k, .source = "Microchip DS39564, configuration bits"},
    {.part = "PIC18F442", .locations = kPic18fxx2_16k, .source = "Microchip DS39564, configuration bits"},
    {.part = "PIC18F252", .locations = kPic18fxx2_32k, .source = "Microchip DS39564, configuration bits"},
    {.part = "PIC18F452", .locations = kPic18fxx2_32k, .source = "Microchip DS39564, configuration bits"},
    {.part = "PIC18F248", .locations = kPic18fxx8_16k, .source = "Microchip DS41159, configuration bits"},
    {.part = "PIC18F448", .locations = kPic18fxx8_16k, .source = "Microchip DS41159, configuration bits"},
    {.part = "PIC18F258", .locations = kPic18fxx8_32k, .source = "Microchip DS41159, configuration bits"},
    {.part = "PIC18F458", .locations = kPic18fxx8_32k, .source = "Microchip DS41159, configuration bits"},
    {.part = "PIC18F1220", .locations = kPic18f1x20, .source = "Microchip DS39605, configuration bits"},
    {.part = "PIC18F1320", .locations = kPic18f1x20, .source = "Microchip DS39605, configuration bits"},
    {.part = "PIC18F2331", .locations = kPic18f2331, .source = "Microchip DS39616, configuration bits"},
    {.part = "PIC18F2431", .locations = kPic18f2431, .source = "Microchip DS39616, configuration bits"},
    {.part = "PIC18F4331", .locations = kPic18f4331, .source = "Microchip DS39616, configuration bits"},
    {.part = "PIC18F4431", .locations = kPic18f4431, .source = "Microchip DS39616, configuration bits"},
    {.part = "PIC18F2410", .locations = kPic18f2410, .source = "Microchip DS39636, configuration bits"},
    {.part = "PIC18F4410", .locations = kPic18f2410, .source = "Microchip DS39636, configuration bits"},
    {.part = "PIC18F2510", .locations = kPic18f2510, .source = "Microchip DS39636, configuration bits"},
    {.part = "PIC18F4510", .locations = kPic18f2510, .source = "Microchip DS39636, configuration bits"},
    {.part = "PIC18F2420", .locations = kPic18f2420, .source = "Microchip DS39631, configuration bits"},
    {.part = "PIC18F4420", .locations = kPic18f2420, .source = "Microchip DS39631, configuration bits"},
    {.part = "PIC18F2520", .locations = kPic18f2520, .source = "Microchip DS39631, configuration bits"},
    {.part = "PIC18F4520", .locations = kPic18f2520, .source = "Microchip DS39631, configuration bits"},
    {.part = "PIC18F2423", .locations = kPic18f2420, .source = "Microchip DS39755, configuration bits"},
    {.part = "PIC18F4423", .locations = kPic18f2420, .source = "Microchip DS39755, configuration bits"},
    {.part = "PIC18F2523", .locations = kPic18f2520, .source = "Microchip DS39755, configuration bits"},
    {.part = "PIC18F4523", .locations = kPic18f2520, .source = "Microchip DS39755, configuration bits"},
    {.part = "PIC18F2455", .locations = kPic18f2455, .source = "Microchip DS39632, configuration bits"},
    {.part = "PIC18F2550", .locations = kPic18f2550, .source = "Microchip DS39632, configuration bits"},
    {.part = "PIC18F4455", .locations = kPic18f4455, .source = "Microchip DS39632, configuration bits"},
    {.part = "PIC18F4550", .locations = kPic18f4550, .source = "Microchip DS39632, configuration bits"},
    {.part = "PIC18F2480", .locations = kPic18f2480, .source = "Microchip DS39637, configuration bits"},
    {.part = "PIC18F4480", .locations = kPic18f2480, .source = "Microchip DS39637, configuration bits"},
    {.part = "PIC18F2580", .locations = kPic18f2580, .source = "Microchip DS39637, configuration bits"},
    {.part = "PIC18F4580", .locations = kPic18f2580, .source = "Microchip DS39637, configuration bits"},
    {.part = "PIC18F2515", .locations = kPic18f2515, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F4515", .locations = kPic18f2515, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F2610", .locations = kPic18f2610, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F4610", .locations = kPic18f2610, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F2525", .locations = kPic18f2525, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F4525", .locations = kPic18f2525, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F2620", .locations = kPic18f2620, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18F4620", .locations = kPic18f2620, .source = "Microchip DS39626, configuration bits"},
    {.part = "PIC18C242", .locations = kPic18cxx2, .source = "Microchip DS39026, configuration bits"},
    {.part = "PIC18C252", .locations = kPic18cxx2, .source = "Microchip DS39026, configuration bits"},
    {.part = "PIC18C442", .locations = kPic18cxx2, .source = "Microchip DS39026, configuration bits"},
    {.part = "PIC18C452", .locations = kPic18cxx2, .source = "Microchip DS39026, configuration bits"},
    // dsPIC30F
    {.part = "dsPIC30F2010", .locations = kDsPic30f2010, .source = "Microchip DS70118, configuration registers"},
    {.part = "dsPIC30F4013", .locations = kDsPic30f4013, .source = "Microchip DS70138, configuration registers"},
};

}  // namespace proto::parts
