#pragma once
// What a window does not program of a HEX file it is given. The toolchains
// put a chip's configuration, ID locations and data EEPROM into the HEX
// file at addresses of their own (gpasm and MPLAB: the 14-bit PIC's
// configuration word 2007h and IDs 2000h-2003h at byte addresses 400Eh and
// 4000h; the PIC18's IDs at 200000h, configuration at 300000h and data
// EEPROM at F00000h). A window that takes these from its own controls
// leaves such records unprogrammed; the user is told once, after the load,
// in the window's status line, with where the window takes its
// configuration from. Plain code: the window gives the runs of buffer
// indices the load stored and its own areas.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace family {

// An area of the file a window does not program from the buffer.
struct HexArea {
  uint32_t first = 0, last = 0;  // buffer indices, inclusive
  const char* what = "";         // "配置字(2007h)"
};

// The toolchains' areas of the 14-bit PICs (IDs, configuration word) and
// of the PIC18 (IDs, configuration bytes, data EEPROM).
std::span<const HexArea> Pic14HexAreas();
std::span<const HexArea> Pic18HexAreas();

struct HexRecordsPlan {
  std::span<const HexArea> areas;  // named when the file has bytes there
  std::string configFrom;          // where the window's configuration comes from ("" : not said)
  int64_t jobEnd = -1;             // bytes beyond it are not programmed either (-1: not checked)
};

// The status text for a load that stored `runs`: the areas it holds bytes
// in (a two-byte area with its word, low byte first, from `buffer`), bytes
// beyond the job end, and where the configuration comes from; "" when the
// window programs all of the file.
std::string UnprogrammedHexNote(const std::vector<std::pair<uint32_t, uint32_t>>& runs, const HexRecordsPlan& plan,
                                std::span<const uint8_t> buffer);

}  // namespace family
