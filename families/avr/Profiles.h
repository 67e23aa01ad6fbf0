#pragma once
// The parallel AVR windows as profiles over the AVR engine: controls with
// their names and captions, buttons, Auto steps, rows and style of the AT90S,
// AT90S4414/8515, AT90S8535, AT90S2333, ATtiny28, ATtiny26 and ATmega
// windows. The window classes (families/avr/ui) are thin names over them.
#include <array>
#include <cstdint>

#include "families/common/Profile.h"

namespace avr {

const family::WindowProfile& At90sProfile();
const family::WindowProfile& At90s8515Profile();
const family::WindowProfile& At90s8515WuxProfile();
const family::WindowProfile& AtmegaProfile();
const family::WindowProfile& At90s8535Profile();
const family::WindowProfile& At90s2333Profile();
const family::WindowProfile& Atiny28Profile();
const family::WindowProfile& Atiny26Profile();
const family::WindowProfile& Atmega48Profile();
const family::WindowProfile& Atiny2313Profile();
const family::WindowProfile& Atmega163Profile();
const family::WindowProfile& Atmega161Profile();
const family::WindowProfile& Atmega162Profile();
const family::WindowProfile& At90s2323Profile();
const family::WindowProfile& Atiny2xProfile();
const family::WindowProfile& Atiny1xProfile();
const family::WindowProfile& Atiny13xProfile();
const family::WindowProfile& At90s2323HiProfile();

// The ATmega162 grid's rows: fuse low bits 0..7, fuse high, extended fuse,
// lock bits.
const std::array<const char*, 32>& Atmega162BitNames();
// The grid at start: the fuse rows as a new ATmega162 has them (low 62h,
// high 99h, extended FFh), the lock rows "1" but LB1, LB2, BLB01 and BLB02
// ("0"). A set-up for another part shows that part's fuse values.
inline constexpr uint32_t kAtmega162GridDefaults = 0xF0FF9962u;
// The grid's side file: this window's form name in its first line.
inline constexpr const char* kAtmega162FormName = "Atmega162x";

}  // namespace avr
