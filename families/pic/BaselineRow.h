#pragma once
// One row of a baseline (12-bit) PIC window and the configuration words of
// those windows. Rows are plain data; the list-driven windows fill theirs
// from the device-list line's keys at set-up.
#include <cstdint>
#include <string>

#include "families/common/Job.h"

namespace pic {

// Which controls make the configuration word (the parts' own layouts;
// gputils' p12c508.inc, p12f508/509/510.inc, p16c505.inc, p16f54/57.inc
// give the same words).
enum class BaselineLayout : uint8_t {
  C508,  // FOSC bits 0-1 by radio, WDTE bit 2, CP bit 3 (0 = protected), MCLRE bit 4, bits 5-15 at 1
  F508,  // the same and IOSCFS bit 5 (PIC12F510), bits 6-15 at 1
  C505,  // seven boxes, a ticked box programs its bits to 0: bits 0-5 one each, the seventh bits 6-15
  F5x,   // FOSC bits 0-1 by radio, WDTE bit 2, CP bit 3, bits 4-15 at 1
  Bits,  // sixteen boxes, a ticked box programs its bit to 0
  C54,   // FOSC bits 0-1 by radio, WDTE bit 2, code protection bits 3-11 (all 0 when ticked)
};

// A package of the list-driven windows ("pkg=").
struct BaselinePackage {
  int code = 0;
  const char* image = nullptr;
  uint8_t vppPin = 0, vccPin = 0, gndPin = 0;
  uint64_t contactMask = 0;
  bool noContact = false;  // no chip pin to check (the 8-pin seat of TP16f50x1)
  // The socket drawing shown right after the image (ShowPlacement's first
  // row, pin count, pin-one flag; 0 pins: none).
  int drawRow = 0, drawPins = 0, drawFlag = 0;
};

struct BaselineRow {
  const char* name = "";
  uint8_t vppPin = 0, vccPin = 0, gndPin = 0;
  int32_t programLast = 0;   // last buffer index of the program image (2 x words - 1); 0: no chip
  uint64_t contactMask = 0;
  BaselineLayout layout = BaselineLayout::C508;
  const char* image = "";
  bool listed = false;          // filled from the device list
  bool noContact = false;
  int vccMv = 0;                // the device list's level (0: the window's)
  int captionTable = 0;         // "cfg=" of TP16f50x1
  int pkg = 0;                  // "pkg=" of a listed row (0: absent)
  int drawRow = 0, drawPins = 0, drawFlag = 0;  // as BaselinePackage's
  const char* refusal = "";     // non-empty: every operation refuses with this text

  constexpr bool hasChip() const { return programLast > 0; }
  constexpr int words() const { return (programLast + 1) / 2; }
};

// The configuration word of the controls ("config" box bits, "oscillator"),
// and the controls of a word.
uint16_t ComposeBaselineConfig(BaselineLayout layout, int64_t boxes, int oscillator);
void DecomposeBaselineConfig(BaselineLayout layout, uint16_t word, int64_t& boxes, int& oscillator);
uint16_t BaselineConfigFromOptions(BaselineLayout layout, const family::Options& options);

}  // namespace pic
