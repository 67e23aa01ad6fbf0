// Variant rows and packages of the word-wise parallel AVR windows.
#include "families/avr/AvrRows.h"

namespace avr {

namespace {

// Pin order: RESET, RDY/BSY, OE, WR, BS1, XA0, XA1, XTAL1. The 20-pin parts
// sit with pin 1 in socket pin 11; the 40-pin parts fill the socket.
constexpr std::array<At90sRow, 5> kAt90sRows = {{
    {"Exit", 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"1: AT90S1200", 12000, 11, 30, 0x3FF, 0x3F, {11, 13, 16, 17, 18, 19, 21, 15}},
    {"2: AT90S2312", 12000, 11, 30, 0x7FF, 0x7F, {11, 13, 16, 17, 18, 19, 21, 15}},
    {"2: AT90S4414", 12000, 9, 40, 0xFFF, 0xFF, {9, 11, 12, 13, 14, 15, 16, 19}},
    {"2: AT90S8515", 12000, 9, 40, 0x1FFF, 0x1FF, {9, 11, 12, 13, 14, 15, 16, 19}},
}};

constexpr std::array<At90s8515Row, 3> kAt90s8515Rows = {{
    {"Exit", 0, 0, 0, 0, 0, 0, 0, 0},
    {"1: AT90S4414", 12000, 9, 40, 20, 0xFFF, 0xFF, 0xFFFFFFFFu, 0xFFu},
    {"2: AT90S8515", 12000, 9, 40, 20, 0x1FFF, 0x1FF, 0xFFFFFFFFu, 0xFFu},
}};

constexpr AvrPackage kDip40 = {"at90s8515dip40.bit", 9, 40, 20, 0xFFFFFFFFu, 0xFFu};
constexpr AvrPackage kPlcc44 = {"at90s8515plcc44.bit", 8, 42, 20, 0x7FEFFDFFu, 0x83FFu};

}  // namespace

const std::array<At90sRow, 5>& At90sRows() { return kAt90sRows; }
const std::array<At90s8515Row, 3>& At90s8515Rows() { return kAt90s8515Rows; }
const AvrPackage& At90s8515Dip40() { return kDip40; }
const AvrPackage& At90s8515Plcc44() { return kPlcc44; }

const AvrPackage& At90s8515PackageFor(std::string_view deviceName) {
  const bool adapter = deviceName.find("*P44") != std::string_view::npos ||
                       deviceName.find("*Q44") != std::string_view::npos;
  return adapter ? kPlcc44 : kDip40;
}

}  // namespace avr
