// Rows, packages and box captions of the ATmega window.
#include "families/avr/AtmegaRows.h"

namespace avr {

const std::array<AtmegaRow, 8>& AtmegaRows() {
  static const std::array<AtmegaRow, 8> kRows = {{
      {"Exit", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1: ATmega8 4kx16", 12000, 7, 13, 14, 0x1FFF, 0x1FF, 4, 64, 0xFFFFFFC0u, 0x3},  // pins 7 to 34
      {"2: ATmega16 8kx16", 12000, 29, 30, 31, 0x3FFF, 0x1FF, 4, 128, 0xFFFFFFFFu, 0xFF},
      {"3: ATmega32 16kx16", 12000, 29, 30, 31, 0x7FFF, 0x3FF, 4, 128, 0xFFFFFFFFu, 0xFF},
      {"4: ATmega64*TQFP 32kx16", 12000, 29, 30, 31, 0xFFFF, 0x7FF, 8, 256, 0, 0},
      {"5: ATmega128*TQFP 64kx16", 12000, 29, 30, 31, 0x1FFFF, 0xFFF, 8, 256, 0, 0},
      {"6: AT90S8515", 12000, 9, 40, 20, 0x1FFF, 0x1FF, 4, 64, 0xFFFFFFFFu, 0xFF},
      {"7: AT90S8535", 12000, 29, 30, 31, 0x1FFF, 0x1FF, 4, 64, 0xFFFFFFFFu, 0xFF},
  }};
  return kRows;
}

const AtmegaPackage& AtmegaPackageFor(int pkg) {
  static const AtmegaPackage kPackages[] = {
      {0, "at90s8515dip40.bit", false, false, 0, 0, 0, 0, 0, false},
      {40, "at90s8515dip40.bit", false, false, 0, 0, 0, 0, 0, false},
      {28, "atmega8dip28.bit", false, false, 0, 0, 0, 0, 0, false},
      {41, "at90s8535dip40.bit", false, false, 0, 0, 0, 0, 0, true},
      {44, "at90s8515plcc44.bit", true, true, 8, 42, 20, 0x7FEFFDFFu, 0x83FF, false},
      {50, "at90s8535plcc44.bit", false, true, 8, 42, 10, 0, 0, false},
  };
  static const AtmegaPackage kNone = {-1, nullptr, false, false, 0, 0, 0, 0, 0, false};
  for (const AtmegaPackage& p : kPackages)
    if (p.pkg == pkg) return p;
  return kNone;
}

std::array<std::string, 24> AtmegaBoxCaptions(int row) {
  std::array<std::string, 24> c = {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0",  "SUT1",  "BODEN",   "BODLEV",
                                   "BOOTRST", "BOOTSZ0", "BOOTSZ1", "EESAVE", "CKOPT", "SPIEN", "WDTON", "RSTDISBL",
                                   "LB1",     "LB2",     "BLB01",   "BLB02",  "BLB11", "BLB12", "NO USED", "NO USED"};
  // Bits 6 and 7 of the high fuse: JTAGEN and OCDEN on the ATmega16, 32, 64
  // and 128 (the two TQFP rows included: their chips have no WDTON or
  // RSTDISBL there, so a box named so would change JTAGEN); the AT90S rows
  // name their compatibility fuses.
  switch (row) {
    case 2: case 3: case 4: case 5: c[14] = "JTAGEN"; c[15] = "OCDEN"; break;
    case 6: c[14] = "WDTON"; c[15] = "S8515C"; break;
    case 7: c[14] = "WDTON"; c[15] = "S8535C"; break;
    default: break;
  }
  return c;
}

AtmegaFuseBytes FuseBytesFromBoxes(const std::array<bool, 24>& ticked) {
  AtmegaFuseBytes f{0, 0};
  for (int i = 0; i < 8; ++i) {
    if (!ticked[size_t(i)]) f.low |= uint8_t(1u << i);
    if (!ticked[size_t(8 + i)]) f.high |= uint8_t(1u << i);
  }
  return f;
}

uint8_t LockByteFromBoxes(const std::array<bool, 24>& ticked) {
  uint8_t v = 0;
  for (int i = 0; i < 6; ++i)
    if (!ticked[size_t(16 + i)]) v |= uint8_t(1u << i);
  return v;
}

std::array<bool, 24> BoxesFromBytes(uint8_t low, uint8_t high, uint8_t lock) {
  std::array<bool, 24> t{};
  for (int i = 0; i < 8; ++i) {
    t[size_t(i)] = !(low & (1u << i));
    t[size_t(8 + i)] = !(high & (1u << i));
    t[size_t(16 + i)] = !(lock & (1u << i));
  }
  return t;
}

}  // namespace avr
