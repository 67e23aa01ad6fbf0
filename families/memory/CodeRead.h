#pragma once
// The code read of the selection dialog ("自动探测厂家和型号" and its code
// button): 12 V on A9 of a parallel memory at the lower end of the socket.
// Its Vcc goes to the pin of the package the chosen device has; the pins
// the read drives (A0 on socket pin 16, A9 on 30) are the same for the
// 24-, 28- and 32-pin packages that sit there, and nothing is read when the
// package is not known.
#include <array>
#include <cstdint>
#include <optional>

#include "families/common/Job.h"

namespace memory {

// The socket pin of Vcc for a chosen device: the top pin its window's row
// occupies (socket pin 32, 34 or 36 for a 24-, 28- or 32-pin part);
// nothing when the device is no parallel memory with a code-read package
// (another family, a row outside its table, a package of another size).
std::optional<int> CodeReadVccPin(const family::Selection& device);

// True when the two bytes are what a socket without an answering chip
// gives (both FFh, or both 00h): no code was read.
bool NoCodeRead(const std::array<uint8_t, 2>& codes);

}  // namespace memory
