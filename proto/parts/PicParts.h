#pragma once
// Configuration locations of the PIC parts (see proto/PartConfig.h).
#include "proto/PartConfig.h"

namespace proto::parts {

// PIC12F629/675 (DS41190, Register 9-1, configuration word at 2007h):
// BG1:BG0 (13-12), CPD, CP, BODEN, MCLRE, PWRTE, WDTE, FOSC2:0; bits 11-9
// unimplemented, read as 0.
inline constexpr ConfigLocation kPic12f6xConfig[] = {
    {.name = "2007h", .kind = ConfigKind::Config, .cellMask = 0x3FFF, .implemented = 0x31FF, .otherBits = 0,
     .shipped = 0x31FF},
};

inline constexpr PartConfig kPicParts[] = {
    {.part = "PIC12F629", .locations = kPic12f6xConfig, .source = "Microchip DS41190, Register 9-1"},
    {.part = "PIC12F675", .locations = kPic12f6xConfig, .source = "Microchip DS41190, Register 9-1"},
};

}  // namespace proto::parts
