#pragma once
// The 68HC908 ROM-monitor window's engine (TFreeScale1), on the Sonix frame
// with the monitor client (Hc908Monitor.h) and the parts' memory maps
// (Hc908Map.h).
//
// The entry of the JL8/JK8: the monitor line idle high (the profile's idle
// line, let go of to the pull-up once VDD is up), the bit time 27h, line 1
// (the mode pin) high, line 3 (the chip's reset) low while Vcc and the
// monitor voltage on IRQ (Vpp, 7.5 V) come up, line 3 high, 2 ms for the
// monitor to come out of reset (the data sheets' entry timing: 4096 + 32
// clock cycles and 256 bus cycles before the first byte). The QT4 has no
// reset pin after a power-on reset (pin 4 is PTA3 until its program sets
// RSTEN) and latches the mode as that reset ends: the monitor voltage on
// IRQ first, then Vcc with the monitor line idle, the mode pin high and the
// bit time in the same transfer; line 3 stays low. Then the eight
// security bytes with their echoes and the break, all checked. Where the
// part has the flag (QT4), bit 6 of RAM 80h tells whether the security
// bytes matched; when the setting's bytes did not,
// the buffer's FFF6h-FFFDh are tried in a new power cycle (a chip just
// written carries them), and when those do not match either the operation
// refuses with "安全码不对，芯片拒绝读写!". A part without the flag (JL8/JK8)
// is verified with the buffer's FFF6h-FFFDh when the image holds them: a
// part equal to the buffer holds those bytes (after a Write, the program's
// vectors); every other operation sends the setting's bytes.
//
// Operations:
// - Read, Blank, Verify: 64-byte blocks over the map (READ, IREAD pairs),
//   into the buffer, or compared with FFh or the buffer.
// - Write: on parts whose ROM holds the flash routines (QT4), 32-byte
//   blocks: the block with its last address (LADDR) and the stub's H:X
//   into RAM, the stacked PC onto the stub (LDHX, JSR PRGRNGE, MOV #A5h to
//   a marker, SWI), RUN, and the marker read back once the monitor has
//   taken over again; blocks of FFh are left as the erased chip has them.
//   Nothing is read back: Verify checks. The JL8/JK8 have no such
//   routines: their Write loads routines of its own into RAM (Hc908Flash.h,
//   the data sheet's FLCR sequences), erases the whole array and programs
//   every row that is not all FFh; a part whose FLBPR is not FFh (blocks
//   protected) is refused before anything is erased.
// - Identify (the echo test "读ID"): the entry, then 49h sent, its echo in
//   decimal (73).
// - kProbeOp ("调整RS232"): the first security byte at each of the 64 bit
//   times 1Bh..5Ah, eight to a reset (a power cycle on the QT4); the middle
//   of the timings whose echo came back, in decimal. Only shown: the entry
//   keeps 27h.
// Every end powers the part down in its own order, the one named to the
// link at each power-up: the JL8/JK8 as the frame's (Vpp, the lines, Vcc);
// the QT4 with the lines low while VDD and VTST hold it in its monitor,
// then VDD, then VTST (with VTST gone first its COP would reset it into
// its program).
// The protection option has no effect in this window (its bit in the
// image's last byte would change the user's vectors or security bytes).
// Options: "EditSecurity", the eight security bytes in hex (default
// "FF FF FF FF FF FF FF FF", a blank part's). Plain C++.
#include <optional>
#include <string>

#include "families/mcu_other/Hc908Map.h"
#include "families/mcu_other/Hc908Monitor.h"
#include "families/mcu_other/SonixFrame.h"

namespace mcu_other {

// The security setting: eight hex bytes separated by blanks or commas, or
// sixteen hex digits; nothing when it is not that.
std::optional<SecurityBytes> ParseSecurity(const std::string& text);

// The RAM layout of the write (the part's routine block at `ram`).
struct Hc908WriteLayout {
  uint16_t ctrlbyt, cpuspd, laddr, data, stub, marker;
  static Hc908WriteLayout For(const Hc908Part& part);
};
inline constexpr int kHc908WriteBlock = 32;
inline constexpr uint8_t kHc908Marker = 0xA5;

class Hc908Engine : public SonixFrameEngine {
 public:
  Hc908Engine() : SonixFrameEngine(SonixKind::Hc908) {}

 protected:
  int VppMillivolts() const override { return 7500; }
  family::Result RunOp(family::OpId op, family::Job& job) override;
};

}  // namespace mcu_other
