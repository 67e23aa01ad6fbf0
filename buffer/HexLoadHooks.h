#pragma once
// Observers of Intel HEX loads into the data buffer. A family that keeps
// parts of a HEX file in another layout than the file's (the 14-bit PICs
// take an assembler's 16-bit EEPROM words as one byte per location) is
// told after each load, with the file text and the load offset, and may
// rearrange the buffer before it is shown.
#include <cstdint>
#include <functional>
#include <string_view>

namespace buffer {

using HexLoadObserver = std::function<void(std::string_view text, uint32_t loadStart)>;

// Adds an observer (kept until the process ends).
void AddHexLoadObserver(HexLoadObserver observer);
// Called by the HEX loads after the records are in the buffer.
void NotifyHexLoaded(std::string_view text, uint32_t loadStart);

}  // namespace buffer
