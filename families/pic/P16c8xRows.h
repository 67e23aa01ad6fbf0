#pragma once
// The variant rows of the PIC16C84 family window and its configuration
// word, as plain data and code.
//
// Configuration word per row: the PIC16C84-type rows (1-3) keep the layout
// of the window's boxes (oscillator bits 0-1, WDT bit 2 set when ticked,
// PWRT bit 3 set when ticked, code protection bit 4 cleared when ticked,
// bits 5-13 written as 0). The PIC16F83/F84/F84A/F86A rows (4-7) use the
// layout of those parts (gputils' p16f84a.inc): PWRTE bit 3 is active low
// and the code protection is bits 4-13 (all 0 = protected, all 1 = off), so
// a box never clears bits the user did not ask for.
#include <array>
#include <cstdint>
#include <string>

namespace pic {

enum class ConfigLayout {
  C84,    // CP bit 4, PWRTE active high, bits 5-13 written 0
  F84,    // CP bits 4-13, PWRTE active low
};

struct P16c8xRow {
  char name[30];
  uint8_t vppPin, vccPin, gndPin;
  uint8_t clockPin, dataPin;
  int32_t osc1Pin, osc2Pin;
  int32_t programLast;  // last DataBuffer index of the program image (2 x words - 1)
  int32_t dataLast;     // last index of the data EEPROM image
  uint8_t flag;         // 'A': the parts with the Bulk Erase commands instead of the old sequence
  ConfigLayout layout;
};

constexpr int kP16c8xRowCount = 8;
// Row 0 is "Exit" (no chip); rows 1-7 the chips.
const std::array<P16c8xRow, kP16c8xRowCount>& P16c8xRows();

// Contact mask of the window: socket pins 12 to 29.
constexpr uint64_t kP16c8xContactMask = 0x1FFFF800;

// The boxes of the configuration group.
struct ConfigBoxes {
  bool codeProtect = false;  // CheckBox1 "加密位（Sec）"
  bool watchdog = true;      // CheckBox2 "看门狗（WTD）"
  bool powerUpTimer = false; // CheckBox3 "上电定时(PWRT3)"
  int oscillator = 1;        // RadioGroup1: LP 0, XT 1, HS 2, RC 3
};

uint16_t BuildConfigWord(const ConfigBoxes& boxes, ConfigLayout layout);
ConfigBoxes DecodeConfigWord(uint16_t word, ConfigLayout layout);

// User ID: four hex digits, most significant first. The ID locations take
// (id shr 12) and FFh, (id shr 8) and FFh, (id shr 4) and FFh, id and FFh;
// read back, only the low four bits of each count.
std::array<uint16_t, 4> IdLocations(uint16_t id);
uint16_t IdFromLocations(const std::array<uint16_t, 4>& words);
// Up to four hex digits after leading blanks; nothing when no digit.
bool ParseIdText(const std::string& text, uint16_t& id);

// The ".CON" side file: boxes 1-3 as '1'/'0', '0' + oscillator index, the
// first four characters of the ID text (zero bytes for missing ones).
std::string ConFileBytes(const ConfigBoxes& boxes, const std::string& idText);
// Applies bytes 0-3 of a ".CON" file: a box is ticked when its byte is not
// '0' (also when the file ends before it); the oscillator takes byte 3 minus
// '0' when that is 0 to 3 (any other byte leaves it as it was).
void ApplyConFile(const std::string& bytes, ConfigBoxes& boxes);

}  // namespace pic
