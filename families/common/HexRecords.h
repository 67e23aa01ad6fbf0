#pragma once
// What a window does not program of a HEX file it is given. The toolchains
// put a chip's configuration, ID locations and data EEPROM into the HEX
// file at addresses of their own (gpasm and MPLAB: the 14-bit PIC's
// configuration word 2007h and IDs 2000h-2003h at byte addresses 400Eh and
// 4000h; the PIC18's IDs at 200000h, configuration at 300000h and data
// EEPROM at F00000h). A window takes what it can of these into its own
// controls, which it programs from (HexTakes); the records it cannot take
// stay unprogrammed. The user is told once, after the load, in the
// window's status line, with where the window takes its configuration
// from. Plain code: the window gives the runs of buffer indices the load
// stored and its own areas.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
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
// of the PIC18 (IDs, configuration bytes, data EEPROM); of the 12-bit PICs
// (the configuration word gpasm puts at 0FFFh, byte 1FFEh); of the PIC17
// (the configuration word at FE00h, bytes 1FC00h-1FC1Fh); of the dsPIC30F
// window's file (the seven configuration registers at F80000h and the data
// EEPROM below F80000h, a byte an address, as its file buttons read them).
std::span<const HexArea> Pic14HexAreas();
std::span<const HexArea> Pic18HexAreas();
std::span<const HexArea> BaselineHexAreas();
std::span<const HexArea> Pic17HexAreas();
std::span<const HexArea> Pic30HexAreas();
// The 12-bit PICs' four ID words follow the last program word: at byte
// 400h, 800h or 1000h (512, 1024 or 2048 words).
inline constexpr uint32_t kBaselineIdBytes[] = {0x400, 0x800, 0x1000};
// Every area a load keeps the file's bytes of (HexBytes), as index ranges.
std::vector<std::pair<uint32_t, uint32_t>> KeptHexAreas();
// The areas but those starting at `taken` (what a window took into its
// own controls).
std::vector<HexArea> AreasBut(std::span<const HexArea> areas, std::initializer_list<uint32_t> taken);

// The bytes a HEX load stored, as the load left them: a window takes its
// configuration from here, not from a buffer edited since.
class HexBytes {
 public:
  HexBytes() = default;
  // The stored bytes of `runs` inside [first, last], from `buffer`.
  void Keep(const std::vector<std::pair<uint32_t, uint32_t>>& runs, std::span<const uint8_t> buffer, uint32_t first,
            uint32_t last);
  std::optional<uint8_t> Byte(uint32_t address) const;
  // The little-endian word at `address` when the file holds both its bytes.
  std::optional<uint16_t> Word(uint32_t address) const;
  bool Any(uint32_t first, uint32_t last) const;
  // The data file the bytes came from.
  void SetFile(std::string path) { file_ = std::move(path); }
  const std::string& File() const { return file_; }

 private:
  std::map<uint32_t, uint8_t> bytes_;
  std::string file_;
};

struct HexRecordsPlan;

// What a window took of a HEX file into what it programs, by the first
// index of each area, with the words for its status line.
class HexTakes {
 public:
  void Clear();
  void Took(uint32_t area, std::string text);
  bool Has(uint32_t area) const;
  // Each of `areas` into the plan's taken areas or the ones it names.
  void Sort(std::span<const HexArea> areas, HexRecordsPlan& plan) const;
  // "HEX文件 <name> 中<what>、<what>, 写入器件" (the name of the data file at
  // `path`); "" when nothing was taken.
  std::string Text(const std::string& path) const;

 private:
  std::vector<uint32_t> areas_;
  std::vector<std::string> texts_;
};

struct HexRecordsPlan {
  std::vector<HexArea> areas;      // named when the file has bytes there
  std::vector<HexArea> taken;      // programmed from the window's controls, which took them: not named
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
