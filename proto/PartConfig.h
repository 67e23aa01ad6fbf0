#pragma once
// The configuration, fuse, lock and security locations of each catalogued
// part, from its datasheet: the bits the part implements, what its other
// bits read as, and the value a new part leaves the factory with.
//
// One table, so that a window's read-back and the simulator's chip models
// take their facts from the same datasheet and neither from the other: a
// read-back compares only the implemented bits (a part that reads its
// unimplemented bits as 0 still verifies), a chip model reads the
// unimplemented bits back as the datasheet says, and a window's boxes start
// at the values the part is shipped with.
//
// The rows sit in one header per family (proto/parts/), each naming the
// document and the table or register it comes from. A part whose layout no
// public document gives has a row with no locations and the reason: its
// windows read nothing back for it, and say so; nothing is guessed.
#include <cctype>
#include <cstdint>
#include <span>
#include <string_view>

namespace proto {

// What a location is for: a configuration word, fuse or option byte (the
// configuration write's), or a lock, security or protection location (the
// protect step's).
enum class ConfigKind { Config, Lock };

struct ConfigLocation {
  std::string_view name;     // "2007h", "CONFIG1H", "fuse low", "lock", "UCFG1"
  ConfigKind kind;
  uint32_t cellMask;         // every bit of the cell as it is read (0x3FFF for a 14-bit word)
  uint32_t implemented;      // the bits the part has
  uint32_t otherBits;        // what the bits of cellMask outside `implemented` read as
  uint32_t shipped;          // a new part's value (implemented bits; the rest as otherBits)
  // Implemented bits the factory sets (a calibration) that a write keeps as
  // the chip has them: a window reads them and writes them back, so a bit
  // held from the start is the part's own value, not a write that failed.
  uint32_t factory = 0;

  // What the location reads with `stored` in its implemented bits.
  constexpr uint32_t Reads(uint32_t stored) const {
    return (stored & implemented) | (otherBits & cellMask & ~implemented);
  }
};

struct PartConfig {
  std::string_view part;                      // the model as the device list names it, "PIC12F675"
  std::span<const ConfigLocation> locations;  // in the order of the part's configuration space
  std::string_view source;                    // the datasheet and its table or register
  std::string_view unread = {};               // why nothing is read back (no public layout)

  constexpr const ConfigLocation* Find(std::string_view name) const {
    for (const ConfigLocation& l : locations)
      if (l.name == name) return &l;
    return nullptr;
  }
};

// A device list's model without what only names the package or the mode
// ("AT89S52*P44", "P89C51RD2(ISP)", "PIC16C63*P44"), in capitals.
inline bool SamePartName(std::string_view listed, std::string_view part) {
  size_t n = 0;
  while (n < listed.size() && listed[n] != '*' && listed[n] != '(' && listed[n] != ' ') ++n;
  if (n != part.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(listed[i])) != std::toupper(static_cast<unsigned char>(part[i])))
      return false;
  return true;
}

}  // namespace proto
