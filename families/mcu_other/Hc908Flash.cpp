// The JL8/JK8 FLASH routines in RAM (see Hc908Flash.h). One bus cycle of the
// 2.4576 MHz bus is 0.407 us; the cycle counts are the CPU08 reference
// manual's (LDA # 2, LDA ext / ix2 4, STA ext / ix2 4, DBNZA 3, CLRA 1,
// CLRH 1, LDX # 2, INCX 1, CPX # 2, BNE 3, DBNZX 3, MOV #,dir 4, SWI 9); a
// store writes in its last cycle.
#include "families/mcu_other/Hc908Flash.h"

namespace mcu_other {

namespace {

using R = Hc908RamRoutines;

constexpr uint8_t kHven = 0x08, kMass = 0x04, kErase = 0x02, kPgm = 0x01;
constexpr uint8_t Hi(uint16_t v) { return uint8_t(v >> 8); }
constexpr uint8_t Lo(uint16_t v) { return uint8_t(v); }

}  // namespace

std::vector<uint8_t> Hc908ProgramRoutine(uint16_t rowBase, uint8_t first, uint8_t end) {
  const uint16_t latch = uint16_t(rowBase + first);
  std::vector<uint8_t> code = {
      0xA6, kPgm,                                // 0  LDA #PGM
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 2  STA FLCR          1. PGM set
      0xC6, Hi(R::kFlbpr), Lo(R::kFlbpr),        // 5  LDA FLBPR         2. FLBPR read
      0xC7, Hi(latch), Lo(latch),                // 8  STA latch         3. an address of the row
      0xA6, 9,                                   // 11 LDA #9
      0x4B, 0xFE,                                // 13 DBNZA *           4. tNVS: 2 + 27 + 2 + 4 = 35 cycles, 14.2 us
      0xA6, kHven | kPgm,                        // 15 LDA #HVEN|PGM
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 17 STA FLCR          5. HVEN set
      0xA6, 2,                                   // 20 LDA #2
      0x4B, 0xFE,                                // 22 DBNZA *           6. tPGS: 2 + 6 + 1 + 2 + 4 + 4 = 19 cycles, 7.7 us
      0x8C,                                      // 24 CLRH
      0xAE, first,                               // 25 LDX #first
      0xD6, Hi(R::kData), Lo(R::kData),          // 27 LDA data,X        loop
      0xD7, Hi(rowBase), Lo(rowBase),            // 30 STA row,X         7. the byte
      0xA6, 23,                                  // 33 LDA #23
      0x4B, 0xFE,                                // 35 DBNZA *           8. tPROG: 2 + 69 + 1 + 2 + 3 + 4 + 4 = 85 cycles, 34.6 us
      0x5C,                                      // 37 INCX
      0xA3, end,                                 // 38 CPX #end
      0x26, 0xF1,                                // 40 BNE loop          9. every byte of the row
      0xA6, kHven,                               // 42 LDA #HVEN         (last byte to here: 2 + 69 + 1 + 2 + 3 + 2 + 4
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 44 STA FLCR          = 83 cycles, 33.8 us) 10. PGM cleared
      0xA6, 3,                                   // 47 LDA #3
      0x4B, 0xFE,                                // 49 DBNZA *           11. tNVH: 2 + 9 + 1 + 4 = 16 cycles, 6.5 us
      0x4F,                                      // 51 CLRA
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 52 STA FLCR          12. HVEN cleared
      0x6E, R::kMarkerValue, Lo(R::kMarker),     // 55 MOV #A5h,marker   (tRCV passes before the next read)
      0x83,                                      // 58 SWI
  };
  return code;
}

std::vector<uint8_t> Hc908EraseRoutine(uint16_t flashAddress) {
  return {
      0xA6, kMass | kErase,                      // 0  LDA #MASS|ERASE
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 2  STA FLCR          1. MASS and ERASE set
      0xC6, Hi(R::kFlbpr), Lo(R::kFlbpr),        // 5  LDA FLBPR         2. FLBPR read
      0xC7, Hi(flashAddress), Lo(flashAddress),  // 8  STA flash         3. any FLASH address
      0xA6, 9,                                   // 11 LDA #9
      0x4B, 0xFE,                                // 13 DBNZA *           4. tNVS: 35 cycles, 14.2 us
      0xA6, kHven | kMass | kErase,              // 15 LDA #HVEN|MASS|ERASE
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 17 STA FLCR          5. HVEN set
      0xAE, 14,                                  // 20 LDX #14
      0x4F,                                      // 22 CLRA              outer: 256 x DBNZA
      0x4B, 0xFE,                                // 23 DBNZA *
      0x5B, 0xFB,                                // 25 DBNZX outer       6. tMErase: 2 + 14 x 772 + 2 + 4 = 10816 cycles, 4.40 ms
      0xA6, kHven | kMass,                       // 27 LDA #HVEN|MASS
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 29 STA FLCR          7. ERASE cleared
      0xA6, 90,                                  // 32 LDA #90
      0x4B, 0xFE,                                // 34 DBNZA *           8. tNVHL: 2 + 270 + 1 + 4 = 277 cycles, 112.7 us
      0x4F,                                      // 36 CLRA
      0xC7, Hi(R::kFlcr), Lo(R::kFlcr),          // 37 STA FLCR          9. HVEN (and MASS) cleared
      0x6E, R::kMarkerValue, Lo(R::kMarker),     // 40 MOV #A5h,marker
      0x83,                                      // 43 SWI
  };
}

}  // namespace mcu_other
