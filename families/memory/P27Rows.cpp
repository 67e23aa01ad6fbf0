// The EPROM rows. 28-pin parts sit with pin 1 in socket pin 7 (Vcc on 34),
// 32-pin parts in socket pin 5 (Vcc on 36), 24-pin parts in socket pin 9
// (Vcc on 32).
#include "families/memory/P27Rows.h"

namespace memory {

namespace {

constexpr std::array<P27Row, kP27RowCount> kRows = {{
    // Name               last     OR-mask     Vcc Vpp Prg pulse Vpp mV   mask low    high
    {"???", 0x0, 0x0, 0, 0, 0, 4, 0, 0x0, 0x0},
    {"2716    12.7v", 0x7FF, int32_t(0xFFFFF800), 32, 29, 26, 100, 12500, 0xFFFFFF00, 0x0},
    {"2716    21v", 0x7FF, int32_t(0xFFFFF800), 32, 29, 26, 100, 21000, 0xFFFFFF00, 0x0},
    {"2716    25v", 0x7FF, int32_t(0xFFFFF800), 32, 29, 26, 100, 25000, 0xFFFFFF00, 0x0},
    {"2732    12.7v", 0xFFF, int32_t(0xFFFFF000), 32, 28, 26, 100, 12500, 0xFFFFFF00, 0x0},
    {"2732    21v", 0xFFF, int32_t(0xFFFFF000), 32, 28, 26, 100, 21000, 0xFFFFFF00, 0x0},
    {"2732    25v", 0xFFF, int32_t(0xFFFFF000), 32, 28, 26, 100, 25000, 0xFFFFFF00, 0x0},
    {"2764    12.7v", 0x1FFF, int32_t(0xFFFFE000), 34, 7, 33, 50, 12700, 0x7FFFFF80, 0x3},
    {"2764    21v", 0x1FFF, int32_t(0xFFFFE000), 34, 7, 33, 50, 21000, 0x7FFFFF80, 0x3},
    {"2764    25v", 0x1FFF, int32_t(0xFFFFE000), 34, 7, 33, 50, 25000, 0x7FFFFF80, 0x3},
    {"27128   12.7v", 0x3FFF, int32_t(0xFFFFC000), 34, 7, 33, 50, 12700, 0xFFFFFF80, 0x3},
    {"27128   21v", 0x3FFF, int32_t(0xFFFFC000), 34, 7, 33, 50, 21000, 0xFFFFFF80, 0x3},
    {"27128   25v", 0x3FFF, int32_t(0xFFFFC000), 34, 7, 33, 50, 25000, 0xFFFFFF80, 0x3},
    {"27c256   12.7v", 0x7FFF, int32_t(0xFFFF8000), 34, 7, 26, 20, 12700, 0xFFFFFF80, 0x3},
    {"27c512   12.7v", 0xFFFF, int32_t(0xFFFF0000), 34, 28, 26, 10, 12700, 0xFFFFFF80, 0x3},
    {"27c513   12.7v", 0xFFFF, int32_t(0xFFFF0000), 34, 28, 26, 10, 12700, 0xFFFFFF80, 0x3},
    {"27010   12.7v", 0x1FFFF, int32_t(0xFFFE0000), 36, 5, 35, 1, 12700, 0xFFFFFFE0, 0xD},
    {"27020   12.7v", 0x3FFFF, int32_t(0xFFFC0000), 36, 5, 35, 1, 12700, 0xFFFFFFE0, 0xF},
    {"27040   12.7v", 0x7FFFF, int32_t(0xFFF80000), 36, 5, 26, 1, 12700, 0xFFFFFFE0, 0xF},
    {"27080   12.7v", 0xFFFFF, int32_t(0xFFF00000), 36, 28, 26, 1, 12700, 0xFFFFFFE0, 0xF},
    {"ST27256   12.7v", 0x7FFF, int32_t(0xFFFF8000), 34, 7, 26, 100, 12700, 0x0, 0x0},
    {"ST27512   12.7v", 0xFFFF, int32_t(0xFFFF0000), 34, 28, 26, 100, 12700, 0xFFFFFF80, 0x3},
}};

}  // namespace

const std::array<P27Row, kP27RowCount>& P27RowTable() { return kRows; }

}  // namespace memory
