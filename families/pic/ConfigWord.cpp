// Configuration word tables and the user ID.
#include "families/pic/ConfigWord.h"

#include <algorithm>
#include <cctype>

namespace pic {

namespace {

// The boxes every layout shares: code protection (box 0), watchdog (box 1,
// set when ticked) and the power-up timer (box 2).
ConfigBox Protect(uint16_t mask, bool tickedOnlyWhenEqual = false) {
  return {.box = 0, .mask = mask, .ticked = 0, .unticked = mask, .tickedOnlyWhenEqual = tickedOnlyWhenEqual};
}
constexpr ConfigBox kWatchdog{.box = 1, .mask = 0x0004, .ticked = 0x0004, .unticked = 0};
constexpr ConfigBox kTimerActiveHigh{.box = 2, .mask = 0x0008, .ticked = 0x0008, .unticked = 0};
constexpr ConfigBox kTimerActiveLow{.box = 2, .mask = 0x0008, .ticked = 0, .unticked = 0x0008};
constexpr ConfigBox kBoden{.box = 3, .mask = 0x0040, .ticked = 0x0040, .unticked = 0};

const std::vector<uint16_t> kFourOscillators = {0, 1, 2, 3};

}  // namespace

uint16_t ConfigTable::Compose(int64_t boxBits, int oscillator) const {
  uint16_t w = base;
  if (oscillator >= 0 && size_t(oscillator) < oscillators.size())
    w = uint16_t((w & ~oscillatorMask) | (oscillators[size_t(oscillator)] & oscillatorMask));
  for (const ConfigBox& b : boxes) {
    const bool ticked = (boxBits >> b.box) & 1;
    w = uint16_t((w & ~b.mask) | ((ticked ? b.ticked : b.unticked) & b.mask));
  }
  return uint16_t(w & 0x3FFF);
}

void ConfigTable::Decompose(uint16_t word, int64_t& boxBits, int& oscillator) const {
  for (size_t i = 0; i < oscillators.size(); ++i) {
    if ((word & oscillatorMask) == (oscillators[i] & oscillatorMask)) {
      oscillator = int(i);
      break;
    }
  }
  for (const ConfigBox& b : boxes) {
    const uint16_t bits = word & b.mask;
    const bool ticked = b.tickedOnlyWhenEqual ? bits == (b.ticked & b.mask) : bits != (b.unticked & b.mask);
    const int64_t bit = int64_t(1) << b.box;
    boxBits = ticked ? boxBits | bit : boxBits & ~bit;
  }
}

const ConfigTable& ConfigTableOf(ConfigLayout layout) {
  // p16c84.inc: bits 0-4 only; the window writes bits 5-13 as 0.
  static const ConfigTable c84{.base = 0x0000, .oscillators = kFourOscillators,
                               .boxes = {Protect(0x0010), kWatchdog, kTimerActiveHigh}};
  // p16f83/84/84a.inc: _CP_ON clears bits 4-13.
  static const ConfigTable f84{.base = 0x0000, .oscillators = kFourOscillators,
                               .boxes = {Protect(0x3FF0), kWatchdog, kTimerActiveLow}};
  // p16f87x.inc: _CP_ALL 0FCFh, _BODEN_OFF 3FBFh, _LVP_OFF 3F7Fh, _CPD_ON 3EFFh,
  // _WRT_ENABLE_OFF 3DFFh, bit 10 unused (1), _DEBUG_ON 37FFh.
  static const ConfigTable f87x{.base = 0x0400, .oscillators = kFourOscillators,
                                .boxes = {Protect(0x3030), kWatchdog, kTimerActiveLow, kBoden,
                                          {.box = 4, .mask = 0x0080, .ticked = 0x0080, .unticked = 0},
                                          {.box = 5, .mask = 0x0100, .ticked = 0, .unticked = 0x0100},
                                          {.box = 6, .mask = 0x0200, .ticked = 0x0200, .unticked = 0},
                                          {.box = 7, .mask = 0x0800, .ticked = 0, .unticked = 0x0800}},
                                .bodenBox = 3, .cpdBox = 5};
  // p16f628.inc: the oscillator in bits 0, 1 and 4 (LP, XT, HS, EXTCLK,
  // INTRC I/O, INTRC CLKOUT, ER I/O, ER CLKOUT), MCLRE bit 5 and bit 9 left
  // at 1, _CP_ALL 03FFh (shown protected only when all four bits are 0).
  static const ConfigTable f628{.base = 0x0220, .oscillatorMask = 0x0013,
                                .oscillators = {0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13},
                                .boxes = {Protect(0x3C00, true), kWatchdog, kTimerActiveLow, kBoden,
                                          {.box = 4, .mask = 0x0080, .ticked = 0x0080, .unticked = 0},
                                          {.box = 5, .mask = 0x0100, .ticked = 0, .unticked = 0x0100}},
                                .bodenBox = 3, .cpdBox = 5};
  // p16f73/77.inc: _CP_ALL 3FEFh, bits 5 and 7-13 at 1.
  static const ConfigTable f7x{.base = 0x3FA0, .oscillators = kFourOscillators,
                               .boxes = {Protect(0x0010), kWatchdog, kTimerActiveLow, kBoden}, .bodenBox = 3};
  // p16c62/64/65/73/74.inc: _CP_ALL 3F8Fh, _PWRTE_ON 3FBFh (active high),
  // bit 6 0 in every equate, bits 7-13 at 1; no brown-out reset.
  static const ConfigTable c6x{.base = 0x3F80, .oscillators = kFourOscillators,
                               .boxes = {Protect(0x0030), kWatchdog, kTimerActiveHigh}};
  // p16c61/71.inc: _CP_ON 3FEFh, _PWRTE_ON 3FFFh (active high), bits 5-13 at 1.
  static const ConfigTable c61{.base = 0x3FE0, .oscillators = kFourOscillators,
                               .boxes = {Protect(0x0010), kWatchdog, kTimerActiveHigh}};
  // p16c64a/74a/622.inc ...: _CP_ALL 00CFh, _PWRTE_ON 3FF7h, _BODEN_OFF 3FBFh, bit 7 at 1.
  static const ConfigTable c6xA{.base = 0x0080, .oscillators = kFourOscillators,
                                .boxes = {Protect(0x3F30), kWatchdog, kTimerActiveLow, kBoden}, .bodenBox = 3};
  switch (layout) {
    case ConfigLayout::C84: return c84;
    case ConfigLayout::F84: return f84;
    case ConfigLayout::F87x: return f87x;
    case ConfigLayout::F628: return f628;
    case ConfigLayout::F7x: return f7x;
    case ConfigLayout::C6x: return c6x;
    case ConfigLayout::C61: return c61;
    case ConfigLayout::C6xA: return c6xA;
    case ConfigLayout::List: break;  // no table: one box per bit
  }
  return c84;
}

uint16_t ComposeConfig(const family::Options& options, ConfigLayout layout) {
  // One box per bit, ticked = 0.
  if (layout == ConfigLayout::List) return uint16_t(~options.Get(option::kConfig, 0) & 0xFFFF);
  return ConfigTableOf(layout).Compose(options.Get(option::kConfig, 0b010), int(options.Get(option::kOscillator, 1)));
}

void ShowConfig(uint16_t word, ConfigLayout layout, family::Options& options) {
  if (layout == ConfigLayout::List) {
    options.Set(option::kConfig, ~int64_t(word) & 0xFFFF);
    return;
  }
  int64_t boxes = options.Get(option::kConfig, 0b010);
  int oscillator = int(options.Get(option::kOscillator, 1));
  ConfigTableOf(layout).Decompose(word, boxes, oscillator);
  options.Set(option::kConfig, boxes);
  options.Set(option::kOscillator, oscillator);
}

uint16_t BuildConfigWord(const ConfigBoxes& b, ConfigLayout layout) {
  family::Options o;
  SetBoxes(o, b);
  return ComposeConfig(o, layout);
}

ConfigBoxes DecodeConfigWord(uint16_t word, ConfigLayout layout) {
  family::Options o;
  SetBoxes(o, ConfigBoxes{});
  ShowConfig(word, layout, o);
  return BoxesOf(o);
}

ConfigBoxes BoxesOf(const family::Options& options) {
  const int64_t bits = options.Get(option::kConfig, 0b010);
  ConfigBoxes b;
  b.codeProtect = (bits & 1) != 0;
  b.watchdog = (bits & 2) != 0;
  b.powerUpTimer = (bits & 4) != 0;
  b.oscillator = int(std::clamp<int64_t>(options.Get(option::kOscillator, 1), 0, 7));
  return b;
}

void SetBoxes(family::Options& options, const ConfigBoxes& b) {
  const int64_t others = options.Get(option::kConfig, 0) & ~int64_t(7);
  options.Set(option::kConfig, others | (b.codeProtect ? 1 : 0) | (b.watchdog ? 2 : 0) | (b.powerUpTimer ? 4 : 0));
  options.Set(option::kOscillator, b.oscillator);
}

std::array<uint16_t, 4> IdLocations(uint16_t id) {
  return {uint16_t((id >> 12) & 0xFF), uint16_t((id >> 8) & 0xFF), uint16_t((id >> 4) & 0xFF), uint16_t(id & 0xFF)};
}

uint16_t IdFromLocations(const std::array<uint16_t, 4>& w) {
  return uint16_t((w[0] & 0xF) << 12 | (w[1] & 0xF) << 8 | (w[2] & 0xF) << 4 | (w[3] & 0xF));
}

bool ParseIdText(const std::string& text, uint16_t& id) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned v = 0;
  int digits = 0;
  for (; i < text.size() && digits < 4 && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
    v = v * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (digits == 0) return false;
  id = uint16_t(v);
  return true;
}

}  // namespace pic
