// The 68HC908 parts of the ROM-monitor window.
#include "families/mcu_other/Hc908Map.h"

#include <string_view>

namespace mcu_other {

namespace {

constexpr std::array<Hc908Part, 2> kParts = {{
    {.name = "MC68HC908QT4",
     .map = {{{.buffer = 0, .address = 0xEE00, .length = 4096}, {.buffer = 4096, .address = 0xFFD0, .length = 48}}},
     .romRoutines = true,
     .prgrnge = 0x2809,
     .ram = 0x80,
     .cpuspd = kMonitorCpuSpd,
     .securityFlag = true,
     .porEntry = true,
     .flbpr = 0xFFBE},
    {.name = "MC68HC908JL8",
     .map = {{{.buffer = 0, .address = 0xDC00, .length = 8192}, {.buffer = 8192, .address = 0xFFD0, .length = 48}}},
     .romRoutines = false,
     .ramFlash = true,
     .securityFlag = false,
     .flbpr = 0xFE09},
}};

}  // namespace

std::optional<int32_t> Hc908Part::BufferIndex(uint16_t address) const {
  for (const Hc908Segment& s : map)
    if (address >= s.address && int32_t(address) - s.address < s.length) return s.buffer + (address - s.address);
  return std::nullopt;
}

std::optional<uint16_t> Hc908Part::Address(int32_t index) const {
  for (const Hc908Segment& s : map)
    if (index >= s.buffer && index - s.buffer < s.length) return uint16_t(s.address + (index - s.buffer));
  return std::nullopt;
}

std::span<const Hc908Part> Hc908Parts() { return kParts; }

const Hc908Part& Hc908PartFor(const SonixRow& row) {
  return std::string_view(row.Image) == "rs232mc68hc908dip8.bit" ? kParts[0] : kParts[1];
}

}  // namespace mcu_other
