#pragma once
// The 68HC908 parts of the ROM-monitor window as their public data sheets
// give them: where the image in the buffer lies in the chip's memory map,
// whether the part's ROM holds flash routines a program may call (and
// where), and how the monitor tells that the security bytes matched.
//
// - MC68HC908QT4 (and the QY4 in the same class): 4096 bytes of flash at
//   EE00h-FDFFh, the 48-byte vector page FFD0h-FFFFh (it holds the
//   security bytes FFF6h-FFFDh and the reset vector); the ROM-resident
//   flash routines of its class from 2800h (PRGRNGE at 2809h) with their
//   parameters in RAM from 88h (CTRLBYT 88h, CPUSPD 89h, LADDR 8Ah-8Bh,
//   DATA from 8Ch; H:X the first address); bit 6 of RAM 80h set when the
//   security bytes matched.
//   Its FLASH block protect register is the FLASH byte at FFBEh. Its pin 4
//   is PTA3/RST, the reset function off after a power-on reset (RSTEN 0):
//   monitor mode is entered at the power-on reset, with VTST on IRQ and
//   PTA1 high as the reset ends.
// - MC68HC908JL8 (and the JK8): 8192 bytes of flash at DC00h-FBFFh and the
//   vector page FFD0h-FFFFh. Its data sheet documents no flash routines in
//   ROM and no flag for the security check; it documents the erase and
//   program sequences through FLCR and FLBPR, which the window runs from
//   RAM (Hc908Flash.h); its FLASH block protect register is at FE09h.
//
// The buffer holds the main flash from 0, then the vector page. Plain C++.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "families/mcu_other/SonixRows.h"

namespace mcu_other {

struct Hc908Segment {
  int32_t buffer = 0;    // first buffer index
  uint16_t address = 0;  // first chip address
  int32_t length = 0;
};

struct Hc908Part {
  const char* name = "";
  std::array<Hc908Segment, 2> map{};  // the main flash, the vector page
  bool romRoutines = false;           // PRGRNGE may be called
  bool ramFlash = false;              // erased and programmed by routines in RAM (Hc908Flash.h)
  uint16_t prgrnge = 0;               // its entry point
  uint16_t ram = 0x80;                // the routines' RAM block (CTRLBYT at ram + 8)
  uint8_t cpuspd = 0;                 // 4 x the bus clock in MHz in monitor mode, rounded
  bool securityFlag = false;          // bit 6 of RAM 80h: the security bytes matched
  // Monitor mode latched at the end of the power-on reset (the QT/QY
  // class): its pin 4 is PTA3 until the program sets RSTEN, no reset the
  // window could hold.
  bool porEntry = false;
  // The FLASH block protect register: FFh leaves the array open to program
  // and erase; anything else protects a range the window does not work out.
  uint16_t flbpr = 0;

  int32_t Bytes() const { return map.back().buffer + map.back().length; }
  // The buffer index of a chip address, nothing outside the map.
  std::optional<int32_t> BufferIndex(uint16_t address) const;
  // The chip address of a buffer index, nothing outside the map.
  std::optional<uint16_t> Address(int32_t index) const;
};

std::span<const Hc908Part> Hc908Parts();
// The part a row programs (its image tells the package family).
const Hc908Part& Hc908PartFor(const SonixRow& row);

// The monitor's bus clock with the 9.8304 MHz clock of 9600 baud: 2.4576
// MHz; CPUSPD is four times it, rounded.
inline constexpr uint8_t kMonitorCpuSpd = 10;

}  // namespace mcu_other
