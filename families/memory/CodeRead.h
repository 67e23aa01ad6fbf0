#pragma once
// The code read of the selection dialog ("自动探测厂家和型号" and its code
// button): 12 V on A9 of a parallel memory at the lower end of the socket.
// Its Vcc goes to the pin of the package the chosen device has; the pins
// the read drives (A0 on socket pin 16, A9 on 30) are the same for the
// 24-, 28- and 32-pin packages that sit there, and nothing is read when the
// package is not known or the part has no product ID to answer with.
#include <array>
#include <cstdint>
#include <optional>

#include "families/common/Job.h"
#include "families/memory/P27Rows.h"
#include "families/memory/P2816Rows.h"

namespace memory {

// The rule of every code read, an ID button's and the selection dialog's:
// 12 V goes onto A9 of a part with a product ID (its maker's and device
// codes) only. The EPROM windows' rows say whether theirs has one (the
// 2716 and 2732 have none, and their A9 is rated about 6 V); none of the
// 2816-family window's parts has one (the 2816A's A9 is rated about 7 V;
// the AT28C64 and AT28C256 keep user bytes there, no codes). A part
// without one is refused before any supply, with text::kNoSignature.
bool HasProductId(const P27Row& row);
bool HasProductId(const P2816Row& row);

// The socket pin of Vcc for a chosen device: the top pin its window's row
// occupies (socket pin 32, 34 or 36 for a 24-, 28- or 32-pin part);
// nothing when the device is no parallel memory with a code-read package
// (another family, a row outside its table, a package of another size).
std::optional<int> CodeReadVccPin(const family::Selection& device);

// The Vcc level the chosen device's window gives its row (its engine's
// set-up level): the code read powers the chip at it, never at the level
// another job left. Nothing for a device CodeReadVccPin finds no package
// for.
std::optional<int> CodeReadVccMillivolts(const family::Selection& device);

// False when the chosen device's part has no product ID (HasProductId of
// its window's row); true for every other device, also one CodeReadVccPin
// finds no package for.
bool ChosenPartHasProductId(const family::Selection& device);

// The socket pin the chosen device's part needs held high through the
// code read besides WE# (the boot-block flashes' RP#: low, the part is in
// deep power-down and answers nothing); 0 for none, and for a device
// CodeReadVccPin finds no package for.
int CodeReadHeldHighPin(const family::Selection& device);

// True when the two bytes are what a socket without an answering chip
// gives (both FFh, or both 00h): no code was read.
bool NoCodeRead(const std::array<uint8_t, 2>& codes);

}  // namespace memory
