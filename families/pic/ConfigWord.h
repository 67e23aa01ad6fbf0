#pragma once
// The configuration word of the 14-bit PIC windows as a table per layout:
// for each control the bits it decides and their value ticked and not
// ticked, plus the value of the bits no control decides; decoding a word
// back into the controls is the table's inverse. The tables follow the
// parts' own layouts (gputils' processor headers give the same words).
//
// The controls as the options hold them: "config" (bit i set when box
// CheckBox(i + 1) is ticked) and "oscillator" (the radio item). The user ID
// (four hex digits) and its ID-location form live here too; the ".CON"
// side file's layouts are in ConFile.h.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "families/common/Job.h"
#include "families/pic/MidrangeRow.h"

namespace pic {

// One box of the configuration group.
struct ConfigBox {
  int box = 0;            // 0 = CheckBox1
  uint16_t mask = 0;      // the bits it decides
  uint16_t ticked = 0;    // their value when ticked
  uint16_t unticked = 0;  // ... and when not
  // Decoding: ticked exactly when the bits equal `ticked` (else: ticked
  // unless they equal `unticked`; a partly protected word shows protected).
  bool tickedOnlyWhenEqual = false;
};

struct ConfigTable {
  uint16_t base = 0;                  // bits no control decides
  uint16_t oscillatorMask = 0x3;
  std::vector<uint16_t> oscillators;  // the bits of each radio item
  std::vector<ConfigBox> boxes;
  int bodenBox = -1;                  // the box of the brown-out reset enable, -1: the part has none
  int cpdBox = -1;                    // the box of the data EEPROM's protection (CPD), -1: none

  uint16_t Compose(int64_t boxBits, int oscillator) const;
  // The boxes (bit i = box i ticked) and the oscillator item a word shows;
  // an oscillator pattern no item has keeps `oscillator`.
  void Decompose(uint16_t word, int64_t& boxBits, int& oscillator) const;
};

const ConfigTable& ConfigTableOf(ConfigLayout layout);

namespace option {
inline constexpr const char* kConfig = "config";
inline constexpr const char* kOscillator = "oscillator";
}  // namespace option

// The word the window's controls give for a layout, and the controls of a word.
uint16_t ComposeConfig(const family::Options& options, ConfigLayout layout);
void ShowConfig(uint16_t word, ConfigLayout layout, family::Options& options);

// The three boxes and the oscillator of the PIC16C84 family window.
struct ConfigBoxes {
  bool codeProtect = false;  // CheckBox1 "加密位（Sec）"
  bool watchdog = true;      // CheckBox2 "看门狗（WTD）"
  bool powerUpTimer = false; // CheckBox3 "上电定时(PWRT3)"
  int oscillator = 1;        // RadioGroup1: LP 0, XT 1, HS 2, RC 3
};

uint16_t BuildConfigWord(const ConfigBoxes& boxes, ConfigLayout layout);
ConfigBoxes DecodeConfigWord(uint16_t word, ConfigLayout layout);
// The boxes and oscillator as the options hold them, and back.
ConfigBoxes BoxesOf(const family::Options& options);
void SetBoxes(family::Options& options, const ConfigBoxes& boxes);

// User ID: four hex digits, most significant first. The ID locations take
// (id shr 12) and FFh, (id shr 8) and FFh, (id shr 4) and FFh, id and FFh;
// read back, only the low four bits of each count.
std::array<uint16_t, 4> IdLocations(uint16_t id);
// The bits of an ID location a flash part keeps and gives back to a read
// (the programming specifications: midrange words of 14 bits, baseline of
// 12, all readable; only the low four are meant for the ID).
inline constexpr uint16_t kIdWordBits = 0x3FFF;
inline constexpr uint16_t kBaselineIdWordBits = 0x0FFF;
uint16_t IdFromLocations(const std::array<uint16_t, 4>& words);
// Up to four hex digits after leading blanks; nothing when no digit.
bool ParseIdText(const std::string& text, uint16_t& id);

}  // namespace pic
