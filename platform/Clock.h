#pragma once
// Monotonic millisecond clock (never CPU time), the date/time text and the
// sounds. Tests replace the clock and read back the sounds made.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Milliseconds from an arbitrary start, monotonic.
uint64_t MonotonicMs();
// Replaces the clock (tests); pass an empty function to restore the real one.
void SetClockForTests(std::function<uint64_t()> clock);

// Local date and time formatted with strftime codes.
std::string DateTimeText(const char* format);

// Sounds. Where no tone can be made the system bell stands in.
void MessageBeep();
void Tone(int hz, int ms);
// Counts of sounds made since start (tests).
int BeepCount();
int ToneCount();

}  // namespace platform
