#pragma once
// Rows and frame recipes of the EPROM and OTP 8051 windows (TPhi875x,
// TPhi87c591x, TV87c58x, TDs87c520x) and the DS89C4x0 flash window
// (TDs89c4xx). Plain C++.
#include <array>
#include <cstdint>

#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

// Options of these windows' controls.
namespace option {
inline constexpr const char* kLockProgram = "lockProgram";    // "禁止再编程" (lock bit 1)
inline constexpr const char* kLockRead = "lockRead";          // "禁止读（加密）" (lock bit 2)
inline constexpr const char* kLockExternal = "lockExternal";  // "禁止外部程序" (lock bit 3)
inline constexpr const char* kExternalLockRow = "externalLockRow";  // set-up: the row has lock bit 3
inline constexpr const char* kClockItem = "clockItem";        // "6  Clock(快)" / "12 Clock"
inline constexpr const char* kClockKey = "clockKey";          // set-up: the device list's "clk="
inline constexpr const char* kClock6 = "clock6";              // set-up: 1 when "clk=" is 6 (the 6-clock bit exists)
inline constexpr const char* kSixClockRow = "sixClockRow";    // set-up: "clk=" is 6
inline constexpr const char* kWatchdog = "watchdog";          // "Enable Watchdog"
}  // namespace option

// Row flags of these tables.
namespace eprom {
inline constexpr int kExternalLockBit = 0;  // the part has the lock bit against external execution
}  // namespace eprom

inline constexpr int kPhi875xRowCount = 18;
inline constexpr int kPhi87c591RowCount = 2;
inline constexpr int kV87c58RowCount = 3;
inline constexpr int kDs89c4xxRowCount = 5;
inline constexpr int kDs87c520RowCount = 2;
const std::array<Row, kPhi875xRowCount>& Phi875xRows();
const std::array<Row, kPhi87c591RowCount>& Phi87c591Rows();
const std::array<Row, kV87c58RowCount>& V87c58Rows();
const std::array<Row, kDs89c4xxRowCount>& Ds89c4xxRows();
const std::array<Row, kDs87c520RowCount>& Ds87c520Rows();
const Recipe& Phi875xRecipe();
const Recipe& Phi87c591Recipe();
const Recipe& V87c58Recipe();
const Recipe& Ds89c4xxRecipe();
const Recipe& Ds87c520Recipe();

// PROG pulses of 100 us per byte of a row, and per lock or configuration
// write (the quick-pulse algorithm).
int BytePulses(const Row& row, const Recipe& recipe);
inline constexpr int kLockPulses = 25;

// The security byte of the 87C591's security read from its two bytes:
// bits 0-5 are bits 5-0 of b1 in reverse order, bit 6 is bit 7 of b0 and
// bit 7 bit 6 of b0.
uint8_t DecodeSecurity(uint8_t b0, uint8_t b1);

}  // namespace mcs51
