// The 5 V JEDEC flash rows, all 32-pin parts with pin 1 in socket pin 5.
// Contact mask E = pins 6..33, 35, 36; F = pins 5..36.
#include "families/memory/P29fRows.h"

namespace memory {

namespace {

constexpr uint32_t kELow = 0xFFFFFFE0, kEHigh = 0xD;
constexpr uint32_t kFLow = 0xFFFFFFF0, kFHigh = 0xF;

constexpr std::array<P29fRow, kP29fRowCount> kRows = {{
    {"???", 0x0, 0x0, 0, 0, 0x0, 0x0},
    {"29f256", 0x7FFF, int32_t(0xFFFF8000), 36, 0, 0x0, 0x0},
    {"29f512", 0xFFFF, int32_t(0xFFFF0000), 36, 0, 0x0, 0x0},
    {"29f010", 0x1FFFF, int32_t(0xFFFE0000), 36, 0, kELow, kEHigh},
    {"29f020", 0x3FFFF, int32_t(0xFFFC0000), 36, 0, kELow, kEHigh},
    {"29f040", 0x7FFFF, int32_t(0xFFF80000), 36, 0, kFLow, kFHigh},
    {"29f001 BX-T ", 0x1FFFF, int32_t(0xFFFE0000), 36, 5, kELow, kEHigh},
    {"29f001 BX-B ", 0x1FFFF, int32_t(0xFFFE0000), 36, 5, kELow, kEHigh},
    {"29f002 Bx-T ", 0x3FFFF, int32_t(0xFFFC0000), 36, 5, kELow, kEHigh},
    {"29f002 Bx-B ", 0x3FFFF, int32_t(0xFFFC0000), 36, 5, kELow, kEHigh},
    {"29f004 Bx-T ", 0x7FFFF, int32_t(0xFFF80000), 36, 5, kELow, kEHigh},
    {"29f004 Bx-B ", 0x7FFFF, int32_t(0xFFF80000), 36, 5, kFLow, kFHigh},
    // Rows 12..19 are empty records.
}};

}  // namespace

const std::array<P29fRow, kP29fRowCount>& P29fRowTable() { return kRows; }

}  // namespace memory
